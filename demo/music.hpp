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

gamekit::Bytes title_song();  // "song0.mid"
gamekit::Bytes town_song();   // "song1.bam"
gamekit::Bytes field_song();  // "song2.mid"
std::vector<std::string> song_names();

}  // namespace demo
