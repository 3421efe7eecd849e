#pragma once
// The PC CD source's rig: the simulated stereo of a system that offers
// PC-CD (its main unit and link on a pseudo-terminal), the emulated drive
// in the process as the only CD-ROM drive, a fresh disc database, a
// capture sink that plays faster than real time, and a host whose main
// window timers run on a time line the test moves. Reports the deck and the
// engine post come back to the deck as the main frame routes them.
#include <deque>
#include <map>
#include <mutex>

#include "link/device_command.h"
#include "pcaudio/pccd_deck.h"
#include "platform/core/codepage.h"
#include "tests/pcaudio/drive_fixture.h"
#include "tests/pcaudio/test_host.h"
#include "tests/units/deck_rig_test_util.h"
#include "units/update_hint.h"

namespace pccdtest {

// A listed model with the PC CD capability: PC-CD is function code 10.
inline constexpr char kPcCdSystem[] =
    "model JXQ-YC213\n"
    "units main cd md-a\n"
    "info main 15 05 00 00 00 00 08 00 00 00\n"
    "function cd\n"
    "cd 1\n"
    "  track 3:00 One\n";
// What the stereo holds once PC-CD (function code 10) is selected.
inline int PcCdWire() { return WireCodeOfFunction(10); }
// An audio disc of `count` tracks of `seconds` each.
inline sim::CdImageSpec Spec(int count, double seconds) { return sim::CdImageSpec::Audio(count, seconds); }

class PccdRig : public unittest::DeckRig {
 public:
  explicit PccdRig(sim::CdImageSpec spec, double sinkSpeed = 10)
      : drive(std::move(spec)), installed(drive), m_speed(sinkSpeed) {
    plat::SetCodePage(plat::kCodePageJapanese);
  }
  ~PccdRig() override {
    deck.reset();
    Release();
    plat::SetCodePage(0);
  }

  // Starts the stereo and makes and loads the deck: Load's result.
  int Start(const std::string& profileText = kPcCdSystem) {
    if (!StartWith(unittest::ParseProfile(profileText), "pccd-", dbfmt::kFileCd)) return -99;
    MakeDeck();
    const int rc = deck->Load();
    Pump();
    return rc;
  }
  void MakeDeck() {
    auto owned = std::make_unique<TestHost>();
    host = owned.get();
    deck = std::make_unique<CPccdDeck>(&rig->driver, &doc, unit.get(), &db, std::move(owned),
                                       plat::CapturePcmSink::Factory(record, m_speed));
  }
  // Hands every posted report to the deck (and the link's reports to the
  // main unit).
  void Pump() {
    Route();
    std::pair<std::uint32_t, std::uint32_t> r;
    while (host->TakeReport(&r)) deck->OnDeviceEvent(static_cast<DeviceEventCode>(r.first), r.second);
  }
  // Moves the main window's time line on: every timer that falls due fires
  // and its reports are handed back.
  void Advance(unsigned ms) {
    const std::uint64_t until = host->now + ms;
    std::uint64_t at = 0;
    for (unsigned id; (id = host->Due(until, &at)) != 0;) {
      host->now = at;
      deck->OnModelTimer(id);
      Pump();
    }
    host->now = until;
    Pump();
  }
  // Runs the time line in steps of 10 ms until pred() holds (bounded in
  // real time: the engine plays in real time).
  bool RunUntil(const std::function<bool()>& pred, int realMs = 8000) {
    return unittest::WaitUntil(
        [&] {
          Advance(10);
          return pred();
        },
        realMs);
  }
  int Hints(HintCode code) const { return log.Count(hint::kCategoryPcCd, code); }
  bool HasHint(HintCode code, int v1, int v2 = 0, int v3 = 0, int v4 = 0) const {
    return log.Has({hint::kCategoryPcCd, code, v1, v2, v3, v4});
  }

  sim::MmcDrive drive;
  pcaudio_test::InstalledDrives installed;
  std::shared_ptr<plat::CapturePcmSink::Record> record = std::make_shared<plat::CapturePcmSink::Record>();
  TestHost* host = nullptr;
  std::unique_ptr<CPccdDeck> deck;

 protected:
  void OfferToDecks(DeviceEventCode code, std::uint32_t param) override {
    if (deck) deck->OnDeviceEvent(code, param);
  }

 private:
  double m_speed;
};

}  // namespace pccdtest
