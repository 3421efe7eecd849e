#pragma once
// Helpers of the dialog tests: a program home per test, the stereo on a
// pseudo-terminal with the application connected to it and the document's
// models started, a stand-in PC function, and where screenshots go.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "app/message_popup.h"
#include "app/api/pc_sources.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "platform/core/profile.h"
#include "platform/ui/window.h"
#include "sim/stereo.h"
#include "tests/common/scoped_home.h"
#include "tests/common/stereo_watch.h"
#include "tests/common/test_home.h"
#include "tests/common/test_util.h"
#include "units/unit_component.h"

namespace dlgtest {

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

using tavtest::ScopedHome;

// The PC function as the notice sees it: it only counts what it is told.
class FakePcFunction : public CUnitComponent, public CPcFunctionApi {
 public:
  FakePcFunction(CUnitDocument* doc, std::vector<int>* log) : CUnitComponent(0, nullptr, doc), m_log(log) {}
  int Enable(int on) override {
    m_log->push_back(on);
    return 0;
  }

 private:
  std::vector<int>* m_log;
};

class PcFunctionFactory : public testparts::NeighbourFactory {
 public:
  std::unique_ptr<CUnitComponent> NewPcFunction(CCommDriver*, CUnitDocument* doc, CSystemUnit*) override {
    return std::make_unique<FakePcFunction>(doc, &enables);
  }
  std::vector<int> enables;
};

// The application connected to the simulated stereo on COM1, with the
// document's models created; `neighbours` replaces the stand-ins of the
// subsystems above the core.
class Connected {
 public:
  explicit Connected(const std::string& profileText, testparts::NeighbourFactory* neighbours = nullptr) {
    auto profile = sim::Profile::Find(profileText);
    if (!profile) {
      std::string error;
      profile = sim::Profile::Parse(profileText, &error);
      if (!profile) ADD_FAILURE() << error;
    }
    plat::WriteProfileInt("K704VT\\MainBar", "Port", 1);
    stereo = std::make_unique<sim::Stereo>(profile ? *profile : sim::Profile{});
    EXPECT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
    EXPECT_TRUE(main.CreateEx(0, "main", plat::WS_POPUP, 0, 0, 300, 40, nullptr));
    app.SetMainWnd(&main);
    testparts::SetNeighbours(app, neighbours != nullptr ? neighbours : &factory);
    app.LoadSkinBitmaps();
    ok = app.ConnectEquipment() == 0 && app.GetLink() != nullptr;
    if (!ok) return;
    doc = std::make_unique<CQuendayDoc>(&app);
    doc->OnNewDocument();
    ok = doc->CreateComponents() == 0;
  }
  ~Connected() {
    doc.reset();
    if (app.m_pLink) app.m_pLink->Disconnect();
    if (app.m_pInfoPopup) {
      app.m_pInfoPopup->DestroyWindow();
      app.m_pInfoPopup.reset();
    }
    main.DestroyWindow();
    ::unsetenv("TAVREL_COM1");
  }
  Connected(const Connected&) = delete;
  Connected& operator=(const Connected&) = delete;

  tavtest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  PcFunctionFactory factory;
  CQuendayApp app;
  plat::Window main;
  std::unique_ptr<CQuendayDoc> doc;
  bool ok = false;
};

}  // namespace dlgtest
