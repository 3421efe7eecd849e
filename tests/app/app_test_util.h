/*
 * Lets the application object and its document run without equipment, a person at the screen or
 * real sub-windows. A test installs the factory as the application's neighbour; the core then asks
 * it for windows, decks, the recording job and the CDDB manager, and the factory keeps plain
 * pointers through which the test sets states and reads recorded calls. Factory and decks write to
 * one shared log, so the order of creation, start and stop can be compared across models, and the
 * factory has to outlive the decks. Answers works apart from this, through hooks that hold for the
 * whole program.
 */
#pragma once
// Helpers of the application-core tests: a fresh program home per test, a
// fast test clock for the connection's fixed waits, a recorder that answers
// message boxes and modal dialogs, and a factory of stand-ins for the
// subsystems above the core.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/api/frames.h"
#include "app/api/recording.h"
#include "app/api/radio.h"
#include "app/api/cddb.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "tests/common/scoped_home.h"
#include "tests/common/test_home.h"
#include "tests/common/test_util.h"
#include "units/disc_deck.h"

namespace apptest {

std::string OutPath(const std::string& name);

using tavtest::ScopedHome;
using tavtest::FastClock;

// Answers message boxes and modal dialogs in place of the person and keeps
// what was shown.
class Answers {
 public:
  // The type is the whole flag word of the call, with buttons, icon and modality, so a test for
  // the buttons alone masks it with MB_TYPEMASK.
  struct Box {
    std::string text;
    plat::UINT type;
  };
  // Installs both hooks with a pointer to this object. A box is recorded first, then shown to
  // onBox, and only then answered from the queue, so onBox may still queue the answer to the very
  // box it is looking at.
  Answers();
  // Sets the hooks to null instead of putting earlier ones back, so the lifetimes of two recorders
  // must not overlap.
  ~Answers();
  // The hooks hold the address of this object; a copy would not be the one they write to, and its
  // end would clear them.
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;

  // The answers to the next boxes, in order; when they run out, a box is
  // closed (Cancel, OK, No or Abort).
  void QueueBoxAnswers(std::initializer_list<int> answers) { m_boxAnswers.insert(m_boxAnswers.end(), answers); }
  // Called while a box is open, before it is answered.
  std::function<void(const Box&)> onBox;
  // The result each modal dialog ends with (by default IDCANCEL).
  std::function<int(plat::Dialog&)> onDialog;

  // The reference given to onBox points into this vector and is good only until the next box is
  // recorded.
  std::vector<Box> boxes;
  std::vector<std::string> dialogs;  // caption, or the first static text when there is none

 private:
  std::deque<int> m_boxAnswers;
};

// ------------------------------------------------------------ stand-ins

class FakeFrame : public plat::Window {
 public:
  // With auto delete the object is freed together with its window, so frames are made with new and
  // must not be held by a smart pointer or placed on the stack.
  FakeFrame() { SetAutoDelete(true); }
  std::vector<std::string> calls;
};

class FakeDiscWin : public FakeFrame, public CDiscWinApi {
 public:
  explicit FakeDiscWin(int kind) : kindWord(kind) {}
  plat::Window* GetFrameWindow() override { return this; }
  int IsHidden() const override { return hidden; }
  void SetHidden(int flag) override { hidden = flag; }
  bool HasView() const override { return hasView; }
  bool IsViewBusy() const override { return busy; }
  // The callback runs ahead of the base class's handling of WM_DESTROY, so it still finds the
  // object and its members whole.
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
    if (msg == plat::WM_DESTROY && onDestroy) onDestroy();
    return FakeFrame::WindowProc(msg, w, l);
  }
  int kindWord;
  // Hidden from the start: a test that needs the window to count as showing has to clear this
  // itself.
  int hidden = 1;
  bool hasView = true;
  bool busy = false;
  std::function<void()> onDestroy;
};

class FakeTimerWin : public FakeFrame, public CTimerWinApi {
 public:
  plat::Window* GetFrameWindow() override { return this; }
  void CreateViews() override { calls.push_back("CreateViews"); }
  void ReadUnitAgain() override { calls.push_back("ReadUnitAgain"); }
};

class FakeClipWin : public FakeFrame, public CClipWinApi {
 public:
  plat::Window* GetFrameWindow() override { return this; }
  // 7 here and 8 in ShowEditor have no meaning of their own; they differ so that the application's
  // return value shows which of the two was called.
  int CreateEditorView(FunctionSlot src, int key, int track, int value, int show) override {
    calls.push_back("CreateEditorView " + Args(SlotNumber(src), key, track, value, show));
    return 7;
  }
  int ShowEditor(FunctionSlot src, int key, int track, int value, int fg) override {
    calls.push_back("ShowEditor " + Args(SlotNumber(src), key, track, value, fg));
    return 8;
  }
  // The test sets both flags by hand; creating or showing the editor does not change them.
  bool IsViewVisible() const override { return viewVisible; }
  bool HasFullScreen() const override { return fullScreen; }
  void SaveClipDatabases() override { calls.push_back("SaveClipDatabases"); }
  void SelectTrackClip(FunctionSlot src, int key, int track, int value, int background) override {
    calls.push_back("SelectTrackClip " + Args(SlotNumber(src), key, track, value, background));
  }
  static std::string Args(int a, int b, int c, int d, int e) {
    return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d) + "," +
           std::to_string(e);
  }
  bool viewVisible = false;
  bool fullScreen = false;
};

class FakeClipViewer : public FakeFrame, public CClipViewerApi {
 public:
  plat::Window* GetFrameWindow() override { return this; }
  void CreateViewerView() override { calls.push_back("CreateViewerView"); }
  void ShowViewer() override { calls.push_back("ShowViewer"); }
  void HideViewer() override { calls.push_back("HideViewer"); }
};

class FakeRecJob : public CAppRecJob {
 public:
  explicit FakeRecJob(int k) : kind(k) {}
  int GetState() const override { return state; }
  void AttachDevices(CDiscDeck* cd, CDiscDeck* mdA, CDiscDeck* pcCd, CDiscDeck* files, CDiscDeck* hd,
                     CDiscDeck* dvd) override {
    // The list keeps the parameter order, so index 0 is the CD deck and index 1 is MD-A. A later
    // call replaces it, and only the count tells that there were several.
    attached = {cd, mdA, pcCd, files, hd, dvd};
    ++attachCount;
  }
  int kind;
  // 0 is the idle state in which clip windows may open; other values hold them back while the
  // recording window shows.
  int state = 0;
  int attachCount = 0;
  std::vector<CDiscDeck*> attached;
};

// A PC-side deck that only records its start and its stops (and, given a
// list, its deletion).
class FakeDeck : public CDiscDeck {
 public:
  // The base class gets null for everything but address and document, so no link is needed. The
  // log pointer is used without a check and must stay valid as long as the deck.
  FakeDeck(int address, CUnitDocument* doc, std::vector<std::string>* log, std::string name, int refresh = 0,
           std::vector<std::string>* deletions = nullptr)
      : CDiscDeck(address, nullptr, doc, nullptr, nullptr), m_log(log), m_name(std::move(name)), m_refresh(refresh),
        m_deletions(deletions) {}
  ~FakeDeck() override {
    if (m_deletions != nullptr) m_deletions->push_back(m_name);
  }
  // The start is logged before the chosen result is returned, so a deck that fails to start still
  // leaves its line in the log.
  int Refresh() override {
    m_log->push_back("start " + m_name);
    return m_refresh;
  }
  int Stop() override {
    m_log->push_back("stop " + m_name);
    return 0;
  }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
  int m_refresh;
  std::vector<std::string>* m_deletions;
};

// The PC function: a plain model that, given a list, records its deletion.
class FakePcFunction : public CUnitComponent {
 public:
  FakePcFunction(CUnitDocument* doc, std::vector<std::string>* deletions)
      : CUnitComponent(0, nullptr, doc), m_deletions(deletions) {}
  ~FakePcFunction() override {
    if (m_deletions != nullptr) m_deletions->push_back("pcfunction");
  }

 private:
  std::vector<std::string>* m_deletions;
};

class FakeCddb : public CCddbManagerApi {
 public:
  bool CreateHostWindow(plat::Window*) override { return true; }
  int GetAutoLookup() override { return 0; }
  int AttachClient(int) override { return 0; }
  int DetachClient() override {
    ++detached;
    return 0;
  }
  int CancelClient(int) override { return 0; }
  int RequestLookup(const CCddbTocRequest&, int) override { return 0; }
  CCddbDiscInfo GetResult() override { return result; }
  void SubmitDiscInfo(const CCddbDiscInfo& info) override { submitted.push_back(info); }
  int GenreNumber(const std::string& name) override { return name == "Rock" ? 17 : -1; }
  CCddbDiscInfo result;
  std::vector<CCddbDiscInfo> submitted;
  int detached = 0;
};

// Creates the stand-ins and keeps pointers to them (the frames delete
// themselves with their windows; DestroyFrames closes those still open).
class FakeFactory : public testparts::NeighbourFactory {
 public:
  ~FakeFactory() override { DestroyFrames(); }
  // The handles are kept apart from the typed lists because a window may have been closed before,
  // and IsWindow passes over those. Clearing the list makes a second call, such as the one from
  // the destructor, do nothing. The typed lists are left as they are, so their pointers must not
  // be used afterwards.
  void DestroyFrames() {
    for (plat::HWND h : frames)
      if (plat::IsWindow(h)) plat::DestroyWindow(h);
    frames.clear();
  }
  CDiscWinApi* NewDiscWindow(int kindWord) override { return Keep(new FakeDiscWin(kindWord), &discWins); }
  CTimerWinApi* NewTimerWindow() override { return Keep(new FakeTimerWin, &timerWins); }
  CClipWinApi* NewClipWindow() override { return Keep(new FakeClipWin, &clipWins); }
  CClipViewerApi* NewClipViewer() override { return Keep(new FakeClipViewer, &clipViewers); }

  // Asked when a model is made, so changing logDeletions later has no effect on models that
  // already exist.
  std::vector<std::string>* Deletions() { return logDeletions ? &deleted : nullptr; }
  // Ownership goes to the caller. recJob points to the newest job only and is good as long as its
  // owner keeps it.
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit*, int kind) override {
    auto job = std::make_unique<FakeRecJob>(kind);
    recJob = job.get();
    log.push_back("new recjob " + std::to_string(kind));
    return job;
  }
  std::unique_ptr<CDiscDeck> NewPcCdDeck(CCommDriver*, CUnitDocument* doc, CSystemUnit*, CDiscDatabase*,
                                         plat::HWND) override {
    log.push_back("new pccd");
    return std::make_unique<FakeDeck>(0x30, doc, &log, "pccd", pcCdRefresh, Deletions());
  }
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver*, CUnitDocument* doc, CSystemUnit*, CDiscDatabase*,
                                              plat::HWND) override {
    log.push_back("new files");
    return std::make_unique<FakeDeck>(0x31, doc, &log, "files", 0, Deletions());
  }
  std::unique_ptr<CUnitComponent> NewPcFunction(CCommDriver*, CUnitDocument* doc, CSystemUnit*) override {
    log.push_back("new pcfunction");
    return std::make_unique<FakePcFunction>(doc, Deletions());
  }
  std::unique_ptr<CDiscDeck> NewMusicLibDeck(CCommDriver*, CUnitDocument* doc, CSystemUnit*, CDiscDatabase*,
                                             plat::HWND) override {
    log.push_back("new musiclib");
    return std::make_unique<FakeDeck>(0x32, doc, &log, "musiclib", 0, Deletions());
  }
  std::unique_ptr<CWebRadioStationListApi> NewWebRadioStationList() override {
    log.push_back("new stations");
    return std::make_unique<CWebRadioStationListApi>();
  }
  std::unique_ptr<CDiscDeck> NewWebRadioDeck(CCommDriver*, CUnitDocument* doc, CSystemUnit*,
                                             CWebRadioStationListApi* stations, plat::HWND) override {
    log.push_back(std::string("new webradio") + (stations != nullptr ? " with stations" : ""));
    return std::make_unique<FakeDeck>(0x31, doc, &log, "webradio", 0, Deletions());
  }
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver*, CUnitDocument* doc, plat::HWND, CSystemUnit*,
                                       CAppRecJob*) override {
    log.push_back("new hd");
    return std::make_unique<FakeDeck>(0x60, doc, &log, "hd", 0, Deletions());
  }
  std::unique_ptr<CStationDatabaseApi> NewStationDatabase(CTuner*) override {
    log.push_back("new stationdb");
    return std::make_unique<CStationDatabaseApi>();
  }
  std::unique_ptr<CCddbManagerApi> NewCddbManager() override {
    log.push_back("new cddb");
    auto m = std::make_unique<FakeCddb>();
    cddb = m.get();
    return m;
  }

  std::vector<std::string> log;
  // The models made while it is set record their deletion in `deleted`
  // (the factory must then outlive them).
  bool logDeletions = false;
  std::vector<std::string> deleted;
  std::vector<plat::HWND> frames;
  std::vector<FakeDiscWin*> discWins;
  std::vector<FakeTimerWin*> timerWins;
  std::vector<FakeClipWin*> clipWins;
  std::vector<FakeClipViewer*> clipViewers;
  FakeRecJob* recJob = nullptr;
  FakeCddb* cddb = nullptr;
  int pcCdRefresh = 0;

 private:
  // Takes the concrete type, so one call serves both lists: the typed pointer for the test and the
  // Window base for closing. The cast names that base because the frames also derive from an
  // interface class.
  template <class T>
  T* Keep(T* frame, std::vector<T*>* list) {
    list->push_back(frame);
    frames.push_back(static_cast<plat::Window*>(frame));
    return frame;
  }
};

}  // namespace apptest
