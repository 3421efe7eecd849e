#pragma once
// The recording window in the program's document against the simulated
// stereo: the main bar's rig with the source-window and recording parts,
// short CD discs, an empty MD and named tuner presets; message boxes are
// answered from a queue and remembered.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/api/hd_unit.h"
#include "app/api/radio.h"
#include "app/part_registry.h"
#include "mainbar/main_bar_view.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "recording/dubbing_view.h"
#include "recording/rec_job.h"
#include "sourcewin/disc_win_base.h"
#include "tests/mainbar/mainbar_rig.h"

void RegisterRecordingParts(CPartRegistry& registry);

namespace dubtest {

inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

class Stations : public CStationDatabaseApi {
 public:
  std::string GetPresetName(int n, int band) const override {
    return (band == 0 ? "FM Station " : "AM Station ") + std::to_string(n);
  }
};

// The K704VT with discs of a few seconds a track, so that runs end soon.
inline std::string ShortDiscs(const std::string& function = "cd") {
  return "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
         "function " + function + "\n"
         "cd 1\n  title Short One\n  track 0:06 Alpha\n  track 0:07 Beta\n  track 0:05 Gamma\n"
         "cd 2\n  title Short Two\n  track 0:05 Delta\n  track 0:06 Epsilon\n"
         "md-a\n  title Blank\n"
         "tuner\n  band fm\n  fm 87.50 89.10 91.30 93.70 95.90 98.10 101.50 104.30\n"
         "timer\n  clock 2024-05-04 09:30\n";
}

class DubbingProgram : public ::testing::Test {
 protected:
  void Start(const std::string& profileText = ShortDiscs()) {
    std::string error;
    auto profile = sim::Profile::Parse(profileText, &error);
    ASSERT_TRUE(profile.has_value()) << error;
    mbtest::RigOptions options;
    options.parts = [this](CPartRegistry& r) {
      RegisterSourceWindowParts(r);
      RegisterRecordingParts(r);
      r.Provide<CStationDatabaseApi>(
          [](const PartContext&) -> std::unique_ptr<CStationDatabaseApi> { return std::make_unique<Stations>(); });
      if (moreParts) moreParts(r);
    };
    rig = std::make_unique<mbtest::BarRig>(*profile, TAVREL_TEST_OUT_DIR, options);
    ASSERT_TRUE(rig->ok);
    // The hard-disk unit starts once the program has come this far.
    if (auto* hd = dynamic_cast<CHdUnitApi*>(rig->doc->GetHdUnit())) hd->PostStartSignal();
    plat::test::SetWorkArea(plat::RECT{0, 0, 1280, 1000});
    plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT type) {
      boxes.push_back(text);
      int answer = (type & 0xF) == plat::MB_OKCANCEL ? plat::IDCANCEL : plat::IDOK;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      return answer;
    });
  }
  void TearDown() override {
    plat::test::SetMessageBoxHook({});
    if (rig) rig->app.CloseAllFrames();
    plat::test::Flush();
  }

  // Opens the recording window from the main bar's button.
  CDubbingView* OpenWindow() {
    CSkinButton* b = rig->view->GetFunctionButton(CQuendayView::kKindRecWindow);
    if (b == nullptr) return nullptr;
    const plat::RECT r = b->GetRect();
    plat::test::Click(rig->ViewHwnd(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    plat::test::Flush();
    auto* frame = dynamic_cast<CDiscWinBase*>(rig->app.GetRecordingWindow());
    return frame != nullptr ? dynamic_cast<CDubbingView*>(frame->GetView()) : nullptr;
  }
  CRecJob* Job() const { return dynamic_cast<CRecJob*>(rig->doc->GetRecJob()); }
  int JobState() const {
    const CAppRecJob* job = rig->doc->GetRecJob();
    return job != nullptr ? job->GetState() : -100;
  }
  // Pumps until pred holds; with `playing` the stereo's time runs a second
  // every 20 ms of pumping (the window's own timers run in real time), once
  // the program has caught up with the second before. The bound only ends a
  // failing test.
  template <class Pred>
  bool PumpUntil(Pred pred, bool playing = false, int realMs = tavtest::kPatienceMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
    auto next = std::chrono::steady_clock::now();
    while (!pred()) {
      const auto now = std::chrono::steady_clock::now();
      if (now > end) return false;
      if (playing && now >= next && rig->watch &&
          tavtest::CatchUp(rig->stereo, *rig->watch, [] { plat::test::Flush(); }) && !pred()) {
        rig->stereo.Advance(1000);
        next = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
      }
      plat::PumpOneMessage(std::chrono::milliseconds(2));
    }
    return true;
  }
  bool Shown(const std::string& part) const {
    for (const auto& b : boxes)
      if (b.find(part) != std::string::npos) return true;
    return false;
  }

  // Further subsystems' parts (the hard-disk unit's).
  std::function<void(CPartRegistry&)> moreParts;
  std::unique_ptr<mbtest::BarRig> rig;
  std::vector<std::string> boxes;
  std::deque<int> answers;
};

}  // namespace dubtest
