/*
 * Checks a state object that holds a disc title in a single-byte and a double-byte form, with
 * track groups written into the text as "0;disc//1-3;name//". The usual path is Loaded(), which
 * sets both titles and the track count and then parses them, followed by an edit and a comparison
 * of the rewritten text with the expected one. Group ranges are shared by the two forms, while
 * names are read from each form's own text. Other tests call the capacity estimates, the number
 * helpers, the name check and the track lookup directly. The fixtures hold a Shift-JIS code page,
 * which the double-byte text depends on.
 */
#include "units/grouptitlestate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/units/scoped_code_page.h"
#include "units/disc_deck.h"

namespace {

// Full-width forms of the notation characters; everything else stays.
std::string Wide(std::string_view s) {
  std::string out;
  // Going byte by byte is harmless to double-byte input: a Shift-JIS trail byte is 0x40 or higher,
  // above ";", "/", "-" and the digits. The digit 3 becomes 0x82 0x52, that is 0x4F + 3. Letters
  // stay single bytes, so Wide("0;T/") is 7 bytes long, a length the capacity tests rely on.
  for (char c : s) {
    if (c == ';')
      out += "\x81\x47";
    else if (c == '/')
      out += "\x81\x5E";
    else if (c == '-')
      out += "\x81\x7C";
    else if (c >= '0' && c <= '9')
      out += {'\x82', static_cast<char>(0x4F + (c - '0'))};
    else
      out += c;
  }
  return out;
}

// A one-track group has last == 0, even when the title spells it "3-3"; a group without tracks has
// 0 in both fields. The defaulted comparison lets whole vectors of groups be compared in one
// expectation.
struct Group {
  int first;
  int last;
  std::string name;
  bool operator==(const Group&) const = default;
};

std::vector<Group> Groups(const GroupTitleState& st, int kind) {
  std::vector<Group> out;
  // Counting starts at 1 because index 0 stands for the disc-title part. The ranges do not depend
  // on kind; the names do.
  for (int g = 1; g <= st.GroupCount(); ++g)
    out.push_back({st.Entry(g).first, st.Entry(g).last, std::string(st.GroupName(kind, g))});
  return out;
}

std::unique_ptr<GroupTitleState> Loaded(std::string_view single, std::string_view wide, int tracks) {
  auto st = std::make_unique<GroupTitleState>();
  st->SetTitle(kTitleSingleByte, single);
  st->SetTitle(kTitleDoubleByte, wide);
  // The track count has to be set before the parse, since a group number beyond it makes the title
  // malformed.
  st->SetHighestTrack(tracks);
  st->ParseGroupTitles(true);
  return st;
}

std::string Title(const GroupTitleState& st, int kind) { return std::string(st.GetTitleBuffer(kind)); }

// One edit of a single-byte title and the title it leaves.
struct EditCase {
  const char* before;
  int tracks;
  GroupEdit kind;
  // The meaning depends on the kind. Erase and divide take the track in a, combine takes the
  // vanishing track in b, moves go from a to b, a new group gets the range a to b, and the release
  // of a group takes its number in c. A 0 in b means that no second track is given.
  int a, b, c;
  const char* after;
};

const std::string kKanji1 = "\x89\xB9";  // two double-byte characters
const std::string kKanji2 = "\x8A\x79";

// The double-byte title is Shift-JIS text: the codec reads it under code page 932.
class ShiftJisTest : public ::testing::Test {
 protected:
  // As a fixture member the code page is in place before a test body builds its first title. The
  // aliases below share this fixture but give the tests separate suite names.
  unittest::ScopedCodePage codePage{plat::kCodePageJapanese};
};
using GroupTitleParse = ShiftJisTest;
using GroupTitleEdit = ShiftJisTest;
using GroupTitleCapacity = ShiftJisTest;
using GroupTitleNumbers = ShiftJisTest;
using GroupTitleNames = ShiftJisTest;
using GroupTitleQueries = ShiftJisTest;

}  // namespace

TEST_F(GroupTitleParse, SingleByteNotation) {
  struct Case {
    const char* title;
    int tracks;
    int result;
    const char* disc;
    std::vector<Group> groups;
  };
  // Results are 0 for malformed, 1 for a title without groups and 2 for one with groups. A
  // separator is taken as late as possible in a row of slashes, so "1;A///" gives the name "A/",
  // and a single slash is plain text. "0-0;" is accepted for the disc part, trailing spaces are
  // ignored, and groups without tracks may come only after those with tracks.
  const std::vector<Case> cases = {
      {"0;Best of//1-3;Live//4;Bonus//", 5, 2, "Best of", {{1, 3, "Live"}, {4, 0, "Bonus"}}},
      {"1-3;Live//", 5, 2, "", {{1, 3, "Live"}}},
      {"Best of", 5, 1, "Best of", {}},
      {"", 5, 1, "", {}},
      {"0-0;T//2;A//", 5, 2, "T", {{2, 0, "A"}}},
      {"0;T//", 5, 2, "T", {}},
      {"0;T//1;A//;Later//;//   ", 5, 2, "T", {{1, 0, "A"}, {0, 0, "Later"}, {0, 0, ""}}},
      {"0;T//1;A///", 5, 2, "T", {{1, 0, "A/"}}},
      {"0;AC/DC//1-2;x//", 5, 2, "AC/DC", {{1, 2, "x"}}},
      {"0;T//3-3;A//", 5, 2, "T", {{3, 0, "A"}}},  // one track
      {"0;X//3;A//2;B//", 5, 0, "", {}},  // out of order
      {"0;X//01;A//", 5, 0, "", {}},      // leading zero
      {"0;X//6;A//", 5, 0, "", {}},       // beyond the track count
      {"0;X//1000;A//", 255, 0, "", {}},  // four digits
      {"0;X//2-1;A//", 5, 0, "", {}},
      {"0;X//1-;A//", 5, 0, "", {}},
      {"0;X//;A//1;B//", 5, 0, "", {}},  // numbers after a group without tracks
      {"0;X//1;A//B", 5, 0, "", {}},     // entry without separator
      {"0;X//1A//", 5, 0, "", {}},       // entry without ";"
      {"AC//DC", 5, 0, "", {}},          // a plain title with "//"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto st = Loaded(c.title, "", c.tracks);
    ASSERT_EQ(st->ParseResult(kTitleSingleByte), c.result);
    // One bad entry discards the groups read before it too: "0;X//3;A//2;B//" leaves a count of 0,
    // not 1. There are no names or ranges to compare then.
    if (c.result == 0) {
      EXPECT_EQ(st->GroupCount(), 0);
      continue;
    }
    EXPECT_EQ(st->GroupName(kTitleSingleByte, 0), c.disc);
    EXPECT_EQ(Groups(*st, kTitleSingleByte), c.groups);
  }
  // An empty view without data empties the title.
  auto none = Loaded(std::string_view(), std::string_view(), 5);
  EXPECT_EQ(Title(*none, kTitleSingleByte), "");
  auto st = Loaded("0;T//1-3;A//5;B//;U//", "", 5);
  // Tracks 1 to 3 and track 5 make four covered tracks; "U" has no range, so it adds nothing here
  // and is counted on the next line instead.
  EXPECT_EQ(st->CoveredTrackCount(), 4);
  EXPECT_EQ(st->UntrackedGroupCount(), 1);
}

TEST_F(GroupTitleParse, NinetyNineGroupsAtMost) {
  std::string title = "0;T//";
  // With 255 tracks allowed, the numbers 1 to 99 are all in range, so the limit under test is the
  // number of groups and not the track count.
  for (int t = 1; t <= 99; ++t) title += std::to_string(t) + ";G//";
  auto st = Loaded(title, Wide(title), 255);
  EXPECT_EQ(st->ParseResult(kTitleSingleByte), 2);
  EXPECT_EQ(st->ParseResult(kTitleDoubleByte), 2);
  EXPECT_EQ(st->GroupCount(), 99);
  // A hundredth entry, and creating one more group, are refused.
  st->ApplyGroupEdit(GroupEdit::CreateGroup, 0, 0);
  // The edit asks for a group without tracks, which needs no free track number, so the full table
  // is what stops it. A hundredth entry in the text, below, makes the whole title malformed; it is
  // not cut back to 99 groups.
  EXPECT_EQ(st->RebuildResult(), 0);
  EXPECT_EQ(st->GroupCount(), 99);
  st = Loaded(title + ";More//", "", 255);
  EXPECT_EQ(st->ParseResult(kTitleSingleByte), 0);
}

TEST_F(GroupTitleParse, DoubleByteNotation) {
  struct Case {
    std::string single;
    std::string wide;
    int result;
    std::vector<std::string> names;  // disc part, then the groups
  };
  // Result 3 means that the double-byte text is well formed but its groups do not match the
  // single-byte ones, by range as with 1-2 against 1-3, or by number. Its names can still be read.
  // After a malformed entry the disc name read before it remains, and trailing full-width spaces
  // are ignored.
  const std::vector<Case> cases = {
      {"0;T//1-3;A//4;B//", Wide("0;") + kKanji1 + Wide("//1-3;") + kKanji2 + Wide("//4;B//"), 2,
       {kKanji1, kKanji2, "B"}},
      {"0;T//1-3;A//", Wide("0-0;T//1-3;A//") + "\x81\x40\x81\x40", 2, {"T", "A"}},
      {"0;T//1-3;A//", Wide("0;T//1-2;A//"), 3, {"T", "A"}},
      {"0;T//1-3;A//4;B//", Wide("0;T//1-3;A//"), 3, {"T", "A"}},
      {"0;T//1-3;A//", Wide("0;T//"), 3, {"T"}},
      {"0;T//1-3;A//", Wide("0;T//1-3;A//;U//"), 3, {"T", "A"}},
      {"0;T//1-3;A//", kKanji1 + "T", 1, {kKanji1 + "T"}},
      {"0;T//1-3;A//", Wide("0;T//1-3A//"), 0, {"T"}},
      // The trail byte 0x81 and the following "^" (0x5E) are no "／".
      {"0;T//1;A//", Wide("0;T//1;") + "\x83\x81^" + Wide("//"), 2, {"T", "\x83\x81^"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wide);
    auto st = Loaded(c.single, c.wide, 5);
    // Loaded() has already parsed both titles; this second parse returns the result of the
    // double-byte one. The single-byte title is well formed with groups in each row, so a 0, 1 or
    // 3 can come only from the wide text.
    EXPECT_EQ(st->ParseGroupTitles(false), c.result);
    for (std::size_t g = 0; g < c.names.size(); ++g)
      EXPECT_EQ(st->GroupName(kTitleDoubleByte, static_cast<int>(g)), c.names[g]) << g;
  }
}

// The disc title a person reads: the disc-title part of a title with groups,
// the whole title of one without groups or of a malformed one.
TEST_F(GroupTitleParse, DiscTitleAsShown) {
  struct Case {
    int kind;
    std::string title;
    int tracks;
    std::string shown;
  };
  // The track count decides whether the notation is believed. "0;X//6;A//" with 5 tracks is
  // malformed and shown whole, since hiding part of a text that may be a plain title would lose it
  // for the reader.
  const std::vector<Case> cases = {
      {kTitleSingleByte, "0;Road Songs//1-3;Morning//4-5;Evening//", 7, "Road Songs"},
      {kTitleSingleByte, "Road Songs", 7, "Road Songs"},
      {kTitleSingleByte, "1-3;Live//", 5, ""},
      {kTitleSingleByte, "0;X//3;A//2;B//", 5, "0;X//3;A//2;B//"},  // malformed: 2 after 3
      {kTitleSingleByte, "0;X//6;A//", 5, "0;X//6;A//"},            // beyond the last track
      {kTitleDoubleByte, Wide("0;") + kKanji1 + Wide("//1-3;A//"), 5, kKanji1},
      {kTitleDoubleByte, kKanji1, 5, kKanji1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(GroupTitleState::DiscTitleOf(c.kind, c.title, c.tracks), c.shown);
  }
}

// Each change applied to a single-byte title and to its double-byte form.
TEST_F(GroupTitleEdit, ChangesRewriteBothTitles) {
  using Case = EditCase;
  using K = GroupEdit;
  // A move is an erase followed by an insert. Moving 1 to 5 in "1-2;A//4-6;B//" first leaves A at
  // 1 and B at 3-5; the track then lands inside B, which grows to 3-6. A group that loses its last
  // track disappears. Groups with tracks stay sorted by track and come before those without, so
  // giving "U" track 1 puts it ahead of A at 3. When the last group is released, the "0;" and "//"
  // around the disc title go as well.
  const std::vector<Case> cases = {
      {"0;T//1-3;A//4;B//", 5, K::EraseTrack, 2, 0, 0, "0;T//1-2;A//3;B//"},
      {"0;T//1-3;A//4;B//", 5, K::EraseTrack, 4, 0, 0, "0;T//1-3;A//"},
      {"0;T//1-3;A//", 5, K::EraseTrack, 3, 0, 0, "0;T//1-2;A//"},
      {"0;T//1-3;A//", 5, K::EraseTrack, 5, 0, 0, "0;T//1-3;A//"},
      {"0;T//2-3;A//;U//", 5, K::EraseTrack, 3, 0, 0, "0;T//2;A//;U//"},
      {"0;T//2-3;A//;U//", 5, K::EraseTrack, 1, 0, 0, "0;T//1-2;A//;U//"},
      {"0;T//1-3;A//4;B//", 5, K::CombineTracks, 0, 4, 0, "0;T//1-3;A//"},
      {"0;T//1-3;A//4;B//", 5, K::DivideTrack, 3, 0, 0, "0;T//1-4;A//5;B//"},
      {"0;T//2;A//", 5, K::DivideTrack, 1, 0, 0, "0;T//3;A//"},
      {"0;T//2;A//", 5, K::DivideTrack, 2, 0, 0, "0;T//2-3;A//"},
      {"0;T//1-3;A//", 5, K::ReleaseAll, 0, 0, 0, "T"},
      {"1-3;A//", 5, K::ReleaseAll, 0, 0, 0, ""},
      {"0;T//1-3;A//4;B//;U//", 5, K::ReleaseGroup, 0, 0, 1, "0;T//4;B//;U//"},
      {"0;T//1-3;A//4;B//;U//", 5, K::ReleaseGroup, 0, 0, 3, "0;T//1-3;A//4;B//"},
      {"T", 5, K::CreateGroup, 2, 3, 0, "0;T//2-3;//"},
      {"", 5, K::CreateGroup, 2, 3, 0, "2-3;//"},
      {"0;T//1-3;A//", 5, K::CreateGroup, 0, 0, 0, "0;T//1-3;A//;//"},
      {"0;T//1-3;A//;U//", 5, K::CreateGroup, 5, 0, 0, "0;T//1-3;A//5;//;U//"},
      {"0;T//3;A//", 5, K::CreateGroup, 1, 0, 0, "0;T//1;//3;A//"},
      {"0;T//1-3;A//", 5, K::SetGroupRange, 4, 0, 1, "0;T//1-4;A//"},
      {"0;T//1-3;A//;U//", 8, K::SetGroupRange, 6, 7, 2, "0;T//1-3;A//6-7;U//"},
      {"0;T//3;A//;U//", 5, K::SetGroupRange, 1, 0, 2, "0;T//1;U//3;A//"},
      // Moves: the destination group of a plain move takes the track.
      {"0;T//1-2;A//4-6;B//", 8, K::MoveTrack, 1, 5, 0, "0;T//1;A//3-6;B//"},
      {"0;T//1-2;A//4-6;B//", 8, K::MoveTrack, 6, 2, 0, "0;T//1-3;A//5-6;B//"},
      {"0;T//2;A//4-5;B//", 5, K::MoveTrack, 2, 5, 0, "0;T//3-5;B//"},
      {"0;T//4;B//", 5, K::MoveTrack, 1, 4, 0, "0;T//3-4;B//"},
      {"0;T//1-2;A//4-6;B//", 8, K::MoveTrack, 8, 4, 0, "0;T//1-2;A//4-7;B//"},
      {"0;T//1-4;A//", 5, K::MoveTrack, 1, 3, 0, "0;T//1-4;A//"},
      {"0;T//1;A//5;B//", 5, K::MoveTrack, 2, 3, 0, "0;T//1;A//5;B//"},
      // Moves to a group boundary with the track joining before, nothing, after.
      {"0;T//1-3;A//", 7, K::MoveJoinBefore, 6, 4, 0, "0;T//1-4;A//"},
      {"0;T//1-4;A//", 7, K::MoveJoinBefore, 7, 5, 0, "0;T//1-5;A//"},
      {"0;T//1-2;A//4-6;B//7-8;C//", 8, K::MoveJoinBefore, 1, 6, 0, "0;T//1;A//3-6;B//7-8;C//"},
      {"0;T//1-2;A//4-6;B//7-8;C//", 8, K::MoveJoinNone, 1, 6, 0, "0;T//1;A//3-5;B//7-8;C//"},
      {"0;T//1-2;A//4-6;B//7-8;C//", 8, K::MoveJoinAfter, 1, 6, 0, "0;T//1;A//3-5;B//6-8;C//"},
      {"0;T//1-2;A//4-6;B//", 8, K::MoveJoinNone, 8, 4, 0, "0;T//1-2;A//5-7;B//"},
      {"0;T//1-2;A//4-6;B//", 8, K::MoveJoinAfter, 8, 4, 0, "0;T//1-2;A//4-7;B//"},
      {"0;T//1-2;A//3-5;B//", 8, K::MoveJoinBefore, 7, 3, 0, "0;T//1-3;A//4-6;B//"},
      {"0;T//1-2;A//3-5;B//", 8, K::MoveJoinAfter, 7, 3, 0, "0;T//1-2;A//3-6;B//"},
      {"0;T//1-2;A//;U//", 5, K::MoveJoinAfter, 1, 5, 0, "0;T//1;A//5;U//"},
      {"0;T//1;A//2-5;B//", 5, K::MoveJoinBefore, 4, 2, 0, "0;T//1;A//2-5;B//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " kind " + std::to_string(static_cast<int>(c.kind)));
    auto st = Loaded(c.before, Wide(c.before), c.tracks);
    // Both capacities are far above what these rows need, so no title is cut and the full text can
    // be compared.
    st->SetCapacity(kTitleSingleByte, 1785);
    st->SetCapacity(kTitleDoubleByte, 1784);
    st->ApplyGroupEdit(c.kind, c.a, c.b, c.c);
    EXPECT_EQ(st->RebuildResult(), kRebuildBoth);
    EXPECT_EQ(Title(*st, kTitleSingleByte), c.after);
    EXPECT_EQ(Title(*st, kTitleDoubleByte), Wide(c.after));
    // ReleaseAll leaves a title without groups, so the expectation is "not malformed" rather than
    // "has groups". The parse results must already describe the rewritten text, without another
    // call to parse.
    EXPECT_NE(st->ParseResult(kTitleSingleByte), kTitleMalformed);
    EXPECT_EQ(st->ParseResult(kTitleDoubleByte), st->ParseResult(kTitleSingleByte));
  }
}

TEST_F(GroupTitleEdit, OneTrackRangesAndSlashedDiscTitlesSurviveEdits) {
  // A one-track group written "N-N" and a disc title ending in "//": every
  // edit writes back a title that parses again, with the groups it should.
  using Case = EditCase;
  using K = GroupEdit;
  // "2-2" has to behave like "2": erasing track 2 removes the group and moves B from 4 to 3. In
  // "0;Disc////1-2;A//" the disc name is "Disc//". Once its groups are released the "0;" form is
  // kept, because a bare "Disc//" would be read as malformed notation.
  const std::vector<Case> cases = {
      {"0;T//2-2;A//4;B//", 5, K::EraseTrack, 2, 0, 0, "0;T//3;B//"},
      {"0;T//2-2;A//4;B//", 5, K::EraseTrack, 1, 0, 0, "0;T//1;A//3;B//"},
      {"0;T//2-2;A//", 5, K::MoveJoinNone, 2, 4, 0, "T"},
      {"0;T//2-2;A//4-5;B//", 5, K::MoveTrack, 2, 5, 0, "0;T//3-5;B//"},
      {"0;T//2-2;A//", 5, K::DivideTrack, 2, 0, 0, "0;T//2-3;A//"},
      {"0;T//2-2;A//", 5, K::SetGroupRange, 3, 0, 1, "0;T//2-3;A//"},
      {"0;Disc////1-2;A//", 5, K::ReleaseAll, 0, 0, 0, "0;Disc////"},
      {"0;Disc////1-2;A//", 5, K::ReleaseGroup, 0, 0, 1, "0;Disc////"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    auto st = Loaded(c.before, "", c.tracks);
    ASSERT_EQ(st->ParseResult(kTitleSingleByte), kTitleHasGroups);
    // Copied before the edit, so that the comparison below uses the old name and not whatever the
    // edit leaves in the state.
    const auto disc = std::string(st->GroupName(kTitleSingleByte, 0));
    st->ApplyGroupEdit(c.kind, c.a, c.b, c.c);
    EXPECT_EQ(Title(*st, kTitleSingleByte), c.after);
    // A fresh state reads the expected text back, which shows that the written form can be parsed
    // and still yields the same disc name.
    auto again = Loaded(c.after, "", c.tracks);
    EXPECT_NE(again->ParseResult(kTitleSingleByte), kTitleMalformed);
    EXPECT_EQ(again->GroupName(kTitleSingleByte, 0), disc);
  }
}

TEST_F(GroupTitleEdit, RefusedChangesOnlyParse) {
  struct Case {
    const char* before;
    GroupEdit kind;
    int a, b, c;
  };
  // SetGroupRange with b == 0 on a group that has tracks moves its end: 4 turns 1-3 into 1-4, but
  // 2 would turn 3-4 into 3-2 and is refused. Index 0 is the disc part and not a group, so it
  // cannot be given a range. A move onto itself, track 0 and the reversed range 4 to 2 are turned
  // down too.
  const std::vector<Case> cases = {
      {"T", GroupEdit::EraseTrack, 1, 0, 0},                // no groups
      {"0;X//3;A//2;B//", GroupEdit::CreateGroup, 1, 0, 0},  // malformed
      {"0;T//1-3;A//", GroupEdit::ReleaseGroup, 0, 0, 2},
      {"0;T//1-3;A//", GroupEdit::SetGroupRange, 4, 0, 0},
      {"0;T//3-4;A//", GroupEdit::SetGroupRange, 2, 0, 1},  // would end before it starts
      {"0;T//1-3;A//", GroupEdit::EraseTrack, 0, 0, 0},
      {"0;T//1-3;A//", GroupEdit::MoveTrack, 2, 2, 0},
      {"0;T//1-3;A//", GroupEdit::CreateGroup, 4, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    auto st = Loaded(c.before, Wide(c.before), 5);
    st->ApplyGroupEdit(c.kind, c.a, c.b, c.c);
    EXPECT_EQ(st->RebuildResult(), kRebuildNothing);
    EXPECT_EQ(Title(*st, kTitleSingleByte), c.before);
  }
}

TEST_F(GroupTitleEdit, DoubleByteNamesAndDifferingTitles) {
  // Names come from each title's own text.
  auto st = Loaded("0;Disc//1-2;Live//3;B//", Wide("0;") + kKanji1 + Wide("//1-2;") + kKanji2 + Wide("//3;B//"), 3);
  st->ApplyGroupEdit(GroupEdit::EraseTrack, 1);
  EXPECT_EQ(Title(*st, kTitleSingleByte), "0;Disc//1;Live//2;B//");
  EXPECT_EQ(Title(*st, kTitleDoubleByte), Wide("0;") + kKanji1 + Wide("//1;") + kKanji2 + Wide("//2;B//"));

  // A double-byte title whose groups differ is left alone.
  const std::string other = Wide("0;T//1;A//");
  st = Loaded("0;T//1-3;A//", other, 5);
  // The rest depends on the two titles really disagreeing; if they matched, the edit would rewrite
  // both.
  ASSERT_EQ(st->ParseResult(kTitleDoubleByte), kTitleGroupsDiffer);
  st->ApplyGroupEdit(GroupEdit::DivideTrack, 1);
  EXPECT_EQ(st->RebuildResult(), kRebuildSingleByte);
  EXPECT_EQ(Title(*st, kTitleSingleByte), "0;T//1-4;A//");
  EXPECT_EQ(Title(*st, kTitleDoubleByte), other);

  // The group created last is the one changed last; a full parse forgets it.
  st = Loaded("0;T//3;A//", "", 5);
  st->ApplyGroupEdit(GroupEdit::CreateGroup, 1, 2);
  // The new group 1-2 sorts before A at 3, so it gets number 1 and A becomes 2. Numbers start at
  // 1, which leaves 0 free to mean that no group was changed.
  EXPECT_EQ(st->LastChangedGroup(), 1);
  st->ParseGroupTitles(true);
  EXPECT_EQ(st->LastChangedGroup(), 0);
}

TEST_F(GroupTitleEdit, TitlesStayWithinTheLongestTitle) {
  const std::string longest(kGroupTitleBytes, 'a');
  auto st = Loaded(longest + "overflow", longest, 5);
  EXPECT_EQ(st->GetTitleLength(kTitleSingleByte), kGroupTitleBytes);
  // The terminating zero sits at index kGroupTitleBytes, so the buffer needs one byte more than
  // the longest title.
  EXPECT_EQ(st->GetTitleBuffer(kTitleSingleByte)[kGroupTitleBytes], '\0');
  ASSERT_EQ(st->ParseResult(kTitleSingleByte), kTitleNoGroups);
  EXPECT_FALSE(st->CanCreateGroup(1, 2, 1792));

  // A capacity beyond the buffer (the disc may report more units) still
  // writes at most the longest title; the double-byte text, whose separator
  // no longer fits, stays as it was.
  st->SetCapacity(kTitleSingleByte, 4000);
  st->SetCapacity(kTitleDoubleByte, 4000);
  st->ApplyGroupEdit(GroupEdit::CreateGroup, 1, 2);
  EXPECT_EQ(st->RebuildResult(), kRebuildSingleByte);
  // The two bytes of "0;" push the last two letters out, and the separator and the new entry fall
  // beyond the end.
  EXPECT_EQ(Title(*st, kTitleSingleByte), "0;" + longest.substr(0, kGroupTitleBytes - 2));
  EXPECT_EQ(Title(*st, kTitleDoubleByte), longest);

  // Rewritten titles are cut at their capacities, the double-byte one
  // never inside a character.
  const std::string title = "0;T//1-3;A//4;B//";
  st = Loaded(title, Wide(title), 5);
  st->SetCapacity(kTitleSingleByte, 10);
  st->SetCapacity(kTitleDoubleByte, 8);
  st->ApplyGroupEdit(GroupEdit::EraseTrack, 2);
  // The full result would be "0;T//1-2;A//3;B//", of which 10 bytes remain. In the double-byte
  // title the first four characters take 2 + 2 + 1 + 2 = 7 bytes; the next slash would end at 9,
  // past the capacity of 8, so it is dropped whole.
  EXPECT_EQ(Title(*st, kTitleSingleByte), "0;T//1-2;A");
  EXPECT_EQ(Title(*st, kTitleDoubleByte), Wide("0;T/"));
}

TEST_F(GroupTitleCapacity, Estimates) {
  // Every title below is plain ASCII: one unit per byte.
  struct Case {
    const char* title;
    const char* what;
    std::function<bool(const GroupTitleState&, int)> fits;
    int smallestCapacity;  // fits from here on; 0: always
  };
  // Range changes are measured exactly: 1-10 makes "0;T//1-10;A//", 13 bytes. Creating a group
  // asks for more than the text needs: adding 4-5 gives 18 bytes, yet 24 are required. A malformed
  // title passes at capacity 0, so a true result does not promise that the edit will be accepted.
  const std::vector<Case> cases = {
      {"0;T//1-3;A//", "append after 3", [](auto& s, int c) { return s.CanAppendGroupEntry(c); }, 14},
      {"0;T//9;A//", "append after 9", [](auto& s, int c) { return s.CanAppendGroupEntry(c); }, 13},
      {"0;T//99;A//", "append after 99", [](auto& s, int c) { return s.CanAppendGroupEntry(c); }, 16},
      {"T", "append without groups", [](auto& s, int c) { return s.CanAppendGroupEntry(c); }, 0},
      {"0;T//1-3;A//", "create without tracks", [](auto& s, int c) { return s.CanCreateGroup(0, 0, c); }, 17},
      {"0;T//1-3;A//", "create one track", [](auto& s, int c) { return s.CanCreateGroup(4, 0, c); }, 20},
      {"0;T//1-3;A//", "create a range", [](auto& s, int c) { return s.CanCreateGroup(4, 5, c); }, 24},
      {"T", "create the first group", [](auto& s, int c) { return s.CanCreateGroup(1, 2, c); }, 17},
      {"0;X//3;A//2;B//", "create on malformed", [](auto& s, int c) { return s.CanCreateGroup(1, 2, c); }, 0},
      {"0;T//1-3;A//", "range 1-5", [](auto& s, int c) { return s.CanSetGroupRange(1, 1, 5, c); }, 0},
      {"0;T//1-3;A//", "range 1-10", [](auto& s, int c) { return s.CanSetGroupRange(1, 1, 10, c); }, 13},
      {"0;T//1-3;A//", "range 1-100", [](auto& s, int c) { return s.CanSetGroupRange(1, 1, 100, c); }, 14},
      {"0;T//4;A//", "range 4-5", [](auto& s, int c) { return s.CanSetGroupRange(1, 4, 5, c); }, 12},
      {"0;T//4;A//", "range 4-10", [](auto& s, int c) { return s.CanSetGroupRange(1, 4, 10, c); }, 13},
      {"0;T//4;A//", "range 4-100", [](auto& s, int c) { return s.CanSetGroupRange(1, 4, 100, c); }, 14},
      {"0;T//;U//", "tracks 5-12 for a group without", [](auto& s, int c) { return s.CanSetGroupRange(1, 5, 12, c); },
       13},
      {"0;T//2-3;A//", "move inside a group", [](auto& s, int c) { return s.CanMoveAcrossGroups(2, 3, c); }, 0},
      {"0;T//2-3;A//", "move within a gap", [](auto& s, int c) { return s.CanMoveAcrossGroups(4, 5, c); }, 0},
      {"0;T//2-3;A//", "move into a group", [](auto& s, int c) { return s.CanMoveAcrossGroups(1, 2, c); }, 14},
      {"T", "move without groups", [](auto& s, int c) { return s.CanMoveAcrossGroups(1, 2, c); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + ": " + c.what);
    auto st = Loaded(c.title, "", 200);
    EXPECT_TRUE(c.fits(*st, c.smallestCapacity));
    // The capacity one below the threshold must fail, which pins the exact limit. Rows with 0 have
    // no such lower value to try.
    if (c.smallestCapacity > 0) {
      EXPECT_FALSE(c.fits(*st, c.smallestCapacity - 1));
    }
  }
}

TEST_F(GroupTitleCapacity, TextUnits) {
  struct Case {
    std::string text;
    int plain;   // without the flag
    int marked;  // with the flag
  };
  // A katakana run costs one unit to open and one to close, so KA is 1 + 2 + 1 = 4. With the flag,
  // "//" itself ends the run: 1 + 2 + 2 for the first part and 1 + 2 + 1 for the second make 9,
  // against 8 for one unbroken run. Eighty letters need two runs, hence 80 + 4.
  const std::vector<Case> cases = {
      {"", 0, 0},
      {"ABC", 3, 3},
      {"\xB6", 4, 4},              // KA: run open, two letters, run closed
      {"\xB1", 3, 3},              // A: one letter
      {"\xB6" "A", 5, 5},          // a letter closes the run
      {"\xB3\xDE", 3, 3},          // voiced mark after a katakana
      {"U\xDE", 4, 4},             // voiced mark after 0x55
      {"\xCA\xDF", 4, 4},          // semi-voiced mark
      {"\xB6//\xB6", 8, 9},        // "//" closes the run only with the flag
      {std::string(76, '\xB1'), 78, 78},
      {std::string(80, '\xB1'), 84, 84},  // a long run restarts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GroupTitleState::CountTitleUnits(c.text, false), c.plain);
    EXPECT_EQ(GroupTitleState::CountTitleUnits(c.text, true), c.marked);
    EXPECT_EQ(GroupTitleState::MeasureTitle(c.text, false), c.plain);
    // With the flag the measure is the larger of the two counts, so it cannot fall below the plain
    // one.
    EXPECT_EQ(GroupTitleState::MeasureTitle(c.text, true), std::max(c.plain, c.marked));
  }
}

TEST_F(GroupTitleNumbers, FormatAndParse) {
  std::array<char, 3> field;
  EXPECT_EQ(GroupTitleState::FormatTrackNumber(7, field), 1);
  // The field is padded with spaces and has no terminating zero, so the string is built with an
  // explicit length.
  EXPECT_EQ(std::string(field.data(), 3), "7  ");
  EXPECT_EQ(GroupTitleState::FormatTrackNumber(255, field), 3);
  EXPECT_EQ(std::string(field.data(), 3), "255");
  std::array<char, 6> wide;
  EXPECT_EQ(GroupTitleState::FormatTrackNumberWide(12, wide), 2);
  // The return value counts digits, not bytes: 12 gives 2 although it fills four of the six bytes.
  // The rest is one full-width space.
  EXPECT_EQ(std::string(wide.data(), 6), Wide("12") + "\x81\x40");

  GroupTitleState st;
  st.SetHighestTrack(200);
  struct Case {
    const char* digits;
    int minimum;
    int value;
  };
  // 0 means refused, so it cannot be a valid track even when the minimum is 0. The highest track
  // itself is accepted, and 201 is one too many.
  for (const Case& c : std::vector<Case>{{"1", 1, 1}, {"200", 1, 200}, {"201", 1, 0}, {"5", 6, 0}, {"0", 0, 0},
                                         {"01", 1, 0}, {"1000", 1, 0}, {"1a", 1, 0}, {"", 1, 0}}) {
    EXPECT_EQ(st.ParseTrackNumber(c.digits, c.minimum), c.value) << c.digits;
  }

  std::string digits;
  EXPECT_TRUE(GroupTitleState::WideDigitsToAscii(Wide("123"), digits));
  EXPECT_EQ(digits, "123");
  // Three digits are the limit, and a half-width digit among full-width ones is refused as well.
  EXPECT_FALSE(GroupTitleState::WideDigitsToAscii(Wide("1234"), digits));
  EXPECT_FALSE(GroupTitleState::WideDigitsToAscii(Wide("1") + "2", digits));
  EXPECT_FALSE(GroupTitleState::WideDigitsToAscii("\x81\x7C", digits));
}

TEST_F(GroupTitleNames, NotationCharactersAreRefused) {
  struct Case {
    int kind;
    std::string name;
    int result;
  };
  // A name with ";" or "//" would be taken for notation when the title is parsed again. One
  // trailing slash is allowed because "ends///" still splits into "ends/" and the separator.
  // Double-byte names are checked by character: in 0x83 0x81 0x5E the 0x81 is a trail byte, so
  // only one full-width slash follows.
  const std::vector<Case> cases = {
      {kTitleSingleByte, "Live", 0},
      {kTitleSingleByte, "AC/DC", 0},
      {kTitleSingleByte, "ends/", 0},
      {kTitleSingleByte, "", 0},
      {kTitleSingleByte, "A;B", kGroupNameRefused},
      {kTitleSingleByte, "A//B", kGroupNameRefused},
      {kTitleDoubleByte, kKanji1 + "\x81\x5E", 0},        // one "／"
      {kTitleDoubleByte, "A;B//", 0},                     // half-width forms are plain text there
      {kTitleDoubleByte, "\x83\x81^\x81\x5E", 0},         // no "／／" across a character
      {kTitleDoubleByte, kKanji1 + "\x81\x47", kGroupNameRefused},
      {kTitleDoubleByte, "\x81\x5E\x81\x5E", kGroupNameRefused},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GroupTitleState::CheckGroupName(c.kind, c.name), c.result) << c.name;
  // What the user is told.
  EXPECT_EQ(CDiscDeck::DeckErrorText(GroupTitleState::CheckGroupName(kTitleSingleByte, "A;B")),
            "A group name cannot contain \";\" or \"//\".");
}

TEST_F(GroupTitleQueries, FindGroupOfTrack) {
  auto st = Loaded("0;T//2-3;A//5;B//;U//", "", 6);
  struct Case {
    int track;
    bool inGroup;
    int index;
  };
  // For a track outside the groups the index names the next group that starts after it: track 4
  // gives 2, since B starts at 5. Track 6 gives 0, because "U" has no tracks and does not count as
  // a following group.
  for (const Case& c : std::vector<Case>{{1, false, 1}, {2, true, 1}, {3, true, 1}, {4, false, 2}, {5, true, 2},
                                         {6, false, 0}}) {
    // Starting from -1 shows that the index is written even for a track outside the groups, where
    // 0 is a valid answer.
    int index = -1;
    EXPECT_EQ(st->FindGroupOfTrack(c.track, index), c.inGroup) << c.track;
    EXPECT_EQ(index, c.index) << c.track;
  }
  EXPECT_EQ(&SharedGroupTitleState(), &SharedGroupTitleState());
}
