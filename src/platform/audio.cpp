/*
 * Plays one song and a set of sound slots through the back end, passing playback calls on only
 * while music_state is 1. A song request goes from its number to a file, from the file's ending to
 * a decoder, and for BAM through a conversion to MIDI, before the old song is freed and the new
 * one loaded. Each slot's used, loaded and paused flags decide whether a call starts, resumes or
 * ignores its sound. Music and effects share one device, so the slots are freed before the music
 * player closes it.
 */
#include "platform/audio.hpp"

#include <utility>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/audio_files.hpp"
#include "platform/bam.hpp"
#include "platform/debug_log.hpp"
#include "platform/records.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {

bool valid_slot(int slot) { return slot >= 0 && slot < kSoundSlots; }

SoundSlot& slot_of(Audio& audio, int slot) { return audio.slots[static_cast<std::size_t>(slot)]; }

// Zero needs its own case, since the formula would give 8 instead of silence. The other steps run
// from 16 for 1 through 72 for 8 to 128 for 15.
int library_volume_for(int v) { return v == 0 ? 0 : 8 * v + 8; }

Decoder decoder_for(SongType type) {
    switch (type) {
        case SongType::ogg:
            return Decoder::ogg;
        case SongType::mod:
            return Decoder::mod;
        case SongType::midi:
        // A BAM song has been converted by the time it is loaded, so it takes the MIDI decoder
        // too.
        case SongType::bam:
            break;
    }
    return Decoder::midi;
}

long long file_size(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long long>(size);
}

void remember_converted(Audio& audio, const std::string& name) {
    for (const std::string& listed : audio.converted)
        if (listed == name) return;
    audio.converted.push_back(name);
}

// MIDI goes to the synthesizer only when it can play it; the other decoders
// refuse what they cannot read when loading.
bool playable(SongType type, const std::string& load_path) {
    if (type == SongType::ogg || type == SongType::mod) return true;
    std::optional<std::vector<uint8_t>> bytes = read_file_bytes(load_path);
    return bytes && playable_midi(*bytes);
}

void free_loaded_song(Audio& audio) {
    if (audio.song_loaded) audio.backend->free_song();
    audio.song_loaded = false;
    audio.loaded_song = -1;
}

}  // namespace

// ---- music ------------------------------------------------------------------

std::string general_midi_soundfont() {
    const char* own = std::getenv("VORNAVEL_SOUNDFONT");
    if (own && *own) {
        if (file_exists(own)) return own;
        debug_log(std::string("SoundFont ") + own + " not found");
    }
    for (const char* path : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"})
        if (file_exists(path)) return path;
    return "";
}

void open_music_player(Audio& audio) {
    // Returns for -1 as well as 1, so a device that failed to open is not tried again.
    if (audio.music_state != 0) return;
    if (!audio.backend || !audio.backend->open(general_midi_soundfont())) {
        debug_log("Can't open audio");
        if (!std::exchange(audio.told_no_device, true))
            print_problem("no audio device could be opened; the game plays without music and sound");
        audio.music_state = -1;
        return;
    }
    audio.music_volume = 8;
    audio.music_state = 1;
}

void close_music_player(Audio& audio) {
    if (audio.music_state == 1) {
        // The volume goes back while the device is still open. A library_volume below 1, such as
        // the -1 of a run in which no song loaded, gives 64 instead.
        audio.backend->set_song_volume(audio.library_volume < 1 ? 64 : audio.library_volume);
        free_loaded_song(audio);
        audio.backend->close();
        audio.music_state = 0;
    }
    for (const std::string& name : audio.converted)
        if (file_exists(name)) std::remove(name.c_str());
    audio.converted.clear();
}

std::string song_file(const GameFiles& files, int n) {
    std::string number = std::to_string(n);
    if (!files.workspace.empty())
        for (const char* extension : {".mid", ".bam"}) {
            std::string path = files.workspace + "/song" + number + extension;
            if (file_exists(path)) return path;
        }
    if (!files.prefix.empty() && file_exists(files.prefix + "." + number)) return files.prefix + "." + number;
    return "";
}

SongType song_type(const std::string& path) {
    // Numbered lumps fall through to BAM: "game.12" has the tail "e.12", which matches no ending.
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".mid") return SongType::midi;
    if (tail == ".ogg") return SongType::ogg;
    if (tail == ".mod") return SongType::mod;
    return SongType::bam;
}

std::string converted_song_name(const std::string& bam_path, long long size) {
    // The remainder is at most fff, so three digits and the terminator fit. A size of 5000 leaves
    // 904, which gives "-388.bmd".
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(size % 4096));
    return bam_path + "-" + hex + ".bmd";
}

bool start_song_file(Audio& audio, const std::string& path) {
    SongType type = song_type(path);
    if (audio.music_state != 1) return false;
    std::string load_path = path;
    if (type == SongType::bam) {
        load_path = converted_song_name(path, file_size(path));
        // A converted file already on disk is reused; only one made here is added to the deletion
        // list.
        if (!file_exists(load_path)) {
            convert_bam(path, load_path);
            remember_converted(audio, load_path);
        }
    }
    // The old song goes before the new file is tested, so a failed load ends in silence with
    // loaded_song at -1.
    free_loaded_song(audio);
    if (!playable(type, load_path) || !audio.backend->load_song(load_path, decoder_for(type))) {
        debug_log("Could not load song " + load_path);
        return false;
    }
    audio.song_loaded = true;
    audio.backend->start_song();
    // Must be read before the next line sets the game's own level, and only once, or closing would
    // restore that level instead of the one found.
    if (audio.library_volume < 0) audio.library_volume = audio.backend->song_volume();
    audio.backend->set_song_volume(library_volume_for(audio.music_volume));
    return true;
}

void play_song(Audio& audio, const GameFiles& files, int n) {
    if (n == audio.current_song) {
        // The loaded song goes on; song n stopped starts again from its
        // beginning, since a request to play a song never leaves silence.
        // Another song left loaded (song n has no file) stays as it is.
        if (audio.music_state == 1 && audio.loaded_song == n && !audio.backend->song_playing())
            audio.backend->start_song();
        else
            resume_song(audio);
        return;
    }
    audio.current_song = n;
    std::string path = song_file(files, n);
    // When n has no file, the previous song plays on and loaded_song keeps its number, although
    // current_song is already n.
    if (!path.empty() && start_song_file(audio, path)) audio.loaded_song = n;
}

void stop_song(Audio& audio) {
    // The halted song stays loaded, so play_song can start it again without reading the file.
    if (audio.music_state == 1 && audio.song_loaded) audio.backend->halt_song();
}

void resume_song(Audio& audio) {
    if (audio.music_state == 1 && audio.song_loaded) audio.backend->resume_song();
}

void set_music_volume(Audio& audio, int v) {
    // Kept even while the player is closed, though opening it sets 8 again; start_song_file
    // applies the stored value to each new song.
    audio.music_volume = clamp(v, 0, kMusicVolumeMax);
    if (audio.music_state == 1) audio.backend->set_song_volume(library_volume_for(audio.music_volume));
}

int get_music_volume(const Audio& audio) { return audio.music_volume; }

void fade_music_volume(Audio& audio, Clock& clock, int target) {
    target = clamp(target, 0, kMusicVolumeMax);
    int step = target >= audio.music_volume ? 1 : -1;
    // Blocks the caller: going from 8 to 10 sets 8, 9 and 10 and sleeps 30 ms in all. A target
    // equal to the present volume still takes one step.
    for (int v = audio.music_volume;; v += step) {
        set_music_volume(audio, v);
        clock.sleep_ms(10);
        if (v == target) break;
    }
}

std::string song_name(const std::string& workspace, int n) {
    if (n < 0) return "";
    std::vector<int32_t> record(static_cast<std::size_t>(record_words(workspace, kSongRecord)), 0);
    load_record(workspace + "/songdata.bin", n, record, record_size(workspace, kSongRecord));
    return read_counted_string(record, 0, 30);
}

// ---- sound effects ------------------------------------------------------------

std::string sound_effect_file(const std::string& workspace, int n) {
    return workspace + "/sfx" + std::to_string(n) + ".wav";
}

void open_sound_player(Audio& audio) { open_music_player(audio); }

void close_sound_player(Audio& audio) {
    for (int slot = 0; slot < kSoundSlots; ++slot) free_sound(audio, slot);
}

int load_sound(Audio& audio, int slot, const std::string& file) {
    if (slot == -1) {
        for (int s = 0; s < kSoundSlots && slot == -1; ++s)
            if (!slot_of(audio, s).used) slot = s;
        if (slot == -1) return -1;
    }
    if (!valid_slot(slot)) return -1;
    free_sound(audio, slot);
    SoundSlot& s = slot_of(audio, slot);
    // Marked before the checks that can fail, so a search with -1 passes over this slot until it
    // is freed. Whatever it held is already gone.
    s.used = true;
    if (audio.music_state != 1) return -1;
    std::optional<std::vector<uint8_t>> bytes = read_file_bytes(file);
    std::optional<WavFormat> format = bytes ? read_wav_format(*bytes) : std::nullopt;
    s.loaded = format && device_bytes(*format) <= kMaxSoundDeviceBytes && audio.backend->load_sound(slot, file);
    return s.loaded ? slot : -1;
}

void free_sound(Audio& audio, int slot) {
    if (!valid_slot(slot)) return;
    SoundSlot& s = slot_of(audio, slot);
    if (!s.used) return;
    if (s.loaded) audio.backend->free_sound(slot);
    s = SoundSlot{};
}

void play_sound(Audio& audio, int slot, bool loop) {
    if (!valid_slot(slot) || audio.music_state != 1) return;
    SoundSlot& s = slot_of(audio, slot);
    if (!s.used || !s.loaded) return;
    if (s.paused) {
        s.paused = false;
        audio.backend->resume_sound(slot);
        return;
    }
    if (!audio.backend->sound_playing(slot)) audio.backend->play_sound(slot, loop);
}

void pause_sound(Audio& audio, int slot) {
    if (!valid_slot(slot) || audio.music_state != 1) return;
    SoundSlot& s = slot_of(audio, slot);
    // A sound that has ended must not be marked paused, or the next play_sound would try to resume
    // it instead of starting it.
    if (!s.used || s.paused || !audio.backend->sound_playing(slot)) return;
    s.paused = true;
    audio.backend->pause_sound(slot);
}

void stop_sound(Audio& audio, int slot) {
    if (!valid_slot(slot) || audio.music_state != 1) return;
    SoundSlot& s = slot_of(audio, slot);
    if (!s.used || !audio.backend->sound_playing(slot)) return;
    s.paused = false;
    audio.backend->halt_sound(slot);
}

bool sound_playing(const Audio& audio, int slot) {
    // The state is tested before the back end is touched, because state -1 can mean there is none.
    return valid_slot(slot) && audio.music_state == 1 && audio.backend->sound_playing(slot);
}

}  // namespace vn
