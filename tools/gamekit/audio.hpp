#pragma once
// Songs, song names and sound effects, written from small descriptions:
// "songdata.bin", BAM songs, MIDI files (and a reader for them), WAV tones
// and MOD tunes. Files go into a game as lumps with Kit::add ("song3.mid",
// "sfx1.wav") or Kit::add_game (".3" for a song under the older naming).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"
#include "platform/bam.hpp"

namespace gamekit {

// "songdata.bin": record n holds names[n] (length word, then the characters
// two a word, low byte first), each record `record_size` bytes long (give
// the same size to binsize() as kind 2).
Bytes songdata(const std::vector<std::string>& names, int record_size);

// A BAM song, command by command. label() and a subroutine jump write one
// filler byte (command 0x4c) after themselves, because reading continues one
// byte past them.
class Bam {
public:
    Bam();
    Bam& delay(int ticks);  // rounded down to steps of 4; 512 per delay byte at most
    Bam& note_on(int channel, int note);
    Bam& note_off(int channel);
    Bam& instrument(int channel, const vn::FmInstrument& voice);
    Bam& program(int channel, int program);  // the table A voice of the program
    Bam& label(int label);
    Bam& jump(int label, int count);  // 0-253 repeats, 254 for ever, 255 subroutine
    Bam& subroutine_end();
    Bam& end();
    Bam& raw(std::initializer_list<uint8_t> bytes);
    // note_on, delay, note_off for each note.
    Bam& notes(int channel, const std::vector<int>& notes, int ticks);
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

struct MidiEvent {
    uint32_t delta = 0;
    Bytes data;  // status byte and the rest of the event (no status: running status)
    // Bytes the delta is written in; 0 for as few as it needs, more pads it
    // with leading continuation bytes (five or more make a damaged file).
    int delta_bytes = 0;
    bool operator==(const MidiEvent&) const = default;
};

// A meta event: FF, the type, the length of the data, the data.
Bytes meta_event(int type, const Bytes& data);
// The events of a track chunk, each after its delta; with an end delta,
// an end-of-track event that many ticks after the last event.
Bytes midi_track(const std::vector<MidiEvent>& events, std::optional<uint32_t> end_delta = 0);

// A chunk of a MIDI file ("MTrk" unless told otherwise).
struct MidiChunk {
    std::string tag = "MTrk";
    Bytes body;
    std::optional<uint32_t> length;  // the length written; the body's size when unset
};

// A MIDI file field by field, damaged ones too.
struct MidiLayout {
    uint32_t header_length = 6;  // beyond 6 the header is padded with zero bytes
    int format = 0;
    std::optional<int> tracks;   // the track count written; the number of chunks when unset
    int division = 96;           // ticks per quarter note (a high bit set: time code)
    std::vector<MidiChunk> chunks;
};
Bytes midi_layout(const MidiLayout& layout);

// A format-0 MIDI file of one track; the end-of-track event is added.
Bytes midi_file(const std::vector<MidiEvent>& events, int division);
// A tune on channel 0: a program change, then each note held for `ticks`.
Bytes midi_tune(int program, const std::vector<int>& notes, int ticks, int division = 96);
// Reads a format-0 one-track file; false when anything is malformed (running
// status is not used by the writers here and counts as malformed).
bool read_midi(const Bytes& file, int& division, std::vector<MidiEvent>& events);

// A mono 16-bit WAV file of a sine (or square) tone.
Bytes wav_tone(double hertz, int milliseconds, bool square = false, int amplitude = 8000, int rate = 22050);

// The fields of a WAV file's "fmt " chunk; the byte rate and block
// alignment follow from the others unless given.
struct WavFormatFields {
    int format = 1;  // PCM
    int channels = 1;
    uint32_t rate = 22050;
    int bits = 16;
    std::optional<uint32_t> byte_rate;
    std::optional<int> block_align;
    int extra_bytes = 0;  // zero bytes after the 16 of the fields
};
Bytes wav_format_chunk_body(const WavFormatFields& fields);

// A chunk of a RIFF file, padded to an even length.
struct RiffChunk {
    std::string tag;
    Bytes body;
    std::optional<uint32_t> length;  // the length written; the body's size when unset
};
// "RIFF", the size of what follows, the form ("WAVE") and the chunks.
Bytes riff_file(const std::vector<RiffChunk>& chunks, const std::string& form = "WAVE");

// A four-channel MOD tune of a looped square wave: notes 0-35 from C-1 up,
// one every four rows on channel 0.
Bytes mod_tune(const std::vector<int>& notes);

}  // namespace gamekit
