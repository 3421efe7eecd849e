#pragma once
// CMdGroups: the groups of an MD deck's current disc, kept in the notation
// of its title (md_groups.cpp). Every change goes through the group codec
// and ends with the rewritten title written to the deck. It keeps the
// group mode, the groups' flag words and a recording into a group.
//
// Owned by its deck (CMdDeck::Groups()); it reaches the link, the disc and
// the titles through the deck. User-interface thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "units/md_edits.h"

class CMdDeck;

class CMdGroups {
 public:
  explicit CMdGroups(CMdDeck& deck) : m_deck(deck) {}
  CMdGroups(const CMdGroups&) = delete;
  CMdGroups& operator=(const CMdGroups&) = delete;

  int GetGroupCount(int disc);
  int GetGroupFirstTrack(int disc, int g);
  int GetGroupLastTrack(int disc, int g);
  int GetGroupTrackCount(int disc, int g);
  int FindGroupOfTrack(int disc, int t);
  // First and last track of the run that holds t: its group, or the gap
  // between groups. False for another disc or a track off the disc.
  bool GetRunBounds(int disc, int t, int* first, int* last);
  int GetGroupTime(int disc, int g);
  bool GetGroupName(int variant, std::string* out, int disc, int g);
  bool IsGroupMode() const { return m_bGroupMode; }
  int SetGroupMode(int on);
  bool IsGroupModeActive() const;
  int GetTrackGroupFlags(int g, int disc);
  void SetTrackGroupFlags(int g, int flags, int disc);
  int GetSelectedGroupTracks(std::vector<int>* out, int disc);
  int BuildGroupTitle(int variant, std::string_view name, int disc, int g);
  int CreateGroup();
  int AddTracksToGroup(int g, int first, int last);
  int MoveTrackInGroup(int track, int g);
  int ReleaseGroup(int g, int disc);
  int ReleaseSelectedGroups();
  int PrepareRecordToGroup(int g);
  int GetPendingGroup() const { return m_nPendingGroup; }
  int FinishRecordToGroup();
  void SetGroupEditState(int choice) { m_nGroupEditState = choice; }
  int AnnounceEditEnd();
  // The loaded disc's title carries group notation, group mode is off and
  // the notice was not switched off for this run.
  bool NeedsNameEditNotice();

 private:
  friend class CMdDeck;
  friend class CMdTitles;
  friend class CMdEdits;

  bool IsCodecDisc(int disc) const;
  void UpdateGroupWord(int track);
  int RunGroupEdit(const std::vector<MdGroupChange>& changes, int lastEdit, bool busyHints);

  CMdDeck& m_deck;
  int m_nLastChangedGroup = 0;
  bool m_bGroupMode = false;
  int m_nPendingGroup = 0;
  int m_nPendingFirstTrack = 0;
  int m_nGroupEditState = 0;
  int m_nChangedTitles = 0;  // the titles the deck reported changed (bit 0 single-, bit 1 double-byte)
  std::array<std::uint16_t, 100> m_groupWords{};
};
