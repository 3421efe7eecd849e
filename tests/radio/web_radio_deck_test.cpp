// The web radio source against a scripted player, a recording PC function
// and a recording host: transport edge cases, the unit's display in order,
// boxes only while the PC function is off, the player's events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/api/frames.h"
#include "app/error_message.h"
#include "link/program_messages.h"
#include "platform/ui/testing.h"
#include "radio/url_check.h"
#include "radio/web_radio_deck.h"
#include "radio/web_radio_preset_dlg.h"
#include "radio/web_station_list.h"
#include "tests/units/units_test_util.h"
#include "units/update_hint.h"

namespace {

using namespace webradio;
using Log = std::vector<std::string>;

// Command methods write one line to the log and query methods answer from the public fields, so a
// test sets up the stream's state by assignment and reads back what the deck asked for. Nothing
// moves by itself: no playback starts and no event fires unless a test or CheckUrl causes it.
class ScriptedPlayer : public CStreamPlayer {
 public:
  explicit ScriptedPlayer(Log* log) : m_log(log) {}
  bool Exists() const override { return true; }
  int CheckUrl(const std::string& url) override {
    m_log->push_back("check " + url);
    // The hook runs while the deck is still inside its play call, so a test can stop the deck or
    // ask for the program's end in the middle of the check.
    if (duringCheck) duringCheck();
    // This event comes after the hook, which gives the deck a chance to react before the check
    // returns.
    Raise(9);
    // A cancel wins over the scripted result: with checkResult 1 and cancelled true the answer is
    // 0. The flag stays set once raised, so a test that uses the same player again has to clear
    // it.
    return cancelled ? 0 : checkResult;
  }
  void CancelCheck() override {
    cancelled = true;
    m_log->push_back("cancel check");
  }
  // Only the ready state changes here. playState keeps its value, so after a connect the player
  // still reports stopped until the test says otherwise.
  void Open(const std::string& url) override {
    m_log->push_back("open " + url);
    readyState = player::kLoading;
  }
  void Resume() override { m_log->push_back("resume"), playState = player::kPlaying; }
  void Pause() override { m_log->push_back("pause"), playState = player::kPaused; }
  void StopStream() override { m_log->push_back("stop stream"), playState = player::kStopped; }
  void CancelLoading() override { m_log->push_back("cancel loading"); }
  void ClearFileName() override { m_log->push_back("clear name"); }
  int PlayerState() const override { return playState; }
  double Position() const override { return position; }
  int BufferingProgress() const override { return buffering; }
  bool CannotPause() const override { return cannotPause; }
  bool CanStopLoading() const override { return canStopLoading; }
  int ErrorCode() const override { return errorCode; }
  int ReadyState() const override { return readyState; }
  std::string CheckFailure() const override { return failure; }
  std::string ErrorText() const override { return failure; }
  bool HasSoundOutput() const override { return soundOutput; }
  // Opens the inherited Raise to the tests, which play the stream's events by number.
  void Fire(int code, int a = 0, int b = 0) { Raise(code, a, b); }

  int checkResult = 1;
  bool cancelled = false;
  std::function<void()> duringCheck;
  int playState = player::kStopped;
  double position = 0;
  int buffering = 0;
  bool cannotPause = false;
  int errorCode = 0;
  int readyState = 0;
  // True by default, so a Stop during loading need not wait; the loading test turns it off.
  bool canStopLoading = true;
  std::string failure;
  bool soundOutput = true;

 private:
  Log* m_log;
};

class RecordingPc : public CPcFunctionApi {
 public:
  explicit RecordingPc(Log* log) : m_log(log) {}
  int Enable(int) override { return 0; }
  int IsOn() const override { return on ? 1 : 0; }
  void ClearDisplay(int) override { m_log->push_back("clear"); }
  // The state is logged as its byte, so "state 21 16" is source 21 reported as stopped.
  void ReportSourceState(int source, PlayState state) override {
    m_log->push_back("state " + std::to_string(source) + " " + std::to_string(PlayStateByte(state)));
  }
  void ShowBuffering(int, int percent) override { m_log->push_back("buffer " + std::to_string(percent)); }
  void ShowMessage(int, int code, int, int) override { m_log->push_back("message " + std::to_string(code)); }
  // The preset is logged before the seconds: "time 3 0" is preset 3 at second 0, and "time 0 -1"
  // means no preset and no time.
  void ShowTime(int, int, int seconds, int item, int) override {
    m_log->push_back("time " + std::to_string(item) + " " + std::to_string(seconds));
  }
  void ShowTrackInfo(int, int item, int) override { m_log->push_back("preset " + std::to_string(item)); }
  // This object belongs to the fixture and outlives each deck, so a value set here stays through
  // Make until a test sets it again.
  bool on = true;

 private:
  Log* m_log;
};

// Writes to the same log as the host, so the order of popups, cues, timers and boxes can be
// compared in one list.
class Popup : public CStatusPopupApi {
 public:
  explicit Popup(Log* log) : m_log(log) {}
  bool IsStatusPopupShown() const override { return shown; }
  int ShowStatusPopupText(int kind, const std::string& text, unsigned, int) override {
    // Kind 5 opens the popup and any other kind closes it; the closing text is not logged.
    shown = kind == 5;
    m_log->push_back(shown ? "popup " + text : "popup closed");
    return 0;
  }
  // Logged with the same prefix as an opening, and shown is left alone, so the log alone does not
  // tell a new popup from a changed text.
  void SetStatusPopupText(const std::string& text) override { m_log->push_back("popup " + text); }
  bool shown = false;

 private:
  Log* m_log;
};

// Stands for the program around the deck. The PC function pointer may be null, which is how a deck
// without one is tested.
class RecordingHost : public CWebRadioHost {
 public:
  RecordingHost(Log* host, CPcFunctionApi* pc, Popup* popup) : m_log(host), m_pc(pc), m_popup(popup) {}
  CPcFunctionApi* PcFunction() override { return m_pc; }
  CStatusPopupApi* StatusPopup() override { return m_popup; }
  void ShowMessage(int id) override { m_log->push_back("box " + std::to_string(id)); }
  // Starts with "box " like ShowMessage, so a search for that prefix finds both. The colon tells
  // them apart: "box 5" has no reason, "box 5: text" has one.
  void ShowFailure(int id, const std::string& reason) override {
    m_log->push_back("box " + std::to_string(id) + ": " + reason);
  }
  bool EffectSoundOn() override { return true; }
  bool FrenchLanguage() override { return false; }
  void PlayCue(int resource, bool loop) override {
    m_log->push_back("cue " + std::to_string(resource) + (loop ? " loop" : ""));
  }
  void StopCue() override {}
  // Only the id is logged and no timer runs; the tests call OnTimer themselves, which keeps the
  // order of ticks fixed.
  void SetTimer(unsigned id, unsigned) override { m_log->push_back("timer " + std::to_string(id)); }
  void KillTimer(unsigned) override {}
  // Does nothing without onPump. A loop in the deck that pumps until an event arrives therefore
  // needs a hook that fires the event, or it would not end.
  void PumpOneMessage() override {
    if (onPump) onPump();
  }
  bool ExitRequested() override { return exitRequested; }
  bool exitRequested = false;
  std::function<void()> onPump;

 private:
  Log* m_log;
  CPcFunctionApi* m_pc;
  Popup* m_popup;
};

// Holds all that the deck works with and builds the deck anew on request. The station list,
// document, PC function and popup are shared by successive decks, while the player and host are
// replaced with each one.
class WebRadioDeckTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's files. The
    // closing slash matters because file names are simply appended to the folder.
    folder = (std::filesystem::temp_directory_path() / ("webdeck-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::create_directories(folder);
    // A preset file left by an interrupted run with the same process id would otherwise be read as
    // the user's list.
    std::filesystem::remove(folder + "WebRadio_Preset.INF");
    // The built-in list as an installation lays it.
    std::string defaults;
    for (int n = 1; n <= kPresets; ++n)
      defaults += std::to_string(n) + ",STNAME=Built-in " + std::to_string(n) + ",URL=http://builtin" +
                  std::to_string(n) + ".example/live,0,\r\n";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // station list is built on the folder. Binary mode keeps the line ends as written.
    std::ofstream(folder + "WebRadio_def.INF", std::ios::binary) << defaults;
    doc.AddView(&hints);
    stations = std::make_unique<CWebRadioStationList>(folder);
    for (int n = 1; n <= kPresets; ++n) stations->SetStationUrl(n, "http://s" + std::to_string(n) + ".example/");
    Make(true);
  }
  void TearDown() override {
    // The deck holds a plain pointer to the station list, so it has to go before the list. The
    // folder goes last, when neither object is left to use it.
    deck.reset();
    stations.reset();
    std::filesystem::remove_all(folder);
  }
  // A deck with or without a PC function.
  void Make(bool withPc) {
    // The old deck goes before the new one is built, so two decks never share the document. From
    // here until they are assigned again, player and host point to destroyed objects.
    deck.reset();
    auto p = std::make_unique<ScriptedPlayer>(&playerLog);
    // The pointer is taken before the move, because the deck owns the player afterwards and p is
    // empty.
    player = p.get();
    auto h = std::make_unique<RecordingHost>(&hostLog, withPc ? &pc : nullptr, &popup);
    host = h.get();
    deck = std::make_unique<CWebRadioDeck>(nullptr, &doc, nullptr, stations.get(), std::move(p), std::move(h));
    deck->Load();
    // Drops whatever building and loading logged, so a test sees only its own steps.
    Clear();
  }
  // Empties the records only. The player's fields, the pc.on switch and the deck's state stay as
  // they are.
  void Clear() {
    playerLog.clear();
    pcLog.clear();
    hostLog.clear();
    doc.ClearRecords();
    hints.hints.clear();
  }
  // Connects preset n and lets the stream report its first position.
  void PlayTo(int n) {
    deck->PlayDisc(1, n);
    // The scripted Open does not start playback, so the playing state is set by hand. The tick
    // then finds a position above 0, which ends the wait for the stream; 0.5 is shown as second 0.
    player->playState = player::kPlaying;
    player->readyState = player::kInteractive;
    player->position = 0.5;
    deck->OnTimer(0);
  }
  std::vector<int> Presets() { return hints.Values(hint::kCategoryWebRadio, pchint::kTrack); }

  std::string folder;
  unittest::TestDocument doc;
  unittest::HintLog hints;
  std::unique_ptr<CWebRadioStationList> stations;
  Log playerLog, pcLog, hostLog;
  RecordingPc pc{&pcLog};
  Popup popup{&hostLog};
  ScriptedPlayer* player = nullptr;
  RecordingHost* host = nullptr;
  // Declared last and so destroyed first, before the logs, popup and PC function that it reaches
  // through its player and host.
  std::unique_ptr<CWebRadioDeck> deck;
};

// With 20 presets, Previous from none or from 1 gives 20, and Next from 20 gives 1. While stopped,
// each step only moves the mark and plays a cue.
TEST_F(WebRadioDeckTest, NextAndPreviousWrapAndPlayStartsAtPresetOne) {
  deck->Previous();  // from none
  EXPECT_EQ(deck->GetCurrentTrack(), 20);
  deck->Next();
  EXPECT_EQ(deck->GetCurrentTrack(), 1);
  deck->Previous();
  EXPECT_EQ(deck->GetCurrentTrack(), 20);
  EXPECT_EQ(deck->GetTrackFlags(20, 1) & trackflag::kMark, trackflag::kMark);
  EXPECT_EQ(deck->GetTrackFlags(1, 1) & trackflag::kMark, 0);
  EXPECT_TRUE(playerLog.empty());  // stopped: nothing connects
  EXPECT_EQ(hostLog, (Log{"cue 2449", "cue 2449", "cue 2449"}));

  // Stop also forgets the current preset. With nothing selected either, the Play below has to fall
  // back to preset 1.
  deck->Stop();
  EXPECT_EQ(deck->GetCurrentTrack(), 0);
  Clear();
  deck->Play();
  ASSERT_FALSE(playerLog.empty());
  // The first and last entries are compared, so the address must be checked before it is opened,
  // while entries in between are left free.
  EXPECT_EQ(playerLog[0], "check http://s1.example/");
  EXPECT_EQ(playerLog.back(), "open http://s1.example/");
  // Playing: Next connects the next preset.
  player->playState = player::kPlaying;
  deck->Next();
  EXPECT_EQ(playerLog.back(), "open http://s2.example/");
}

TEST_F(WebRadioDeckTest, ASelectedPresetIsPlayedWhenNoneIsCurrent) {
  // The selection is made with no current preset, so Play must take 7 and not its fallback, preset
  // 1.
  deck->SetTrackFlags(7, trackflag::kSelected, 1);
  deck->Play();
  EXPECT_EQ(deck->GetCurrentTrack(), 7);
  EXPECT_EQ(playerLog.back(), "open http://s7.example/");
}

TEST_F(WebRadioDeckTest, TheUnitsDisplayFollowsAConnectInOrder) {
  PlayTo(3);
  // Connect: state, preset, "Connecting"; the first position: preset,
  // end of buffering and clear, then the time.
  EXPECT_EQ(pcLog, (Log{"state 21 17", "preset 3", "message 97", "preset 3", "clear", "clear", "time 3 0"}));
  // The looping cue and the popup cover the wait, and the popup closes with the first position.
  // StopCue is not logged, so the end of the loop does not appear here.
  EXPECT_EQ(hostLog, (Log{"cue 2461 loop", "popup Connecting...", "timer 2096", "popup closed"}));
  EXPECT_FALSE(deck->IsWaiting());
  // Buffering: the status popup and the display show it; 100 % ends it at once.
  Clear();
  // Event 4 with 1 begins buffering, and OnTimer(1) then reads the percentage from the player. The
  // popup pads the number to three places, so 40 has one more space before it than 100.
  player->Fire(4, 1);
  player->buffering = 40;
  deck->OnTimer(1);
  player->buffering = 100;
  deck->OnTimer(1);
  EXPECT_EQ(pcLog, (Log{"buffer 40", "buffer 100", "clear"}));
  EXPECT_EQ(hostLog, (Log{"timer 2097", "popup Buffer...  40%", "popup Buffer... 100%", "popup closed"}));
  // Stop: cue, stream stopped, display cleared, stopped state, no current preset.
  Clear();
  deck->Stop();
  EXPECT_EQ(playerLog, (Log{"stop stream", "clear name"}));
  // The whole list is compared, so the two clears and their place before the stopped state are
  // fixed too. A change in the order of the deck's stop steps shows up here.
  EXPECT_EQ(pcLog, (Log{"clear", "clear", "state 21 16", "preset 0", "time 0 -1"}));
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
  EXPECT_EQ(deck->GetCurrentTrack(), 0);
  EXPECT_EQ(hints.Values(hint::kCategoryWebRadio, pchint::kTime), (std::vector<int>{-1}));
}

TEST_F(WebRadioDeckTest, ElapsedTimeKeepsRisingWhenTheStreamsClockRestarts) {
  PlayTo(1);
  // The position falls from 4.0 to 0.4, which the deck must take as a restarted clock. It keeps
  // the 4 seconds and adds the new count, ending at 4.0 + 3.1, or 7 whole seconds. Without the
  // carry the shown time would drop from 4 to 0 and the list would not be sorted.
  for (double p : {1.2, 2.9, 4.0, 0.4, 1.6, 3.1}) {
    player->position = p;
    deck->OnTimer(0);
  }
  // 4.0 accumulated when the clock went back; then 3.1 more.
  EXPECT_EQ(deck->GetElapsedSeconds(), 7);
  const auto seen = hints.Values(hint::kCategoryWebRadio, pchint::kTime);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(deck->GetDiscTime(1, 3), 7);
  // The elapsed time is still 7 at this point, but a stopped player makes the disc time -1,
  // meaning none.
  player->playState = player::kStopped;
  EXPECT_EQ(deck->GetDiscTime(1, 3), -1);
}

// The user's Stop, or the program's end (which must not wait for a station,
// nor be held by a box), during the address check.
TEST_F(WebRadioDeckTest, StopOrTheProgramsEndDuringTheCheckCancelsItQuietly) {
  for (auto [byEnd, pcOn] : {std::pair{false, true}, {false, false}, {true, true}, {true, false}}) {
    SCOPED_TRACE(std::string(byEnd ? "the end" : "Stop") + (pcOn ? ", PC function on" : ""));
    player->duringCheck = [&, byEnd = byEnd] {
      // The end of the program only sets a flag. Unlike Stop, nothing calls the deck, so it must
      // look at the flag itself while the check runs.
      if (byEnd) host->exitRequested = true;
      else deck->Stop();
    };
    host->exitRequested = false;
    pc.on = pcOn;
    Clear();
    // Left set by the round before, this would make the check return 0 by itself, and the round
    // would prove nothing about the deck.
    player->cancelled = false;
    deck->PlayDisc(1, 4);
    EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
    EXPECT_FALSE(deck->IsConnecting());
    EXPECT_NE(std::find(playerLog.begin(), playerLog.end(), "cancel check"), playerLog.end());
    EXPECT_EQ(std::count_if(playerLog.begin(), playerLog.end(), [](auto& s) { return s.starts_with("open"); }), 0);
    for (const auto& h : hostLog) EXPECT_FALSE(h.starts_with("box")) << h;
    EXPECT_FALSE(popup.shown);
  }
}

// Each case runs on a fresh deck and must end stopped, with the popup closed and the expected box
// or none.
TEST_F(WebRadioDeckTest, FailuresShowBoxesOnlyWhileThePcFunctionIsOff) {
  struct Case {
    const char* name;
    bool pcPresent, pcOn;
    // Takes the fixture as an argument because Make replaces the player and deck for each case;
    // pointers caught when the table was built would be stale.
    std::function<void(WebRadioDeckTest&)> fail;
    int box;  // 0: none
  };
  // The last two cases fire the same error and differ only in the first position, which PlayTo
  // delivers. Before it the error counts as a failed connect and shows a box; after it the deck
  // stops without one, even with the PC function off.
  const Case cases[] = {
      {"check fails, PC function on", true, true, [](auto& t) { t.player->checkResult = 0, t.deck->PlayDisc(1, 2); }, 0},
      {"check fails, PC function off", true, false, [](auto& t) { t.player->checkResult = 0, t.deck->PlayDisc(1, 2); },
       kMsgCannotConnect},
      {"check fails, no PC function", false, false,
       [](auto& t) { t.player->checkResult = 0, t.deck->PlayDisc(1, 2); }, kMsgCannotConnect},
      {"disconnected, PC function on", true, true, [](auto& t) { t.PlayTo(2), t.player->Fire(3); }, 0},
      {"disconnected, PC function off", true, false, [](auto& t) { t.PlayTo(2), t.player->Fire(3); },
       kMsgDisconnected},
      {"error while connecting, PC function off", true, false,
       [](auto& t) { t.deck->PlayDisc(1, 2), t.player->errorCode = 5, t.player->Fire(5); }, kMsgCannotConnect},
      {"error while playing", true, false, [](auto& t) { t.PlayTo(2), t.player->errorCode = 5, t.player->Fire(5); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.pcPresent);
    // Set on each round because Make does not touch the switch, which keeps the value of the case
    // before.
    pc.on = c.pcOn;
    player->checkResult = 1;
    c.fail(*this);
    EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
    Log boxes;
    for (const auto& h : hostLog)
      if (h.starts_with("box")) boxes.push_back(h);
    // The match is exact: with no failure text the box must carry the bare number, without a colon
    // and an empty reason.
    EXPECT_EQ(boxes, c.box == 0 ? Log{} : Log{"box " + std::to_string(c.box)});
    EXPECT_FALSE(popup.shown);
  }
}

// A failed play says why below the usual text; without a sound output
// nothing is connected and the box says so.
TEST_F(WebRadioDeckTest, AFailedPlaySaysWhy) {
  Make(true);
  pc.on = false;
  player->checkResult = 0;
  player->failure = "The station's server answered with status 404.";
  deck->PlayDisc(1, 2);
  // Returns the whole host log with a failure, so the report shows which boxes did appear.
  const auto logged = [&](const std::string& line) {
    std::string all;
    for (const auto& l : hostLog) all += l + "; ";
    return std::find(hostLog.begin(), hostLog.end(), line) != hostLog.end() ? ::testing::AssertionSuccess()
                                                                           : ::testing::AssertionFailure() << all;
  };
  EXPECT_TRUE(logged("box 63483: The station's server answered with status 404."));
  Clear();
  player->checkResult = 1;
  player->cancelled = false;  // the failed check stopped itself
  deck->PlayDisc(1, 2);
  // No position has been reported yet, so this error still belongs to the connect. The new failure
  // text must replace the one from the failed check.
  player->errorCode = 5;
  player->failure = "Could not open the stream.";
  player->Fire(5);
  EXPECT_TRUE(logged("box 63483: Could not open the stream."));

  Clear();
  // The missing output has to be noticed before the address check: the log may hold neither a
  // check nor an open.
  player->soundOutput = false;
  deck->PlayDisc(1, 3);
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
  // No row stays marked as playing.
  EXPECT_EQ(deck->GetCurrentTrack(), 0);
  for (int n = 1; n <= kPresets; ++n) EXPECT_EQ(deck->GetTrackFlags(n, 1) & trackflag::kMark, 0) << n;
  for (const auto& l : playerLog) EXPECT_FALSE(l.starts_with("check") || l.starts_with("open")) << l;
  // The text is passed as the reason and the message id is 0, so no stored message is named.
  EXPECT_TRUE(logged(std::string("box 0: ") + kNoSoundOutput));
  // With the PC function on, the stereo's display tells it instead.
  Clear();
  pc.on = true;
  deck->PlayDisc(1, 4);
  for (const auto& h : hostLog) EXPECT_FALSE(h.starts_with("box")) << h;
  EXPECT_NE(std::find(pcLog.begin(), pcLog.end(), "message 354"), pcLog.end());
}

// Event 5 alone does not stop the deck; the error code read from the player decides. The logs are
// emptied after the connect, so anything in them would come from the error.
TEST_F(WebRadioDeckTest, TheIgnoredErrorLeavesTheStreamPlaying) {
  PlayTo(5);
  Clear();
  player->errorCode = player::kIgnoredError;
  player->Fire(5);
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kPlay);
  EXPECT_TRUE(playerLog.empty());
  EXPECT_TRUE(pcLog.empty());
}

TEST_F(WebRadioDeckTest, PauseResumesAndRefusesWhileWaiting) {
  deck->PlayDisc(1, 1);  // still waiting for the first position
  Clear();
  // A refused pause returns the playing state and puts message 353 on the display; the player gets
  // no command.
  EXPECT_EQ(deck->Pause(), PlayStateByte(PlayState::kPlay));
  EXPECT_EQ(pcLog, (Log{"message 353"}));
  player->playState = player::kPlaying;
  player->position = 1;
  deck->OnTimer(0);
  Clear();
  deck->Pause();
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kPause);
  deck->Play();
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kPlay);
  // Play after a pause resumes the open stream: the address is neither checked nor opened again.
  EXPECT_EQ(playerLog, (Log{"pause", "resume"}));
  EXPECT_EQ(hostLog, (Log{"cue 2448", "cue 2448"}));
}

TEST_F(WebRadioDeckTest, MovingPresetsKeepsTheCurrentStation) {
  struct Case {
    int current, from, to, expected;
  };
  // Moving 2 to 5 shifts 3, 4 and 5 down by one, so a current 4 becomes 3, a current 2 follows to
  // 5, and 6 stays. Moving 7 to 3 shifts 3 to 6 up, so 3 becomes 4. With no current preset the
  // number stays 0, even when the whole list moves.
  for (const Case c : {Case{4, 2, 5, 3}, Case{2, 2, 5, 5}, Case{6, 2, 5, 6}, Case{3, 7, 3, 4}, Case{7, 7, 3, 3},
                       Case{0, 1, 20, 0}}) {
    deck->Stop();
    if (c.current != 0) deck->SelectPreset(c.current);
    const std::string url = stations->GetStationUrl(c.current);
    // A selection is made on purpose, because the move must clear it.
    deck->SetTrackFlags(9, trackflag::kSelected, 1);
    deck->MovePreset(c.from, c.to);
    EXPECT_EQ(deck->GetCurrentTrack(), c.expected) << c.current << " " << c.from << "->" << c.to;
    if (c.current != 0) {
      EXPECT_EQ(stations->GetStationUrl(c.expected), url);
    }
    EXPECT_EQ(deck->GetSelectedPreset(), 0);
    // Uses the station list and not the deck, so only the order is undone. Moving from 5 to 2 is
    // the exact reverse of 2 to 5, so each case starts from the same list.
    stations->MoveStation(c.to, c.from);  // back
  }
}

TEST_F(WebRadioDeckTest, PresetNamesAndDefaults) {
  // What is stored reaches the file at once, not only at the end.
  auto onDisk = [&](int n) { return CWebRadioStationList(folder).GetStationName(n); };
  // The check reads through a new station list built on the folder, so it sees the file and not
  // the names held in memory by the deck's own list.
  EXPECT_EQ(deck->SetPresetName(3, "Harbour"), 0);
  EXPECT_EQ(onDisk(3), "Harbour");
  deck->MovePreset(3, 4);
  EXPECT_EQ(onDisk(4), "Harbour");
  deck->MovePreset(4, 3);
  std::string out;
  deck->GetPresetName(3, &out);
  EXPECT_EQ(out, "Harbour");
  // Preset 0 stores nothing yet gives the same result as a stored name, so the return value does
  // not tell whether a name was kept.
  EXPECT_EQ(deck->SetPresetName(0, "x"), 0);
  deck->GetPresetName(0, &out);
  EXPECT_EQ(out, "");
  deck->ResetToDefaults();
  deck->GetPresetName(1, &out);
  EXPECT_EQ(out, "Built-in 1");
  EXPECT_EQ(onDisk(1), "Built-in 1");
  deck->GetPresetUrl(20, &out);
  EXPECT_EQ(out, "http://builtin20.example/live");
  EXPECT_GE(hints.Values(hint::kCategoryWebRadio, pchint::kTexts).size(), 1u);
  // A name is stored as the stereo shows it, which takes the PC function:
  // without one nothing is stored.
  Make(false);
  // Again the result is 0 although nothing is stored; the name from the reset above remains.
  EXPECT_EQ(deck->SetPresetName(2, "Plain"), 0);
  EXPECT_EQ(stations->GetStationName(2), "Built-in 2");
}

// A stop while the stream is loading and cannot stop yet waits, pumping,
// until the player's open state changes to one other than 0.
TEST_F(WebRadioDeckTest, AStopWhileLoadingWaitsForTheStreamToOpen) {
  deck->PlayDisc(1, 3);
  ASSERT_EQ(player->ReadyState(), player::kLoading);
  // From now on Stop cannot finish by itself and has to pump. The hook below delivers the events
  // that a real stream would raise meanwhile.
  player->canStopLoading = false;
  int pumps = 0;
  host->onPump = [&] {
    ++pumps;
    if (pumps == 1) player->Fire(0, 1, 0);  // from 1 to 0: still waiting
    if (pumps == 2) player->Fire(0, 0, 3);  // opened
  };
  Clear();
  deck->Stop();
  // Exactly two: the first event goes to state 0 and must not end the wait, the second goes to 3
  // and must. The count below shows that loading is cancelled once and not on every pump.
  EXPECT_EQ(pumps, 2);
  EXPECT_EQ(std::count(playerLog.begin(), playerLog.end(), "cancel loading"), 1);
  EXPECT_EQ(deck->CurrentPlayState(), PlayState::kStop);
}

// ---------------------------------------------------------------------------
// The preset dialog

class WebRadioPresetDialog : public WebRadioDeckTest {
 public:
  void TearDown() override {
    // The hooks are set through free functions and outlast a test, while the test's lambdas refer
    // to its local variables. They are cleared here so that none is called after those are gone.
    plat::test::SetMessageBoxHook(nullptr);
    plat::test::SetMenuHook(nullptr);
    plat::test::SetDialogHook(nullptr);
    WebRadioDeckTest::TearDown();
  }
  // Runs the dialog with `body` in its loop; ends it with Cancel unless the
  // body ended it.
  int Run(const std::function<void(CWebRadioPresetDlg&)>& body) {
    CWebRadioPresetDlg dlg(nullptr, nullptr, deck.get());
    bool shown = false;
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      // The hook is called for other dialogs too. Cancelling them keeps an unexpected one from
      // holding up the test.
      if (&d != &dlg) return d.EndDialog(plat::IDCANCEL);
      shown = true;
      // Handles what opening the dialog queued, so the body finds the fields filled.
      EXPECT_TRUE(plat::test::Flush());
      body(dlg);
      if (!dlg.IsEnded()) dlg.EndDialog(plat::IDCANCEL);
    });
    const int result = dlg.DoModal();
    plat::test::SetDialogHook(nullptr);
    // Without this check a dialog that never opened would skip the body and all its expectations,
    // and the test would pass.
    EXPECT_TRUE(shown) << "the preset dialog did not open";
    return result;
  }
  std::string Name(int n) {
    std::string out;
    deck->GetPresetName(n, &out);
    return out;
  }
  std::string Url(int n) {
    std::string out;
    deck->GetPresetUrl(n, &out);
    return out;
  }
};

// The number field decides: empty, 0 or beyond the presets stores nothing;
// there is no overwrite question and the number does not advance.
TEST_F(WebRadioPresetDialog, MemoryStoresUnderAValidNumberOnly) {
  struct Case {
    const char* text;
    int stored;  // preset that takes the fields, 0 none
  };
  const Case cases[] = {{"", 0}, {"0", 0}, {"21", 0}, {"5", 5}, {"20", 20}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.text);
    // Each case starts from the built-in list, so a name stored by the case before cannot be taken
    // for this one's.
    deck->ResetToDefaults();
    const std::string before5 = Name(5), before20 = Name(20);
    int boxes = 0;
    // Answers OK, so an unexpected question would not block the test or stop the store; the count
    // alone gives it away.
    plat::test::SetMessageBoxHook([&](const std::string&, const std::string&, plat::UINT) {
      ++boxes;
      return plat::IDOK;
    });
    Run([&](CWebRadioPresetDlg& dlg) {
      dlg.PresetSpin().SetText(cs.text);
      dlg.NameBox().SetText("Pier Radio");
      dlg.UrlField().SetText("http://pier.example/live");
      dlg.OnMemory();
      EXPECT_EQ(dlg.PresetSpin().GetText(), cs.text);
    });
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(Name(5), cs.stored == 5 ? "Pier Radio" : before5);
    EXPECT_EQ(Name(20), cs.stored == 20 ? "Pier Radio" : before20);
    if (cs.stored != 0) {
      EXPECT_EQ(Url(cs.stored), "http://pier.example/live");
    }
  }
}

// An address that can never play is refused at Memory with its reason: the
// name typed is stored, the address kept as it was, and both fields stay as
// typed so that the address can be mended. One that may play later (nobody
// answers on its port now) is stored.
TEST_F(WebRadioPresetDialog, MemoryRefusesAnAddressThatCanNeverPlay) {
  // The first three fail by their form: two schemes that cannot be streamed and an address over
  // 5000 characters long. The last is well formed, and its silent port is no reason to refuse it.
  const struct {
    std::string url;
    bool stored;
  } cases[] = {
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"http://127.0.0.1/" + std::string(5000, 'x'), false},
      {"http://127.0.0.1:1/live", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 40));
    deck->SetPresetName(4, "Before");
    deck->SetPresetUrl(4, "http://before.example/");
    std::vector<std::string> boxes;
    plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
      boxes.push_back(text);
      return plat::IDOK;
    });
    Run([&](CWebRadioPresetDlg& dlg) {
      dlg.PresetSpin().SetText("4");
      dlg.NameBox().SetText("After");
      dlg.UrlField().SetText(c.url);
      dlg.OnMemory();
      EXPECT_TRUE(plat::test::Flush());
      EXPECT_FALSE(dlg.IsEnded());
      EXPECT_EQ(dlg.NameBox().GetText(), "After");
      EXPECT_EQ(dlg.UrlField().GetText(), c.url);
    });
    EXPECT_EQ(Name(4), "After");
    EXPECT_EQ(Url(4), c.stored ? c.url : "http://before.example/");
    if (c.stored) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      // The reason is taken from the same check that the dialog's text must quote, so this fixes
      // how the message is put together and not the wording of each reason.
      EXPECT_EQ(boxes[0], "This address cannot be played, so it was not stored.\n" + WebAddressProblem(c.url));
    }
  }
}

// A pane that edits a preset's title in place as the dialog opens: the
// panes are asked to write it first, and the dialog shows the written name.
class EditingPane : public plat::CView {
 public:
  explicit EditingPane(CWebRadioDeck* deck) : m_deck(deck) {}
  void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject* pHint) override {
    // The cast gives null for a missing hint or one of another type, so both are passed over.
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    if (h != nullptr && lHint == hint::kHintNumber && h->m_nCode == HintCode::kEndEdits && editing) {
      // Cleared before the name is written, so an update set off by the write finds no edit left
      // and does not write again.
      editing = false;
      m_deck->SetPresetName(7, "Typed in the list");
    }
  }
  bool editing = true;

 private:
  CWebRadioDeck* m_deck;
};

TEST_F(WebRadioPresetDialog, OpeningWritesTheTitleBeingEditedInTheListFirst) {
  deck->SetPresetName(7, "Seven");
  deck->SetTrackFlags(7, trackflag::kSelected, 1);
  EditingPane pane(deck.get());
  doc.AddView(&pane);
  Run([&](CWebRadioPresetDlg& dlg) {
    // The body runs once the dialog is open, so a cleared flag here proves that the pane was asked
    // before that.
    EXPECT_FALSE(pane.editing);
    EXPECT_EQ(dlg.NameBox().GetText(), "Typed in the list");
  });
  // The pane is a local object; the document must let go of it before it is destroyed.
  doc.RemoveView(&pane);
  EXPECT_EQ(Name(7), "Typed in the list");
}

// It opens on the selected preset, else the current one, else preset 1;
// a built-in station chosen in the name box fills both fields and stores
// nothing until Memory.
TEST_F(WebRadioPresetDialog, OpensOnThePresetAndABuiltInStationFillsTheFields) {
  deck->SetPresetName(7, "Seven");
  deck->SetTrackFlags(7, trackflag::kSelected, 1);
  std::string third, thirdUrl;
  deck->GetDefaultName(3, &third);
  deck->GetDefaultUrl(3, &thirdUrl);
  // The name is looked up in the menu further down, so an empty one would make the choice
  // meaningless.
  ASSERT_FALSE(third.empty());
  Run([&](CWebRadioPresetDlg& dlg) {
    EXPECT_EQ(dlg.PresetSpin().GetValue(), 7);
    EXPECT_EQ(dlg.NameBox().GetText(), "Seven");
    EXPECT_EQ(dlg.UrlField().GetText(), "http://s7.example/");
    int tracked = 0;
    // Answers the menu with the command of the built-in station's entry, as if the user had picked
    // it.
    plat::test::SetMenuHook([&](const plat::test::MenuTrack& t) {
      ++tracked;
      return plat::test::FindMenuCommand(t.menu, third);
    });
    dlg.NameBox().OpenList(0, 0);
    // The choice, then the box's notice to the dialog.
    ASSERT_TRUE(plat::test::Flush());
    ASSERT_TRUE(plat::test::Flush());
    EXPECT_EQ(tracked, 1);
    EXPECT_EQ(dlg.NameBox().GetText(), third);
    EXPECT_EQ(dlg.UrlField().GetText(), thirdUrl);
    // Both fields already show the built-in station, yet the deck still holds the old name until
    // Memory is pressed below.
    EXPECT_EQ(Name(7), "Seven");
    EXPECT_TRUE(plat::test::Snapshot(dlg.GetSafeHwnd(), std::string(TAVREL_TEST_OUT_DIR) + "/web_radio_preset.png"));
    dlg.OnMemory();
  });
  EXPECT_EQ(Name(7), third);
  EXPECT_EQ(Url(7), thirdUrl);
}

// Reset overwrites every preset unless its question is answered Cancel (a
// question that cannot be shown does not cancel); the function-change
// report ends the dialog even with a zero parameter.
TEST_F(WebRadioPresetDialog, ResetUnlessCancelledAndAFunctionChangeCloses) {
  std::string first;
  deck->GetDefaultName(1, &first);
  for (int answer : {plat::IDCANCEL, plat::IDOK}) {
    SCOPED_TRACE(answer);
    deck->SetPresetName(1, "Mine");
    // Leaves only this round's hints, so the count at the end belongs to one press of Reset.
    hints.hints.clear();
    std::vector<std::string> asked;
    plat::test::SetMessageBoxHook([&](const std::string& text, const std::string&, plat::UINT) {
      asked.push_back(text);
      return answer;
    });
    Run([&](CWebRadioPresetDlg& dlg) {
      dlg.PresetSpin().SetValue(1);
      const plat::RECT r = CWebRadioPresetDlg::kResetRect;
      plat::test::Click(dlg.GetSafeHwnd(), r.left + 10, r.top + 10);
      // A failed assertion here leaves only the body, not the test; Run then still cancels the
      // dialog.
      ASSERT_TRUE(plat::test::Flush());
      if (answer == plat::IDOK) {
        EXPECT_EQ(dlg.NameBox().GetText(), first);
      }
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], plat::LoadString(CWebRadioPresetDlg::kOverwriteString));
    EXPECT_EQ(Name(1), answer == plat::IDOK ? first : "Mine");
    // The end-of-press hint goes out once after a reset and not at all after a cancelled one.
    EXPECT_EQ(hints.Values(hint::kCategoryWebRadio, HintCode::kPressEnded).size(), answer == plat::IDOK ? 1u : 0u);
  }
  // A question that cannot be shown, because another box is open, counts
  // as not cancelled.
  deck->SetPresetName(1, "Mine");
  int asked = 0;
  plat::test::SetMessageBoxHook([&](const std::string&, const std::string&, plat::UINT) {
    ++asked;
    return plat::IDCANCEL;
  });
  plat::InstanceLock otherBox;
  // Holding the lock by this name stands for another box being open, so the question cannot
  // appear.
  ASSERT_TRUE(otherBox.Acquire(kErrorShowingName));
  Run([&](CWebRadioPresetDlg& dlg) { dlg.OnReset(); });
  otherBox.Release();
  // The hook would have answered Cancel. That it was not called shows that the reset went ahead
  // without an answer.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Name(1), first);
  const int result = Run([&](CWebRadioPresetDlg& dlg) {
    plat::SendMessage(dlg.GetSafeHwnd(), appmsg::kDialogReport, 0xC870, 0);
    // Checked inside the body, before Run would end the dialog itself, so the end can only come
    // from the report.
    EXPECT_TRUE(dlg.IsEnded());
  });
  EXPECT_EQ(result, plat::IDCANCEL);
}

}  // namespace
