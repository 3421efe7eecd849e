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
  // Dubbing at high speed; the job switches it off by itself when the source
  // or the target cannot.
  virtual bool IsHighSpeed() const { return false; }
  virtual void SetHighSpeed(bool /*on*/) {}
};
