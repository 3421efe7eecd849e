// The option dialog: pages read from the profile and the models, changed
// by mouse and keyboard, stored on OK and left alone on Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/ui/dialog.h"
#include "skin/link_static.h"
#include "skin/tab_strip.h"
#include "tests/common/text_fit.h"
#include "tests/options/options_test_util.h"
#include "units/update_hint.h"

using namespace opttest;
using plat::GetProfileInt;
using plat::WriteProfileInt;

namespace {

constexpr const char* kOption = appsec::kOption;
constexpr const char* kConfiguration = appsec::kConfiguration;

bool Pressed(const CSkinButton& part) { return (part.GetState() & CSkinButton::kPressed) != 0; }

class OptionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::test::SetManualTimers(true); }
  void TearDown() override { plat::test::SetManualTimers(false); }
  // The stereo, the application and the document (a fresh home).
  void MakeRig(const RigSetup& s = {}) {
    Close();
    dlg.reset();
    rig.reset();
    rig = std::make_unique<Rig>(s);
    ASSERT_TRUE(rig->ok);
  }
  void Open(const RigSetup& s = {}, std::uint32_t extraCaps = 0) {
    MakeRig(s);
    Show(extraCaps);
  }
  void Show(std::uint32_t extraCaps = 0) {
    Close();
    dlg = std::make_unique<TestOptionDlg>(&rig->app);
    dlg->extraCaps = extraCaps;
    ASSERT_TRUE(dlg->Open());
  }
  void Reopen() { Show(); }
  void Close() {
    if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
  }
  void PressButton(plat::UINT id) {
    plat::test::Click(dlg->GetDlgItem(id), 5, 5);
    plat::test::Flush();
  }
  void PressOk() { PressButton(COptionDlg::kIdOk); }
  // Input handled and the dialog painted.
  void Settle() {
    plat::test::Flush();
    plat::UpdateWindow(dlg.get());
    plat::test::Flush();
  }
    void Snap(const std::string& name) { plat::test::Snapshot(dlg.get(), OutPath(name)); }

  std::unique_ptr<Rig> rig;
  std::unique_ptr<TestOptionDlg> dlg;

 public:
  ~OptionDlgTest() override {
    Close();
    dlg.reset();
    rig.reset();
  }
};

// ------------------------------------------------------------ the dialog

TEST_F(OptionDlgTest, DefaultTabOpensThatPage) {
  struct Case {
    int stored;
    int page;
  };
  for (const Case c : {Case{4, 4}, Case{6, 0}, Case{-1, 0}, Case{5, 5}, Case{2, 2}}) {
    MakeRig();
    WriteProfileInt(kOption, "DefaultTab", c.stored);
    Reopen();
    EXPECT_EQ(dlg->GetCurrentPage(), c.page) << c.stored;
    EXPECT_EQ(dlg->GetTabStrip()->GetCurrentTab(), c.page);
    Close();
  }
}

TEST_F(OptionDlgTest, OkStoresThePageShownAndCancelStoresNothing) {
  Open();
  EXPECT_EQ(GetProfileInt(kOption, "DefaultTab", -7), -7);
  ClickTab(dlg.get(), COptionDlg::kPageClip);
  EXPECT_EQ(dlg->GetCurrentPage(), COptionDlg::kPageClip);
  PressOk();
  EXPECT_TRUE(dlg->IsEnded());
  EXPECT_EQ(dlg->GetResult(), plat::IDOK);
  EXPECT_EQ(GetProfileInt(kOption, "DefaultTab", -7), 5);

  Reopen();
  EXPECT_EQ(dlg->GetCurrentPage(), COptionDlg::kPageClip);
  ClickTab(dlg.get(), COptionDlg::kPageSearch);
  Key(dlg.get(), plat::VK_ESCAPE);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetResult(), plat::IDCANCEL);
  EXPECT_EQ(GetProfileInt(kOption, "DefaultTab", -7), 5);
  Reopen();
  EXPECT_EQ(dlg->GetCurrentPage(), COptionDlg::kPageClip);
}

TEST_F(OptionDlgTest, RunsModallyAsTheCurrentModalDialog) {
  Open();
  Close();
  TestOptionDlg modal(&rig->app);
  plat::Dialog* seen = nullptr;
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    seen = rig->app.m_pModalDlg;
    plat::HWND ok = d.GetDlgItem(COptionDlg::kIdOk);
    plat::test::PostMouseDown(ok, 5, 5);
    plat::test::PostMouseUp(ok, 5, 5);
  });
  const int result = modal.DoModal();
  plat::test::SetDialogHook(nullptr);
  EXPECT_EQ(result, plat::IDOK);
  EXPECT_EQ(seen, &modal);
  EXPECT_EQ(rig->app.m_pModalDlg, nullptr);
}

TEST_F(OptionDlgTest, OkAppliesEveryPageAndSendsBothHints) {
  Open();
  PressOk();
  // Pages never visited are applied too.
  EXPECT_EQ(GetProfileInt(kOption, "SearchEngine", -7), 0);
  EXPECT_EQ(GetProfileInt(kOption, "ClipAutoPlay", -7), 1);
  EXPECT_EQ(GetProfileInt(kOption, "ClipDisplay", -7), 0);
  // The rig's audio files are heard through the PC function's input (18),
  // which is stored as none.
  ASSERT_EQ(rig->Unit()->GetFunctionCode(slot::kAudioFile), 18);
  EXPECT_EQ(GetProfileInt(kConfiguration, "AUFILE", -7), 255);
  EXPECT_EQ(rig->factory.label->sets, std::vector<int>{3});
  const int first = rig->hints.IndexOf({20, COptionDlg::kHintOptions, 0});
  const int second = rig->hints.IndexOf({20, COptionDlg::kHintOptionsApplied, 0});
  ASSERT_GE(first, 0);
  EXPECT_GT(second, first);
}

TEST_F(OptionDlgTest, CancelLeavesEverySettingAsItWas) {
  Open(RigSetup{.profile = kListedPcCd});
  WriteProfileInt(kOption, "SearchEngine", 2);
  Reopen();
  const int pcCdCode = rig->Unit()->GetFunctionCode(slot::kPcCd);
  ClickTab(dlg.get(), COptionDlg::kPageSearch);
  ClickPart(dlg.get(), dlg->EnginePart(4));
  ClickTab(dlg.get(), COptionDlg::kPageClip);
  ClickPart(dlg.get(), dlg->ClipPart(0));
  ClickTab(dlg.get(), COptionDlg::kPagePcInput);
  ClickPart(dlg.get(), dlg->PcCdInputPart(0));
  ClickTab(dlg.get(), COptionDlg::kPagePrint);
  ClickPart(dlg.get(), dlg->LabelPart(0));
  ClickTab(dlg.get(), COptionDlg::kPagePcCd);
  ClickPart(dlg.get(), dlg->DrivePart(0));
  const int hintsBefore = static_cast<int>(rig->hints.hints.size());
  PressButton(COptionDlg::kIdCancel);
  EXPECT_EQ(dlg->GetResult(), plat::IDCANCEL);
  EXPECT_EQ(GetProfileInt(kOption, "SearchEngine", -7), 2);
  EXPECT_EQ(GetProfileInt(kOption, "ClipAutoPlay", -7), -7);
  EXPECT_EQ(GetProfileInt(kOption, "DefaultTab", -7), -7);
  EXPECT_EQ(GetProfileInt(kConfiguration, "PC-CD", -7), -7);
  EXPECT_EQ(rig->Unit()->GetFunctionCode(slot::kPcCd), pcCdCode);
  EXPECT_TRUE(rig->factory.label->sets.empty());
  EXPECT_TRUE(rig->factory.pccd->selected.empty());
  EXPECT_EQ(static_cast<int>(rig->hints.hints.size()), hintsBefore);
}

TEST_F(OptionDlgTest, ArrowsOnTheTabItemTurnThePagesRound) {
  MakeRig();
  WriteProfileInt(kOption, "DefaultTab", 5);
  Show();
  ASSERT_EQ(dlg->GetCurrentPage(), 5);
  ASSERT_EQ(dlg->GetNavigator().GetCurrent(), 0);
  Key(dlg.get(), plat::VK_RIGHT);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetCurrentPage(), 0);
  EXPECT_EQ(dlg->GetNavigator().GetCurrent(), 0);
  Key(dlg.get(), plat::VK_LEFT);
  Settle();
  EXPECT_EQ(dlg->GetCurrentPage(), 5);
  EXPECT_EQ(dlg->GetNavigator().GetCurrent(), 0);
  // The focus table follows the page: CLIP has groups 1 and 2.
  EXPECT_EQ(dlg->GetNavigator().GetCount(), 6);
  plat::RECT tab;
  dlg->GetTabStrip()->GetTabRect(5, &tab);
  EXPECT_EQ(dlg->GetNavigator().GetItem(0).rc.left, tab.left + 2);
  // Enter and Space on the tab item do nothing.
  Key(dlg.get(), plat::VK_RETURN);
  Key(dlg.get(), plat::VK_SPACE);
  plat::test::Flush();
  EXPECT_FALSE(dlg->IsEnded());
  EXPECT_EQ(dlg->GetCurrentPage(), 5);
}

TEST_F(OptionDlgTest, EnterOnOkAndCancelItems) {
  struct Case {
    bool shiftTab;  // Shift+Tab from item 0 reaches Cancel, Shift+Tab twice OK
    int presses;
    int result;
  };
  for (const Case c : {Case{true, 1, plat::IDCANCEL}, Case{true, 2, plat::IDOK}}) {
    Open();
    for (int i = 0; i < c.presses; ++i) {
      plat::test::KeyDown(plat::VK_SHIFT, dlg.get());
      Key(dlg.get(), plat::VK_TAB);
      plat::test::KeyUp(plat::VK_SHIFT, dlg.get());
    }
    plat::test::Flush();
    Key(dlg.get(), plat::VK_RETURN);
    plat::test::Flush();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetResult(), c.result) << c.presses;
    EXPECT_EQ(GetProfileInt(kOption, "DefaultTab", -7), c.result == plat::IDOK ? 0 : -7);
    Close();
  }
}

// A press on the body, on a tab or on a choice of a page other than the
// Search Engine page goes on to drag the dialog like its caption; a press
// on a search engine does not.
TEST_F(OptionDlgTest, PressesDragTheDialogButOnASearchEngine) {
  MakeRig();
  WriteProfileInt(kOption, "DefaultTab", 1);
  Show();
  struct Case {
    const char* what;
    std::function<void()> press;
    int drags;
  };
  const Case cases[] = {
      {"the body", [&] { ClickAt(dlg.get(), plat::POINT{300, 40}); }, 1},
      {"a search engine", [&] { ClickPart(dlg.get(), dlg->EnginePart(2)); }, 0},
      {"a tab", [&] { ClickTab(dlg.get(), COptionDlg::kPageClip); }, 1},
      {"a clip choice", [&] { ClickPart(dlg.get(), dlg->ClipPart(1)); }, 1},
  };
  for (const Case& c : cases) {
    const int before = dlg->dragStarts;
    c.press();
    plat::test::Flush();
    EXPECT_EQ(dlg->dragStarts - before, c.drags) << c.what;
  }
  EXPECT_EQ(dlg->GetSearchEngine(), 2);
  EXPECT_EQ(dlg->GetCurrentPage(), COptionDlg::kPageClip);
  EXPECT_TRUE(Pressed(dlg->ClipPart(1)));
}

// The pages lie in a frame of 396 x 234 at (26, 64). OK and Cancel stand
// at the template's places, below that frame: where this font's dialog
// units would put them across its lower edge, just below it.
TEST_F(OptionDlgTest, PageFrameAndButtonsStandWhereTheTemplatePutsThem) {
  Open();
  const plat::RECT page = COptionDlg::PageRect();
  EXPECT_EQ(page, (plat::RECT{26, 64, 422, 298}));
  struct Case {
    plat::UINT id;
    int x, y;  // dialog units
  } cases[] = {{COptionDlg::kIdOk, 150, 165}, {COptionDlg::kIdCancel, 194, 165}};
  plat::RECT client;
  plat::GetClientRect(dlg.get(), &client);
  for (const Case& c : cases) {
    const plat::RECT want = dlg->MapDialogRect(c.x, c.y, 1, 1);
    plat::RECT box;
    plat::GetWindowRect(dlg->GetDlgItem(c.id), &box);
    plat::POINT at{box.left, box.top};
    plat::ScreenToClient(dlg.get(), &at);
    EXPECT_EQ(at.x, want.left) << c.id;
    if (want.top > page.bottom) EXPECT_EQ(at.y, want.top) << c.id;
    EXPECT_GT(at.y, page.bottom) << c.id;
    EXPECT_LE(at.y + box.Height(), client.bottom) << c.id;
  }
}

TEST(OptionFocusGroups, FindFocusGroupRange) {
  class Nav : public CFocusNavigator {
   public:
    void RegisterItems() override {
      const int groups[] = {0, 1, 1, 1, 1, 1, 2};
      for (int i = 0; i < 7; ++i) SetItem(i, groups[i], 0, 0, 1, 1, 2, plat::ColorRef(0xCCCCCC), FocusItem::kArea);
      SetCount(7);
    }
  } nav;
  nav.Init(7);
  struct Case {
    int group, first, last;
  };
  for (const Case c : {Case{9, 0, 0}, Case{0, 0, 0}, Case{1, 1, 5}, Case{2, 6, 6}}) {
    int first = -1, last = -1;
    FindFocusGroupRange(nav, c.group, &first, &last);
    EXPECT_EQ(first, c.first) << c.group;
    EXPECT_EQ(last, c.last) << c.group;
  }
  nav.SetCurrent(5);
  EXPECT_EQ(NextFocusInGroup(nav), 1);
  EXPECT_EQ(PrevFocusInGroup(nav), 4);
  nav.SetCurrent(1);
  EXPECT_EQ(PrevFocusInGroup(nav), 5);
  nav.SetCurrent(6);
  EXPECT_EQ(NextFocusInGroup(nav), 6);
}

// ------------------------------------------------------------- Search Engine

// A stored engine above the last stored value (5) opens as the first
// engine and is stored as 0; 5 shows no engine chosen and stays 5, also
// after OK on another page.
TEST_F(OptionDlgTest, SearchEngineKeptWithinTheEngines) {
  struct Case {
    int stored;
    int chosen;  // the engine shown chosen, -1 none
    int kept;
  };
  for (const Case c : {Case{7, 0, 0}, Case{5, -1, 5}, Case{3, 3, 3}}) {
    MakeRig();
    WriteProfileInt(kOption, "SearchEngine", c.stored);
    WriteProfileInt(kOption, "DefaultTab", COptionDlg::kPageSearch);
    Show();
    for (int i = 0; i < COptionDlg::kEngineCount; ++i) EXPECT_EQ(Pressed(dlg->EnginePart(i)), i == c.chosen) << c.stored;
    ClickTab(dlg.get(), COptionDlg::kPagePcInput);
    PressOk();
    EXPECT_EQ(GetProfileInt(kOption, "SearchEngine", -7), c.kept) << c.stored;
    Close();
  }
}

TEST_F(OptionDlgTest, SearchEngineByMouseAndKeyboard) {
  MakeRig();
  WriteProfileInt(kOption, "DefaultTab", 1);
  Show();
  ASSERT_EQ(dlg->GetCurrentPage(), COptionDlg::kPageSearch);
  EXPECT_TRUE(Pressed(dlg->EnginePart(0)));
  // A press on the text beside a part ("Google") chooses nothing: only the
  // part takes presses.
  ClickAt(dlg.get(), plat::POINT{100, 137 + 19 + 6});
  EXPECT_EQ(dlg->GetSearchEngine(), 0);
  EXPECT_FALSE(Pressed(dlg->EnginePart(1)));
  EXPECT_TRUE(Pressed(dlg->EnginePart(0)));
  ClickPart(dlg.get(), dlg->EnginePart(1));
  EXPECT_EQ(dlg->GetSearchEngine(), 1);
  ClickPart(dlg.get(), dlg->EnginePart(3));
  EXPECT_EQ(dlg->GetSearchEngine(), 3);
  EXPECT_TRUE(Pressed(dlg->EnginePart(3)));
  EXPECT_FALSE(Pressed(dlg->EnginePart(0)));
  // Tab to the engines, Down twice to the third, Space selects it.
  Key(dlg.get(), plat::VK_TAB);
  Key(dlg.get(), plat::VK_DOWN);
  Key(dlg.get(), plat::VK_DOWN);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetNavigator().GetCurrent(), 3);
  Key(dlg.get(), plat::VK_SPACE);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetSearchEngine(), 2);
  // Up from the first engine wraps to the last.
  Key(dlg.get(), plat::VK_UP);
  Key(dlg.get(), plat::VK_UP);
  Key(dlg.get(), plat::VK_UP);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetNavigator().GetCurrent(), 5);
  PressOk();
  EXPECT_EQ(GetProfileInt(kOption, "SearchEngine", -7), 2);
}

// ---------------------------------------------------------------------- CLIP

TEST_F(OptionDlgTest, ClipChoices) {
  MakeRig();
  WriteProfileInt(kOption, "DefaultTab", 5);
  WriteProfileInt(kOption, "ClipDisplay", 1);
  Show();
  EXPECT_TRUE(Pressed(dlg->ClipPart(0)));
  EXPECT_TRUE(Pressed(dlg->ClipPart(1)));
  EXPECT_FALSE(Pressed(dlg->ClipPart(2)));
  ClickPart(dlg.get(), dlg->ClipPart(0));
  EXPECT_EQ(dlg->GetClipAutoPlay(), 0);
  ClickPart(dlg.get(), dlg->ClipPart(0));
  EXPECT_EQ(dlg->GetClipAutoPlay(), 1);
  // Keyboard: Tab twice to the display group, Down to "VIEWER", Space.
  Key(dlg.get(), plat::VK_TAB);
  Key(dlg.get(), plat::VK_TAB);
  Key(dlg.get(), plat::VK_DOWN);
  Key(dlg.get(), plat::VK_SPACE);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetClipDisplay(), 0);
  EXPECT_TRUE(Pressed(dlg->ClipPart(2)));
  EXPECT_FALSE(Pressed(dlg->ClipPart(1)));
  PressOk();
  EXPECT_EQ(GetProfileInt(kOption, "ClipAutoPlay", -7), 1);
  EXPECT_EQ(GetProfileInt(kOption, "ClipDisplay", -7), 0);
}

// --------------------------------------------------------------------- Print

TEST_F(OptionDlgTest, PrintRows) {
  struct Case {
    int docKind;
    std::vector<int> programs;
    int shown;
    bool firstEnabled;
    bool secondExists;
  };
  for (const Case& c : {Case{12, {8, 3}, 3, true, true}, Case{8, {3}, 8, false, true}, Case{5, {8}, 5, true, false}}) {
    Close();
    dlg.reset();
    rig.reset();
    MakeRig(RigSetup{.labelKind = c.docKind, .labelPrograms = c.programs});
    WriteProfileInt(kOption, "DefaultTab", 2);
    Show();
    EXPECT_EQ(dlg->GetLabelKind(), c.shown) << c.docKind;
    EXPECT_EQ(dlg->IsLabelRowEnabled(0), c.firstEnabled);
    EXPECT_EQ(dlg->GetLabelWindow(1) != nullptr, c.secondExists);
    ASSERT_NE(dlg->GetLabelWindow(0), nullptr);
    EXPECT_TRUE(plat::IsWindowVisible(dlg->GetLabelWindow(0)));
    EXPECT_EQ(plat::IsWindowEnabled(dlg->GetLabelWindow(0)), c.firstEnabled);
    // A disabled first row shows unselected even when its kind is chosen.
    EXPECT_EQ(Pressed(dlg->LabelPart(0)), c.firstEnabled && c.shown == 8);
    // Press the first row: chosen only when enabled.
    ClickPart(dlg.get(), dlg->LabelPart(0));
    EXPECT_EQ(dlg->GetLabelKind(), c.firstEnabled ? 8 : c.shown);
    // The label windows show on the Print page only.
    ClickTab(dlg.get(), COptionDlg::kPageClip);
    EXPECT_FALSE(plat::IsWindowVisible(dlg->GetLabelWindow(0)));
    PressOk();
    EXPECT_EQ(rig->factory.label->kind, c.firstEnabled ? 8 : c.shown);
  }
}

// The row's text is a label window that lets presses through: a press on
// it reaches the dialog and chooses nothing (only the part takes presses).
TEST_F(OptionDlgTest, PressOnAPrintRowsTextChoosesNothing) {
  MakeRig(RigSetup{.labelKind = 3});
  WriteProfileInt(kOption, "DefaultTab", 2);
  Show();
  plat::RECT rc;
  plat::GetWindowRect(dlg->GetLabelWindow(0), &rc);
  plat::POINT p{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  plat::ScreenToClient(dlg.get(), &p);
  ClickAt(dlg.get(), p);
  plat::test::Flush();
  EXPECT_EQ(dlg->GetLabelKind(), 3);
}

// --------------------------------------------------------------------- CD DB

// The page says that the model has no CDDB setting and offers nothing to
// set: no focus item but the tabs and the dialog's own buttons, and the
// three buttons the dialog keeps for pages (1109, 1130, 1131) stay hidden.
TEST_F(OptionDlgTest, CddbPageSaysTheModelHasNoSettingAndOffersNothing) {
  MakeRig();
  WriteProfileInt(kOption, "DefaultTab", 3);
  const std::string screen = OutPath("option_cddb_page.json");
  plat::test::SetScreenTextFile(screen);
  Show();
  Settle();
  plat::test::WriteScreenTextNow();
  plat::test::SetScreenTextFile("");
  std::ifstream in(screen);
  const std::string texts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(texts.find("This model does not support CDDB setting."), std::string::npos) << texts;
  EXPECT_EQ(dlg->GetNavigator().GetCount(), 3);  // tab, OK, Cancel
  for (plat::UINT id : {1109u, 1130u, 1131u}) EXPECT_FALSE(plat::IsWindowVisible(dlg->GetDlgItem(id))) << id;
}

// --------------------------------------------------------------------- PC CD

TEST_F(OptionDlgTest, PcCdDrives) {
  MakeRig(RigSetup{.profile = kListedPcCd, .drives = "DEG", .currentDrive = 4});
  WriteProfileInt(kOption, "DefaultTab", 4);
  Show();
  ASSERT_NE(rig->factory.pccd, nullptr);
  ASSERT_EQ(dlg->GetDriveCount(), 3);
  EXPECT_EQ(dlg->GetDriveLetter(0), 'D' - 'A');
  EXPECT_EQ(dlg->GetDriveLetter(1), 'E' - 'A');
  EXPECT_EQ(dlg->GetDriveLetter(2), 'G' - 'A');
  EXPECT_TRUE(Pressed(dlg->DrivePart(1)));
  EXPECT_EQ(dlg->GetNavigator().GetCount(), 6);
  ClickPart(dlg.get(), dlg->DrivePart(2));
  EXPECT_EQ(dlg->GetCurrentDriveLetter(), 'G' - 'A');
  EXPECT_FALSE(Pressed(dlg->DrivePart(1)));
  PressOk();
  EXPECT_EQ(rig->factory.pccd->selected, std::vector<int>{2});
}

TEST_F(OptionDlgTest, PcCdDriveListCutToFive) {
  Open(RigSetup{.profile = kListedPcCd, .drives = "DEFGHIJ", .currentDrive = 40});
  EXPECT_EQ(dlg->GetDriveCount(), 5);
  EXPECT_EQ(dlg->GetDriveLetter(4), 'H' - 'A');
  // An unknown current drive becomes A, which is no CD-ROM drive: nothing
  // is selected on OK.
  EXPECT_EQ(dlg->GetCurrentDriveLetter(), 0);
  PressOk();
  EXPECT_TRUE(rig->factory.pccd->selected.empty());
}

TEST_F(OptionDlgTest, PcCdPageWithoutThePcCdSource) {
  MakeRig();
  WriteProfileInt(kOption, "DefaultTab", 4);
  Show();
  EXPECT_EQ(dlg->GetDriveCount(), 0);
  EXPECT_EQ(dlg->GetNavigator().GetCount(), 3);
  PressOk();
}

// ------------------------------------------------------------------ PC Input

TEST_F(OptionDlgTest, PcInputOffersTheUnitsInputs) {
  Open(RigSetup{.profile = kUsbPcInput6}, caps::kPcCdSource);
  ASSERT_EQ(dlg->GetAudioFileCount(), 2);
  EXPECT_EQ(dlg->GetAudioFileChoice(0).code, 18);
  EXPECT_EQ(dlg->GetAudioFileChoice(1).code, 17);
  ASSERT_EQ(dlg->GetPcCdInputCount(), 3);
  EXPECT_EQ(dlg->GetPcCdInputChoice(0).code, 18);
  EXPECT_EQ(dlg->GetPcCdInputChoice(1).code, 17);
  EXPECT_EQ(dlg->GetPcCdInputChoice(2).code, 9);
  std::string name;
  rig->Unit()->GetFunctionName(slot::kInput6, &name);
  EXPECT_EQ(dlg->GetPcCdInputChoice(2).name, name);
  // Two groups of items: 1 + 2 + 3 + 2.
  EXPECT_EQ(dlg->GetNavigator().GetCount(), 8);
  ClickPart(dlg.get(), dlg->PcCdInputPart(2));
  EXPECT_EQ(dlg->GetPcCdInputChoice(2).selected, 1);
  PressOk();
  EXPECT_EQ(GetProfileInt(kConfiguration, "PC-CD", -7), 9);
  EXPECT_EQ(rig->Unit()->GetFunctionCode(slot::kPcCd), 9);
}

// The stored assignment keeps only the stereo's own inputs (9 to 13) and
// USB (17): the PC function's input 18, chosen for the PC CD, is what the
// unit's function map holds, and 255 what is stored.
TEST_F(OptionDlgTest, PcInputOfThePcFunctionIsStoredAsNone) {
  Open(RigSetup{.profile = kUsbPcInput6}, caps::kPcCdSource);
  ClickPart(dlg.get(), dlg->PcCdInputPart(0));
  ASSERT_EQ(dlg->GetPcCdInputChoice(0).code, 18);
  ASSERT_EQ(dlg->GetPcCdInputChoice(0).selected, 1);
  PressOk();
  EXPECT_EQ(rig->Unit()->GetFunctionCode(slot::kPcCd), 18);
  EXPECT_EQ(GetProfileInt(kConfiguration, "PC-CD", -7), 255);
}

TEST_F(OptionDlgTest, PcInputNoAudioFileInput) {
  Open();
  ASSERT_GE(dlg->GetAudioFileCount(), 1);
  // Unselect the selected record (if any) so that none is chosen.
  for (int i = 0; i < dlg->GetAudioFileCount(); ++i)
    if (dlg->GetAudioFileChoice(i).selected) ClickPart(dlg.get(), dlg->AudioFilePart(i));
  for (int i = 0; i < dlg->GetAudioFileCount(); ++i) EXPECT_EQ(dlg->GetAudioFileChoice(i).selected, 0);
  PressOk();
  EXPECT_EQ(rig->Unit()->GetFunctionCode(slot::kAudioFile), 255);
  EXPECT_EQ(GetProfileInt(kConfiguration, "AUFILE", -7), 255);
}

TEST_F(OptionDlgTest, PcInputOneChoicePerList) {
  Open(RigSetup{.profile = kListedPcCd});
  ASSERT_GE(dlg->GetPcCdInputCount(), 2);
  ClickPart(dlg.get(), dlg->PcCdInputPart(0));
  ClickPart(dlg.get(), dlg->PcCdInputPart(1));
  EXPECT_EQ(dlg->GetPcCdInputChoice(0).selected, 0);
  EXPECT_EQ(dlg->GetPcCdInputChoice(1).selected, 1);
  // A second press clears it: no input at all is allowed.
  ClickPart(dlg.get(), dlg->PcCdInputPart(1));
  EXPECT_EQ(dlg->GetPcCdInputChoice(1).selected, 0);
}

TEST_F(OptionDlgTest, PcInputSwitchesTheCurrentPcCdSource) {
  Open(RigSetup{.profile = kListedPcCd});
  rig->app.m_nFunction = slot::kPcCd;
  const int before = rig->Unit()->GetFunctionCode(slot::kPcCd);
  int target = -1;
  for (int i = 0; i < dlg->GetPcCdInputCount(); ++i)
    if (dlg->GetPcCdInputChoice(i).code != before) target = i;
  ASSERT_GE(target, 0);
  ClickPart(dlg.get(), dlg->PcCdInputPart(target));
  PressOk();
  const int code = dlg->GetPcCdInputChoice(target).code;
  EXPECT_EQ(rig->Unit()->GetFunctionCode(slot::kPcCd), code);
  EXPECT_EQ(rig->Unit()->GetCurrentSlot(), slot::kPcCd);
  const int switched = rig->hints.IndexOf({20, mainhint::kFunctionChanged, 9});
  EXPECT_GE(switched, 0);
  EXPECT_LT(switched, rig->hints.IndexOf({20, COptionDlg::kHintOptions, 0}));
  EXPECT_EQ(GetProfileInt(kConfiguration, "PC-CD", -7), code);
}

// --------------------------------------------------------------- screenshots

// Every page, with its texts whole and standing free.
TEST_F(OptionDlgTest, ScreenshotsOfEveryPage) {
  Open(RigSetup{.profile = kListedPcCd, .drives = "DEG", .currentDrive = 4});
  rig->factory.pccd->unavailable = {2};
  tavtest::TextFitWatch fit;
  for (int page = 0; page < COptionDlg::kPageCount; ++page) {
    ClickTab(dlg.get(), page);
    ASSERT_EQ(dlg->GetCurrentPage(), page);
    const plat::Bitmap shot = plat::test::Grab(dlg.get());
    ASSERT_FALSE(shot.IsNull());
    Snap("option_page" + std::to_string(page) + ".png");
    // Every page is drawn on the tab strip's page colour.
    EXPECT_EQ(shot.GetPixel(380, 280), COptionDlg::kPageColour) << page;
  }
  // The Search Engine page's group frame is etched.
  ClickTab(dlg.get(), COptionDlg::kPageSearch);
  const plat::Bitmap shot = plat::test::Grab(dlg.get());
  EXPECT_EQ(shot.GetPixel(51, 150), COptionDlg::kEtchColour);
  EXPECT_EQ(shot.GetPixel(52, 150), plat::RGB(255, 255, 255));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace

namespace {

// Tab to the page's first group, Down n times, Space: that choice is made.
TEST_F(OptionDlgTest, ChoicesByKeyboard) {
  struct Case {
    int page;
    int downs;
    std::function<bool(const COptionDlg&)> chosen;
  };
  const Case cases[] = {
      {COptionDlg::kPagePcInput, 2, [](const COptionDlg& d) { return d.GetPcCdInputChoice(2).selected == 1; }},
      {COptionDlg::kPagePrint, 0, [](const COptionDlg& d) { return d.GetLabelKind() == 8; }},
      {COptionDlg::kPagePcCd, 2, [](const COptionDlg& d) { return d.GetCurrentDriveLetter() == 'G' - 'A'; }},
  };
  for (const Case& c : cases) {
    MakeRig(RigSetup{.profile = kListedPcCd, .drives = "DEG", .currentDrive = 4, .labelKind = 3});
    WriteProfileInt(kOption, "DefaultTab", c.page);
    Show();
    EXPECT_FALSE(c.chosen(*dlg)) << c.page;
    Key(dlg.get(), plat::VK_TAB);
    for (int i = 0; i < c.downs; ++i) Key(dlg.get(), plat::VK_DOWN);
    plat::test::Flush();
    EXPECT_EQ(dlg->GetNavigator().GetCurrent(), 1 + c.downs) << c.page;
    Key(dlg.get(), plat::VK_SPACE);
    plat::test::Flush();
    EXPECT_TRUE(c.chosen(*dlg)) << c.page;
  }
}

// A press on a child window takes the focus frame there.
TEST_F(OptionDlgTest, FocusFollowsAPressOnAButton) {
  Open();
  plat::HWND cancel = dlg->GetDlgItem(COptionDlg::kIdCancel);
  plat::test::MouseDown(cancel, 5, 5);
  EXPECT_EQ(dlg->GetNavigator().GetCurrent(), dlg->GetNavigator().GetCount() - 1);
  plat::test::MouseUp(cancel, -40, -40);  // released away: no click
  plat::test::Flush();
  EXPECT_FALSE(dlg->IsEnded());
}

}  // namespace

namespace {

// ------------------------------------------------- placement and the choices

// Opened from the bar (the mouse over its close and minimise buttons), the
// dialog lies clear of the bar, inside the work area: below a bar at the
// top, above one at the bottom.
TEST_F(OptionDlgTest, OpensClearOfTheMainBarInsideTheWorkArea) {
  MakeRig();
  const plat::RECT area = plat::GetWorkArea();
  struct Case {
    const char* name;
    int barTop;
    bool below;
  } cases[] = {{"bar at the top", area.top, true}, {"bar at the bottom", area.bottom - 58, false}};
  for (const Case& c : cases) {
    plat::SetWindowPos(&rig->host, nullptr, area.left, c.barTop, area.Width(), 58,
                       plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
    plat::ShowWindow(&rig->host, plat::SW_SHOWNA);
    plat::SetCursorPos(area.right - 40, c.barTop + 15);
    Show();
    plat::RECT dialog, bar, overlap;
    plat::GetWindowRect(dlg.get(), &dialog);
    plat::GetWindowRect(&rig->host, &bar);
    EXPECT_FALSE(plat::IntersectRect(&overlap, dialog, bar)) << c.name;
    EXPECT_EQ(c.below ? dialog.top >= bar.bottom : dialog.bottom <= bar.top, true) << c.name;
    EXPECT_GE(dialog.left, area.left) << c.name;
    EXPECT_GE(dialog.top, area.top) << c.name;
    EXPECT_LE(dialog.right, area.right) << c.name;
    EXPECT_LE(dialog.bottom, area.bottom) << c.name;
    Close();
  }
  plat::ShowWindow(&rig->host, plat::SW_HIDE);
}

// On every page with choices: a click on its text leaves a choice that is
// not chosen as it was, a click on its part chooses it, and the chosen part
// stands out (a lit centre; the others show an empty black well).
// Screenshots of each page.
TEST_F(OptionDlgTest, AClickOnAChoicesPartChoosesItAndTheChosenOneStandsOutScreenshots) {
  Open(RigSetup{.profile = kListedPcCd, .drives = "DEG", .currentDrive = 4, .labelKind = 3});
  const auto brightness = [](plat::COLORREF c) {
    return std::max({plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c)});
  };
  for (const int page : {COptionDlg::kPagePcInput, COptionDlg::kPageSearch, COptionDlg::kPagePrint,
                         COptionDlg::kPagePcCd, COptionDlg::kPageClip}) {
    ClickTab(dlg.get(), page);
    Settle();
    const CFocusNavigator& nav = dlg->GetNavigator();
    int pick = -1;
    for (int i = 0; i < nav.GetCount(); ++i)
      if (nav.GetItem(i).nKind == FocusItem::kButton && nav.GetItem(i).pButton != nullptr &&
          !Pressed(*nav.GetItem(i).pButton))
        pick = i;
    ASSERT_GE(pick, 0) << page;
    const plat::RECT rc = nav.GetItem(pick).rc;
    const CSkinButton* part = nav.GetItem(pick).pButton;
    const plat::POINT onText{rc.right - 4, (rc.top + rc.bottom) / 2};
    ASSERT_FALSE(plat::PtInRect(part->GetRect(), onText)) << page;
    ClickAt(dlg.get(), onText);
    Settle();
    EXPECT_FALSE(Pressed(*part)) << page;
    ClickPart(dlg.get(), *part);
    Settle();
    EXPECT_TRUE(Pressed(*part)) << page;
    const plat::Bitmap shot = plat::test::Grab(dlg.get());
    Snap("option_chosen_page" + std::to_string(page) + ".png");
    for (int i = 0; i < nav.GetCount(); ++i) {
      const FocusItem& item = nav.GetItem(i);
      if (item.nKind != FocusItem::kButton || item.pButton == nullptr) continue;
      const plat::POINT centre = Centre(item.pButton->GetRect());
      const int light = brightness(shot.GetPixel(centre.x, centre.y));
      if (Pressed(*item.pButton)) EXPECT_GT(light, 0xC0) << page << "/" << i;
      else EXPECT_LT(light, 0x30) << page << "/" << i;
    }
  }
}

}  // namespace
