#pragma once
// The timer window's tests against the simulated stereo: the bar rig with a
// timer block in its profile, the timer parts registered, and a notify
// window that routes every report through the main frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/program_messages.h"
#include "app/part_registry.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "tests/mainbar/mainbar_rig.h"
#include "timer/timer_win.h"

namespace timertest {

using mbtest::BarRig;

// The driver's notify window: each report goes through the main frame's
// router (the models, then the timer window), but for the bar rig's
// markers; it keeps the codes the timer window was offered.
class TimerRouter : public plat::Window {
 public:
  TimerRouter(CQuendayApp* app, tavtest::ReportMarker* marker) : m_frame(app), m_marker(marker) {
    m_frame.SetRouteObserver([this](const char* name, unsigned code, bool) {
      if (std::string(name) == "timer-window") codes.push_back(code);
    });
  }
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == appmsg::kDeviceReport) {
      if (!m_marker->Take(static_cast<DeviceEventCode>(wParam), static_cast<std::uint32_t>(lParam)))
        m_frame.RouteReport(wParam, lParam);
      return 0;
    }
    return Window::WindowProc(msg, wParam, lParam);
  }
  int Count(unsigned code) const {
    int n = 0;
    for (unsigned c : codes) n += c == code ? 1 : 0;
    return n;
  }
  std::vector<unsigned> codes;

 private:
  CMainFrame m_frame;
  tavtest::ReportMarker* m_marker;
};

class TimerRig {
 public:
  explicit TimerRig(const std::string& timerBlock, const std::string& units = "units main cd md-a tuner timer\n") {
    auto profile = sim::Profile::Parse(units + timerBlock);
    EXPECT_TRUE(profile.has_value());
    bar = std::make_unique<BarRig>(*profile, TAVREL_TEST_OUT_DIR);
    EXPECT_TRUE(bar->ok);
    plat::test::SetWorkArea(plat::RECT{0, 0, 1280, 1000});
    bar->app.Parts().ResetToCore();
    RegisterTimerParts(bar->app.Parts());
    router = std::make_unique<TimerRouter>(&bar->app, &bar->host.marker);
    router->CreateEx(0, "router", plat::WS_POPUP, 0, 0, 1, 1, nullptr);
    bar->app.GetLink()->SetNotifyWnd(router.get());
  }
  ~TimerRig() {
    bar->app.CloseFrame(WindowKind::kTimerWindow);
    plat::PumpPending();
    if (bar->app.GetLink() != nullptr) bar->app.GetLink()->SetNotifyWnd(&bar->host);
    router->DestroyWindow();
  }
  CTimerWin* Win() const { return dynamic_cast<CTimerWin*>(bar->app.GetTimerWindow()); }
  CTimerWin* Open() {
    bar->app.OpenTimerWindow();
    bar->Settle();
    return Win();
  }
  CTimerWin* Show() {
    CTimerWin* w = Win() != nullptr ? Win() : Open();
    plat::ShowWindow(w->GetSafeHwnd(), plat::SW_SHOW);
    bar->Settle();
    return w;
  }
  // A request or key on the stereo's timer, then its reports routed.
  void Panel(std::uint8_t opcode, const sim::Bytes& params) { bar->Panel(sim::kAddrTimer, opcode, params); }
  void Key(int vk) {
    plat::test::PressKey(vk, Win()->GetSafeHwnd());
    bar->Settle();
  }

  std::unique_ptr<BarRig> bar;
  std::unique_ptr<TimerRouter> router;
};

}  // namespace timertest
