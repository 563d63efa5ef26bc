#include "platform/backend/sdl_audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <alloca.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace vn {

namespace {

// The synthesizer loads a SoundFont's samples on OpenMP worker threads,
// which by default go on spinning on a core each for a while after every
// load. libgomp reads its wait policy once, when it starts with the mixer
// at program start, before main; and no code that runs before it sees an
// environment it can change: the C library sets the environment up again
// when it starts, right before libgomp. So the executable's
// pre-initialiser, which runs before any library starts, runs the program
// again with OMP_WAIT_POLICY=PASSIVE added, unless the user chose a policy.
// Should that fail, the program goes on as it is.
void passive_openmp_workers(int, char** argv, char** envp) {
    static const char kPolicy[] = "OMP_WAIT_POLICY=";
    static char passive[] = "OMP_WAIT_POLICY=PASSIVE";
    if (!argv || !envp) return;
    std::size_t count = 0;
    for (; envp[count]; ++count)
        if (std::strncmp(envp[count], kPolicy, sizeof kPolicy - 1) == 0) return;
    // Nothing has started yet, not even the allocator: the new environment
    // and the program's path (run by name, so it keeps its name) live on
    // the stack.
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    path[length] = '\0';
    char** env = static_cast<char**>(alloca((count + 2) * sizeof(char*)));
    std::memcpy(env, envp, count * sizeof(char*));
    env[count] = passive;
    env[count + 1] = nullptr;
    execve(path, argv, env);
}
[[gnu::used, gnu::section(".preinit_array")]] void (*preinit_passive_openmp_workers)(int, char**, char**) =
    passive_openmp_workers;

Mix_MusicType mixer_type(Decoder decoder) {
    switch (decoder) {
        case Decoder::ogg:
            return MUS_OGG;
        case Decoder::mod:
            return MUS_MOD;
        case Decoder::midi:
            break;
    }
    return MUS_MID;
}

bool valid_slot(int slot) { return slot >= 0 && slot < kSoundSlots; }

class SdlAudio;

// The mixer's channel-finished callback takes no user pointer, so it finds
// the back end through this one. There is one mixer in a process, and so
// one back end open on it.
std::atomic<SdlAudio*> g_open_backend{nullptr};

class SdlAudio final : public AudioBackend {
public:
    ~SdlAudio() override { close(); }

    bool open(const std::string& soundfont) override {
        if (open_) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 4096) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        if (!soundfont.empty()) Mix_SetSoundFonts(soundfont.c_str());
        g_open_backend.store(this);
        Mix_ChannelFinished(channel_finished);
        open_ = true;
        return true;
    }

    void close() override {
        if (!open_) return;
        for (int slot = 0; slot < kSoundSlots; ++slot) free_sound(slot);
        free_song();
        Mix_CloseAudio();
        g_open_backend.store(nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

    bool load_song(const std::string& path, Decoder decoder) override {
        free_song();
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        song_ = stream ? Mix_LoadMUSType_RW(stream, mixer_type(decoder), 1) : nullptr;
        return song_ != nullptr;
    }
    void free_song() override {
        if (song_) Mix_FreeMusic(song_);
        song_ = nullptr;
    }
    void start_song() override {
        if (song_) Mix_PlayMusic(song_, -1);
    }
    void halt_song() override { Mix_HaltMusic(); }
    void resume_song() override { Mix_ResumeMusic(); }
    bool song_playing() override { return Mix_PlayingMusic() != 0; }
    int song_volume() override { return Mix_VolumeMusic(-1); }
    void set_song_volume(int volume) override { Mix_VolumeMusic(volume); }

    bool load_sound(int slot, const std::string& path) override {
        if (!valid_slot(slot)) return false;
        free_sound(slot);
        Mix_Chunk*& sound = sounds_[static_cast<std::size_t>(slot)];
        sound = Mix_LoadWAV(path.c_str());
        return sound != nullptr;
    }

    void free_sound(int slot) override {
        if (!valid_slot(slot)) return;
        halt_sound(slot);
        Mix_Chunk*& sound = sounds_[static_cast<std::size_t>(slot)];
        if (sound) Mix_FreeChunk(sound);
        sound = nullptr;
        signals_[static_cast<std::size_t>(slot)].channel.store(-1);
    }

    bool play_sound(int slot, bool loop) override {
        if (!valid_slot(slot) || !sounds_[static_cast<std::size_t>(slot)]) return false;
        SlotSignal& signal = signals_[static_cast<std::size_t>(slot)];
        // Playing is set before the start and the channel stored after it; a
        // sound so short that it ended in between is caught by asking the
        // mixer.
        signal.channel.store(-1);
        signal.playing.store(true);
        int channel = Mix_PlayChannel(-1, sounds_[static_cast<std::size_t>(slot)], loop ? -1 : 0);
        if (channel < 0) {
            signal.playing.store(false);
            return false;
        }
        signal.channel.store(channel);
        if (!Mix_Playing(channel)) signal.playing.store(false);
        return true;
    }

    void pause_sound(int slot) override {
        if (int channel = playing_channel(slot); channel >= 0) Mix_Pause(channel);
    }
    void resume_sound(int slot) override {
        if (int channel = playing_channel(slot); channel >= 0) Mix_Resume(channel);
    }

    void halt_sound(int slot) override {
        if (!valid_slot(slot)) return;
        SlotSignal& signal = signals_[static_cast<std::size_t>(slot)];
        // A slot that is not playing may have left its channel to another.
        if (!signal.playing.exchange(false)) return;
        if (int channel = signal.channel.load(); channel >= 0) Mix_HaltChannel(channel);
    }

    bool sound_playing(int slot) override {
        return valid_slot(slot) && signals_[static_cast<std::size_t>(slot)].playing.load();
    }

private:
    // What the audio thread shares with the main thread, per slot: the
    // channel the slot last played on and whether it plays.
    struct SlotSignal {
        std::atomic<int> channel{-1};
        std::atomic<bool> playing{false};
    };

    // The channel of a playing slot, or -1 (-1 would reach every channel).
    int playing_channel(int slot) {
        return sound_playing(slot) ? signals_[static_cast<std::size_t>(slot)].channel.load() : -1;
    }

    static void SDLCALL channel_finished(int channel) {
        if (SdlAudio* backend = g_open_backend.load())
            for (SlotSignal& s : backend->signals_)
                if (s.channel.load() == channel) s.playing.store(false);
    }

    bool open_ = false;
    Mix_Music* song_ = nullptr;
    std::array<Mix_Chunk*, kSoundSlots> sounds_{};
    std::array<SlotSignal, kSoundSlots> signals_;
};

}  // namespace

std::unique_ptr<AudioBackend> make_sdl_audio() { return std::make_unique<SdlAudio>(); }

}  // namespace vn
