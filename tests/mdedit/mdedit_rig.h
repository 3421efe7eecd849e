#pragma once
// The MD edit dialogs' rig: the application connected to the simulated
// stereo (its MD deck applies the edits for real), the MD-A model, the
// program's error boxes counted, and helpers that run a dialog while a
// test drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "mdedit/md_edit_dlg.h"
#include "mdedit/mdedit_parts.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "sim/md_deck.h"
#include "tests/dialogs/dialogs_test_util.h"
#include "app/api/hd_unit.h"
#include "app/api/recording.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "link/program_messages.h"
#include "units/md_deck.h"
#include "tests/common/hd_unit_stand_in.h"

namespace mdedittest {

namespace test = plat::test;

// The main window's part in the report route: each report goes to the open
// dialog, then to the document's models in their route order.
class ReportRouter : public plat::Window {
 public:
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg != appmsg::kDeviceReport) return plat::Window::WindowProc(msg, wParam, lParam);
    CQuendayApp* app = CQuendayApp::Get();
    if (app != nullptr && app->m_pModalDlg != nullptr && app->m_pModalDlg->IsWindow())
      plat::SendMessage(app->m_pModalDlg->GetSafeHwnd(), appmsg::kDialogReport, wParam, lParam);
    if (app != nullptr && app->m_pDoc != nullptr)
      for (const auto& [row, model] : app->m_pDoc->ModelsInRouteOrder())
        model->OnDeviceEvent(static_cast<DeviceEventCode>(wParam & 0xFFFF), static_cast<std::uint32_t>(lParam));
    return 0;
  }
};

// The hard-disk unit as the edit dialogs see it: albums 1 and 2 of 4 and 3
// tracks (first range 1..2), albums 501.. the second range; every call is
// logged, the results are set by the test.
class FakeHdUnit : public CDiscDeck, public CHdUnitStandIn {
 public:
  FakeHdUnit() = default;
  bool SwitchFunction(int) override { return true; }
  int GetTrackCount(int album) override { return album == 2 ? 3 : album == 501 ? 2 : 4; }
  int GetCurrentTrack() override { return 2; }
  int GetTrackTime(int, int) override { return 300; }
  int GetSelectedTracks(std::vector<int>* out, int) override {
    *out = selected;
    return 0;
  }
  void GetErrorText(int code, std::string* out) const override { *out = "unit error " + std::to_string(code); }
  int EnterEditMode() override { return Log("enter"); }
  int SetRemoteMode(int mode) override { return Log("remote " + std::to_string(mode)); }
  int CancelEdit() override { return Log("cancel"); }
  int CheckDivide(int) override { return Log("check", checkResult); }
  int BeginDivide(std::uint32_t* position) override {
    *position = 1000;
    return Log("begin-divide");
  }
  int MoveDividePoint(std::uint32_t position) override { return Log("point " + std::to_string(position)); }
  int DivideTrack() override { return Log("divide", editResult); }
  int BeginCombine(int a, int b, int) override { return Log("begin-combine " + Pair(a, b)); }
  int CombineTracks(int a, int b, int) override { return Log("combine " + Pair(a, b), editResult); }
  int MoveTrack(int fa, int ft, int ta, int tt) override {
    return Log("move " + Pair(fa, ft) + " " + Pair(ta, tt), editResult);
  }
  int EraseTrack(int track, int album) override { return Log("erase " + Pair(album, track), editResult); }
  int EraseTracks(const HdTrackSet& set) override {
    char bits[8];
    std::snprintf(bits, sizeof bits, "%02X", set.bits[0]);
    return Log("erase-set " + Pair(set.album, set.count) + " " + bits, editResult);
  }
  // The recording level: 32 analog steps (reset at 20), 16 digital ones
  // (reset at 10), a level of 0.5 dB a step from the reset step. A step
  // sent is taken when the test confirms it.
  int GetRecInput() override { return recInput; }
  void GetRecLevelRange(bool digital, int* steps, int* maximum, int* resetStep) override {
    *steps = digital ? 16 : 32;
    *resetStep = digital ? 10 : 20;
    *maximum = (*steps - 1 - *resetStep) * 5;
  }
  int GetRecLevelStep() override { return recStep; }
  int GetRecLevelValue() override {
    int steps = 0, maximum = 0, reset = 0;
    GetRecLevelRange(recInput == 8 || recInput == 9, &steps, &maximum, &reset);
    return (recStep - reset) * 5;
  }
  int SetRecLevelStep(int step) override {
    sentSteps.push_back(step);
    return 0;
  }
  void EnableLevelReport(int on) override { levelReports = on; }
  // The unit takes the last step sent and tells the open dialog.
  void ConfirmStep(plat::Window* dlg) {
    if (!sentSteps.empty()) recStep = sentSteps.back();
    plat::SendMessage(dlg, CHdUnitApi::kRecLevelConfirmed, 0, 0);
  }
  int GetFirstRangeAlbums() override { return 2; }
  int GetSecondRangeAlbums() override { return 1; }
  int GetSecondRangeStart() override { return 501; }

  std::vector<std::string> calls;
  std::vector<int> selected;
  int recInput = 0, recStep = 20, levelReports = -1;
  std::vector<int> sentSteps;
  int checkResult = 0;
  int editResult = 0;

 private:
  static std::string Pair(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }
  int Log(const std::string& call, int result = 0) {
    calls.push_back(call);
    return result;
  }
};

// A stereo with a hard-disk unit beside the MD deck (the program's model of
// it is the stand-in above).
inline constexpr char kWithHardDisk[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer hd\ninfo main 15 05 00 00 00 00 09 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Plain\n  track 3:20 sp One\n  track 4:05 sp Two\n"
    "hd\n  album 1 First\n  album 2 Second\n  current 1\n";

// Marks the tracks selected on the program's MD model.
inline void Select(CMdDeck* md, std::initializer_list<int> tracks) {
  for (int t : tracks) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) | trackflag::kSelected, 0);
}

class HdFactory : public testparts::NeighbourFactory {
 public:
  std::unique_ptr<CDiscDeck> NewHdDeck(CCommDriver*, CUnitDocument*, plat::HWND, CSystemUnit*, CAppRecJob*) override {
    auto hd = std::make_unique<FakeHdUnit>();
    made = hd.get();
    return hd;
  }
  std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit*, int) override { return makeRecJob ? makeRecJob() : nullptr; }
  FakeHdUnit* made = nullptr;
  // The recording job the document gets (none when unset).
  std::function<std::unique_ptr<CAppRecJob>()> makeRecJob;
};

class EditRig : public ::testing::Test {
 public:
  void Connect(const std::string& profile = "k704vt") {
    hd.made = nullptr;
    c = std::make_unique<dlgtest::Connected>(profile, &hd);
    ASSERT_TRUE(c->ok);
    // Reports reach the models and the open dialog, as after the program's
    // start-up.
    if (!router.IsWindow()) {
      ASSERT_TRUE(router.CreateEx(0, "router", plat::WS_POPUP, 0, 0, 10, 10, nullptr));
    }
    c->app.GetLink()->SetNotifyWnd(&router);
    c->app.GetLink()->SetEventMask(0x55B);
    c->app.GetLink()->SetEventMode(1);
    md = c->doc->GetMdA();
    ASSERT_NE(md, nullptr);
    deckHost = std::make_unique<CMdEditHost>(&c->app, &c->app);
    md->SetHost(deckHost.get());
    ASSERT_TRUE(PumpUntil([&] { return md->GetTrackCount(0) > 0; }));
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      boxes.push_back(text);
      return boxAnswer;
    });
  }
  // Connects to the stereo with the hard-disk unit, no boxes counted yet;
  // the program's stand-in unit.
  FakeHdUnit* ConnectWithHardDisk() {
    Connect(kWithHardDisk);
    boxes.clear();
    return hd.made;
  }
  void TearDown() override {
    test::SetMessageBoxHook(nullptr);
    test::SetDialogHook(nullptr);
    c.reset();
    router.DestroyWindow();
  }

  // Pumps until the condition holds (false after a loaded machine's
  // patience).
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tavtest::kPatienceMs);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      plat::PumpOneMessage();
    }
    return true;
  }
  // Plays a track of the MD and waits until the model follows.
  void PlayTrack(int track) {
    ASSERT_EQ(md->PlayDisc(0, track), 0);
    const bool ok = PumpUntil([&] { return md->GetCurrentTrack() == track && md->CurrentPlayState() == PlayState::kPlay; });
    ASSERT_TRUE(ok) << md->GetCurrentTrack() << " " << md->CurrentPlayState() << " sim " << Sim().track << " "
                    << int(Sim().play_state);
  }
  CQuendayApp& app() { return c->app; }
  sim::MdDeck::State Sim() const {
    c->stereo->Sync();
    return c->stereo->Md(0);
  }
  std::vector<int64_t> TrackMs() const {
    const sim::MdDeck::State st = Sim();
    std::vector<int64_t> out;
    for (const sim::MdTrack& t : st.Tracks()) out.push_back(t.ms);
    return out;
  }
  std::vector<std::string> Titles() const {
    const sim::MdDeck::State st = Sim();
    std::vector<std::string> out;
    for (const sim::MdTrack& t : st.Tracks()) out.push_back(t.title);
    return out;
  }

  // Runs the dialog; `drive` runs once it shows, for the dialog of type D
  // (a nested dialog of another type goes to `nested`).
  template <class D>
  int Run(D& dlg, const std::function<void(D&)>& drive,
          const std::function<void(plat::Dialog&)>& nested = nullptr) {
    test::SetDialogHook([&](plat::Dialog& d) {
      if (&d == &dlg) {
        drive(dlg);
        // A drive stopped by a failed assertion leaves the dialog to no
        // one: it is ended, so that the test fails instead of hanging.
        if (::testing::Test::HasFatalFailure() && !dlg.IsEnded()) dlg.EndDialog(plat::IDCANCEL);
      } else if (nested) {
        nested(d);
      } else {
        d.EndDialog(plat::IDCANCEL);
      }
    });
    const int code = dlg.DoModal();
    test::SetDialogHook(nullptr);
    return code;
  }

  static void Send(plat::Window& dlg, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
    plat::SendMessage(&dlg, msg, w, l);
  }
  static void Ok(plat::Window& dlg) {
    plat::SendMessage(&dlg, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  }
  static bool Shot(plat::Window& wnd, const std::string& name) {
    return test::Snapshot(&wnd, dlgtest::OutPath(name));
  }

  HdFactory hd;
  ReportRouter router;
  // The MD decks' host in the connected application (outlives it).
  std::unique_ptr<CMdEditHost> deckHost;
  std::unique_ptr<dlgtest::Connected> c;
  CMdDeck* md = nullptr;
  std::vector<std::string> boxes;
  // What the program's boxes are answered with.
  int boxAnswer = plat::IDOK;
};

}  // namespace mdedittest
