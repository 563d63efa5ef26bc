#pragma once
// An audio device that plays nothing and keeps a record of what it was
// asked to play, on the run's clock: the songs loaded, started, halted and
// resumed, every music volume, and the sound effects loaded, played,
// paused, resumed and halted. A sound effect lasts as long as its WAV data
// on that clock (a looping one until it is halted), so a run on virtual
// time hears the same sounds end at the same moments every time.
#include <array>
#include <string>
#include <vector>

#include "platform/backend/audio_backend.hpp"
#include "platform/clock.hpp"

namespace vn {

struct AudioEvent {
    double time = 0;   // seconds on the clock
    std::string what;  // "start song", "volume 72", "play sound 2 once", ...
    bool operator==(const AudioEvent&) const = default;
};

class HeadlessAudio final : public AudioBackend {
public:
    // The clock must outlive every call.
    explicit HeadlessAudio(Clock& clock) : clock_(clock) {}

    bool open(const std::string& soundfont) override;
    void close() override;

    bool load_song(const std::string& path, Decoder decoder) override;
    void free_song() override;
    void start_song() override;
    void halt_song() override;
    void resume_song() override;
    bool song_playing() override { return song_playing_; }
    int song_volume() override { return volume_; }
    void set_song_volume(int volume) override;

    bool load_sound(int slot, const std::string& path) override;
    void free_sound(int slot) override;
    bool play_sound(int slot, bool loop) override;
    void pause_sound(int slot) override;
    void resume_sound(int slot) override;
    void halt_sound(int slot) override;
    bool sound_playing(int slot) override;

    // Everything asked of the device, in order:
    //   "open", "close", "load song FILE as midi|ogg|mod", "free song",
    //   "start song", "halt song", "resume song", "volume V",
    //   "load sound S FILE", "free sound S", "play sound S once|looping",
    //   "pause sound S", "resume sound S", "halt sound S".
    // Requests that find nothing to act on are not recorded.
    const std::vector<AudioEvent>& events() const { return events_; }
    // The loaded song file, "" when none.
    const std::string& song() const { return song_; }
    bool is_open() const { return open_; }

    // When set, open fails, as on a machine without a sound device.
    bool no_device = false;

private:
    struct Sound {
        bool loaded = false;
        bool playing = false;
        bool loop = false;
        bool paused = false;
        double length = 0;     // seconds of sound
        double ends_at = 0;    // clock time when it ends (once, not paused)
        double remaining = 0;  // seconds left while paused
    };

    void record(const std::string& what);
    Sound* sound(int slot);

    Clock& clock_;
    std::vector<AudioEvent> events_;
    bool open_ = false;
    std::string song_;
    bool song_playing_ = false;
    int volume_ = 128;  // the mixer's own starting music volume
    std::array<Sound, kSoundSlots> sounds_{};
};

}  // namespace vn
