// The program when the stereo is gone, in one process against the
// simulated stereo on a fast clock: the line hangs up (the user is told,
// Retry connects again once the stereo is back and the MD disc is read
// again), and the stereo falls silent while the MD plays (the deck shows
// stopped, the user is told, Cancel ends the program); the line hangs up
// while the hard-disk unit of a stereo without the MD deck records (the run
// ends, the user is told that the recording may go on).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <algorithm>
#include <memory>

#include "app/deck_error.h"
#include "app/link_loss.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "mdedit/ab_erase_dlg.h"
#include "mdedit/combine_dlg.h"
#include "mdedit/divide_dlg.h"
#include "mdedit/erase_dlg.h"
#include "mdedit/move_track_dlg.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "sim/console.h"
#include "sim/fault.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/frame/program_fixture.h"
#include "tests/hdunit/hd_program_rig.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"

namespace {

using apptest::Answers;
using frametest::Program;

constexpr std::uint8_t kLossMdA = 0xB0, kLossMdPlay = 0x00;
// The fixture's clock runs about this many times faster than real time.
constexpr double kLossClockFactor = 5;

bool PumpWithin(const std::function<bool()>& pred, int seconds = 20) {
  return plat::PumpWaitUntil(pred, std::chrono::seconds(seconds));
}

// How long the stereo's line stays down when it hangs up.
constexpr std::int64_t kLineDownMs = 5000;

// COM1 names the stereo's terminal by a fixed link in `folder`, as a
// device's name stays when its cable is plugged in again.
bool PutOnALink(sim::Stereo& stereo, const std::string& folder) {
  const std::string link = folder + "/com1";
  if (stereo.OpenPty(link).empty()) return false;
  ::setenv("TAVREL_COM1", link.c_str(), 1);
  return true;
}

// The hung-up stereo's time runs on until its new terminal is open.
bool ComesBack(sim::Stereo& stereo) {
  stereo.Advance(kLineDownMs);
  return tavtest::WaitUntil([&] { return !stereo.PtyPath().empty(); });
}

TEST_F(Program, AHungUpLineIsToldAndRetryConnectsAgainOnceTheStereoIsBack) {
  ASSERT_TRUE(PutOnALink(*stereo, home.Path()));
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  ASSERT_NE(app.GetLinkLoss(), nullptr);

  // The first Retry comes before the stereo is back: the box comes again;
  // the second finds it.
  answers.QueueBoxAnswers({plat::IDRETRY, plat::IDRETRY});
  answers.onBox = [&](const Answers::Box&) {
    if (answers.boxes.size() != 2) return;
    ASSERT_TRUE(ComesBack(*stereo));
  };
  stereo->InjectFault(sim::Fault::HangUp(kLineDownMs));
  ASSERT_TRUE(PumpWithin([&] { return answers.boxes.size() == 2 && app.GetLink()->IsConnected(); }))
      << answers.boxes.size() << " boxes";
  ASSERT_TRUE(PumpWithin([&] {
    return app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering && !md->Edits().IsTrackListUnsure();
  }));
  EXPECT_EQ(answers.boxes[0].text, plat::LoadString(kIdsNoResponse));
  EXPECT_EQ(answers.boxes[1].text, plat::LoadString(kIdsNoResponse));
  EXPECT_EQ(app.GetLink()->GetEventMask(), kEventMaskAll);
  EXPECT_EQ(app.GetLink()->GetEventMode(), 1);
  EXPECT_EQ(md->GetDiscState(0), discstate::kLoaded);
  EXPECT_EQ(md->GetTrackCount(0), 7);
  EXPECT_EQ(app.m_nExitRequested, 0);
}

// The user puts another disc into the changer while the line is down: once
// Retry connects, the bar shows the disc read anew, as a full repaint would.
TEST_F(Program, ADiscChangedWhileTheLineWasDownShowsOnceRetryConnectsAgain) {
  ASSERT_TRUE(PutOnALink(*stereo, home.Path()));
  ASSERT_EQ(app.InitInstance(), 1);
  CCdDeck* cd = app.m_pDoc->GetCdChanger();
  const plat::Window* bar = app.MainBarWindow();
  ASSERT_NE(cd, nullptr);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(cd->GetCurrentDisc(), 1);
  const int tracksBefore = cd->GetTrackCount(1);

  answers.QueueBoxAnswers({plat::IDRETRY});
  answers.onBox = [&](const Answers::Box&) {
    sim::Console console(*stereo);
    for (const char* line : {"open", "out 1", "in 1 9", "close"}) console.Run(line);
    ASSERT_TRUE(ComesBack(*stereo));
  };
  stereo->InjectFault(sim::Fault::HangUp(kLineDownMs));
  ASSERT_TRUE(PumpWithin([&] {
    return answers.boxes.size() == 1 && app.GetLink()->IsConnected() &&
           app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering;
  }));
  ASSERT_NE(tracksBefore, 9);
  EXPECT_EQ(cd->GetTrackCount(1), 9);

  plat::PumpPending();
  const std::vector<std::uint32_t> shown = plat::test::GrabSurface(bar->GetSafeHwnd());
  plat::InvalidateRect(bar->GetSafeHwnd(), nullptr, true);
  plat::UpdateWindow(bar->GetSafeHwnd());
  EXPECT_TRUE(shown == plat::test::GrabSurface(bar->GetSafeHwnd())) << "the bar still shows the disc before";
}

// A timer program stored as the line went reached the stereo, but its
// report did not reach the program: once Retry connects again, the shown
// timer window reads the unit again.
TEST_F(Program, TheTimerWindowReadsTheUnitAgainOnceRetryConnectsAgain) {
  ASSERT_TRUE(PutOnALink(*stereo, home.Path()));
  ASSERT_EQ(app.InitInstance(), 1);
  app.OpenTimerWindow();
  ASSERT_FALSE(factory.timerWins.empty());
  apptest::FakeTimerWin* timer = factory.timerWins.back();
  timer->calls.clear();

  answers.QueueBoxAnswers({plat::IDRETRY});
  answers.onBox = [&](const Answers::Box&) {
    EXPECT_TRUE(timer->calls.empty()) << "read while the line was down";
    ASSERT_TRUE(ComesBack(*stereo));
  };
  stereo->InjectFault(sim::Fault::HangUp(kLineDownMs));
  ASSERT_TRUE(PumpWithin([&] {
    return answers.boxes.size() == 1 && app.GetLink()->IsConnected() &&
           app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering;
  }));
  EXPECT_EQ(timer->calls, std::vector<std::string>{"ReadUnitAgain"});
}

TEST_F(Program, AStereoSilentWhileTheMdPlaysIsToldAndCancelEndsTheProgram) {
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  stereo->RunInRealTime(true, kLossClockFactor);
  stereo->FrontPanel(kLossMdA, kLossMdPlay);
  ASSERT_TRUE(PumpWithin([&] { return md->CurrentPlayState() == PlayState::kPlay; }));

  answers.QueueBoxAnswers({plat::IDCANCEL});
  stereo->InjectFault(sim::Fault::Drop());
  ASSERT_TRUE(PumpWithin([&] { return !answers.boxes.empty() && app.m_nExitRequested != 0; }, 60));
  EXPECT_EQ(answers.boxes[0].text, plat::LoadString(kIdsNoResponse));
  EXPECT_EQ(md->CurrentPlayState(), PlayState::kStop);
  EXPECT_TRUE(md->Edits().IsTrackListUnsure());
  EXPECT_FALSE(app.GetLink()->IsConnected());
}

// The line drops during a combine for longer than a request waits: the
// combine dialog goes with the link (the lost link's box tells it), and
// while the user is asked about it the program tries the stereo again; once
// it answers the MD disc is read again at once (the list shows what the
// deck holds: the tracks combined when the request reached the deck before
// the loss was noticed, else as they were, and then the deck's word that
// the combine failed follows), and the question goes, whatever the user
// does with it afterwards.
TEST_F(Program, TheDiscIsReadAgainOnceTheStereoAnswersAfterADropDuringACombine) {
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  // The stereo's time is the program's: the drop outlasts the program's
  // waits however fast the clock runs.
  const std::int64_t offset = stereo->Now() - static_cast<std::int64_t>(fast.Clock().NowMs());
  stereo->FollowClock([this, offset] { return offset + static_cast<std::int64_t>(fast.Clock().NowMs()); });
  const int before = md->GetTrackCount(0);
  ASSERT_GT(before, 2);
  // Whether the combine reaches the deck before the program notices the
  // silence depends on the machine's pace; the list must show the deck.
  auto OnTheDeck = [this] {
    const sim::MdDeck::State state = stereo->Md(0);
    return static_cast<int>(state.disc->tracks.size());
  };
  for (int t : {1, 2}) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) | trackflag::kSelected, 0);

  const std::string lost = plat::LoadString(kIdsNoResponse);
  bool asked = false, readWhileAsked = false;
  answers.onBox = [&](const Answers::Box& box) {
    if (box.text != lost) return;
    asked = true;
    // The user leaves the question open; the line comes back meanwhile.
    readWhileAsked =
        PumpWithin([&] { return !md->Edits().IsTrackListUnsure() && md->GetTrackCount(0) == OnTheDeck(); }, 60);
  };
  CCombineDlg dlg(&app, 3, nullptr);
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    if (&d != &dlg) {
      d.EndDialog(plat::IDCANCEL);
      return;
    }
    stereo->InjectFault(sim::Fault::Drop(40000));
    plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  plat::test::SetDialogHook(nullptr);
  ASSERT_TRUE(PumpWithin([&] {
    return asked && app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering;
  }, 90)) << answers.boxes.size() << " boxes, the first: " << (answers.boxes.empty() ? "" : answers.boxes[0].text);
  EXPECT_TRUE(readWhileAsked) << "the disc was not read again while the question showed";
  // The dialog went with the link, without a message beside the lost
  // link's; the deck's word follows it for a combine the disc does not show.
  const bool combined = OnTheDeck() == before - 1;
  ASSERT_TRUE(PumpWithin([&] { return answers.boxes.size() >= (combined ? 1u : 2u); }));
  plat::PumpPending();
  ASSERT_EQ(answers.boxes.size(), combined ? 1u : 2u) << answers.boxes.back().text;
  EXPECT_EQ(answers.boxes[0].text, lost);
  if (!combined) {
    const std::vector<std::string> words{md->GetErrorTextUtf8(lres::kNoResponse),
                                         md->GetErrorTextUtf8(lres::kCommError)};
    EXPECT_NE(std::find(words.begin(), words.end(), answers.boxes[1].text), words.end()) << answers.boxes[1].text;
  }
  EXPECT_EQ(md->GetTrackCount(0), OnTheDeck());
  EXPECT_GE(md->GetTrackCount(0), before - 1);
  EXPECT_FALSE(md->Edits().IsTrackListUnsure());
  EXPECT_TRUE(app.GetLink()->IsConnected());
  EXPECT_EQ(app.m_nExitRequested, 0);
  stereo->FollowClock(nullptr);
}

// A disc title the stereo leaves unanswered: no box of its own while the
// program does not yet know whether the link is lost. When only the MD
// deck is silent (the main unit answers the watch's probe), the deck's word
// shows once the probe is answered; when the whole stereo is silent, the
// lost link's box tells it, and once the stereo answers again and the disc
// is read anew, the deck's word follows, once, for a title still not taken
// (nothing for one the stereo took before it fell silent).
TEST_F(Program, ADeckErrorOfTheStereosSilenceWaitsForTheLinksVerdict) {
  struct Case {
    const char* what;
    sim::Fault fault;
    bool lost;
    bool taken;  // the stereo holds the title when it answers again
  };
  const Case cases[] = {
      {"only the MD deck is silent", sim::Fault::NoAnswer(kLossMdA), false, false},
      {"the whole stereo is silent", sim::Fault::NoAnswer(), true, false},
      {"the whole stereo is silent, the title taken", sim::Fault::NoAnswer(), true, true},
  };
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  const std::string lost = plat::LoadString(kIdsNoResponse);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.boxes.clear();
    std::string before;
    md->GetShownDiscTitle(kTextFirst, &before, 0);
    answers.onBox = [&](const Answers::Box& box) {
      if (box.text != lost) return;
      if (c.taken) {
        stereo->Do([&](sim::System& sys) {
          // The shown title within the deck's group notation.
          std::string& title = sys.md(0)->mutable_state().disc->title;
          const std::size_t at = title.find(before);
          ASSERT_NE(at, std::string::npos) << title;
          title.replace(at, before.size(), "Held Title");
        });
      }
      // The user leaves the question open; the stereo answers again.
      stereo->ClearFaults();
      EXPECT_TRUE(PumpWithin(
          [&] { return app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering; }, 60));
    };
    stereo->InjectFault(c.fault);
    const int rc = md->SetShownDiscTitle(kTextFirst, "Held Title", 0);
    ASSERT_TRUE(IsSilenceCode(rc)) << rc;
    ShowDeckError(md, rc, plat::MB_OK | plat::MB_ICONERROR, [&] {
      std::string now;
      md->GetShownDiscTitle(kTextFirst, &now, 0);
      return now == before;
    });
    EXPECT_TRUE(answers.boxes.empty()) << "a box beside the link's verdict: " << answers.boxes[0].text;
    std::vector<std::string> expected;
    if (c.lost) expected.push_back(lost);
    if (!c.taken) expected.push_back(md->GetErrorTextUtf8(rc));
    ASSERT_TRUE(PumpWithin([&] {
      return answers.boxes.size() >= expected.size() && app.GetLink()->IsConnected() &&
             app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering;
    }, 90)) << answers.boxes.size();
    plat::PumpPending();
    std::string now;
    md->GetShownDiscTitle(kTextFirst, &now, 0);
    EXPECT_EQ(now, c.taken ? "Held Title" : before);
    std::vector<std::string> shown;
    for (const Answers::Box& b : answers.boxes) shown.push_back(b.text);
    EXPECT_EQ(shown, expected);
    stereo->ClearFaults();
    ASSERT_TRUE(PumpWithin([&] { return app.GetLink()->IsConnected(); }));
  }
  EXPECT_EQ(app.m_nExitRequested, 0);
}

// An erase the silent stereo never did: the dialog goes with the link, the
// lost link's box tells the user, and once the stereo answers again the
// deck's word says, once, that the erase failed; the track is still there.
TEST_F(Program, AnEraseTheSilentStereoNeverDidIsToldAfterTheLostLinksBox) {
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  const int before = md->GetTrackCount(0);
  ASSERT_GT(before, 2);
  md->SetTrackFlags(2, md->GetTrackFlags(2, 0) | trackflag::kSelected, 0);
  const std::string lost = plat::LoadString(kIdsNoResponse);
  answers.onBox = [&](const Answers::Box& box) {
    if (box.text != lost) return;
    stereo->ClearFaults();
    EXPECT_TRUE(PumpWithin([&] {
      return app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering &&
             !md->Edits().IsTrackListUnsure();
    }, 60));
  };
  CEraseDlg dlg(&app, 3, nullptr);
  plat::test::SetDialogHook([&](plat::Dialog& d) {
    if (&d != &dlg) {
      d.EndDialog(plat::IDCANCEL);
      return;
    }
    stereo->InjectFault(sim::Fault::NoAnswer());
    plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
  });
  EXPECT_EQ(dlg.DoModal(), plat::IDCANCEL);
  plat::test::SetDialogHook(nullptr);
  ASSERT_TRUE(PumpWithin([&] { return answers.boxes.size() >= 2; }, 90))
      << answers.boxes.size() << " boxes, the first: " << (answers.boxes.empty() ? "" : answers.boxes[0].text);
  plat::PumpPending();
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].text, lost);
  const std::vector<std::string> words{md->GetErrorTextUtf8(lres::kNoResponse), md->GetErrorTextUtf8(lres::kCommError)};
  EXPECT_NE(std::find(words.begin(), words.end(), answers.boxes[1].text), words.end()) << answers.boxes[1].text;
  EXPECT_EQ(md->GetTrackCount(0), before);
  EXPECT_EQ(static_cast<int>(stereo->Md(0).disc->tracks.size()), before);
  EXPECT_TRUE(app.GetLink()->IsConnected());
  EXPECT_EQ(app.m_nExitRequested, 0);
}

// An MD edit dialog's request the MD deck leaves unanswered while the main
// unit answers the watch's probe: no box of the dialog's own while the
// program doubts the link, the deck's word once the probe is answered (only
// this request went unanswered); the lost link's box never shows. A request
// the deck refuses is told at once, as the dialog's OK returns.
TEST_F(Program, AnEditDialogsErrorOfTheStereosSilenceWaitsForTheLinksVerdict) {
  constexpr std::uint8_t kEdit = 0x33, kAbErase = 0x39;
  struct Edit {
    const char* what;
    std::uint8_t opcode;  // the request that fails
    std::function<std::unique_ptr<CMdEditDlg>()> make;
    int okBefore;  // OKs before the failing one (the A-B erase's points)
    std::vector<int> selected;
    bool playing;  // the deck plays the first track as the dialog opens
  };
  const Edit edits[] = {
      {"combine", kEdit, [&] { return std::make_unique<CCombineDlg>(&app, editcode::kMdA, nullptr); }, 0, {1, 2},
       false},
      {"divide", kEdit, [&] { return std::make_unique<CDivideDlg>(&app, editcode::kMdA, nullptr); }, 0, {1}, false},
      {"move", kEdit, [&] { return std::make_unique<CMoveTrackDlg>(&app, editcode::kMdA, nullptr, 1); }, 0, {1},
       false},
      {"A-B erase", kAbErase, [&] { return std::make_unique<CABEraseDlg>(&app, editcode::kMdA, nullptr); }, 2, {},
       true},
  };
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  ASSERT_GT(md->GetTrackCount(0), 2);
  const std::string lost = plat::LoadString(kIdsNoResponse);
  const std::vector<std::string> unanswered{md->GetErrorTextUtf8(lres::kNoResponse),
                                            md->GetErrorTextUtf8(lres::kCommError)};
  for (const Edit& e : edits) {
    for (const bool silent : {true, false}) {
      SCOPED_TRACE(std::string(e.what) + (silent ? ", unanswered" : ", refused"));
      answers.boxes.clear();
      for (int t = 1; t <= md->GetTrackCount(0); ++t)
        md->SetTrackFlags(t, md->GetTrackFlags(t, 0) & ~trackflag::kSelected, 0);
      for (int t : e.selected) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) | trackflag::kSelected, 0);
      if (e.playing) {
        ASSERT_EQ(md->PlayDisc(0, 1), 0);
        ASSERT_TRUE(PumpWithin([&] { return md->CurrentPlayState() == PlayState::kPlay; }));
      }
      std::unique_ptr<CMdEditDlg> dlg = e.make();
      std::size_t boxesAsOkReturned = 0;
      bool failed = false;  // the dialog failed before the request
      plat::test::SetDialogHook([&](plat::Dialog& d) {
        if (&d != dlg.get()) {
          d.EndDialog(plat::IDCANCEL);
          return;
        }
        auto ok = [&] { plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0); };
        for (int i = 0; i < e.okBefore && !d.IsEnded(); ++i) ok();
        if (!answers.boxes.empty() || d.IsEnded()) {
          ADD_FAILURE() << "before the failing request: " << (answers.boxes.empty() ? "" : answers.boxes[0].text);
          if (!d.IsEnded()) d.EndDialog(plat::IDCANCEL);
          failed = true;
          return;
        }
        stereo->InjectFault(silent ? sim::Fault::NoAnswer(kLossMdA, e.opcode) : sim::Fault::Error(kLossMdA, e.opcode));
        ok();
        boxesAsOkReturned = answers.boxes.size();
        stereo->ClearFaults();
        if (!d.IsEnded()) d.EndDialog(plat::IDCANCEL);
      });
      dlg->DoModal();
      plat::test::SetDialogHook(nullptr);
      if (failed) continue;
      EXPECT_EQ(boxesAsOkReturned, silent ? 0u : 1u);
      ASSERT_TRUE(PumpWithin([&] {
        return !answers.boxes.empty() && app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering &&
               !app.GetLinkLoss()->Watch()->Doubts();
      }, 60)) << "no box";
      plat::PumpPending();
      ASSERT_EQ(answers.boxes.size(), 1u) << answers.boxes.back().text;
      const std::string& told = answers.boxes[0].text;
      EXPECT_NE(told, lost);
      if (silent) EXPECT_NE(std::find(unanswered.begin(), unanswered.end(), told), unanswered.end()) << told;
      else EXPECT_FALSE(told.empty());
      EXPECT_EQ(answers.boxes[0].type, static_cast<plat::UINT>(plat::MB_OK | plat::MB_ICONEXCLAMATION));
      dlg.reset();
    }
  }
  EXPECT_TRUE(app.GetLink()->IsConnected());
  EXPECT_EQ(app.m_nExitRequested, 0);
}

// An MD edit while the whole stereo falls silent: the dialog goes with the
// link, the lost link's box tells the user, and once the stereo answers
// again and the disc is read anew the deck's word follows, once, for an
// edit the disc does not show; nothing more for one the deck made before
// its answer was lost.
TEST_F(Program, AnEditTheSilentStereoNeverMadeIsToldAfterTheLostLinksBox) {
  constexpr std::uint8_t kEdit = 0x33, kVersion = 0xF4;
  struct Edit {
    const char* what;
    std::function<std::unique_ptr<CMdEditDlg>()> make;
    std::vector<int> selected;
    bool made;  // the deck makes the edit, its answer lost with the link
  };
  const Edit edits[] = {
      {"combine", [&] { return std::make_unique<CCombineDlg>(&app, editcode::kMdA, nullptr); }, {1, 2}, false},
      {"combine made", [&] { return std::make_unique<CCombineDlg>(&app, editcode::kMdA, nullptr); }, {1, 2}, true},
      {"divide", [&] { return std::make_unique<CDivideDlg>(&app, editcode::kMdA, nullptr); }, {1}, false},
      {"move", [&] { return std::make_unique<CMoveTrackDlg>(&app, editcode::kMdA, nullptr, 1); }, {1}, false},
      {"move made", [&] { return std::make_unique<CMoveTrackDlg>(&app, editcode::kMdA, nullptr, 1); }, {1}, true},
  };
  ASSERT_EQ(app.InitInstance(), 1);
  CMdDeck* md = app.m_pDoc->GetMdA();
  ASSERT_NE(md, nullptr);
  const std::string lost = plat::LoadString(kIdsNoResponse);
  const std::vector<std::string> unanswered{md->GetErrorTextUtf8(lres::kNoResponse),
                                            md->GetErrorTextUtf8(lres::kCommError)};
  auto onTheDeck = [&] {
    std::vector<std::string> titles;
    const sim::MdDeck::State state = stereo->Md(0);
    for (const auto& t : state.disc->tracks) titles.push_back(t.title);
    return titles;
  };
  answers.onBox = [&](const Answers::Box& box) {
    if (box.text != lost) return;
    // The user leaves the question open; the stereo answers again.
    stereo->ClearFaults();
    EXPECT_TRUE(PumpWithin([&] {
      return app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering &&
             !md->Edits().IsTrackListUnsure();
    }, 60));
  };
  auto join = [](const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& t : v) out += t + "|";
    return out;
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    answers.boxes.clear();
    ASSERT_GT(md->GetTrackCount(0), 2);
    for (int t = 1; t <= md->GetTrackCount(0); ++t)
      md->SetTrackFlags(t, md->GetTrackFlags(t, 0) & ~trackflag::kSelected, 0);
    for (int t : e.selected) md->SetTrackFlags(t, md->GetTrackFlags(t, 0) | trackflag::kSelected, 0);
    const std::vector<std::string> before = onTheDeck();
    std::unique_ptr<CMdEditDlg> dlg = e.make();
    plat::test::SetDialogHook([&](plat::Dialog& d) {
      if (&d != dlg.get()) {
        d.EndDialog(plat::IDCANCEL);
        return;
      }
      if (e.made) {
        // The deck acts on the edit, its answer is lost, and the stereo
        // answers the program's probe no more.
        stereo->InjectFault(sim::Fault::Lost(kLossMdA, kEdit));
        stereo->InjectFault(sim::Fault::NoAnswer(-1, kVersion));
      } else {
        stereo->InjectFault(sim::Fault::NoAnswer());
      }
      plat::SendMessage(&d, plat::WM_COMMAND, plat::MAKEWPARAM(plat::IDOK, plat::BN_CLICKED), 0);
    });
    EXPECT_EQ(dlg->DoModal(), plat::IDCANCEL);
    plat::test::SetDialogHook(nullptr);
    const std::size_t expected = e.made ? 1 : 2;
    ASSERT_TRUE(PumpWithin([&] {
      return answers.boxes.size() >= expected && app.GetLink()->IsConnected() &&
             app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering &&
             !md->Edits().IsTrackListUnsure();
    }, 90)) << answers.boxes.size() << " boxes";
    plat::PumpPending();
    EXPECT_EQ(answers.boxes.size(), expected) << answers.boxes.back().text << " " << join(before) << " now " << join(onTheDeck());
    EXPECT_EQ(answers.boxes[0].text, lost);
    if (!e.made && answers.boxes.size() > 1)
      EXPECT_NE(std::find(unanswered.begin(), unanswered.end(), answers.boxes[1].text), unanswered.end())
          << answers.boxes[1].text;
    EXPECT_EQ(onTheDeck() != before, e.made) << join(before) << " now " << join(onTheDeck());
    EXPECT_EQ(md->GetTrackCount(0), static_cast<int>(onTheDeck().size()));
    dlg.reset();
  }
  EXPECT_EQ(app.m_nExitRequested, 0);
}

using HdLinkLoss = hdtest::HdProgram;

TEST_F(HdLinkLoss, ALineHungUpWhileTheHardDiskUnitRecordsEndsTheRunAndIsTold) {
  ASSERT_TRUE(Start(hdtest::kNoMdProfile));
  CCdDeck* cd = doc->GetCdChanger();
  ASSERT_TRUE(PumpUntil([&] { return cd->GetTrackCount(1) == 3; }));
  for (int t = 1; t <= 3; ++t) cd->SetTrackFlags(t, trackflag::kSelected, 1);
  ASSERT_EQ(job->Register(cd, false, 1, 2), 0);
  // The unit refuses every text: the run still owes them when the line goes.
  stereo->InjectFault(sim::Fault::Error(hddeck::kAddress, 0x98, 0x0E, -1));
  ASSERT_EQ(job->Start(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == 3; }));

  stereo->InjectFault(sim::Fault::HangUp(kLineDownMs));
  const std::string told = plat::LoadString(kIdsNoResponse) + "\n" +
                           plat::LoadString(CLinkLoss::kIdsRecordingUnknown);
  auto toldBox = [&] {
    return std::any_of(answers.boxes.begin(), answers.boxes.end(),
                       [&](const apptest::Answers::Box& b) { return b.text == told; });
  };
  ASSERT_TRUE(PumpWithin([&] { return toldBox() && app.m_nExitRequested != 0; }, 60)) << answers.boxes.size();
  EXPECT_EQ(job->GetState(), 0);
  EXPECT_FALSE(job->GetUntitledTracks().empty());
  EXPECT_TRUE(log.Has({hint::kCategoryAll, HintCode::kResultCode, deckres::kTitlesNotWritten}));
}

}  // namespace
