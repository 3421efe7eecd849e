#pragma once
// Helpers of the changer tests: a view that keeps every value of every hint,
// a CD-information manager that records what the decks ask of it, and a
// rig with the simulated stereo, the main-unit model, a CD database and the
// changers, whose reports are routed the way the main frame does.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/units/deck_rig_test_util.h"
#include "tests/units/units_test_util.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"

namespace changertest {

using unittest::SimRig;
using unittest::TestDocument;

using unittest::FullHint;
using unittest::HintLog;
using unittest::ParseProfile;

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
  int GenreNumber(const std::string& name) override {
    const auto it = genres.find(name);
    return it == genres.end() ? -1 : it->second;
  }

  std::map<std::string, int> genres;  // the genre table's numbers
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
class ChangerRig : public unittest::DeckRig {
 public:
  ChangerRig() = default;
  ~ChangerRig() override {
    cd.reset();
    dvd.reset();
    Release();
  }

  // Starts the stereo and the main unit and opens the database; the decks
  // are made by the caller (MakeCd / MakeDvd).
  bool Start(const sim::Profile& profile) { return StartWith(profile, "cd-", dbfmt::kFileCd); }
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

  FakeCddb cddb;
  std::unique_ptr<CCdDeck> cd;
  std::unique_ptr<CDvdDeck> dvd;
  std::vector<int> messages;

 protected:
  void OfferToDecks(DeviceEventCode code, std::uint32_t param) override {
    if (cd && cd->OnDeviceEvent(code, param)) return;
    if (dvd) dvd->OnDeviceEvent(code, param);
  }
};

}  // namespace changertest
