#pragma once
// CHdRecJob: the document's recording job when the stereo has no MD deck.
// It registers tracks or whole discs of the CD changer for recording into an
// album of the hard-disk unit, starts and follows the unit's synchro
// recording and writes each recorded track's titles to the unit as the
// recording reaches it. It also follows a recording the unit starts by
// itself (from another input) and keeps the titles the user types for its
// new tracks, writing them to the unit at once.
//
// Every title write is checked: one the unit refused or never answered is
// owed, tried again at the next track and at the recording's end, and what
// is still owed then is named in the end report (deckres::kTitlesNotWritten,
// GetUntitledTracks); nothing recorded stays untitled without a word.
//
// States: 0 idle, 1 registered, 2 starting, 3 recording, 4 track done,
// 5 stopping; -2 the unit's own recording paused, -1 it records.
//
// User-interface thread only; the manager's notices come through OnNotice.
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

class CHdDeck;
class CSystemUnit;

class CHdRecJob : public CAppRecJob {
 public:
  static constexpr int kMaxSteps = 25;
  static constexpr int kFlagRegistered = 0x100;
  static constexpr std::uint32_t kStepMs = 200;

  explicit CHdRecJob(CSystemUnit* mainUnit);
  ~CHdRecJob() override;

  void AttachDevices(CDiscDeck* cd, CDiscDeck* mdA, CDiscDeck* pcCd, CDiscDeck* audioFiles, CDiscDeck* hd,
                     CDiscDeck* dvd) override;
  // The hard-disk deck sets itself (null when it goes).
  void SetDeck(CHdDeck* deck) { m_pHd = deck; }

  // --- The job ----------------------------------------------------------------------
  int GetState() const override { return m_nState; }
  int Stop() override;
  int Abort() override { return Stop(); }
  int CancelRegistration() override { return Stop(); }
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  // The link is lost: the run ends here (a recording of the unit's own as
  // well), and its end report names the texts it still owed.
  void OnLinkLost() override;
  // The stereo answers again: the unit's state is read, and a recording
  // that ended meanwhile ends the job's run; one the loss of the link ended
  // stops in the unit.
  void OnLinkAnswered() override;
  bool RecordsElsewhere() const override;
  // Registers the source's selected tracks of a disc (whole disc: every
  // track) for recording into an album.
  int Register(CDiscDeck* source, bool wholeDisc, int sourceDisc, int album) override;
  int Start();
  int DeleteRegistered(int track, int album);
  // Records into an album from one of the main unit's inputs (a function
  // slot); with `start` the registered synchro recording starts instead.
  int RecordFromInput(FunctionSlot inputSlot, bool start, int album);
  int RecordInto(FunctionSlot functionSlot, bool startJob, int album) override {
    return RecordFromInput(functionSlot, startJob, album);
  }
  // Records the main unit's function into an album; the first track the
  // unit adds takes the title.
  int RecordWithTitle(int album, std::string_view title) override;

  // --- What the deck asks for the tracks the unit does not hold yet ------------------------
  int GetTargetAlbum() const { return m_nAlbum; }
  // The album's tracks on the unit when the job took it.
  int StoredCount() const { return m_nStored; }
  int GetRegisteredCount(int album) const override;
  int GetRegisteredTime(int album, int track) override;
  int GetRegisteredFlags(int track, int album) override;
  int SetRegisteredFlags(int track, int flags, int album) override;
  int EraseRegistered(int track, int album) override { return DeleteRegistered(track, album); }
  void GetTitle(int variant, std::string* out, int album) const { AlbumText(false, variant, out, album); }
  void GetArtist(int variant, std::string* out, int album) const { AlbumText(true, variant, out, album); }
  void GetEntryTitle(int variant, int track, std::string* out) const { EntryText(false, variant, track, out); }
  void GetEntryArtist(int variant, int track, std::string* out) const { EntryText(true, variant, track, out); }
  int SetTitle(int variant, std::string_view text, int album) { return SetAlbumText(false, variant, text, album); }
  int SetArtist(int variant, std::string_view text, int album) { return SetAlbumText(true, variant, text, album); }
  int SetEntryTitle(int variant, int track, std::string_view text, int album) {
    return SetEntryText(false, variant, track, text, album);
  }
  int SetEntryArtist(int variant, int track, std::string_view text, int album) {
    return SetEntryText(true, variant, track, text, album);
  }

  // The manager's notices (start signal, synchro states, unit states).
  void OnNotice(unsigned message, std::uintptr_t wParam);
  int GetPhase() const { return m_nPhase; }
  bool IsBusy() const { return m_bBusy; }
  // The albums' tracks (track 0: the album's own texts) the last recording
  // left without the titles owed them; its end announced them.
  std::vector<UntitledTrack> GetUntitledTracks() const override { return m_untitled; }
  // The first new track of the unit's own recording (0 when none).
  int OwnFirstTrack() const { return m_own ? m_own->first : 0; }

 private:
  struct OwnEntry {
    int track = 0;
    std::string title[2], artist[2];
    int state = 0;
  };
  struct OwnRecording {
    int first = 0;
    std::vector<OwnEntry> entries;
  };

  int Checks() const;
  // RecordFromInput once the target album is chosen.
  int RecordFromTarget(FunctionSlot inputSlot, bool start, int album);
  int RegisterTracks(int disc, int album);
  int RegisterDisc(int disc, int album);
  int CountChecks(int album, int count) const;
  void CreateTable(int album);
  void AddEntry(int disc, int track, int seconds);
  void StartSynchro();
  void SendD1(int form);
  void Finish();
  void DeselectRegisteredSources();
  void Hint(int category, HintCode code, int value = 0) const;
  void Wait(std::uint32_t ms) const;
  FunctionSlot MainFunction() const;
  bool OnCdChangerEvent(DeviceEventCode code, std::uint32_t param);
  // Takes the changer's status report (its stored record) for the changer.
  void CopyTextRecord(std::uint32_t param);
  void OnSynchroLow(int nibble);
  void OnRecordPause();
  void OnStopped();
  void OnTrackChanged();
  // The unit's digital-input words changed (copy-protected data, no signal).
  void OnInputError();
  void AlbumText(bool artist, int variant, std::string* out, int album) const;
  void EntryText(bool artist, int variant, int track, std::string* out) const;
  int SetAlbumText(bool artist, int variant, std::string_view text, int album);
  int SetEntryText(bool artist, int variant, int track, std::string_view text, int album);
  // Owes a text to the unit (kind COwedTexts::kTitle or kArtist; an empty text is
  // owed nothing) and tries what is owed at once.
  void WriteText(const std::string& text, int album, int track, int kind);
  // One try for each owed text, in order; false when the unit stopped
  // answering (the rest wait for the next try).
  bool WriteOwedTexts();
  // At a recording's end: the owed texts' last tries, then the end report.
  void SettleOwedTexts();
  OwnEntry* OwnEntryOf(int track);
  const OwnEntry* OwnEntryOf(int track) const { return const_cast<CHdRecJob*>(this)->OwnEntryOf(track); }

  CSystemUnit* m_pMainUnit;
  CDiscDeck* m_pCd = nullptr;
  CDiscDeck* m_pSource = nullptr;
  CHdDeck* m_pHd = nullptr;
  int m_nState = 0;
  int m_nSourceDisc = 0;
  int m_nAlbum = 0;
  int m_nStored = 0;
  int m_nTimeSum = 0;
  int m_nPreviousAlbum = 0;
  int m_nPhase = 0;
  bool m_bBusy = false;
  bool m_bStopRequested = false;
  bool m_bStarted = false;
  bool m_bSignalled = false;
  int m_nSavedMode0 = 0;
  int m_nSavedMode2 = 0;
  int m_nPendingFlags = 0;
  int m_nTitled = 0;       // the last track whose texts went to the unit
  bool m_bWriting = false;
  std::unique_ptr<CDubDiscTable> m_table;
  std::vector<std::string> m_artists;  // per entry, single-byte texts (index 0 the album)
  std::string m_ownAlbum[2][2];        // [artist][variant] of the unit's own recording
  std::unique_ptr<OwnRecording> m_own;
  std::string m_pendingTitle;  // for the first track of an armed recording
  COwedTexts m_owed;  // by album, track (0 the album's) and kind (0 title, 2 artist)
  // Set while a recording ends: its last tries pump messages.
  bool m_bFinishing = false;
  // Set when the loss of the link ended a run: the unit stops it once the
  // stereo answers again.
  bool m_bRunLost = false;
  std::vector<UntitledTrack> m_untitled;  // of the last recording
};
