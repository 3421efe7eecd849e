// The edit operations of the program's hard-disk model against the
// simulated unit: the album ranges of the unit information, the divide and
// combine rehearsals and edits through their dialogs, the undo of the
// unit's last edit, the counter kind and the edit mode; and the interface
// leaves no operation to a default.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "mdedit/combine_dlg.h"
#include "mdedit/divide_dlg.h"
#include "mdedit/md_edit_dlg.h"
#include "mdedit/move_track_dlg.h"
#include "mdedit/undo_dlg.h"
#include "pcaudio/pcm_album_selector.h"
#include "tests/hdunit/hd_program_rig.h"
#include "units/source_type.h"

namespace {

using hdtest::HdProgram;

void Ok(plat::Window& d) {
  plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
}

// Every virtual operation of the unit interface is pure: a model that lacks
// one does not build, so no call can reach an answer of success that the
// unit never gave.
TEST(HdUnitInterface, NoOperationHasADefault) {
  static_assert(std::is_abstract_v<CHdUnitApi> && std::is_abstract_v<CHdAlbumSearchApi>);
  std::ifstream in(std::string(TAVREL_SOURCE_DIR) + "/app/api/hd_unit.h");
  ASSERT_TRUE(in);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  int operations = 0;
  for (const char* name : {"class CHdAlbumSearchApi {", "class CHdUnitApi {"}) {
    const auto begin = text.find(name);
    ASSERT_NE(begin, std::string::npos) << name;
    const auto end = text.find("\n};", begin);
    const std::string body = text.substr(begin, end - begin);
    // Declarations may run over two lines: take each up to its end.
    const std::regex decl(R"(virtual\s+[^;{]*?(\)\s*(const\s*)?)(=\s*0\s*;|\{|;))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), decl); it != std::sregex_iterator(); ++it) {
      const std::string d = it->str();
      if (d.find('~') != std::string::npos) continue;
      ++operations;
      EXPECT_NE(d.find("= 0;"), std::string::npos) << "an operation with a body or without = 0: " << d;
    }
  }
  EXPECT_GT(operations, 40);
}

class HdEdits : public HdProgram {
 protected:
  // The unit stands on track 1 of album 1, stopped.
  bool StartOnFirstTrack() {
    if (!Start("hard-disk")) return false;
    if (!PumpUntil([&] { return deck->GetManager()->StartState() == 3; })) return false;
    deck->GetManager()->StatusChannel()->PlayItem(1, 1, 2);
    return AdvanceUntil([&] { return deck->GetCurrentDisc() == 1 && deck->GetCurrentTrack() == 1; }, 100, 50);
  }
  std::vector<int> Times(int album) {
    stereo->Sync();
    std::vector<int> out;
    const sim::HdUnit::State hd = stereo->Hd();
    if (const auto* a = hd.Album(album))
      for (const auto& t : a->tracks) out.push_back(t.ms);
    return out;
  }
  // Runs a dialog, driven once it is open; it ends as it ends itself, or
  // cancelled.
  template <class D>
  int Run(D& dlg, const std::function<void(D&)>& drive) {
    const auto cancel = [](plat::Dialog& d) { d.EndDialog(plat::IDCANCEL); };
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      if (&d != &dlg) return cancel(d);
      drive(dlg);
      if (!d.IsEnded()) cancel(d);
    });
    const int code = dlg.DoModal();
    plat::test::SetDialogHook(cancel);
    return code;
  }
  int LastEditOnceReported(int want) {
    PumpUntil([&] { return deck->GetLastEdit() == want; });
    return deck->GetLastEdit();
  }
};

TEST_F(HdEdits, AlbumRangesComeFromTheUnitInformation) {
  ASSERT_TRUE(Start("hard-disk"));
  // The simulated unit: albums 1..500, ten play lists from 501.
  EXPECT_EQ(deck->GetFirstRangeAlbums(), 500);
  EXPECT_EQ(deck->GetSecondRangeAlbums(), 10);
  EXPECT_EQ(deck->GetSecondRangeStart(), 501);

  // The move dialog's album mode offers the unit's range: the albums, and
  // the play lists as well for a play list.
  struct Case {
    int album;
    int maximum;
  };
  for (const Case c : {Case{5, 500}, Case{501, 510}}) {
    SCOPED_TRACE(c.album);
    CMoveTrackDlg dlg(&app, editcode::kHdUnit, nullptr, 0, c.album);
    int maximum = -1;
    Run<CMoveTrackDlg>(dlg, [&](CMoveTrackDlg& d) {
      ASSERT_TRUE(d.IsAlbumMode());
      ASSERT_NE(d.GetAlbumField(), nullptr);
      maximum = d.GetAlbumField()->GetMaximum();
    });
    EXPECT_EQ(maximum, c.maximum);
  }

  // The play-list selector lists the unit's play lists from the first one.
  CPlayAlbumSelector selector(&app, &app, slot::kHd, app.GetFrame(), 0);
  selector.Attach();
  EXPECT_EQ(selector.GetFirstNumber(), 501);
  EXPECT_EQ(selector.GetRowCount(), 10);
}

TEST_F(HdEdits, DivideMovesThePointOnTheUnitDividesAndUndoes) {
  ASSERT_TRUE(StartOnFirstTrack());
  const std::vector<int> before = Times(1);
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(deck->GetLastEdit(), -1) << "nothing to undo at the start";

  CDivideDlg dlg(&app, editcode::kHdUnit, nullptr);
  std::uint32_t start = 0, reported = 0;
  const int code = Run<CDivideDlg>(dlg, [&](CDivideDlg& d) {
    // The unit's rehearsal starts in the middle of the track.
    start = static_cast<std::uint32_t>(d.GetCount());
    // A step forward: the unit takes the point and reports it back.
    plat::SendMessage(&d, editmsg::kPointStep, static_cast<plat::WPARAM>(-1), editmsg::kStepForward);
    PumpUntil([&] { return static_cast<std::uint32_t>(d.GetCount()) == start + 1 && CountReceived(0x60, 0x46) > 0; });
    reported = static_cast<std::uint32_t>(d.GetCount());
    Ok(d);
  });
  EXPECT_EQ(start, sim::HdUnit::Units(before[0] / 2));
  EXPECT_EQ(reported, start + 1);
  EXPECT_EQ(code, plat::IDOK);
  std::vector<int> after;
  EXPECT_TRUE(PumpUntil([&] { return (after = Times(1)).size() == 3; }));
  if (after.size() == 3) {
    EXPECT_EQ(after[0] + after[1], before[0]);
    EXPECT_EQ(after[2], before[1]);
  }
  EXPECT_EQ(LastEditOnceReported(4), 4) << "a divide to undo";

  // The undo dialog names the divide and OK has the unit undo it.
  CEditFuncDlg undo(&app, editcode::kHdUnit, nullptr);
  EXPECT_EQ(undo.GetLastEditKind(), 4);
  EXPECT_EQ(Run<CEditFuncDlg>(undo, [](CEditFuncDlg& d) { Ok(d); }), plat::IDOK);
  EXPECT_TRUE(PumpUntil([&] { return Times(1) == before; }));
  EXPECT_EQ(LastEditOnceReported(-1), -1) << "nothing left to undo";
  // A second undo sends nothing.
  ForgetReceived();
  EXPECT_EQ(deck->UndoLastEdit(), -1);
  EXPECT_EQ(CountReceived(0x60, 0x35), 0);
}

TEST_F(HdEdits, ADivideTheUnitRefusesEndsTheDialogAsCancelled) {
  ASSERT_TRUE(StartOnFirstTrack());
  const std::vector<int> before = Times(1);
  CDivideDlg dlg(&app, editcode::kHdUnit, nullptr);
  const int code = Run<CDivideDlg>(dlg, [&](CDivideDlg& d) {
    // The slider at its start: the point 0, where nothing divides.
    plat::SendMessage(&d, editmsg::kDragReleased, 0, 0);
    PumpUntil([&] { return d.GetCount() == 0; });
    Ok(d);
  });
  EXPECT_EQ(code, plat::IDCANCEL);
  EXPECT_EQ(answers.boxes.size(), 1u) << "the unit's refusal is shown";
  EXPECT_EQ(Times(1), before);
  EXPECT_EQ(deck->GetLastEdit(), -1);
}

TEST_F(HdEdits, CombineJoinsTheTwoTracksOnTheUnit) {
  ASSERT_TRUE(StartOnFirstTrack());
  const std::vector<int> before = Times(1);
  ForgetReceived();
  CCombineDlg dlg(&app, editcode::kHdUnit, nullptr);
  EXPECT_EQ(dlg.GetFirst(), 1);
  EXPECT_EQ(dlg.GetSecond(), 2);
  EXPECT_EQ(Run<CCombineDlg>(dlg, [](CCombineDlg& d) { Ok(d); }), plat::IDOK);
  // The rehearsal of the pair, then the combine.
  EXPECT_EQ(CountReceived(0x60, 0x32), 1);
  stereo->Sync();
  EXPECT_EQ(stereo->Hd().range_a, 1);
  EXPECT_EQ(stereo->Hd().range_b, 2);
  EXPECT_TRUE(PumpUntil([&] { return Times(1) == std::vector<int>{before[0] + before[1]}; }));
  const sim::HdUnit::State hd = stereo->Hd();
  ASSERT_NE(hd.Album(1), nullptr);
  EXPECT_EQ(hd.Album(1)->tracks[0].title, "Harbour Lights");
  EXPECT_EQ(LastEditOnceReported(8), 8);

  // Cancelling a rehearsal ends it on the unit.
  ForgetReceived();
  EXPECT_EQ(deck->CancelEdit(), 0);
  EXPECT_EQ(CountReceived(0x60, 0x34), 1);
}

TEST_F(HdEdits, CounterKindAndEditMode) {
  ASSERT_TRUE(Start("hard-disk"));
  for (int kind : {16, 1, 0}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(deck->UpdatePlayTime(kind), 0);
    EXPECT_EQ(deck->GetTimeTrack(), kind);
  }
  // The edit mode stops a recording unit and leaves a stopped one alone.
  ForgetReceived();
  EXPECT_EQ(deck->EnterEditMode(), 0);
  EXPECT_EQ(CountReceived(0x60, 0x01), 0);
  stereo->Do([](sim::System& s) { s.hd()->mutable_state().play_state = sim::HdUnit::kRecordPause; });
  ASSERT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kRecordStandby; }, 100, 50));
  EXPECT_EQ(deck->EnterEditMode(), 0);
  EXPECT_TRUE(AdvanceUntil([&] { return deck->CurrentPlayState() == PlayState::kStop; }, 100, 50));
}

}  // namespace
