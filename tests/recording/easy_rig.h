#pragma once
// The program's document against the simulated stereo with the real
// recording job, for the easy bar's recording steps: a host window that
// takes the wizard's commands and timers as the easy view does, and a view
// that passes the document's hints to the wizard.
#include <gtest/gtest.h>

#include <functional>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/api/pc_sources.h"
#include "app/quenday_doc.h"
#include "discdb/disc_database.h"
#include "platform/core/docview.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "program/startup.h"
#include "recording/easy_panel.h"
#include "recording/easy_view.h"
#include "recording/easy_wizard.h"
#include "recording/rec_job.h"
#include "sim/profile.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/common/neighbour_parts.h"
#include "tests/common/stereo_watch.h"
#include "units/disc_deck.h"
#include "units/update_hint.h"

namespace easytest {

// Preset names as the station database gives them.
class Stations : public CStationDatabaseApi {
 public:
  std::string GetPresetName(int n, int band) const override {
    return (band == 0 ? "FM Station " : "AM Station ") + std::to_string(n);
  }
};

// The music-file source as the easy bar sees it: album titles from its
// database, and the albums it was asked to load.
class Files : public CDiscDeck, public CFileMediaApi {
 public:
  Files(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit, CDiscDatabase* db)
      : CDiscDeck(0x31, link, doc, unit, db), m_pDb(db) {}
  int Refresh() override { return 0; }
  int GetDiscText(int, std::string* out, int record) override {
    std::string first;
    m_pDb->GetTitles(record, first, *out);
    return 0;
  }
  int IsTrackFileMissing(int, int) override { return 0; }
  int PlayDisc(int disc, int track) override {
    played.push_back({disc, track});
    return 0;
  }
  std::vector<std::pair<int, int>> played;

 private:
  CDiscDatabase* m_pDb;
};

class Factory : public apptest::FakeFactory {
 public:
  bool withFiles = false;
  Files* files = nullptr;
  std::unique_ptr<CDiscDeck> NewAudioFileDeck(CCommDriver* link, CUnitDocument* doc, CSystemUnit* unit,
                                              CDiscDatabase* db, plat::HWND) override {
    if (!withFiles) return nullptr;
    auto deck = std::make_unique<Files>(link, doc, unit, db);
    files = deck.get();
    return deck;
  }
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit* unit, int kind) override {
    if (kind != CAppRecJob::kKindMd) return otherJob ? otherJob() : nullptr;
    return std::make_unique<CRecJob>(unit, kind);
  }
  // The job of a system without the MD deck (none when unset).
  std::function<std::unique_ptr<CAppRecJob>()> otherJob;
  // The hard-disk unit's model (the fake one of the factory when unset).
  std::function<std::unique_ptr<CDiscDeck>(CUnitDocument*)> hdDeck;
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver* link, CUnitDocument* doc, plat::HWND wnd, CSystemUnit* unit,
                                       CAppRecJob* job) override {
    return hdDeck ? hdDeck(doc) : apptest::FakeFactory::NewHdDeck(link, doc, wnd, unit, job);
  }
  std::unique_ptr<CStationDatabaseApi> NewStationDatabase(CTuner*) override { return std::make_unique<Stations>(); }
};

// Stands where the easy view stands for the wizard.
class Host : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM w, plat::LPARAM l) override {
    if (msg == plat::WM_COMMAND) commands.push_back(static_cast<int>(plat::LOWORD(w)));
    if (msg == plat::WM_TIMER && wizard != nullptr) {
      plat::KillTimer(this, w);
      if (w == CEasyWizard::kTimerTimeout) wizard->SetTimeoutDone(true);
      if (w == CEasyWizard::kTimerPause) wizard->SetPauseDone(true);
    }
    return plat::Window::WindowProc(msg, w, l);
  }
  CEasyWizard* wizard = nullptr;
  std::vector<int> commands;
};

class HintView : public plat::CView {
 public:
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* hint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(hint);
    if (h == nullptr) return;
    hints.push_back(*h);
    if (wizard != nullptr) wizard->OnUpdate(*h);
  }
  CEasyWizard* wizard = nullptr;
  std::vector<CUpdateHint> hints;
};

// The K704VT (CD changer, MD-A, tuner) with short discs; `md` describes the
// MD in MD-A, `extra` adds statements.
inline std::string K704vt(const std::string& md, const std::string& extra = "") {
  return "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
         "function cd\n"
         "cd 1\n  title Short One\n  track 0:06 Alpha\n  track 0:05 Beta\n"
         "cd 2\n  title Short Two\n  track 0:05 Gamma\n  track 0:06 Delta\n  track 0:04 Epsilon\n"
         "tuner\n  band fm\n  fm 87.50 89.10 91.30 93.70 95.90 98.10 101.50 104.30\n" +
         extra + "md-a\n" + md;
}

class Program : public ::testing::Test {
 protected:
  void StartWith(const std::string& profileText) {
    std::string error;
    auto profile = sim::Profile::Parse(profileText, &error);
    ASSERT_TRUE(profile.has_value()) << error;
    watch.reset();
    stereo = std::make_unique<sim::Stereo>(*profile);
    ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
    plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
    plat::WriteProfileInt("K704VT\\MainBar", "Port", 1);
    testparts::SetNeighbours(app, &factory);
    app.Parts().RegisterWindow(WindowKind::kEasyView, [this](int) -> CAppFrameApi* { return new CEasyView(&app); });
    ProvideParts();
    ASSERT_EQ(app.InitInstance(), 1);
    doc = app.m_pDoc;
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(host.CreateEx(0, "EasyHost", plat::WS_POPUP, 0, 0, 10, 10, nullptr));
    wizard = std::make_unique<CEasyWizard>(&host, &app);
    host.wizard = wizard.get();
    hints.wizard = wizard.get();
    doc->AddView(&hints);
  }
  // Parts a test adds to the neighbours before start-up, which already
  // makes the easy view (and with it the view's function panel).
  virtual void ProvideParts() {}
  void TearDown() override {
    if (doc != nullptr) doc->RemoveView(&hints);
    wizard.reset();
    if (host.GetSafeHwnd()) host.DestroyWindow();
    app.ExitInstance();
    plat::PumpPending();
    ::unsetenv("TAVREL_COM1");
  }
  // Pumps until the condition holds; asked to, lets the stereo's time pass
  // a second a turn (the windows' own timers run in real time) once the
  // program has caught up with the second before. The bound only ends a
  // failing test.
  template <class Pred>
  bool PumpUntil(Pred pred, bool playing = false) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tavtest::kPatienceMs);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (playing && tavtest::CatchUp(*stereo, *watch, [] { plat::test::Flush(); }) && !pred())
        stereo->Advance(1000);
      plat::PumpOneMessage(std::chrono::milliseconds(playing ? 20 : 5));
    }
    plat::test::Flush();
    return true;
  }
  CEasyStepPanel* Panel() const { return wizard->GetPanel(); }
  template <class T>
  T* PanelAs() const { return dynamic_cast<T*>(wizard->GetPanel()); }
  // Acts on a button of the current panel as a key press on it does.
  void Press(int button) {
    ASSERT_NE(Panel(), nullptr);
    const plat::RECT r = Panel()->Button(button).GetRect();
    Panel()->PressAt(plat::POINT{r.left + 4, r.top + 4});
  }

  apptest::ScopedHome home;
  apptest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  Factory factory;
  apptest::Answers answers;
  CQuendayMain app;
  CQuendayDoc* doc = nullptr;
  Host host;
  HintView hints;
  std::unique_ptr<CEasyWizard> wizard;
};

}  // namespace easytest
