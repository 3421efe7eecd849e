// The MD edit dialogs against the simulated stereo, whose MD deck really
// applies the edits: each test drives a dialog as a person would (point
// steps, knob drags, keys, the swap and fast-search buttons, the choice
// dialog) and compares the deck's disc afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/quenday_app.h"
#include "mdedit/ab_erase_dlg.h"
#include "mdedit/choice_dlg.h"
#include "mdedit/combine_dlg.h"
#include "mdedit/divide_dlg.h"
#include "mdedit/fade_dlg.h"
#include "mdedit/move_track_dlg.h"
#include "platform/ui/app.h"
#include "tests/common/stereo_watch.h"
#include "tests/common/text_fit.h"
#include "link/program_messages.h"
#include "sim/fault.h"
#include "units/system_unit.h"
#include "tests/mdedit/mdedit_rig.h"

using plat::IDCANCEL;
using plat::IDOK;

namespace mdedittest {
namespace {

// A disc without groups: four SP tracks and an LP2 one.
constexpr char kPlainDisc[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Plain\n  track 3:20 sp One\n  track 4:05 sp Two\n  track 3:48 sp Three\n"
    "  track 2:30 sp Four\n  track 5:10 lp2 Five\n";

// A disc of short tracks: a deck that plays one runs into the next in
// seconds.
constexpr char kShortDisc[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "version md-a 1.10\nfunction cd\n"
    "md-a\n  title Short\n  track 0:15 sp Ten\n  track 0:20 sp Eleven\n  track 0:25 sp Twelve\n";


int64_t MsOfCount(int count, int mode) {
  int cluster = 0, sector = 0, group = 0;
  CMdDeck::SplitSoundGroups(count, &cluster, &sector, &group);
  return sim::MdDeck::AddressMs(static_cast<uint16_t>(cluster), static_cast<uint8_t>(sector),
                                static_cast<uint8_t>(group), mode);
}

using EditDialogs = EditRig;

// ---------------------------------------------------------------------------
// Divide

TEST_F(EditDialogs, DivideAtAStepAfterAKnobDragSplitsTheTrackThere) {
  Connect(kPlainDisc);
  PlayTrack(2);
  const std::vector<int64_t> before = TrackMs();
  CDivideDlg dlg(&app(), editcode::kMdA, nullptr);
  int target = 0;
  const int code = Run<CDivideDlg>(dlg, [&](CDivideDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(app().m_pModalDlg, &d);
    EXPECT_EQ(Sim().remote_mode, 2);
    const int start = d.GetCount();
    ASSERT_GT(start, 200);
    // The knob dragged 30 pixels right: one sound group a pixel.
    CDividePointWnd* bar = d.GetPointBar();
    const plat::RECT k = bar->KnobRect();
    const int skip = 89;
    const int knob = bar->GetKnob();
    test::MouseDown(bar, k.left + 7, k.top + 8 - skip);
    test::MouseMove(bar, k.left + 37, k.top + 8 - skip);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_TRUE(Shot(d, "divide_dialog_drag.png"));
    test::MouseUp(bar, k.left + 37, k.top + 8 - skip);
    // The deck's answer to the drop (the point it now holds) is taken
    // before the step: a late answer would put the point back behind it.
    ASSERT_TRUE(tavtest::CatchUp(*c->stereo, *c->watch, [] { plat::PumpPending(); }));
    const int moved = bar->GetKnob() - knob;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(d.GetCount(), start + moved);
    // Then one step forward with the right arrow key on the point figure.
    target = DivideStepTarget(start + moved, d.GetRecMode(), true);
    EXPECT_EQ(d.GetCurrent(), 0);
    test::PressKey(plat::VK_RIGHT, &d);
    ASSERT_TRUE(test::Flush());
    // The deck's answer to the step is taken last: the answer to the drop,
    // which the link's threads may still hold, can come before it.
    ASSERT_TRUE(tavtest::CatchUp(*c->stereo, *c->watch, [] { plat::PumpPending(); }));
    plat::PumpWaitUntil([&] { return d.GetCount() == target; }, std::chrono::milliseconds(tavtest::kPatienceMs));
    EXPECT_EQ(d.GetCount(), target);
    EXPECT_TRUE(Shot(d, "divide_dialog.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  const std::vector<int64_t> after = TrackMs();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after[1], MsOfCount(target, 0));
  EXPECT_EQ(after[1] + after[2], before[1]);
  EXPECT_EQ(md->GetTrackCount(0), 6);
  EXPECT_EQ(Sim().remote_mode, 0);
  EXPECT_EQ(app().m_pModalDlg, nullptr);
  EXPECT_TRUE(boxes.empty());
}

// The deck plays on under the open dialog for longer than the rest of the
// track: the rehearsal keeps it on the track the dialog shows, and OK
// divides that track at the point shown.
TEST_F(EditDialogs, DivideActsOnTheTrackItShowsWhileTheDeckPlaysOn) {
  Connect(kShortDisc);
  PlayTrack(1);
  c->stereo->Advance(10000);
  ASSERT_TRUE(tavtest::CatchUp(*c->stereo, *c->watch, [] { plat::PumpPending(); }));
  const std::vector<int64_t> before = TrackMs();
  CDivideDlg dlg(&app(), editcode::kMdA, nullptr);
  int shown = 0, point = 0;
  const int code = Run<CDivideDlg>(dlg, [&](CDivideDlg& d) {
    ASSERT_TRUE(test::Flush());
    shown = d.GetTrackSeconds();
    point = d.GetCount();
    // Five seconds of the track are left; twenty-five pass.
    c->stereo->Advance(25000);
    ASSERT_TRUE(tavtest::CatchUp(*c->stereo, *c->watch, [] { plat::PumpPending(); }));
    EXPECT_EQ(Sim().track, 1);
    EXPECT_EQ(d.GetCount(), point);
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(shown, 15);
  const std::vector<int64_t> after = TrackMs();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after[0], MsOfCount(point, 0));
  EXPECT_EQ(after[0] + after[1], before[0]);
  EXPECT_EQ(after[2], before[1]);
  EXPECT_EQ(after[3], before[2]);
  EXPECT_EQ(md->GetTrackCount(0), 4);
  EXPECT_TRUE(boxes.empty());
}

// ---------------------------------------------------------------------------
// Combine

TEST_F(EditDialogs, CombineAfterASwapJoinsTheSwappedPair) {
  Connect(kPlainDisc);
  Select(md, {2, 3});
  const std::vector<int64_t> before = TrackMs();
  CCombineDlg dlg(&app(), editcode::kMdA, nullptr);
  EXPECT_EQ(dlg.GetFirst(), 2);
  EXPECT_EQ(dlg.GetSecond(), 3);
  EXPECT_EQ(dlg.GetPosition(), 2);
  const int code = Run<CCombineDlg>(dlg, [&](CCombineDlg& d) {
    ASSERT_TRUE(test::Flush());
    Send(d, plat::WM_COMMAND, plat::MAKEWPARAM(CCombineDlg::kSwapId, plat::BN_CLICKED), 0);
    EXPECT_EQ(d.GetFirst(), 3);
    EXPECT_EQ(d.GetSecond(), 2);
    EXPECT_EQ(d.GetPosition(), 2);
    EXPECT_TRUE(Shot(d, "combine_dialog.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  const std::vector<int64_t> after = TrackMs();
  ASSERT_EQ(after.size(), before.size() - 1);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1] + before[2]);
  EXPECT_EQ(after[2], before[3]);
  EXPECT_EQ(Sim().remote_mode, 0);
  EXPECT_TRUE(boxes.empty());
}

// The deck refuses: one box with its text, IDCANCEL, the deck back in
// remote mode 0 and the disc as it was.
TEST_F(EditDialogs, RefusalsShowOneBoxAndEndInRemoteModeZero) {
  struct Case {
    const char* name;
    std::initializer_list<int> selected;
    bool refuseCombine;  // the deck answers the combine with an error
    int expectedError;   // at opening (0: none)
  };
  const Case cases[] = {
      {"MixedModesAtOpening", {4, 5}, false, deckres::kMixedModes},
      {"CombineRefusedOnOk", {1, 2}, true, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Connect(kPlainDisc);
    boxes.clear();
    Select(md, cs.selected);
    if (cs.refuseCombine) c->stereo->InjectFault(sim::Fault::Error(0xB0, 0x33));
    const std::vector<int64_t> before = TrackMs();
    CCombineDlg dlg(&app(), editcode::kMdA, nullptr);
    const int code = Run<CCombineDlg>(dlg, [&](CCombineDlg& d) {
      if (!d.IsEnded()) Ok(d);
    });
    EXPECT_EQ(code, IDCANCEL);
    EXPECT_EQ(boxes.size(), 1u);
    if (cs.expectedError != 0 && !boxes.empty()) {
      std::string text;
      md->GetErrorText(cs.expectedError, &text);
      EXPECT_EQ(boxes[0], text);
    }
    EXPECT_EQ(TrackMs(), before);
    EXPECT_FALSE(md->IsRemoteMode());
    EXPECT_EQ(Sim().remote_mode, 0);
    c.reset();
  }
}

// ---------------------------------------------------------------------------
// A-B Erase

TEST_F(EditDialogs, AbEraseRunsItsFourStatesWithTheFastSearch) {
  Connect(kPlainDisc);
  PlayTrack(1);
  const std::vector<int64_t> before = TrackMs();
  CABEraseDlg dlg(&app(), editcode::kMdA, nullptr);
  int64_t a = 0, b = 0;
  const int code = Run<CABEraseDlg>(dlg, [&](CABEraseDlg& d) {
    ASSERT_TRUE(test::Flush());
    EXPECT_EQ(d.GetState(), 0);
    EXPECT_TRUE(Shot(d, "ab_erase_dialog_a.png"));
    Ok(d);
    EXPECT_EQ(d.GetState(), 1);
    // Fast forward while the button is held.
    const plat::RECT ff = d.FastForwardRect();
    test::PostMouseDown(&d, ff.left + 5, ff.top + 5);
    test::PostMouseUp(&d, ff.left + 5, ff.top + 5);
    ASSERT_TRUE(test::Flush());
    EXPECT_FALSE(d.IsSearching());
    EXPECT_EQ(d.GetState(), 1);
    EXPECT_TRUE(Shot(d, "ab_erase_dialog_search.png"));
    Ok(d);
    EXPECT_EQ(d.GetState(), 2);
    // B a step back, on the deck too.
    const int count = d.GetCount();
    Send(d, editmsg::kPointStep, static_cast<plat::WPARAM>(-1), editmsg::kStepBack);
    EXPECT_EQ(d.GetCount(), AbEraseStepTarget(count, d.GetRecMode(), false));
    EXPECT_TRUE(Shot(d, "ab_erase_dialog_b.png"));
    const sim::MdDeck::State st = Sim();
    a = std::max<int64_t>(st.ab_ms[0], 0);
    b = st.ab_ms[1];
    EXPECT_EQ(b, MsOfCount(d.GetCount(), 0));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  ASSERT_GT(b, a);
  const std::vector<int64_t> after = TrackMs();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0] - (b - a));
  EXPECT_EQ(Sim().remote_mode, 0);
  EXPECT_TRUE(boxes.empty());
}

// The point dialogs ask the deck for its time of track 0 as they open and,
// as they end (OK or Cancel), for the time of the track its last time report
// named, so that the deck's displays go back to that track.
TEST_F(EditDialogs, PointDialogsGiveTheDeckItsTimeTrackBack) {
  const struct {
    const char* name;
    std::function<std::unique_ptr<CMdEditDlg>(EditRig&)> make;
    bool ok;
  } cases[] = {
      {"DivideOk", [](EditRig& r) { return std::make_unique<CDivideDlg>(&r.app(), editcode::kMdA, nullptr); }, true},
      {"AbEraseCancel", [](EditRig& r) { return std::make_unique<CABEraseDlg>(&r.app(), editcode::kMdA, nullptr); },
       false},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.name);
    Connect(kPlainDisc);
    PlayTrack(2);
    ASSERT_EQ(md->UpdatePlayTime(), 0);  // the deck's time report: track 2
    ASSERT_EQ(md->GetTimeTrack(), 2);
    std::mutex lock;
    std::vector<std::string> asked;  // the byte of each time request to MD-A
    c->stereo->SetTrace([&](const std::string& line) {
      const std::size_t at = line.find("rx 050060B028");
      if (at == std::string::npos) return;
      const std::lock_guard<std::mutex> g(lock);
      asked.push_back(line.substr(at + 13, 2));
    });
    std::unique_ptr<CMdEditDlg> dlg = cs.make(*this);
    const int code = Run<CMdEditDlg>(*dlg, [&](CMdEditDlg& d) {
      ASSERT_TRUE(test::Flush());
      if (cs.ok) Ok(d);
      else Send(d, plat::WM_COMMAND, plat::MAKEWPARAM(IDCANCEL, plat::BN_CLICKED), 0);
    });
    EXPECT_EQ(code, cs.ok ? IDOK : IDCANCEL);
    c->stereo->SetTrace(nullptr);
    const std::lock_guard<std::mutex> g(lock);
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked.front(), "00");
    EXPECT_EQ(asked.back(), "02");
    dlg.reset();
    c.reset();
  }
}

// A step that fails goes back to the state before it, with no wait cursor
// and no capture left.
TEST_F(EditDialogs, AFailedAbEraseStepReturnsToItsState) {
  Connect(kPlainDisc);
  PlayTrack(1);
  CABEraseDlg dlg(&app(), editcode::kMdA, nullptr);
  const int code = Run<CABEraseDlg>(dlg, [&](CABEraseDlg& d) {
    ASSERT_TRUE(test::Flush());
    Ok(d);
    Ok(d);
    ASSERT_EQ(d.GetState(), 2);
    c->stereo->InjectFault(sim::Fault::Error(0xB0, 0x39));
    Ok(d);
    EXPECT_EQ(d.GetState(), 2);
    EXPECT_EQ(app().m_bWaitCursor, 0);
    EXPECT_EQ(plat::GetCapture(), nullptr);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(boxes.size(), 1u);
    Send(d, plat::WM_COMMAND, plat::MAKEWPARAM(IDCANCEL, plat::BN_CLICKED), 0);
  });
  EXPECT_EQ(code, IDCANCEL);
  EXPECT_EQ(Sim().remote_mode, 0);
}

// ---------------------------------------------------------------------------
// Move and the group choice

TEST_F(EditDialogs, MoveToTrackOne) {
  Connect(kPlainDisc);
  PlayTrack(3);
  const std::vector<std::string> before = Titles();
  CMoveTrackDlg dlg(&app(), editcode::kMdA, nullptr, 1);
  EXPECT_EQ(dlg.GetFromTrack(), 3);
  EXPECT_EQ(dlg.GetToTrack(), 4);
  const int code = Run<CMoveTrackDlg>(dlg, [&](CMoveTrackDlg& d) {
    ASSERT_TRUE(test::Flush());
    d.GetTrackField()->SetText("1");
    EXPECT_TRUE(Shot(d, "move_dialog.png"));
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  const std::vector<std::string> after = Titles();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[2]);
  EXPECT_EQ(after[1], before[0]);
  EXPECT_EQ(after[2], before[1]);
  EXPECT_TRUE(boxes.empty());
}

// The track field opens focused with its number selected: typed digits
// replace it. Enter or Space in the field does nothing (OK moves to the
// typed track); Escape leaves without a move.
TEST_F(EditDialogs, MoveTakesTheTypedTrackOnOk) {
  const struct {
    int key;
    int result;
    bool moved;
  } cases[] = {{plat::VK_RETURN, IDOK, true}, {plat::VK_SPACE, IDOK, true}, {plat::VK_ESCAPE, IDCANCEL, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    Connect(kPlainDisc);
    // Track 3 chosen on a deck at rest (a deck that changes its track
    // meanwhile closes the dialog).
    Select(md, {3});
    const std::vector<std::string> before = Titles();
    CMoveTrackDlg dlg(&app(), editcode::kMdA, nullptr, 1);
    const int code = Run<CMoveTrackDlg>(dlg, [&](CMoveTrackDlg& d) {
      ASSERT_TRUE(test::Flush());
      EXPECT_TRUE(plat::GetFocus() == d.GetTrackField() || plat::IsChild(d.GetTrackField(), plat::GetFocus()));
      test::PressKey('1', nullptr);
      test::PressKey(k.key, nullptr);
      ASSERT_TRUE(test::Flush());
      if (k.key == plat::VK_ESCAPE) return;
      EXPECT_FALSE(d.IsEnded());
      EXPECT_EQ(Titles(), before) << "the key in the field moved the track";
      Ok(d);
      ASSERT_TRUE(test::Flush());
    });
    EXPECT_EQ(code, k.result);
    const std::vector<std::string> after = Titles();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], k.moved ? before[2] : before[0]);
    c.reset();
  }
}

// Each target shows its own sentence: the MD's, and the hard-disk unit's in
// track mode and in album mode (which ends in "to track "). The unit's
// track mode, grown by 34 pixels, has OK and Cancel 34 pixels further apart.
TEST_F(EditDialogs, MoveShowsTheSentenceOfItsTarget) {
  ASSERT_NE(ConnectWithHardDisk(), nullptr);
  using plat::LoadString;
  struct Case {
    const char* name;
    int code, album, albumModeValue;
    std::vector<std::string> texts;
    int widerGap;  // OK to Cancel, beyond the MD dialog's
  };
  const Case cases[] = {
      {"Md", editcode::kMdA, 1, 0, {"1", LoadString(61218), LoadString(61219)}, 0},
      {"HardDiskTrack", editcode::kHdUnit, 1, 0,
       {LoadString(63400) + "1" + LoadString(63401) + "2", LoadString(63402), LoadString(63401)}, 34},
      {"HardDiskAlbum", editcode::kHdUnit, 0, 2, {LoadString(63400) + "2", LoadString(63402), LoadString(61219)}, 0},
  };
  tavtest::TextFitWatch fit;
  int mdGap = -1;
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    CMoveTrackDlg dlg(&app(), cs.code, nullptr, cs.album, cs.albumModeValue);
    std::vector<std::string> texts;
    Run<CMoveTrackDlg>(dlg, [&](CMoveTrackDlg& d) {
      ASSERT_TRUE(test::Flush());
      plat::RECT ok{}, cancel{};
      plat::GetWindowRect(d.GetDlgItem(plat::IDOK), &ok);
      plat::GetWindowRect(d.GetDlgItem(IDCANCEL), &cancel);
      const int gap = cancel.left - ok.right;
      if (mdGap < 0) mdGap = gap;
      EXPECT_EQ(gap, mdGap + cs.widerGap);
      for (const CMoveTrackDlg::TextPiece& p : d.TextPieces()) texts.push_back(p.text);
      EXPECT_TRUE(Shot(d, std::string("move_sentence_") + cs.name + ".png"));
      d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(texts, cs.texts);
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// The main frame's status popup as the group work uses it: what was shown
// and when it was asked to go.
class PopupFrame : public plat::Window, public CStatusPopupApi {
 public:
  bool IsStatusPopupShown() const override { return shown; }
  int ShowStatusPopupText(int kind, const std::string& text, unsigned, int) override {
    shown = kind == kShow;
    calls.push_back(kind == kShow ? "show " + text : "hide");
    return 0;
  }
  void SetStatusPopupText(const std::string&) override {}
  bool shown = false;
  std::vector<std::string> calls;
};

// A group edit and a disc title written in group mode show their progress
// in the main frame's popup, and ask it to go when they end.
TEST_F(EditDialogs, GroupWorkShowsItsProgressInTheStatusPopup) {
  Connect("k704vt");
  md->Groups().SetGroupMode(1);
  ASSERT_TRUE(md->IsGroupMode());
  PopupFrame frame;
  app().SetMainWnd(&frame);
  struct Case {
    const char* name;
    std::function<int()> work;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // The group edit writes the titles back and reads them again inside
      // its own notice.
      {"group edit",
       [&] { return md->Groups().AddTracksToGroup(2, 6, 0); },
       {"show Group Editing...", "show Group Writing...", "hide", "show Group Reading...", "hide", "hide"}},
      {"disc title", [&] { return md->SetDiscTitle(1, "Road Songs", 0); },
       {"show Group Writing...", "hide", "show Group Reading...", "hide"}},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    frame.calls.clear();
    EXPECT_EQ(cs.work(), 0);
    EXPECT_EQ(frame.calls, cs.calls);
    EXPECT_FALSE(frame.shown);
  }
  app().SetMainWnd(nullptr);
}

TEST_F(EditDialogs, MoveInGroupModeAsksThroughTheChoiceDialog) {
  Connect("k704vt");
  PlayTrack(7);
  CMoveTrackDlg dlg(&app(), editcode::kMdA, nullptr, 1);
  std::vector<int> offered;
  const int code = Run<CMoveTrackDlg>(
      dlg,
      [&](CMoveTrackDlg& d) {
        ASSERT_TRUE(test::Flush());
        d.GetTrackField()->SetText("4");
        Ok(d);
      },
      [&](plat::Dialog& nested) {
        auto* choice = dynamic_cast<CChoiceDlg*>(&nested);
        ASSERT_NE(choice, nullptr);
        for (const CChoiceDlg::Answer& a : choice->GetAnswers()) offered.push_back(a.value);
        EXPECT_EQ(choice->GetDlgItemText(CChoiceDlg::kAnswerIds[0]), "Immediately previous group");
        EXPECT_TRUE(Shot(*choice, "choice_dialog.png"));
        // A click on the first answer, while the Move dialog's edit runs.
        plat::HWND button = choice->GetDlgItem(CChoiceDlg::kAnswerIds[0]);
        test::PostMouseDown(button, 10, 8);
        test::PostMouseUp(button, 10, 8);
      });
  EXPECT_EQ(code, IDOK);
  EXPECT_EQ(offered, (std::vector<int>{1, 2, 4}));
  std::string title, title2;
  md->GetLiveDiscTitles(0, &title, &title2);
  EXPECT_EQ(title, "0;Road Songs//1-4;Morning//5-6;Evening//");
  EXPECT_EQ(Titles()[3], "Coming Home");
}

// Every answer of the choice dialog shows: no button lies under the question
// (which would paint over it) or outside the dialog.
TEST_F(EditDialogs, TheChoiceQuestionLeavesItsAnswersInSight) {
  Connect("k704vt");
  for (const int flags : {0x7, 0x30, 0x100, 0x200}) {
    SCOPED_TRACE(flags);
    CChoiceDlg dlg(&app(), &app(), nullptr, flags);
    bool shown = false;
    Run<CChoiceDlg>(dlg, [&](CChoiceDlg& d) {
      shown = true;
      ASSERT_TRUE(test::Flush());
      plat::RECT client, question;
      plat::GetWindowRect(&d, &client);
      plat::GetWindowRect(d.GetDlgItem(CChoiceDlg::kTextId), &question);
      for (std::size_t i = 0; i < d.GetAnswers().size(); ++i) {
        plat::RECT button, overlap;
        plat::GetWindowRect(d.GetDlgItem(CChoiceDlg::kAnswerIds[i]), &button);
        EXPECT_FALSE(plat::IntersectRect(&overlap, question, button)) << "answer " << i;
        EXPECT_TRUE(button.left >= client.left && button.right <= client.right && button.top >= client.top &&
                    button.bottom <= client.bottom)
            << "answer " << i;
      }
      EXPECT_TRUE(Shot(d, "choice_" + std::to_string(flags) + ".png"));
      d.EndDialog(plat::IDCANCEL);
    });
    EXPECT_TRUE(shown) << "the question never showed";
  }
}

// ---------------------------------------------------------------------------
// The frame: keys, busy, function change

// Enter and Space act on the focused item; while the application is busy
// (wait cursor) no key is taken.
TEST_F(EditDialogs, KeysActOnTheFocusedItemUnlessBusy) {
  struct Case {
    const char* name;
    int focus;  // 0 OK, 1 swap, 2 Cancel
    int key;
    bool busy;
    int expected;  // the dialog's result; 0: still open
    int tracksGone;
  };
  const Case cases[] = {
      {"EnterOnCancel", 2, plat::VK_RETURN, false, IDCANCEL, 0},
      {"SpaceOnCancel", 2, plat::VK_SPACE, false, IDCANCEL, 0},
      {"EnterOnOk", 0, plat::VK_RETURN, false, IDOK, 1},
      {"SpaceOnOk", 0, plat::VK_SPACE, false, IDOK, 1},
      {"EnterOnSwapSwaps", 1, plat::VK_RETURN, false, 0, 0},
      {"BusyTakesNoKey", 2, plat::VK_RETURN, true, 0, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Connect(kPlainDisc);
    Select(md, {1, 2});
    const std::size_t count = TrackMs().size();
    CCombineDlg dlg(&app(), editcode::kMdA, nullptr);
    bool open = false;
    int first = 0;
    const int code = Run<CCombineDlg>(dlg, [&](CCombineDlg& d) {
      ASSERT_TRUE(test::Flush());
      while (d.GetCurrent() != cs.focus) test::PressKey(plat::VK_TAB, &d);
      ASSERT_TRUE(test::Flush());
      if (cs.busy) app().DoWaitCursor(1);
      test::PressKey(cs.key, &d);
      ASSERT_TRUE(test::Flush());
      if (cs.busy) app().DoWaitCursor(-1);
      open = !d.IsEnded();
      first = d.GetFirst();
      if (open) d.EndDialog(0);
    });
    EXPECT_EQ(open ? 0 : code, cs.expected);
    EXPECT_EQ(TrackMs().size(), count - static_cast<std::size_t>(cs.tracksGone));
    EXPECT_EQ(first, cs.focus == 1 && !cs.busy ? 2 : 1);
    c.reset();
  }
}

// The point dialogs open with the focus on their point: the ring shows
// there (drawn by the point's own window, which covers the dialog's face),
// and Enter there does nothing; Tab to OK and Enter runs OK.
TEST_F(EditDialogs, EnterActsWhereTheFocusRingShows) {
  struct Case {
    const char* name;
    int track;
    std::function<std::unique_ptr<CMdEditDlg>(EditRig&)> make;
    int tabsToOk;
    // What OK did: the divide ended, the A-B erase confirmed A, the fade
    // sent its closing packet.
    std::function<bool(CMdEditDlg&, EditRig&)> okRan;
  };
  const Case cases[] = {
      {"Divide", 2, [](EditRig& r) { return std::make_unique<CDivideDlg>(&r.app(), editcode::kMdA, nullptr); }, 1,
       [](CMdEditDlg& d, EditRig& r) { return d.IsEnded() && r.TrackMs().size() == 6; }},
      {"AbErase", 1, [](EditRig& r) { return std::make_unique<CABEraseDlg>(&r.app(), editcode::kMdA, nullptr); }, 1,
       [](CMdEditDlg& d, EditRig&) { return static_cast<CABEraseDlg&>(d).GetState() == 1; }},
      {"FadeIn", 1, [](EditRig& r) { return std::make_unique<CFadeInDlg>(&r.app(), editcode::kMdA, nullptr); }, 5,
       [](CMdEditDlg& d, EditRig& r) { return d.IsEnded() && r.Sim().sf_applying; }},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    Connect(kPlainDisc);
    PlayTrack(cs.track);
    std::unique_ptr<CMdEditDlg> dlg = cs.make(*this);
    bool ran = false;
    Run<CMdEditDlg>(*dlg, [&](CMdEditDlg& d) {
      ran = true;
      ASSERT_TRUE(test::Flush());
      ASSERT_EQ(d.GetCurrent(), 0);
      plat::RECT ring = d.GetItem(0).rc;
      plat::InflateRect(&ring, 3, 3);
      const plat::Bitmap opened = test::Grab(&d);
      EXPECT_TRUE(Shot(d, std::string("focus_at_opening_") + cs.name + ".png"));
      const std::size_t edits = Sim().edits, tries = Sim().sf_steps.size();
      test::PressKey(plat::VK_RETURN, &d);
      ASSERT_TRUE(test::Flush());
      EXPECT_FALSE(d.IsEnded());
      EXPECT_FALSE(cs.okRan(d, *this));
      EXPECT_EQ(Sim().edits, edits);
      EXPECT_EQ(Sim().sf_steps.size(), tries);
      for (int i = 0; i < cs.tabsToOk; ++i) test::PressKey(plat::VK_TAB, &d);
      ASSERT_TRUE(test::Flush());
      ASSERT_EQ(d.GetCurrent(), d.GetOkItem());
      // The ring left the point: what it showed there was the ring.
      const plat::Bitmap moved = test::Grab(&d);
      int changed = 0;
      for (int y = ring.top; y < ring.bottom; ++y)
        for (int x = ring.left; x < ring.right; ++x) changed += opened.GetPixel(x, y) != moved.GetPixel(x, y);
      EXPECT_GT(changed, 0) << "no focus ring around the point at opening";
      test::PressKey(plat::VK_RETURN, &d);
      ASSERT_TRUE(test::Flush());
      ASSERT_TRUE(PumpUntil([&] { return cs.okRan(d, *this); }));
      if (!d.IsEnded()) d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(ran);
    dlg.reset();
    c.reset();
  }
}

// A second OK while the combine waits for the deck does nothing.
TEST_F(EditDialogs, ASecondOkWhileTheEditWaitsDoesNothing) {
  Connect(kPlainDisc);
  Select(md, {1, 2});
  const std::size_t count = TrackMs().size();
  CCombineDlg dlg(&app(), editcode::kMdA, nullptr);
  bool busySeen = false;
  const int code = Run<CCombineDlg>(dlg, [&](CCombineDlg& d) {
    ASSERT_TRUE(test::Flush());
    // Queued now, handled while the combine's requests wait for the deck.
    test::PostCall([&] {
      busySeen = d.IsEditBusy();
      Ok(d);
    });
    Ok(d);
  });
  EXPECT_EQ(code, IDOK);
  EXPECT_TRUE(busySeen);
  EXPECT_EQ(TrackMs().size(), count - 1);
  EXPECT_TRUE(boxes.empty());
}

// A function change of the main unit (link class 2 here) closes each edit
// dialog with its rehearsal cancelled.
TEST_F(EditDialogs, FunctionChangeClosesEveryEditDialog) {
  Connect(kPlainDisc);
  PlayTrack(2);
  ASSERT_EQ(c->doc->GetMainUnit()->GetLinkClass(), linkclass::kMainUnit);
  auto close = [&](CMdEditDlg& d) {
    Send(d, appmsg::kDialogReport, CMdEditDlg::kReportFunctionChanged, 0);
    ASSERT_TRUE(test::Flush());
    EXPECT_TRUE(d.IsEnded());
  };
  {
    CDivideDlg d(&app(), editcode::kMdA, nullptr);
    EXPECT_EQ(Run<CDivideDlg>(d, [&](CDivideDlg& x) { close(x); }), IDCANCEL);
  }
  {
    CABEraseDlg d(&app(), editcode::kMdA, nullptr);
    EXPECT_EQ(Run<CABEraseDlg>(d, [&](CABEraseDlg& x) { close(x); }), IDCANCEL);
  }
  {
    CCombineDlg d(&app(), editcode::kMdA, nullptr);
    EXPECT_EQ(Run<CCombineDlg>(d, [&](CCombineDlg& x) { close(x); }), IDCANCEL);
  }
  {
    CMoveTrackDlg d(&app(), editcode::kMdA, nullptr, 1);
    EXPECT_EQ(Run<CMoveTrackDlg>(d, [&](CMoveTrackDlg& x) { close(x); }), IDCANCEL);
  }
  EXPECT_EQ(TrackMs().size(), 5u);
  EXPECT_EQ(Sim().remote_mode, 0);
}

// ---------------------------------------------------------------------------
// The hard-disk unit's targets (function code 13), through the stand-in

TEST_F(EditDialogs, HardDiskTargetsGetTheUnitsCalls) {
  struct Case {
    const char* name;
    int checkResult, editResult;
    std::function<int(EditRig&)> run;
    int expected;
    std::vector<std::string> calls;
    std::size_t boxes;
  };
  auto divide = [](EditRig& rig) {
    CDivideDlg dlg(&rig.app(), editcode::kHdUnit, nullptr);
    return rig.Run<CDivideDlg>(dlg, [](CDivideDlg& d) {
      if (d.IsEnded()) return;
      Send(d, editmsg::kPointStep, static_cast<plat::WPARAM>(-1), editmsg::kStepForward);
      // The unit's manager reports 0x0000044C, most significant byte first.
      Send(d, CDivideDlg::kHdPointMessage, 0x4C040000, 0);
      EXPECT_EQ(d.GetCount(), 0x44C);
      Ok(d);
    });
  };
  auto combine = [](EditRig& rig) {
    CCombineDlg dlg(&rig.app(), editcode::kHdUnit, nullptr);
    return rig.Run<CCombineDlg>(dlg, [](CCombineDlg& d) { Ok(d); });
  };
  auto move = [](EditRig& rig) {
    CMoveTrackDlg dlg(&rig.app(), editcode::kHdUnit, nullptr, 1);
    return rig.Run<CMoveTrackDlg>(dlg, [](CMoveTrackDlg& d) {
      ASSERT_TRUE(test::Flush());
      EXPECT_EQ(d.GetToTrack(), 3);
      d.GetAlbumField()->SetText("2");
      d.GetTrackField()->SetText("4");
      EXPECT_TRUE(Shot(d, "move_dialog_hd.png"));
      Ok(d);
    });
  };
  const Case cases[] = {
      {"Divide", 0, 0, divide, IDOK,
       {"enter", "remote 2", "begin-divide", "check", "point 1001", "divide", "remote 0"}, 0},
      {"DivideRefusedAtOpening", deckres::kOver400, 0, divide, IDCANCEL,
       {"enter", "remote 2", "begin-divide", "check", "cancel", "remote 0"}, 1},
      {"DivideRefused", 0, deckres::kOver20000, divide, IDCANCEL,
       {"enter", "remote 2", "begin-divide", "check", "point 1001", "divide", "cancel", "remote 0"}, 1},
      {"Combine", 0, 0, combine, IDOK, {"enter", "remote 2", "begin-combine 2/3", "combine 2/3", "remote 0"}, 0},
      {"MoveToAnotherAlbum", 0, 0, move, IDOK, {"enter", "remote 2", "move 1/2 2/4", "remote 0"}, 0},
      {"MoveRefused", 0, deckres::kGroupTextFull, move, IDCANCEL, {"enter", "remote 2", "move 1/2 2/4", "remote 0"}, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    FakeHdUnit* unit = ConnectWithHardDisk();
    ASSERT_NE(unit, nullptr);
    unit->calls.clear();
    unit->checkResult = cs.checkResult;
    unit->editResult = cs.editResult;
    EXPECT_EQ(cs.run(*this), cs.expected);
    EXPECT_EQ(unit->calls, cs.calls);
    EXPECT_EQ(boxes.size(), cs.boxes);
    c.reset();
  }
}

}  // namespace
}  // namespace mdedittest
