#pragma once
// CDiscDeck: the base of every source with discs (or albums) and tracks:
// the CD and DVD changers, the MD decks, the PC CD drive, the PC music files,
// the music library, the web radio and the hard-disk unit. Windows, lists,
// panels, dialogs and jobs drive any source through its virtual operations
// without knowing its class.
//
// The deck keeps what all changers share: five disc slots with their TOC
// keys, database record numbers and load states, the current disc and
// track, the play modes, the elapsed time, a flag word per track, the
// jacket-picture folder and the abort and busy flags of long operations.
// Titles live in the disc database; the deck turns a slot into its record
// and reads or writes the record's texts.
//
// Arguments of the whole interface:
//   disc     a slot 1 to 5, 0 = the current disc. A kind-5 deck (PC music
//            files, music library) takes a database record number instead;
//            the DVD changer takes disc + 1000 x title.
//   track    a track number from 1.
//   variant  one of the two text variants every title and artist has:
//            kTextFirst (1, single-byte text, what the units accept) or
//            kTextSecond (0, double-byte text). The two title getters take
//            any nonzero value as 1; the artist getters and every setter
//            take any value other than 1 as 0 (units/text_variant.h: the
//            TextVariant type and its converters).
//   results  0 (or a value) for success, a negative result code otherwise:
//            the deck codes below, the link codes (link/wire.h, lres) and
//            the database codes (discdb/disc_record.h, dbres).
//
// All operations run on the user-interface thread. WaitPumping lets other
// handlers (the report router among them) run while an operation waits, so
// long operations re-read the current disc and track after each wait.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "discdb/disc_record.h"
#include "link/device_command_records.h"
#include "units/play_state.h"
#include "units/source_type.h"
#include "units/text_variant.h"
#include "units/unit_component.h"

class CDiscDatabase;
class CRecJobApi;
class CSystemUnit;

// Deck kinds (set by each derived constructor).
namespace deckkind {
inline constexpr int kNone = 0;
inline constexpr int kCdChanger = 2;
inline constexpr int kMdDeck = 3;
inline constexpr int kPcCd = 4;
inline constexpr int kPcFiles = 5;  // PC music files and music library: disc = record number
inline constexpr int kDvdChanger = 7;
}  // namespace deckkind

// DiscState of a slot. Any other value is shown like kNoDisc.
namespace discstate {
inline constexpr int kNoDisc = 0;
inline constexpr int kOpenedWhileLoading = 1;  // shown like kNoDisc until read again
inline constexpr int kLoaded = 2;
inline constexpr int kTrayOpen = 3;
inline constexpr int kNotLoaded = 4;
}  // namespace discstate

// TrackFlags: bits of a track's 16-bit word.
namespace trackflag {
inline constexpr int kMarkLow = 0x0100;
inline constexpr int kCursor = 0x0200;
inline constexpr int kMark = 0x0300;  // the playing track
inline constexpr int kMarkBits = 0x0700;  // cleared by marking and cursor operations
inline constexpr int kSelected = 0x0800;  // play only the selected tracks
inline constexpr int kNotOnDisc = 0x1000;  // a word of exactly this value cannot change
}  // namespace trackflag

// SelectBits: the bits of a deck's selection word (SetSelectModeBit), one
// for each kind of window that shows the deck's selection while it is on
// screen (each the bit of that window's kind word, dispflag::).
namespace selectbit {
inline constexpr int kSourceWindow = static_cast<int>(dispflag::kSourceWindow);    // a source window shows
inline constexpr int kDubbingWindow = static_cast<int>(dispflag::kDubbingWindow);  // the recording (dubbing) window shows
}  // namespace selectbit

// Result codes of the decks (texts through CDiscDeck::GetErrorText).
namespace deckres {
inline constexpr int kInitFailed = -8000;
inline constexpr int kCannotReadDisc = -8001;
inline constexpr int kRecordPause = -8002;
inline constexpr int kDatabase = -8003;  // no database, or its access failed
inline constexpr int kMemory = -8004;
inline constexpr int kNoText = -8005;
inline constexpr int kCannotEdit = -8006;
inline constexpr int kTextCapacityFull = -8007;
inline constexpr int kDiscFull = -8008;
inline constexpr int kDoubleByteText = -8009;  // a double-byte character in a first-variant text
inline constexpr int kDiscNotFound = -8010;
inline constexpr int kNoDigitalInput = -8011;
inline constexpr int kOver255Tracks = -8012;
inline constexpr int kNoRecordingTime = -8013;
inline constexpr int kDubbing = -8014;
inline constexpr int kDubRegistration = -8015;
inline constexpr int kProgramFull = -8016;
inline constexpr int kDraggedCandidates = -8017;
inline constexpr int kNoToc = -8018;
inline constexpr int kFunction = -8019;
inline constexpr int kRegistrationDropped = -8020;  // the recording job's last entry went
inline constexpr int kChangingDiscs = -8021;
inline constexpr int kReadingToc = -8022;
inline constexpr int kMoveMultiple = -8023;
inline constexpr int kTrackNotFound2 = -8024;
inline constexpr int kJacketCopy = -8025;
inline constexpr int kNotBitmap = -8026;
inline constexpr int kNeedMdFunction = -8027;
inline constexpr int kRecordOnMdFunction = -8028;
inline constexpr int kNotLoaded = -8029;
inline constexpr int kBlankDisc = -8030;
inline constexpr int kPaused = -8032;
inline constexpr int kVrtqRetry = -8033;
inline constexpr int kSyncRetry = -8034;
inline constexpr int kMixedModes = -8035;
inline constexpr int kSfEditLp = -8036;
inline constexpr int kTrackNotFound = -8037;
inline constexpr int kInputMismatch = -8038;
inline constexpr int kTrayOpenedRecording = -8039;
inline constexpr int kCopyProtected = -8040;
inline constexpr int kTocUpdated = -8041;
inline constexpr int kContinueOnly = -8042;
inline constexpr int kNoOverwrite = -8043;
inline constexpr int kMdNotLoaded = -8044;
inline constexpr int kDubWhilePlaying = -8045;
inline constexpr int kOtherLanguage = -8046;
inline constexpr int kCandidateTrack = -8047;
inline constexpr int kNotNow = -8048;
inline constexpr int kRecordPlayList = -8049;
inline constexpr int kEditPlayList = -8050;
inline constexpr int kRegisterOnHdd = -8051;
inline constexpr int kOver400Tracks = -8052;
inline constexpr int kOver400 = -8053;
inline constexpr int kOver20000 = -8054;
inline constexpr int kWriteProtected = -8055;
inline constexpr int kGroupTextFull = -8056;
inline constexpr int kGroupOrName = -8057;
inline constexpr int kOver99Groups = -8058;
inline constexpr int kNonconsecutive = -8059;
inline constexpr int kMultipleGroups = -8060;
inline constexpr int kGroupNameRefused = -8061;  // a group name with ";" or "//"
// A recording ended with tracks whose titles could not be written (the MD
// deck's or the hard-disk unit's text names them, from its job's
// GetUntitledTracks).
inline constexpr int kTitlesNotWritten = -8062;
}  // namespace deckres


// Limits of the title texts, in bytes (the terminator not counted).
inline constexpr std::size_t kMaxUnitTitleBytes = 1792;  // the units' longest title
inline constexpr std::size_t kMaxTitleInputChars = 255;  // an entered title

// Whether one of the first 256 bytes of the text (before a NUL) starts a
// double-byte character in the program's code page. The CD changer, the DVD
// changer, the PC CD drive and the MD deck refuse such a text for the first
// variant (deckres::kDoubleByteText); the CD-information manager offers the
// same test to its clients.
bool HasDoubleByteText(std::string_view text);

class CDiscDeck : public CUnitComponent {
 public:
  static constexpr int kSlots = 5;

  // The deck of a unit: the root for (address, link, document); every slot
  // in state 4 with a zero TOC key and no record; the jacket folder from the
  // profile ("JacketPath" of "K704VT\MainBar"; empty when missing). The
  // derived constructor sets the deck kind. The main unit and the database
  // (either may be null) are not owned.
  CDiscDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
            CDiscDatabase* database);
  ~CDiscDeck() override;

  // --- Root operations ------------------------------------------------------
  // Deck result codes (-8000 to -8061 and the database codes -11000 to
  // -11020), every other code as the root gives it.
  void GetErrorText(int code, std::string* out) const override;
  std::string GetErrorTextUtf8(int code) const override;
  // The refresh after connecting is the deck's load step.
  int Refresh() override { return Load(); }
  virtual int Load();

  // --- Transport -----------------------------------------------------------
  // Forgets the mark of the marked track, sends Stop (0x01).
  virtual int Stop();
  virtual int Play();  // 0x00
  // Disc outside 0-5, a slot without a disc, or a track from 1 below the
  // disc's first track: sends nothing and returns the disc argument. Else
  // plays the track (0: the disc from its first track).
  virtual int PlayDisc(int disc, int track);
  virtual int PlayTracks(int disc, int track1, int track2, int track3);
  virtual int Pause();  // 0x03
  // Cues the track (disc 0 = current); a track below the first: returns the disc.
  virtual int PauseAt(int disc, int track);
  virtual int PauseTracks(int disc, int track1, int track2, int track3);
  virtual int Next();         // 0x08
  virtual int Previous();     // 0x09
  virtual int FastForward();  // 0x12, while the button is held
  virtual int FastReverse();  // 0x13
  virtual int EndSearch();    // 0x1F, the button released
  virtual int Record();       // 0x07
  virtual int Eject(int disc);  // disc 0 = current
  virtual int SendC0Sequence();  // 0xC0 19, then 0xC0 0
  // The PC-side sources clear and set a flag of their own.
  virtual void ClearSourceFlag() {}
  virtual void SetSourceFlag() {}
  // Before a dubbing the source must be at rest in continuous play: a
  // playing or paused deck stops (a pumped wait for it to settle) and its
  // play mode of kind 1 goes back to 0. Nothing for the PC-side sources.
  virtual void StopForModeReset() {}

  // --- Discs and times ---------------------------------------------------------
  virtual int GetDiscState(int disc);
  // Seconds of the track (0 = current track) and its recording-mode code;
  // -1 and mode 0 without database.
  virtual int GetTrackTimeAndMode(int disc, int track, int* mode);
  virtual int GetTrackTime(int disc, int track);
  virtual int GetDiscTime(int disc, int kind);

  // --- Titles (see the file comment for the variants) ----------------------------
  // A disc that is not loaded reads "-Tray Open-", "-Unloaded Disc-" or
  // "-No Disc-"; track texts beyond the disc read empty.
  virtual void GetDiscTitle(int variant, std::string* out, int disc);
  // The disc title as the windows show it: the title as it stands, an MD's
  // without the group notation it carries (the disc-title part).
  // Reads a disc that the deck holds but has not loaded (its slot not read
  // yet) into the database, where the unit gives any slot's TOC and texts,
  // so that a window can show its titles and tracks; true when the disc is
  // loaded now.
  virtual bool ReadUnloadedDisc(int /*disc*/) { return false; }
  virtual void GetShownDiscTitle(int variant, std::string* out, int disc) { GetDiscTitle(variant, out, disc); }
  // Writes the shown disc title (an MD's into its notation, so its groups
  // stay); results as SetDiscTitle.
  virtual int SetShownDiscTitle(int variant, std::string_view text, int disc) {
    return SetDiscTitle(variant, text, disc);
  }
  virtual void GetDiscArtist(int variant, std::string* out, int disc);
  virtual void GetTrackTitle(int variant, int track, std::string* out, int disc);
  virtual void GetTrackArtist(int variant, int track, std::string* out, int disc);
  // -8003 without database, and for a disc held without a record (HeldOf:
  // the database could not take it), so that a typed text is refused rather
  // than dropped; -8037 for a track below the disc's first; 0 and nothing
  // written for a disc that is not loaded or a track beyond it; else the
  // database's result. SetTrackArtist writes the first variant only.
  virtual int SetDiscArtist(int variant, std::string_view text, int disc);
  virtual int SetDiscTitle(int variant, std::string_view text, int disc);
  virtual int SetTrackTitle(int variant, int track, std::string_view text, int disc);
  virtual int SetTrackArtist(int variant, int track, std::string_view text, int disc);

  // --- Tracks and state ----------------------------------------------------------
  virtual int GetTrackCount(int disc);
  virtual int GetCurrentDisc();
  virtual int GetCurrentTrack();
  virtual int GetDiscSlotCount();
  virtual int GetTrackFlags(int track, int disc);
  virtual void SetTrackFlags(int track, int flags, int disc);
  // The tracks 1 to GetTrackCount that are selected (0x0800), ascending.
  virtual int GetSelectedTracks(std::vector<int>* out, int disc);
  virtual int GetElapsedSeconds();
  virtual void Reload() {}
  // The source's play state; what it means is read from its facts
  // (units/play_state.h).
  virtual PlayState CurrentPlayState();
  virtual int GetPlayMode2();
  virtual int GetPlayMode1();
  virtual int GetPlayMode0();
  // 1 disc present, 0 not, -1 unknown.
  virtual int IsDiscPresent(int disc);
  // Asks the unit for its time in that mode (0x28; it answers with its time
  // report 0x51) while the current slot is not empty; stores the mode when
  // the request succeeds. Returns the request's result (0 when none is sent).
  virtual int SetTimeMode(int mode);
  virtual int GetTimeMode();
  virtual int GetDisplaySeconds();
  virtual int SetPlayMode(int kind, int value);
  virtual int HasDiscText(int disc);
  virtual int SetSelectMode(int flag);
  // Sets (on nonzero) or clears bits of the selection bits; the selection
  // flag is 1 while any bit is set. Returns the bits.
  virtual int SetSelectModeBit(int bits, int on);
  // Whether the disc's titles may be edited now; -1 while the deck cannot
  // tell (the base).
  virtual int IsDiscReady(int disc);
  // 1 when the disc can be recorded on, 0 when not, -1 unknown (the base).
  virtual int IsDiscRecordable(int disc);
  // Nonzero when the deck accepts title writes now (0 in the base).
  virtual int CanWriteTitles(int disc);
  // Positive when the disc is in the unit's disc mask (-1 in the base).
  virtual int GetDiscMaskBit(int disc);
  // Nonzero when the unit can dub at high speed: the base answers by its
  // dubbing capability.
  virtual int IsHighSpeedCapable();

  // --- Jacket pictures ----------------------------------------------------------
  // Takes a picture file as the disc's first (second) jacket picture. A file
  // outside the jacket folder is copied into it; the copy never replaces a
  // different file of the same name but gets a name of its own ("x (2).bmp";
  // a file there with the same contents is taken as it is). The name is
  // stored in the record as a file name (bytes of the file system, without
  // folder). -8003 without database, -8029 when the disc has no record,
  // -8025 when the copy fails (the record stays unchanged).
  virtual int SetJacketFile(std::string_view sourcePath, int disc);
  virtual int SetJacketFile2(std::string_view sourcePath, int disc);
  // Both names of the disc's record become empty.
  virtual int ClearJacketFiles(int disc);
  // The jacket folder with the stored name; empty when there is none or the
  // name would lead outside the folder.
  virtual void GetJacketPath(std::string* out, int disc);
  virtual void GetJacketPath2(std::string* out, int disc);

  // --- Records -------------------------------------------------------------------
  // The record of a loaded disc: -8029 when it is not loaded or its record
  // not complete; with flag 1, -8030 for a disc without tracks.
  virtual int GetDiscRecord(int disc, int flag);
  virtual void GetUrl(std::string* out, int disc);
  // The MD deck replaces the two titles read from the record by those it
  // holds itself; the base leaves them.
  virtual void GetLiveDiscTitles(int /*disc*/, std::string* /*first*/, std::string* /*second*/) {}
  virtual int HasDubCapability();
  // On: moves the cursor (0x0200) to the track. Off: clears the track's
  // mark bits (track below 1: the remembered one) and forgets it.
  virtual void SetCursorTrack(int track, int on, int disc);
  // On: moves the mark (0x0300) to the track. Off: clears the track's mark
  // bits (track 0: of every track) and forgets the marked track.
  virtual void MarkTracks(int track, int on, int disc);
  // The record of a track (disc below 1: current, track below 1: current);
  // -1 when none.
  virtual int FindTrackRecord(int disc, int track);

  // --- Non-virtual operations -----------------------------------------------------
  // last - first + 1 of the slot's TOC key; 0 when the last track is 0 or
  // (kinds other than 5) the slot is not loaded.
  int GetTocTrackCount(int disc) const;
  // Whether the record (from 0) is one of the five slots' records.
  int IsKnownRecord(int record) const;
  // The 200-byte URL of a track's record; empty when none.
  void GetTrackUrl(std::string* out, int disc, int track);
  // Waits `ms` milliseconds of the process clock while the user-interface
  // thread's messages are dispatched.
  static void WaitPumping(std::uint32_t ms);
  void RequestAbort() { m_nAbort = 1; }
  void ClearAbort() { m_nAbort = 0; }
  bool IsAbortRequested() const { return m_nAbort != 0; }
  bool IsBusy() const { return m_nBusy != 0; }
  // The recording job controls this deck as its source.
  void SetJobControl(int on) { m_nJobControl = on != 0 ? 1 : 0; }
  int GetJobControl() const { return m_nJobControl; }

  int GetDeckKind() const { return m_nDeckKind; }
  CSystemUnit* GetMainUnit() const { return m_pMainUnit; }
  CDiscDatabase* GetDatabase() const { return m_pDatabase; }
  const std::string& GetJacketFolder() const { return m_strJacketFolder; }
  // The slot's TOC key and record (disc 0 = current); zero key, -1 outside.
  TocKey GetTocKey(int disc) const;
  int GetSlotRecord(int disc) const;

  // --- Title texts (units/deck_text.cpp) ---------------------------------------------
  // Keep 0x20-0x5A and 0x5F-0x7A, every other byte becomes a space; at most
  // kMaxUnitTitleBytes bytes.
  static void FilterTitleText(std::string_view source, std::string* out);
  // Keep the same; 0x7B-0xFF become "*", other bytes a space.
  static void MaskTitleText(std::string_view source, std::string* out);
  // Accented Latin-1 letters (0xA0-0xFF) to their ASCII letter, the other
  // bytes of that range to a space; at most kMaxTitleInputChars bytes.
  static void FoldLatin1(std::string_view source, std::string* out);
  // The units' double-byte code to PC text and back (stops at the first byte
  // that does not start a double-byte character in the program's code page).
  static void UnitTextToPc(std::string_view source, std::string* out);
  static void PcTextToUnit(std::string_view source, std::string* out);
  // 1 when the text equals a title of the current disc: which 0 the disc
  // title, 1 the disc artist, n >= 2 the title of track n - 1.
  int TitleEquals(int variant, int which, std::string_view text);

  // The deck's table of result codes; LoadUnitString ids, 0 for none.
  static int DeckErrorStringId(int code);
  static std::string DeckErrorText(int code);

 protected:
  // The deck part only, for the hard-disk unit model: no command object, no
  // profile read; the derived class sets the address, link, document and
  // main unit.
  CDiscDeck();

  // The lines of a recording's end report that name what the job left
  // without its texts (its GetUntitledTracks), one a line after a line
  // break: a disc's or album's own texts by `discLine` (a text with the
  // disc's number), a track's by `trackLine` (disc and track numbers).
  static void AppendUntitledLines(const CRecJobApi& job, int discLine, int trackLine, std::string* out);

  // The slot index 0-4 of a disc (0 = current), -1 for none.
  int SlotIndex(int disc) const;
  // The record a text or jacket operation works on: kind 5 the disc
  // argument itself; else the slot's record when the slot is loaded, -1
  // otherwise.
  int LoadedRecord(int disc) const;
  // Copies first track, last track and the four time bytes into the key.
  void SetTocKey(int disc, const TocEntry& entry);
  // One word per index 0 to the last track; 0x1000 below the first track.
  void ResetTrackFlags(int disc);
  // The shared load step of a changer disc: when the slot's key is in the
  // database the slot is loaded from that record (state 2, flag words,
  // record, complete; the current disc's record becomes the database's
  // current). Returns the record, -1 for an unknown disc, or the database's
  // error when the search failed (the disc must then not be added again).
  int LoadKnownDisc(int disc);

  // A disc read from its unit whose record the database could not take (a
  // full disk): the slot is loaded without a record, and the windows show
  // what was read until the disc is read again.
  struct HeldDisc {
    bool held = false;
    std::string title, artist;
    std::vector<std::string> trackTitles;  // track n at n - 1
    std::vector<std::uint16_t> trackTimes;
  };
  // The held texts of a loaded slot without a record, or null.
  const HeldDisc* HeldOf(int disc) const;
  // A held track's time in seconds (0xFFFF unknown), 0 for no such track
  // (as for a record's track not found).
  static int HeldTrackTime(const HeldDisc& held, int track);

  int m_nDeckKind = deckkind::kNone;
  int m_nSelectMode = 0;
  int m_nSelectBits = 0;
  std::array<TocKey, kSlots> m_tocKeys{};
  std::array<int, kSlots> m_recordComplete{};
  std::array<int, kSlots> m_records{};
  std::array<int, kSlots> m_discStates{};
  int m_nCurrentDisc = 0;
  int m_nCurrentTrack = 0;
  int m_nPlayMode1 = 0;
  int m_nPlayMode2 = 0;
  int m_nPlayMode0 = 0;
  int m_nTimeMode = 0;
  int m_nElapsed = 0;
  int m_nJobControl = 0;
  std::string m_strJacketFolder;
  std::array<std::uint8_t, 10> m_changerTable{};
  CSystemUnit* m_pMainUnit = nullptr;
  CDiscDatabase* m_pDatabase = nullptr;
  std::array<std::vector<std::uint16_t>, kSlots> m_trackFlags;
  std::array<HeldDisc, kSlots> m_heldDiscs;
  int m_nMarkedTrack = 0;
  int m_nPendingEject = 0;
  int m_nBusy = 0;
  int m_nAbort = 0;

 private:
  void GetTitleOrArtist(bool artist, int variant, std::string* out, int disc);
  int SetTrackText(bool artist, int variant, int track, std::string_view text, int disc);
  int SetJacket(int which, std::string_view sourcePath, int disc);
  void GetJacket(int which, std::string* out, int disc);
  // The flag word array of a disc (kind 5: the first), null for none.
  std::vector<std::uint16_t>* FlagsOf(int disc);
  void ClearMarkBits(int track, int disc);
};
