// The music-file sources playing generated files on the desktop's file
// player, with the main window's timers and the player's position on a fake
// clock: the transport in each play mode, the search through track starts,
// missing files, MIDI that does not pause, the dubbing mode and emphasis;
// the files the player refuses, and files only ever opened for reading.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "link/comm_driver.h"
#include "tests/pcaudio/usb_stereo.h"
#include "pcaudio/desktop_player.h"
#include "pcaudio/music_file_info.h"
#include "pcaudio/music_lib_deck.h"
#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "tests/pcaudio/mp3_bytes.h"
#include "tests/pcaudio/music_fixtures.h"
#include "tests/units/deck_rig_test_util.h"
#include "tests/units/scoped_code_page.h"
#include "units/update_hint.h"

namespace {

using namespace musictest;
using namespace musicdeck;

// The PC function as the library sees it: on, and every message kept.
class PcFunctionLog : public CPcFunctionApi {
 public:
  int Enable(int) override { return 0; }
  int IsOn() const override { return on ? 1 : 0; }
  void ShowMessage(int, int code, int, int) override { messages.push_back(code); }
  void ReportSourceState(int, PlayState state) override { states.push_back(state); }
  bool on = true;
  std::vector<int> messages;
  std::vector<PlayState> states;
};

class Playback : public MusicRig {
 public:
  // The music files' deck, or with `library` the music library's.
  explicit Playback(bool library = false) : scoped(clock) {
    plat::MediaFilePlayer::Options o;
    o.soundOutput = false;
    o.midiSinks = plat::CapturePcmSink::Factory(std::make_shared<plat::CapturePcmSink::Record>());
    options = o;
    if (library) {
      MakeLibrary();
      return;
    }
    MakeDeck(kFiles, CDesktopPlayer::Factory(options));
    EXPECT_EQ(deck->Load(), 0);
  }
  // The music library, with a PC function and its cue sounds.
  void MakeLibrary() {
    deck.reset();
    auto owned = std::make_unique<pccdtest::TestHost>();
    host = owned.get();
    CMusicLibDeck::Neighbours n;
    n.playSound = [this](int id) { cues.push_back(id); };
    n.soundOption = [] { return true; };
    n.pcFunction = [this]() -> CPcFunctionApi* { return &pc; };
    deck = std::make_unique<CMusicLibDeck>(nullptr, &doc, nullptr, &db, std::move(owned),
                                           CDesktopPlayer::Factory(options), std::move(n));
    EXPECT_EQ(deck->Load(), 0);
  }
  // Tone files of these lengths (seconds) registered into album 0.
  void Album(std::initializer_list<int> seconds) {
    int n = 0;
    for (int s : seconds) {
      const std::string path = WriteTone(dir / ("t" + std::to_string(++n) + ".wav"), s * 1000);
      ASSERT_EQ(deck->RegisterFile(path, 0), 0);
    }
  }
  // Time passes in 10 ms steps for the player and the main window.
  void Advance(int ms) {
    for (int t = 0; t < ms; t += 10) {
      clock.Advance(10);
      host->now += 10;
      std::uint64_t at = 0;
      for (unsigned id; (id = host->Due(host->now, &at)) != 0;) {
        deck->OnModelTimer(id);
        Pump();
      }
      Pump();
    }
  }
  bool RunUntil(const std::function<bool()>& pred, int maxMs = 20000) {
    for (int t = 0; t < maxMs; t += 10) {
      if (pred()) return true;
      Advance(10);
    }
    return pred();
  }
  PlayState State() { return deck->CurrentPlayState(); }
  int Track() { return deck->GetCurrentTrack(); }
  bool HasHint(HintCode code, int v1, int v2 = 0) const {
    return log.Has({deck->Table().hintCategory, code, v1, v2, 0, 0}) ||
           std::any_of(log.hints.begin(), log.hints.end(), [&](const auto& h) {
             return h.category == deck->Table().hintCategory && h.code == code && h.v1 == v1 && h.v2 == v2;
           });
  }

  plat::FakeClock clock;
  plat::ScopedClock scoped;
  plat::MediaFilePlayer::Options options;
  PcFunctionLog pc;
  std::vector<int> cues;
};

TEST(MusicPlayback, PlayPauseResumeAndTheEndOfEachTrack) {
  Playback r;
  r.Album({2, 2, 2});
  r.deck->SelectAlbum(0, 0);
  ASSERT_EQ(r.deck->Play(), 0);
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_EQ(r.Track(), 1);
  EXPECT_TRUE(r.HasHint(pchint::kPlayState, PlayStateByte(PlayState::kPlay)));
  EXPECT_TRUE(r.HasHint(pchint::kTrack, 1, 1));
  EXPECT_EQ(r.deck->GetTrackFlags(1, 0) & trackflag::kMark, trackflag::kMark);
  r.Advance(1100);
  EXPECT_EQ(r.deck->GetDisplaySeconds(), 1);
  EXPECT_TRUE(r.log.Has({hint::kCategoryAudioFiles, pchint::kTime, 0, 0, 0, 1}));
  // Paused, the position holds.
  ASSERT_EQ(r.deck->Pause(), 0);
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPause);
  r.Advance(3000);
  EXPECT_EQ(r.Track(), 1);
  EXPECT_EQ(r.deck->GetDisplaySeconds(), 1);
  ASSERT_EQ(r.deck->Pause(), 0);  // resumes
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPlay);
  // The end of a track goes on with the next, the last one's end stops.
  ASSERT_TRUE(r.RunUntil([&] { return r.Track() == 2; }));
  ASSERT_TRUE(r.RunUntil([&] { return r.Track() == 3; }));
  ASSERT_TRUE(r.RunUntil([&] { return r.State() == PlayState::kStop; }));
  EXPECT_EQ(r.Track(), 0);
  EXPECT_EQ(r.deck->GetPlayingAlbum(), -1);
  EXPECT_FALSE(r.host->Running(kFiles.firstTimer));
}

TEST(MusicPlayback, TheLastTrackEndsByPlayMode) {
  struct Case {
    const char* name;
    int mode;
    int trackAfter;  // 0: stopped
    PlayState stateAfter;
  };
  const Case cases[] = {
      {"normal stops", 0, 0, PlayState::kStop},
      {"repeat all wraps", 1, 1, PlayState::kPlay},
      {"repeat one plays it again", 2, 2, PlayState::kPlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Playback r;
    r.Album({2, 2});
    r.deck->SelectAlbum(0, 0);
    r.deck->SetPlayMode(0, c.mode);
    ASSERT_EQ(r.deck->PlayDisc(0, 2), 0);
    r.Pump();
    ASSERT_EQ(r.Track(), 2);
    r.Advance(2500);
    EXPECT_EQ(r.Track(), c.trackAfter);
    EXPECT_EQ(r.State(), c.stateAfter);
    EXPECT_TRUE(r.HasHint(pchint::kPlayMode, c.mode));
  }
}

TEST(MusicPlayback, NextAndPreviousStepThroughTheAlbum) {
  Playback r;
  r.Album({5, 5, 5});
  r.deck->SelectAlbum(0, 0);
  // Stopped, the cursor steps.
  r.deck->Next();
  r.Pump();
  EXPECT_EQ(r.Track(), 1);
  EXPECT_EQ(r.State(), PlayState::kStop);
  ASSERT_EQ(r.deck->Play(), 0);
  r.Pump();
  EXPECT_EQ(r.Track(), 1);
  r.deck->Next();
  r.Pump();
  EXPECT_EQ(r.Track(), 2);
  EXPECT_EQ(r.State(), PlayState::kPlay);
  // Within the first second Previous goes back, later it restarts the track.
  r.Advance(300);
  r.deck->Previous();
  r.Pump();
  EXPECT_EQ(r.Track(), 1);
  r.Advance(2000);
  r.deck->Previous();
  r.Pump();
  EXPECT_EQ(r.Track(), 1);
  r.Advance(300);
  EXPECT_EQ(r.deck->GetDisplaySeconds(), 0);
  // Next on the last track: nothing in play mode 0, track 1 in play mode 1.
  ASSERT_EQ(r.deck->PlayDisc(0, 3), 0);
  r.Pump();
  r.deck->Next();
  r.Pump();
  EXPECT_EQ(r.Track(), 3);
  r.deck->SetPlayMode(0, 1);
  r.deck->Next();
  r.Pump();
  EXPECT_EQ(r.Track(), 1);
  // Paused, stepping cues the next track paused.
  ASSERT_EQ(r.deck->Pause(), 0);
  r.Pump();
  r.deck->Next();
  r.Pump();
  EXPECT_EQ(r.Track(), 2);
  EXPECT_EQ(r.State(), PlayState::kPause);
}

TEST(MusicPlayback, MissingFilesAreSkippedAndMarked) {
  Playback r;
  r.Album({3, 3, 3, 3, 3});
  r.deck->SelectAlbum(0, 0);
  std::filesystem::remove(r.dir / "t2.wav");
  std::filesystem::remove(r.dir / "t3.wav");
  ASSERT_EQ(r.deck->Play(), 0);
  r.Pump();
  ASSERT_EQ(r.Track(), 1);
  r.deck->Next();
  r.Pump();
  EXPECT_EQ(r.Track(), 4);
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_TRUE(r.deck->IsMissing(2));
  EXPECT_TRUE(r.deck->IsMissing(3));
  EXPECT_FALSE(r.deck->IsMissing(4));
  EXPECT_EQ(r.deck->IsTrackFileMissing(1, 0), 1);
  // An album whose remaining files are all gone ends stopped.
  std::filesystem::remove(r.dir / "t5.wav");
  ASSERT_TRUE(r.RunUntil([&] { return r.State() == PlayState::kStop; }));
  EXPECT_TRUE(r.deck->IsMissing(5));
}

TEST(MusicPlayback, SearchingCrossesTrackStarts) {
  Playback r;
  r.Album({3, 3});
  r.deck->SelectAlbum(0, 0);
  ASSERT_EQ(r.deck->PlayDisc(0, 2), 0);
  r.Pump();
  r.Advance(1200);
  // Backward through the start of track 2 into the end of track 1.
  r.deck->FastReverse();
  EXPECT_EQ(r.deck->GetSearchState(), 33);
  ASSERT_TRUE(r.RunUntil([&] { return r.Track() == 1; }, 2000));
  r.Advance(250);
  EXPECT_GE(r.deck->GetElapsedSeconds() + r.deck->GetDisplaySeconds(), 1);
  EXPECT_EQ(r.deck->GetDisplaySeconds(), 2);
  // At the start of track 1 in play mode 0 the search ends, play goes on at 0:00.
  ASSERT_TRUE(r.RunUntil([&] { return r.deck->GetSearchState() == 0; }, 2000));
  EXPECT_EQ(r.Track(), 1);
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_EQ(r.deck->GetDisplaySeconds(), 0);
  // Forward through the last track's end stops the source.
  ASSERT_EQ(r.deck->PlayDisc(0, 2), 0);
  r.Pump();
  r.deck->FastForward();
  EXPECT_EQ(r.deck->GetSearchState(), 32);
  ASSERT_TRUE(r.RunUntil([&] { return r.State() == PlayState::kStop; }, 2000));
}

TEST(MusicPlayback, MidiDoesNotPauseAndSaysSo) {
  Playback r(true);
  const std::string midi = r.dir / "tune.mid";
  WriteBytes(midi, SmallMidi(2000));
  ASSERT_EQ(r.deck->RegisterFile(midi, 0), 0);
  ASSERT_GE(r.deck->GetTrackTime(0, 1), 2);
  EXPECT_EQ(r.deck->GetTrackMediaKind(1, 0), musicfile::kMidi);
  r.deck->SelectAlbum(0, 0);
  ASSERT_EQ(r.deck->Play(), 0);
  r.Pump();
  ASSERT_EQ(r.State(), PlayState::kPlay);
  r.Advance(500);
  ASSERT_EQ(r.deck->Pause(), 0);
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_EQ(r.pc.messages, std::vector<int>{CMusicLibDeck::kCannotPause});
  // Nor does it search.
  r.deck->FastForward();
  EXPECT_EQ(r.deck->GetSearchState(), 0);
  // The cues of play and pause.
  EXPECT_EQ(r.cues, (std::vector<int>{2465, 2448}));
}

TEST(MusicPlayback, TheLibrarysCuesNeedThePcFunctionOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    Playback r(true);
    r.pc.on = on;
    r.Album({3, 3, 3});
    r.deck->SelectAlbum(0, 0);
    r.deck->Play();
    r.Pump();
    r.deck->Pause();
    r.Pump();
    r.deck->Pause();
    r.Pump();
    r.deck->Next();
    r.Pump();
    r.Advance(200);
    r.deck->Previous();
    r.Pump();
    r.deck->Stop();
    r.Pump();
    EXPECT_EQ(r.cues, on ? (std::vector<int>{2465, 2448, 2448, 2449, 2449, 2447}) : std::vector<int>{});
  }
}

// Playing a track of another album first stops the album that plays: the
// library's own stop, with its cue.
TEST(MusicPlayback, PlayingAnotherAlbumStopsWithTheLibrarysCue) {
  Playback r(true);
  r.Album({3, 3});
  const int other = r.deck->CreateFileAlbum(-1);
  ASSERT_EQ(r.deck->RegisterFile(WriteTone(r.dir / "other.wav", 3000), other), 0);
  r.deck->SelectAlbum(0, 0);
  r.deck->Play();
  r.Pump();
  ASSERT_EQ(r.State(), PlayState::kPlay);
  r.cues.clear();
  ASSERT_EQ(r.deck->PlayDisc(other, 1), 0);
  r.Pump();
  EXPECT_EQ(r.cues, std::vector<int>{2447});
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_EQ(r.deck->GetPlayingAlbum(), other);
}

TEST(MusicPlayback, DubbingPausesAtTheTracksEnd) {
  Playback r;
  r.Album({2, 2});
  r.deck->SelectAlbum(0, 0);
  r.deck->SetSourceFlag();
  ASSERT_EQ(r.deck->PauseAt(0, 1), 0);
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPause);
  ASSERT_EQ(r.deck->Pause(), 0);  // the recording job starts the file
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPlay);
  ASSERT_TRUE(r.RunUntil([&] { return r.host->Posted(kFiles.reportBase | kDubEnded); }, 4000));
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPause);
  EXPECT_EQ(r.deck->GetPlayingAlbum(), -1);
  EXPECT_EQ(r.Track(), 1);
}

// Once a dub has ended (the dubbed track paused, then the job's Stop),
// Play starts from the first row still ticked, as it does before any album
// has played.
TEST(MusicPlayback, PlayAfterADubStartsFromTheFirstTickedRow) {
  Playback r;
  r.Album({2, 2, 2});
  r.deck->SelectAlbum(0, 0);
  for (int t : {2, 3}) r.deck->SetTrackFlags(t, trackflag::kSelected, 0);
  r.deck->SetSourceFlag();
  ASSERT_EQ(r.deck->PauseAt(0, 3), 0);
  r.Pump();
  ASSERT_EQ(r.deck->Pause(), 0);
  r.Pump();
  ASSERT_TRUE(r.RunUntil([&] { return r.host->Posted(kFiles.reportBase | kDubEnded); }, 4000));
  r.Pump();
  r.deck->ClearSourceFlag();
  ASSERT_EQ(r.deck->Stop(), 0);
  r.Pump();
  EXPECT_EQ(r.Track(), 0);
  ASSERT_EQ(r.deck->Play(), 0);
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPlay);
  EXPECT_EQ(r.Track(), 2);
}

TEST(MusicPlayback, RealEncodedFilesOpenWithTheirLengths) {
  if (!HasProgram("lame") || !HasProgram("ffmpeg")) GTEST_SKIP() << "lame or ffmpeg missing";
  // Titles are texts in the program's code page: the Japanese one holds the
  // letter of the Japanese file name below.
  unittest::ScopedCodePage japanese(plat::kCodePageJapanese);
  Playback r;
  const std::string mp3 = r.dir / "plain.mp3", tagged = r.dir / "tagged.mp3", wma = r.dir / "voice.wma";
  ASSERT_TRUE(EncodeMp3(mp3, 3000));
  ASSERT_TRUE(EncodeMp3(tagged, 2000, {"--id3v1-only", "--tt", "Evening", "--ta", "The Band", "-e", "5"}));
  ASSERT_TRUE(EncodeWma(wma, 2500));
  const std::string name = WriteTone(r.dir / "\xE6\x9B\xB2.wav", 1000);  // a Japanese name
  for (const std::string& f : {mp3, tagged, wma, name}) ASSERT_EQ(r.deck->RegisterFile(f, 0), 0) << f;
  EXPECT_NEAR(r.deck->GetTrackTime(0, 1), 3, 1);
  EXPECT_EQ(r.TrackTitle(0, 2), "Evening");
  EXPECT_EQ(r.db.GetTrackArtist(0, 2, 1), "The Band");
  DiscRecord rec;
  ASSERT_GE(r.db.ReadRecord(r.deck->FindTrackRecord(0, 2), rec), 0);
  EXPECT_EQ(rec.trackType, 1) << "lame's 50/15 emphasis";
  EXPECT_EQ(r.deck->GetTrackTime(0, 3), 3);  // 2.5 s rounded
  EXPECT_EQ(plat::ToUtf8(r.TrackTitle(0, 4)), "\xE6\x9B\xB2.wav");
  r.deck->SelectAlbum(0, 0);
  ASSERT_EQ(r.deck->PlayDisc(0, 3), 0);
  r.Pump();
  EXPECT_EQ(r.State(), PlayState::kPlay);
  // The player takes local files only.
  plat::MediaFilePlayer player(r.options);
  EXPECT_EQ(player.Open("file://" + mp3), -1);
  EXPECT_EQ(player.Open(mp3), 0);
}

// Of a file's own tags only an MP3 file's version 1 tag titles its track:
// one that starts with a version 2 tag keeps its name whatever its tags
// hold, and a FLAC file, which the desktop's player would play, is not a
// kind the source registers. A file that starts with a version 2 tag takes
// the player's length: its frames are not walked from the tag's bytes,
// where a text in UTF-16 (its mark FF FE) looks like a frame header.
TEST(MusicPlayback, OnlyAVersion1TagTitlesARealFile) {
  if (!HasProgram("lame") || !HasProgram("ffmpeg")) GTEST_SKIP() << "lame or ffmpeg missing";
  Playback r;
  const std::string v2 = r.dir / "harbour.mp3", both = r.dir / "tide.mp3", flac = r.dir / "bay.flac";
  ASSERT_TRUE(EncodeMp3(v2, 2000, {"--id3v2-only", "--id3v2-utf16", "--tt", "Harbour Lights", "--ta", "Sea Band"}));
  ASSERT_TRUE(EncodeMp3(both, 2000, {"--add-id3v2", "--tt", "Tide", "--ta", "Sea Band"}));
  const std::string wav = WriteTone(r.dir / "bay.wav", 2000);
  ASSERT_TRUE(RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-i", wav, "-metadata", "title=Bay", flac}));
  ASSERT_EQ(r.deck->RegisterFile(v2, 0), 0);
  ASSERT_EQ(r.deck->RegisterFile(both, 0), 0);
  EXPECT_EQ(r.TrackTitle(0, 1), "harbour.mp3");
  EXPECT_EQ(r.TrackTitle(0, 2), "tide.mp3");
  EXPECT_EQ(r.db.GetTrackArtist(0, 1, 1), "");
  EXPECT_EQ(r.db.GetTrackArtist(0, 2, 1), "");
  EXPECT_EQ(r.deck->GetTrackTime(0, 1), 2);
  EXPECT_EQ(r.deck->RegisterFile(flac, 0), kMsgUnsupported);
  EXPECT_EQ(r.deck->GetTrackCount(0), 2);
}

// Registering and playing read a user's files and never open them for
// writing (the folder's watch would see them closed after writing).
TEST(MusicPlayback, MusicFilesAreOnlyOpenedForReading) {
  Playback r;
  Mp3Spec spec;
  spec.frames = 200, spec.v1Tag = true, spec.title = "Song";
  const std::string mp3 = r.File("song.mp3", 0, Mp3Bytes(spec));
  const std::string wav = WriteTone(r.dir / "tone.wav", 1000);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, r.dir.path().c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);
  for (const std::string& f : {mp3, wav}) ASSERT_EQ(r.deck->RegisterFile(f, 0), 0) << f;
  r.deck->SelectAlbum(0, 0);
  ASSERT_EQ(r.deck->PlayDisc(0, 1), 0);
  r.Pump();
  std::set<std::string> read, written;
  alignas(inotify_event) char events[16 * 1024];
  for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(at);
      if (e->len > 0) ((e->mask & IN_CLOSE_WRITE) != 0 ? written : read).insert(e->name);
      at += sizeof(inotify_event) + e->len;
    }
  ::close(watch);
  EXPECT_EQ(read.count("song.mp3"), 1u);
  EXPECT_EQ(read.count("tone.wav"), 1u);
  EXPECT_EQ(written.count("song.mp3"), 0u);
  EXPECT_EQ(written.count("tone.wav"), 0u);
}

// What the desktop's player cannot open is refused, with nothing waited
// for (a pipe is never read) and nothing registered.
TEST(MusicPlayback, FilesThePlayerCannotOpenAreRefused) {
  Playback r;
  const std::string folder = r.dir / "folder.mp3", pipe = r.dir / "pipe.mp3";
  std::filesystem::create_directory(folder);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string cases[] = {
      r.dir / "gone.mp3", folder, pipe, r.File("empty.wav", 0, {}),
      r.File("noise.mp3", 0, std::vector<std::uint8_t>(5000, 0x11)),
      r.File("noise.wav", 0, std::vector<std::uint8_t>(5000, 0x11)),
  };
  for (const std::string& path : cases) EXPECT_EQ(r.deck->RegisterFile(path, 0), kMsgCannotOpen) << path;
  EXPECT_EQ(r.deck->GetTrackCount(0), 0);
}

// The link's PC-audio flag is a control frame of the USB adapter.
TEST(MusicPlayback, EmphasisSetsTheLinksPcAudioFlagOverUsb) {
  if (!HasProgram("lame")) GTEST_SKIP() << "lame missing";
  sim::Stereo stereo(unittest::ParseProfile("model JXQ-YC213\nunits main cd md-a\nfunction cd\n"));
  CCommDriver driver;
  pccdtest::ConnectOverUsb(stereo, driver);
  if (::testing::Test::HasFatalFailure()) return;
  {
  Playback r;
  r.clock.SetAutoAdvance(true);  // the link paces its writes on the clock
  r.MakeDeck(kFiles, CDesktopPlayer::Factory(r.options), &driver);
  ASSERT_EQ(r.deck->Load(), 0);
  ASSERT_TRUE(EncodeMp3(r.dir / "emph.mp3", 2000, {"-e", "5"}));
  ASSERT_TRUE(EncodeMp3(r.dir / "flat.mp3", 2000));
  ASSERT_EQ(r.deck->RegisterFile(r.dir / "emph.mp3", 0), 0);
  ASSERT_EQ(r.deck->RegisterFile(r.dir / "flat.mp3", 0), 0);
  r.deck->SelectAlbum(0, 0);
  ASSERT_EQ(r.deck->PlayDisc(0, 1), 0);
  EXPECT_TRUE(unittest::WaitUntil([&] { return stereo.PcAudio(); }));
  ASSERT_EQ(r.deck->PlayDisc(0, 2), 0);
  EXPECT_TRUE(unittest::WaitUntil([&] { return !stereo.PcAudio(); }));
  ASSERT_EQ(r.deck->PlayDisc(0, 1), 0);
  EXPECT_TRUE(unittest::WaitUntil([&] { return stereo.PcAudio(); }));
  r.deck->Stop();
  EXPECT_TRUE(unittest::WaitUntil([&] { return !stereo.PcAudio(); }));
  r.deck.reset();
  }
  driver.Disconnect();
}

}  // namespace

namespace {

using namespace musictest;
using namespace musicdeck;

TEST(MusicLibrary, JapaneseNamesGetNumberedTitlesAndAlbumTimesAdd) {
  plat::SetCodePage(plat::kCodePageJapanese);
  {
    Playback r(true);
    std::string name;
    r.deck->GetDiscText(0, &name, 0);
    EXPECT_EQ(name, "MUSIC LIB");
    EXPECT_EQ(r.db.GetArtist(0, 0), "");
    r.Album({3, 3, 3, 3});
    const std::string japanese = WriteTone(r.dir / "\xE6\x9B\xB2.wav", 3000);
    ASSERT_EQ(r.deck->RegisterFile(japanese, 0), 0);
    EXPECT_EQ(r.TrackTitle(0, 5), "Tr  5:");
    // Time mode 5: the earlier tracks and the position in this one.
    r.deck->SelectAlbum(0, 0);
    ASSERT_EQ(r.deck->PlayDisc(0, 3), 0);
    r.Pump();
    r.Advance(1100);
    r.deck->SetTimeMode(5);
    EXPECT_EQ(r.deck->GetDisplaySeconds(), 7);
    r.deck->SetTimeMode(4);  // album remaining
    EXPECT_EQ(r.deck->GetDisplaySeconds(), 15 - 1 - 6);
    // A title with a double-byte character is refused while the PC function exists.
    EXPECT_EQ(r.deck->SetTrackTitle(kTextSecond, 1, "\xE6\x9B\xB2", 0), deckres::kDoubleByteText);
    r.deck->Stop();
    r.Pump();
    EXPECT_EQ(r.deck->GetDisplaySeconds(), -1);
  }
  plat::SetCodePage(0);
}

}  // namespace
