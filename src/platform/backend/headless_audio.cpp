/*
 * Stands in for a sound device by bookkeeping alone: requests become timestamped events, and the
 * end of a sound effect is worked out from the clock. No timer ends a sound; sound_playing notices
 * that the end time has passed when it is asked, which is why pausing and halting ask it first.
 * Freeing a sound goes through halting it, so the record shows the halt ahead of the free. A song
 * has no length here and plays until it is halted or freed.
 */
#include "platform/backend/headless_audio.hpp"

#include <cstdio>

#include "platform/audio_files.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {

const char* decoder_name(Decoder decoder) {
    switch (decoder) {
        case Decoder::ogg:
            return "ogg";
        case Decoder::mod:
            return "mod";
        case Decoder::midi:
            break;
    }
    return "midi";
}

}  // namespace

void HeadlessAudio::record(const std::string& what) { events_.push_back({clock_.now(), what}); }

// Null for a slot outside 0-7; the callers turn that into false or a silent return.
HeadlessAudio::Sound* HeadlessAudio::sound(int slot) {
    return slot >= 0 && slot < kSoundSlots ? &sounds_[static_cast<std::size_t>(slot)] : nullptr;
}

bool HeadlessAudio::open(const std::string&) {
    if (no_device) return false;
    open_ = true;
    record("open");
    return true;
}

void HeadlessAudio::close() {
    if (!open_) return;
    for (int slot = 0; slot < kSoundSlots; ++slot) free_sound(slot);
    free_song();
    open_ = false;
    record("close");
}

bool HeadlessAudio::load_song(const std::string& path, Decoder decoder) {
    free_song();
    // Recorded before the file is tried, so a failed load leaves an event too. Only opening the
    // file is tested, not its contents.
    record("load song " + path + " as " + decoder_name(decoder));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    song_ = path;
    return true;
}

void HeadlessAudio::free_song() {
    if (song_.empty()) return;
    song_.clear();
    song_playing_ = false;
    record("free song");
}

void HeadlessAudio::start_song() {
    if (song_.empty()) return;
    song_playing_ = true;
    record("start song");
}

void HeadlessAudio::halt_song() {
    song_playing_ = false;
    record("halt song");
}

void HeadlessAudio::resume_song() { record("resume song"); }

void HeadlessAudio::set_song_volume(int volume) {
    volume_ = volume;
    record("volume " + std::to_string(volume));
}

bool HeadlessAudio::load_sound(int slot, const std::string& path) {
    Sound* s = sound(slot);
    if (!s) return false;
    free_sound(slot);
    record("load sound " + std::to_string(slot) + " " + path);
    std::optional<std::vector<uint8_t>> bytes = read_file_bytes(path);
    std::optional<WavFormat> format = bytes ? read_wav_format(*bytes) : std::nullopt;
    if (!format) return false;
    s->loaded = true;
    // read_wav_format only returns a format with a byte rate above 0, so this cannot divide by
    // zero. 44100 data bytes at 22050 bytes per second last 2 seconds.
    s->length = static_cast<double>(format->data_bytes) / format->byte_rate;
    return true;
}

void HeadlessAudio::free_sound(int slot) {
    Sound* s = sound(slot);
    if (!s || !s->loaded) return;
    // Must come before the reset, which clears the playing flag and would leave the halt
    // unrecorded.
    halt_sound(slot);
    *s = Sound{};
    record("free sound " + std::to_string(slot));
}

bool HeadlessAudio::play_sound(int slot, bool loop) {
    Sound* s = sound(slot);
    if (!s || !s->loaded) return false;
    s->playing = true;
    s->loop = loop;
    s->paused = false;
    // Playing a slot again simply moves its end. For a looping sound the value is set but never
    // compared.
    s->ends_at = clock_.now() + s->length;
    record("play sound " + std::to_string(slot) + (loop ? " looping" : " once"));
    return true;
}

void HeadlessAudio::pause_sound(int slot) {
    if (!sound_playing(slot)) return;
    Sound* s = sound(slot);
    if (s->paused) return;
    s->paused = true;
    // A 2-second sound started at 10 and paused at 10.5 keeps 1.5 seconds; resumed at 20, it ends
    // at 21.5.
    s->remaining = s->ends_at - clock_.now();
    record("pause sound " + std::to_string(slot));
}

void HeadlessAudio::resume_sound(int slot) {
    Sound* s = sound(slot);
    if (!s || !s->playing || !s->paused) return;
    s->paused = false;
    s->ends_at = clock_.now() + s->remaining;
    record("resume sound " + std::to_string(slot));
}

void HeadlessAudio::halt_sound(int slot) {
    if (!sound_playing(slot)) return;
    Sound* s = sound(slot);
    s->playing = false;
    s->paused = false;
    record("halt sound " + std::to_string(slot));
}

bool HeadlessAudio::sound_playing(int slot) {
    Sound* s = sound(slot);
    if (!s || !s->playing) return false;
    // A natural end adds no event. Paused sounds are skipped because their ends_at is out of date
    // until resume_sound renews it.
    if (!s->loop && !s->paused && clock_.now() >= s->ends_at) s->playing = false;
    return s->playing;
}

}  // namespace vn
