// The program with the recording parts against the simulated stereo, on a
// fast clock: the stereo's line hangs up while a run records a CD to the
// MD. The user is told that the program lost the stereo and that whether
// it still records is not known; once Retry connects again, the run is
// followed to its end (it may have ended meanwhile) and every track it
// recorded gets its title.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "app/link_loss.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/resources.h"
#include "platform/ui/testing.h"
#include "program/main_frame.h"
#include "program/startup.h"
#include "recording/rec_job.h"
#include "sim/fault.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/common/neighbour_parts.h"
#include "tests/common/stereo_watch.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"

namespace {

using apptest::Answers;

constexpr char kProfile[] =
    "model HXR-K704VT\nunits main cd md-a tuner timer\ninfo main 15 05 00 00 00 00 08 00 00 00\n"
    "function cd\n"
    "cd 1\n  title Short One\n  track 0:06 Alpha\n  track 0:07 Beta\n  track 0:05 Gamma\n"
    "md-a\n  title Blank\n";

// How long the stereo's line stays down when it hangs up.
constexpr std::int64_t kLineDownMs = 5000;

struct LossCase {
  const char* name;
  int recordedWhileDownMs;  // the stereo's time that passes before the line is back
};

class RecLinkLoss : public ::testing::TestWithParam<LossCase> {
 protected:
  struct Factory : apptest::FakeFactory {
    std::unique_ptr<CAppRecJob> NewRecJob(CSystemUnit* mainUnit, int kind) override {
      if (kind == CAppRecJob::kKindMd) return std::make_unique<CRecJob>(mainUnit, kind);
      return apptest::FakeFactory::NewRecJob(mainUnit, kind);
    }
  };

  void SetUp() override {
    std::string why;
    auto profile = sim::Profile::Parse(kProfile, &why);
    ASSERT_TRUE(profile.has_value()) << why;
    stereo = std::make_unique<sim::Stereo>(*profile);
    ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
    // COM1 names the stereo's terminal by a link that stays when the line
    // hangs up and a new terminal opens, as a device's name does.
    const std::string link = home.Path() + "/com1";
    ASSERT_FALSE(stereo->OpenPty(link).empty());
    ::setenv("TAVREL_COM1", link.c_str(), 1);
    plat::SetRegistryKey("Zelmora Corporation", "Tavrel");
    plat::WriteProfileInt("K704VT\\MainBar", "Port", 1);
    testparts::SetNeighbours(app, &factory);
    ASSERT_EQ(app.InitInstance(), 1);
    job = dynamic_cast<CRecJob*>(app.m_pDoc->GetRecJob());
    ASSERT_NE(job, nullptr);
  }
  void TearDown() override {
    app.ExitInstance();
    plat::PumpPending();
    ::unsetenv("TAVREL_COM1");
  }

  template <class Pred>
  bool PumpUntilMs(Pred pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      plat::test::Flush();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Moves the stereo's time on a second at a time, giving the program a
  // moment for the reports of each, until `pred` holds.
  template <class Pred>
  bool AdvanceUntil(Pred pred, int steps = 120) {
    for (int i = 0; i < steps; ++i) {
      if (PumpUntilMs(pred, 100)) return true;
      stereo->Advance(1000);
      stereo->Sync();
    }
    return PumpUntilMs(pred, 100);
  }

  apptest::ScopedHome home;
  apptest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  Factory factory;
  Answers answers;
  CQuendayMain app;
  CRecJob* job = nullptr;
};

TEST_P(RecLinkLoss, IsToldAsNotKnownAndEveryRecordedTrackGetsItsTitleOnceBack) {
  const LossCase& c = GetParam();
  CDiscDeck* cd = app.m_pDoc->GetCdChanger();
  ASSERT_NE(cd, nullptr);
  ASSERT_TRUE(AdvanceUntil([&] { return cd->GetTrackCount(1) == 3; }));
  ASSERT_EQ(job->Register(cd, true, 1, 1), 0);
  ASSERT_EQ(job->Start(), 0);
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == recstate::kRecording; }));

  answers.QueueBoxAnswers({plat::IDRETRY});
  answers.onBox = [&](const Answers::Box&) {
    if (answers.boxes.size() != 1) return;
    // The stereo records on while the line is down, then opens a new one.
    for (int ms = 0; ms < c.recordedWhileDownMs; ms += 1000) stereo->Advance(1000);
    stereo->Advance(kLineDownMs);
    ASSERT_TRUE(tavtest::WaitUntil([&] { return !stereo->PtyPath().empty(); }));
  };
  stereo->InjectFault(sim::Fault::HangUp(kLineDownMs));
  ASSERT_TRUE(PumpUntilMs([&] { return answers.boxes.size() == 1 && app.GetLink()->IsConnected(); },
                          tavtest::kPatienceMs));
  EXPECT_EQ(answers.boxes[0].text,
            plat::LoadString(kIdsNoResponse) + "\n" + plat::LoadString(CLinkLoss::kIdsRecordingUnknown));
  ASSERT_TRUE(AdvanceUntil([&] { return job->GetState() == recstate::kIdle; }));
  ASSERT_TRUE(AdvanceUntil([&] {
    return app.GetLinkLoss()->Watch()->GetState() == CLinkWatch::State::kAnswering;
  }));

  const auto md = stereo->Md(0);
  ASSERT_EQ(md.Tracks().size(), 3u);
  EXPECT_EQ(md.Tracks()[0].title, "Alpha");
  EXPECT_EQ(md.Tracks()[1].title, "Beta");
  EXPECT_EQ(md.Tracks()[2].title, "Gamma");
  EXPECT_TRUE(job->GetUntitledTracks().empty());
  EXPECT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(app.m_nExitRequested, 0);
  CMdDeck* deck = app.m_pDoc->GetMdA();
  std::string title;
  deck->GetTrackTitle(kTextFirst, 3, &title, 1);
  EXPECT_EQ(title, "Gamma");
}

INSTANTIATE_TEST_SUITE_P(Cases, RecLinkLoss,
                         ::testing::Values(LossCase{"EndedWhileTheLineWasDown", 25000},
                                           LossCase{"StillRecordingOnceBack", 2000}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
