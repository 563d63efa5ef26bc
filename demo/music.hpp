#pragma once
// The demo's songs, composed here: a waltz for the title screen (a MIDI
// file), a jig for the town (a BAM song) and a pastoral for the meadows (a
// MIDI file).
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace demo {

enum Song : int { kTitleSong = 0, kTownSong = 1, kFieldSong = 2, kSongCount };

// One voice of a tune: notes written as "C4", "F#5" or "r" (a rest), each
// with ":n" for a length of n steps (1 when left out), separated by blanks
// ("|" bar lines are ignored).
struct Voice {
    int channel = 0;
    int program = 0;   // General MIDI program
    int velocity = 90;
    std::string notes;
};

// The MIDI note number of "C4" (60), "F#5" and the like; -1 for a rest.
int note_number(const std::string& name);

// The voices' notes as (note, start step, length in steps), in order.
struct Note {
    int note, start, length;
};
std::vector<Note> parse_voice(const std::string& notes);

// The voices of a song.
const std::vector<Voice>& song_voices(Song song);

// The song files: "song0.mid", "song1.bam" and "song2.mid".
gamekit::Bytes title_song();
gamekit::Bytes town_song();
gamekit::Bytes field_song();
std::vector<std::string> song_names();

// Steps of an eighth note in the files: MIDI ticks (of 96 a quarter) and
// BAM ticks.
constexpr int kMidiTicksPerStep = 48;
constexpr int kBamTicksPerStep = 12;

}  // namespace demo
