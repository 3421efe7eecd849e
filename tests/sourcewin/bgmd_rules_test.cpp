// The two-pane window's standalone rules: the pane rectangles, the saved
// half, the drop cursors, the transport keys, and the copy of hard-disk
// tracks into the second pane's album through a test double of the unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sourcewin/bgmd_rules.h"
#include "tests/panes/media_fakes.h"
#include "units/disc_deck.h"
#include "tests/common/hd_unit_stand_in.h"

using namespace plat;

namespace {

TEST(BgmdRules, PaneRectanglesAndSavedHalf) {
  const RECT client{0, 0, 774, 445};
  EXPECT_EQ(bgmd::PaneRect(bgmd::kPartDisc, client), (RECT{0, 0, 387, 445}));
  EXPECT_EQ(bgmd::PaneRect(bgmd::kPartSecond, client), (RECT{774 - 387 + 43, 0, 774, 445}));
  EXPECT_EQ(bgmd::PaneRect(bgmd::kPartStrip, client), (RECT{386, 5, 431, 439}));
  // An odd width: the halves round down, the strip joins them.
  const RECT odd{10, 20, 785, 420};
  EXPECT_EQ(bgmd::PaneRect(bgmd::kPartDisc, odd), (RECT{10, 20, 397, 420}));
  EXPECT_EQ(bgmd::PaneRect(bgmd::kPartSecond, odd).left, 785 - 387 + 43);
  EXPECT_EQ(bgmd::PaneRect(7, odd), RECT{});
  EXPECT_EQ(bgmd::LeftHalf(RECT{100, 50, 874, 495}), (RECT{100, 50, 487, 495}));
}

TEST(BgmdRules, DropCursors) {
  struct Case {
    const char* what;
    int start, point;
    bool fromSecond, overDisc;
    int current, cursor;
  } const cases[] = {
      {"second pane's track over the disc pane", 0x202, 0x202, true, true, 3, 5},
      {"disc pane's track over its own list", 0x202, 0x202, false, true, 0, 3},
      {"track over the media tree", 0x202, 0x101, false, true, 3, 4},
      {"track over a drop zone", 0x202, 0x409, false, false, 3, 3},
      {"track over a refusing zone", 0x202, 0x800, false, false, 3, 5},
      {"other list part over a drop zone", 0x203, 0x209, false, true, 0, 3},
      {"other list part elsewhere", 0x203, 0x100, false, true, 0, 5},
      {"tree drag while the link cursor shows", 0x101, 0x800, false, true, 3, 5},
      {"tree drag keeps another cursor", 0x101, 0x800, false, true, 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bgmd::DragCursor(c.start, c.point, c.fromSecond, c.overDisc, c.current), c.cursor) << c.what;
}

TEST(BgmdRules, TransportKeys) {
  struct Case {
    int key, button;
  } const cases[] = {{VK_LEFT, 7}, {VK_UP, 5}, {VK_RIGHT, 8}, {VK_DOWN, 6}, {'E', 1},
                     {'P', 2},     {'R', 0},   {VK_F5, 0},    {'S', 4},     {'Q', -1}, {VK_F4, -1}};
  for (const Case& c : cases) EXPECT_EQ(bgmd::TransportButtonOfKey(c.key), c.button) << c.key;
  EXPECT_EQ(bgmd::KeyStateOfButton(0x8000), 0x8000u);
  EXPECT_EQ(bgmd::KeyStateOfButton(0x0104), 0x0100u);  // disabled
  EXPECT_EQ(bgmd::KeyStateOfButton(0x0102), 0x0101u);  // shown: the key sound plays
}

// The hard-disk deck as the copy sees it: albums with track counts, the
// selection of the source album, its play state, and the copies asked.
class CopyHd : public CDiscDeck, public CHdUnitStandIn {
 public:
  CopyHd() : CDiscDeck(0x60, nullptr, nullptr, nullptr, nullptr) {}
  int Refresh() override { return 0; }
  bool SwitchFunction(int) override { return false; }
  int GetTrackCount(int album) override { return album == 2 ? 12 : sourceTracks; }
  int GetCurrentDisc() override { return current; }
  PlayState CurrentPlayState() override { return playState; }
  int GetSelectedTracks(std::vector<int>* out, int) override {
    *out = selected;
    return static_cast<int>(selected.size());
  }
  int CopyToAlbum(int album, int track, int toAlbum, int position) override {
    copies.push_back({album, track, toAlbum, position});
    return result;
  }
  int CopyTrackSet(const HdTrackSet& r, int toAlbum) override {
    sets.push_back(r);
    setTargets.push_back(toAlbum);
    return result;
  }
  void GetErrorText(int code, std::string* out) const override { *out = "error " + std::to_string(code); }
  int current = 1, sourceTracks = 20, result = 0;
  PlayState playState = PlayState::kNone;
  std::vector<int> selected;
  std::vector<std::array<int, 4>> copies;
  std::vector<HdTrackSet> sets;
  std::vector<int> setTargets;
};

TEST(BgmdRules, CopyIntoTheSecondPanesAlbum) {
  // Whole album 5 into album 2: the whole album at position 0.
  {
    CopyHd hd;
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, true), 0);
    EXPECT_EQ(hd.copies, (std::vector<std::array<int, 4>>{{5, 0, 2, 0}}));
  }
  // One selected track: after the target's twelve tracks.
  {
    CopyHd hd;
    hd.selected = {7};
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, false), 0);
    EXPECT_EQ(hd.copies, (std::vector<std::array<int, 4>>{{5, 7, 2, 13}}));
  }
  // Several: one request with their bits, tracks beyond the album left out.
  {
    CopyHd hd;
    hd.selected = {9, 1, 3, 25};
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, false), 0);
    ASSERT_EQ(hd.sets.size(), 1u);
    EXPECT_TRUE(hd.copies.empty());
    const HdTrackSet& r = hd.sets[0];
    EXPECT_EQ(r.album, 5);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.bits[0], 0x05);  // tracks 1 and 3
    EXPECT_EQ(r.bits[1], 0x01);  // track 9
    EXPECT_EQ(r.bits[3], 0x00);  // 25 is beyond the album's 20 tracks
    EXPECT_EQ(hd.setTargets, std::vector<int>{2});
  }
  // Nothing selected; the target is the album playing or paused.
  for (PlayState state : {PlayState::kNone, PlayState::kPlay, PlayState::kPause}) {
    CopyHd hd;
    hd.current = 2;
    hd.playState = state;
    hd.selected = state == PlayState::kNone ? std::vector<int>{} : std::vector<int>{4};
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, state != PlayState::kNone), 1) << state;
    EXPECT_TRUE(hd.copies.empty() && hd.sets.empty()) << state;
  }
  // Only playing and paused keep the current album from taking a copy: while
  // the unit searches in it, the copy goes ahead.
  {
    CopyHd hd;
    hd.current = 2;
    hd.playState = PlayState::kSearchForward;
    hd.selected = {4};
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, false), 0);
    EXPECT_EQ(hd.copies.size(), 1u);
  }
}

TEST(BgmdRules, CopyFailuresShowTheDecksText) {
  // The unit refuses: its text is shown.
  {
    panetest::Boxes boxes(IDOK);
    CopyHd hd;
    hd.result = -8053;
    hd.selected = {2, 4};
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, false), -8053);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"error -8053"});
  }
  // A track past the request's field (385 of a 400-track album) is never
  // sent; the deck's "cannot execute" text is shown.
  {
    panetest::Boxes boxes(IDOK);
    CopyHd hd;
    hd.sourceTracks = 400;
    hd.selected = {3, 384, 385};
    EXPECT_EQ(bgmd::CopyIntoAlbum(&hd, 5, 2, false), -10001);
    EXPECT_TRUE(hd.sets.empty());
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"error -10001"});
    HdTrackSet r;
    EXPECT_TRUE(bgmd::BuildCopyRequest(5, {384}, 400, &r));
    EXPECT_EQ(r.bits[47], 0x80);
  }
}

}  // namespace
