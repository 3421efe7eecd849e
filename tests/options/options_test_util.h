#pragma once
// The option dialog over the simulated stereo: a program home of its own, a
// fast test clock, the stereo on a pseudo-terminal, the application object
// with its connected driver, the program's document with its models, a
// stand-in PC CD deck and label exporter, and a log of the update hints.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "link/program_messages.h"
#include "app/api/label_export.h"
#include "app/part_registry.h"
#include "tests/common/neighbour_parts.h"
#include "tests/common/stereo_watch.h"
#include "app/option_dlg.h"
#include "app/pccd_drive_api.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "platform/core/docview.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "sim/stereo.h"
#include "skin/tab_strip.h"
#include "tests/common/test_home.h"
#include "tests/common/test_util.h"
#include "units/disc_deck.h"
#include "units/system_unit.h"
#include "units/update_hint.h"

namespace opttest {

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

// The units every test system has.
inline const std::string kUnits =
    "units main cd md-a tuner timer\nversion main 1.2\nversion md-a 1.10\nfunction cd\nvolume 64\narea 7\n";
// The K704VT: tuner, CD changer, MD; inputs OPTICAL (7) and ANALOG (4); the
// PC function. No PC CD source.
inline const std::string kK704vt = kUnits + "model HXR-K704VT\ninfo main 15 05 00 00 00 00 08 00 00 00\n";
// A K704VT with the USB and PC functions and the first digital input.
inline const std::string kUsbPcInput6 = kUnits + "model HXR-K704VT\ninfo main 95 00 00 00 00 00 0A 00 00 00\n";
// A listed model with the PC CD source and four inputs.
inline const std::string kListedPcCd = kUnits + "model JXQ-YC213\ninfo main 15 05 00 00 00 00 00 00 00 00\n";

// A program home of its own for one test.
class ScopedHome {
 public:
  ScopedHome() : m_path(tavtest::MakeTempHome()) {
    ::setenv("TAVREL_HOME", m_path.c_str(), 1);
    plat::ProfileReload();
  }
  ~ScopedHome() { tavtest::RemoveTempHome(m_path); }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

 private:
  std::string m_path;
};

// The PC CD deck: drives by letter, the current one, the drive selected.
class FakePccd : public CDiscDeck, public CPccdDriveApi {
 public:
  explicit FakePccd(CUnitDocument* doc) : CDiscDeck(0x30, nullptr, doc, nullptr, nullptr) { table.fill(-1); }
  int Refresh() override { return 0; }
  int GetDriveList(int* out) override {
    std::copy(table.begin(), table.end(), out);
    return static_cast<int>(std::count_if(table.begin(), table.end(), [](int d) { return d != -1; }));
  }
  int GetCurrentDrive() override { return current; }
  bool IsDriveAvailable(int drive) override {
    return std::find(unavailable.begin(), unavailable.end(), drive) == unavailable.end();
  }
  int SelectDrive(int drive) override {
    selected.push_back(drive);
    return 0;
  }
  // Drive letters ("DEG"): engine numbers 0, 1, 2 ...
  void SetLetters(const std::string& letters) {
    table.fill(-1);
    int n = 0;
    for (char c : letters) table[static_cast<size_t>(c - 'A')] = n++;
  }
  std::array<int, kLetters> table{};
  int current = 3;
  std::vector<int> unavailable;
  std::vector<int> selected;
};

class FakeLabelExport : public CLabelExportApi {
 public:
  int GetSelectedProgram() const override { return kind; }
  void SetSelectedProgram(int k) override {
    kind = k;
    sets.push_back(k);
  }
  bool IsProgramInstalled(int k) const override { return std::find(installed.begin(), installed.end(), k) != installed.end(); }
  int kind = 3;
  std::vector<int> installed{8, 3};
  std::vector<int> sets;
};

struct RigSetup {
  std::string profile = kK704vt;
  std::string drives = "DEG";
  int currentDrive = 4;  // E
  int labelKind = 3;
  std::vector<int> labelPrograms{8, 3};
};

class Factory : public testparts::NeighbourFactory {
 public:
  explicit Factory(const RigSetup& s) : m_setup(s) {}
  std::unique_ptr<CDiscDeck> NewPcCdDeck(CCommDriver*, CUnitDocument* doc, CSystemUnit*, CDiscDatabase*,
                                         plat::HWND) override {
    auto deck = std::make_unique<FakePccd>(doc);
    deck->SetLetters(m_setup.drives);
    deck->current = m_setup.currentDrive;
    pccd = deck.get();
    return deck;
  }
  std::unique_ptr<CLabelExportApi> NewLabelExport() override {
    auto label = std::make_unique<FakeLabelExport>();
    label->kind = m_setup.labelKind;
    label->installed = m_setup.labelPrograms;
    this->label = label.get();
    return label;
  }
  FakePccd* pccd = nullptr;
  FakeLabelExport* label = nullptr;

 private:
  RigSetup m_setup;
};

struct Hint {
  int category;
  HintCode code;
  int v1;
  bool operator==(const Hint&) const = default;
};

class HintLog : public plat::CView {
 public:
  void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject* pHint) override {
    if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint); h != nullptr && lHint == hint::kHintNumber)
      hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
  }
  int IndexOf(const Hint& h) const {
    auto it = std::find(hints.begin(), hints.end(), h);
    return it == hints.end() ? -1 : static_cast<int>(it - hints.begin());
  }
  std::vector<Hint> hints;
};

// The driver's notify window: the main unit's reports go to its model.
class HostFrame : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == appmsg::kDeviceReport) {
      CQuendayApp* app = CQuendayApp::Get();
      if (app != nullptr && app->m_pDoc != nullptr && app->m_pDoc->GetMainUnit() != nullptr)
        app->m_pDoc->GetMainUnit()->OnDeviceEvent(static_cast<DeviceEventCode>(wParam), static_cast<std::uint32_t>(lParam));
      return 0;
    }
    return Window::WindowProc(msg, wParam, lParam);
  }
};

class Rig {
 public:
  explicit Rig(const RigSetup& s = {}) : stereo(MakeProfileFor(s.profile)), factory(s) {
    testparts::SetNeighbours(app, &factory);
    app.ReadSettings();
    app.LoadSkinBitmaps();
    if (!host.CreateEx(0, "host", plat::WS_POPUP, 0, 0, 10, 10, nullptr)) return;
    app.SetMainWnd(&host);
    if (tavtest::PutOnCom1(stereo, watch).empty()) return;
    app.m_pLink = std::make_unique<CCommDriver>();
    CCommDriver* link = app.m_pLink.get();
    link->SetNotifyWnd(&host);
    if (link->Connect(1) != 0 || link->ProbeUnits() != 0) return;
    app.m_dwUnits = link->GetAnsweredUnits();
    link->SetEventMask(0x55B);
    link->SetEventMode(1);
    doc = std::make_unique<CQuendayDoc>(&app);
    doc->OnNewDocument();
    if (doc->CreateComponents() != 0) return;
    app.m_pDoc = doc.get();
    app.m_nFunction = doc->GetMainUnit()->GetCurrentSlot();
    doc->AddView(&hints);
    ok = true;
  }
  ~Rig() {
    if (doc) doc->RemoveView(&hints);
    if (doc && doc->GetMainUnit()) doc->GetMainUnit()->OnLinkDisconnect();
    if (app.m_pLink) app.m_pLink->Disconnect();
    doc.reset();
    app.m_pLink.reset();
    host.DestroyWindow();
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  CSystemUnit* Unit() const { return doc->GetMainUnit(); }

  static sim::Profile MakeProfileFor(const std::string& text) {
    std::string error;
    auto p = sim::Profile::Parse(text, &error);
    EXPECT_TRUE(p.has_value()) << error;
    return p ? *p : sim::Profile::Named("k704vt");
  }

  ScopedHome home;
  tavtest::FastClock clock;
  sim::Stereo stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  Factory factory;
  CQuendayApp app;
  HostFrame host;
  std::unique_ptr<CQuendayDoc> doc;
  HintLog hints;
  bool ok = false;
};

// The dialog with the unit's capabilities widened by a test, and the
// caption presses it posts (they start a drag) counted instead of run.
class TestOptionDlg : public COptionDlg {
 public:
  explicit TestOptionDlg(CAppHost* host) : COptionDlg(host) {}
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == plat::WM_NCLBUTTONDOWN) {
      if (wParam == static_cast<plat::WPARAM>(plat::HTCAPTION)) ++dragStarts;
      return 0;
    }
    return COptionDlg::WindowProc(msg, wParam, lParam);
  }
  // Opens modeless and shown, painted.
  bool Open() {
    if (!Create(nullptr)) return false;
    plat::ShowWindow(this, plat::SW_SHOW);
    plat::UpdateWindow(this);
    plat::test::Flush();
    return true;
  }
  std::uint32_t extraCaps = 0;
  int dragStarts = 0;

 protected:
  std::uint32_t UnitCapabilities() const override { return COptionDlg::UnitCapabilities() | extraCaps; }
};

inline plat::POINT Centre(const plat::RECT& rc) { return plat::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

inline void ClickAt(plat::Window* w, plat::POINT p) { plat::test::Click(w, p.x, p.y); }
inline void ClickPart(plat::Window* w, const CSkinButton& part) { ClickAt(w, Centre(part.GetRect())); }
inline void Key(plat::Window* w, int vk) {
  plat::test::KeyDown(vk, w);
  plat::test::KeyUp(vk, w);
}
inline void ClickTab(COptionDlg* dlg, int page) {
  plat::RECT rc;
  dlg->GetTabStrip()->GetTabRect(page, &rc);
  ClickAt(dlg, Centre(rc));
  plat::test::Flush();
  plat::UpdateWindow(dlg);
  plat::test::Flush();
}

}  // namespace opttest
