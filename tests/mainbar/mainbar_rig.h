#pragma once
// The main bar over the simulated stereo: a program home of its own, a test
// clock, the stereo on a pseudo-terminal, the application object with its
// connected driver (handed to the view as its host; a test may give it a
// watcher of other programs), the program's document with every model started, a
// stand-in frame that routes the stereo's reports to the models as the main
// frame does, and the main bar view docked in it.
//
// Header only: the tests and the benchmark share it.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "link/program_messages.h"
#include "mainbar/main_bar_view.h"
#include "app/app_watcher.h"
#include "app/quenday_app.h"
#include "app/api/recording.h"
#include "app/quenday_doc.h"
#include "skin/volume_bar.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "sim/stereo.h"
#include "tests/common/stereo_watch.h"
#include "tests/common/test_util.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"

namespace mbtest {

// A program home of its own (profile, data and runtime folders).
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& under) {
    // Without its folder there would be no home, and the program's files
    // would go to the user's own data folder.
    std::error_code made;
    std::filesystem::create_directories(under, made);
    std::string tmpl = under + "/home-XXXXXX";
    if (::mkdtemp(tmpl.data()) != nullptr) m_path = tmpl;
    ::setenv("TAVREL_HOME", m_path.c_str(), 1);
    plat::ProfileReload();
  }
  ~ScopedHome() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::string m_path;
};

// A manual clock that a ticker moves on 5 ms per real millisecond while it
// runs and the stereo has caught up with the program (tavtest::ClockPacing:
// the link's fixed waits pass quickly, an answer on its way holds the
// time), and that a test can stop to move it by hand (press-and-hold
// timing). While stopped, a wait that would block moves the clock to its
// end (the link's pause before each write), and the ticker sleeps until
// the clock runs again.
class SteerableClock {
 public:
  SteerableClock() : m_scoped(m_clock), m_ticker([this] {
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_stop || m_running; });
        if (m_stop) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Running() && tavtest::ClockPacing::AllCaughtUp()) m_clock.Advance(5);
    }
  }) {}
  ~SteerableClock() {
    Set([this] { m_stop = true; });
    m_ticker.join();
  }
  SteerableClock(const SteerableClock&) = delete;
  SteerableClock& operator=(const SteerableClock&) = delete;
  void Stop() {
    Set([this] { m_running = false; });
    m_clock.SetAutoAdvance(true);
  }
  void Run() {
    m_clock.SetAutoAdvance(false);
    Set([this] { m_running = true; });
  }
  void Advance(unsigned ms) { m_clock.Advance(ms); }

 private:
  bool Running() {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_running;
  }
  template <typename Change>
  void Set(Change change) {
    {
      const std::lock_guard<std::mutex> hold(m_lock);
      change();
    }
    m_changed.notify_one();
  }

  plat::FakeClock m_clock;
  plat::ScopedClock m_scoped;
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_stop = false;
  bool m_running = true;
  std::thread m_ticker;
};

// The stand-in of the main frame: the driver's notify window. Reports go to
// the main unit, the recording job (when the rig has one), the decks and the
// tuner, in the frame's order; the rig's markers go no further.
class HostFrame : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == appmsg::kDeviceReport) {
      Route(static_cast<DeviceEventCode>(wParam), static_cast<std::uint32_t>(lParam));
      return 0;
    }
    return Window::WindowProc(msg, wParam, lParam);
  }
  void Route(DeviceEventCode code, std::uint32_t param) {
    CQuendayDoc* doc = application != nullptr ? application->Document() : nullptr;
    if (doc == nullptr || marker.Take(code, param)) return;
    ++reports;
    if (doc->GetMainUnit() != nullptr && doc->GetMainUnit()->OnDeviceEvent(code, param)) return;
    if (doc->GetRecJob() != nullptr && doc->GetRecJob()->OnDeviceEvent(code, param)) return;
    for (CUnitComponent* m : {static_cast<CUnitComponent*>(doc->GetCdChanger()),
                              static_cast<CUnitComponent*>(doc->GetDvdChanger()),
                              static_cast<CUnitComponent*>(doc->GetMdA()), static_cast<CUnitComponent*>(doc->GetMdB()),
                              static_cast<CUnitComponent*>(doc->GetHdUnit())})
      if (m != nullptr && m->OnDeviceEvent(code, param)) return;
    if (doc->GetTuner() != nullptr) doc->GetTuner()->OnDeviceEvent(code, param);
  }
  // The application whose document takes the reports.
  CAppHost* application = nullptr;
  int reports = 0;
  tavtest::ReportMarker marker;
};

// The rig's application object; a test may give it a watcher of the
// maker's other programs.
class RigApp : public CQuendayApp {
 public:
  CAppWatcher* GetWatcher() const override { return watcher.get(); }
  std::unique_ptr<CAppWatcher> watcher;
};

struct RigOptions {
  int width = 1280;
  bool toolbar = true;
  bool equipment = true;  // false: "No Connected"
  // Registers subsystems' parts before the document is made.
  std::function<void(CPartRegistry&)> parts;
};

class BarRig {
 public:
  BarRig(const sim::Profile& profile, const std::string& homeUnder, RigOptions options = {})
      : home(homeUnder), stereo(profile) {
    stereo.SetTrace([this](const std::string& line) {
      std::lock_guard<std::mutex> g(m_traceLock);
      const auto at = line.find(" rx ");
      if (at != std::string::npos) m_rx.push_back(line.substr(at + 4));
    });
    host.application = &app;
    app.ReadSettings();
    app.m_textVariant = TextVariant::kFirst;
    app.m_nToolBar = options.toolbar ? 1 : 0;
    const int height = options.toolbar ? CQuendayView::kBarHeight : CQuendayView::kRowHeight;
    if (!host.CreateEx(0, "bar", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, options.width, height, nullptr)) return;
    app.SetMainWnd(&host);
    if (options.equipment) {
      if (tavtest::PutOnCom1(stereo, watch).empty()) return;
      app.m_pLink = std::make_unique<CCommDriver>();
      CCommDriver* link = app.m_pLink.get();
      link->SetNotifyWnd(&host);
      if (link->Connect(1) != 0 || link->ProbeUnits() != 0) return;
      app.m_dwUnits = link->GetAnsweredUnits();
      link->SetEventMask(0x55B);
      link->SetEventMode(1);
    } else {
      app.SetNoConnectedMode();
    }
    if (options.parts) options.parts(app.Parts());
    doc = std::make_unique<CQuendayDoc>(&app);
    doc->OnNewDocument();
    if (doc->CreateComponents() != 0) return;
    CSystemUnit* unit = doc->GetMainUnit();
    app.m_nFunction = unit->GetCurrentSlot();
    int area = 0;
    if (options.equipment && unit->ReadSetting6B(&area) == 0) app.m_nTunerArea = area;
    view = std::make_unique<CQuendayView>(&app);
    if (!view->Create(&host, plat::RECT{0, 0, options.width, height})) return;
    doc->AddView(view.get());
    view->OnInitialUpdate();
    view->CreateUnitCommand();
    view->BuildBar();
    app.m_nReady = 1;
    plat::InvalidateRect(view->GetSafeHwnd(), nullptr, true);
    // The first paint, then the volume read it posts.
    if (!PumpUntil([this] { return !view->IsFirstPaintPending(); })) return;
    plat::PumpPending();
    Settle();
    ok = true;
  }

  ~BarRig() {
    if (view) {
      if (doc) doc->RemoveView(view.get());
      view.reset();
    }
    if (app.m_pLink) app.m_pLink->Disconnect();
    doc.reset();
    app.m_pLink.reset();
    host.DestroyWindow();
  }
  BarRig(const BarRig&) = delete;
  BarRig& operator=(const BarRig&) = delete;

  // Pumps the user-interface thread until pred() holds (real time, bounded).
  bool PumpUntil(const std::function<bool()>& pred, int realMs = tavtest::kPatienceMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      plat::PumpOneMessage(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Handles what is queued, then routes until the stereo and the program
  // have nothing more to say to each other (the reports in flight, the
  // requests they cause, the reports those cause).
  void Settle() {
    plat::PumpPending();
    if (watch && app.m_pLink) {
      tavtest::Drain(stereo, *app.m_pLink, *watch, host.marker,
                     [] { plat::PumpOneMessage(std::chrono::milliseconds(1)); });
    }
    plat::PumpPending();
  }
  // A key or request on the stereo's front panel, then its reports routed.
  void Panel(std::uint8_t address, std::uint8_t opcode, const sim::Bytes& params = {}) {
    stereo.FrontPanel(address, opcode, params);
    Settle();
  }

  // The frames the stereo received, upper-case hex without the frame head.
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> g(m_traceLock);
    return m_rx;
  }
  void ClearReceived() {
    std::lock_guard<std::mutex> g(m_traceLock);
    m_rx.clear();
  }
  int CountReceived(const std::string& hexPart) {
    const auto rx = Received();
    return static_cast<int>(
        std::count_if(rx.begin(), rx.end(), [&](const std::string& f) { return f.find(hexPart) != std::string::npos; }));
  }

  plat::HWND ViewHwnd() const { return view->GetSafeHwnd(); }
  CSystemUnit* Unit() const { return doc->GetMainUnit(); }

  ScopedHome home;
  SteerableClock clock;
  sim::Stereo stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  RigApp app;
  HostFrame host;
  std::unique_ptr<CQuendayDoc> doc;
  std::unique_ptr<CQuendayView> view;
  bool ok = false;

 private:
  std::mutex m_traceLock;
  std::vector<std::string> m_rx;
};

}  // namespace mbtest
