#pragma once
// Songs, song names and sound effects, written from small descriptions:
// "songdata.bin", BAM songs, MIDI files (and a reader for them), WAV tones
// and MOD tunes. Files go into a game as lumps with Kit::add ("song3.mid",
// "sfx1.wav") or Kit::add_game (".3" for a song under the older naming).
#include <cstdint>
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
    Bytes data;  // status byte and the rest of the event
    bool operator==(const MidiEvent&) const = default;
};

// A format-0 MIDI file of one track; the end-of-track event is added.
Bytes midi_file(const std::vector<MidiEvent>& events, int division);
// A tune on channel 0: a program change, then each note held for `ticks`.
Bytes midi_tune(int program, const std::vector<int>& notes, int ticks, int division = 96);
// Reads a format-0 one-track file; false when anything is malformed (running
// status is not used by the writers here and counts as malformed).
bool read_midi(const Bytes& file, int& division, std::vector<MidiEvent>& events);

// A mono 16-bit WAV file of a sine (or square) tone.
Bytes wav_tone(double hertz, int milliseconds, bool square = false, int amplitude = 8000, int rate = 22050);

// A four-channel MOD tune of a looped square wave: notes 0-35 from C-1 up,
// one every four rows on channel 0.
Bytes mod_tune(const std::vector<int>& notes);

}  // namespace gamekit
