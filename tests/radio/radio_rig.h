#pragma once
// The station database against the simulated stereo: the main unit and the
// tuner models on a connected driver, a document that records what the
// database asks of it (progress windows with their texts, MD-A notices),
// and a data folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/ui/window.h"
#include "radio/station_database.h"
#include "tests/units/units_test_util.h"
#include "units/system_unit.h"
#include "units/tuner.h"

namespace radiotest {

// A progress display that logs what happens to it, texts included.
class LoggedProgress : public CPresetProgress {
 public:
  explicit LoggedProgress(std::vector<std::string>* log) : m_log(log) {}
  void Begin(const std::string& text, int low, int high) override {
    m_log->push_back("begin " + text + " " + std::to_string(low) + ".." + std::to_string(high));
  }
  void SetText(const std::string& text) override { m_log->push_back(text); }
  void StepIt() override { m_log->push_back("step"); }
  void End() override { m_log->push_back("end"); }

 private:
  std::vector<std::string>* m_log;
};

class RadioDocument : public unittest::TestDocument {
 public:
  std::unique_ptr<CPresetProgress> CreatePresetProgress() override {
    if (makeProgress) return makeProgress();
    return std::make_unique<LoggedProgress>(&progressLog);
  }
  std::function<std::unique_ptr<CPresetProgress>()> makeProgress;
  // The tuner's station messages reach this window as the program's
  // document sends them.
  plat::LRESULT SendWindowMessage(plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) override {
    TestDocument::SendWindowMessage(h, m, w, l);
    return h != nullptr && h == forwardTo ? plat::SendMessage(h, m, w, l) : 0;
  }
  void NotifyMdDialog(int open) override {
    TestDocument::NotifyMdDialog(open);
    if (onMdDialog) onMdDialog(open);
  }
  std::vector<std::string> progressLog;
  plat::HWND forwardTo = nullptr;
  std::function<void(int)> onMdDialog;
};

// The presets of a simulated tuner: FM, AM, LW, MW, SW.
using Presets = std::array<std::vector<int>, 5>;
// The bands in that order.
inline constexpr int kFm = 0, kAm = 1, kLw = 2, kMw = 3, kSw = 4;

// A picture of a test in the test program's build folder.
inline std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class RadioRig : public ::testing::Test {
 protected:
  // Starts the stereo with these presets, on the CD function.
  void Start(const Presets& presets, int area = 7, int frequency = 0) {
    sim::Profile p = sim::Profile::Named("k704vt");
    p.presets = presets;
    p.area = static_cast<std::uint8_t>(area);
    p.tuner_frequency = frequency;
    p.function = 0x02;
    rig = std::make_unique<unittest::SimRig>(p);
    ASSERT_TRUE(rig->ok);
    unit = std::make_unique<CSystemUnit>(unit::kMainUnit, &rig->driver, &doc);
    rig->unit = unit.get();
    ASSERT_EQ(unit->Identify(), 0);
    tuner = std::make_unique<CTuner>(unit::kTuner, &rig->driver, &doc);
    rig->tuner = tuner.get();
    ASSERT_EQ(tuner->Refresh(), 0);
    rig->Settle();
    doc.ClearRecords();
    rig->ClearTrace();
    folder = plat::AppPath() + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  // The database on the test's folder.
  std::unique_ptr<CStationDatabase> Open(CFileSystem* files = nullptr) {
    return std::make_unique<CStationDatabase>(
        CStationDatabase::Neighbours{tuner.get(), unit.get(), &rig->driver, &doc}, folder, files);
  }
  std::string File(const std::string& name) const { return ReadFile(folder + name); }
  // Frames the stereo received for a unit and opcode ("C104").
  int Sent(const std::string& unitOpcode) {
    int n = 0;
    for (const std::string& f : rig->Received())
      if (f.size() >= 10 && f.compare(2, 4, "0060") == 0 && f.compare(6, 4, unitOpcode) == 0) ++n;
    return n;
  }
  void TearDown() override {
    if (rig) {
      rig->unit = nullptr;
      rig->tuner = nullptr;
    }
    tuner.reset();
    unit.reset();
    rig.reset();
  }

  unittest::FastClock fast;
  RadioDocument doc;
  std::unique_ptr<unittest::SimRig> rig;
  std::unique_ptr<CSystemUnit> unit;
  std::unique_ptr<CTuner> tuner;
  std::string folder;
};

}  // namespace radiotest
