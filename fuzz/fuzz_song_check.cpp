// MIDI files of arbitrary bytes through the song check, and every file it
// lets through played by the synthesizer that the mixer plays MIDI with:
// its MIDI player on sample time, looping for ever, as the mixer runs it
// (without a SoundFont: the events are counted, not sounded). The
// synthesizer must read such a file without an error and never restart it
// in place; either would hold the mixer's audio thread for ever.
#include <fluidsynth.h>

#include <cstdint>
#include <span>

#include "platform/audio_files.hpp"
#include "scratch.hpp"

namespace {

constexpr int kFrames = 4096;  // one buffer of the mixer
constexpr int kBuffers = 3;
// The synthesizer runs its MIDI player once every 64 frames, and each run
// reaches at most the end of the song and the start of the next pass.
constexpr long kPlayerRuns = kFrames / 64 + 2;

long g_errors = 0;
long g_events = 0;       // events sent in the current buffer
long g_event_limit = 0;  // more means the song restarts in place

void count_log(int level, const char*, void*) {
    if (level <= FLUID_ERR) ++g_errors;
}

int count_event(void*, fluid_midi_event_t*) {
    if (++g_events > g_event_limit) scratch::fail("the synthesizer restarts a song in place");
    return FLUID_OK;
}

struct Synthesizer {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    Synthesizer() {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, count_log, nullptr);
        settings = new_fluid_settings();
        fluid_settings_setnum(settings, "synth.sample-rate", 22050);
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        synth = new_fluid_synth(settings);
        if (!synth) scratch::fail("no synthesizer");
    }
    ~Synthesizer() {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Synthesizer s;
    if (!vn::playable_midi(std::span<const uint8_t>(data, size))) return 0;

    // Every event takes at least two bytes of the file.
    g_event_limit = kPlayerRuns * (static_cast<long>(size) / 2 + 1);
    g_errors = 0;
    fluid_player_t* player = new_fluid_player(s.synth);
    fluid_player_set_playback_callback(player, count_event, nullptr);
    if (fluid_player_add_mem(player, data, size) != FLUID_OK) scratch::fail("the player refuses the song");
    fluid_player_set_loop(player, -1);
    fluid_player_play(player);
    static int16_t samples[2 * kFrames];
    for (int b = 0; b < kBuffers; ++b) {
        g_events = 0;
        fluid_synth_write_s16(s.synth, kFrames, samples, 0, 2, samples, 1, 2);
    }
    scratch::check(g_errors == 0, "the synthesizer cannot read a song the check lets through");
    fluid_player_stop(player);
    delete_fluid_player(player);
    return 0;
}
