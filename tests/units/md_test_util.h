#pragma once
// Helpers of the MD deck tests: a view that keeps every value of every
// hint, a host and a recording job that record what the deck asks of them,
// and a rig with the simulated stereo, the main-unit model, a fresh MD
// database and the MD deck, whose reports are routed as the main frame does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "platform/core/codepage.h"
#include "sim/text.h"
#include "tests/units/units_test_util.h"
#include "units/grouptitlestate.h"
#include "units/md_deck.h"

namespace mdtest {

using unittest::SimRig;
using unittest::TestDocument;

using unittest::FullHint;
using unittest::HintLog;

// What the application offers the deck: the choice dialog answers from a
// list, the clip store and the notices are recorded.
class TestHost : public CMdDeckHost {
 public:
  int RunChoiceDlg(int flags) override {
    choiceFlags.push_back(flags);
    return choice;
  }
  void PrepareClipStore() override { ++clipStorePrepared; }
  void DeleteTrackClip(int sourceType, int record, int track) override {
    clipDeletes.push_back({sourceType, record, track});
  }
  void ShowNotice(const std::string& text) override {
    notices.push_back(text);
    if (onNotice) onNotice(text);
  }
  void HideNotice() override {}
  bool WantsEditKey() const override { return editKey; }
  int RunPendingOperation() override { return ++pendingRuns; }

  int choice = 0;
  std::vector<int> choiceFlags;
  int clipStorePrepared = 0;
  std::vector<std::array<int, 3>> clipDeletes;
  std::vector<std::string> notices;
  std::function<void(const std::string&)> onNotice;
  bool editKey = false;
  int pendingRuns = 0;
};

// A recording job with a settable state and registered tracks.
class FakeRecJob : public CRecJob {
 public:
  int GetState() const override { return state; }
  int Stop() override {
    ++stops;
    return 0;
  }
  int GetRegisteredCount(int) const override { return static_cast<int>(titles.size()); }
  int GetRegisteredTitle(int, int track, std::string* out, int) override {
    out->clear();
    const int i = track - firstTrack;
    if (i >= 0 && i < static_cast<int>(titles.size())) *out = titles[static_cast<std::size_t>(i)];
    return 0;
  }
  int SetRegisteredTitle(int, int track, std::string_view text, int) override {
    setTitles.push_back({track, std::string(text)});
    return 0;
  }
  int EraseRegistered(int track, int) override {
    erases.push_back(track);
    return eraseResult;
  }
  int MoveRegistered(int from, int to, int) override {
    moves.push_back({from, to});
    return 0;
  }
  void OnDeckStandby() override { ++standbys; }

  int state = 0;
  int firstTrack = 1;
  std::vector<std::string> titles;
  std::vector<std::pair<int, std::string>> setTitles;
  std::vector<int> erases;
  std::vector<std::pair<int, int>> moves;
  int eraseResult = -8020;
  int stops = 0;
  int standbys = 0;
};

inline sim::Profile ParseProfile(const std::string& text) {
  std::string error;
  auto p = sim::Profile::Parse(text, &error);
  if (!p) ADD_FAILURE() << error;
  return p ? *p : sim::Profile{};
}

// The simulated stereo with the main-unit model, a fresh MD database and
// MD-A, started by Start().
class MdRig {
 public:
  MdRig() { plat::SetCodePage(plat::kCodePageJapanese); }
  ~MdRig() {
    md.reset();
    if (db.IsOpen()) db.Close();
    if (rig) rig->unit = nullptr;
    unit.reset();
    rig.reset();
    plat::SetCodePage(0);
  }

  bool Start(const sim::Profile& profile) {
    rig = std::make_unique<SimRig>(profile);
    if (!rig->ok) return false;
    doc.AddView(&log);
    unit = std::make_unique<CSystemUnit>(unit::kMainUnit, &rig->driver, &doc);
    rig->unit = unit.get();
    if (unit->Identify() != 0) return false;
    const char* home = std::getenv("TAVREL_HOME");
    path = std::string(home != nullptr ? home : ".") + "/md-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".2db";
    std::remove(path.c_str());
    if (db.Create(path, dbfmt::kFileMd) != 0 || db.Open(path) != 0) return false;
    rig->Settle();
    return true;
  }
  CMdDeck& MakeDeck(CRecJob* recJob = nullptr) {
    md = std::make_unique<CMdDeck>(unit::kMdA, &rig->driver, &doc, unit.get(), &db, recJob != nullptr ? recJob : &job);
    md->SetHost(&host);
    return *md;
  }

  void Route() {
    unittest::ReportQueue::Report r;
    while (rig->reports.Take(&r)) {
      if (unit && unit->OnDeviceEvent(r.code, r.param)) continue;
      if (md) md->OnDeviceEvent(r.code, r.param);
    }
  }
  bool RouteUntil(const std::function<bool()>& pred, int realMs = 8000) {
    return unittest::WaitUntil(
        [&] {
          Route();
          return pred();
        },
        realMs);
  }
  void Settle(int realMs = 60) {
    rig->stereo.Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
    Route();
  }
  // Time passes for the stereo, one second at a time, reports routed.
  void Play(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      rig->stereo.Advance(1000);
      Settle(20);
    }
  }
  // A key on the deck's front panel, its reports routed.
  void Panel(std::uint8_t opcode, const std::vector<std::uint8_t>& params = {}) {
    rig->stereo.FrontPanel(unit::kMdA, opcode, params);
    Settle();
  }
  sim::MdDeck::State Sim() const { return rig->stereo.Md(0); }

  // Frames the stereo received for MD-A with this opcode.
  int Sent(std::uint8_t opcode) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "60B0%02X", opcode);
    int n = 0;
    for (const std::string& f : rig->Received())
      if (f.size() >= 10 && f.compare(4, 6, prefix) == 0) ++n;
    return n;
  }

  HintLog log;  // before the document, which detaches it when it goes
  TestDocument doc;
  TestHost host;
  FakeRecJob job;
  CDiscDatabase db;
  std::string path;
  std::unique_ptr<SimRig> rig;
  std::unique_ptr<CSystemUnit> unit;
  std::unique_ptr<CMdDeck> md;
};

// Shift-JIS text of a UTF-8 literal.
inline std::string Sjis(const char* utf8) { return plat::FromUtf8(utf8, plat::kCodePageJapanese); }

}  // namespace mdtest
