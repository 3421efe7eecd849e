#pragma once
// The program with the hard-disk unit's parts against the simulated stereo:
// the application object and main frame in one process, the stereo on a
// pseudo-terminal (its time moved by the test), the document's hints kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/quenday_doc.h"
#include "hdunit/hd_deck.h"
#include "hdunit/hd_rec_job.h"
#include "platform/core/docview.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "program/startup.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/common/stereo_watch.h"
#include "units/update_hint.h"

void RegisterHdUnitParts(CPartRegistry& registry);

namespace hdtest {

#define ADD_FAILURE_IF(cond, text) \
  if (cond) ADD_FAILURE() << (text)

// A stereo without the MD deck: the CD changer, the tuner and the unit.
inline const char* const kNoMdProfile =
    "model HXR-K704VT\n"
    "units main cd tuner timer hd\n"
    "info main 15 05 00 00 00 00 09 00 00 00\n"
    "function cd\n"
    "cd 1\n"
    "  title Salt Air Sketches\n"
    "  artist Quiet Tide Ensemble\n"
    "  track 4:12 Opening Light\n"
    "  track 3:55 Grey Morning\n"
    "  track 5:03 Rope and Canvas\n"
    "hd\n"
    "  album 1 Live at the Pier\n"
    "  track 4:30 Harbour Lights\n"
    "  track 3:12 Tide Tables\n"
    "  album 2 Night Shift\n"
    "  track 6:05 Streetlamps\n"
    "  album 501 Favourites\n"
    "  current 1\n";

struct Hint {
  int category;
  HintCode code;
  int value;
  bool operator==(const Hint&) const = default;
};

class HintLog : public plat::CView {
 public:
  void OnUpdate(plat::CView*, std::intptr_t, const plat::CObject* pHint) override {
    if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint))
      hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1});
  }
  bool Has(const Hint& h) const { return std::find(hints.begin(), hints.end(), h) != hints.end(); }
  std::vector<Hint> hints;
};

class HdProgram : public ::testing::Test {
 protected:
  struct Factory : apptest::FakeFactory {
    std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit* mainUnit, int kind) override {
      if (kind == CAppRecJob::kKindHd) return std::make_unique<CHdRecJob>(mainUnit);
      return apptest::FakeFactory::NewRecJob(mainUnit, kind);
    }
  };

  // Starts the program against a stereo of this profile (a name of
  // sim/profiles or a profile's text); false when it did not come up, or
  // without the hard-disk unit when one is wanted.
  bool Start(const std::string& profile, bool expectStart = true, bool withUnit = true) {
    std::string why;
    std::string text = profile;
    if (profile.find('\n') == std::string::npos) {
      std::ifstream in(std::string(TAVREL_SIM_PROFILES) + "/" + profile + ".txt");
      std::stringstream all;
      all << in.rdbuf();
      text = all.str();
    }
    auto p = sim::Profile::Parse(text, &why);
    if (!p) {
      ADD_FAILURE() << why;
      return false;
    }
    watch.reset();
    stereo = std::make_unique<sim::Stereo>(*p);
    if (beforeStart) stereo->Do(beforeStart);
    stereo->SetTrace([this](const std::string& line) {
      const auto at = line.find(" rx ");
      if (at == std::string::npos) return;
      std::lock_guard<std::mutex> g(m_lock);
      m_rx.push_back(line.substr(at + 4));
    });
    if (tavtest::PutOnCom1(*stereo, watch).empty()) return false;
    plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
    plat::WriteProfileInt("K704VT\\MainBar", "Port", 1);
    testparts::SetNeighbours(app, &factory);
    RegisterHdUnitParts(app.Parts());
    if (moreParts) moreParts(app.Parts());
    started = app.InitInstance() == 1;
    if (!started) {
      for (const auto& b : answers.boxes) ADD_FAILURE_IF(expectStart, b.text);
      return !expectStart;
    }
    doc = app.m_pDoc;
    doc->AddView(&log);
    deck = dynamic_cast<CHdDeck*>(doc->GetHdUnit());
    job = dynamic_cast<CHdRecJob*>(doc->GetRecJob());
    return deck != nullptr || !withUnit;
  }
  void TearDown() override {
    if (doc != nullptr) doc->RemoveView(&log);
    app.ExitInstance();
    plat::PumpPending();
    ::unsetenv("TAVREL_COM1");
  }

  template <class Pred>
  bool PumpUntil(Pred pred, int seconds = tavtest::kPatienceMs / 1000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      plat::test::Flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    plat::test::Flush();
    return true;
  }
  // Moves the stereo's time on in steps, giving the program a moment to
  // take the reports of each step, and to answer them, until `pred` holds.
  template <class Pred>
  bool AdvanceUntil(Pred pred, int stepMs = 1000, int steps = 600) {
    for (int i = 0; i < steps; ++i) {
      if (PumpUntilMs(pred, 100) || CaughtUp(pred)) return true;
      stereo->Advance(stepMs);
      stereo->Sync();
    }
    return PumpUntilMs(pred, 100) || CaughtUp(pred);
  }
  // Whether `pred` holds once the stereo and the program have caught up
  // with each other.
  template <class Pred>
  bool CaughtUp(Pred pred) {
    return tavtest::CatchUp(*stereo, *watch, [] { plat::test::Flush(); }) && pred();
  }
  template <class Pred>
  bool PumpUntilMs(Pred pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      plat::test::Flush();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Requests of the unit at `address` with `opcode` that reached the stereo.
  int CountReceived(int address, int opcode) {
    char want[8];
    std::snprintf(want, sizeof want, "%02X%02X", address, opcode);
    stereo->Sync();
    std::lock_guard<std::mutex> g(m_lock);
    return static_cast<int>(std::count_if(m_rx.begin(), m_rx.end(), [&](const std::string& f) {
      return f.size() >= 10 && f.compare(6, 4, want) == 0;
    }));
  }
  // The parameters of each such request, in hex, in the order they came
  // (the frame's end follows them).
  std::vector<std::string> Requests(int address, int opcode) {
    char want[8];
    std::snprintf(want, sizeof want, "%02X%02X", address, opcode);
    stereo->Sync();
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::string> out;
    for (const std::string& f : m_rx)
      if (f.size() >= 10 && f.compare(6, 4, want) == 0) out.push_back(f.substr(10));
    return out;
  }
  void ForgetReceived() {
    stereo->Sync();
    std::lock_guard<std::mutex> g(m_lock);
    m_rx.clear();
  }

  // Sets the stereo's state before the program connects.
  std::function<void(sim::System&)> beforeStart;
  // Registers further subsystems' parts beside the unit's.
  std::function<void(CPartRegistry&)> moreParts;

  apptest::ScopedHome home;
  apptest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  Factory factory;
  apptest::Answers answers;
  CQuendayMain app;
  bool started = false;
  CQuendayDoc* doc = nullptr;
  CHdDeck* deck = nullptr;
  CHdRecJob* job = nullptr;
  HintLog log;

 private:
  std::mutex m_lock;
  std::vector<std::string> m_rx;
};

}  // namespace hdtest
