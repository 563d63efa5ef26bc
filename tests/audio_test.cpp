// The music and sound-effect players on the headless audio back end, which
// records what it is asked to play on a virtual clock; the checks of songs
// and sound effects before the mixer gets them; and the SDL_mixer back end
// on the silent driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "gamekit/audio.hpp"
#include "platform/audio.hpp"
#include "platform/audio_files.hpp"
#include "platform/backend/headless_audio.hpp"
#include "platform/backend/sdl_audio.hpp"
#include "platform/utility.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;
using gamekit::MidiEvent;

namespace {

namespace fs = std::filesystem;

// A workspace in a temporary directory, with the lump prefix of archinym
// "game".
struct Workspace {
    vntest::TempDir dir{"vnaudio"};
    GameFiles files;
    // The prefix plus a dot and the song number gives the older song names, so song 3 of this
    // workspace may also be a file called "game.3".
    Workspace() {
        files.workspace = dir.path();
        files.archinym = "game";
        files.prefix = dir.path() + "/game";
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const Bytes& bytes) const { gamekit::write_file(file(name), bytes); }
};

// The players of a test on the headless back end and a virtual clock,
// closed at the end.
struct Players {
    // The clock is declared before the audio, so it is destroyed after it. The back end is built
    // from this clock and owned by `audio`, and must not outlive it.
    VirtualClock clock;
    Audio audio;
    // Not an owner: it points into `audio.backend` and is good only while that back end stays in
    // place.
    HeadlessAudio* device;
    explicit Players(bool no_device = false) {
        // The plain pointer has to be taken before the move empties `backend`. The device must
        // also be told that it is missing before open_sound_player, because the result of opening
        // is settled there and shows in `music_state`.
        auto backend = std::make_unique<HeadlessAudio>(clock);
        device = backend.get();
        device->no_device = no_device;
        audio.backend = std::move(backend);
        open_sound_player(audio);
    }
    // Some tests close a player themselves before this runs, so closing a second time has to be
    // harmless.
    ~Players() {
        close_sound_player(audio);
        close_music_player(audio);
    }
    // What the device was asked since the `from`-th request.
    std::vector<std::string> asked(std::size_t from = 0) const {
        // Only the wording of each request is kept and its time is dropped. The fade test, which
        // needs the times, reads the device's events directly.
        std::vector<std::string> out;
        for (std::size_t i = from; i < device->events().size(); ++i) out.push_back(device->events()[i].what);
        return out;
    }
    // Taken just before the step under test and handed to `asked`, so that requests made by the
    // set-up do not count.
    std::size_t mark() const { return device->events().size(); }
};

Bytes tune() { return gamekit::midi_tune(0, {60, 64, 67, 72}, 48); }

// The same four notes as tune(), but as BAM bytes, so playing them goes through the conversion to
// a MIDI file first.
Bytes bam_tune() {
    gamekit::Bam bam;
    bam.program(0, 0).label(0).notes(0, {60, 64, 67, 72}, 16).jump(0, 254).end();
    return bam.bytes();
}

// Status 0x90 starts and 0x80 ends a note on the first channel; 60 is the key and the last byte
// the velocity. By default only the note's end has a delta, so a pair of these lasts 48 ticks.
// note_off(0) makes a note that takes no time.
MidiEvent note_on(uint32_t delta = 0) { return {delta, {0x90, 60, 100}}; }
MidiEvent note_off(uint32_t delta = 48) { return {delta, {0x80, 60, 64}}; }

// A file of one track holding these events and its end.
Bytes one_track(const std::vector<MidiEvent>& events, std::optional<uint32_t> end_delta = 0) {
    // `end_delta` is the time between the last event and the end of the track. With no value, no
    // end event is written at all, which differs from an end at delta 0. The last field of the
    // chunk, empty here, is its declared length; a case that sets it makes the header disagree
    // with the body.
    gamekit::MidiLayout layout;
    layout.chunks.push_back({"MTrk", gamekit::midi_track(events, end_delta), {}});
    return gamekit::midi_layout(layout);
}

// A note that lasts 48 ticks, with `middle` between its start and end.
Bytes note_around(const std::vector<MidiEvent>& middle) {
    // The deltas in `middle` add to the 48 ticks of the closing note_off. The first event in
    // `middle` follows a 0x90 status, so it could leave out its own status byte and still be read
    // as a note.
    std::vector<MidiEvent> events{note_on()};
    events.insert(events.end(), middle.begin(), middle.end());
    events.push_back(note_off());
    return one_track(events);
}

// `change` runs after the valid track has been added, so it can spoil the chunks as well as the
// header fields. It is a plain function pointer, so the lambdas passed to it cannot capture
// anything.
Bytes with_header(void (*change)(gamekit::MidiLayout&)) {
    gamekit::MidiLayout layout;
    layout.chunks.push_back({"MTrk", gamekit::midi_track({note_on(), note_off()}), {}});
    change(layout);
    return gamekit::midi_layout(layout);
}

// Each track is playable by itself, so only their number can make the file refused. The cases
// below use it on both sides of the limit: 127 tracks pass and 128 do not.
Bytes tracks(int count) {
    gamekit::MidiLayout layout;
    layout.format = 1;
    for (int i = 0; i < count; ++i) layout.chunks.push_back({"MTrk", gamekit::midi_track({note_on(), note_off()}), {}});
    return gamekit::midi_layout(layout);
}

}  // namespace

// ---- files and names -------------------------------------------------------------

TEST(Songs, FileSearchOrder) {
    // An empty `want` means that no song file is found. The names must match exactly: with
    // "song30.mid", "song.3" and "GAME.3" present, song 3 still has no file, since neither a
    // longer number nor other capitals will do.
    struct Case {
        std::set<std::string> present;
        std::string want;
    };
    const Case cases[] = {
        {{"song3.mid", "song3.bam", "game.3"}, "song3.mid"},
        {{"song3.bam", "game.3"}, "song3.bam"},
        {{"game.3"}, "game.3"},
        {{"song3.mid"}, "song3.mid"},
        {{"song30.mid", "song.3", "GAME.3"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, as a file left from an earlier one could win the
        // search.
        Workspace ws;
        for (const std::string& name : c.present) ws.write(name, Bytes{1});
        SCOPED_TRACE(c.want);
        EXPECT_EQ(song_file(ws.files, 3), c.want.empty() ? "" : ws.file(c.want));
    }
}

// Capitals do not matter, and whatever is not recognised counts as BAM, which is how "game.12"
// gets its type. The last four characters of "x.midi" are "midi" without the dot, and "mid" has
// fewer than four, so both are BAM too.
TEST(Songs, TypeByLastFourCharacters) {
    const std::pair<const char*, SongType> cases[] = {
        {"/w/song1.mid", SongType::midi}, {"/w/SONG1.MID", SongType::midi}, {"/w/a.Ogg", SongType::ogg},
        {"/w/a.mod", SongType::mod},      {"/w/song1.bam", SongType::bam},  {"/w/game.12", SongType::bam},
        {"/w/x.midi", SongType::bam},     {"mid", SongType::bam},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(song_type(path), type) << path;
}

// The size is part of the name, so an edited BAM usually gets a new converted file. 300 is 12c in
// hex, and 4096 + 171 leaves 171, which is ab. Sizes that are 4096 apart share a name, as 0 and
// 4096 do here.
TEST(Songs, ConvertedNameIsSizeModulo4096InHex) {
    const std::pair<long long, const char*> cases[] = {
        {0, "/w/s.bam-0.bmd"},    {6, "/w/s.bam-6.bmd"},      {300, "/w/s.bam-12c.bmd"},
        {4095, "/w/s.bam-fff.bmd"}, {4096, "/w/s.bam-0.bmd"}, {4096 + 171, "/w/s.bam-ab.bmd"},
    };
    for (const auto& [size, name] : cases) EXPECT_EQ(converted_song_name("/w/s.bam", size), name);
}

TEST(Songs, NamesComeFromSongdataRecords) {
    Workspace ws;
    // The "y" stands at index 29, the thirtieth and last character that song_name keeps of a
    // longer name. A cut one character too early would lose it, and one too late would add an "x".
    std::string long_name(35, 'x');
    long_name[29] = 'y';
    ws.write("songdata.bin", gamekit::songdata({"Title", "Battle", long_name}, 40));
    // Without "binsize.bin" the record size is 0: no names.
    EXPECT_EQ(song_name(ws.files.workspace, 0), "");
    EXPECT_EQ(song_name(ws.files.workspace, 1), "");
    // The record size is taken from the third number, 40, which matches the size the records were
    // written with above. Index 3 then lies past the three records and, like -1, gives an empty
    // name.
    ws.write("binsize.bin", gamekit::binsize(std::vector<int>{0, 64, 40}));
    EXPECT_EQ(song_name(ws.files.workspace, 0), "Title");
    EXPECT_EQ(song_name(ws.files.workspace, 1), "Battle");
    EXPECT_EQ(song_name(ws.files.workspace, 2), long_name.substr(0, 30));
    EXPECT_EQ(song_name(ws.files.workspace, 3), "");
    EXPECT_EQ(song_name(ws.files.workspace, -1), "");
}

TEST(Songs, SoundFontChoice) {
    // The set-up script installs timgm6mb-soundfont; fluid-soundfont-gm,
    // on a machine that has it, is the better choice.
    const std::string timgm = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const std::string fluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    ASSERT_TRUE(fs::exists(timgm)) << "timgm6mb-soundfont is not installed";
    // Worked out from what this machine has, so the test holds with either font installed. It
    // repeats the preference of the code under test: Fluid first, then TimGM.
    const std::string installed = fs::exists(fluid) ? fluid : timgm;
    vntest::TempDir dir;
    gamekit::write_file(dir.file("mine.sf2"), Bytes{1});
    {
        vntest::ScopedEnv own("VORNAVEL_SOUNDFONT", dir.file("mine.sf2"));
        EXPECT_EQ(general_midi_soundfont(), dir.file("mine.sf2"));
    }
    {
        vntest::ScopedEnv own("VORNAVEL_SOUNDFONT", "");
        EXPECT_EQ(general_midi_soundfont(), installed);
    }
    {
        vntest::ScopedEnv own("VORNAVEL_SOUNDFONT", dir.file("gone.sf2"));
        EXPECT_EQ(general_midi_soundfont(), installed);
        // The whole log is compared, so this also shows that the two earlier choices logged
        // nothing. A font that is named but absent is reported, and the installed one is used
        // instead.
        EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"SoundFont " + dir.file("gone.sf2") + " not found"}));
    }
}

// ---- what the mixer may be given ------------------------------------------------------

TEST(SongCheck, OnlyMidiFilesTheSynthesizerPlaysAndThatTakeTime) {
    // A standard header chunk takes 14 bytes and a track's own header 8, so 30 bytes keep both
    // headers and only the first few bytes of the events.
    Bytes cut = tune();
    cut.resize(30);
    // A file passes when its structure is sound, it holds an event that counts and some time goes
    // by. The time may come from the end of the track alone, as with the program change followed
    // by an end at 96. In the running status case {67, 100} has no status byte and reuses 0x90.
    // 0x0FFFFFFF is the largest delta that fits in four bytes of seven bits each.
    const std::pair<const char*, Bytes> playable[] = {
        {"a tune", tune()},
        {"format 1, an empty track before the tune", [] {
             gamekit::MidiLayout layout;
             layout.format = 1;
             layout.chunks = {{"MTrk", gamekit::midi_track({}), {}}, {"MTrk", gamekit::midi_track({note_on(), note_off()}), {}}};
             return gamekit::midi_layout(layout);
         }()},
        {"format 2", with_header([](gamekit::MidiLayout& l) { l.format = 2; })},
        {"running status and system exclusive",
         note_around({{0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}}, {0, {0x90, 64, 100}}, {0, {67, 100}}})},
        {"a track without its end", one_track({note_on(), note_off()}, std::nullopt)},
        {"events after the end of the track are never read",
         one_track({note_on(), note_off(), {0, gamekit::meta_event(0x2F, {})}, {0, {0xF8}}}, std::nullopt)},
        {"only a program change, for a while", one_track({{0, {0xC0, 5}}}, 96)},
        {"127 tracks", tracks(127)},
        {"a delta of four bytes", note_around({{0x0FFFFFFF, {0x80, 60, 0}}})},
    };
    // Most cases differ from a playable file in one point. An end at tick 96 does not help when no
    // event counts, and events do not help when all of them fall on tick 0. A division with its
    // top bit set, such as 0xE728, means time code instead of ticks per quarter note. The meta
    // events with a fixed size need exactly that size: three bytes for a tempo, five for an SMPTE
    // offset, four for a time signature and two for a key signature.
    const std::pair<const char*, Bytes> refused[] = {
        {"text", gamekit::text_bytes("this is no MIDI file, only text")},
        {"cut short", cut},
        {"nothing but the end of the track", one_track({}, 0)},
        {"nothing but the end, late", one_track({}, 96)},
        {"everything at tick 0", one_track({note_on(), note_off(0)}, 0)},
        {"an empty track", one_track({}, std::nullopt)},
        {"a header of 8 bytes", with_header([](gamekit::MidiLayout& l) { l.header_length = 8; })},
        {"format 3", with_header([](gamekit::MidiLayout& l) { l.format = 3; })},
        {"no tracks", with_header([](gamekit::MidiLayout& l) { l.tracks = 0; })},
        {"128 tracks", tracks(128)},
        {"division 0", with_header([](gamekit::MidiLayout& l) { l.division = 0; })},
        {"a time code division", with_header([](gamekit::MidiLayout& l) { l.division = 0xE728; })},
        {"more tracks named than there are", with_header([](gamekit::MidiLayout& l) { l.tracks = 2; })},
        {"another chunk first", with_header([](gamekit::MidiLayout& l) {
             // The good track is still there behind the new chunk, so this is refused for its
             // order and not for a lack of music.
             l.chunks.insert(l.chunks.begin(), gamekit::MidiChunk{"JUNK", {1, 2}, {}});
         })},
        {"a chunk longer than the file", with_header([](gamekit::MidiLayout& l) { l.chunks[0].length = 100; })},
        {"an event past the end of its chunk", with_header([](gamekit::MidiLayout& l) {
             // Only the declared length shrinks, by 6 bytes, while the body keeps all its bytes.
             // The reader must stop at the chunk's declared end even though the file goes on.
             l.chunks[0].length = static_cast<uint32_t>(l.chunks[0].body.size() - 6);
         })},
        {"a delta of five bytes", note_around({{1, {0x80, 60, 0}, 5}})},
        {"running status at the start", one_track({{0, {60, 100}}, note_off()})},
        {"running status after a meta event", note_around({{0, gamekit::meta_event(0x01, {'h', 'i'})}, {0, {64, 0}}})},
        {"a system common status", note_around({{0, {0xF7, 0x01, 0x00}}})},
        {"a real-time status", note_around({{0, {0xF8}}})},
        {"a tempo of two bytes", note_around({{0, gamekit::meta_event(0x51, {0x07, 0xA1})}})},
        {"an SMPTE offset of four bytes", note_around({{0, gamekit::meta_event(0x54, {0, 0, 0, 0})}})},
        {"a time signature of three bytes", note_around({{0, gamekit::meta_event(0x58, {4, 2, 24})}})},
        {"a key signature of one byte", note_around({{0, gamekit::meta_event(0x59, {0})}})},
        {"a meta event the synthesizer skips is no event", one_track({{4, gamekit::meta_event(0x03, {'t', 'r', 'a', 'c', 'k'})}}, std::nullopt)},
        {"nothing kept but the end", one_track({{0, gamekit::meta_event(0x03, {'t', 'r', 'a', 'c', 'k'})}}, 96)},
        {"an end of track with data", one_track({note_on(), note_off(), {0, gamekit::meta_event(0x2F, {0})}}, std::nullopt)},
    };
    for (const auto& [what, file] : playable) EXPECT_TRUE(playable_midi(file)) << what;
    for (const auto& [what, file] : refused) EXPECT_FALSE(playable_midi(file)) << what;
}

TEST(SoundCheck, WavFilesWithASoundHeader) {
    gamekit::WavFormatFields stereo;
    stereo.channels = 2;
    stereo.rate = 11025;
    // 400 bytes are 100 frames in stereo and 200 in mono at 16 bits. `data_bytes` in the cases
    // below counts these bytes as stored, before any conversion for the device.
    const Bytes samples(400, 0);
    auto wav = [&](const gamekit::WavFormatFields& f) {
        return gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body(f), {}}, {"data", samples, {}}});
    };
    auto with = [&](void (*change)(gamekit::WavFormatFields&)) {
        gamekit::WavFormatFields f;
        change(f);
        return wav(f);
    };
    // The plain 16-byte format body, used by the cases that change the chunks around it. One case
    // keeps only its first 14 bytes, and another declares 40 bytes where 16 are present.
    auto fmt = gamekit::wav_format_chunk_body({});
    struct Case {
        const char* what;
        Bytes file;
        std::optional<uint32_t> data_bytes;  // none: refused
    };
    // The LIST chunk has 3 bytes, and RIFF pads chunks to an even length, so the reader must step
    // over 4 bytes to find "fmt ". The chunk order counts as well: data that comes before its
    // format is refused. So is a length of 1000 with only 400 bytes behind it; it is not cut down
    // to fit.
    const Case cases[] = {
        {"a tone of 100 ms", gamekit::wav_tone(440, 100), 4410},
        {"stereo at 11025 Hz", wav(stereo), 400},
        {"another chunk of odd length first",
         gamekit::riff_file({{"LIST", {1, 2, 3}, {}}, {"fmt ", fmt, {}}, {"data", samples, {}}}), 400},
        {"a format chunk of 18 bytes", with([](gamekit::WavFormatFields& f) { f.extra_bytes = 2; }), 400},
        {"data claiming more than the file holds", gamekit::riff_file({{"fmt ", fmt, {}}, {"data", samples, 1000}}), std::nullopt},
        {"not RIFF", gamekit::text_bytes("RIFT and more text than that"), std::nullopt},
        {"RIFF but not WAVE", gamekit::riff_file({{"fmt ", fmt, {}}, {"data", samples, {}}}, "AVI "), std::nullopt},
        {"no format chunk", gamekit::riff_file({{"data", samples, {}}}), std::nullopt},
        {"data before the format", gamekit::riff_file({{"data", samples, {}}, {"fmt ", fmt, {}}}), std::nullopt},
        {"a format chunk of 14 bytes", gamekit::riff_file({{"fmt ", Bytes(fmt.begin(), fmt.begin() + 14), {}}, {"data", samples, {}}}), std::nullopt},
        {"a format chunk cut by the end of the file", gamekit::riff_file({{"fmt ", fmt, 40}}), std::nullopt},
        {"no channels", with([](gamekit::WavFormatFields& f) { f.channels = 0; }), std::nullopt},
        {"rate 0", with([](gamekit::WavFormatFields& f) { f.rate = 0; }), std::nullopt},
        {"byte rate 0", with([](gamekit::WavFormatFields& f) { f.byte_rate = 0; }), std::nullopt},
        {"block alignment 0", with([](gamekit::WavFormatFields& f) { f.block_align = 0; }), std::nullopt},
        {"no data chunk", gamekit::riff_file({{"fmt ", fmt, {}}}), std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<WavFormat> format = read_wav_format(c.file);
        // This has to stop the test on a mismatch, because the check below reads `c.data_bytes`
        // and relies on both having a value.
        ASSERT_EQ(format.has_value(), c.data_bytes.has_value()) << c.what;
        if (format) {
            EXPECT_EQ(format->data_bytes, *c.data_bytes) << c.what;
        }
    }
    std::optional<WavFormat> two = read_wav_format(wav(stereo));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->channels, 2);
    EXPECT_EQ(two->rate, 11025u);
    // 11025 frames a second of two channels with two bytes each: 11025 * 4 = 44100.
    EXPECT_EQ(two->byte_rate, 44100u);
    EXPECT_EQ(two->block_align, 4);
    EXPECT_EQ(two->bits, 16);
    // For the device: 22050 frames a second of four bytes.
    EXPECT_EQ(device_bytes(*two), 100u * 2 * 4);
    // The stereo sound above doubled because its rate did. This one already has the device's rate,
    // and its 4410 bytes are 2205 mono frames of two bytes; as stereo frames of four bytes they
    // take 8820.
    std::optional<WavFormat> tone = read_wav_format(gamekit::wav_tone(440, 100));
    ASSERT_TRUE(tone);
    EXPECT_EQ(device_bytes(*tone), 2205u * 4);
}

// ---- music player -----------------------------------------------------------------

TEST(Music, VolumeMapping) {
    Players p;
    ASSERT_EQ(p.audio.music_state, 1);
    EXPECT_EQ(get_music_volume(p.audio), 8);
    // Zero is silence; the other levels become 8 * v + 8, so 1 gives 16, 8 gives 72 and 15 gives
    // 128. Values outside 0 to 15 are clamped first, which is why 16 gives the same as 15, and -1
    // the same as 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 16}, {8, 72}, {15, 128}, {16, 128}, {-1, 0}};
    for (const auto& [v, library] : cases) {
        set_music_volume(p.audio, v);
        EXPECT_EQ(get_music_volume(p.audio), clamp(v, 0, 15));
        EXPECT_EQ(p.device->song_volume(), library) << v;
    }
}

TEST(Music, FadeStepsThroughEveryValueOnTheClock) {
    struct Case {
        int from, to;
        std::vector<int> library;
    };
    // Both ends are part of a fade: from 15 to 12 the device gets four volumes, and from 5 to 5 it
    // still gets one. A wait of 10 ms follows each of them, the last included, so these two fades
    // take 40 ms and 10 ms.
    const Case cases[] = {
        {0, 15, {0, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128}},
        {15, 12, {128, 120, 112, 104}},
        {5, 5, {48}},
    };
    Players p;
    for (const Case& c : cases) {
        set_music_volume(p.audio, c.from);
        // Marked after the starting volume is set, so that only the requests of the fade itself
        // are compared.
        std::size_t from = p.mark();
        double start = p.clock.now();
        fade_music_volume(p.audio, p.clock, c.to);
        std::vector<AudioEvent> want;
        for (std::size_t i = 0; i < c.library.size(); ++i)
            want.push_back({start + 0.010 * static_cast<double>(i), "volume " + std::to_string(c.library[i])});
        std::vector<AudioEvent> seen(p.device->events().begin() + static_cast<long>(from), p.device->events().end());
        // The loop below indexes both lists with one counter, so different lengths must end the
        // test here.
        ASSERT_EQ(seen.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(seen[i].what, want[i].what);
            EXPECT_NEAR(seen[i].time, want[i].time, 1e-9);
        }
        EXPECT_NEAR(p.clock.now() - start, 0.010 * static_cast<double>(c.library.size()), 1e-9);
        EXPECT_EQ(get_music_volume(p.audio), c.to);
    }
}

TEST(Music, SameSongNumberResumesInsteadOfRestarting) {
    Workspace ws;
    Bytes bam = bam_tune();
    ws.write("song3.bam", bam);
    // The size passed here must be that of the BAM file itself, as it decides the name of the
    // converted file.
    std::string converted = converted_song_name(ws.file("song3.bam"), static_cast<long long>(bam.size()));
    Players p;
    EXPECT_EQ(p.audio.current_song, -1);
    std::size_t from = p.mark();
    play_song(p.audio, ws.files, 3);
    // "volume 72" is the default level 8 on the device's scale. It comes with a newly loaded song,
    // but not when the same song is asked for again.
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"load song " + converted + " as midi", "start song", "volume 72"}));
    EXPECT_TRUE(p.device->song_playing());

    from = p.mark();
    play_song(p.audio, ws.files, 3);
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"resume song"}));
    // A missing song changes only the current number: song 3 plays on.
    from = p.mark();
    // No file is found for song 4, so nothing is freed or loaded and nothing is logged. That is
    // unlike a damaged file, which does silence the old song.
    play_song(p.audio, ws.files, 4);
    EXPECT_EQ(p.audio.current_song, 4);
    EXPECT_EQ(p.asked(from), std::vector<std::string>{});
    EXPECT_EQ(p.device->song(), converted);
    EXPECT_TRUE(p.device->song_playing());
    // Song 3 is no longer current: it starts again.
    from = p.mark();
    play_song(p.audio, ws.files, 3);
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"free song", "load song " + converted + " as midi", "start song",
                                                        "volume 72"}));
    EXPECT_TRUE(vntest::debug_lines().empty());
}

TEST(Music, StopThenPlaySameNumberPlaysTheSongAgain) {
    Workspace ws;
    ws.write("song1.mid", tune());
    Players p;
    play_song(p.audio, ws.files, 1);
    stop_song(p.audio);
    EXPECT_FALSE(p.device->song_playing());
    std::size_t from = p.mark();
    // After a stop, the same number asks for a start and not for a resume, because resuming does
    // nothing to a halted song. The end of this test shows that.
    play_song(p.audio, ws.files, 1);
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"start song"}));  // the loaded song, not loaded again
    EXPECT_TRUE(p.device->song_playing());
    EXPECT_EQ(p.audio.current_song, 1);
    // resume_song on its own leaves a stopped song silent.
    stop_song(p.audio);
    from = p.mark();
    resume_song(p.audio);
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"resume song"}));
    EXPECT_FALSE(p.device->song_playing());
}

TEST(Music, AfterStopAMissingSongLeavesTheOldOneSilent) {
    // A map with song 3, a stop, then maps whose song 4 does not exist: the
    // request for song 4, made twice, never brings song 3 back.
    Workspace ws;
    ws.write("song3.mid", tune());
    Players p;
    play_song(p.audio, ws.files, 3);
    stop_song(p.audio);
    std::size_t from = p.mark();
    // The first request only moves the current number to 4. The second finds its number already
    // current and asks for a resume, which leaves the halted song 3 silent. A "start song" here
    // would play song 3 on a map that never asked for it.
    play_song(p.audio, ws.files, 4);
    play_song(p.audio, ws.files, 4);
    EXPECT_EQ(p.audio.current_song, 4);
    EXPECT_FALSE(p.device->song_playing());
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"resume song"}));
}

TEST(Music, BamSongIsConvertedOnceAndDeletedOnClose) {
    Workspace ws;
    Bytes bam = bam_tune();
    ws.write("game.5", bam);  // the older naming
    ws.write("song6.mid", tune());
    std::string converted = converted_song_name(ws.file("game.5"), static_cast<long long>(bam.size()));
    {
        // The players live in their own block, so that their closing, which deletes the converted
        // file, has happened before the checks after it.
        Players p;
        play_song(p.audio, ws.files, 5);
        EXPECT_EQ(p.device->song(), converted);
        EXPECT_TRUE(fs::exists(converted));
        EXPECT_EQ(p.audio.converted, (std::vector<std::string>{converted}));
        int division = 0;
        std::vector<MidiEvent> events;
        EXPECT_TRUE(gamekit::read_midi(gamekit::read_file(converted), division, events));
        EXPECT_EQ(division, 37);
        // Played again, the converted file is used as it is.
        Bytes marker = gamekit::midi_tune(5, {50}, 10);
        // The converted file is replaced by another valid tune. If song 5 were converted again,
        // the marker would be overwritten. Playing song 6 in between makes 5 no longer current, so
        // it is really loaded a second time.
        gamekit::write_file(converted, marker);
        play_song(p.audio, ws.files, 6);
        play_song(p.audio, ws.files, 5);
        EXPECT_EQ(p.device->song(), converted);
        EXPECT_EQ(gamekit::read_file(converted), marker);
        // Playing the song twice must not list its file twice, since the list is what closing goes
        // by.
        EXPECT_EQ(p.audio.converted.size(), 1u);
    }
    EXPECT_FALSE(fs::exists(converted));
    EXPECT_TRUE(fs::exists(ws.file("game.5")));
    EXPECT_TRUE(vntest::debug_lines().empty());
}

TEST(Music, CloseRestoresTheLibraryVolumeFoundAtTheFirstSong) {
    Workspace ws;
    ws.write("song1.mid", tune());
    {
        Players p;
        // 100 stands for a volume that was set before the game made any sound. The first song
        // saves it in `library_volume` before 72 takes its place, and closing puts it back.
        p.device->set_song_volume(100);
        play_song(p.audio, ws.files, 1);
        EXPECT_EQ(p.audio.library_volume, 100);
        EXPECT_EQ(p.device->song_volume(), 72);
        close_music_player(p.audio);
        EXPECT_EQ(p.device->song_volume(), 100);
    }
    {
        Players p;  // no song: 64
        // With no song played nothing was saved, so closing writes the initial 64 over the 10 set
        // here.
        p.device->set_song_volume(10);
        close_music_player(p.audio);
        EXPECT_EQ(p.device->song_volume(), 64);
    }
}

TEST(Music, DamagedSongsPlayNothingAndAreLoggedOnce) {
    Workspace ws;
    ws.write("song1.mid", tune());
    ws.write("song6.bam", gamekit::text_bytes("JUNK and more junk"));
    ws.write("song7.mid", one_track({}, 0));
    ws.write("song8.bam", gamekit::Bam().delay(8).end().bytes());  // converts to a track with no events
    struct Case {
        int song;
        std::vector<std::string> log;
    };
    // 18 and 6 are the sizes of the two BAM files in bytes, so the converted names end in
    // "-12.bmd" and "-6.bmd".
    const std::string bam6 = converted_song_name(ws.file("song6.bam"), 18);
    const std::string bam8 = converted_song_name(ws.file("song8.bam"), 6);
    const Case cases[] = {
        {6, {"File " + ws.file("song6.bam") + " is not a BAM.", "Could not load song " + bam6}},
        {7, {"Could not load song " + ws.file("song7.mid")}},
        {8, {"Could not load song " + bam8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        // `c.log` is compared with the whole log, so the lines of the previous case have to go
        // first.
        std::remove("g_debug.txt");
        Players p;
        play_song(p.audio, ws.files, 1);
        std::size_t from = p.mark();
        play_song(p.audio, ws.files, c.song);
        // The same number again must neither add to the log nor reach the device. There is no
        // "resume song" this time, because the old song was freed and no song is loaded.
        play_song(p.audio, ws.files, c.song);
        // The song that played is freed, and nothing else reaches the device.
        EXPECT_EQ(p.asked(from), (std::vector<std::string>{"free song"}));
        EXPECT_EQ(p.device->song(), "");
        EXPECT_EQ(vntest::debug_lines(), c.log);
    }
}

TEST(Music, NoAudioDeviceLeavesEverythingSilent) {
    Workspace ws;
    ws.write("song1.mid", tune());
    ws.write("song2.bam", bam_tune());
    ws.write("sfx1.wav", gamekit::wav_tone(440, 100));
    // Capturing has to begin before the players are made, since their constructor already tries to
    // open the device and prints the message.
    testing::internal::CaptureStderr();
    Players p(true);
    EXPECT_EQ(p.audio.music_state, -1);
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"Can't open audio"}));
    open_music_player(p.audio);  // only once per run
    EXPECT_EQ(vntest::debug_lines().size(), 1u);
    close_music_player(p.audio);
    open_music_player(p.audio);  // a game chosen again in the browser: still told once
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vornavel: no audio device could be opened; the game plays without music and sound\n");
    play_song(p.audio, ws.files, 1);
    play_song(p.audio, ws.files, 2);
    EXPECT_EQ(p.audio.current_song, 2);
    // Without a device the BAM is not even converted, so no file is left in the workspace.
    EXPECT_FALSE(fs::exists(converted_song_name(ws.file("song2.bam"), static_cast<long long>(bam_tune().size()))));
    set_music_volume(p.audio, 3);
    EXPECT_EQ(get_music_volume(p.audio), 3);
    stop_song(p.audio);
    resume_song(p.audio);
    EXPECT_EQ(load_sound(p.audio, -1, sound_effect_file(ws.files.workspace, 1)), -1);
    play_sound(p.audio, 0, false);
    EXPECT_FALSE(sound_playing(p.audio, 0));
    // Covers everything since the players were made: not one of the calls above got through to the
    // device.
    EXPECT_TRUE(p.device->events().empty());
    EXPECT_EQ(vntest::debug_lines().size(), 1u);

    Audio none;  // no back end at all
    open_music_player(none);
    EXPECT_EQ(none.music_state, -1);
}

// ---- sound effects --------------------------------------------------------------

TEST(Sounds, SlotAllocation) {
    Workspace ws;
    ws.write("sfx1.wav", gamekit::wav_tone(440, 50));
    gamekit::WavFormatFields no_channels;
    no_channels.channels = 0;
    // The header breaks a single rule, having no channels, while the samples behind it are
    // present. The load must therefore fail on the check of the header.
    ws.write("sfx2.wav", gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body(no_channels), {}},
                                              {"data", Bytes(100, 0), {}}}));
    gamekit::WavFormatFields one_hertz;
    one_hertz.rate = 1;  // 2000 frames: 176 MB for the device
    ws.write("sfx3.wav", gamekit::riff_file({{"fmt ", gamekit::wav_format_chunk_body(one_hertz), {}},
                                              {"data", Bytes(4000, 0), {}}}));
    std::string wav = sound_effect_file(ws.files.workspace, 1);
    EXPECT_EQ(wav, ws.file("sfx1.wav"));
    struct Case {
        const char* what;
        std::set<int> used;
        int slot;
        std::string file;
        int want;
    };
    // A slot of -1 asks for the lowest free one, while 0 to 7 name a slot, which may already be in
    // use. The three cases with an unusable file all name slot 4, and the checks at the end of the
    // loop rely on that.
    const Case cases[] = {
        {"lowest free slot", {0, 1}, -1, wav, 2},
        {"a gap is filled first", {0, 2, 3}, -1, wav, 1},
        {"every slot used", {0, 1, 2, 3, 4, 5, 6, 7}, -1, wav, -1},
        {"a used slot is reloaded", {5}, 5, wav, 5},
        {"slot 7 is the last", {}, 7, wav, 7},
        {"slot 8 does not exist", {}, 8, wav, -1},
        {"slot -2 does not exist", {}, -2, wav, -1},
        {"a missing file", {}, 4, ws.file("sfx9.wav"), -1},
        {"a damaged header", {}, 4, ws.file("sfx2.wav"), -1},
        {"a sound too long for the device", {}, 4, ws.file("sfx3.wav"), -1},
    };
    Players p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing empties the slots, so each case starts with just the ones in its `used` list.
        close_sound_player(p.audio);
        for (int s : c.used) ASSERT_EQ(load_sound(p.audio, s, wav), s);
        std::size_t from = p.mark();
        int got = load_sound(p.audio, c.slot, c.file);
        EXPECT_EQ(got, c.want);
        if (got >= 0) {
            EXPECT_TRUE(p.audio.slots[static_cast<std::size_t>(got)].used);
            EXPECT_TRUE(p.audio.slots[static_cast<std::size_t>(got)].loaded);
        }
        // With no free slot the search fails before the file matters, so the device is asked
        // nothing.
        if (c.slot == -1 && got == -1) {
            EXPECT_EQ(p.asked(from), std::vector<std::string>{});
        }
        if (c.file != wav) {
            // The slot stays used, with no sound, and the device never saw
            // the file; playing it does nothing.
            EXPECT_TRUE(p.audio.slots[4].used);
            EXPECT_FALSE(p.audio.slots[4].loaded);
            EXPECT_EQ(p.asked(from), std::vector<std::string>{});
            play_sound(p.audio, 4, false);
            EXPECT_FALSE(sound_playing(p.audio, 4));
        }
    }
}

TEST(Sounds, PlayPauseResumeStopOnTheClock) {
    Workspace ws;
    ws.write("long.wav", gamekit::wav_tone(440, 3000));
    Players p;
    ASSERT_EQ(load_sound(p.audio, 0, ws.file("long.wav")), 0);
    std::size_t from = p.mark();
    play_sound(p.audio, 0, false);
    ASSERT_TRUE(sound_playing(p.audio, 0));
    play_sound(p.audio, 0, false);  // playing: nothing
    // The three seconds are counted over the play time only: 1.0 before the pause, none during the
    // 5.0 of the pause, then 1.9, which makes 2.9 and is still playing. Another 0.2 makes 3.1, and
    // the sound is over.
    p.clock.advance(1.0);
    pause_sound(p.audio, 0);
    EXPECT_TRUE(p.audio.slots[0].paused);
    p.clock.advance(5.0);  // paused, it does not run out
    EXPECT_TRUE(sound_playing(p.audio, 0));
    play_sound(p.audio, 0, false);  // resumed where it was
    EXPECT_FALSE(p.audio.slots[0].paused);
    p.clock.advance(1.9);
    EXPECT_TRUE(sound_playing(p.audio, 0));
    p.clock.advance(0.2);
    EXPECT_FALSE(sound_playing(p.audio, 0));  // 3 s of sound have been heard
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"play sound 0 once", "pause sound 0", "resume sound 0"}));

    // Looping, it plays until stopped; played again, it starts again.
    from = p.mark();
    play_sound(p.audio, 0, true);
    p.clock.advance(60.0);
    EXPECT_TRUE(sound_playing(p.audio, 0));
    stop_sound(p.audio, 0);
    EXPECT_FALSE(sound_playing(p.audio, 0));
    stop_sound(p.audio, 0);  // stopped: nothing
    // Pausing a stopped sound must not mark the slot as paused; otherwise the next play would ask
    // for a resume instead of a new start.
    pause_sound(p.audio, 0);
    play_sound(p.audio, 0, false);
    EXPECT_TRUE(sound_playing(p.audio, 0));
    // Freed, it stops and the slot is free.
    free_sound(p.audio, 0);
    EXPECT_FALSE(sound_playing(p.audio, 0));
    EXPECT_FALSE(p.audio.slots[0].used);
    EXPECT_EQ(p.asked(from), (std::vector<std::string>{"play sound 0 looping", "halt sound 0", "play sound 0 once",
                                                        "halt sound 0", "free sound 0"}));
}

TEST(Sounds, EachSlotEndsByItself) {
    Workspace ws;
    ws.write("blip.wav", gamekit::wav_tone(880, 30));
    ws.write("long.wav", gamekit::wav_tone(220, 3000));
    Players p;
    ASSERT_EQ(load_sound(p.audio, 1, ws.file("blip.wav")), 1);
    ASSERT_EQ(load_sound(p.audio, 2, ws.file("long.wav")), 2);
    play_sound(p.audio, 2, true);
    play_sound(p.audio, 1, false);
    // The blip lasts 30 ms: at 29 ms it must still play and at 31 ms it must be over. The looping
    // sound in the other slot is not affected by that end.
    p.clock.advance(0.029);
    EXPECT_TRUE(sound_playing(p.audio, 1));
    p.clock.advance(0.002);
    EXPECT_FALSE(sound_playing(p.audio, 1));
    EXPECT_TRUE(sound_playing(p.audio, 2));
    close_sound_player(p.audio);
    for (const SoundSlot& s : p.audio.slots) EXPECT_FALSE(s.used);
    EXPECT_FALSE(sound_playing(p.audio, 2));
}

// ---- the SDL_mixer back end ------------------------------------------------------------

TEST(SdlAudio, OpensOnTheSilentDriverOnly) {
    // The same object is opened twice on purpose: a failed open must leave it able to open later
    // with a working driver.
    std::unique_ptr<AudioBackend> mixer = make_sdl_audio();
    {
        vntest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(mixer->open(""));
    }
    // SDL's "dummy" driver takes the sound and drops it, so this works on a machine without a
    // sound card.
    vntest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    EXPECT_TRUE(mixer->open(""));
    mixer->close();
}

TEST(SdlAudio, SongsByTheirDecoder) {
    Workspace ws;
    ws.write("tune.mid", tune());
    ws.write("tune.mod", gamekit::mod_tune({12, 16, 19, 24}));
    ws.write("tune.ogg", tune());  // MIDI bytes named ".ogg" are not an OGG file
    std::unique_ptr<AudioBackend> mixer = make_sdl_audio();
    // The MIDI decoder needs a SoundFont to make any sound, so this test passes one; the tests
    // that play no MIDI open with an empty name.
    ASSERT_TRUE(mixer->open(general_midi_soundfont()));
    for (const auto& [file, decoder] : {std::pair{"tune.mid", Decoder::midi}, std::pair{"tune.mod", Decoder::mod}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(mixer->load_song(ws.file(file), decoder));
        mixer->start_song();
        EXPECT_TRUE(mixer->song_playing());
        mixer->halt_song();
        EXPECT_FALSE(mixer->song_playing());
        // Resuming leaves a halted song silent here as well. The headless device behaves the same
        // way, and the tests of stopped songs above depend on it.
        mixer->resume_song();
        EXPECT_FALSE(mixer->song_playing());
    }
    // The decoder that is asked for decides, not the content: these bytes load as MIDI under
    // another name but are refused as OGG.
    EXPECT_FALSE(mixer->load_song(ws.file("tune.ogg"), Decoder::ogg));
    EXPECT_FALSE(mixer->load_song(ws.file("gone.mid"), Decoder::midi));
    // These are volumes that the game's levels 0, 1, 8 and 15 are turned into. Each must come back
    // unchanged, as closing relies on reading the old volume and setting it again.
    for (int volume : {0, 16, 72, 128}) {
        mixer->set_song_volume(volume);
        EXPECT_EQ(mixer->song_volume(), volume);
    }
    mixer->close();
}

TEST(SdlAudio, SoundsOnTheMixerChannels) {
    Workspace ws;
    ws.write("long.wav", gamekit::wav_tone(440, 3000));
    ws.write("text.wav", gamekit::text_bytes("no sound here"));
    std::unique_ptr<AudioBackend> mixer = make_sdl_audio();
    ASSERT_TRUE(mixer->open(""));
    // After a failed load the slot holds no sound, so playing it has to report failure.
    EXPECT_FALSE(mixer->load_sound(3, ws.file("text.wav")));
    EXPECT_FALSE(mixer->play_sound(3, false));
    ASSERT_TRUE(mixer->load_sound(0, ws.file("long.wav")));
    ASSERT_TRUE(mixer->load_sound(1, ws.file("long.wav")));
    // The mixer runs in real time here, not on a virtual clock. The tone of 3 seconds is long
    // enough not to end by itself during the checks.
    EXPECT_TRUE(mixer->play_sound(0, false));
    EXPECT_TRUE(mixer->play_sound(1, true));
    EXPECT_TRUE(mixer->sound_playing(0));
    EXPECT_TRUE(mixer->sound_playing(1));
    // A halted channel is reported at once, for its slot only.
    mixer->halt_sound(0);
    EXPECT_FALSE(mixer->sound_playing(0));
    EXPECT_TRUE(mixer->sound_playing(1));
    // Sound 1 is looping and would not end by itself. Freeing it must silence its channel and
    // leave the slot with nothing to play.
    mixer->free_sound(1);
    EXPECT_FALSE(mixer->sound_playing(1));
    EXPECT_FALSE(mixer->play_sound(1, false));
    mixer->close();
    // Asking about a slot after closing must still work and answer that nothing plays.
    EXPECT_FALSE(mixer->sound_playing(0));
}
