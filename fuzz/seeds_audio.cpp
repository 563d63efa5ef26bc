/*
 * Builds the named byte buffers that seed two fuzz targets, one fed MIDI songs and one fed WAV
 * sound effects. The seed functions lean on small wrappers: one_track and tracks fill a
 * gamekit::MidiLayout, and wav puts a RIFF file together, so a seed mostly states just what sets
 * it apart. The two Register objects at the end store function pointers in the shared registry
 * during static initialization. No seed is built until a caller runs its pointer.
 */
#include "gamekit/audio.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::MidiEvent;
using seeds::Seeds;

namespace {

// The first number is the delta time in ticks. Status 0x90 starts a note on channel 0, here key 60
// at velocity 100.
const MidiEvent kNoteOn{0, {0x90, 60, 100}};
// Channel and key must match kNoteOn for this to end that note. It comes 48 ticks later, half a
// quarter note at one_track's default division of 96.
const MidiEvent kNoteOff{48, {0x80, 60, 64}};

Bytes one_track(const std::vector<MidiEvent>& events, std::optional<uint32_t> end_delta = 0, int division = 96) {
    gamekit::MidiLayout layout;
    layout.division = division;
    layout.chunks.push_back({"MTrk", gamekit::midi_track(events, end_delta), {}});
    return gamekit::midi_layout(layout);
}

// Format 1 means tracks that play at the same time, so tracks(128) sounds the same note 128 times
// over.
Bytes tracks(int count) {
    gamekit::MidiLayout layout;
    layout.format = 1;
    for (int i = 0; i < count; ++i) layout.chunks.push_back({"MTrk", gamekit::midi_track({kNoteOn, kNoteOff}), {}});
    return gamekit::midi_layout(layout);
}

// MIDI files the synthesizer plays, and the damaged ones the check refuses.
Seeds song_check_seeds() {
    gamekit::Bam bam;
    bam.program(0, 19).label(0).notes(0, {60, 64, 67}, 24).jump(0, 254).end();
    Bytes cut = gamekit::midi_tune(0, {60, 64, 67}, 48);
    // A MIDI header chunk takes 14 bytes and a track chunk's own header 8, so 30 bytes end 8 bytes
    // into the track data, while the track's length field still counts the whole.
    cut.resize(30);
    gamekit::MidiLayout junk_first;
    // A reader has to step over the unknown chunk by its length to find the track.
    junk_first.chunks = {{"JUNK", {1, 2}, {}}, {"MTrk", gamekit::midi_track({kNoteOn, kNoteOff}), {}}};
    gamekit::MidiLayout too_many;
    // The header declares two tracks, but just one chunk follows.
    too_many.tracks = 2;
    too_many.chunks = {{"MTrk", gamekit::midi_track({kNoteOn, kNoteOff}), {}}};
    // In running_status_sysex.mid the event {64, 100} has no status byte, so its meaning hangs on
    // whether the reader keeps 0x90 across the SysEx. The tempo bytes 07 A1 20 are 500000
    // microseconds a quarter note, and short_tempo.mid lacks the last of them. Division 0xE728 is
    // 25 frames a second of 40 ticks, or 1000 ticks a second.
    return {
        {"tune.mid", gamekit::midi_tune(19, {60, 64, 67, 72}, 48)},
        {"two_tracks.mid", tracks(2)},
        {"running_status_sysex.mid", one_track({kNoteOn, {0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}}, {0, {64, 100}}, kNoteOff})},
        {"tempo_and_names.mid", one_track({{0, gamekit::meta_event(0x51, {0x07, 0xA1, 0x20})},
                                           {0, gamekit::meta_event(0x03, {'t', 'u', 'n', 'e'})}, kNoteOn, kNoteOff})},
        {"no_end.mid", one_track({kNoteOn, kNoteOff}, std::nullopt)},
        {"short_ticks.mid", one_track({kNoteOn, {1, {0x80, 60, 0}}}, 0, 0x7FFF)},
        {"converted_bam.mid", [&] {
             // What the converter writes for a small BAM song.
             gamekit::MidiLayout layout;
             layout.division = 37;
             // 0xC0 selects program 19 on channel 0 and has to precede the note to affect it.
             layout.chunks.push_back({"MTrk", gamekit::midi_track({{0, {0xC0, 19}}, kNoteOn, kNoteOff}), {}});
             return gamekit::midi_layout(layout);
         }()},
        {"text.mid", gamekit::text_bytes("this is no MIDI file")},
        {"cut.mid", cut},
        {"only_end.mid", one_track({}, 0)},
        {"all_at_zero.mid", one_track({kNoteOn, {0, {0x80, 60, 0}}}, 0)},
        {"smpte.mid", one_track({kNoteOn, kNoteOff}, 0, 0xE728)},
        {"junk_first.mid", gamekit::midi_layout(junk_first)},
        {"too_many_tracks.mid", gamekit::midi_layout(too_many)},
        {"128_tracks.mid", tracks(128)},
        {"long_delta.mid", one_track({kNoteOn, {1, {0x80, 60, 0}, 5}})},
        {"system_common.mid", one_track({kNoteOn, {0, {0xF7, 0x01, 0x00}}, kNoteOff})},
        {"short_tempo.mid", one_track({{0, gamekit::meta_event(0x51, {0x07, 0xA1})}, kNoteOn, kNoteOff})},
        {"skipped_meta_only.mid", one_track({{4, gamekit::meta_event(0x03, {'n', 'a', 'm', 'e'})}}, std::nullopt)},
        {"empty.mid", {}},
    };
}

// The empty third field leaves a chunk's stated size to riff_file; data_claims_4gb.wav fills it to
// claim 0xFFFF0000 bytes over a body of 64.
Bytes wav(const gamekit::WavFormatFields& format, const Bytes& samples) {
    return gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body(format), {}}, {"data", samples, {}}});
}

// Sound effects, sound and damaged.
Seeds sound_effect_seeds() {
    gamekit::WavFormatFields stereo8;
    stereo8.channels = 2;
    // 8-bit WAV samples are unsigned with silence at 0x80, which is why stereo8.wav is filled with
    // that value. Its 256 bytes make 128 stereo frames.
    stereo8.bits = 8;
    stereo8.rate = 11025;
    gamekit::WavFormatFields no_channels;
    no_channels.channels = 0;
    gamekit::WavFormatFields slow;
    slow.rate = 1;
    gamekit::WavFormatFields fast;  // a few samples make no frame for the device
    fast.rate = 2949121;
    gamekit::WavFormatFields wrong_align;
    // The seed's 70 data bytes divide evenly into ten blocks of 7, so the data length alone does
    // not give the bad alignment away.
    wrong_align.block_align = 7;
    gamekit::WavFormatFields other_format;
    other_format.format = 0x55;
    gamekit::WavFormatFields five_channels;  // frames the mixer may render to nothing
    five_channels.channels = 5;
    five_channels.rate = 1;
    // Five channels need at least five bytes a frame even at 8 bits, so a block of 2 contradicts
    // the channel count.
    five_channels.block_align = 2;
    Bytes cut = gamekit::wav_tone(440, 20);
    // Halving the finished file leaves its size fields as they were, so they promise more than is
    // there.
    cut.resize(cut.size() / 2);
    return {
        {"tone.wav", gamekit::wav_tone(440, 30)},
        {"stereo8.wav", wav(stereo8, Bytes(256, 0x80))},
        {"list_first.wav", gamekit::riff_file({{"LIST", {1, 2, 3}, {}},
                                                {"fmt ", gamekit::wav_format_chunk_body({}), {}},
                                                {"data", Bytes(64, 0), {}}})},
        {"cut.wav", cut},
        {"no_channels.wav", wav(no_channels, Bytes(64, 0))},
        {"rate_1.wav", wav(slow, Bytes(64, 0))},
        {"wrong_align.wav", wav(wrong_align, Bytes(70, 0))},
        {"other_format.wav", wav(other_format, Bytes(64, 0))},
        {"data_claims_4gb.wav", gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body({}), {}}, {"data", Bytes(64, 0), 0xFFFF0000u}})},
        {"fast_rate.wav", wav(fast, Bytes(64, 0))},
        {"five_channels.wav", wav(five_channels, Bytes(12, 0))},
        {"no_data.wav", gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body({}), {}}})},
        {"not_wave.wav", gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body({}), {}}}, "AVI ")},
        {"text.wav", gamekit::text_bytes("RIFF but not really")},
        {"empty.wav", {}},
    };
}

const seeds::Register song_check_set("fuzz_song_check", song_check_seeds);
const seeds::Register sound_effect_set("fuzz_sound_effect", sound_effect_seeds);

}  // namespace
