// The MD edit dialogs' rules that need no deck: the point steps, which
// dialogs a function change closes, the choice dialog's flags, and the
// hard-disk unit's targets through a stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdedit/choice_dlg.h"
#include "skin/skin_context.h"
#include "mdedit/combine_dlg.h"
#include "mdedit/md_edit_dlg.h"
#include "platform/ui/testing.h"
#include "units/system_unit.h"

namespace {

namespace test = plat::test;

// ---------------------------------------------------------------------------
// Point steps

TEST(PointSteps, WholeSecondsTakeOneSoundGroupElseTheModesStep) {
  struct Case {
    const char* name;
    int count, mode;
    bool forward;
    int divide, abErase;
  };
  const Case cases[] = {
      {"SpForward", 100, 0, true, 101, 101},
      {"Lp2Forward", 100, 2, true, 102, 102},
      {"Lp4Forward", 100, 3, true, 104, 104},
      {"Lp4BackOffSeconds", 100, 3, false, 96, 96},
      {"ForwardOntoASecond", 85, 3, true, 86, 86},
      {"BackOntoASecond", 173, 2, false, 172, 172},
      {"BackNotBelowZero", 3, 3, false, 0, 0},
      {"LeftArrowAtTheStart", 0, 0, false, -1, -1},
      {"RightArrowAtTheStart", 0, 2, true, 2, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DivideStepTarget(c.count, c.mode, c.forward), c.divide);
    EXPECT_EQ(AbEraseStepTarget(c.count, c.mode, c.forward), c.abErase);
  }
}

// ---------------------------------------------------------------------------
// The function change

TEST(FunctionChange, ClosesByRuleAndLinkClass) {
  using Rule = CMdEditDlg::CloseOnFunction;
  struct Case {
    const char* dialog;
    Rule rule;
  };
  // The A-B Erase dialog on every link class; Combine, Divide and Move only
  // when a main unit heads the system.
  const Case cases[] = {{"AbErase", Rule::kAlways},
                        {"Combine", Rule::kLinkClass2},
                        {"Divide", Rule::kLinkClass2},
                        {"Move", Rule::kLinkClass2},
                        {"Other", Rule::kNever}};
  for (const Case& c : cases) {
    for (int linkClass : {linkclass::kMdDeck, linkclass::kCdMd, linkclass::kMainUnit, linkclass::kCdHd}) {
      const bool expected = c.rule == Rule::kAlways || (c.rule == Rule::kLinkClass2 && linkClass == 2);
      EXPECT_EQ(CMdEditDlg::ClosesOnFunctionChange(c.rule, linkClass), expected) << c.dialog << " " << linkClass;
    }
  }
}

// ---------------------------------------------------------------------------
// The group registration choice

TEST(ChoiceFlags, ChooseTheQuestionAndTheAnswersInTableOrder) {
  struct Case {
    int flags;
    int question;
    std::vector<int> values;
    int titlePart;
  };
  const Case cases[] = {
      {0x7, 63432, {1, 2, 4}, -1},
      {0x5, 63432, {1, 4}, -1},
      {0x12, 63432, {2}, -1},         // the first group wins
      {0x30, 63433, {32, 16}, -1},    // previous before outside
      {0x10, 63433, {16}, -1},
      {0x300, 63463, {1, 2}, 0},      // only the 0x100 question
      {0x200, 63464, {1, 2}, 1},
      {0, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::vector<CChoiceDlg::Answer> answers;
    int title = 0;
    EXPECT_EQ(CChoiceDlg::QuestionOf(c.flags, &answers, &title), c.question);
    std::vector<int> values;
    for (const CChoiceDlg::Answer& a : answers) values.push_back(a.value);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(title, c.titlePart);
  }
}

class ChoiceDialog : public ::testing::Test {
 protected:
  int Run(CChoiceDlg& dlg, const std::function<void(CChoiceDlg&)>& drive) {
    bool shown = false;
    test::SetDialogHook([&](plat::Dialog&) {
      shown = true;
      drive(dlg);
    });
    const int code = dlg.DoModal();
    test::SetDialogHook(nullptr);
    wasShown = shown;
    return code;
  }
  bool wasShown = false;
};

TEST_F(ChoiceDialog, NoFlagsEndBeforeItShows) {
  CChoiceDlg dlg(nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(Run(dlg, [](CChoiceDlg& d) { d.EndDialog(2); }), -1);
}

TEST_F(ChoiceDialog, TwoAnswersHideTheThirdButtonAndReturnTheirValues) {
  struct Case {
    const char* name;
    int flags;
    int button;  // pressed
    int expected;
    const char* shot;
    int titleTop;  // the title's words on the skin sheet (at x 1311), 0: none
    int titleWidth;
  };
  const Case cases[] = {
      {"PreviousOrFollowing", 0x5, 1, 4, "choice_dialog_two.png", 0, 0},
      {"ReleaseOkCancel", 0x300, 0, 1, "choice_dialog_release.png", 82, 121},
      {"ReleaseAllOkCancel", 0x200, 1, 2, "choice_dialog_release_all.png", 102, 146},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChoiceDlg dlg(nullptr, nullptr, nullptr, c.flags);
    const int code = Run(dlg, [&](CChoiceDlg& d) {
      ASSERT_TRUE(test::Flush());
      EXPECT_FALSE(plat::IsWindowVisible(d.GetDlgItem(CChoiceDlg::kAnswerIds[2])));
      // The question stands on the dialog's grey: its hatch lines and the
      // ground between them are one colour, and only the letters differ.
      const plat::Bitmap shot = test::Grab(&d);
      plat::RECT text;
      plat::GetWindowRect(d.GetDlgItem(CChoiceDlg::kTextId), &text);
      plat::POINT corner{text.left, text.top};
      plat::ScreenToClient(&d, &corner);
      int grey = 0, light = 0;
      for (int y = corner.y; y < corner.y + text.Height(); ++y)
        for (int x = corner.x; x < corner.x + text.Width(); ++x) {
          const plat::COLORREF p = shot.GetPixel(x, y);
          grey += p == plat::ColorRef(CChoiceDlg::kControlColour);
          light += plat::GetRValue(p) > 0xD8 && plat::GetGValue(p) > 0xD8 && plat::GetBValue(p) > 0xD8;
        }
      EXPECT_GT(grey, text.Width() * text.Height() / 2);
      EXPECT_EQ(light, 0);
      // The release questions' title is the sheet's picture of its words.
      if (c.titleTop != 0) {
        const plat::Bitmap& sheet = CSkinContext::GetSkinSheet(CSkinContext::kSheetFrames);
        int differ = 0;
        for (int y = 0; y < 19; ++y)
          for (int x = 0; x < c.titleWidth; ++x) differ += shot.GetPixel(12 + x, 15 + y) != sheet.GetPixel(1311 + x, c.titleTop + y);
        EXPECT_EQ(differ, 0);
      }
      EXPECT_TRUE(test::Snapshot(&d, std::string(TAVREL_TEST_OUT_DIR) + "/" + c.shot));
      plat::SendMessage(&d, plat::WM_COMMAND,
                        plat::MAKEWPARAM(CChoiceDlg::kAnswerIds[c.button], plat::BN_CLICKED), 0);
    });
    EXPECT_EQ(code, c.expected);
  }
}

}  // namespace
