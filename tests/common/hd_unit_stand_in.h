/*
 * Gives fixed answers for a hard-disk unit and keeps no fields, so calls may come in any order and
 * none changes what a later one returns. Only the conversions between seconds, units and clock
 * time compute anything, at 100 units to the second, and they hold without an override.
 */
#pragma once
// A hard-disk unit interface for stand-ins of the unit's model: every
// operation answers as a unit that holds nothing and has nothing to undo;
// a test overrides what it looks at. The real model has no such base.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/api/hd_unit.h"

class CHdUnitStandIn : public CHdUnitApi {
 public:
  CHdAlbumSearchApi* GetAlbumSearch() override { return nullptr; }
  bool SwitchFunction(int) override { return false; }
  int SelectAlbum(int) override { return 0; }
  int GetAlbumCount() override { return 0; }
  int GetAlbumState(int) override { return 0; }
  int GetFirstPlayList() override { return 0; }
  int GetPlayListCount() override { return 0; }
  // Empties the caller's string so that no text from an earlier call remains; out must not be
  // null.
  void GetAlbumArtist(int, std::string* out, int) override { out->clear(); }
  int SetAlbumArtist(int, std::string_view, int) override { return 0; }
  // Both copy operations answer with this negative code rather than 0, so a test that needs a copy
  // to go through overrides them.
  int CopyToAlbum(int, int, int, int) override { return -10001; }
  int CopyTrackSet(const HdTrackSet&, int) override { return -10001; }
  int StopForEdit() override { return 0; }
  int GetCurrentAlbum(int) override { return 0; }
  bool CanLookUpTrack(int, int) override { return false; }
  int StartCddbLookup(int, int) override { return -1; }
  int CountTrackInAlbum(int, int, int) override { return 0; }
  int SetRemoteMode(int) override { return 0; }
  int EnterEditMode() override { return 0; }
  int CancelEdit() override { return 0; }
  int GetTimeTrack() const override { return 0; }
  int UpdatePlayTime(int) override { return 0; }
  int CheckDivide(int) override { return 0; }
  int BeginDivide(std::uint32_t* position) override {
    *position = 0;
    return 0;
  }
  int MoveDividePoint(std::uint32_t) override { return 0; }
  int DivideTrack() override { return 0; }
  int BeginCombine(int, int, int) override { return 0; }
  int CombineTracks(int, int, int) override { return 0; }
  int MoveTrack(int, int, int, int) override { return 0; }
  int GetFirstRangeAlbums() override { return 0; }
  int GetSecondRangeAlbums() override { return 0; }
  int GetSecondRangeStart() override { return 0; }
  // The cast comes before the multiplication to keep it unsigned: 90 seconds give 9000 units.
  std::uint32_t SecondsToUnits(int seconds) override { return static_cast<std::uint32_t>(seconds) * 100; }
  // Splits off the hundredths first, then the clock parts: 754321 units are 7543 s, giving frames
  // 21, seconds 43, minutes 5, hours 2. All four pointers are written unchecked.
  int UnitsToTime(std::uint32_t units, int* frames, int* seconds, int* minutes, int* hours) override {
    const std::uint32_t s = units / 100;
    *frames = static_cast<int>(units % 100);
    *seconds = static_cast<int>(s % 60);
    *minutes = static_cast<int>(s / 60 % 60);
    *hours = static_cast<int>(s / 3600);
    // Returns 1 from 6000000 units (1000 minutes) on; the outputs are filled either way.
    return s >= 60000 ? 1 : 0;
  }
  // Negative counts become 0 before the cast, which would turn -1 into 4294967295.
  std::uint32_t ConvertPosition(int count) override { return static_cast<std::uint32_t>(count < 0 ? 0 : count); }
  int EraseTrack(int, int) override { return 0; }
  int EraseTracks(const HdTrackSet&) override { return 0; }
  int GetLastEdit() const override { return -1; }
  int UndoLastEdit() override { return -1; }
  int GetRecInput() override { return 0; }
  void GetRecLevelRange(bool, int* steps, int* maximum, int* resetStep) override {
    *steps = *maximum = *resetStep = 0;
  }
  int GetRecLevelStep() override { return 0; }
  int GetRecLevelValue() override { return 0; }
  int SetRecLevelStep(int) override { return 0; }
  void EnableLevelReport(int) override {}
  int CheckRecordingAtStart() override { return 0; }
  void PostStartSignal() override {}
};
