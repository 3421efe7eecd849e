#pragma once
// The recording job as the application and the document see it.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include "units/disc_deck.h"
#include "units/md_services.h"
#include "units/source_type.h"

// The recording job as the application sees it: the units' CRecJobApi (what
// the MD decks use) with the operations the document calls. The recording
// subsystem's CRecJob (kind 3) and the hard-disk unit's CHdRecJob (kind 6)
// derive from it.
class CAppRecJob : public CRecJobApi {
 public:
  static constexpr int kKindMd = 3;
  static constexpr int kKindHd = 6;
  // Hands the job the device models (each may be null).
  virtual void AttachDevices(CDiscDeck* /*cd*/, CDiscDeck* /*mdA*/, CDiscDeck* /*pcCd*/,
                             CDiscDeck* /*audioFiles*/, CDiscDeck* /*hd*/, CDiscDeck* /*dvd*/) {}
  // A unit report, offered right after the main unit; true when the job
  // consumed it (no deck gets it then).
  virtual bool OnDeviceEvent(DeviceEventCode /*code*/, std::uint32_t /*param*/) { return false; }
  // Stops the running recording (after the user agreed to a function change).
  virtual int Abort() { return 0; }
  // Ends a pending dubbing registration and clears its tables.
  virtual int CancelRegistration() { return 0; }
  // The link to the stereo was lost: what runs ends here, and the end
  // report names the titles the run still owed.
  virtual void OnLinkLost() {}
  // The stereo answers again after a silence: reports of that time may be
  // lost, and the job asks the deck where its run stands.
  virtual void OnLinkAnswered() {}
  // Whether the job follows a recording on a deck other than the MD decks
  // (those the application asks itself).
  virtual bool RecordsElsewhere() const { return false; }
  // Dubbing at high speed: the speed the job sends with its synchro
  // recording (kSpeedHigh or kSpeedNormal; high when the job is made). A job
  // may switch it to normal by itself when the source or the target cannot.
  static constexpr int kSpeedHigh = 255;
  static constexpr int kSpeedNormal = 1;
  bool IsHighSpeed() const { return m_nSpeed == kSpeedHigh; }
  void SetHighSpeed(bool on) { m_nSpeed = on ? kSpeedHigh : kSpeedNormal; }

  // --- What the recording window asks, whatever the destination ----------------
  // The destination disc is an MD disc or an album of the hard-disk unit.
  // Each gives 0 or a code whose text the destination deck's GetErrorText
  // gives; a job without the operation answers -10001.
  // Registers the source's selected tracks of a disc (wholeDisc: all of them).
  virtual int Register(CDiscDeck* /*source*/, bool /*wholeDisc*/, int /*sourceDisc*/, int /*targetDisc*/) {
    return -10001;
  }
  // Records from the main unit's function: the registered tracks with
  // startJob, else a plain recording into the destination disc.
  virtual int RecordInto(FunctionSlot /*functionSlot*/, bool /*startJob*/, int /*targetDisc*/) { return -10001; }
  // Arms a recording of the function into the destination disc whose new
  // track takes the title (a tuner station's name).
  virtual int RecordWithTitle(int /*targetDisc*/, std::string_view /*title*/) { return -10001; }

 protected:
  int m_nSpeed = kSpeedHigh;
};
