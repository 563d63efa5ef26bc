#pragma once
// The audio seam: what the music and sound-effect players need from a
// sound device. The SDL back end plays through SDL_mixer; the headless one
// plays nothing and records what it was asked to play, on the run's clock.
// The players' rules (song numbers, files, volumes, slots) stay above it.
#include <string>

namespace vn {

inline constexpr int kSoundSlots = 8;

// How a song file is decoded.
enum class Decoder { midi, ogg, mod };

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the device: 22050 Hz, signed 16-bit little-endian samples,
    // stereo, a 4096-sample buffer; MIDI plays with the SoundFont at
    // `soundfont` ("" leaves the library's own). False when it cannot be
    // opened; nothing stays open then.
    virtual bool open(const std::string& soundfont) = 0;
    // Frees the song and the sounds and closes the device.
    virtual void close() = 0;

    // One song at a time. Loading frees the song loaded before; false when
    // the file cannot be loaded (no song is loaded then).
    virtual bool load_song(const std::string& path, Decoder decoder) = 0;
    virtual void free_song() = 0;
    // Plays the loaded song from its beginning, looping for ever.
    virtual void start_song() = 0;
    virtual void halt_song() = 0;
    // A paused song continues; a halted one stays silent.
    virtual void resume_song() = 0;
    // True from start_song until halt_song.
    virtual bool song_playing() = 0;
    // The library's music volume, 0-128.
    virtual int song_volume() = 0;
    virtual void set_song_volume(int volume) = 0;

    // Sound effects, one per slot 0-7. Loading frees the slot's sound
    // first; false when the file cannot be loaded.
    virtual bool load_sound(int slot, const std::string& path) = 0;
    virtual void free_sound(int slot) = 0;
    // Starts the slot's sound on a free channel, once or looping for ever;
    // false when it could not start.
    virtual bool play_sound(int slot, bool loop) = 0;
    virtual void pause_sound(int slot) = 0;
    virtual void resume_sound(int slot) = 0;
    virtual void halt_sound(int slot) = 0;
    // True from play_sound until the sound ends by itself or is halted.
    virtual bool sound_playing(int slot) = 0;
};

}  // namespace vn
