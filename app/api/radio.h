#pragma once
// The tuner's station database and the web radio's station list.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include <string>

// Objects the document only owns: the tuner's station database and the
// web-radio station list.
class CStationDatabaseApi {
 public:
  virtual ~CStationDatabaseApi() = default;
  // The station name stored for preset n (from 1) of a band (0-4); empty
  // when none is stored or there is no such preset.
  virtual std::string GetPresetName(int n, int band) const {
    (void)n;
    (void)band;
    return {};
  }
  // The URL stored for the tuner's current preset; empty off a preset.
  virtual std::string GetCurrentPresetUrl() const { return {}; }

  // The jacket pictures of a preset (n from 1) of a band: the picture the
  // user chose (Org) and its box-sized copy (Sam), full paths, empty when
  // none. Clear/Import return 0 on success (Import copies the file into
  // the jacket folder); without a database they fail with -1.
  virtual void GetJacketOrgPath(std::string* out, int /*band*/, int /*n*/) const { out->clear(); }
  virtual void GetJacketSamPath(std::string* out, int /*band*/, int /*n*/) const { out->clear(); }
  virtual int ImportJacketOrg(const std::string& /*source*/, int /*band*/, int /*n*/) { return -1; }
  virtual int ImportJacketSam(const std::string& /*source*/, int /*band*/, int /*n*/) { return -1; }
  virtual int ClearJacketOrg(int /*band*/, int /*n*/) { return -1; }
  virtual int ClearJacketSam(int /*band*/, int /*n*/) { return -1; }
  // Moves preset from to place to of a band (a drag in the preset list);
  // 1 when the presets changed.
  virtual int MovePreset(int /*band*/, int /*from*/, int /*to*/) { return 0; }
  // While the database reconciles its presets with the tuner's.
  virtual bool IsBusy() const { return false; }
};

class CWebRadioStationListApi {
 public:
  virtual ~CWebRadioStationListApi() = default;
};

// A source whose rows are presets that a drag in its list moves (the web
// radio); the disc pane finds it on the source's deck.
class CPresetMoveApi {
 public:
  virtual ~CPresetMoveApi() = default;
  // Moves preset from to place to (both from 1); 0.
  virtual int MovePreset(int from, int to) = 0;
};

// The web radio is a CDiscDeck whose Stop stops the stream (the message
// popup's Stop button calls it).
