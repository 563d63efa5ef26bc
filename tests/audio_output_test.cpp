// What the players really send to the sound card through the SDL_mixer
// back end, captured through SDL's "disk" audio driver, which writes the
// mixed 16-bit stereo samples to a file in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "gamekit/audio.hpp"
#include "platform/audio.hpp"
#include "platform/backend/sdl_audio.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;

namespace {

// Runs `play` on players opened on the disk driver writing `raw`, lets
// them sound for `ms` milliseconds, runs `after` and returns the largest
// sample magnitude.
template <class Play, class After>
int captured_peak(const std::string& raw, int ms, Play play, After after) {
    int peak = 0;
    {
        vntest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        vntest::ScopedEnv file("SDL_DISKAUDIOFILE", raw);
        Audio audio;
        audio.backend = make_sdl_audio();
        open_sound_player(audio);
        EXPECT_EQ(audio.music_state, 1);
        play(audio);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        after(audio);
        close_sound_player(audio);
        close_music_player(audio);
    }
    Bytes samples = gamekit::read_file(raw);
    EXPECT_GT(samples.size(), 4u * 22050 * ms / 1000 / 2) << "too little was written";
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        int s = static_cast<int16_t>(samples[i] | (samples[i + 1] << 8));
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

}  // namespace

TEST(AudioOutput, ConvertedBamSongAndWavEffectReallySound) {
    vntest::TempDir dir;
    GameFiles files;
    files.workspace = dir.path();
    files.prefix = dir.path() + "/game";
    gamekit::Bam bam;
    bam.program(0, 0).label(0).notes(0, {60, 64, 67, 72}, 12).jump(0, 254).end();
    gamekit::write_file(dir.file("song1.bam"), bam.bytes());
    gamekit::write_file(dir.file("sfx1.wav"), gamekit::wav_tone(440, 300, true, 6000));

    int song_peak = captured_peak(
        dir.file("song.raw"), 600, [&](Audio& audio) { play_song(audio, files, 1); },
        [](Audio& audio) { EXPECT_TRUE(audio.song_loaded); });
    // The effect ends by itself, reported from the mixer's audio thread.
    int effect_peak = captured_peak(
        dir.file("effect.raw"), 600,
        [&](Audio& audio) {
            EXPECT_EQ(load_sound(audio, -1, sound_effect_file(files.workspace, 1)), 0);
            play_sound(audio, 0, false);
            EXPECT_TRUE(sound_playing(audio, 0));
        },
        [](Audio& audio) { EXPECT_FALSE(sound_playing(audio, 0)); });
    EXPECT_GT(song_peak, 500);
    EXPECT_GT(effect_peak, 3000);
    EXPECT_TRUE(vntest::debug_lines().empty());
}
