// Sound effects of arbitrary bytes loaded as the player loads them: the
// WAV check, then SDL_mixer (on its silent driver) for what the check lets
// through. A file whose header the check refuses, or whose sound would
// grow too large for the device, leaves its slot used and empty; a sound
// that loads plays and stops; no other slot is touched.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/audio.hpp"
#include "platform/audio_files.hpp"
#include "platform/backend/sdl_audio.hpp"
#include "scratch.hpp"

namespace {

constexpr uint64_t kAudibleBytes = 4096;  // a thousand frames for the device

struct Player {
    vn::Audio audio;
    Player() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio.backend = vn::make_sdl_audio();
        vn::open_sound_player(audio);
        if (audio.music_state != 1) scratch::fail("no audio on the silent driver");
    }
    ~Player() {
        vn::close_sound_player(audio);
        vn::close_music_player(audio);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("sound");
    static Player p;
    const std::string file = root.dir + "/sfx1.wav";
    scratch::write_file(file, data, size);

    std::optional<vn::WavFormat> format = vn::read_wav_format(std::span<const uint8_t>(data, size));
    bool loadable = format && vn::device_bytes(*format) <= vn::kMaxSoundDeviceBytes;
    int slot = vn::load_sound(p.audio, 3, file);
    const vn::SoundSlot& s = p.audio.slots[3];
    scratch::check(s.used, "the slot is not used");
    scratch::check((slot == 3) == s.loaded, "the result does not tell whether the sound loaded");
    if (!loadable) scratch::check(slot == -1, "a damaged header or a sound too long reached the mixer");
    if (slot == 3) {
        vn::play_sound(p.audio, 3, true);
        // A sound of a few samples may come out of the conversion for the
        // device empty, and end at once; so may one of more than two
        // channels or whose frame size disagrees with its channels and
        // bits, which the mixer converts as it can.
        const bool plain = format->channels <= 2 && format->block_align == format->channels * format->bits / 8;
        if (plain && vn::device_bytes(*format) >= kAudibleBytes)
            scratch::check(vn::sound_playing(p.audio, 3), "a loaded sound does not play");
        vn::stop_sound(p.audio, 3);
        scratch::check(!vn::sound_playing(p.audio, 3), "a stopped sound plays on");
    }
    vn::free_sound(p.audio, 3);
    for (const vn::SoundSlot& other : p.audio.slots) scratch::check(!other.used, "a slot stays used");
    return 0;
}
