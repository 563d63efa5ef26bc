#include "demo/music.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "gamekit/audio.hpp"

namespace demo {

namespace {

// ---- the tunes -----------------------------------------------------------------

// "Morning over Willowby": a waltz in D, steps of an eighth note.
const std::vector<Voice>& title_voices() {
    static const std::vector<Voice> voices = {
        {0, 73, 96,  // flute
         "F#5:2 A5:2 D6:2 | C#6:3 B5 A5:2 | B5:2 G5:2 E5:2 | F#5:4 r:2 | "
         "G5:2 B5:2 E6:2 | D6:3 C#6 B5:2 | A5:2 E5:2 C#6:2 | D6:6 | "
         "A5:2 F#5:2 A5:2 | B5:3 A5 G5:2 | G5:2 E5:2 G5:2 | A5:4 r:2 | "
         "F#5:2 D5:2 F#5:2 | G5:3 F#5 E5:2 | C#5:2 E5:2 A5:2 | D5:6"},
        {1, 46, 70,  // harp: the chords on beats two and three
         "r:2 F#4:2 A4:2 | r:2 E4:2 A4:2 | r:2 D4:2 G4:2 | r:2 F#4:2 A4:2 | "
         "r:2 D4:2 G4:2 | r:2 F#4:2 B4:2 | r:2 E4:2 G4:2 | r:2 F#4:2 A4:2 | "
         "r:2 F#4:2 A4:2 | r:2 D4:2 G4:2 | r:2 C#4:2 E4:2 | r:2 E4:2 A4:2 | "
         "r:2 F#4:2 A4:2 | r:2 D4:2 B4:2 | r:2 C#4:2 G4:2 | r:2 F#4:2 A4:2"},
        {2, 32, 88,  // bass on the first beat
         "D3:6 | A2:6 | G2:6 | D3:6 | G2:6 | B2:6 | A2:6 | D3:6 | "
         "D3:6 | G2:6 | A2:6 | A2:6 | D3:6 | G2:6 | A2:6 | D3:6"},
    };
    return voices;
}

// "Willowby Jig": in G, 6/8, steps of an eighth note (a BAM song sounds
// every note at the one loudness of 96).
const std::vector<Voice>& town_voices() {
    static const std::vector<Voice> voices = {
        {0, 72, 96,  // clarinet
         "D5 B4 G4 B4 D5 G5 | F#5:2 E5 D5:3 | E5 C5 A4 C5 E5 A5 | G5:2 F#5 E5:3 | "
         "D5 B4 G4 B4 D5 G5 | A5:2 G5 F#5 E5 D5 | C5 E5 A4 D5 F#5 A4 | G4:6"},
        {1, 24, 96,  // guitar: the offbeats
         "r B3:2 r D4:2 | r A3:2 r F#3:2 | r C4:2 r E4:2 | r B3:2 r G3:2 | "
         "r B3:2 r D4:2 | r C4:2 r F#3:2 | r C4:2 r F#3:2 | r B3:2 D4:3"},
        {2, 33, 96,  // bass
         "G2:3 D3:3 | D3:3 B2:3 | A2:3 E3:3 | E2:3 B2:3 | G2:3 D3:3 | D3:3 A2:3 | D3:3 F#3:3 | G2:6"},
    };
    return voices;
}

// "Greenwold": a slow tune in F for the meadows, steps of an eighth note.
const std::vector<Voice>& field_voices() {
    static const std::vector<Voice> voices = {
        {0, 68, 92,  // oboe
         "C5:2 F5:2 A5:3 G5 | F5:2 D5:2 C5:4 | A#4:2 D5:2 F5:3 E5 | D5:2 E5:2 C5:4 | "
         "C5:2 F5:2 A5:3 C6 | A#5:2 A5:2 G5:4 | A5:2 G5:2 F5:2 E5:2 | F5:8"},
        {1, 48, 58,  // strings, the chord's lowest note
         "F3:8 | D3:8 | A#2:8 | C3:8 | F3:8 | G3:8 | C3:8 | F3:8"},
        {2, 48, 58,
         "A3:8 | F3:8 | D3:8 | E3:8 | A3:8 | A#3:8 | E3:8 | A3:8"},
        {3, 48, 58,
         "C4:8 | A3:8 | F3:8 | G3:8 | C4:8 | D4:8 | G3:8 | C4:8"},
        {4, 45, 80,  // pizzicato bass
         "F2:4 C3:4 | D2:4 A2:4 | A#1:4 F2:4 | C2:4 G2:4 | F2:4 C3:4 | G2:4 D3:4 | C2:4 C3:4 | F2:8"},
    };
    return voices;
}

// ---- writing them -------------------------------------------------------------------

// A format-0 MIDI file: a tempo, the programs, then every voice's notes.
gamekit::Bytes midi_song(const std::vector<Voice>& voices, int ticks_per_step, int microseconds_per_quarter) {
    struct Timed {
        int tick;
        int order;  // note-offs before note-ons at the same tick
        gamekit::Bytes data;
    };
    std::vector<Timed> timed;
    const uint8_t tempo[] = {0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds_per_quarter >> 16),
                             static_cast<uint8_t>(microseconds_per_quarter >> 8),
                             static_cast<uint8_t>(microseconds_per_quarter)};
    timed.push_back({0, 0, gamekit::Bytes(std::begin(tempo), std::end(tempo))});
    for (const Voice& v : voices) {
        auto ch = static_cast<uint8_t>(v.channel);
        timed.push_back({0, 0, {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(v.program)}});
        for (const Note& n : parse_voice(v.notes)) {
            auto key = static_cast<uint8_t>(n.note);
            timed.push_back({n.start * ticks_per_step, 2, {static_cast<uint8_t>(0x90 | ch), key, static_cast<uint8_t>(v.velocity)}});
            timed.push_back({(n.start + n.length) * ticks_per_step, 1, {static_cast<uint8_t>(0x80 | ch), key, 64}});
        }
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    std::vector<gamekit::MidiEvent> events;
    int now = 0;
    for (const Timed& t : timed) {
        events.push_back({static_cast<uint32_t>(t.tick - now), t.data});
        now = t.tick;
    }
    return gamekit::midi_file(events, 96);
}

// A BAM song: the voices' programs, a label, then at every step where a
// note starts or ends the note commands and a delay to the next such step;
// the section repeats once, and the song as a whole loops when it is played.
gamekit::Bytes bam_song(const std::vector<Voice>& voices, int ticks_per_step) {
    gamekit::Bam bam;
    struct Change {
        int step;
        bool on;
        int channel, note;
    };
    std::vector<Change> changes;
    for (const Voice& v : voices) {
        bam.program(v.channel, v.program);
        for (const Note& n : parse_voice(v.notes)) {
            changes.push_back({n.start, true, v.channel, n.note});
            changes.push_back({n.start + n.length, false, v.channel, n.note});
        }
    }
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
        return a.step != b.step ? a.step < b.step : (!a.on && b.on);
    });
    bam.label(0);
    int now = 0;
    for (const Change& c : changes) {
        if (c.step > now) {
            bam.delay((c.step - now) * ticks_per_step);
            now = c.step;
        }
        if (c.on)
            bam.note_on(c.channel, c.note);
        else
            bam.note_off(c.channel);
    }
    bam.jump(0, 1);
    bam.end();
    return bam.bytes();
}

}  // namespace

int note_number(const std::string& name) {
    if (name == "r") return -1;
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("demo: note " + name);
    int n = kSemitone[name[0] - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++n;
        ++at;
    }
    if (at >= name.size() || !std::isdigit(static_cast<unsigned char>(name[at])))
        throw std::invalid_argument("demo: note " + name);
    return n + 12 * (name[at] - '0' + 1);
}

std::vector<Note> parse_voice(const std::string& notes) {
    std::vector<Note> out;
    std::istringstream in(notes);
    std::string token;
    int step = 0;
    while (in >> token) {
        if (token == "|") continue;
        int length = 1;
        std::size_t colon = token.find(':');
        if (colon != std::string::npos) {
            length = std::stoi(token.substr(colon + 1));
            token = token.substr(0, colon);
        }
        int n = note_number(token);
        if (n >= 0) out.push_back({n, step, length});
        step += length;
    }
    return out;
}

const std::vector<Voice>& song_voices(Song song) {
    switch (song) {
        case kTitleSong: return title_voices();
        case kTownSong: return town_voices();
        default: return field_voices();
    }
}

gamekit::Bytes title_song() { return midi_song(title_voices(), kMidiTicksPerStep, 600000); }
gamekit::Bytes town_song() { return bam_song(town_voices(), kBamTicksPerStep); }
gamekit::Bytes field_song() { return midi_song(field_voices(), kMidiTicksPerStep, 750000); }

std::vector<std::string> song_names() { return {"Morning over Willowby", "Willowby Jig", "Greenwold"}; }

}  // namespace demo
