#pragma once
// Music and sound effects: one song at a time (MIDI, OGG, MOD, or a BAM
// song converted to MIDI the first time it plays) and eight slots of WAV
// sound effects, played through an audio back end (SDL_mixer, or the
// headless one that only records).
//
// Everything here runs on the main thread. The back end's audio thread
// only ends the slots' sounds, which sound_playing reads.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/audio_backend.hpp"
#include "platform/clock.hpp"
#include "platform/game_files.hpp"

namespace vn {

inline constexpr int kMusicVolumeMax = 15;

struct SoundSlot {
    bool used = false;
    bool paused = false;
    bool loaded = false;  // the back end holds a sound for the slot
};

struct Audio {
    std::unique_ptr<AudioBackend> backend;  // set before open_music_player
    int music_state = 0;  // 0 closed, 1 open, -1 no audio for the rest of the run
    bool told_no_device = false;  // the missing device was told on standard error
    bool song_loaded = false;
    int loaded_song = -1;     // the number of the loaded song; -1 for none or a file played by name
    int music_volume = 8;     // 0-15
    int library_volume = -1;  // the back end's music volume found when the first song loaded
    int current_song = -1;    // the number last passed to play_song
    std::vector<std::string> converted;  // MIDI files made from BAM files this run
    std::array<SoundSlot, kSoundSlots> slots{};
};

enum class SongType { midi, ogg, mod, bam };

// ---- music ------------------------------------------------------------------

// Opens the audio device (22050 Hz, signed 16-bit little-endian, stereo,
// 4096-sample buffer) when the player is closed. On failure, or with no
// back end, logs "Can't open audio" and leaves state -1. MIDI plays with
// the General MIDI SoundFont of general_midi_soundfont().
void open_music_player(Audio& audio);
// Restores the back end's music volume, frees the song, closes the device,
// then deletes the converted files. Sound slots are freed by
// close_sound_player, called first.
void close_music_player(Audio& audio);

// Song n: when n is the current song, it goes on (resumed, or started
// again from its beginning when song n is the one loaded and it was
// stopped); otherwise it is started (when its file exists and the player
// is open). n becomes the current song.
void play_song(Audio& audio, const GameFiles& files, int n);
// Plays the song file at path, looping, when the player is open: its type
// by song_type, a BAM file converted first (once per run, beside it, the
// converted name listed for deletion at close). A MIDI file (or converted
// BAM) that playable_midi refuses, or a file the back end cannot load,
// logs "Could not load song <file>" and leaves no song loaded. True when
// the song plays.
bool start_song_file(Audio& audio, const std::string& path);
void stop_song(Audio& audio);
// A paused song continues; a halted one stays silent.
void resume_song(Audio& audio);
// v 0-15 (limited into that range); the library volume is 0 for 0, else 8v + 8.
void set_music_volume(Audio& audio, int v);
int get_music_volume(const Audio& audio);
// Steps the volume by 1 to the target, both ends included, sleeping 10 ms
// after each step.
void fade_music_volume(Audio& audio, Clock& clock, int target);

// The name of song n in workspace/"songdata.bin" ("" when there is none).
std::string song_name(const std::string& workspace, int n);

// The file of song n: "song<n>.mid", then "song<n>.bam" in the workspace,
// then the lump prefix + ".<n>"; "" when none exists.
std::string song_file(const GameFiles& files, int n);
// The type by the last four characters, in any case: ".mid", ".ogg", ".mod";
// anything else is BAM.
SongType song_type(const std::string& path);
// The MIDI file a BAM file of `size` bytes converts into:
// path + "-" + lower-case hex of size mod 4096 + ".bmd".
std::string converted_song_name(const std::string& bam_path, long long size);
// The SoundFont that MIDI plays with: $VORNAVEL_SOUNDFONT when it names a
// file, else FluidR3_GM, else TimGM6mb; "" leaves the mixer's default.
std::string general_midi_soundfont();

// ---- sound effects ------------------------------------------------------------

// The WAV file of sound effect n: workspace + "/sfx" + n + ".wav".
std::string sound_effect_file(const std::string& workspace, int n);

// Opens the music player; the back end reports finished sounds from then on.
void open_sound_player(Audio& audio);
// Frees every used slot.
void close_sound_player(Audio& audio);
// Loads a WAV file into a slot (0-7, or -1 for the lowest unused slot).
// Returns the slot, or -1 when no slot is free (nothing changes), the slot
// is out of range, or the sound cannot be loaded: the player is not open,
// the WAV header is damaged (read_wav_format), the sound would take more
// than kMaxSoundDeviceBytes for the device, or the back end refuses the
// file. The slot then stays used with no sound.
int load_sound(Audio& audio, int slot, const std::string& file);
void free_sound(Audio& audio, int slot);
// Starts the slot's sound on a free channel (looping for ever when loop is
// true), or resumes it when paused; nothing while it plays.
void play_sound(Audio& audio, int slot, bool loop);
void pause_sound(Audio& audio, int slot);
void stop_sound(Audio& audio, int slot);
// True while the slot's sound plays (it ends by itself, or by stop_sound).
bool sound_playing(const Audio& audio, int slot);

}  // namespace vn
