#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

#include "game/game.hpp"
#include "gamekit/audio.hpp"
#include "platform/audio.hpp"
#include "platform/records.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;

namespace {

// A workspace in a temporary directory, with the lump prefix of archinym
// "game".
struct Workspace {
    vntest::TempDir dir{"vnaudio"};
    GameFiles files;
    Workspace() {
        files.workspace = dir.path();
        files.archinym = "game";
        files.prefix = dir.path() + "/game";
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    void write(const std::string& name, const Bytes& bytes) const { gamekit::write_file(file(name), bytes); }
};

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~EnvVar() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The music and sound players of a test, closed at the end.
struct Players {
    Audio audio;
    Players() { open_sound_player(audio); }
    ~Players() {
        close_sound_player(audio);
        close_music_player(audio);
    }
};

Bytes tune() { return gamekit::midi_tune(0, {60, 64, 67, 72}, 48); }

Bytes bam_tune() {
    gamekit::Bam bam;
    bam.program(0, 0).label(0).notes(0, {60, 64, 67, 72}, 16).jump(0, 254).end();
    return bam.bytes();
}

template <class Condition>
bool wait_real_time(Condition done, int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

}  // namespace

// ---- files and names -------------------------------------------------------------

TEST(Songs, FileSearchOrder) {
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
        Workspace ws;
        for (const std::string& name : c.present) ws.write(name, Bytes{1});
        SCOPED_TRACE(c.want);
        EXPECT_EQ(song_file(ws.files, 3), c.want.empty() ? "" : ws.file(c.want));
    }
}

TEST(Songs, TypeByLastFourCharacters) {
    const std::pair<const char*, SongType> cases[] = {
        {"/w/song1.mid", SongType::midi}, {"/w/SONG1.MID", SongType::midi}, {"/w/a.Ogg", SongType::ogg},
        {"/w/a.mod", SongType::mod},      {"/w/song1.bam", SongType::bam},  {"/w/game.12", SongType::bam},
        {"/w/x.midi", SongType::bam},     {"mid", SongType::bam},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(song_type(path), type) << path;
}

TEST(Songs, ConvertedNameIsSizeModulo4096InHex) {
    const std::pair<long long, const char*> cases[] = {
        {0, "/w/s.bam-0.bmd"},    {6, "/w/s.bam-6.bmd"},      {300, "/w/s.bam-12c.bmd"},
        {4095, "/w/s.bam-fff.bmd"}, {4096, "/w/s.bam-0.bmd"}, {4096 + 171, "/w/s.bam-ab.bmd"},
    };
    for (const auto& [size, name] : cases) EXPECT_EQ(converted_song_name("/w/s.bam", size), name);
}

TEST(Songs, NamesComeFromSongdataRecords) {
    Workspace ws;
    std::string long_name(35, 'x');
    long_name[29] = 'y';
    ws.write("songdata.bin", gamekit::songdata({"Title", "Battle", long_name}, 40));
    // Without "binsize.bin" the record size is 0: no names.
    EXPECT_EQ(song_name(ws.files.workspace, 0), "");
    EXPECT_EQ(song_name(ws.files.workspace, 1), "");
    ws.write("binsize.bin", gamekit::binsize(std::vector<int>{0, 64, 40}));
    EXPECT_EQ(song_name(ws.files.workspace, 0), "Title");
    EXPECT_EQ(song_name(ws.files.workspace, 1), "Battle");
    EXPECT_EQ(song_name(ws.files.workspace, 2), long_name.substr(0, 30));
    EXPECT_EQ(song_name(ws.files.workspace, 3), "");
    EXPECT_EQ(song_name(ws.files.workspace, -1), "");
}

TEST(Songs, SoundFontChoice) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("mine.sf2"), Bytes{1});
    std::string system_font = file_exists("/usr/share/sounds/sf2/FluidR3_GM.sf2")
                                  ? "/usr/share/sounds/sf2/FluidR3_GM.sf2"
                                  : (file_exists("/usr/share/sounds/sf2/TimGM6mb.sf2") ? "/usr/share/sounds/sf2/TimGM6mb.sf2" : "");
    {
        EnvVar own("VORNAVEL_SOUNDFONT", dir.file("mine.sf2").c_str());
        EXPECT_EQ(general_midi_soundfont(), dir.file("mine.sf2"));
    }
    {
        EnvVar own("VORNAVEL_SOUNDFONT", dir.file("gone.sf2").c_str());
        EXPECT_EQ(general_midi_soundfont(), system_font);
        EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"SoundFont " + dir.file("gone.sf2") + " not found"}));
    }
}

// ---- music player -----------------------------------------------------------------

TEST(Music, VolumeMapping) {
    Players p;
    ASSERT_EQ(p.audio.music_state, 1);
    EXPECT_EQ(get_music_volume(p.audio), 8);
    const std::pair<int, int> cases[] = {{0, 0}, {1, 16}, {8, 72}, {15, 128}};
    for (const auto& [v, library] : cases) {
        set_music_volume(p.audio, v);
        EXPECT_EQ(get_music_volume(p.audio), v);
        EXPECT_EQ(Mix_VolumeMusic(-1), library) << v;
    }
}

TEST(Music, FadeStepsThroughEveryValueOnTheClock) {
    struct Case {
        int from, to;
        std::vector<int> library;
    };
    const Case cases[] = {
        {0, 15, {0, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128}},
        {15, 12, {128, 120, 112, 104}},
        {5, 5, {48}},
    };
    Players p;
    for (const Case& c : cases) {
        set_music_volume(p.audio, c.from);
        VirtualClock clock;
        std::vector<int> seen;
        clock.pump = [&] { seen.push_back(Mix_VolumeMusic(-1)); };
        fade_music_volume(p.audio, clock, c.to);
        EXPECT_EQ(seen, c.library);
        EXPECT_NEAR(clock.now(), 0.010 * c.library.size(), 1e-9);
        EXPECT_EQ(get_music_volume(p.audio), c.to);
    }
}

TEST(Music, SameSongNumberResumesInsteadOfRestarting) {
    // Starting the BAM song 3 makes its converted file; with that file
    // deleted, a restart would show by making it again.
    Workspace ws;
    Bytes bam = bam_tune();
    ws.write("song3.bam", bam);
    std::string converted = converted_song_name(ws.file("song3.bam"), static_cast<long long>(bam.size()));
    Players p;
    EXPECT_EQ(p.audio.current_song, -1);
    play_song(p.audio, ws.files, 3);
    ASSERT_NE(p.audio.song, nullptr);
    Mix_Music* first = p.audio.song;
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 72);
    ASSERT_TRUE(file_exists(converted));
    std::remove(converted.c_str());

    play_song(p.audio, ws.files, 3);
    EXPECT_EQ(p.audio.song, first);
    EXPECT_FALSE(file_exists(converted));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // A missing song changes only the current number: song 3 plays on.
    play_song(p.audio, ws.files, 4);
    EXPECT_EQ(p.audio.current_song, 4);
    EXPECT_EQ(p.audio.song, first);
    EXPECT_FALSE(file_exists(converted));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // Song 3 is no longer current: it starts again.
    play_song(p.audio, ws.files, 3);
    EXPECT_TRUE(file_exists(converted));
    EXPECT_NE(p.audio.song, nullptr);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(vntest::debug_lines().empty());
}

TEST(Music, StopThenPlaySameNumberPlaysTheSongAgain) {
    Workspace ws;
    ws.write("song1.mid", tune());
    Players p;
    play_song(p.audio, ws.files, 1);
    Mix_Music* song = p.audio.song;
    stop_song(p.audio);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    play_song(p.audio, ws.files, 1);
    EXPECT_EQ(p.audio.song, song);  // the loaded song, not loaded again
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(p.audio.current_song, 1);
    // resume_song on its own leaves a stopped song silent.
    stop_song(p.audio);
    resume_song(p.audio);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST(Music, BamSongIsConvertedOnceAndDeletedOnClose) {
    Workspace ws;
    Bytes bam = bam_tune();
    ws.write("game.5", bam);  // the older naming
    ws.write("song6.mid", tune());
    std::string converted = converted_song_name(ws.file("game.5"), static_cast<long long>(bam.size()));
    {
        Players p;
        play_song(p.audio, ws.files, 5);
        ASSERT_NE(p.audio.song, nullptr);
        EXPECT_EQ(Mix_GetMusicType(p.audio.song), MUS_MID);
        EXPECT_TRUE(file_exists(converted));
        EXPECT_EQ(p.audio.converted, (std::vector<std::string>{converted}));
        // Played again, the converted file is used as it is.
        Bytes marker = gamekit::midi_tune(5, {50}, 10);
        gamekit::write_file(converted, marker);
        play_song(p.audio, ws.files, 6);
        play_song(p.audio, ws.files, 5);
        EXPECT_NE(p.audio.song, nullptr);
        EXPECT_EQ(gamekit::read_file(converted), marker);
        EXPECT_EQ(p.audio.converted.size(), 1u);
    }
    EXPECT_FALSE(file_exists(converted));
    EXPECT_TRUE(file_exists(ws.file("game.5")));
    EXPECT_TRUE(vntest::debug_lines().empty());
}

TEST(Music, CloseRestoresTheMixerVolumeFoundAtTheFirstSong) {
    Workspace ws;
    ws.write("song1.mid", tune());
    {
        Players p;
        Mix_VolumeMusic(100);
        play_song(p.audio, ws.files, 1);
        EXPECT_EQ(p.audio.library_volume, 100);
        EXPECT_EQ(Mix_VolumeMusic(-1), 72);
    }
    EXPECT_EQ(Mix_VolumeMusic(-1), 100);
    {
        Players p;  // no song: 64
        Mix_VolumeMusic(10);
    }
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
}

TEST(Music, DamagedBamPlaysNothingAndLogs) {
    Workspace ws;
    Bytes junk = gamekit::text_bytes("JUNK and more junk");
    ws.write("song6.bam", junk);
    std::string converted = converted_song_name(ws.file("song6.bam"), static_cast<long long>(junk.size()));
    Players p;
    play_song(p.audio, ws.files, 6);
    EXPECT_EQ(p.audio.song, nullptr);
    EXPECT_EQ(p.audio.music_state, 1);
    EXPECT_EQ(p.audio.converted, (std::vector<std::string>{converted}));
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"File " + ws.file("song6.bam") + " is not a BAM.",
                                                               "Could not load song " + converted}));
}

TEST(Music, TypeRuleChoosesTheDecoder) {
    Workspace ws;
    ws.write("tune.mod", gamekit::mod_tune({12, 16, 19, 24}));
    ws.write("tune.ogg", tune());  // MIDI bytes named ".ogg" are not an OGG file
    Players p;
    start_song_file(p.audio, ws.file("tune.mod"));
    ASSERT_NE(p.audio.song, nullptr);
    EXPECT_EQ(Mix_GetMusicType(p.audio.song), MUS_MOD);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    start_song_file(p.audio, ws.file("tune.ogg"));
    EXPECT_EQ(p.audio.song, nullptr);
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"Could not load song " + ws.file("tune.ogg")}));
}

TEST(Music, NoAudioDeviceLeavesEverythingSilent) {
    Workspace ws;
    ws.write("song1.mid", tune());
    ws.write("song2.bam", bam_tune());
    ws.write("sfx1.wav", gamekit::wav_tone(440, 100));
    EnvVar driver("SDL_AUDIODRIVER", "no-such-driver");
    Players p;
    EXPECT_EQ(p.audio.music_state, -1);
    EXPECT_EQ(vntest::debug_lines(), (std::vector<std::string>{"Can't open audio"}));
    open_music_player(p.audio);  // only once per run
    EXPECT_EQ(vntest::debug_lines().size(), 1u);
    play_song(p.audio, ws.files, 1);
    play_song(p.audio, ws.files, 2);
    EXPECT_EQ(p.audio.current_song, 2);
    EXPECT_EQ(p.audio.song, nullptr);
    EXPECT_FALSE(file_exists(converted_song_name(ws.file("song2.bam"), static_cast<long long>(bam_tune().size()))));
    set_music_volume(p.audio, 3);
    EXPECT_EQ(get_music_volume(p.audio), 3);
    stop_song(p.audio);
    resume_song(p.audio);
    int slot = load_sound(p.audio, -1, sound_effect_file(ws.files.workspace, 1));
    EXPECT_EQ(slot, -1);  // the mixer cannot load without a device
    play_sound(p.audio, 0, false);
    EXPECT_FALSE(sound_playing(0));
    EXPECT_EQ(vntest::debug_lines().size(), 1u);
}

// ---- sound effects --------------------------------------------------------------

TEST(Sounds, SlotAllocation) {
    Workspace ws;
    ws.write("sfx1.wav", gamekit::wav_tone(440, 50));
    std::string wav = sound_effect_file(ws.files.workspace, 1);
    EXPECT_EQ(wav, ws.file("sfx1.wav"));
    struct Case {
        const char* what;
        std::set<int> used;
        int slot;
        std::string file;
        int want;
    };
    const Case cases[] = {
        {"lowest free slot", {0, 1}, -1, wav, 2},
        {"a gap is filled first", {0, 2, 3}, -1, wav, 1},
        {"every slot used", {0, 1, 2, 3, 4, 5, 6, 7}, -1, wav, -1},
        {"a used slot is reloaded", {5}, 5, wav, 5},
        {"slot 7 is the last", {}, 7, wav, 7},
        {"slot 8 does not exist", {}, 8, wav, -1},
        {"slot -2 does not exist", {}, -2, wav, -1},
        {"a file the mixer cannot load", {}, 4, ws.file("sfx9.wav"), -1},
    };
    Players p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        close_sound_player(p.audio);
        for (int s : c.used) ASSERT_EQ(load_sound(p.audio, s, wav), s);
        std::array<Mix_Chunk*, kSoundSlots> before{};
        for (int s = 0; s < kSoundSlots; ++s) before[static_cast<std::size_t>(s)] = p.audio.slots[static_cast<std::size_t>(s)].sound;
        int got = load_sound(p.audio, c.slot, c.file);
        EXPECT_EQ(got, c.want);
        if (got >= 0) {
            EXPECT_TRUE(p.audio.slots[static_cast<std::size_t>(got)].used);
            EXPECT_NE(p.audio.slots[static_cast<std::size_t>(got)].sound, nullptr);
        }
        if (c.slot == -1 && got == -1) {
            for (int s = 0; s < kSoundSlots; ++s)
                EXPECT_EQ(p.audio.slots[static_cast<std::size_t>(s)].sound, before[static_cast<std::size_t>(s)]);
        }
        if (c.file != wav) {
            // The slot stays marked used, with no sound; playing it does nothing.
            EXPECT_TRUE(p.audio.slots[4].used);
            EXPECT_EQ(p.audio.slots[4].sound, nullptr);
            play_sound(p.audio, 4, false);
            EXPECT_FALSE(sound_playing(4));
        }
    }
}

TEST(Sounds, PlayPauseResumeStop) {
    Workspace ws;
    ws.write("long.wav", gamekit::wav_tone(440, 3000));
    Players p;
    ASSERT_EQ(load_sound(p.audio, 0, ws.file("long.wav")), 0);
    play_sound(p.audio, 0, false);
    ASSERT_TRUE(sound_playing(0));
    int channel = sound_channel(0);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Playing(channel), 1);
    play_sound(p.audio, 0, false);  // playing: nothing
    EXPECT_EQ(Mix_Playing(-1), 1);

    // The mixer marks a pause with SDL's tick count, which is still 0 in the
    // first millisecond after SDL starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pause_sound(p.audio, 0);
    EXPECT_TRUE(p.audio.slots[0].paused);
    EXPECT_EQ(Mix_Paused(channel), 1);
    play_sound(p.audio, 0, false);  // resumed on its channel
    EXPECT_FALSE(p.audio.slots[0].paused);
    EXPECT_EQ(Mix_Paused(channel), 0);
    EXPECT_EQ(sound_channel(0), channel);
    EXPECT_EQ(Mix_Playing(-1), 1);

    stop_sound(p.audio, 0);
    EXPECT_FALSE(sound_playing(0));
    EXPECT_EQ(Mix_Playing(channel), 0);
    // Stopped, it starts again; freed, it stops and the slot is free.
    play_sound(p.audio, 0, true);
    EXPECT_TRUE(sound_playing(0));
    free_sound(p.audio, 0);
    EXPECT_FALSE(sound_playing(0));
    EXPECT_FALSE(p.audio.slots[0].used);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(Sounds, FinishedChannelClearsPlayingOnTheAudioThread) {
    Workspace ws;
    ws.write("blip.wav", gamekit::wav_tone(880, 30));
    ws.write("long.wav", gamekit::wav_tone(220, 3000));
    Players p;
    ASSERT_EQ(load_sound(p.audio, 1, ws.file("blip.wav")), 1);
    ASSERT_EQ(load_sound(p.audio, 2, ws.file("long.wav")), 2);
    play_sound(p.audio, 2, true);
    play_sound(p.audio, 1, false);
    EXPECT_TRUE(wait_real_time([] { return !sound_playing(1); }, 2000));
    EXPECT_TRUE(sound_playing(2));
    // Played once more, it starts again.
    play_sound(p.audio, 1, false);
    EXPECT_TRUE(wait_real_time([] { return !sound_playing(1); }, 2000));
    close_sound_player(p.audio);
    for (const SoundSlot& s : p.audio.slots) EXPECT_FALSE(s.used);
    EXPECT_FALSE(sound_playing(2));
    EXPECT_EQ(Mix_Playing(-1), 0);
}
