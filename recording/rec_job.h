#pragma once
// CRecJob: the recording job of a stereo with the MD-A deck.
//
// It keeps, per MD disc slot, a dubbing registration (CDubDiscTable): the
// tracks of one source (the CD or DVD changer, the PC CD drive or the PC
// audio files) with their source disc, source track, time, two titles and
// a flag word. While a registration exists the MD deck shows the entries
// as the disc's next tracks, reading them through the job. Start records
// them: in synchro with a changer (the changer is programmed and the deck
// pulls the tracks itself), or track by track from a PC source (the job
// cues and releases every track). The job also follows a recording started
// on the deck itself and titles its new tracks.
//
// The job's states: 0 idle, 1 registered, 2 starting, 3 recording a track,
// 4 track done, 5 stopping; -2 a recording on the deck armed (recording
// pause), -1 a recording on the deck running. Refusals are negative deck
// codes (deckres); errors of a run go out as hint (20, 28, code).
//
// The main frame offers every report to the job after the main unit; one
// the job consumes goes to no deck. User-interface thread only; the job's
// waits pump messages while the link holds reports back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/api/recording.h"
#include "units/dub_disc_table.h"
#include "units/owed_texts.h"
#include "units/update_hint.h"
#include "units/source_type.h"

class CMdDeck;
class CDeviceCommand;
class CSystemUnit;
struct MdStatus;

namespace recstate {
inline constexpr int kIdle = 0;
inline constexpr int kRegistered = 1;
inline constexpr int kStarting = 2;
inline constexpr int kRecording = 3;
inline constexpr int kTrackDone = 4;
inline constexpr int kStopping = 5;
inline constexpr int kDeckRecording = -1;
inline constexpr int kDeckArmed = -2;
}  // namespace recstate

namespace runmode {
inline constexpr int kNone = 0;
inline constexpr int kSynchro = 2;
inline constexpr int kTrackByTrack = 3;
}  // namespace runmode

class CRecJob : public CAppRecJob {
 public:
  static constexpr int kMaxSteps = 25;
  static constexpr int kDiscs = 5;
  static constexpr int kLockPolls = 11;  // further status reads, one a second
  static constexpr std::uint32_t kStepMs = 200;
  static constexpr std::uint32_t kPollMs = 1000;
  // The further pause, under the wait cursor, before a blank disc's first
  // recorded track gets its titles.
  static constexpr std::uint32_t kFirstTrackMs = 1000;
  // Flag words of an entry: registered, being recorded.
  static constexpr int kFlagRegistered = 0x100;
  static constexpr int kFlagRecording = 0x200;

  CRecJob(CSystemUnit* mainUnit, int destination);
  ~CRecJob() override;

  void AttachDevices(CDiscDeck* cd, CDiscDeck* mdA, CDiscDeck* pcCd, CDiscDeck* audioFiles, CDiscDeck* hd,
                     CDiscDeck* dvd) override;

  // --- The job's operations -----------------------------------------------------
  virtual int RecordFromFunction(FunctionSlot functionSlot, bool startJob);
  // Both end what runs or is registered, as Stop does.
  int Abort() override { return Stop(); }
  int CancelRegistration() override { return Stop(); }
  virtual void StopSource();
  virtual void BeginDeckRecording();
  virtual int GetEntryTimeAndMode(int disc, int track, int* mode);
  virtual int GetEntryTime(int disc, int track);
  virtual int GetEntryFlags(int track, int disc);
  virtual void SetEntryFlags(int track, int flags, int disc);
  virtual void GetTitle(int variant, std::string* out, int disc);
  virtual void GetEntryTitle(int variant, int track, std::string* out, int disc);
  virtual int SetTitle(int variant, std::string_view text, int disc);
  virtual int SetEntryTitle(int variant, int track, std::string_view text, int disc);
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  // Whether the stereo records on is not known: a run or a recording on
  // the deck is still followed, with the titles it owes, until the stereo
  // answers again; a registration alone goes, as when the stereo leaves PC
  // control.
  void OnLinkLost() override;
  // The deck's status is read and followed as a report; a deck that
  // stopped while the stereo was silent or lost ended the run then: the
  // disc is compared with the run's entries, every track it holds gets
  // its titles, and those that could not are named in the end report.
  void OnLinkAnswered() override;
  virtual int Start();
  virtual int DeleteRegistered(int track, int disc);
  int Register(CDiscDeck* source, bool wholeDisc, int sourceDisc, int mdDisc) override;
  int RecordWithTitle(int mdDisc, std::string_view title) override;
  // The recording window's start: the MD deck records on its current disc.
  int RecordInto(FunctionSlot functionSlot, bool startJob, int /*mdDisc*/) override {
    return RecordFromFunction(functionSlot, startJob);
  }
  virtual int RegisterTracks(int sourceDisc, int mdDisc);
  virtual int RegisterDisc(int sourceDisc, int mdDisc);
  virtual bool OnCdChangerEvent(DeviceEventCode code, std::uint32_t param);

  // --- What the MD deck asks (CRecJobApi) ---------------------------------------
  int GetState() const override { return m_nState; }
  int Stop() override;
  int GetRegisteredCount(int disc) const override;
  int GetListedCount(int disc) const override;
  int GetRegisteredTitle(int variant, int track, std::string* out, int disc) override;
  int SetRegisteredTitle(int variant, int track, std::string_view text, int disc) override;
  int GetRegisteredFlags(int track, int disc) override { return GetEntryFlags(track, disc); }
  int SetRegisteredFlags(int track, int flags, int disc) override;
  int GetRegisteredTime(int disc, int track) override { return GetEntryTime(disc, track); }
  int MoveRegistered(int from, int to, int disc) override;
  int EraseRegistered(int track, int disc) override { return DeleteRegistered(track, disc); }
  void OnDeckStandby() override;
  // The registered tracks no longer fit a disc (the recording mode
  // changed): the registration goes, as Stop drops it.
  void OnRecordingTimeShort(int /*disc*/) override { Stop(); }
  // The tracks the last run recorded whose titles never reached the deck;
  // the run's end announced them with deckres::kTitlesNotWritten.
  std::vector<UntitledTrack> GetUntitledTracks() const override { return m_untitled; }

  // --- Non-virtual ------------------------------------------------------------------
  // The source model of the registration (null: none).
  CDiscDeck* GetSourceDevice() const;
  // The changer's command object for synchro sources, else null.
  CDeviceCommand* GetSourceCommand() const;
  int GetRunMode() const { return m_nRunMode; }
  int GetSourceKind() const { return m_nSourceKind; }
  int GetPartner() const { return m_nPartner; }
  // The registration check of a source disc against an MD disc.
  int CheckCanRegister(int sourceDisc, int mdDisc);
  // The disc table of an MD disc (0: the deck's current one); null without.
  const CDubDiscTable* Table(int disc) const;
  int PendingEntries(int disc) const;
  int DeckRecordingFirst() const { return m_nDeckFirst; }
  int DeckRecordingCount() const { return m_nDeckCount; }

 private:
  // rec_job.cpp
  CDubDiscTable* TableOf(int disc) const;
  int SlotOf(int disc) const;
  bool IsPcFiles() const { return m_nSourceKind == deckkind::kPcFiles; }
  bool IsChangerSource() const {
    return m_nSourceKind == deckkind::kCdChanger || m_nSourceKind == deckkind::kDvdChanger;
  }
  bool IsSynchro() const { return m_nRunMode == runmode::kSynchro; }
  bool Busy() const { return m_nState != recstate::kIdle; }
  bool HasRoom(int disc, int seconds) const;
  void CreateTables();
  void DropTables();
  // The source's tracks the registration took are chosen no more: the run
  // takes them as it starts, and after it a click chooses anew.
  void DeselectRegisteredSources();
  int AddEntry(int sourceTrack, int mdTrack, int time, int sourceDisc, int mdDisc, int titleTrack);
  void SendTimeFigures(int disc);
  bool AnyEntries() const;
  void Hint(int category, HintCode code, int v1 = 0, int v2 = 0) const;
  void HintAll(HintCode code, int v1 = 0) const { Hint(hint::kCategoryAll, code, v1); }
  int MdCategory() const;
  // A pumped wait with the link's reports held back until it ends.
  void Wait(std::uint32_t ms) const;
  bool MainFunctionIs(FunctionSlot slot) const;
  FunctionSlot MainFunction() const;

  // rec_job_run.cpp
  void StartSynchro();
  void StartTrackByTrack();
  int FirstDiscWithEntries(int after = 0) const;
  bool ProgramChanger(int fromDisc);
  void PrepareMdSynchro();
  CDeviceCommand* SynchroChangerCommand() const;
  bool OneSlotWholeDisc() const;
  void ClearChangerProgram();
  void RestorePlayMode();
  void CueNextPcTrack();
  bool WaitForLock(MdStatus* status, bool forStandby);
  void ReleaseRecordingPause();
  void EnterStopping();
  void StopDecks();
  void FinishRun();
  void FinishDeckRecording();
  void ContinueOnDisc(int previousDisc);
  // A start the deck refused keeps the registration: the option bits, the
  // changer's program and play mode go back to what they were, and the
  // entries follow a track the deck began meanwhile.
  void KeepRegistrationAfterStart();
  // A recording on the deck that ended while the link was lost: the deck
  // is asked what its disc holds, and the first track the recording made
  // owes the titles still pending.
  void OwePendingTitlesAfterLoss();
  // While registered, the entries follow the last track of their disc: a
  // track the deck recorded meanwhile stands before them.
  void FollowDiscEnds();
  bool OnChangerEvent(DeviceEventCode code, std::uint32_t param, bool dvd);
  bool OnMdEvent(DeviceEventCode code, std::uint32_t param);
  bool OnPcEvent(DeviceEventCode code, std::uint32_t param, bool files);
  void OnTrackChange(const std::uint8_t* bytes);
  void OnMdStatus(const MdStatus& status);
  void OnDiscSummary(const std::uint8_t* bytes);
  void OnSynchroReport(std::uint32_t param);
  // The stereo left PC control (the main unit's report): the run ends.
  void OnStereoLeft();
  void OnPcTrackEnd(bool files);
  void StopSourceExpected();
  void EndPcDubbing();
  void RestoreOptionBits();
  void SendMdPause();
  bool ClosesTrack(int disc, int lastTrack) const;
  // Titles the run owes the MD: each new track's (and the disc's) titles are
  // owed once the track is recorded and written at once; a write the deck
  // refused or never answered is tried again at the next track and at the
  // run's end, COwedTexts::kTries times in all each time. What is still
  // owed at the end is named in the run's end report; nothing recorded
  // stays untitled without a word.
  void OweTitle(int disc, int track, int variant, const std::string& text);
  // Owes a recorded entry's titles, and the disc's while its table still
  // holds them.
  void OweEntryTitles(int disc, int track);
  // A track the run recorded: the deck told of it while it recorded for the
  // run. Its titles are owed by its summary, or at the run's end when the
  // end came first.
  void NoteRunTrack(int disc, int track);
  // At a run's end, before the tables go: owes the titles of every track
  // the run recorded that the deck holds and whose titles were not owed.
  void OweRunTrackTitles();
  // Reports of the run may have been lost on a silent line (a track change,
  // a disc summary): the deck is asked what the disc holds, the database
  // gets a row for every track it holds, and every entry it holds counts as
  // a track of the run.
  void CatchUpWithDeck(int disc);
  // The database holds a row for each of the disc's tracks up to `last`.
  void AddMissingRows(int disc, int last);
  // One try for each owed title; false when the deck stopped answering.
  bool WriteOwedTexts();
  // At a run's end: the owed titles' last tries, then the end report.
  void SettleOwedTexts();

  CMdDeck* m_pMd = nullptr;
  CDiscDeck* m_pCd = nullptr;
  CDiscDeck* m_pDvd = nullptr;
  CSystemUnit* m_pMainUnit = nullptr;
  CDiscDeck* m_pPcCd = nullptr;
  CDiscDeck* m_pFiles = nullptr;
  CDiscDeck* m_pHd = nullptr;
  std::array<std::unique_ptr<CDubDiscTable>, kDiscs> m_tables;
  int m_nState = recstate::kIdle;
  int m_nRunMode = runmode::kNone;
  int m_nSourceKind = deckkind::kNone;
  int m_nDestination = 0;
  bool m_bSourceStopExpected = false;
  bool m_bMdStopExpected = false;
  int m_nSavedMode2 = 0;
  int m_nSavedMode0 = 0;
  int m_nDeckFlags = 0;
  std::string m_pending[2];  // titles of the next deck-driven track, variant 0 and 1
  bool m_bSynchroRunning = false;
  // The MD deck's option bits a track-by-track run switches off.
  static constexpr std::array<int, 3> kSuspendedBits{1, 0, 3};
  std::array<bool, 3> m_suspended{};
  int m_nDeckFirst = 0;
  int m_nDeckCount = 0;
  std::array<int, kDiscs> m_pendingEntries{};
  std::array<int, kDiscs> m_registeredTime{};  // seconds registered per MD disc
  bool m_bSynchroError = false;
  int m_nPartner = 0;
  int m_nLastDisc = 0;  // the MD deck's disc when the run last moved on
  bool m_bDeckEndedRun = false;  // the MD deck stopped a track of the run by itself
  COwedTexts m_owedTitles;  // by disc, track (0 the disc's title) and variant
  std::vector<UntitledTrack> m_untitled;  // of the last run
  struct RunTrack {
    int disc = 0;
    int track = 0;
    bool owed = false;  // its titles were owed
  };
  std::vector<RunTrack> m_runTracks;  // of the run under way; they go with the tables
  // Set while a run or a recording on the deck finishes: its last reads let
  // the user's clicks through, and a registration or recording started
  // then would be cut off by what the finish does after them.
  bool m_bFinishing = false;
  // The link went while a recording was followed; cleared once the stereo
  // answers again.
  bool m_bLinkLost = false;
};
