#pragma once
// CMdTitles: the titles of an MD deck's disc and tracks in the MD's two
// text forms (md_titles.cpp). It keeps the current disc's titles as the
// deck holds them, loads them into the shared group codec, asks the deck
// for the room a title has, and writes a title to the deck and the
// database in pieces.
//
// Owned by its deck (CMdDeck::Titles()); it reaches the link, the disc and
// the database through the deck. User-interface thread only.
#include <string>
#include <string_view>

class CMdDeck;
class GroupTitleState;

class CMdTitles {
 public:
  explicit CMdTitles(CMdDeck& deck) : m_deck(deck) {}
  CMdTitles(const CMdTitles&) = delete;
  CMdTitles& operator=(const CMdTitles&) = delete;

  // Writes a title (track 0: the disc title) to the deck and the database.
  // `compare`: nothing is sent when the text equals the stored title.
  // `busyHints`: hints (20, 26) around the write, the deck's dialog mode,
  // and the undo preparation.
  int WriteTitleText(int variant, std::string_view text, int disc, int track, bool compare, bool busyHints);
  // Reads the current disc's title of that form into the group codec.
  int ReadDiscTitle(int variant);
  // Drops "LP:" and one space after it from the title of an LP2/LP4 track.
  static std::string StripLpPrefix(std::string_view title, int recMode);

 private:
  friend class CMdDeck;
  friend class CMdGroups;
  friend class CMdEdits;

  // The deck interface's title writes (CMdDeck::SetDiscTitle, SetTrackTitle).
  int SetDiscTitle(int variant, std::string_view text, int disc);
  int SetTrackTitle(int variant, int track, std::string_view text, int disc);
  int WriteTitleToDeck(int variant, std::string_view text, int disc, int track, bool compare, bool busyHints);
  // The shared codec holds this deck's titles (loaded again when another
  // deck used it); ReleaseCodec makes the next use load them again.
  GroupTitleState& LoadCodec();
  void ReleaseCodec();
  // The shared codec takes this state of this deck's titles.
  void AdoptCodec(const GroupTitleState& state);
  void AfterTitlesRead();
  int ReadTrackTitleFromDeck(int disc, int track, int recMode, std::string* out);
  int TitleCapacity(int disc, int track, int kind);
  bool IsForeignLanguage(int disc) const;

  // While a hold lives, the disc title's capacities (single- and
  // double-byte) are asked of the deck once and answered from memory after
  // that: a group change writes the disc titles, reads them back and checks
  // their room again, and the room of the disc title does not count the
  // disc title itself, so writing it leaves the answer as it was. Holds
  // nest; the outermost one forgets the answers.
  class SpaceHold {
   public:
    explicit SpaceHold(CMdTitles& titles) : m_titles(titles) { ++m_titles.m_space.holds; }
    ~SpaceHold() {
      if (--m_titles.m_space.holds == 0) m_titles.m_space = {};
    }
    SpaceHold(const SpaceHold&) = delete;
    SpaceHold& operator=(const SpaceHold&) = delete;

   private:
    CMdTitles& m_titles;
  };

  CMdDeck& m_deck;
  std::string m_rawTitle[2];  // single-byte, double-byte (PC text), as on the deck
  bool m_bTitlesRead = false;
  bool m_bTextUnitFlag = false;
  int m_nCodecTracks = 0;  // the track count the titles were parsed with
  bool m_bTitleWriting = false;
  // The disc title's capacities kept while a SpaceHold lives.
  struct Space {
    int holds = 0;
    int disc = -1;
    int answer[2] = {0, 0};
    bool known[2] = {false, false};
  } m_space;
};
