#include "platform/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/game_files.hpp"
#include "platform/bam.hpp"
#include "platform/records.hpp"
#include "platform/debug_log.hpp"

namespace vn {

namespace {

// The mixer's channel-finished callback takes no user pointer, so what it
// touches lives here, one entry per sound slot: the channel the slot last
// played on and its playing flag. This table is the only state shared with
// the audio thread; the mixer itself is one per process, so one table is too.
struct SlotSignal {
    std::atomic<int> channel{-1};
    std::atomic<bool> playing{false};
};
std::array<SlotSignal, kSoundSlots> g_slot_signals;

void SDLCALL channel_finished(int channel) {
    for (SlotSignal& s : g_slot_signals)
        if (s.channel.load() == channel) s.playing.store(false);
}

bool valid_slot(int slot) { return slot >= 0 && slot < kSoundSlots; }

int library_volume_for(int v) { return v == 0 ? 0 : 8 * v + 8; }

Mix_MusicType library_type(SongType type) {
    switch (type) {
        case SongType::ogg:
            return MUS_OGG;
        case SongType::mod:
            return MUS_MOD;
        case SongType::midi:
        case SongType::bam:
            break;
    }
    return MUS_MID;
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
    if (audio.music_state != 0) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debug_log("Can't open audio");
        audio.music_state = -1;
        return;
    }
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) != 0) {
        debug_log("Can't open audio");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio.music_state = -1;
        return;
    }
    std::string soundfont = general_midi_soundfont();
    if (!soundfont.empty()) Mix_SetSoundFonts(soundfont.c_str());
    audio.music_volume = 8;
    audio.music_state = 1;
}

void close_music_player(Audio& audio) {
    if (audio.music_state == 1) {
        Mix_VolumeMusic(audio.library_volume < 1 ? 64 : audio.library_volume);
        if (audio.song) {
            Mix_FreeMusic(audio.song);
            audio.song = nullptr;
        }
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    std::string tail = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".mid") return SongType::midi;
    if (tail == ".ogg") return SongType::ogg;
    if (tail == ".mod") return SongType::mod;
    return SongType::bam;
}

std::string converted_song_name(const std::string& bam_path, long long size) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(size % 4096));
    return bam_path + "-" + hex + ".bmd";
}

void start_song_file(Audio& audio, const std::string& path) {
    SongType type = song_type(path);
    if (audio.music_state != 1) return;
    std::string load_path = path;
    if (type == SongType::bam) {
        load_path = converted_song_name(path, file_size(path));
        if (!file_exists(load_path)) {
            convert_bam(path, load_path);
            remember_converted(audio, load_path);
        }
    }
    if (audio.song) {
        Mix_FreeMusic(audio.song);
        audio.song = nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFile(load_path.c_str(), "rb");
    audio.song = stream ? Mix_LoadMUSType_RW(stream, library_type(type), 1) : nullptr;
    if (!audio.song) {
        debug_log("Could not load song " + load_path);
        return;
    }
    Mix_PlayMusic(audio.song, -1);
    if (audio.library_volume < 0) audio.library_volume = Mix_VolumeMusic(-1);
    Mix_VolumeMusic(library_volume_for(audio.music_volume));
}

void play_song(Audio& audio, const GameFiles& files, int n) {
    if (n == audio.current_song) {
        // The loaded song goes on; one that was stopped starts again from its
        // beginning, since a request to play a song never leaves silence.
        if (audio.music_state == 1 && audio.song && !Mix_PlayingMusic())
            Mix_PlayMusic(audio.song, -1);
        else
            resume_song(audio);
        return;
    }
    audio.current_song = n;
    std::string path = song_file(files, n);
    if (!path.empty()) start_song_file(audio, path);
}

void stop_song(Audio& audio) {
    if (audio.music_state == 1 && audio.song) Mix_HaltMusic();
}

void resume_song(Audio& audio) {
    if (audio.music_state == 1 && audio.song) Mix_ResumeMusic();
}

void set_music_volume(Audio& audio, int v) {
    audio.music_volume = clamp(v, 0, kMusicVolumeMax);
    if (audio.music_state == 1) Mix_VolumeMusic(library_volume_for(audio.music_volume));
}

int get_music_volume(const Audio& audio) { return audio.music_volume; }

void fade_music_volume(Audio& audio, Clock& clock, int target) {
    target = clamp(target, 0, kMusicVolumeMax);
    int step = target >= audio.music_volume ? 1 : -1;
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

void open_sound_player(Audio& audio) {
    open_music_player(audio);
    Mix_ChannelFinished(channel_finished);
}

void close_sound_player(Audio& audio) {
    for (int slot = 0; slot < kSoundSlots; ++slot) free_sound(audio, slot);
}

int load_sound(Audio& audio, int slot, const std::string& file) {
    if (slot == -1) {
        for (int s = 0; s < kSoundSlots && slot == -1; ++s)
            if (!audio.slots[static_cast<std::size_t>(s)].used) slot = s;
        if (slot == -1) return -1;
    }
    if (!valid_slot(slot)) return -1;
    free_sound(audio, slot);
    SoundSlot& s = audio.slots[static_cast<std::size_t>(slot)];
    s.used = true;
    g_slot_signals[static_cast<std::size_t>(slot)].playing.store(false);
    s.sound = Mix_LoadWAV(file.c_str());
    return s.sound ? slot : -1;
}

void free_sound(Audio& audio, int slot) {
    if (!valid_slot(slot)) return;
    SoundSlot& s = audio.slots[static_cast<std::size_t>(slot)];
    if (!s.used) return;
    SlotSignal& signal = g_slot_signals[static_cast<std::size_t>(slot)];
    signal.playing.store(false);
    signal.channel.store(-1);
    s.used = false;
    s.paused = false;
    if (s.sound) Mix_FreeChunk(s.sound);
    s.sound = nullptr;
}

void play_sound(Audio& audio, int slot, bool loop) {
    if (!valid_slot(slot) || audio.music_state != 1) return;
    SoundSlot& s = audio.slots[static_cast<std::size_t>(slot)];
    SlotSignal& signal = g_slot_signals[static_cast<std::size_t>(slot)];
    if (!s.used || !s.sound) return;
    if (s.paused) {
        s.paused = false;
        if (signal.channel.load() >= 0) Mix_Resume(signal.channel.load());
        return;
    }
    if (signal.playing.load()) return;
    // Playing is set before the start and the channel stored after it; a
    // sound so short that it ended in between is caught by asking the mixer.
    signal.channel.store(-1);
    signal.playing.store(true);
    int channel = Mix_PlayChannel(-1, s.sound, loop ? -1 : 0);
    if (channel < 0) {
        signal.playing.store(false);
        return;
    }
    signal.channel.store(channel);
    if (!Mix_Playing(channel)) signal.playing.store(false);
}

void pause_sound(Audio& audio, int slot) {
    if (!valid_slot(slot) || audio.music_state != 1) return;
    SoundSlot& s = audio.slots[static_cast<std::size_t>(slot)];
    SlotSignal& signal = g_slot_signals[static_cast<std::size_t>(slot)];
    if (!s.used || !signal.playing.load() || s.paused) return;
    s.paused = true;
    if (signal.channel.load() >= 0) Mix_Pause(signal.channel.load());
}

void stop_sound(Audio& audio, int slot) {
    if (!valid_slot(slot) || audio.music_state != 1) return;
    SoundSlot& s = audio.slots[static_cast<std::size_t>(slot)];
    SlotSignal& signal = g_slot_signals[static_cast<std::size_t>(slot)];
    if (!s.used || !signal.playing.load()) return;
    signal.playing.store(false);
    s.paused = false;
    // Channel -1 would halt every channel.
    if (signal.channel.load() >= 0) Mix_HaltChannel(signal.channel.load());
}

bool sound_playing(int slot) { return valid_slot(slot) && g_slot_signals[static_cast<std::size_t>(slot)].playing.load(); }

int sound_channel(int slot) { return valid_slot(slot) ? g_slot_signals[static_cast<std::size_t>(slot)].channel.load() : -1; }

}  // namespace vn
