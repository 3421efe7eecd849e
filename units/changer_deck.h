#pragma once
// CChangerDeck: what the five-disc CD changer (CCdDeck) and the DVD changer
// (CDvdDeck) share on top of CDiscDeck: the changer's status block, its
// information record and the TOC entry of every slot; the settle wait of
// the load step; the play-mode byte; the tray reports; reading a CD (or a
// CD-like disc) and its English texts into the CD database; the reload of
// the disc-information window; and the CD-information lookup of the disc.
//
// Slot counts: the changer tells its number of slots; every table here has
// five, and a larger count is taken as five.
//
// User-interface thread only. Waits pump the message queue, so reports may
// be handled meanwhile; long operations read the current disc again after
// each wait.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "link/device_command_records.h"
#include "units/cddb_service.h"
#include "units/disc_deck.h"
#include "units/source_type.h"
#include "units/wait_cursor.h"
#include "units/update_hint.h"

struct DeckTrackInfo;
struct DiscTextInfo;

class CChangerDeck : public CDiscDeck {
 public:
  static constexpr int kStatusBytes = 10;
  static constexpr int kTocEntryBytes = 11;
  static constexpr int kTableBytes = 10;
  static constexpr int kSettleCycles = 150;
  // Lookup requests (PrepareCddbQuery): the type says where the track
  // offsets come from (1 from the unit, 3 from the record); the kind says
  // when to look up (1 and 4 always, 3 with automatic lookup, others never).
  static constexpr int kQueryReadOffsets = 1;
  static constexpr int kQueryStoredOffsets = 3;

  // Sends the changer's report switch off (0x26).
  ~CChangerDeck() override;

  // --- Shared overrides ------------------------------------------------------
  // The changer's slot count, at most five.
  int GetDiscSlotCount() override;
  // Bit 7 of the third capability byte clear.
  int HasDubCapability() override;
  // 1 when the disc table marks the disc present, else 0.
  int GetDiscMaskBit(int disc) override;
  // Stops (and waits 500 ms) while playing or paused, then play mode 1 to 0.
  void StopForModeReset() override;
  // Kind 0 bits 0-2, kind 1 bits 3-4, kind 2 bit 5 of the play-mode byte:
  // sends the byte (0xC7 byte, 0, 0) unless the value is the current one;
  // play mode 1 set to 0 is always sent. 0.
  int SetPlayMode(int kind, int value) override;
  // While playing or paused, the pause key. Stopped: a pause at the first
  // selected DVD chapter, else at the current track, else (select mode) at
  // the first selected track or track 1, else the pause key.
  int Pause() override;
  // Refuses nothing but does nothing (0) while the main unit is on another
  // function and the deck stopped, and while stopped on a current disc
  // without a TOC; the pause key while playing or paused on that disc;
  // otherwise pauses at the track of the disc (0: the status's disc).
  int PauseAt(int disc, int track) override;

  // --- Operations of the changers ------------------------------------------------
  // An operation that does nothing.
  void Nop() {}
  // Bits 3-4 of the play-mode byte as the unit reported them.
  int GetUnitPlayMode1() const { return (m_status.p7 >> 3) & 3; }
  // The kind-0 play mode the views show, set without a request (the
  // recording job sends the play-mode byte itself for a synchro run).
  void SetPlayMode0Copy(int mode) { m_nPlayMode0 = mode & 7; }
  // The synchro partner value the changer shows (status byte 5); the
  // recording job passes it on in its synchro commands on a system whose
  // main unit is not in the model table.
  int GetPartnerValue() const { return m_status.p5; }
  // The changers cannot report where their tracks start.
  virtual bool CanReadTrackOffsets() const { return false; }
  // Prepares and starts a lookup of the disc (0 = current) by its stored
  // track offsets: -8003 without database, -10001 when the offsets would
  // have to come from the unit, cddb::kNoOffsets without stored offsets,
  // the manager's refusal; 0 when started or when the kind looks up nothing.
  int PrepareCddbQuery(int disc, int type, int kind);
  int RequestCddbLookup() { return PrepareCddbQuery(0, kQueryStoredOffsets, 1); }
  int RequestCddbLookupKind4() { return PrepareCddbQuery(0, kQueryStoredOffsets, 4); }
  // A result message of the manager (message, wParam, lParam = client);
  // only this deck's client id is acted on. 0.
  int ApplyCddbAnswer(int message, int flag, int client);
  // When play mode 1 is not 0: stops (when not stopped), waits 200 ms and
  // sets it to 0. At start-up and after a yield.
  void StopChanger();
  // Every slot not loaded with a zero TOC entry and key; no current track
  // (after a yield).
  void ResetDiscs();
  // After ResetDiscs and a fresh Load (the link came back): the views show
  // the discs read anew, as after the unit's report of a changed disc.
  void TellDiscsReadAgain();

  // The database record of a loaded disc (0 = current) by its TOC key; -1
  // when there is none.
  int FindDiscRecord(int disc);

  // The CD-information manager (not owned; null: no lookups).
  void SetCddbService(CCddbService* service) { m_pCddb = service; }
  CCddbService* GetCddbService() const { return m_pCddb; }
  int GetCddbClient() const { return m_nCddbClient; }

  const ChangerStatus& GetStatus() const { return m_status; }
  const ChangerInfo& GetChangerInfo() const { return m_changerInfo; }
  // The TOC entry of a slot (0 = current); a zero entry outside 1 to 5.
  TocEntry GetTocEntry(int disc) const;
  const std::array<std::uint8_t, kTableBytes>& GetChangerTable() const { return m_changerTable; }
  int GetPendingEject() const { return m_nPendingEject; }

  static ChangerStatus DecodeStatus(const std::uint8_t* bytes);
  static TocEntry DecodeTocEntry(const std::uint8_t* bytes);

 protected:
  CChangerDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
               CDiscDatabase* database, int deckKind, int hintCategory, FunctionSlot functionSlot, int cddbClient);

  // The document's wait cursor while the object lives.
  using WaitCursorScope = CWaitCursor;

  // Where the texts of a disc come from when it is read into the database.
  enum class TextSource { kNone, kUnit, kDefault };

  // Reads the current disc into the database: the new record, -1, or
  // -10005 when aborted.
  virtual int ReadDiscIntoDb() = 0;
  // The text plan of a CD read by ReadCdIntoDb, from its TOC entry.
  virtual void TextPlan(const TocEntry& entry, TextSource* discTexts, TextSource* trackTexts) const = 0;

  // --- Helpers ----------------------------------------------------------------------
  int SlotCount() const;
  bool IsSlot(int disc) const { return disc >= 1 && disc <= SlotCount(); }
  bool HasPresence(int disc) const;
  static bool HasToc(const TocEntry& entry) { return entry.state != 0 && entry.state != 0xFF; }
  // The main unit's current function, link class and unlisted flag.
  FunctionSlot MainFunction() const;
  // Switches the main unit to this changer's function when it is on another
  // one: 0 when it is there (or there is no main unit); otherwise the
  // switch's failure, lres::kCannotExecute when it reported none.
  int SelectOwnFunction();
  int LinkClass() const;
  bool Unlisted() const;
  bool IsPlayingOrPaused() { const PlayState s = CurrentPlayState(); return s == PlayState::kPlay || s == PlayState::kPause; }
  // A hint of the deck's category, and one to every window (category 20).
  void Hint(HintCode code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0) const;
  void HintAll(HintCode code, int v1 = 0, int v2 = 0) const;
  static int TrackOfStatus(std::uint8_t track) { return track == 0xFF || track == 0xFE ? 0 : track; }
  // The disc of a report: its first two parameter bytes, high byte first.
  static int DiscOfReport(std::uint32_t param) { return static_cast<int>(((param & 0xFF) << 8) | ((param >> 8) & 0xFF)); }
  // Takes the parameters of a long report; false when it is not held.
  bool TakeReport(std::uint32_t sequence, std::uint8_t* out);

  void InstallReportFilters(std::initializer_list<std::uint8_t> unitList, std::initializer_list<std::uint8_t> replyList);
  // The changer's table (ReadTable with the slot count).
  int ReadChangerTable();
  // Load step 3: polls status and table until the changer settles; 0 or
  // -10005.
  int WaitForSettle(FunctionSlot function);
  // Load steps 1 to 3: the changer's information, status and table, then
  // WaitForSettle; 0 or the first failure.
  int ReadChangerState(FunctionSlot function);
  // The end of a load: reports on, the play state and track shown, the
  // status read again (true when it was; current disc and track follow).
  bool ResyncAfterLoad();
  // The last load step: the open tray's slot and the play modes.
  void FinishLoad();
  void SetPlayModesFromStatus();
  // Re-reads the status; the activity hints of a change; current disc and
  // track follow it.
  int RefreshStatus();
  void ActivityHints(std::uint8_t before, std::uint8_t after, bool onlyChange);
  // Step 3 of the status handling: the play-mode byte.
  void OnPlayModeByte(std::uint8_t before, std::uint8_t after);
  // Step 2 of the status handling: the tray is open on the current slot.
  void OnStatusTrayOpen();
  // The tray reports; a slot found empty gets OnSlotEmptied. The opened
  // report returns the slot that got state 3 (0 none).
  int OnTrayOpened();
  void OnTrayClosed();
  virtual void OnSlotEmptied(int /*disc*/) {}
  // Pause: the position of a selected chapter to pause at (the DVD
  // changer's); false without one.
  virtual bool SelectedChapterToPause(int* /*disc*/, int* /*track*/) { return false; }
  // PauseAt: the disc of a position (the DVD changer's carries a title).
  virtual int DiscOfPosition(int position) const { return position; }
  // PauseAt's last step, on a disc with a TOC (or stopped elsewhere):
  // `position` as asked, `disc` the disc it names.
  virtual int PauseOnDisc(int position, int disc, int track);
  // Reads the table again and the TOC of each filled slot (but the current
  // disc with skipCurrent); a slot found empty gets OnSlotEmptied.
  void RescanSlotTocs(bool skipCurrent);
  // After a stop: a slot found empty (not the current one) gets no disc, an
  // open-tray state becomes not loaded. True when a state changed.
  bool SettleSlotsAfterStop();
  // The time bytes (mode, hours, minutes, seconds) as the CD changer takes
  // them.
  void OnTimeBytes(const std::uint8_t* bytes);
  // A TOC entry report for one disc: the slot (1 to the slot count) or 0.
  int StoreTocEntry(const std::uint8_t* bytes);
  // Reads a CD (the current one unless told) into the database with its
  // texts; only the current disc's record becomes the database's current.
  // A record read whole is told to every window (hint 29) unless
  // `announce` is false, when the caller tells it. A disc read whole whose
  // record the database cannot take (a full disk) gives -1 but stays
  // loaded without a record, showing what was read (HeldOf); the database
  // tells the failed write, as a failed save of its file.
  int ReadCdIntoDb(int disc = 0, bool announce = true);
  // Writes a disc read by ReadCdIntoDb into the database: its record, or
  // -1 with nothing left of it.
  int StoreReadDisc(int disc, const DiscTextInfo& info, const std::vector<DeckTrackInfo>& tracks);
  // The start of the reload of the current disc after a disc change: every
  // other slot's state follows the changer's table (empty: no disc; an open
  // tray: opened while loading) and the playing track is marked again. The
  // current disc's slot index when that disc is still to be loaded, else -1.
  int SlotToReload();
  // The disc-information window's reload of the current disc (steps after
  // the first hint). keepBothArtists: the DVD changer keeps both artist
  // variants and gives them back only where the new record has none.
  void ReloadDisc(bool keepBothArtists);

  ChangerStatus m_status{};
  ChangerInfo m_changerInfo{};
  std::array<TocEntry, kSlots> m_tocEntries{};
  int m_nCategory;
  FunctionSlot m_nFunctionSlot;
  int m_nCddbClient;
  CCddbService* m_pCddb = nullptr;

 private:
  int ReadUnitText(bool artist, int disc, int track, int* rc, std::string* out);
};
