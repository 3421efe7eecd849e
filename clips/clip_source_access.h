#pragma once
// The clip editor's handle on the track being edited: the source (CD, MD,
// PC CD, PC audio files or DVD) bound to its deck and disc database, a copy
// of the track's clip record, and the transport and time requests of the
// clip editor passed on to that deck.
//
// User-interface thread only.
#include <array>
#include <cstdint>

#include "app/source_table.h"
#include "clips/clip_db.h"
#include "units/play_state.h"

class CDiscDatabase;
class CDiscDeck;
class CQuendayDoc;

// Source types of the clip side.
// Where the handle finds the decks and the disc databases.
class CClipDeckSource {
 public:
  virtual ~CClipDeckSource() = default;
  virtual CDiscDeck* Deck(SourceId id) = 0;
  virtual CDiscDatabase* Database(docdb::Kind kind) = 0;
  // The search state of a PC source (one of the four kSearch... states
  // while it searches, else kNone) and the end of its search; the PC
  // sources answer these once they are there.
  virtual PlayState PcSearchState(FunctionSlot /*sourceType*/) { return PlayState::kNone; }
  virtual void EndPcSearch(FunctionSlot /*sourceType*/) {}
};

// The document's decks and databases.
class CDocumentClipDecks : public CClipDeckSource {
 public:
  explicit CDocumentClipDecks(CQuendayDoc* doc) : m_pDoc(doc) {}
  CDiscDeck* Deck(SourceId id) override;
  CDiscDatabase* Database(docdb::Kind kind) override;

 private:
  CQuendayDoc* m_pDoc;
};

class CClipSourceAccess {
 public:
  // Binds the source's database and deck and loads the mark copy of clip
  // record -1 (none).
  CClipSourceAccess(CClipDB* clipDb, FunctionSlot sourceType, int discKey, int track, CClipDeckSource* decks);
  virtual ~CClipSourceAccess();

  int BindDatabase(FunctionSlot sourceType);
  int BindDeck(FunctionSlot sourceType);
  void Rebind(FunctionSlot sourceType, std::int32_t clipRecordNo);
  int LoadMarks(std::int32_t clipRecordNo);
  const ClipRecord& Marks() const { return m_marks; }

  int GetTrackClip(std::int32_t* out);
  int GetTrackClipOf(std::int32_t* out, int discKey, int track);
  int SetTrackClip(std::int32_t clipRecordNo);

  int TakeCurrentDisc();
  int SetDisc(int disc);
  int Disc() const { return m_nDisc; }

  void Play();
  void Pause();
  void Stop();
  void FastForward();
  void FastReverse();
  void EndSearch();
  void UpdatePlayTime(int flag);
  void RefreshPlayTime();
  int GetPlayPosition(int* seconds);
  int GetTimeTrack();
  int GetTrackLength(int* seconds);
  int GetCurrentTrack(int* track);
  int GetCurrentDisc();
  int GetPlayState(PlayState* state);
  int GetSearchState(PlayState* state);
  void SetPlayMode(int value);
  void ResetPlayMode();
  int GetPlayMode();

  void SetSourceType(FunctionSlot sourceType) { m_nSourceType = sourceType; }
  void SetTrack(int track) { m_nTrack = track; }
  void SetDiscKey(int discKey) { m_nDiscKey = discKey; }

 private:
  // The deck of the bound source type, fetched on first use; null for
  // other types or when the document has none.
  CDiscDeck* CurrentDeck();
  bool IsPcSource() const;

  CDiscDatabase* m_pDatabase = nullptr;
  FunctionSlot m_nSourceType;
  CDiscDeck* m_pDeck = nullptr;
  int m_nDiscKey;
  std::int32_t m_nClipRecordNo = -1;
  int m_nDisc = 0;
  int m_nTrack;
  CClipDB* m_pClipDb;
  CClipDeckSource* m_pDecks;
  std::array<CDiscDeck*, 5> m_decks{};  // CD, DVD, MD, PC CD, PC audio files
  ClipRecord m_marks;
};
