#pragma once
// The operations of the hard-disk unit the document and the main bar call.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include <cstdint>
#include <string>

// The search of the unit's album database (the hard-disk manager's copy)
// as the search result window uses it. The defaults answer as a unit
// without that database: no results, empty texts, nothing selected.
class CHdAlbumSearchApi {
 public:
  virtual ~CHdAlbumSearchApi() = default;
  // flags: 1 albums, 2 tracks, 0x10 names, 0x20 artists, 0x100 substring.
  // The number of results; negative when the search was cancelled.
  virtual int FindAlbums(int /*flags*/, const std::string& /*keyword*/) { return 0; }
  // The value of result i that the text and select calls take.
  virtual int GetResultAlbum(int /*i*/) { return -1; }
  // Texts of a result value in text variant 1 or 2.
  virtual std::string GetAlbumArtist(int /*value*/, int /*variant*/) { return {}; }
  virtual std::string GetTrackArtist(int /*value*/, int /*variant*/) { return {}; }
  virtual std::string GetAlbumTitle(int /*value*/, int /*variant*/) { return {}; }
  virtual std::string GetTrackTitle(int /*value*/, int /*variant*/) { return {}; }
  // play 0 selects the result on the unit, 1 plays it.
  virtual int SelectResult(int /*value*/, int /*play*/) { return -1; }
};

#include "link/device_command_records.h"  // HdTrackSet

// The largest track number a copy's set of tracks carries (its 48-byte
// field); tracks beyond it go one by one.
inline constexpr int kHdTrackSetTracks = 48 * 8;

// The hard-disk model derives from CDiscDeck and from this interface.
class CHdUnitApi {
 public:
  virtual ~CHdUnitApi() = default;
  // The album search of the unit's manager; null while it has none.
  virtual CHdAlbumSearchApi* GetAlbumSearch() { return nullptr; }
  // CHdManager::SwitchFunction through the hard-disk model.
  virtual bool SwitchFunction(int input) = 0;
  // Selects and plays an album (or play list) when it is on the unit.
  virtual int SelectAlbum(int /*album*/) { return 0; }
  // The unit's albums as the media trees list them: albums 1 .. count, the
  // state byte of one (bit 0x2: recorded), the first play-list number and
  // how many play lists follow it. A unit without them lists none.
  virtual int GetAlbumCount() { return 0; }
  virtual int GetAlbumState(int /*album*/) { return 0; }
  virtual int GetFirstPlayList() { return 0; }
  virtual int GetPlayListCount() { return 0; }
  // Copies a track of an album (track 0: the whole album) into another
  // album or a play list at a position (0: after its tracks), or the tracks
  // of a set (numbers up to kHdTrackSetTracks) after the target's tracks.
  // 0 or a unit code (-10001 when the unit cannot copy).
  virtual int CopyToAlbum(int /*album*/, int /*track*/, int /*toAlbum*/, int /*position*/) { return -10001; }
  virtual int CopyTrackSet(const HdTrackSet& /*set*/, int /*toAlbum*/) { return -10001; }
  // Prepares the unit for a source window (stops a recording unit).
  virtual int StopForEdit() { return 0; }
  // The remote mode of the hard-disk manager; 0 ends it.
  virtual int SetRemoteMode(int /*mode*/) { return 0; }

  // --- The MD edit dialogs' operations on the unit (divide, combine, move) ---
  // Results 0 or a unit code (-8053 album full, -8054 unit full, ...).
  virtual int EnterEditMode() { return 0; }
  virtual int CancelEdit() { return 0; }
  // The track of the unit's last time report, and a new time read.
  virtual int GetTimeTrack() const { return 0; }
  virtual int UpdatePlayTime() { return 0; }
  // Whether the current track may be divided.
  virtual int CheckDivide(int /*track*/) { return 0; }
  // The rehearsal of a divide: the unit's first point, a new point, the divide.
  virtual int BeginDivide(std::uint32_t* position) {
    *position = 0;
    return 0;
  }
  virtual int MoveDividePoint(std::uint32_t /*position*/) { return 0; }
  virtual int DivideTrack() { return 0; }
  virtual int BeginCombine(int /*first*/, int /*second*/, int /*album*/) { return 0; }
  virtual int CombineTracks(int /*first*/, int /*second*/, int /*album*/) { return 0; }
  virtual int MoveTrack(int /*fromAlbum*/, int /*fromTrack*/, int /*toAlbum*/, int /*toTrack*/) { return 0; }
  // The two album ranges of the unit: 1 .. first, and second-start onwards.
  virtual int GetFirstRangeAlbums() { return 0; }
  virtual int GetSecondRangeAlbums() { return 0; }
  virtual int GetSecondRangeStart() { return 0; }
  // The unit's time units: from whole seconds, to a time, from a point count.
  virtual std::uint32_t SecondsToUnits(int seconds) { return static_cast<std::uint32_t>(seconds) * 100; }
  virtual void UnitsToTime(std::uint32_t units, int* frames, int* seconds, int* minutes, int* hours) {
    const std::uint32_t s = units / 100;
    *frames = static_cast<int>(units % 100);
    *seconds = static_cast<int>(s % 60);
    *minutes = static_cast<int>(s / 60 % 60);
    *hours = static_cast<int>(s / 3600);
  }
  // Erases a track of an album (track 0: the whole album), or a set of them.
  virtual int EraseTrack(int /*track*/, int /*album*/) { return 0; }
  virtual int EraseTracks(const HdTrackSet& /*set*/) { return 0; }
  // The kind of the unit's last edit (as the MD decks' kinds; 0 none) and
  // its undo.
  virtual int GetLastEdit() const { return 0; }
  virtual int UndoLastEdit() { return 0; }
  virtual std::uint32_t ConvertPosition(int count) { return static_cast<std::uint32_t>(count < 0 ? 0 : count); }

  // --- The recording level (the recording-level dialog) ---
  // The unit's current recording input.
  virtual int GetRecInput() { return 0; }
  // The level range of the analog inputs or of the digital ones (8, 9):
  // step count, highest level and the reset step; all 0 when unknown.
  virtual void GetRecLevelRange(bool digital, int* steps, int* maximum, int* resetStep) {
    (void)digital;
    *steps = *maximum = *resetStep = 0;
  }
  virtual int GetRecLevelStep() { return 0; }
  // The level of the current step, in tenths of a dB.
  virtual int GetRecLevelValue() { return 0; }
  // Sends a step; the unit's confirmation reaches the modal dialog as
  // kRecLevelConfirmed.
  virtual int SetRecLevelStep(int /*step*/) { return 0; }
  // Level reports on or off; while on they reach the modal dialog as
  // kRecLevelReport (wParam the four level bytes, most significant first).
  virtual void EnableLevelReport(int /*on*/) {}
  static constexpr unsigned kRecLevelConfirmed = 0x8041;
  static constexpr unsigned kRecLevelReport = 0x8042;

  // --- The application's start ------------------------------------------------
  // When the unit records: asks whether the recording goes on; -1 when it
  // does (the start ends there), else 0 once the unit has left recording.
  virtual int CheckRecordingAtStart() { return 0; }
  // The application's start has come far enough for the unit to be read.
  virtual void PostStartSignal() {}
};

