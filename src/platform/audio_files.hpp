#pragma once
// Song and sound-effect files as the players check them before the mixer
// gets them. The synthesizer reads a MIDI file only once it plays it, and
// a looping song that it cannot read, or that ends the moment it starts,
// it restarts at once for ever, holding the audio device's lock and
// printing a complaint each time: such a song must never reach it.
#include <cstdint>
#include <optional>
#include <span>

namespace vn {

// The most tracks the synthesizer reads in one MIDI file.
inline constexpr int kMaxMidiTracks = 127;

// A standard MIDI file that the synthesizer reads and that takes time:
// - the header chunk "MThd" of length 6, format 0, 1 or 2, 1 to
//   kMaxMidiTracks tracks, and 1 to 32767 ticks per quarter note (a time
//   code division is refused);
// - right after it, one "MTrk" chunk per track, each wholly in the file;
// - in each track, events up to its end-of-track event or the end of the
//   chunk, each wholly in the chunk: a delta time of at most four bytes,
//   then a channel message (running status only right after another
//   channel message), a system exclusive message (F0), or a meta event
//   (FF) whose length suits its type (tempo 3, SMPTE offset 5, time
//   signature 4, key signature 2, end of track 0); statuses F1-FE are
//   refused;
// - among the events the synthesizer keeps (channel messages, system
//   exclusive messages with data, and the meta events text, lyric, tempo
//   and end of track; the time before the others counts towards the next
//   kept one), at least one besides the ends of the tracks, and one after
//   tick 0: a song that ends at tick 0 restarts at once.
bool playable_midi(std::span<const uint8_t> file);

// The format of a WAV file: its "fmt " chunk, and the length of its "data"
// chunk.
struct WavFormat {
    int format = 0;  // 1 for PCM
    int channels = 0;
    uint32_t rate = 0;       // frames per second
    uint32_t byte_rate = 0;  // bytes per second
    int block_align = 0;     // bytes per frame
    int bits = 0;
    uint32_t data_bytes = 0;
};

// The format of a WAV file whose header is sound: "RIFF", a size, "WAVE",
// then chunks (each padded to an even length), among them a "fmt " chunk
// of at least 16 bytes with at least one channel and a rate, byte rate and
// block alignment above 0, followed by a "data" chunk wholly in the file
// (the mixer sets aside as much memory as the chunk claims). Nothing for
// any other file.
std::optional<WavFormat> read_wav_format(std::span<const uint8_t> file);

// The bytes the mixer makes of a sound for the device: 22050 frames a
// second of two 16-bit channels.
uint64_t device_bytes(const WavFormat& format);
// A sound effect that would take more than this for the device is refused:
// a small file with a tiny rate would grow into gigabytes. 64 MiB hold more
// than 12 minutes of sound.
inline constexpr uint64_t kMaxSoundDeviceBytes = uint64_t{64} << 20;

}  // namespace vn
