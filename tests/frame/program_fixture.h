#pragma once
// The program's application object and main frame in one process, against
// the simulated K704VT on COM1 (a pseudo-terminal), on a fast clock, with
// stand-ins for the subsystems above the core.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "program/main_frame.h"
#include "program/startup.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/common/neighbour_parts.h"
#include "tests/common/stereo_watch.h"

namespace frametest {

class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    auto profile = sim::Profile::Find("k704vt");
    ASSERT_TRUE(profile.has_value());
    UseStereo(*profile);
    plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
    plat::WriteProfileInt("K704VT\\MainBar", "Port", 1);
    testparts::SetNeighbours(app, &factory);
  }
  void TearDown() override {
    app.ExitInstance();
    plat::PumpPending();
    ::unsetenv("TAVREL_COM1");
  }
  // A stereo of this profile on COM1, in place of the one there was.
  void UseStereo(const sim::Profile& profile) {
    watch.reset();
    stereo = std::make_unique<sim::Stereo>(profile);
    ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
  }
  CMainFrame* Frame() const { return app.GetFrame(); }
  plat::HWND Hwnd() const { return Frame()->GetSafeHwnd(); }

  apptest::ScopedHome home;
  apptest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  apptest::FakeFactory factory;
  apptest::Answers answers;
  CQuendayMain app;
};

}  // namespace frametest
