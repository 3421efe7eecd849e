// The disc property dialog and its genre picker: the letter groups and the
// recent slots as rules, then the dialog offscreen over a generated genre
// file: what OK stores, the menu it builds, a tab switch that writes the
// user genres, the stored tab; screenshots of both tabs and the menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "cdinfo/genre_picker.h"
#include "cdinfo/property_dlg.h"
#include "platform/core/codepage.h"
#include "platform/core/ini.h"
#include "platform/core/profile.h"
#include "platform/ui/testing.h"
#include "tests/cdinfo/shot_path.h"
#include "tests/common/scoped_home.h"
#include "tests/common/text_fit.h"

namespace {

using cdinfotest::Shot;

// The middle character is 0x83 twice, so its trail byte looks like a lead byte, and the trail
// bytes 0x57 and 0x59 are the ASCII letters W and Y: code that cuts or scans by single bytes can
// go wrong here.
const std::string kDoubleByte = "\x83\x57\x83\x83\x83\x59";  // three double-byte characters (CP932)

// Two letters share a group, whatever their case: R is 17 when A is 0, and 17 / 2 gives group 8. W
// and Y belong to none and give -1.
TEST(GenrePicker, LetterGroups) {
  struct Case {
    const char* name;
    int group;
  } cases[] = {
      {"Blues", 0},  {"@Home", 0},   {"rock", 8},    {"Vocal", 10}, {"Club", 1},
      {"80s", -1},   {"Waltz", -1},  {"Yodel", -1},  {"", -1},      {"\x83\x57\x83\x83", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(genre::GroupOf(c.name), c.group) << c.name;
  EXPECT_EQ(genre::GroupTitle(0), "A - B");
  EXPECT_EQ(genre::GroupTitle(8), "Q - R");
  EXPECT_EQ(genre::GroupTitle(10), "U - V");
}

// A new text takes the first empty slot, or pushes out slot 1 when all five are full. A text
// already there is taken out, the later ones move up and it goes to slot 5, even if that leaves
// empty slots before it.
TEST(GenrePicker, RecentSlots) {
  using R = genre::Recent;
  struct Case {
    const char* name;
    R before;
    std::string text;
    R after;
  } cases[] = {
      {"first empty slot", {"A", "", "", "", ""}, "B", {"A", "B", "", "", ""}},
      {"a repeat moves to slot 5", {"A", "B", "", "", ""}, "A", {"B", "", "", "", "A"}},
      {"a repeat in the middle", {"A", "B", "C", "D", "E"}, "B", {"A", "C", "D", "E", "B"}},
      {"full: the oldest goes", {"A", "B", "C", "D", "E"}, "F", {"B", "C", "D", "E", "F"}},
      {"the last slot again", {"A", "B", "C", "D", "E"}, "E", {"A", "B", "C", "D", "E"}},
  };
  for (Case& c : cases) {
    genre::AddRecent(c.before, c.text);
    EXPECT_EQ(c.before, c.after) << c.name;
  }
  EXPECT_EQ(genre::UnescapeAmpersands("Drum && Bass"), "Drum & Bass");
}

class PropertyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetCodePage(932);
    std::ofstream out(Folder() + "genre.ini", std::ios::binary | std::ios::trunc);
    // The position in this list is the genre byte of a record: Blues is 0, Club is 7. The order is
    // not alphabetical, which lets the menu test see that the groups are sorted.
    const char* names[] = {"Blues", "rock", "@Home", "80s", "Waltz", "Yodel", "Drum & Bass", "Club", kDoubleByte.c_str()};
    out << "[ID3]\r\nID_MAX=9\r\nID_RANGE=0..8\r\n";
    for (int i = 0; i < 9; ++i) out << "ID_" << i << "=" << names[i] << "\r\n";
    // Six user ids, but a name for the first alone: 248 is Mine, the other five slots start
    // without one.
    out << "[USER]\r\nUSERID_1=248\r\nUSER_1=Mine\r\nUSERID_2=249\r\nUSERID_3=250\r\nUSERID_4=251\r\n"
           "USERID_5=252\r\nUSERID_6=253\r\n";
  }
  // The hook set by Run refers to locals of Run, which are gone by now, so no later dialog may
  // find it.
  void TearDown() override {
    plat::test::SetDialogHook(nullptr);
    plat::SetCodePage(0);
  }
  std::string Folder() const { return home.Path() + "/"; }
  // drive must post IDOK or IDCANCEL, or DoModal does not return. The dialog gets the address of
  // rec, so the caller finds there what OK stored.
  int Run(DiscRecord& rec, std::function<void(CPropertyDlg&)> drive, int kind = 0) {
    CPropertyDlg dlg(nullptr, &rec, nullptr, kind, Folder());
    plat::test::SetDialogHook([&](plat::Dialog&) { drive(dlg); });
    return dlg.DoModal();
  }
  // Finds the entry by the text shown, so an ampersand is given doubled. A missing entry ends just
  // this function, not the calling test.
  static void Choose(CPropertyDlg& d, const std::string& text) {
    const plat::UINT_PTR id = plat::test::FindMenuCommand(d.Picker().GetMenu(), text);
    ASSERT_NE(id, 0u) << text;
    plat::SendMessage(d.Picker().GetSafeHwnd(), plat::WM_COMMAND, id, 0);
    plat::test::Flush();
  }
  // Reads the file itself, not the boxes of the dialog. n counts from 1 as the keys do, while
  // UserBox counts from 0: UserBox(2) is USER_3.
  static std::string UserName(const std::string& folder, int n) {
    return plat::GetPrivateProfileString("USER", "USER_" + std::to_string(n), "", folder + "genre.ini");
  }
  tavtest::ScopedHome home;
};

TEST_F(PropertyDlgTest, OkStoresArtistUrlAndGenre) {
  struct Case {
    const char* name;
    std::string artist, url, genre;
    std::string artistStored, urlStored;
    int genreByte;
  } cases[] = {
      {"plain texts and a genre", "Artist", "https://example.org/", "Club", "Artist", "https://example.org/", 7},
      {"a name that is no genre", "", "", "Nothing", "", "", 255},
      {"a user genre", "A", "U", "Mine", "A", "U", 248},
      {"a long double-byte artist is cut whole", [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += kDoubleByte;
         return s;
       }(), std::string(250, 'u'), "Blues", [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += kDoubleByte;
         // The 120 bytes typed are cut to 98: 16 whole copies (96 bytes) and the first character
         // of the next, 49 characters in all. An odd length would leave a lone lead byte at the
         // end.
         return s.substr(0, 98);
       }(), std::string(199, 'u'), 0},
  };
  for (const Case& c : cases) {
    DiscRecord rec;
    rec.genre = 0;
    const int rc = Run(rec, [&](CPropertyDlg& d) {
      EXPECT_EQ(d.Picker().GetText(), "Blues") << c.name;
      d.ArtistBox().SetText(c.artist);
      d.UrlBox().SetText(c.url);
      d.Picker().SetText(c.genre);
      // Posted, not sent: the command waits in the queue until drive has returned and the modal
      // loop takes it.
      plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::IDOK, 0);
    });
    EXPECT_EQ(rc, plat::IDOK) << c.name;
    EXPECT_EQ(std::string(rec.artist, strnlen(rec.artist, sizeof rec.artist)), c.artistStored) << c.name;
    EXPECT_EQ(std::string(rec.url, strnlen(rec.url, sizeof rec.url)), c.urlStored) << c.name;
    EXPECT_EQ(rec.genre, c.genreByte) << c.name;
  }
}

TEST_F(PropertyDlgTest, MenuGroupsRecentAndAmpersand) {
  DiscRecord rec;
  rec.genre = 200;  // names no genre: the picker starts empty
  Run(rec, [&](CPropertyDlg& d) {
    EXPECT_EQ(d.Picker().GetText(), "");
    const auto& g = d.Groups();
    EXPECT_EQ(g[0], (std::vector<std::string>{"@Home", "Blues"}));
    EXPECT_EQ(g[1], (std::vector<std::string>{"Club", "Drum & Bass"}));
    EXPECT_EQ(g[8], (std::vector<std::string>{"rock"}));
    size_t grouped = 0;
    for (const auto& list : g) grouped += list.size();
    EXPECT_EQ(grouped, 5u) << "digits, W, Y and double-byte names are not grouped";
    EXPECT_NE(plat::test::FindMenuCommand(d.Picker().GetMenu(), "Drum && Bass"), 0u) << "shown with & doubled";
    EXPECT_NE(plat::test::FindMenuCommand(d.Picker().GetMenu(), "Mine"), 0u) << "user genre";
    plat::test::Snapshot(d.GetSafeHwnd(), Shot("property_setting"));
    plat::test::RenderMenu(d.Picker().GetMenu()).SavePng(Shot("property_genre_menu"));
    Choose(d, "Drum && Bass");
    EXPECT_EQ(d.Picker().GetText(), "Drum & Bass");
    Choose(d, "Blues");
    Choose(d, "Drum && Bass");  // from the group again: one recent entry, in slot 5
    // Drum & Bass took slot 1 and Blues slot 2; the second choice of Drum & Bass took it out,
    // moved Blues up and put it in slot 5, with slots 2 to 4 empty.
    EXPECT_EQ(d.GetRecent(), (genre::Recent{"Blues", "", "", "", "Drum & Bass"}));
    EXPECT_EQ(d.Picker().GetRecentCount(), 2);
    plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::IDCANCEL, 0);
  });
  // Cancel does not drop the recent genres. The keys count from 0, so RECENT4 is slot 5.
  EXPECT_EQ(plat::GetProfileString(CPropertyDlg::kSection, "RECENT0", ""), "Blues");
  EXPECT_EQ(plat::GetProfileString(CPropertyDlg::kSection, "RECENT4", ""), "Drum & Bass");
  EXPECT_EQ(plat::GetProfileString(CPropertyDlg::kSection, "RECENT1", "none"), "none") << "empty slots unwritten";
}

TEST_F(PropertyDlgTest, TabSwitchWritesUserGenresEvenAfterCancel) {
  tavtest::TextFitWatch fit;  // both pages, typical texts
  // Both passes work on the same genre.ini, since SetUp runs once for the test. The two texts
  // differ so that the name left by the first pass cannot satisfy the second.
  for (bool byKey : {true, false}) {
    DiscRecord rec;
    std::snprintf(rec.artist, sizeof rec.artist, "%s", "Quiet Tide Ensemble");
    std::snprintf(rec.url, sizeof rec.url, "%s", "https://example.org/salt-air");
    Run(rec, [&](CPropertyDlg& d) {
      d.SwitchTab(CPropertyDlg::kTabOriginalGenre);
      EXPECT_EQ(d.UserBox(0).GetText(), "Mine");
      d.UserBox(2).SetText(byKey ? "Keyed" : "Clicked");
      plat::test::Flush();
      plat::test::Snapshot(d.GetSafeHwnd(), Shot("property_original_genre"));
      if (byKey) {
        plat::test::KeyDown(plat::VK_LEFT, d.GetSafeHwnd());
      } else {
        const plat::RECT tab = d.TabRect(CPropertyDlg::kTabSetting);
        plat::test::MouseDown(d.GetSafeHwnd(), tab.left + 5, tab.top + 5);
        plat::test::MouseUp(d.GetSafeHwnd(), tab.left + 5, tab.top + 5);
      }
      plat::test::Flush();
      EXPECT_EQ(d.GetCurrentTab(), CPropertyDlg::kTabSetting);
      EXPECT_NE(plat::test::FindMenuCommand(d.Picker().GetMenu(), byKey ? "Keyed" : "Clicked"), 0u)
          << "the new name is on the menu";
      plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::IDCANCEL, 0);
    });
    EXPECT_EQ(UserName(Folder(), 3), byKey ? "Keyed" : "Clicked");
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(PropertyDlgTest, StoredTabFallsBackAndOkWritesIt) {
  // The dialog has the two tabs 0 and 1, so 5 names none and the setting tab must open; OK then
  // replaces it by 1.
  plat::WriteProfileInt(CPropertyDlg::kSection, CPropertyDlg::kTabValue, 5);
  DiscRecord rec;
  Run(rec, [&](CPropertyDlg& d) {
    EXPECT_EQ(d.GetCurrentTab(), CPropertyDlg::kTabSetting);
    EXPECT_EQ(d.GetFocusIndex(), 0) << "the frame starts on the tab strip";
    plat::test::KeyDown(plat::VK_RIGHT, d.GetSafeHwnd());
    plat::test::Flush();
    EXPECT_EQ(d.GetCurrentTab(), CPropertyDlg::kTabOriginalGenre);
    plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::IDOK, 0);
  });
  EXPECT_EQ(plat::GetProfileInt(CPropertyDlg::kSection, CPropertyDlg::kTabValue, -1), 1);
}

}  // namespace
