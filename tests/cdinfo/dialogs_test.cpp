// The selection, cache and proxy password dialogs: what they show, what
// their buttons and keys give, what they keep; screenshots of each under
// the build folder.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/api/app_names.h"
#include "cdinfo/cddb_host.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/cddb_messages.h"
#include "cdinfo/cddb_select_dlg.h"
#include "cdinfo/cddb_small_dlgs.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/secret_store.h"
#include "platform/ui/testing.h"
#include "tests/cdinfo/shot_path.h"
#include "tests/common/scoped_home.h"
#include "tests/common/text_fit.h"

namespace {

using appsec::kOption;

using cdinfotest::Shot;

// Rows are kept from 0 while match numbers start at 1, so GetMatchTitle(1) reads rows[0]. There is
// no range check: n must lie between 1 and GetMatchCount().
struct FakeMatches : CCddbMatchSource {
  using Rows = std::vector<std::array<std::string, 2>>;  // title, artist
  // The state is given apart from the rows and nothing derives one from the other, so a new fake
  // must pass a state that suits its row count.
  FakeMatches(int s, Rows r) : state(s), rows(std::move(r)) {}
  int state = 0;
  Rows rows;
  int GetMatchCount() const override { return static_cast<int>(rows.size()); }
  std::string GetMatchTitle(int n) const override { return rows[static_cast<size_t>(n - 1)][0]; }
  std::string GetMatchArtist(int n) const override { return rows[static_cast<size_t>(n - 1)][1]; }
  std::string GetMatchLanguage(int) const override { return "Unknown"; }
  int GetMatchState() const override { return state; }
};

// Runs the dialog modally; `drive` runs once it shows (queue input there).
int RunModal(plat::Dialog& dlg, std::function<void(plat::Dialog&)> drive) {
  // The hook holds `drive` by reference. That works because DoModal blocks until the dialog ends,
  // and the hook is cleared before this function returns, so a later dialog can't call a dead
  // `drive`. `drive` has to queue something that closes the dialog, or DoModal never comes back.
  plat::test::SetDialogHook([&](plat::Dialog& d) { drive(d); });
  const int rc = dlg.DoModal();
  plat::test::SetDialogHook(nullptr);
  return rc;
}

// The command is posted, not sent, so it is handled by the modal loop after the hook has returned.
// Two presses in a row arrive in the order they were made.
void Press(plat::Dialog& d, plat::UINT id) {
  plat::PostMessage(d.GetSafeHwnd(), plat::WM_COMMAND, plat::MAKEWPARAM(static_cast<int>(id), plat::BN_CLICKED), 0);
}

const FakeMatches kNone{1, {}};
const FakeMatches kNear{2, {{"Album A", "First"}, {"Album B", "Second"}, {"Album C", "Third"}}};
const FakeMatches kOne{3, {{"Only Album", "Band"}}};

// Each case drives the dialog by one route and compares the return code, the chosen entry and the
// register flag. Entries count from 1 while list rows count from 0, so SelectItem(1) gives entry
// 2; a cancelled dialog gives entry 0. The first case presses OK before Cancel and still expects
// IDCANCEL, since OK is hidden without matches.
TEST(CddbSelectDlg, ButtonsAndKeysGiveTheChoice) {
  struct Case {
    const char* name;
    const FakeMatches* source;
    int mode;
    // The items expected to take the focus, in Tab order. Hidden buttons are left out and Cancel
    // stands last, which the start focus check below relies on.
    std::vector<plat::UINT> focusOrder;
    std::function<void(CCddbSelectDlg&)> act;
    int result, chosen, registered;
  } cases[] = {
      {"no match, mode 1: only Cancel", &kNone, 1, {CCddbSelectDlg::kListId, plat::IDCANCEL},
       [](CCddbSelectDlg& d) { Press(d, plat::IDOK); Press(d, plat::IDCANCEL); }, plat::IDCANCEL, 0, 0},
      {"no match, register", &kNone, 0, {CCddbSelectDlg::kListId, CCddbSelectDlg::kRegisterId, plat::IDCANCEL},
       [](CCddbSelectDlg& d) { Press(d, CCddbSelectDlg::kRegisterId); }, plat::IDOK, 0, 1},
      {"near matches, second row, OK", &kNear, 0,
       {CCddbSelectDlg::kListId, CCddbSelectDlg::kRegisterId, plat::IDOK, plat::IDCANCEL},
       [](CCddbSelectDlg& d) { d.GetList()->SelectItem(1); Press(d, plat::IDOK); }, plat::IDOK, 2, 0},
      {"near matches, third row, register", &kNear, 0,
       {CCddbSelectDlg::kListId, CCddbSelectDlg::kRegisterId, plat::IDOK, plat::IDCANCEL},
       [](CCddbSelectDlg& d) { d.GetList()->SelectItem(2); Press(d, CCddbSelectDlg::kRegisterId); }, plat::IDOK, 3, 1},
      {"Enter at once cancels", &kOne, 0, {CCddbSelectDlg::kListId, CCddbSelectDlg::kRegisterId, plat::IDOK, plat::IDCANCEL},
       [](CCddbSelectDlg& d) { plat::test::PostKeyDown(plat::VK_RETURN, d.GetSafeHwnd()); }, plat::IDCANCEL, 0, 0},
      {"Shift+Tab to OK, Space", &kOne, 0, {CCddbSelectDlg::kListId, CCddbSelectDlg::kRegisterId, plat::IDOK, plat::IDCANCEL},
       [](CCddbSelectDlg& d) {
         // Focus starts on Cancel at index 3, so one step back lands on OK at index 2. Shift must
         // go down before Tab and up before Space, so that only the Tab is shifted. No row is
         // picked here, yet entry 1 is expected, so the first row counts as the choice.
         plat::test::PostKeyDown(plat::VK_SHIFT, d.GetSafeHwnd());
         plat::test::PostKeyDown(plat::VK_TAB, d.GetSafeHwnd());
         plat::test::PostKeyUp(plat::VK_SHIFT, d.GetSafeHwnd());
         plat::test::PostKeyDown(plat::VK_SPACE, d.GetSafeHwnd());
       }, plat::IDOK, 1, 0},
      {"cancel message closes it", &kNear, 0,
       {CCddbSelectDlg::kListId, CCddbSelectDlg::kRegisterId, plat::IDOK, plat::IDCANCEL},
       [](CCddbSelectDlg& d) { plat::PostMessage(d.GetSafeHwnd(), cddbmsg::kCancel, 0, 0); }, plat::IDCANCEL, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCddbSelectDlg dlg(nullptr, nullptr, c.source, c.mode);
    // Order and focus are copied while the dialog is open and before the case acts, because the
    // keys of a case can move the focus.
    std::vector<plat::UINT> order;
    int focusAtStart = -1;
    const int rc = RunModal(dlg, [&](plat::Dialog&) {
      order = dlg.FocusOrder();
      focusAtStart = dlg.GetFocusIndex();
      EXPECT_EQ(dlg.GetList()->GetItemCount(), c.source->GetMatchCount());
      // OK depends on there being matches and the register button only on the mode, so the two are
      // checked apart.
      EXPECT_EQ(plat::IsWindowVisible(dlg.GetDlgItem(plat::IDOK)), c.source->GetMatchCount() > 0);
      EXPECT_EQ(plat::IsWindowVisible(dlg.GetDlgItem(CCddbSelectDlg::kRegisterId)), c.mode != 1);
      c.act(dlg);
    });
    EXPECT_EQ(order, c.focusOrder);
    // With two items the start index is 1, with four it is 3.
    EXPECT_EQ(focusAtStart, static_cast<int>(c.focusOrder.size()) - 1);  // on Cancel
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(dlg.GetChosenEntry(), c.chosen);
    EXPECT_EQ(dlg.GetRegisterFlag(), c.registered);
  }
}

TEST(CddbSelectDlg, ShowsTheMessageOfTheMatchStateAndTheCandidates) {
  struct Case {
    const char* shot;
    const FakeMatches* source;
  } cases[] = {{"cddb_select_matches", &kNear}, {"cddb_select_no_match", &kNone}, {"cddb_select_one", &kOne}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    // A new watch for each case, made before the dialog, so that clipped text is reported under
    // the screenshot it belongs to.
    tavtest::TextFitWatch fit;
    CCddbSelectDlg dlg(nullptr, nullptr, c.source, 0);
    RunModal(dlg, [&](plat::Dialog& d) {
      plat::RECT rc;
      plat::GetClientRect(d.GetSafeHwnd(), &rc);
      EXPECT_EQ(rc.Width(), CCddbSelectDlg::kClientWidth);
      EXPECT_EQ(rc.Height(), CCddbSelectDlg::kClientHeight);
      // The picture is taken at once while Cancel is only queued after it, so the window is still
      // up.
      EXPECT_TRUE(plat::test::Snapshot(d.GetSafeHwnd(), Shot(c.shot)));
      Press(d, plat::IDCANCEL);
    });
    EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
    EXPECT_FALSE(CCddbSelectDlg::StateMessage(c.source->state).empty());
  }
  EXPECT_EQ(CCddbSelectDlg::StateMessage(1), "Corresponding disc not found.");
  EXPECT_EQ(CCddbSelectDlg::StateMessage(3), "Corresponding disc found.");
  // A state without a message gives an empty text, which is why the loop above checks that the
  // used states give one.
  EXPECT_EQ(CCddbSelectDlg::StateMessage(0), "");
}

// Gives each test an owner window, a created manager and a secret store held in memory. Setup and
// teardown run in opposite order: the manager goes before its owner window, and the store is
// removed last.
class SmallDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    auto store = std::make_unique<plat::MemorySecretStore>();
    // The raw pointer is taken before the move, as `store` is empty afterwards.
    secrets = store.get();
    plat::InstallSecretStore(std::move(store));
    manager = std::make_unique<CCddbManagerWnd>(nullptr, nullptr);
    ASSERT_TRUE(owner.CreateEx(0, "owner", plat::WS_POPUP, 0, 0, 10, 10, nullptr));
    ASSERT_TRUE(manager->Create(&owner));
  }
  void TearDown() override {
    manager.reset();
    owner.DestroyWindow();
    plat::InstallSecretStore(nullptr);
  }
  // Reads the whole profile file as plain text, so a test can search it for something that must
  // not be there. A file that can't be opened gives an empty string.
  std::string ProfileText() const {
    std::ifstream in(plat::ProfilePath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Declared first, so it is built before the other members and destroyed after them.
  tavtest::ScopedHome home;
  plat::Window owner;
  std::unique_ptr<CCddbManagerWnd> manager;
  // Not owned: it points into the installed store and is valid only until TearDown replaces that
  // store.
  plat::MemorySecretStore* secrets = nullptr;
};

TEST_F(SmallDialogs, ConfirmClearsTheCacheOnlyOnOk) {
  struct Case {
    const char* name;
    std::function<void(plat::Dialog&)> act;
    bool cleared;
  } cases[] = {
      {"OK button", [](plat::Dialog& d) { Press(d, plat::IDOK); }, true},
      {"Enter on the first item", [](plat::Dialog& d) { plat::test::PostKeyDown(plat::VK_RETURN, d.GetSafeHwnd()); }, true},
      {"Tab, Space on Cancel",
       [](plat::Dialog& d) {
         // One Tab moves from the first item to Cancel, so Space presses Cancel and the file must
         // stay.
         plat::test::PostKeyDown(plat::VK_TAB, d.GetSafeHwnd());
         plat::test::PostKeyDown(plat::VK_SPACE, d.GetSafeHwnd());
       },
       false},
      {"Cancel button", [](plat::Dialog& d) { Press(d, plat::IDCANCEL); }, false},
  };
  // The dialog looks the same in each case, so only the first run takes the screenshot.
  bool first = true;
  tavtest::TextFitWatch fit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(manager->ClearCache(), 0);  // makes the folder
    const std::string file = manager->GetHost()->LocalFolder() + "rock-1402ce03";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the dialog runs. It is written anew for each case because an OK case removes it.
    std::ofstream(file) << "210 cached\n";
    CCddbConfirmDlg dlg(nullptr, nullptr, &owner, manager.get());
    RunModal(dlg, [&](plat::Dialog& d) {
      if (first) {
        EXPECT_TRUE(plat::test::Snapshot(d.GetSafeHwnd(), Shot("cddb_confirm_cache")));
      }
      first = false;
      c.act(d);
    });
    EXPECT_EQ(!plat::FileExists(file), c.cleared);
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

TEST_F(SmallDialogs, ProxyPasswordIsKeptOnlyInTheSecretStoreWhenSaved) {
  plat::WriteProfileInt(kOption, "CDDBPwdSaveStatus", 7);  // not 0 or 1: unchecked
  // Stores a user name with an empty password, so the name box has something to show.
  manager->StoreProxyCredentials("alice", "");
  CProxyPasswordDlg dlg(nullptr, nullptr, &owner, manager.get());
  int saveAtStart = -1;
  RunModal(dlg, [&](plat::Dialog& d) {
    saveAtStart = dlg.GetSavePassword();
    EXPECT_EQ(dlg.UserBox()->GetText(), "alice");
    EXPECT_EQ(dlg.GetFocusIndex(), CProxyPasswordDlg::kItemUser);
    dlg.PasswordBox()->SetText("12345");
    EXPECT_EQ(dlg.PasswordBox()->GetPasswordChar(), '*');
    // Space on the check box item toggles it; Enter there does nothing.
    plat::test::PostKeyDown(plat::VK_TAB, d.GetSafeHwnd());
    // The second Tab: focus goes from the user box past the password box to the check box.
    plat::test::PostKeyDown(plat::VK_TAB, d.GetSafeHwnd());
    plat::test::PostKeyDown(plat::VK_RETURN, d.GetSafeHwnd());
    // The check is queued behind the Enter key. Called directly it would run before any of the
    // posted keys were handled and prove nothing.
    plat::test::PostCall([&] { EXPECT_EQ(dlg.GetSavePassword(), 0); });
    plat::test::PostKeyDown(plat::VK_SPACE, d.GetSafeHwnd());
    plat::test::PostCall([&] {
      EXPECT_EQ(dlg.GetFocusIndex(), CProxyPasswordDlg::kItemCheck);
      EXPECT_EQ(dlg.GetSavePassword(), 1);
      EXPECT_TRUE(plat::test::Snapshot(d.GetSafeHwnd(), Shot("cddb_proxy_password")));
    });
    // Press is wrapped in a queued call, so the OK command is posted only after the checks and the
    // screenshot before it have run.
    plat::test::PostCall([&d] { Press(d, plat::IDOK); });
  });
  EXPECT_EQ(saveAtStart, 0);
  EXPECT_EQ(dlg.GetPassword(), "12345");
  // OK replaces the odd 7 with the real state of the box, 1.
  EXPECT_EQ(plat::GetProfileInt(kOption, "CDDBPwdSaveStatus", -1), 1);
  EXPECT_EQ(secrets->Read(CCddbManagerWnd::kPasswordSecret).value_or(""), "12345");
  // The password must be found in the secret store above and nowhere in the profile text.
  EXPECT_EQ(ProfileText().find("12345"), std::string::npos);

  // Unchecked: the caller still gets the texts, the kept password goes.
  CProxyPasswordDlg again(nullptr, nullptr, &owner, manager.get());
  RunModal(again, [&](plat::Dialog& d) {
    // The box is filled from what the first dialog saved, so this also proves the way back from
    // the store.
    EXPECT_EQ(again.PasswordBox()->GetText(), "12345");
    // The box starts checked from the saved 1, so one click turns it off. The offset of 7 puts the
    // click inside the box instead of on its corner.
    plat::test::Click(d.GetSafeHwnd(), again.CheckRect().left + 7, again.CheckRect().top + 7);
    Press(d, plat::IDOK);
  });
  EXPECT_EQ(again.GetPassword(), "12345");
  EXPECT_EQ(plat::GetProfileInt(kOption, "CDDBPwdSaveStatus", -1), 0);
  EXPECT_FALSE(secrets->Read(CCddbManagerWnd::kPasswordSecret).has_value());
}

TEST_F(SmallDialogs, WithoutAManagerTheProxyDialogWritesNothing) {
  // A stored name makes both directions visible: the box must not show it, and OK must not
  // overwrite it with the typed text.
  plat::WriteProfileString(kOption, "CDDBProxyUsername", "kept");
  CProxyPasswordDlg dlg(nullptr, nullptr, &owner);  // no document: no manager
  RunModal(dlg, [&](plat::Dialog& d) {
    EXPECT_EQ(dlg.UserBox()->GetText(), "");
    dlg.UserBox()->SetText("typed");
    Press(d, plat::IDOK);
  });
  EXPECT_EQ(dlg.GetUsername(), "");
  EXPECT_EQ(plat::GetProfileString(kOption, "CDDBProxyUsername", ""), "kept");
  // Getting the default of -1 back shows that the key was never written.
  EXPECT_EQ(plat::GetProfileInt(kOption, "CDDBPwdSaveStatus", -1), -1);
}

// The title picture stands at the dialog's title place and the check box is
// the glyph atlas's cell, its second row when checked.
TEST_F(SmallDialogs, ProxyDialogShowsItsTitlePictureAndTheAtlasCheckBox) {
  constexpr plat::POINT kTitlePlace{18, 14};
  const plat::Bitmap title = plat::LoadBitmap(CProxyPasswordDlg::kTitleBitmap);
  // Stops here if the picture is missing, since the comparison below needs its pixels.
  ASSERT_FALSE(title.IsNull());
  struct Case {
    const char* name;
    int stored;
    bool click;
    // The atlas row expected at the end, after the click if there is one.
    int row;
  } cases[] = {
      {"unchecked", 0, false, 0},
      {"checked", 1, false, 1},
      {"checked by a click", 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::WriteProfileInt(kOption, "CDDBPwdSaveStatus", c.stored);
    CProxyPasswordDlg dlg(nullptr, nullptr, &owner, manager.get());
    plat::Bitmap shot;
    RunModal(dlg, [&](plat::Dialog& d) {
      if (c.click) plat::test::Click(d.GetSafeHwnd(), dlg.CheckRect().left + 7, dlg.CheckRect().top + 7);
      // The grab is queued so that it comes after the click, and Cancel is pressed only once the
      // picture is held.
      plat::test::PostCall([&] {
        shot = plat::test::Grab(d.GetSafeHwnd());
        Press(d, plat::IDCANCEL);
      });
    });
    ASSERT_FALSE(shot.IsNull());
    // Differing pixels are counted, so a mismatch fails once with a number instead of once for
    // each pixel.
    int titleMisses = 0;
    for (int y = 0; y < title.Height(); ++y)
      for (int x = 0; x < title.Width(); ++x)
        titleMisses += shot.GetPixel(kTitlePlace.x + x, kTitlePlace.y + y) != title.GetPixel(x, y);
    EXPECT_EQ(titleMisses, 0);
    const plat::Bitmap& atlas = CSkinButton::GetSharedAtlas();
    ASSERT_FALSE(atlas.IsNull());
    // The cell gives the unchecked picture. Row 1 adds one cell height, so its first line is read
    // at cell.top + (cell.bottom - cell.top), which is cell.bottom, directly below.
    const plat::RECT cell = CProxyPasswordDlg::kCheckCell;
    const plat::RECT box = dlg.CheckRect();
    int checkMisses = 0;
    for (int y = 0; y < cell.bottom - cell.top; ++y)
      for (int x = 0; x < cell.right - cell.left; ++x)
        checkMisses += shot.GetPixel(box.left + x, box.top + y) !=
                       atlas.GetPixel(cell.left + x, cell.top + c.row * (cell.bottom - cell.top) + y);
    EXPECT_EQ(checkMisses, 0);
  }
}

}  // namespace
