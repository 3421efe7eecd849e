// The two notices of a busy stereo at start-up (an S.F edit under way, a
// recording under way): each shows its question and buttons whole.
#include <gtest/gtest.h>

#include <string>

#include "app/busy_dialogs.h"
#include "platform/ui/testing.h"
#include "tests/common/text_fit.h"
#include "tests/dialogs/dialogs_test_util.h"

namespace test = plat::test;

namespace {

// Opens the dialog, keeps its picture and closes it with Cancel.
void ShowAndClose(plat::Dialog& dlg, const std::string& picture) {
  bool shown = false;
  test::SetDialogHook([&](plat::Dialog& d) {
    shown = true;
    plat::UpdateWindow(&d);
    EXPECT_TRUE(test::Flush());
    EXPECT_TRUE(test::Snapshot(d.GetSafeHwnd(), dlgtest::OutPath(picture)));
    d.EndDialog(plat::IDCANCEL);
  });
  dlg.DoModal();
  test::SetDialogHook(nullptr);
  EXPECT_TRUE(shown) << picture << ": the notice did not open";
}

TEST(BusyNotices, ShowTheirTextsWhole) {
  tavtest::TextFitWatch fit;
  CAppBusyDlg edit;
  ShowAndClose(edit, "app_busy.png");
  CRecordingBusyDlg recording;
  ShowAndClose(recording, "recording_busy.png");
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

}  // namespace
