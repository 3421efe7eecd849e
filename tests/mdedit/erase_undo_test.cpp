// The erase and undo dialogs against the simulated stereo: what each asks,
// what it erases (or gives back) on the deck's disc, and how failures,
// refusals and reports end it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mdedit/divide_dlg.h"
#include "mdedit/erase_dlg.h"
#include "mdedit/undo_dlg.h"
#include "platform/ui/resources.h"
#include "units/system_unit.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDCANCEL;
using plat::IDOK;

namespace mdedittest {
namespace {

constexpr char kFourTracks[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Plain\n  track 3:20 sp One\n  track 4:05 sp Two\n  track 3:48 sp Three\n"
    "  track 2:30 sp Four\n";

// The recording job while it records: tracks it does not hold go back to
// the deck (-8020), one track may fail, and a hook runs at each erase.
class RecordingJob : public CAppRecJob {
 public:
  int GetState() const override { return 3; }
  int EraseRegistered(int track, int) override {
    erased.push_back(track);
    if (onErase) onErase(track);
    return track == failOn ? -8017 : -8020;
  }
  std::vector<int> erased;
  int failOn = 0;
  std::function<void(int)> onErase;
};

void MarkRecorded(CMdDeck* md, std::initializer_list<int> tracks) {
  for (int t : tracks) md->SetTrackFlags(t, (md->GetTrackFlags(t, 0) & ~0x700) | 0x100, 0);
}

using EraseDialog = EditRig;

// Nothing touched the disc: these are its titles.
const std::vector<std::string> kAll = {"One", "Two", "Three", "Four"};

TEST_F(EraseDialog, EdgeCasesOfWhatItAsksAndErases) {
  enum Action { kOk, kCancel, kTrackReport, kDiscReport };
  struct Case {
    const char* name;
    std::function<void(EditRig&)> setUp;
    int code;  // function code
    int kind;  // what the dialog asks
    int titlePart;
    Action action;
    int result;
    std::vector<std::string> titles;  // the disc afterwards
  };
  const Case cases[] = {
      {"SelectedTracks", [](EditRig& r) { Select(r.md, {2, 4}); }, editcode::kMdA, CEraseDlg::kSelected, 0, kOk, IDOK,
       {"One", "Three"}},
      {"CurrentTrackWhilePlaying", [](EditRig& r) { r.PlayTrack(3); }, editcode::kMdA, CEraseDlg::kCurrent, 0, kOk,
       IDOK, {"One", "Two", "Four"}},
      {"CurrentTrackClosedByTheTrackReport", [](EditRig& r) { r.PlayTrack(3); }, editcode::kMdA, CEraseDlg::kCurrent,
       0, kTrackReport, IDCANCEL, kAll},
      {"DiscReportClosesIt", [](EditRig& r) { Select(r.md, {1}); }, editcode::kMdA, CEraseDlg::kSelected, 0,
       kDiscReport, IDCANCEL, kAll},
      {"CancelErasesNothing", [](EditRig& r) { Select(r.md, {1}); }, editcode::kMdA, CEraseDlg::kSelected, 0, kCancel,
       IDCANCEL, kAll},
      {"ConfirmationOnlyTouchesNothing", [](EditRig&) {}, editcode::kConfirmOnly, CEraseDlg::kSelectedData, 0, kOk,
       IDOK, kAll},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Connect(kFourTracks);
    boxes.clear();
    cs.setUp(*this);
    CEraseDlg dlg(&app(), cs.code, nullptr);
    const int code = Run<CEraseDlg>(dlg, [&](CEraseDlg& d) {
      ASSERT_TRUE(test::Flush());
      EXPECT_EQ(d.GetKind(), cs.kind);
      EXPECT_EQ(d.GetTitlePart(), cs.titlePart);
      EXPECT_EQ(d.GetCurrent(), d.GetCancelItem());
      switch (cs.action) {
        case kOk: Ok(d); break;
        case kCancel: plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(IDCANCEL, plat::BN_CLICKED), 0); break;
        case kTrackReport: Send(d, appmsg::kDialogReport, 0xB801, 0); break;
        case kDiscReport: Send(d, appmsg::kDialogReport, 0xB850, 0); break;
      }
    });
    EXPECT_EQ(code, cs.result);
    EXPECT_EQ(Titles(), cs.titles);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(app().m_pModalDlg, nullptr);
    c.reset();
  }
}

TEST_F(EraseDialog, NothingSelectedAndNoCurrentTrackOffersTheWholeDisc) {
  Connect(kFourTracks);
  ASSERT_EQ(md->GetCurrentTrack(), 0);
  CEraseDlg dlg(&app(), editcode::kMdA, nullptr);
  const int code = Run<CEraseDlg>(dlg, [&](CEraseDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetKind(), CEraseDlg::kWhole);
    EXPECT_EQ(d.GetTitlePart(), CEraseDlg::kTitleAllErase);
    EXPECT_EQ(d.GetText(), plat::LoadString(61207));
    EXPECT_TRUE(Shot(d, "erase_dialog_all.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_TRUE(Titles().empty());
  EXPECT_EQ(md->Edits().GetLastEdit(), mdedit::kEraseAll);
}

// During a recording the job's tracks go one by one from the highest,
// "Erasing..." after each; a failure stops before the rest (OK once a track
// was erased, a cancel when none was), a track the
// job did not record refuses the whole erase, and a function change of
// the main unit stops before the next track.
TEST_F(EraseDialog, DuringARecordingErasesTheJobsTracksOneByOne) {
  struct Case {
    const char* name;
    std::initializer_list<int> recorded;
    int failOn;
    bool functionChange;  // at the first erase
    std::vector<int> asked;  // tracks the job was asked for, in order
    int result;
    std::vector<std::string> titles;
    std::size_t boxes;
  };
  const Case cases[] = {
      {"AllThree", {2, 3, 4}, 0, false, {4, 3, 2}, IDOK, {"One"}, 0},
      // Track 4 is gone: the dialog ends with OK, so that its opener shows
      // the disc as it is now.
      {"StopsAtTheFirstFailure", {2, 3, 4}, 3, false, {4, 3}, IDOK, {"One", "Two", "Three"}, 1},
      {"FailsAtTheFirstTrack", {2, 3, 4}, 4, false, {4}, IDCANCEL, kAll, 1},
      {"RefusedWithATrackNotRecorded", {2, 4}, 0, false, {}, IDCANCEL, kAll, 1},
      {"FunctionChangeStopsIt", {2, 3, 4}, 0, true, {4}, IDCANCEL, {"One", "Two", "Three"}, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    RecordingJob* job = nullptr;
    hd.makeRecJob = [&] {
      auto j = std::make_unique<RecordingJob>();
      job = j.get();
      return j;
    };
    Connect(kFourTracks);
    boxes.clear();
    ASSERT_NE(job, nullptr);
    job->failOn = cs.failOn;
    Select(md, {2, 3, 4});
    MarkRecorded(md, cs.recorded);
    CEraseDlg dlg(&app(), editcode::kMdA, nullptr);
    std::vector<int> kinds;
    job->onErase = [&](int) {
      kinds.push_back(dlg.GetKind());
      if (kinds.size() == 2 && cs.failOn == 0 && !cs.functionChange) {
        EXPECT_TRUE(Shot(dlg, "erase_dialog_erasing.png"));
      }
      if (cs.functionChange) {
        Send(dlg, appmsg::kDialogReport, 0xC870, 0);
      }
    };
    const int code = Run<CEraseDlg>(dlg, [&](CEraseDlg& d) {
      ASSERT_TRUE(test::Flush());
      Ok(d);
    });
    EXPECT_EQ(code, cs.result);
    EXPECT_EQ(job->erased, cs.asked);
    EXPECT_EQ(Titles(), cs.titles);
    EXPECT_EQ(boxes.size(), cs.boxes);
    // "Erasing..." shows from the second track on.
    for (std::size_t i = 1; i < kinds.size(); ++i) EXPECT_EQ(kinds[i], CEraseDlg::kErasing);
    if (cs.recorded.size() == 2 && !boxes.empty()) {
      EXPECT_EQ(boxes[0], plat::LoadString(63261));
    }
    c.reset();
    hd.makeRecJob = nullptr;
  }
}

// The hard-disk unit's erases go through the unit's interface: one track
// without a question, several tracks or a whole album only after "cannot
// be undone" is answered OK; a declined question or a refusal erases
// nothing and ends as a cancel.
TEST_F(EraseDialog, HardDiskErasesAskBeforeWhatCannotBeUndone) {
  const int album2[] = {2, 0};
  struct Case {
    const char* name;
    std::vector<int> selected;
    const int* items;  // an album chosen in a list, else null
    int answer;        // to "cannot be undone"
    int unitResult;
    int kind;
    int result;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;
  };
  const std::string undoable = plat::LoadString(63407);
  const Case cases[] = {
      {"OneTrack", {3}, nullptr, IDOK, 0, CEraseDlg::kSelected, IDOK, {"erase-set 2/1 04"}, {}},
      {"SeveralTracks", {1, 3}, nullptr, IDOK, 0, CEraseDlg::kSelected, IDOK, {"erase-set 2/2 05"}, {undoable}},
      {"SeveralTracksDeclined", {1, 3}, nullptr, IDCANCEL, 0, CEraseDlg::kSelected, IDCANCEL, {}, {undoable}},
      {"WholeAlbum", {}, album2, IDOK, 0, CEraseDlg::kWhole, IDOK, {"erase 2/0"}, {undoable}},
      {"RefusedByTheUnit", {3}, nullptr, IDOK, -8053, CEraseDlg::kSelected, IDCANCEL, {"erase-set 2/1 04"},
       {"unit error -8053"}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    FakeHdUnit* unit = ConnectWithHardDisk();
    ASSERT_NE(unit, nullptr);
    unit->selected = cs.selected;
    unit->editResult = cs.unitResult;
    boxAnswer = cs.answer;
    CEraseDlg dlg(&app(), editcode::kHdUnit, nullptr, cs.items, false, 2);
    const int code = Run<CEraseDlg>(dlg, [&](CEraseDlg& d) {
      ASSERT_TRUE(test::Flush());
      EXPECT_EQ(d.GetKind(), cs.kind);
      if (cs.items != nullptr) {
        EXPECT_TRUE(Shot(d, "erase_dialog_hd_album.png"));
      }
      Ok(d);
    });
    EXPECT_EQ(code, cs.result);
    EXPECT_EQ(unit->calls, cs.calls);
    EXPECT_EQ(boxes, cs.boxes);
    EXPECT_EQ(app().m_pModalDlg, nullptr);
    boxAnswer = IDOK;
    c.reset();
  }
}

TEST_F(EraseDialog, HardDiskTrackSetCarriesTheAlbumCountAndBits) {
  std::vector<int> tracks = {1, 3, 9, 400};
  std::uint8_t bits[50];
  CEraseDlg::FillTrackBits(tracks, 10, bits, 50);
  EXPECT_EQ(bits[0], 0x05);
  EXPECT_EQ(bits[1], 0x01);
  for (int i = 2; i < 50; ++i) EXPECT_EQ(bits[i], 0) << i;
}

}  // namespace
}  // namespace mdedittest

namespace mdedittest {
namespace {

using UndoDialog = EditRig;

TEST_F(UndoDialog, UndoAfterADivideGivesTheDiscBack) {
  Connect(kFourTracks);
  PlayTrack(2);
  const std::vector<std::string> before = Titles();
  const std::vector<int64_t> msBefore = TrackMs();
  CDivideDlg divide(&app(), editcode::kMdA, nullptr);
  ASSERT_EQ(Run<CDivideDlg>(divide, [&](CDivideDlg& d) {
              ASSERT_TRUE(test::Flush());
              Ok(d);
            }),
            IDOK);
  ASSERT_EQ(TrackMs().size(), msBefore.size() + 1);
  CEditFuncDlg dlg(&app(), editcode::kMdA, nullptr);
  EXPECT_EQ(dlg.GetLastEditKind(), mdedit::kDivide);
  // An edit while the dialog is open does not change its question.
  const int code = Run<CEditFuncDlg>(dlg, [&](CEditFuncDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetQuestion(), "Undo Divide  ?");
    EXPECT_EQ(d.GetCurrent(), d.GetOkItem());
    EXPECT_EQ(Sim().remote_mode, 2);
    EXPECT_TRUE(Shot(d, "undo_dialog.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(TrackMs(), msBefore);
  EXPECT_EQ(Titles(), before);
  EXPECT_EQ(md->Edits().GetLastEdit(), mdedit::kNone);
  EXPECT_EQ(Sim().remote_mode, 0);
}

TEST_F(UndoDialog, NothingToUndoAsksWithoutAKindAndChangesNothing) {
  Connect(kFourTracks);
  const std::vector<int64_t> before = TrackMs();
  CEditFuncDlg dlg(&app(), editcode::kMdA, nullptr);
  const int code = Run<CEditFuncDlg>(dlg, [&](CEditFuncDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetQuestion(), "Undo ?");
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(TrackMs(), before);
  // The kinds' texts keep their trailing blanks.
  EXPECT_STREQ(CEditFuncDlg::KindText(mdedit::kTitle), "Name Edit ");
  EXPECT_STREQ(CEditFuncDlg::KindText(mdedit::kGroupReleaseAll), "Group ALL Release  ");
  EXPECT_STREQ(CEditFuncDlg::KindText(5), "");
}

}  // namespace
}  // namespace mdedittest
