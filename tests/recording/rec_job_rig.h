#pragma once
// The recording job's rig: the simulated stereo on a pseudo-terminal with
// the main unit, the CD changer (or the DVD changer, or both, as the
// profile has them), MD-A (each with its own fresh database) and the job, whose reports are routed as the main frame does: the main
// unit, then the job, then the decks unless the job consumed the report.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/codepage.h"
#include "recording/rec_job.h"
#include "tests/discdb/test_support.h"
#include "tests/units/deck_rig_test_util.h"
#include "units/cd_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"

namespace rectest {

class RecRig : public unittest::DeckRig {
 public:
  RecRig() { plat::SetCodePage(plat::kCodePageJapanese); }
  ~RecRig() override {
    job.reset();
    md.reset();
    dvd.reset();
    cd.reset();
    if (mdDb.IsOpen()) mdDb.Close();
    Release();
    plat::SetCodePage(0);
  }

  // Starts the stereo, loads the changer and the MD deck and attaches them
  // to a new job.
  bool Start(const sim::Profile& profile) {
    if (!StartWith(profile, "rec-cd-", dbfmt::kFileCd)) return false;
    const std::string mdPath = path + ".md";
    std::remove(mdPath.c_str());
    if (mdDb.Create(mdPath, dbfmt::kFileMd) != 0 || mdDb.Open(mdPath) != 0) return false;
    job = std::make_unique<CRecJob>(unit.get(), CAppRecJob::kKindMd);
    if (profile.has_cd) cd = std::make_unique<CCdDeck>(unit::kCdChanger, &rig->driver, &doc, unit.get(), &db);
    if (profile.has_dvd)
      dvd = std::make_unique<CDvdDeck>(unit::kDvdChanger, &rig->driver, &doc, unit.get(), &db, nullptr);
    md = std::make_unique<CMdDeck>(unit::kMdA, &rig->driver, &doc, unit.get(), &mdDb, job.get());
    if ((cd && cd->Load() != 0) || (dvd && dvd->Load() != 0) || md->Load() != 0) return false;
    // Once every deck started, as the document does.
    job->AttachDevices(cd.get(), md.get(), nullptr, nullptr, nullptr, dvd.get());
    Settle();
    return true;
  }
  // Reads another changer disc into the database (played, then stopped).
  void LoadCd(int disc) {
    cd->PlayDisc(disc, 1);
    RouteUntil([&] { return cd->GetDiscState(disc) == discstate::kLoaded; });
    cd->Stop();
    Settle();
  }
  // Gives the job a PC-side source (PC CD or PC audio files by its kind).
  void AttachPc(CDiscDeck* source) {
    const bool files = source->GetDeckKind() == deckkind::kPcFiles;
    job->AttachDevices(cd.get(), md.get(), files ? nullptr : source, files ? source : nullptr, nullptr, nullptr);
  }
  // Routes one report taken from the queue as Route does.
  void Deliver(const unittest::ReportQueue::Report& report) {
    if (rig->marker.Take(report.code, report.param)) return;
    if (unit && unit->OnDeviceEvent(report.code, report.param)) {
      OfferMainUnitReport(report.code, report.param);
      return;
    }
    OfferToDecks(report.code, report.param);
  }
  // A report of a unit the stereo does not simulate, routed like the rest.
  void Offer(DeviceEventCode code, std::uint32_t param) {
    if (unit && unit->OnDeviceEvent(code, param)) return;
    OfferToDecks(code, param);
  }
  // Selects tracks of a changer disc for a track registration.
  void Select(int disc, const std::vector<int>& tracks) {
    for (int t : tracks) cd->SetTrackFlags(t, cd->GetTrackFlags(t, disc) | trackflag::kSelected, disc);
  }
  // Takes the MD deck to another slot (stopped there, as the deck's own
  // disc key does) and, with `read`, reads its disc into the database.
  bool MdToSlot(int disc, bool read) {
    md->GetCommand()->PlayItem(disc, 0, 0);
    if (!RouteUntil([&] { return md->GetCurrentDisc() == disc; })) return false;
    if (read) md->Reload();
    Settle();
    return md->GetDiscState(disc) == discstate::kLoaded;
  }
  sim::MdDeck::State Sim() const { return rig->stereo.Md(0); }
  // Frames the stereo received for a unit with this opcode.
  std::vector<std::string> Sent(std::uint8_t unitAddress, std::uint8_t opcode) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "60%02X%02X", unitAddress, opcode);
    std::vector<std::string> out;
    for (const std::string& f : rig->Received())
      if (f.size() >= 10 && f.compare(4, 6, prefix) == 0) out.push_back(f);
    return out;
  }

  dbtest::CFaultyFileSystem mdDisk;  // the MD database's disk (a full one on demand)
  CDiscDatabase mdDb{&mdDisk};
  std::unique_ptr<CRecJob> job;
  std::unique_ptr<CCdDeck> cd;
  std::unique_ptr<CDvdDeck> dvd;
  std::unique_ptr<CMdDeck> md;

 protected:
  void OfferMainUnitReport(DeviceEventCode code, std::uint32_t param) override {
    if (job) job->OnDeviceEvent(code, param);
  }
  void OfferToDecks(DeviceEventCode code, std::uint32_t param) override {
    if (job && job->OnDeviceEvent(code, param)) {
      ++consumed;
      return;
    }
    if (cd && cd->OnDeviceEvent(code, param)) return;
    if (dvd && dvd->OnDeviceEvent(code, param)) return;
    if (md) md->OnDeviceEvent(code, param);
  }

 public:
  int consumed = 0;
};

}  // namespace rectest
