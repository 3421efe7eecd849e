#pragma once
// CMdEdits: the edits of an MD deck's disc (divide, combine, erase, move,
// A-B erase, S.F Edit, undo; md_edits.cpp). Each drives its request
// dialogue with the deck, then brings the database, the flag words, the
// clip links and the group notation of the disc title into line with the
// new track list. It keeps the record of the last edit and whether the
// track list is sure after a silence.
//
// Owned by its deck (CMdDeck::Edits()); it reaches the link, the disc and
// the database through the deck. User-interface thread only.
#include <functional>
#include <vector>

#include "link/device_command_records.h"

class CMdDeck;
class GroupTitleState;

// Kinds of the last edit (CMdDeck::GetLastEdit).
namespace mdedit {
inline constexpr int kNone = 0;
inline constexpr int kErase = 1;
inline constexpr int kMove = 2;
inline constexpr int kDivide = 4;
inline constexpr int kCombine = 8;
inline constexpr int kTitle = 16;
inline constexpr int kEraseAll = 32;
inline constexpr int kPointErase = 64;
inline constexpr int kGroupEdit = 128;
inline constexpr int kGroupRelease = 129;
inline constexpr int kGroupReleaseAll = 130;
inline constexpr int kGroupCreate = 131;
inline constexpr int kRefreshOnly = 255;
}  // namespace mdedit

// The last edit: kind, tracks and their times before it (combine).
struct MdLastEdit {
  int kind = mdedit::kNone;
  int first = 0;
  int second = 0;
  int time1 = 0;
  int time2 = 0;
};

// A GroupEdit of the group codec and its arguments.
struct MdGroupChange {
  int kind, a, b, c;
};

class CMdEdits {
 public:
  explicit CMdEdits(CMdDeck& deck) : m_deck(deck) {}
  CMdEdits(const CMdEdits&) = delete;
  CMdEdits& operator=(const CMdEdits&) = delete;

  int GetDividePoint(MdPoint* point);
  int SetDividePoint(int cluster, int sector, int group);
  int Divide();
  int PrepareCombine(int a, int b);
  int Combine(int a, int b);
  int CancelEdit();
  int MoveTrack(int from, int to);
  int EraseTrack(int track, int disc);  // track 0: every track
  int EraseTracks(int firstByte = 0);   // the selected tracks (else the current one)
  int GetErasePoint(int a, AbEraseInfo* point);
  int SetErasePoint(int a, int b, int c, int d);
  int ExecuteErase(int a);
  int Undo();
  // An S.F Edit step (0x90): each one sent is counted until the edit goes on.
  int StartSfEdit(SfEditRecord* request, int wait);
  // Goes on with the edit (0x91) and clears the count of its steps.
  int ContinueSfEdit(const SfEditRecord& request);
  int GetSfEditSteps() const { return m_nSfEditSteps; }
  int IsTrackProtected(int disc, int track);
  // --- The track list after a silence -----------------------------------------
  // An edit whose answer never came, or a link that was lost, leaves the
  // list unsure: the deck may or may not have done what was asked. Every
  // edit then reads the disc from the deck first, and refuses the edit
  // asked for on the old list (-10001, or the read's code when the deck
  // did not answer it); nothing is sent against a list that may be stale.
  bool IsTrackListUnsure() const { return m_bTracksUnsure; }
  // The link was lost: the list is unsure, and the deck shows stopped (no
  // recording, no time) until it is read again.
  void OnLinkLost();
  // The stereo answers again: an unsure list is read from the deck now,
  // unless the deck records. 0, or the code of the read.
  int OnLinkAnswered();
  int CheckEditable();
  int CheckProtection();
  void DropTrackClips(int record, const std::vector<int>& tracks);
  int GetLastEdit() const { return m_lastEdit.kind; }
  const MdLastEdit& GetLastEditRecord() const { return m_lastEdit; }

 private:
  friend class CMdDeck;
  friend class CMdTitles;
  friend class CMdGroups;

  // The disc can be edited: the deck loaded it and its list is the deck's
  // (an unsure list is read first, and the edit refused).
  int CheckEditDisc();
  // 0 while the track list is sure; an unsure list is read from the deck
  // and the operation refused (what the user chose was chosen on the old
  // list).
  int RefuseStaleList();
  // Reads an unsure list from the deck: 0 once it was read.
  int RereadTrackList();
  // A request of an edit that failed for want of an answer leaves the list
  // unsure.
  void NoteEditResult(int rc, int kind);
  void BeginEdit();
  int EndEditFailed(int rc);
  void EndEditRemote();
  // The edit request `kind` (mdedit), under the edit filter and sent once.
  int EditRequest(const std::function<int()>& request, int kind);
  void AfterEditRequest();
  void SetCodecCapacities(GroupTitleState& codec);
  // Applies the changes to the codec and writes the rewritten titles back.
  int ApplyGroupChanges(const std::vector<MdGroupChange>& changes, bool busyHints);
  int WriteBackTitles(int rebuilt, bool busyHints);
  void SaveClips(int kind);
  void RemoveTracksFromDatabase(const std::vector<int>& tracks);
  void MoveTrackWord(int from, int to);
  int ChooseMoveKind(int from, int to);

  CMdDeck& m_deck;
  int m_nSfEditSteps = 0;  // S.F Edit steps sent since the edit last went on
  bool m_bEditRemoteSent = false;
  MdLastEdit m_lastEdit;
  bool m_bTracksUnsure = false;
  int m_nUnsureEdit = mdedit::kNone;  // the edit whose answer never came (none: the link was lost)
  int m_nLastRebuild = 0;             // what the last group change rebuilt (kRebuild...)
};
