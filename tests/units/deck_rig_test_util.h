#pragma once
// What the deck rigs share: the simulated stereo with the main-unit model
// and a fresh disc database, the decks made by the rig that derives from
// it, and the reports routed the way the main frame does (the main unit
// first, then the decks).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "discdb/disc_database.h"
#include "tests/units/units_test_util.h"
#include "units/system_unit.h"

namespace unittest {

inline sim::Profile ParseProfile(const std::string& text) {
  std::string error;
  auto p = sim::Profile::Parse(text, &error);
  if (!p) ADD_FAILURE() << error;
  return p ? *p : sim::Profile{};
}

class DeckRig {
 public:
  DeckRig(const DeckRig&) = delete;
  DeckRig& operator=(const DeckRig&) = delete;

  // Offers every collected report: the main unit first, then the decks
  // (the main unit's own reports go to OfferMainUnitReport as well).
  void Route() {
    ReportQueue::Report r;
    while (rig->reports.Take(&r)) {
      if (rig->marker.Take(r.code, r.param)) continue;
      if (unit && unit->OnDeviceEvent(r.code, r.param)) {
        OfferMainUnitReport(r.code, r.param);
        continue;
      }
      OfferToDecks(r.code, r.param);
    }
  }
  bool RouteUntil(const std::function<bool()>& pred, int realMs = tavtest::kPatienceMs) {
    return WaitUntil(
        [&] {
          Route();
          return pred();
        },
        realMs);
  }
  // Routes until the stereo and the models have nothing more to say to
  // each other: the reports in flight, the requests they cause and the
  // reports those cause.
  void Settle() { rig->Drain([this] { Route(); }); }
  // Time passes for the stereo, one second at a time, with everything it
  // then reports routed after each.
  void Play(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      rig->stereo.Advance(1000);
      Settle();
    }
  }

  HintLog log;  // before the document, which detaches it when it goes
  TestDocument doc;
  CDiscDatabase db;
  std::string path;  // of the database
  std::unique_ptr<SimRig> rig;
  std::unique_ptr<CSystemUnit> unit;

 protected:
  DeckRig() = default;
  virtual ~DeckRig() { Release(); }

  // Starts the stereo and the main unit and opens a fresh database of
  // `fileKind`, named `prefix` + the test's name in the program home; the
  // decks are made afterwards.
  bool StartWith(const sim::Profile& profile, const std::string& prefix, std::uint16_t fileKind) {
    rig = std::make_unique<SimRig>(profile);
    if (!rig->ok) return false;
    doc.AddView(&log);
    unit = std::make_unique<CSystemUnit>(unit::kMainUnit, &rig->driver, &doc);
    rig->unit = unit.get();
    if (unit->Identify() != 0) return false;
    const char* home = std::getenv("TAVREL_HOME");
    // A parameterised test's name holds a "/": it is no folder here.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');
    path = std::string(home != nullptr ? home : ".") + "/" + prefix + test + ".2db";
    std::remove(path.c_str());
    if (db.Create(path, fileKind) != 0 || db.Open(path) != 0) return false;
    rig->Settle();
    return true;
  }
  // Gets each report the main unit did not take.
  virtual void OfferToDecks(DeviceEventCode code, std::uint32_t param) = 0;
  // Gets each report the main unit took (the program's frame offers them to
  // the recording job too).
  virtual void OfferMainUnitReport(DeviceEventCode /*code*/, std::uint32_t /*param*/) {}
  // Closes the database and lets the main unit and the stereo go; the
  // derived rig lets its decks go first.
  void Release() {
    if (db.IsOpen()) db.Close();
    if (rig) rig->unit = nullptr;
    unit.reset();
    rig.reset();
  }
};

}  // namespace unittest
