#pragma once
// CMdDeck: the model of one MiniDisc deck of the stereo, MD-A (0xB0) or
// MD-B (0xB1).
//
// On top of the disc deck (disc_deck.h) it keeps the deck's status block,
// the TOC entry of each disc slot, the firmware and feature bytes, the
// recording and option settings, the levels and the input, and the record
// of the last edit. It loads the disc's TOC and titles into its disc
// database ("md1.2db" or "md2.2db"), follows the deck's status reports
// (play, pause, record, S.F Edit, the maker's PC-connection mode), reads and
// writes titles in the MD's two text forms, edits the disc (divide,
// combine, erase, move, A-B erase, S.F Edit, undo) and its groups, which
// live in the disc title's notation (grouptitlestate.h).
//
// After every edit the database (tracks, titles, times), the flag words and
// the group notation follow the deck's new track list, so titles stay on
// the tracks they belong to. Hints go to category 3 (MD-A) or 4 (MD-B);
// hints for every window to category 20.
//
// Track numbers run from 1 everywhere, as in the whole deck interface.
// Results are 0 (or a value) for success, else a deck code (deckres), a link
// code (lres) or a database code (dbres).
//
// User-interface thread only. Requests pump messages while they wait, so
// reports may arrive in the middle of an operation.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "link/device_command_records.h"
#include "link/program_messages.h"
#include "units/disc_deck.h"
#include "units/md_edits.h"
#include "units/md_groups.h"
#include "units/md_services.h"
#include "units/md_titles.h"
#include "units/update_hint.h"

class GroupTitleState;

// The MD deck's status bytes beyond the play state.
namespace mdstatus {
inline constexpr int kSfEditByte = 4;  // status byte s2 while S.F Edit runs
}  // namespace mdstatus

class CMdDeck : public CDiscDeck {
 public:
  static constexpr int kMaxTracks = 255;
  static constexpr int kMaxTitleCapacity = 1785;  // without the group function
  static constexpr std::uint32_t kReadyPollMs = 1000;
  static constexpr int kReadyPolls = 500;
  static constexpr FunctionSlot kClipSourceType = slot::kMd;
  // The double-byte title shown for a disc written in another language.
  static std::string OtherLanguageTitle();

  using LastEdit = MdLastEdit;

  // `recJob` may be null (a job that holds nothing); not owned.
  CMdDeck(int unitAddress, CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit,
          CDiscDatabase* database, CRecJobApi* recJob);
  // Turns the deck's reports off, clears its group setting and deletes the
  // records of its slots that hold no tracks.
  ~CMdDeck() override;

  // The host services (null: none).
  void SetHost(CMdDeckHost* host);
  int GetCategory() const { return m_nCategory; }

  // --- Deck interface --------------------------------------------------------
  int Load() override;
  // The decks' texts; that of deckres::kTitlesNotWritten names the tracks
  // the job's last run left without titles.
  void GetErrorText(int code, std::string* out) const override;
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  int Play() override;
  int PlayDisc(int disc, int track) override;
  int Pause() override;
  int PauseAt(int disc, int track) override;
  int Record() override;
  int Eject(int disc) override;
  int GetTrackTimeAndMode(int disc, int track, int* mode) override;
  int GetTrackTime(int disc, int track) override;
  // kind 0 the TOC time; 1 and 5 the recording-time figure less the time of
  // the registered tracks; 2 TOC time + figure; 3 elapsed time of the
  // current disc; 4 time left of the current track; -1 otherwise.
  int GetDiscTime(int disc, int kind) override;
  void GetDiscTitle(int variant, std::string* out, int disc) override;
  void GetShownDiscTitle(int variant, std::string* out, int disc) override;
  int SetShownDiscTitle(int variant, std::string_view text, int disc) override;
  void GetDiscArtist(int variant, std::string* out, int disc) override;
  void GetTrackTitle(int variant, int track, std::string* out, int disc) override;
  // A title write of the disc title (track 0), or the job's title while it
  // registers.
  int SetDiscTitle(int variant, std::string_view text, int disc) override;
  // A title write of the track (from 1); beyond the disc, the job's.
  int SetTrackTitle(int variant, int track, std::string_view text, int disc) override;
  // An MD has no artist field: -10001, nothing written.
  int SetDiscArtist(int variant, std::string_view text, int disc) override;
  int GetTrackCount(int disc) override;
  int GetCurrentDisc() override;
  int GetCurrentTrack() override;
  int GetDiscSlotCount() override;
  int GetTrackFlags(int track, int disc) override;
  void SetTrackFlags(int track, int flags, int disc) override;
  void Reload() override;
  PlayState CurrentPlayState() override;
  int SetPlayMode(int kind, int value) override;
  void StopForModeReset() override;
  int IsDiscPresent(int disc) override;
  // The base's steps; setting a selection first drops a pending operation
  // (see SetPendingOperation).
  int SetSelectMode(int flag) override;
  int SetSelectModeBit(int bits, int on) override;
  void GetLiveDiscTitles(int disc, std::string* first, std::string* second) override;
  int HasDubCapability() override { return 0; }
  // -1 until the disc table was read; then 1 while the disc's TOC is
  // loaded, else 0.
  int IsDiscReady(int disc) override;
  // -1 while the disc is not loaded; then its writable flag.
  int IsDiscRecordable(int disc) override;
  // 1 while the deck is ready (readiness 2 or 3).
  int CanWriteTitles(int disc) override;
  // The deck's ready test: 1 while it is ready (readiness 2 or 3).
  int HasDiscText(int disc) override { return CanWriteTitles(disc); }
  // The disc table's presence bit (-1 before the table was read).
  int GetDiscMaskBit(int disc) override { return IsDiscPresent(disc); }
  // The deck's first feature bit, the one the recording job dubs at high
  // speed by.
  int IsHighSpeedCapable() override { return HasFeatureBit(0); }

  // --- Status and disc ---------------------------------------------------------
  // `atRest`: read as a recording ends, the track the status names is the
  // one the deck rests on, not one moved to: it gets no cursor.
  int ReadStatus(bool atRest = false);
  void OnStatus(const MdStatus& status, bool atRest = false);
  // The fields of a status report (0x70) and of a disc-summary report
  // (0x71), from their parameter bytes.
  static MdStatus StatusOfReport(const std::uint8_t* bytes);
  static MdTocEntry SummaryOfReport(const std::uint8_t* bytes);
  // A status report as the deck takes it (the main unit sees it first).
  void OnStatusReport(const MdStatus& status);
  void OnSummaryReport(const MdTocEntry& entry) { OnTocReport(entry); }
  // The recording time left on a disc (the 0x54 figure), and its read.
  int GetRecTimeLeft(int disc) const;
  int ReadRecTime(int disc);
  void SetCurrentTrack(int track) { m_nCurrentTrack = track; }
  // The disc's contents changed since the database last followed them.
  bool IsContentsChanged() const { return m_bTocChanged; }
  void SetContentsChanged() { m_bTocChanged = true; }
  const MdStatus& GetStatus() const { return m_status; }
  bool IsReady() const { return m_status.s[8] == 2 || m_status.s[8] == 3; }
  bool IsSfEditActive() const { return m_status.s[2] == mdstatus::kSfEditByte; }
  bool IsDeckBusy() const { return m_bDeckBusy; }
  int GetOstrevanMode() const { return m_nOstrevan; }
  // The recording-step answer (report 0xD1) marked the step done.
  bool IsRecordStepDone() const { return m_bRecordStepDone; }
  void ClearRecordStep() { m_bRecordStepDone = false; }
  // Reads the elapsed time (0x28 / 0x51) in the deck's time mode and tells
  // the views.
  int UpdatePlayTime();
  // The same with the byte the request carries: a time mode, or the track
  // whose time the deck is to report (the edit dialogs give back the track
  // they found).
  int UpdatePlayTime(int value);
  int GetElapsedTime() const { return m_nElapsed; }
  int GetTimeTrack() const { return m_nTimeTrack; }
  // After an edit or while recording: the database follows the deck.
  void OnRecordingTick();
  // Inserts an empty track record (and flag word) as track `track`.
  int AddRecordedTrack(int track);
  // The number of tracks the disc's database record holds (0 without one).
  int GetRecordedTrackCount(int disc) const;
  // Takes a track the deck dropped out of the current disc's record and
  // flag words (each only while it still holds the track).
  void DropRecordedTrack(int track);
  // The slot's TOC key from its information block.
  void StoreTocKey(int disc);
  // The record of a loaded disc found by its key; 0xFFFF otherwise.
  int FindDiscRecord(int disc);
  // Times, mode and attribute of tracks first..last into the database.
  int ReadTrackTimes(int disc, int first, int last);
  void GetTimeFigures(int* a, int* b, int* c, int disc);
  const MdTocEntry& GetDiscInfo(int disc) const;
  int IsDiscWritable(int disc) const;
  int IsDiscFlagSet(int disc) const;  // bit 1 of the disc flag byte
  // The disc of a slot is no longer taken as known: not loaded, not
  // writable, its database record deleted and forgotten. It is read afresh
  // when the deck stands on it again.
  void ForgetDisc(int disc);
  int GetDiscKind(int disc) const;
  int HasFeatureBit(int bit) const;   // of the first feature byte
  int GetFeatureByte() const { return m_features[1]; }
  // Feature 0 the group function (version above 1.05), 1 track protection
  // (above 2.00).
  bool CheckFirmware(int feature) const;
  void ResetDiscs();
  // True when the link flag is on and option bit 3 or 4 is set.
  bool IsOptionActive() const;

  // --- Settings ------------------------------------------------------------------
  int SetOptionBit(int bit, int on);
  int GetOptionBits() const { return m_status.s[5]; }
  int SetRecMode(int mode);
  int GetRecMode() const { return m_status.s[6]; }
  int GetFaderTime(int kind);
  int SetFaderTime(int kind, int value);
  int GetSyncLevel();
  int SetSyncLevel(int level);
  // Sends the fader request (0x0B, no answer).
  int Fader();
  // Whether the recording level of the current input may be adjusted: the
  // deck is ready and its input is one whose level the deck reports (0 to
  // 3, 8, 9). The panel passes its synchro mode; the answer is the same in
  // both modes.
  bool CanAdjustLevel(int synchro) const;
  // The discs that receive a recording: bit (1 << (disc - 1)) of each slot
  // for which the recording job holds registered tracks. Returns 0.
  int GetTrackMask(int* mask) const;
  int SelectInput(int code);
  int GetInput() const { return m_status.s[7] & 0x0F; }
  bool CanSelectInput() const;
  int SendLevel(int a, int b);
  int ReadLevels(int* level);
  int SendLevelTable(int* level);
  void SetLevelFlag(int on) { m_nLevelFlag = on; }
  void SetMonitorFlag(int on) { m_nMonitorFlag = on; }
  int SetRemoteMode(int on);
  bool IsRemoteMode() const { return m_bRemote; }
  int NotifyDialog(int open) { return SetRemoteMode(open); }
  int QueryOstrevanMode(int arg);
  int SetGroupSetting();
  bool CheckGroupSetting();
  int ClearGroupSetting();
  int StopForEdit();
  // The deck's pending-operation flag: an operation waits for the deck; a
  // selection that is set drops it.
  void SetPendingOperation(int on) { m_nPendingOperation = on != 0 ? 1 : 0; }
  int GetPendingOperation() const { return m_nPendingOperation; }
  int IsEditNoticeOff() const { return m_nEditNoticeOff; }
  void SetEditNoticeOff(int off) { m_nEditNoticeOff = off != 0 ? 1 : 0; }
  // --- Titles, edits and groups ----------------------------------------------------
  // The collaborators the deck hands its titles, edits and groups to.
  CMdTitles& Titles() { return m_titles; }
  CMdEdits& Edits() { return m_edits; }
  const CMdEdits& Edits() const { return m_edits; }
  CMdGroups& Groups() { return m_groups; }
  const CMdGroups& Groups() const { return m_groups; }
  // The calls many windows make, forwarded.
  int CancelEdit() { return m_edits.CancelEdit(); }
  int MoveTrack(int from, int to) { return m_edits.MoveTrack(from, to); }
  int EraseTrack(int track, int disc) { return m_edits.EraseTrack(track, disc); }
  int GetErasePoint(int a, AbEraseInfo* point) { return m_edits.GetErasePoint(a, point); }
  int StartSfEdit(SfEditRecord* request, int wait) { return m_edits.StartSfEdit(request, wait); }
  int IsTrackProtected(int disc, int track) { return m_edits.IsTrackProtected(disc, track); }
  int GetGroupCount(int disc) { return m_groups.GetGroupCount(disc); }
  int GetGroupFirstTrack(int disc, int g) { return m_groups.GetGroupFirstTrack(disc, g); }
  int GetGroupTrackCount(int disc, int g) { return m_groups.GetGroupTrackCount(disc, g); }
  int FindGroupOfTrack(int disc, int t) { return m_groups.FindGroupOfTrack(disc, t); }
  int GetSelectedGroupTracks(std::vector<int>* out, int disc) { return m_groups.GetSelectedGroupTracks(out, disc); }
  bool IsGroupMode() const { return m_groups.IsGroupMode(); }
  int PrepareRecordToGroup(int g) { return m_groups.PrepareRecordToGroup(g); }

  // --- MD addresses (positions in 0.1 ms; a sound group is 11.61 ms) -----------------
  static void SplitAddress(int value, int* cluster, int* sector, int* group);
  static int JoinAddress(int cluster, int sector, int group);
  // mode < 0: the deck's recording mode of the current position (s3).
  int AddressToTime(int cluster, int sector, int group, int mode) const;
  static int AddressToTimeForMode(int cluster, int sector, int group, int mode);
  static void SplitSoundGroups(int n, int* cluster, int* sector, int* group);
  // Minutes, seconds, sound groups (86 a second) and hours of an address;
  // true when the time exceeds 59 999 s (a count above 0x7FFF gives zero).
  static bool CountToTime(int clusters, int sector, int group, int* minutes, int* seconds, int* groups, int* hours);

 private:
  // The collaborators reach the link, the disc and each other through the deck.
  friend class CMdTitles;
  friend class CMdEdits;
  friend class CMdGroups;

  // The edit discard list for the deck's reply address while it lives.
  class EditFilter {
   public:
    explicit EditFilter(CMdDeck& deck) : m_deck(deck) { m_deck.InstallFilters(true); }
    ~EditFilter() { m_deck.InstallFilters(false); }
    EditFilter(const EditFilter&) = delete;
    EditFilter& operator=(const EditFilter&) = delete;

   private:
    CMdDeck& m_deck;
  };

  // --- md_deck.cpp ---
  int StartTrack();
  bool IsOffFunction() const;
  void Hint(HintCode code, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0) const;
  void HintAll(HintCode code, int v1 = 0) const;
  CMdDeckHost& Host() const;
  bool JobActive() const;
  int JobCount(int disc) const;
  // The time a track shows while a run records: its registered entry's
  // while the disc gives none or the deck is recording it, else `seconds`
  // (the disc's).
  int RunTrackTime(int disc, int track, int seconds);
  void InstallFilters(bool edit);
  int ReadUnitInfo();
  int LoadSlot(int disc);
  // What a disc read into a new record gets back that the deck does not
  // hold: the genre, the second artist, the address and each track's clip,
  // on the track of its number. From the record the disc had (a reload),
  // or from the one the database dropped for no longer agreeing with the
  // disc (see CRecordFile::KeptDisc).
  struct CarriedTexts {
    TocKey key{};
    int genre = -1;  // -1: none carried
    std::string artist2, url;
    std::map<int, std::int32_t> clips;  // by track number
  };
  // What `record` holds of them (`withClips`: its clips too).
  CarriedTexts CarriedOf(int record, bool withClips);
  // Reads the disc into a new record: 0, or the code of what failed (no
  // record stands then). The new record gets `carried`, or when none is
  // given what the database kept of a dropped record of the disc; texts
  // taken from the database that no record could take are held for the
  // disc's next read this session.
  int ReadDiscIntoDatabase(int disc, bool minimal, const CarriedTexts* carried = nullptr);
  // Hands over the texts held or kept by the database for a disc with
  // `key`, and forgets them; false when there are none.
  bool TakeCarried(const TocKey& key, CarriedTexts* out);
  int ReadTocEntry(int disc);
  void UpdateWritable(int disc);
  void OnPlayStateChange(PlayState from, PlayState to);
  void OnRecordingStart(int track);
  void OnRecordStandby(PlayState from);
  void OnTocReport(const MdTocEntry& entry);
  void OnTableReport(const std::uint8_t* bytes);
  // The deck went to another disc of its slots: it becomes the current
  // disc and is read.
  void ReselectDisc(int disc);
  void AnnounceInput(int input);
  void ApplyPlayModes(int playModeByte);
  int SlotTrackCount(int disc) const;
  std::vector<std::uint16_t>& Words(int disc);
  void SendRaw(std::uint8_t opcode, std::initializer_list<std::uint8_t> params);
  int TakeLongReport(std::uint32_t param, std::uint8_t* out);
  void ScaleRecTimes(int from, int to);
  int RegisteredSeconds(int disc);

  void RemoveTrackWord(int track);
  void InsertTrackWord(int track);
  // What the deck holds of a track that its database record could not take
  // (a full disk: the database tells the failed save): the titles the deck
  // took and the time it gave, shown for this session in place of the
  // record's. A track row the record lacks is kept here too, so that its
  // time is read. Each title form is kept only while the record lacks it.
  struct DeckOnlyTrack {
    bool titled[2] = {false, false};  // the single-byte form, the double-byte form
    std::string title[2];
    int seconds = -1;  // as the record keeps it (0xFFFF: no time); -1 not read
  };
  const DeckOnlyTrack* DeckOnlyOf(int disc, int track) const;
  // A title the deck took (`stored`: the record took it too).
  void NoteDeckTitle(int disc, int track, bool single, const std::string& text, bool stored);
  // Forgets what was kept for the slot's disc (read again).
  void ForgetDeckOnly(int disc);
  // What was kept of the current disc's tracks follows them through an
  // edit: `numberAfter` gives a track's number after it, 0 when it is gone.
  void RenumberDeckOnly(const std::function<int(int)>& numberAfter);
  // Reads the current disc again: 0, or the code of the read that failed
  // (the old record is kept then).
  int ReloadDisc(bool keepClips);

  int m_nCategory = 3;
  CRecJobApi* m_pRecJob = nullptr;
  CMdDeckHost* m_pHost = nullptr;

  int m_nSlotCount = 1;
  MdStatus m_status{};
  bool m_bStatusRead = false;
  std::array<MdTocEntry, kSlots> m_discInfo{};
  std::array<int, kSlots> m_writable{};
  std::array<int, kSlots> m_recTime{};  // the 0x54 figure: time left for recording
  int m_nFwMajor = 0;
  int m_nFwMinor = 0;
  std::array<std::uint8_t, 2> m_features{};
  std::uint8_t m_nOptionCaps = 0;
  std::array<int, 3> m_fader{};
  int m_nSyncLevel = 0;
  int m_nLevel = 0;
  int m_nLevelNotice = 0;
  int m_nLevelFlag = 0;
  int m_nMonitorFlag = 0;
  bool m_bRemote = false;
  int m_nOstrevan = 0;
  bool m_bDeckBusy = false;
  // The busy hint of a recording paused went to every window (category 20)
  // and its end is owed to them.
  bool m_bBusyToAll = false;
  int m_nTimeTrack = 0;
  int m_nTimeTicks = 0;
  int m_nEditNoticeOff = 0;
  int m_nPendingOperation = 0;
  int m_nAppendFlag = 0;
  bool m_bTocChanged = false;
  int m_nRecordFirstTrack = 0;
  bool m_bTableRead = false;
  bool m_bRecordStepDone = false;
  std::array<std::map<int, DeckOnlyTrack>, kSlots> m_deckOnly;  // by track
  std::vector<CarriedTexts> m_uncarried;  // taken from the database, no record took them yet

  // Declared last: they hold a reference to this deck.
  CMdTitles m_titles{*this};
  CMdEdits m_edits{*this};
  CMdGroups m_groups{*this};
};
