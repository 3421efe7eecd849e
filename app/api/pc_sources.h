#pragma once
// The operations of the PC-side sources the document and the main bar call.
//
// The subsystem that provides it sits above app/ and registers it with the
// part registry (app/part_registry.h); without it the application and the
// document go on as for a unit that is not connected.
//
// User-interface thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "units/play_state.h"
#include "units/source_type.h"

// units/disc_deck.h
bool HasDoubleByteText(std::string_view text);

// Extra operations of the PC-side models. Their classes derive from
// CDiscDeck (or CUnitComponent) and from the interface here; the document
// finds the interface with dynamic_cast.
class CMusicLibraryApi {
 public:
  virtual ~CMusicLibraryApi() = default;
  // CMusicLibDeck::StopPlayback.
  virtual void StopPlayback(int flag) = 0;
  // The album the library plays or shows now (0: none).
  virtual int GetCurrentAlbum() const { return 0; }
};

class CPcFunctionApi {
 public:
  virtual ~CPcFunctionApi() = default;
  // CPcFunction::Enable: with 0 the PC function is off afterwards.
  virtual int Enable(int on) = 0;
  // The PC-side slot the PC function drives now (kNone: none).
  virtual FunctionSlot GetPcSideSlot() const { return slot::kNone; }
  // CPcFunction::SetFunction (20 or 21): the unit switches to the PC
  // function, which then drives the music library or the web radio.
  virtual int SetFunction(FunctionSlot /*slot*/) { return 0; }

  // What the PC-side sources show on the unit's display and report. The
  // defaults do nothing; IsOn answers 0 (off).
  virtual int IsOn() const { return 0; }
  // Clears the unit's display text of the source.
  virtual void ClearDisplay(int /*source*/) {}
  // 1 when the text holds no double-byte lead byte.
  virtual int IsSingleByteText(const std::string& text) const { return HasDoubleByteText(text) ? 0 : 1; }
  // A title in the unit's display character form.
  virtual void MakeDisplayText(std::string* out, const std::string& text) const { *out = text; }
  // A source's play state (stopped, playing or paused).
  virtual void ReportSourceState(int /*source*/, PlayState /*state*/) {}
  // "Buffer>>%3d%%" on the unit's display.
  virtual void ShowBuffering(int /*source*/, int /*percent*/) {}
  // A status text by code: 97 "Connecting", 353 "Cannot Pause", 354 "Cannot
  // Found", 355 "Disconnect".
  virtual void ShowMessage(int /*source*/, int /*textCode*/, int /*arg1*/, int /*arg2*/) {}
  // The item number and the playing time.
  virtual void ShowTime(int /*source*/, int /*unused*/, int /*seconds*/, int /*item*/, int /*unused2*/) {}
  // The current item's number and titles.
  virtual void ShowTrackInfo(int /*source*/, int /*item*/, int /*unused*/) {}
};

// The PC audio files' own operations (CFileMediaDeck).
class CFileMediaApi {
 public:
  virtual ~CFileMediaApi() = default;
  // The title of an album or folder record, or a state text.
  virtual int GetDiscText(int variant, std::string* out, int record) = 0;
  // 1 when the music file of a track (index from 0) no longer exists.
  virtual int IsTrackFileMissing(int index, int album) = 0;
  // The album selected in a list of the files (0: the main list).
  virtual int GetSelectedAlbum(int /*list*/) const { return 0; }
  // The file tree's requests: load an album into the source, make it the
  // album of a list (0 the main list), whether a list shows it, and the
  // loaded album (-1 none). A source without them loads and shows nothing.
  virtual int LoadAlbum(int /*album*/) { return 0; }
  virtual void SelectAlbum(int /*album*/, int /*list*/) {}
  virtual bool IsAlbumShown(int /*list*/, int /*album*/) const { return false; }
  virtual int GetLoadedAlbum() const { return -1; }
  // The moves a drag in a pane asks for: a track to a position in an
  // album, records (albums, folders) behind a position of a folder,
  // selected tracks of one album to another, and a record's child count.
  // 0 on success, else a result code; a source without them moves nothing.
  virtual int MoveTrack(int /*source*/, int /*track*/, int /*destination*/, int /*position*/) { return -1; }
  virtual int MoveTracks(int /*count*/, const int* /*records*/, int /*destination*/, int /*position*/) { return -1; }
  virtual int MoveTracksToAlbum(int /*source*/, int /*count*/, const int* /*tracks*/, int /*destination*/,
                                int /*position*/) {
    return -1;
  }
  virtual int CountChildren(int /*record*/) { return 0; }
  // Loads an album and shows it in the main list.
  void LoadAndShowAlbum(int album) {
    LoadAlbum(album);
    SelectAlbum(album, 0);
  }
};

// A model's own window timers: the PC CD (2048-2050), the music files
// (2064-2066), the music library (2080-2082) and the web radio
// (2096-2098) each own three ids from their first. The main frame hands a
// timer in a model's range to that model; nothing happens while it is
// absent.
class CModelTimerApi {
 public:
  static constexpr unsigned kIdsPerModel = 3;
  virtual ~CModelTimerApi() = default;
  virtual unsigned FirstTimerId() const = 0;
  virtual void OnModelTimer(unsigned id) = 0;
};

// Deleting from the PC-side sources (the audio files, the music library)
// as the erase dialog asks for it; results 0 or the model's code. The
// models derive from CDiscDeck and from this interface.
class CPcEraseApi {
 public:
  virtual ~CPcEraseApi() = default;
  // Tracks of an album (null: every track of it).
  virtual int DeleteTracks(const std::vector<int>* /*tracks*/, int /*album*/) { return 0; }
  // Albums or folders by record, the lists' form.
  virtual int DeleteItems(const std::vector<int>& /*records*/, int /*album*/) { return 0; }
};

// The fast search of a PC-side source (the PC CD, the music files, the
// music library): 2 forward, -2 backward, 0 the search ends and play goes
// on from where it reached. The models derive from CDiscDeck and from this
// interface; the transport panels end a search through it when a wind
// button is released, as these sources take no search request of the unit.
class CPcSearchApi {
 public:
  virtual ~CPcSearchApi() = default;
  virtual void SetSearchMode(int mode) = 0;
};

// Registering music files and making folders and file albums (the PC music
// files and the music library), as the file-library panel asks for it.
class CFileRegisterApi {
 public:
  // Results of RegisterFile.
  static constexpr int kRegistered = 0;
  static constexpr int kTooManyTracks = 1;  // 255 tracks: no more files
  static constexpr int kTrackTooLong = 2;   // this file only
  static constexpr int kAlbumTooLong = 3;   // total time: no more files
  static constexpr int kUnsupported = -1;   // not a format the player knows
  // The string-table id of a file that could not be opened (the player
  // refuses it, or its path does not fit): a run names these files once.
  static constexpr int kCannotOpen = 63454;

  virtual ~CFileRegisterApi() = default;
  // Registers a music file into an album: one of the results above, or the
  // string-table id of any other refusal (shown as it stands).
  virtual int RegisterMusicFile(const std::string& path, int album) = 0;
  // The registrations made while the returned object lives are one run:
  // the source keeps the records it reads in memory meanwhile, so that each
  // file added to a long album does not read the album again.
  virtual std::shared_ptr<void> BeginRun() { return nullptr; }
  // Tells every view that the contents changed (the model's own report).
  virtual void ReportChanged() = 0;
  // A new folder; a new file album under a node of the tree.
  virtual int CreateFolder() { return 0; }
  virtual int CreateFileAlbum(int /*node*/) { return 0; }
};
