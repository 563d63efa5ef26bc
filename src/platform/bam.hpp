#pragma once
// BAM songs, the game's own compact music format, and their conversion into
// standard MIDI files (format 0, one track, 37 ticks per quarter note).
//
// A BAM file is "CBMF" followed by one-byte commands: a byte of 0x80 or more
// is a delay of 4 x (b - 127) ticks; otherwise the high four bits are the
// command and the low four bits its channel or label:
//   0x0c end of song        0x1c note on (note byte)   0x2c note off
//   0x3c instrument (11 FM register bytes)               0x4c nothing
//   0x5c label c            0x6c jump to label c (count byte)
//   0x7c end of a subroutine section
// The byte after a label, and the byte after a subroutine jump's count, are
// skipped when reading continues there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vn {

// An FM instrument: modulator and carrier characteristics, key-scale and
// output levels, attack/decay, sustain/release, wave selects, and feedback
// with connection.
using FmInstrument = std::array<uint8_t, 11>;
inline constexpr int kInstrumentRows = 128;

// Table A: row p is the instrument that stands for General MIDI program p.
std::span<const FmInstrument, kInstrumentRows> instrument_table_a();
// Table B: further instruments; row j stands for program instrument_map_b()[j].
std::span<const FmInstrument, kInstrumentRows> instrument_table_b();
std::span<const uint8_t, kInstrumentRows> instrument_map_b();
// The program of an instrument: the first equal row of table A, else the map
// value of the first equal row of table B, else 0.
int instrument_program(const FmInstrument& instrument);

// No real song comes near these; a BAM file whose jumps keep resetting each
// other would otherwise convert for ever. The converted track ends (with its
// end-of-track event) once it would grow past kMaxTrackBytes or once
// kMaxBamCommands commands have been read.
inline constexpr std::size_t kMaxTrackBytes = 4 * 1024 * 1024;
inline constexpr long kMaxBamCommands = 8L * 1024 * 1024;
struct BamLimits {
    std::size_t track_bytes = kMaxTrackBytes;
    long commands = kMaxBamCommands;
};
// The longest delta a MIDI variable-length quantity holds (four bytes); a
// longer run of delays is held at this.
inline constexpr uint32_t kMaxMidiDelta = 0x0FFFFFFF;

// Converts the BAM file at bam_path into a MIDI file at midi_path (replacing
// any file there). Problems go to the debug log:
//   "File <bam> could not be opened." / "File <bam> is not a BAM." (no output)
//   "Output file <midi> could not be opened."
//   "File <bam> converts to too long a song; the track was ended."
// Returns true when a complete MIDI file was written. Smaller limits let
// the fuzz target reach them quickly.
bool convert_bam(const std::string& bam_path, const std::string& midi_path, const BamLimits& limits = {});

}  // namespace vn
