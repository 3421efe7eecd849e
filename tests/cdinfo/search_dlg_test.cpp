// The Search dialog: its tabs by what the system has, the stored tab's
// fallback, the search address, the library page's media and the requests
// and messages its OK gives; screenshots of the three pages.
#include <gtest/gtest.h>

#include <functional>

#include "app/quenday_app.h"
#include "cdinfo/search_dlg.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "tests/cdinfo/shot_path.h"
#include "tests/common/scoped_home.h"
#include "tests/common/text_fit.h"

namespace {

using search::Context;

using cdinfotest::Shot;

// Bits of the second member of Context: kHd gives the dialog its hard disk page, kPcCd puts PC CD
// on the library page.
constexpr std::uint32_t kHd = 0x20, kPcCd = 0x10000;

TEST(SearchUrl, KeywordIsEncodedWhole) {
  plat::SetCodePage(932);
  // A space becomes a plus sign, so a real plus has to be escaped as %2b or it would come back as
  // a space. Both bytes of a double-byte character are escaped, even 0x57 and 0x40, which alone
  // are W and @; the z after it stays plain.
  struct Case {
    const char* name;
    std::string keyword, url;
  } cases[] = {
      {"a space is a plus sign", "two words", "https://s.example/?q=two+words"},
      {"reserved characters are encoded", "a&b+c%d#e=f", "https://s.example/?q=a%26b%2bc%25d%23e%3df"},
      {"a byte that starts no character", "caf\xe9", "https://s.example/?q=caf%e9"},
      {"a double-byte character", "\x83\x57z", "https://s.example/?q=%83%57z"},
      {"a double-byte character with an ASCII trail byte", "\x83\x40", "https://s.example/?q=%83%40"},
  };
  for (const Case& c : cases) EXPECT_EQ(search::BuildSearchUrl("https://s.example/?q=", c.keyword), c.url) << c.name;
  plat::SetCodePage(0);
}

TEST(SearchMedia, EntriesAndCodes) {
  struct Case {
    const char* name;
    Context context;
    // ALL is offered when there is more than one medium. PC CD takes the place of CD in the list
    // when both are present.
    std::vector<std::string> entries;
    // choice is the number from the media list and code what the request carries. Choice 4 is ALL,
    // yet with a single medium it gives that medium's own code: 1 for CD, 2 for MD, 5 for PC CD.
    int choice, code;
  } cases[] = {
      {"only the PC CD source", {1, kPcCd}, {"PC CD"}, 4, 5},
      {"CD database and PC CD: first entry", {1, kPcCd, true, true}, {"PC CD", "MD", "FILE MEDIA", "ALL"}, 1, 5},
      {"CD database alone", {1, 0, true}, {"CD"}, 4, 1},
      {"MD alone", {1, 0, false, false, true}, {"MD"}, 4, 2},
      {"file media hidden on a hard-disk system", {1, kHd, false, true, false, true}, {"MD"}, 4, 2},
      {"CD and MD: ALL", {1, 0, true, true}, {"CD", "MD", "FILE MEDIA", "ALL"}, 4, 4},
  };
  for (const Case& c : cases) {
    const search::Media m = search::MediaOf(c.context);
    std::vector<std::string> got;
    for (const auto& e : search::MediaEntries(m)) got.push_back(e.first);
    EXPECT_EQ(got, c.entries) << c.name;
    EXPECT_EQ(search::MediaCode(m, c.choice), c.code) << c.name;
  }
}

// Message boxes and opened addresses are caught and kept in order, so the tests can compare them
// exactly and no box waits for a click.
class SearchDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      messages.push_back(text);
      return plat::IDOK;
    });
    plat::test::SetShellHook([this](const plat::test::ShellRequest& r) {
      opened.push_back(r.target);
      return plat::test::ShellAnswer::Done;
    });
  }
  // The hooks hold this or locals of Run, so they must go before the fixture does.
  void TearDown() override {
    plat::test::SetMessageBoxHook(nullptr);
    plat::test::SetShellHook(nullptr);
    plat::test::SetDialogHook(nullptr);
  }
  // The caller owns the dialog, because GetRequest is read after it has closed. drive has to end
  // it with OK or Cancel, or DoModal does not return.
  int Run(CSearchDlg& dlg, std::function<void(CSearchDlg&)> drive) {
    plat::test::SetDialogHook([&](plat::Dialog&) { drive(dlg); });
    return dlg.DoModal();
  }
  // The flush handles the posted OK at once, so a refused OK has shown its message before drive
  // goes on; after a refusal the dialog stays open.
  static void Ok(CSearchDlg& d) {
    plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::IDOK, 0);
    plat::test::Flush();
  }
  static void Cancel(CSearchDlg& d) { plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::IDCANCEL, 0); }
  static std::string Text(int id) { return plat::LoadString(id); }
  tavtest::ScopedHome home;
  std::vector<std::string> messages, opened;
};

TEST_F(SearchDlgTest, TabsByAvailabilityAndStoredTab) {
  struct Case {
    const char* name;
    Context context;
    // A tab index, not a kind: 1 opens the library in one row and the hard disk in another. An
    // index with no tab, such as 2 with one tab or -1, opens tab 0.
    int stored;
    std::vector<search::PageKind> tabs;
    int opensOn;
  } cases[] = {
      {"nothing registered, no hard disk", {0, 0}, 2, {search::kPageInternet}, 0},
      {"discs registered", {3, 0, true}, 1, {search::kPageInternet, search::kPageLibrary}, 1},
      {"hard disk only", {0, kHd}, 1, {search::kPageInternet, search::kPageHardDisk}, 1},
      {"all three, stored -1", {2, kHd, true}, -1, {search::kPageInternet, search::kPageLibrary, search::kPageHardDisk}, 0},
  };
  for (const Case& c : cases) {
    plat::WriteProfileInt(appsec::kConfiguration, CSearchDlg::kTabValue, c.stored);
    CSearchDlg dlg(nullptr, nullptr, nullptr, nullptr, &c.context);
    Run(dlg, [&](CSearchDlg& d) {
      std::vector<search::PageKind> tabs;
      for (int i = 0; i < d.GetTabCount(); ++i) tabs.push_back(d.PageKind(i));
      EXPECT_EQ(tabs, c.tabs) << c.name;
      EXPECT_EQ(d.GetCurrentTab(), c.opensOn) << c.name;
      Cancel(d);
    });
    // Cancel writes the tab too, so the bad 2 and -1 are replaced by 0. The default -9 differs
    // from the stored values and shows a missing entry.
    EXPECT_EQ(plat::GetProfileInt(appsec::kConfiguration, CSearchDlg::kTabValue, -9), c.opensOn) << c.name;
  }
}

TEST_F(SearchDlgTest, InternetSearchOpensOnlyWebAddresses) {
  plat::WriteProfileInt(appsec::kOption, "SearchEngine", 1);
  plat::WriteProfileString(appsec::kOption, "URL1", "https://s.example/?q=");
  const Context none{0, 0};
  CSearchDlg dlg(nullptr, nullptr, nullptr, nullptr, &none);
  const int rc = Run(dlg, [&](CSearchDlg& d) {
    d.KeywordBox(search::kPageInternet).SetText("   ");
    Ok(d);
    EXPECT_EQ(messages, std::vector<std::string>{Text(CSearchDlg::kMsgKeyword)}) << "spaces only are refused";
    // The dialog is still open after the refusal. Spaces at the ends are cut off, those inside
    // become plus signs and the ampersand %26.
    d.KeywordBox(search::kPageInternet).SetText(" Drum & Bass ");
    Ok(d);
  });
  EXPECT_EQ(rc, plat::IDOK);
  EXPECT_EQ(dlg.GetRequest().kind, SearchRequest::kInternet);
  EXPECT_EQ(opened, std::vector<std::string>{"https://s.example/?q=Drum+%26+Bass"});

  plat::WriteProfileInt(appsec::kOption, "SearchEngine", 4);  // no prefix stored
  opened.clear();
  CSearchDlg bare(nullptr, nullptr, nullptr, nullptr, &none);
  Run(bare, [&](CSearchDlg& d) {
    d.KeywordBox(search::kPageInternet).SetText("word");
    Ok(d);
  });
  EXPECT_TRUE(opened.empty()) << "a keyword alone is no web address";
}

TEST_F(SearchDlgTest, LibraryAndHardDiskRequestsAndMessages) {
  tavtest::TextFitWatch fit;
  // Library: the PC CD source alone gives media code 5; spaces are a keyword.
  const Context pccd{1, kPcCd};
  CSearchDlg lib(nullptr, nullptr, nullptr, nullptr, &pccd);
  Run(lib, [&](CSearchDlg& d) {
    d.SelectTab(1);
    EXPECT_EQ(d.MediaList().GetText(), "PC CD");
    EXPECT_EQ(d.ItemList().GetText(), "ALL");
    plat::test::Snapshot(d.GetSafeHwnd(), Shot("search_library"));
    Ok(d);
    // The OK above was refused for its empty keyword. Unlike the Internet page, this one accepts
    // spaces alone and keeps them as typed.
    d.KeywordBox(search::kPageLibrary).SetText("  ");
    // The command stands for a menu choice; the same id gives item 2 here and item 7 in the hard
    // disk list.
    plat::SendMessage(d.ItemList().GetSafeHwnd(), plat::WM_COMMAND, CPopupMenuComboEx::kSecondGroupId + 1, 0);
    Ok(d);
  });
  EXPECT_EQ(messages, std::vector<std::string>{Text(CSearchDlg::kMsgKeyword)});
  const SearchRequest& r = lib.GetRequest();
  EXPECT_EQ(r.kind, SearchRequest::kLibrary);
  EXPECT_EQ(r.media, 5);
  EXPECT_EQ(r.item, 2) << "ARTIST NAME";
  EXPECT_EQ(r.keyword, "  ");

  // Nothing searchable: the message when the page is made and on OK.
  messages.clear();
  // The first member gives the library page its tab, but with no flag set there is no medium to
  // search. SelectTab makes the page and shows the message, OK shows it again and keeps the dialog
  // open, so Cancel has to end it.
  const Context empty{1, 0};
  CSearchDlg none(nullptr, nullptr, nullptr, nullptr, &empty);
  Run(none, [&](CSearchDlg& d) {
    d.SelectTab(1);
    d.KeywordBox(search::kPageLibrary).SetText("x");
    Ok(d);
    Cancel(d);
  });
  EXPECT_EQ(messages, (std::vector<std::string>{Text(CSearchDlg::kMsgNothing), Text(CSearchDlg::kMsgNothing)}));

  // Hard disk: item TRACK ARTIST (7), keyword as typed.
  const Context hd{0, kHd};
  CSearchDlg disk(nullptr, nullptr, nullptr, nullptr, &hd);
  Run(disk, [&](CSearchDlg& d) {
    // With no library page the hard disk page is tab 1.
    d.SelectTab(1);
    plat::test::Snapshot(d.GetSafeHwnd(), Shot("search_hard_disk"));
    plat::SendMessage(d.HdItemList().GetSafeHwnd(), plat::WM_COMMAND, CPopupMenuComboEx::kSecondGroupId + 1, 0);
    d.KeywordBox(search::kPageHardDisk).SetText("Band");
    Ok(d);
  });
  EXPECT_EQ(disk.GetRequest().kind, SearchRequest::kHardDisk);
  EXPECT_EQ(disk.GetRequest().media, 7);
  EXPECT_EQ(disk.GetRequest().item, 7);
  EXPECT_EQ(disk.GetRequest().keyword, "Band");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(SearchDlgTest, Keyboard) {
  const Context all{2, kHd, true};
  CSearchDlg dlg(nullptr, nullptr, nullptr, nullptr, &all);
  const int rc = Run(dlg, [&](CSearchDlg& d) {
    plat::test::Snapshot(d.GetSafeHwnd(), Shot("search_internet"));
    d.KeywordBox(search::kPageInternet).SetText("word");
    plat::test::KeyDown(plat::VK_RETURN, d.GetSafeHwnd());
    plat::test::Flush();
    EXPECT_TRUE(opened.empty()) << "Enter in the keyword box does nothing";
    plat::test::KeyDown(plat::VK_TAB, d.GetSafeHwnd());
    plat::test::KeyDown(plat::VK_TAB, d.GetSafeHwnd());
    plat::test::KeyDown(plat::VK_TAB, d.GetSafeHwnd());
    plat::test::Flush();
    ASSERT_EQ(d.GetFocusIndex(), d.TabItem());
    plat::test::KeyDown(plat::VK_LEFT, d.GetSafeHwnd());
    plat::test::Flush();
    EXPECT_EQ(d.GetCurrentTab(), 2) << "Left from the first tab goes to the last";
    plat::test::KeyDown(plat::VK_RIGHT, d.GetSafeHwnd());
    plat::test::Flush();
    EXPECT_EQ(d.GetCurrentTab(), 0) << "Right from the last tab goes to the first";
    // The change of page must leave the focus on the strip, or the two Tab steps below would not
    // end on OK.
    EXPECT_EQ(d.GetFocusIndex(), d.TabItem());
    plat::test::KeyDown(plat::VK_TAB, d.GetSafeHwnd());
    plat::test::KeyDown(plat::VK_TAB, d.GetSafeHwnd());
    plat::test::Flush();
    ASSERT_EQ(d.GetFocusIndex(), d.OkItem());
    plat::test::KeyDown(plat::VK_RETURN, d.GetSafeHwnd());
  });
  // A blank keyword would be refused, so the word typed first has survived the trip through the
  // other tabs.
  EXPECT_EQ(rc, plat::IDOK);
  EXPECT_EQ(opened.size(), 0u) << "no engine prefix stored: nothing opened";
  EXPECT_EQ(dlg.GetRequest().kind, SearchRequest::kInternet);
}

}  // namespace
