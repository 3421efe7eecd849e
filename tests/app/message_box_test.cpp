// Message boxes: at most one box of ShowErrorMessage and one CErrorMsgDlg at
// a time; a request while one is open is refused at once, and a refused
// question never counts as consent.
#include <gtest/gtest.h>

#include "app/error_message.h"
#include "app/quenday_app.h"
#include "platform/core/instance_lock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/sound.h"
#include "tests/app/app_test_util.h"
#include "tests/common/text_fit.h"

using apptest::Answers;

namespace {

TEST(MessageBoxes, SecondBoxWhileOneIsOpenIsRefused) {
  CQuendayApp app;
  app.m_bEffectOn = 1;
  app.m_nEffectPattern = 1;
  plat::test::ClearPlayedSounds();
  Answers answers;
  answers.QueueBoxAnswers({plat::IDOK});
  std::vector<int> nested;
  bool guardHeld = false;
  answers.onBox = [&](const Answers::Box&) {
    // A handler that runs while the box is open asks for more boxes.
    guardHeld = plat::InstanceLock::IsHeld(kErrorShowingName);
    CStackMarker marker;
    nested.push_back(marker.ShowErrorMessage("second", plat::MB_OK));
    nested.push_back(marker.ShowErrorMessage(61220, plat::MB_OK | plat::MB_ICONWARNING));
  };
  CStackMarker marker;
  EXPECT_EQ(marker.ShowErrorMessage("first", plat::MB_OK | plat::MB_ICONERROR), plat::IDOK);
  EXPECT_TRUE(guardHeld);
  EXPECT_EQ(nested, (std::vector<int>{-1, -1}));
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, "first");
  // The box's sound is effect sound 5.
  ASSERT_FALSE(plat::test::PlayedSounds().empty());
  EXPECT_EQ(plat::test::PlayedSounds()[0].id, 2342);

  // Closed: the next request shows again, by string id too.
  EXPECT_FALSE(plat::InstanceLock::IsHeld(kErrorShowingName));
  answers.onBox = nullptr;
  answers.QueueBoxAnswers({plat::IDOK});
  EXPECT_EQ(marker.ShowErrorMessage(61205, plat::MB_OK), plat::IDOK);
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[1].text, plat::LoadString(61205));
}

TEST(MessageBoxes, RefusedQuestionCountsAsCancel) {
  Answers answers;
  std::vector<int> refused;
  answers.QueueBoxAnswers({plat::IDYES});
  answers.onBox = [&](const Answers::Box&) {
    CStackMarker m;
    for (unsigned style : {plat::MB_OKCANCEL, plat::MB_YESNO, plat::MB_RETRYCANCEL, plat::MB_ABORTRETRYIGNORE})
      refused.push_back(m.ShowErrorMessage("overwrite?", style | plat::MB_ICONQUESTION));
  };
  CStackMarker m;
  EXPECT_EQ(m.ShowErrorMessage("proceed?", plat::MB_YESNO), plat::IDYES);
  EXPECT_EQ(refused, (std::vector<int>{plat::IDCANCEL, plat::IDNO, plat::IDCANCEL, -1}));
  for (int r : refused) {
    EXPECT_NE(r, plat::IDOK);
    EXPECT_NE(r, plat::IDYES);
  }
}

TEST(MessageBoxes, FocusReturnsToTheWindowThatHadIt) {
  plat::Window w1, w2;
  ASSERT_TRUE(w1.CreateEx(0, "one", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 50, 50, nullptr));
  ASSERT_TRUE(w2.CreateEx(0, "two", plat::WS_POPUP | plat::WS_VISIBLE, 60, 0, 50, 50, nullptr));
  plat::SetFocus(&w1);
  ASSERT_EQ(plat::GetFocus(), &w1);
  Answers answers;
  answers.onBox = [&](const Answers::Box&) { plat::SetFocus(&w2); };
  CStackMarker m;
  m.ShowErrorMessage("text", plat::MB_OK);
  EXPECT_EQ(plat::GetFocus(), &w1);
}

TEST(MessageBoxes, ModelessNoticeHasItsOwnGuard) {
  tavtest::TextFitWatch fit;
  Answers answers;
  CErrorMsgDlg first(nullptr), second(nullptr);
  int whileBox = 0, secondWhileBox = 0;
  answers.onBox = [&](const Answers::Box&) {
    whileBox = first.Show("Disc not found.");  // a modal box is open: the notice still shows
    secondWhileBox = second.Show("another");
  };
  CStackMarker m;
  m.ShowErrorMessage("text", plat::MB_OK);
  EXPECT_EQ(whileBox, 0);
  EXPECT_EQ(secondWhileBox, -1);
  ASSERT_TRUE(first.GetSafeHwnd() != nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(&first));
  EXPECT_EQ(first.GetDlgItemText(CErrorMsgDlg::kTextId), "Disc not found.");
  plat::UpdateWindow(&first);
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  EXPECT_FALSE(second.GetSafeHwnd() != nullptr);
  EXPECT_EQ(second.Show("again"), -1);

  // OK frees the guard: the next notice shows.
  plat::SendMessage(&first, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  EXPECT_FALSE(first.HoldsGuard());
  EXPECT_EQ(second.Show("again"), 0);
  EXPECT_EQ(second.GetDlgItemText(CErrorMsgDlg::kTextId), "again");
  // Destroying the window frees it as well.
  second.DestroyWindow();
  EXPECT_FALSE(plat::InstanceLock::IsHeld(kError2ShowingName));
  EXPECT_EQ(first.Show("once more"), 0);
}

}  // namespace

namespace {

// The desktop draws a box's title beside its title bar buttons: the box is
// wide enough for both, also for the shortest text ("Already running.").
TEST(MessageBoxes, AlreadyRunningIsWideEnoughForItsTitleScreenshot) {
  const std::string text = plat::LoadString(61204);
  ASSERT_EQ(text, "Already running.");
  for (const plat::UINT type : {plat::MB_OK | plat::MB_SYSTEMMODAL, plat::MB_OK | plat::MB_ICONWARNING})
    EXPECT_TRUE(plat::test::MessageBoxTitleFits(text, "", type)) << type;
  const plat::Bitmap shot = plat::test::RenderMessageBox(text, "", plat::MB_OK | plat::MB_SYSTEMMODAL);
  ASSERT_FALSE(shot.IsNull());
  EXPECT_TRUE(shot.SavePng(apptest::OutPath("already_running.png")));
}

}  // namespace
