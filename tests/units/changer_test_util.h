#pragma once
// Helpers of the changer tests: a view that keeps every value of every hint,
// a CD-information manager that records what the decks ask of it, and a
// rig with the simulated stereo, the main-unit model, a CD database and the
// changers, whose reports are routed the way the main frame does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "discdb/disc_database.h"
#include "tests/units/units_test_util.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"

namespace changertest {

using unittest::SimRig;
using unittest::TestDocument;

using unittest::FullHint;
using unittest::HintLog;

class FakeCddb : public CCddbService {
 public:
  int GetAutoLookup() override { return autoLookup; }
  int AttachClient(int client) override {
    attaches.push_back(client);
    if (attached != 0) return cddb::kBusy;
    attached = client;
    return 0;
  }
  int DetachClient() override {
    ++detaches;
    attached = 0;
    return 0;
  }
  int CancelClient(int client) override {
    cancels.push_back(client);
    if (client != attached) return cddb::kNotAttached;
    attached = 0;
    return 0;
  }
  int RequestLookup(const CCddbTocRequest& request, int) override {
    requests.push_back(request);
    return 0;
  }
  CCddbDiscInfo GetResult() override { return result; }
  void SubmitDiscInfo(const CCddbDiscInfo& info) override { submitted.push_back(info); }

  int autoLookup = 0;
  int attached = 0;
  int detaches = 0;
  std::vector<int> attaches, cancels;
  std::vector<CCddbTocRequest> requests;
  std::vector<CCddbDiscInfo> submitted;
  CCddbDiscInfo result;
};

// The simulated stereo with the main-unit model, a fresh CD database and
// the changer models, started by Start().
class ChangerRig {
 public:
  ~ChangerRig() {
    cd.reset();
    dvd.reset();
    if (db.IsOpen()) db.Close();
    if (rig) rig->unit = nullptr;
    unit.reset();
    rig.reset();
  }

  // Starts the stereo and the main unit and opens the database; the decks
  // are made by the caller (MakeCd / MakeDvd).
  bool Start(const sim::Profile& profile) {
    rig = std::make_unique<SimRig>(profile);
    if (!rig->ok) return false;
    doc.AddView(&log);
    unit = std::make_unique<CSystemUnit>(unit::kMainUnit, &rig->driver, &doc);
    rig->unit = unit.get();
    if (unit->Identify() != 0) return false;
    const char* home = std::getenv("TAVREL_HOME");
    const std::string path = std::string(home != nullptr ? home : ".") + "/cd-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".2db";
    std::remove(path.c_str());
    if (db.Create(path, dbfmt::kFileCd) != 0 || db.Open(path) != 0) return false;
    rig->Settle();
    return true;
  }
  CCdDeck& MakeCd() {
    cd = std::make_unique<CCdDeck>(unit::kCdChanger, &rig->driver, &doc, unit.get(), &db);
    cd->SetCddbService(&cddb);
    return *cd;
  }
  CDvdDeck& MakeDvd() {
    dvd = std::make_unique<CDvdDeck>(unit::kDvdChanger, &rig->driver, &doc, unit.get(), &db, nullptr);
    dvd->SetCddbService(&cddb);
    dvd->SetMessageBox([this](int id) {
      messages.push_back(id);
      return 1;
    });
    return *dvd;
  }

  // Offers every collected report: the main unit first, then the decks.
  void Route() {
    unittest::ReportQueue::Report r;
    while (rig->reports.Take(&r)) {
      if (unit && unit->OnDeviceEvent(r.code, r.param)) continue;
      if (cd && cd->OnDeviceEvent(r.code, r.param)) continue;
      if (dvd) dvd->OnDeviceEvent(r.code, r.param);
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
  // Lets the reports in flight arrive and routes them.
  void Settle(int realMs = 80) {
    rig->stereo.Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
    Route();
  }
  // Time passes for the stereo, one second at a time, with the reports
  // routed after each.
  void Play(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      rig->stereo.Advance(1000);
      Settle(30);
    }
  }

  HintLog log;  // before the document, which detaches it when it goes
  TestDocument doc;
  FakeCddb cddb;
  CDiscDatabase db;
  std::unique_ptr<SimRig> rig;
  std::unique_ptr<CSystemUnit> unit;
  std::unique_ptr<CCdDeck> cd;
  std::unique_ptr<CDvdDeck> dvd;
  std::vector<int> messages;
};

inline sim::Profile ParseProfile(const std::string& text) {
  std::string error;
  auto p = sim::Profile::Parse(text, &error);
  if (!p) ADD_FAILURE() << error;
  return p ? *p : sim::Profile{};
}

}  // namespace changertest
