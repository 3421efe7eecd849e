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
#include <string_view>

// The search of the unit's album database (the hard-disk manager's copy)
// as the search result window uses it.
class CHdAlbumSearchApi {
 public:
  virtual ~CHdAlbumSearchApi() = default;
  // flags: 1 albums, 2 tracks, 0x10 names, 0x20 artists, 0x100 substring.
  // The number of results; negative when the search was cancelled.
  virtual int FindAlbums(int flags, const std::string& keyword) = 0;
  // The value of result i that the text and select calls take.
  virtual int GetResultAlbum(int i) = 0;
  // Texts of a result value in text variant 1 or 2.
  virtual std::string GetAlbumArtist(int value, int variant) = 0;
  virtual std::string GetTrackArtist(int value, int variant) = 0;
  virtual std::string GetAlbumTitle(int value, int variant) = 0;
  virtual std::string GetTrackTitle(int value, int variant) = 0;
  // play 0 selects the result on the unit, 1 plays it.
  virtual int SelectResult(int value, int play) = 0;
};

#include "link/device_command_records.h"  // HdTrackSet
#include "link/program_messages.h"

// The largest track number a copy's set of tracks carries (its 48-byte
// field); tracks beyond it go one by one.
inline constexpr int kHdTrackSetTracks = 48 * 8;

// The hard-disk model derives from CDiscDeck and from this interface. Every
// operation is the model's own: none has a default, so a model that lacks
// one does not build (a default answering 0 would report edits that never
// reached the unit as done).
class CHdUnitApi {
 public:
  virtual ~CHdUnitApi() = default;
  // The album search of the unit's manager; null while it has none.
  virtual CHdAlbumSearchApi* GetAlbumSearch() = 0;
  // CHdManager::SwitchFunction through the hard-disk model.
  virtual bool SwitchFunction(int input) = 0;
  // Selects and plays an album (or play list) when it is on the unit.
  virtual int SelectAlbum(int album) = 0;
  // The unit's albums as the media trees list them: albums 1 .. count, the
  // state byte of one (bit 0x2: recorded), the first play-list number and
  // how many play lists follow it.
  virtual int GetAlbumCount() = 0;
  virtual int GetAlbumState(int album) = 0;
  virtual int GetFirstPlayList() = 0;
  virtual int GetPlayListCount() = 0;
  // The artist of an album (text variant 1 only) and its write; 0 or a code.
  virtual void GetAlbumArtist(int variant, std::string* out, int album) = 0;
  virtual int SetAlbumArtist(int variant, std::string_view text, int album) = 0;
  // Copies a track of an album (track 0: the whole album) into another
  // album or a play list at a position (0: after its tracks), or the tracks
  // of a set (numbers up to kHdTrackSetTracks) after the target's tracks.
  // 0 or a unit code.
  virtual int CopyToAlbum(int album, int track, int toAlbum, int position) = 0;
  virtual int CopyTrackSet(const HdTrackSet& set, int toAlbum) = 0;
  // Prepares the unit for a source window (stops a recording unit).
  virtual int StopForEdit() = 0;
  // The album the unit's manager holds as current: 0 when `none` is set
  // (or no album is current).
  virtual int GetCurrentAlbum(int none) = 0;
  // Whether a CD-information lookup can start for a track of an album (not
  // without a track, nor while the manager's last lookup runs), and the
  // lookup's start (0, or -1 when none started).
  virtual bool CanLookUpTrack(int album, int track) = 0;
  virtual int StartCddbLookup(int album, int track) = 0;
  // How many tracks of `otherAlbum` come from the same CD as the track of
  // the album (0 when that track has no CD of its own).
  virtual int CountTrackInAlbum(int album, int track, int otherAlbum) = 0;
  // The remote mode of the hard-disk manager; 0 ends it.
  virtual int SetRemoteMode(int mode) = 0;

  // --- The MD edit dialogs' operations on the unit (divide, combine, move) ---
  // Results 0 or a unit code (-8053 album full, -8054 unit full, ...).
  // Prepares the unit for an edit (stops a recording unit).
  virtual int EnterEditMode() = 0;
  // Ends the divide or combine rehearsal.
  virtual int CancelEdit() = 0;
  // The kind of the unit's time counter, and a new time read in a kind.
  virtual int GetTimeTrack() const = 0;
  virtual int UpdatePlayTime(int kind) = 0;
  // Whether the current track may be divided.
  virtual int CheckDivide(int track) = 0;
  // The rehearsal of a divide on the current track: the unit's first point,
  // a new point (the unit answers kDividePoint to the open dialog), the
  // divide at the point.
  virtual int BeginDivide(std::uint32_t* position) = 0;
  virtual int MoveDividePoint(std::uint32_t position) = 0;
  virtual int DivideTrack() = 0;
  // The rehearsal of a combine of two tracks of an album (0: the current
  // one), and the combine.
  virtual int BeginCombine(int first, int second, int album) = 0;
  virtual int CombineTracks(int first, int second, int album) = 0;
  virtual int MoveTrack(int fromAlbum, int fromTrack, int toAlbum, int toTrack) = 0;
  // The two album ranges of the unit: albums 1 .. first, and the second
  // range (the play lists) of its count from its start.
  virtual int GetFirstRangeAlbums() = 0;
  virtual int GetSecondRangeAlbums() = 0;
  virtual int GetSecondRangeStart() = 0;
  // The unit's time units: from whole seconds, to a time, from a point count.
  virtual std::uint32_t SecondsToUnits(int seconds) = 0;
  // UnitsToTime answers 1 from 60,000 whole seconds on, else 0.
  virtual int UnitsToTime(std::uint32_t units, int* frames, int* seconds, int* minutes, int* hours) = 0;
  virtual std::uint32_t ConvertPosition(int count) = 0;
  // Erases a track of an album (track 0: the whole album), or a set of them.
  virtual int EraseTrack(int track, int album) = 0;
  virtual int EraseTracks(const HdTrackSet& set) = 0;
  // The kind of the edit the unit can undo, as the MD decks' kinds (1 erase,
  // 2 move, 4 divide, 8 combine, 16 a title), -1 when there is none; and
  // its undo (-1 when there is nothing to undo).
  virtual int GetLastEdit() const = 0;
  virtual int UndoLastEdit() = 0;
  static constexpr unsigned kDividePoint = appmsg::hd::kReport46;

  // --- The recording level (the recording-level dialog) ---
  // The unit's current recording input.
  virtual int GetRecInput() = 0;
  // The level range of the analog inputs or of the digital ones (8, 9):
  // step count, highest level and the reset step; all 0 when unknown.
  virtual void GetRecLevelRange(bool digital, int* steps, int* maximum, int* resetStep) = 0;
  virtual int GetRecLevelStep() = 0;
  // The level of the current step, in tenths of a dB.
  virtual int GetRecLevelValue() = 0;
  // Sends a step; the unit's confirmation reaches the modal dialog as
  // kRecLevelConfirmed.
  virtual int SetRecLevelStep(int step) = 0;
  // Level reports on or off; while on they reach the modal dialog as
  // kRecLevelReport (wParam the four level bytes, most significant first).
  virtual void EnableLevelReport(int on) = 0;
  static constexpr unsigned kRecLevelConfirmed = appmsg::hd::kCeReport;
  static constexpr unsigned kRecLevelReport = appmsg::hd::kLevels;

  // --- The application's start ------------------------------------------------
  // When the unit records: asks whether the recording goes on; -1 when it
  // does (the start ends there), else 0 once the unit has left recording.
  virtual int CheckRecordingAtStart() = 0;
  // The application's start has come far enough for the unit to be read.
  virtual void PostStartSignal() = 0;
};
