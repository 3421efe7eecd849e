// Connecting to the simulated stereo on COM1 (a pseudo-terminal): one test
// per outcome of the connection, and the document's models for the K704VT.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>

#include "app/message_popup.h"
#include "tests/common/neighbour_parts.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "platform/core/clock.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "sim/stereo.h"
#include "tests/app/app_test_util.h"
#include "tests/common/stereo_watch.h"
#include "units/cd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"

using apptest::Answers;
using apptest::FakeFactory;

namespace {

// The complete flag word of the question asked when the connection fails. Comparing all of it also
// checks the icon and the modality.
constexpr plat::UINT kAsk = plat::MB_ABORTRETRYIGNORE | plat::MB_ICONWARNING | plat::MB_SYSTEMMODAL;

// Looks the text up as a profile name first and parses it as a description only when there is no
// such name. A fatal assertion cannot be used in a function that returns a value, so a bad text is
// reported as a failure and an empty profile returned.
sim::Profile ProfileOf(const std::string& nameOrText) {
  if (auto p = sim::Profile::Find(nameOrText)) return *p;
  std::string error;
  auto p = sim::Profile::Parse(nameOrText, &error);
  if (!p) ADD_FAILURE() << error;
  return p ? *p : sim::Profile{};
}

class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::WriteProfileInt("K704VT\\MainBar", "Port", 1);
    ASSERT_TRUE(main.CreateEx(0, "main", plat::WS_POPUP, 0, 0, 300, 40, nullptr));
    app.SetMainWnd(&main);
    testparts::SetNeighbours(app, &factory);
  }
  // The document goes first, while the link its models were built on still exists, and then the
  // link is closed. The popup exists only after some connections; its window is destroyed before
  // the object is released.
  void TearDown() override {
    doc.reset();
    if (app.m_pLink) app.m_pLink->Disconnect();
    if (app.m_pInfoPopup) {
      app.m_pInfoPopup->DestroyWindow();
      app.m_pInfoPopup.reset();
    }
    main.DestroyWindow();
    ::unsetenv("TAVREL_COM1");
  }
  // The stereo on COM1.
  void Start(const std::string& profile) { Start(ProfileOf(profile)); }
  void Start(const sim::Profile& profile) {
    // The old watch refers to the old stereo, so it has to end before the next line replaces that
    // stereo.
    watch.reset();
    stereo = std::make_unique<sim::Stereo>(profile);
    ASSERT_FALSE(tavtest::PutOnCom1(*stereo, watch).empty());
  }
  std::string Text(int id) { return plat::LoadString(id); }

  apptest::ScopedHome home;
  apptest::FastClock fast;
  std::unique_ptr<sim::Stereo> stereo;
  std::unique_ptr<tavtest::StereoWatch> watch;  // after the stereo: it goes first
  // Declared ahead of the application and the document and therefore destroyed after them, since
  // the decks write to its log.
  FakeFactory factory;
  CQuendayApp app;
  plat::Window main;
  Answers answers;
  std::unique_ptr<CQuendayDoc> doc;
};

TEST_F(Connect, K704vtConnectsAndTheDocumentHoldsItsModels) {
  Start("k704vt");
  // The tests here see three results: 0 when the program may go on, -1 when the connection failed
  // or was given up, and 1 when the program ends because of what the equipment is doing.
  ASSERT_EQ(app.ConnectEquipment(), 0);
  EXPECT_TRUE(answers.boxes.empty());
  EXPECT_TRUE(answers.dialogs.empty());
  EXPECT_EQ(app.m_strModel, "HXR-K704VT");
  EXPECT_EQ(app.m_nAccepted, 1);
  EXPECT_EQ(app.m_nStartMode, 0);
  EXPECT_EQ(app.m_nTunerSwitch, 0);
  // Read as version 2.10: the NewerFirmware case below reports 2.11 for the CD unit and is
  // refused.
  EXPECT_EQ(app.m_nFirmLimit, (std::array<int, 2>{2, 10}));
  // Main unit, CD changer, MD-A, tuner and timer answered.
  EXPECT_EQ(app.m_dwUnits, 0x0D3u);
  ASSERT_NE(app.GetLink(), nullptr);
  EXPECT_EQ(app.GetLink()->GetEventMask(), 0x51B);
  UnitPresence required = 0;
  EXPECT_EQ(app.GetRequiredUnits(&required), 1);
  // 0x0D3 without the bit 0x080 is 0x053, so a unit that answers without being called for does no
  // harm to the connection.
  EXPECT_EQ(required, 0x053u);  // what the information bytes call for

  doc = std::make_unique<CQuendayDoc>(&app);
  doc->OnNewDocument();
  ASSERT_EQ(doc->CreateComponents(), 0);
  ASSERT_NE(doc->GetMainUnit(), nullptr);
  EXPECT_EQ(doc->GetMainUnit()->GetModelText(), "HXR-K704VT");
  EXPECT_NE(doc->GetCdChanger(), nullptr);
  EXPECT_NE(doc->GetMdA(), nullptr);
  EXPECT_NE(doc->GetTuner(), nullptr);
  EXPECT_NE(doc->GetStationDatabase(), nullptr);
  EXPECT_EQ(doc->GetDvdChanger(), nullptr);
  EXPECT_EQ(doc->GetMdB(), nullptr);
  EXPECT_EQ(doc->GetHdUnit(), nullptr);
  ASSERT_NE(factory.recJob, nullptr);
  EXPECT_EQ(factory.recJob->kind, CAppRecJob::kKindMd);
  EXPECT_EQ(factory.recJob->attached[0], doc->GetCdChanger());
  EXPECT_EQ(factory.recJob->attached[1], doc->GetMdA());
  for (auto kind : {CQuendayDoc::kDbCd, CQuendayDoc::kDbMdA, CQuendayDoc::kDbPcCd, CQuendayDoc::kDbAudioFiles,
                    CQuendayDoc::kDbMusicLibrary})
    EXPECT_NE(doc->GetDatabase(kind), nullptr) << kind;
  EXPECT_EQ(doc->GetDatabase(CQuendayDoc::kDbMdB), nullptr);
  // The CD changer read its discs into the database.
  EXPECT_EQ(doc->GetCdChanger()->GetDiscSlotCount(), 5);
  std::string title;
  doc->GetCdChanger()->GetDiscTitle(kTextFirst, &title, 1);
  EXPECT_EQ(title, "Salt Air Sketches");
}

TEST_F(Connect, SilentLinkOffersRetryAndIgnoreGivesNoConnectedMode) {
  Start("silent");
  // Retry leads to the same question again, Ignore to the notice, and OK closes the notice. That
  // makes three boxes, and the result is still 0 because the program goes on without equipment.
  answers.QueueBoxAnswers({plat::IDRETRY, plat::IDIGNORE, plat::IDOK});
  ASSERT_EQ(app.ConnectEquipment(), 0);
  ASSERT_EQ(answers.boxes.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(answers.boxes[i].text, "Equipment does not respond. Check connection.");
    EXPECT_EQ(answers.boxes[i].type, kAsk);
  }
  EXPECT_EQ(answers.boxes[2].text, Text(63456));
  EXPECT_EQ(answers.boxes[2].type & plat::MB_TYPEMASK, plat::MB_OK);
  EXPECT_TRUE(app.IsNoConnectedMode());
  EXPECT_EQ(app.m_strModel, "No Connected");
  EXPECT_EQ(app.m_dwUnits, 0u);
  EXPECT_EQ(app.m_nFunction, slot::kAudioFile);
  EXPECT_EQ(app.m_nAccepted, 0);
}

TEST_F(Connect, UnreadableMdStatusIgnoredGivesNoConnectedWithoutNotice) {
  Start("k704vt");
  stereo->InjectFault(sim::Fault::Error(0xB0, 0x0F, 0x0E, -1));  // MD-A refuses its status request
  // The stereo has already answered by the time this fails, and Ignore then leads to the same mode
  // as for a silent link but without the second box.
  answers.QueueBoxAnswers({plat::IDIGNORE});
  ASSERT_EQ(app.ConnectEquipment(), 0);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Text(kIdsNoResponse));
  EXPECT_EQ(answers.boxes[0].type, kAsk);
  EXPECT_TRUE(app.IsNoConnectedMode());
}

TEST_F(Connect, PortThatCannotBeOpenedAsksAndAbortEnds) {
  ::setenv("TAVREL_COM1", (home.Path() + "/no-such-tty").c_str(), 1);
  answers.QueueBoxAnswers({plat::IDRETRY, plat::IDABORT});
  EXPECT_EQ(app.ConnectEquipment(), -1);
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].text, Text(61205));
  EXPECT_EQ(answers.boxes[1].type, kAsk);
  EXPECT_FALSE(app.IsNoConnectedMode());
}

// The 3000 ms pause before the first connection is a plain one: a message
// that waits before it is still waiting when the port is tried.
TEST_F(Connect, ThePauseBeforeConnectingHandlesNoMessage) {
  ::setenv("TAVREL_COM1", (home.Path() + "/no-such-tty").c_str(), 1);
  bool handled = false;
  ASSERT_TRUE(plat::PostTask([&handled] { handled = true; }));
  const std::uint32_t start = plat::GetTickCount();
  // Starts as true, and paused as 0, so the test fails if no box ever appears and onBox is never
  // called.
  bool handledBeforePort = true;
  std::uint32_t paused = 0;
  answers.onBox = [&](const Answers::Box&) {
    handledBeforePort = handled;
    paused = plat::GetTickCount() - start;
  };
  answers.QueueBoxAnswers({plat::IDABORT});
  EXPECT_EQ(app.ConnectEquipment(), -1);
  EXPECT_FALSE(handledBeforePort);
  EXPECT_GE(paused, 3000u);
  // Shows that the task was still in the queue and not lost. It writes to a local variable, so it
  // also has to run before the test ends.
  plat::PumpPending();
  EXPECT_TRUE(handled);
}

TEST_F(Connect, MissingPortSettingMeansUsb) {
  // Replaces the 1 stored by SetUp. A port of 0 reads the same as a missing entry, and the 10
  // chosen instead is written back to the profile.
  plat::WriteProfileInt("K704VT\\MainBar", "Port", 0);
  answers.QueueBoxAnswers({plat::IDABORT});
  EXPECT_EQ(app.ConnectEquipment(), -1);  // no adapter here
  EXPECT_EQ(app.m_nPort, 10);
  EXPECT_EQ(plat::GetProfileInt("K704VT\\MainBar", "Port", 0), 10);
}

// One way in which a start is refused. Either stringId is set and a message box is expected, or it
// is 0 and dialog names the expected caption.
struct Refusal {
  const char* name;
  const char* profile;
  int result;
  int stringId;     // the box shown, 0 for a dialog
  const char* dialog;  // the dialog shown
  int dialogAnswer;
};

// GoogleTest finds this by its argument type and prints the name in its messages instead of the
// bytes of the structure.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refused : public Connect, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refused, EndsWithItsMessage) {
  const Refusal& r = GetParam();
  Start(r.profile);
  answers.onDialog = [&](plat::Dialog&) { return r.dialogAnswer; };
  EXPECT_EQ(app.ConnectEquipment(), r.result);
  if (r.stringId != 0) {
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, Text(r.stringId));
    EXPECT_TRUE(answers.dialogs.empty());
  } else {
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_EQ(answers.dialogs, std::vector<std::string>{r.dialog});
  }
  EXPECT_EQ(app.m_nAccepted, 0);
}

// The second entry is a description and not a name, so ProfileOf parses it. Equipment that does
// not fit gives -1; equipment that is busy or in another mode gives 1. OK ends the start in both
// dialogs, while Cancel in the recording dialog goes on, as RecordingMdStoppedWhenTheProgramStarts
// shows.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, Refused,
    ::testing::Values(Refusal{"ForeignModel", "foreign", -1, 63263, nullptr, 0},
                      Refusal{"NewerFirmware", "version cd 2.11\n", -1, 63263, nullptr, 0},
                      Refusal{"PcConnectionMode", "md-pc-mode", 1, 63459, nullptr, 0},
                      Refusal{"SfEdit", "sf-edit", 1, 0, "Tavrel cannot start up while S.F Edit is active", plat::IDOK},
                      Refusal{"RecordingContinues", "md-recording", 1, 0, "Recording in progress", plat::IDOK}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(Connect, SilentCdChangerAtTheGateIsNoResponseNotForeignEquipment) {
  // The changer answers the attention frames, then nothing more.
  Start("k704vt");
  stereo->InjectFault(sim::Fault::NoAnswer(unit::kCdChanger));
  answers.QueueBoxAnswers({plat::IDABORT});
  EXPECT_EQ(app.ConnectEquipment(), -1);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Text(kIdsNoResponse));
  EXPECT_EQ(answers.boxes[0].type, kAsk);
  EXPECT_EQ(app.m_nAccepted, 0);
}

TEST_F(Connect, RecordingMdStoppedWhenTheProgramStarts) {
  Start("md-recording");
  // Checked beforehand, so that the different state after the connection proves that the recording
  // was stopped.
  ASSERT_EQ(stereo->Md(0).play_state, 21);
  answers.onDialog = [](plat::Dialog&) { return plat::IDCANCEL; };  // "Start program"
  EXPECT_EQ(app.ConnectEquipment(), 0);
  EXPECT_EQ(answers.dialogs, std::vector<std::string>{"Recording in progress"});
  // The stop command travels over the pseudo-terminal, so the simulator has to catch up before its
  // state is read.
  stereo->Sync();
  EXPECT_NE(stereo->Md(0).play_state, 21);
  EXPECT_EQ(app.m_nAccepted, 1);
}

TEST_F(Connect, RequiredUnitThatNeverAnswersFailsAfterTheWait) {
  // The main unit's information calls for a tuner that does not answer.
  Start("units main cd md-a timer\n");
  // Unlike a silent link, this failure offers only OK, with no retry and no way on without
  // equipment. The link object remains but is disconnected.
  EXPECT_EQ(app.ConnectEquipment(), -1);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].text, Text(kIdsNoResponse));
  EXPECT_EQ(answers.boxes[0].type & plat::MB_TYPEMASK, plat::MB_OK);
  EXPECT_EQ(app.m_nAccepted, 1);  // the gate passed; the wait did not
  EXPECT_FALSE(app.GetLink()->IsConnected());
}

TEST_F(Connect, DvdSystemOnTunerIsSwitchedWithTheInformationPopup) {
  Start("units main dvd md-a tuner timer\ninfo main 11 05 00 02 00 00 08 00 00 00\nfunction tuner\n");
  ASSERT_EQ(app.ConnectEquipment(), 0);
  EXPECT_EQ(app.m_nTunerSwitch, 1);
  // The popup is still open when ConnectEquipment returns, which is why TearDown has to close it.
  ASSERT_NE(app.m_pInfoPopup, nullptr);
  EXPECT_TRUE(plat::IsWindowVisible(app.m_pInfoPopup.get()));
  EXPECT_EQ(app.m_pInfoPopup->GetText(), Text(63439));
  EXPECT_EQ(app.m_pInfoPopup->GetTextOffset(), (plat::POINT{80, 35}));
  plat::RECT rc;
  plat::GetWindowRect(app.m_pInfoPopup.get(), &rc);
  EXPECT_EQ(rc.Width(), 450);
  EXPECT_EQ(rc.Height(), 85);
  EXPECT_EQ(app.m_pInfoPopup->GetAnimationRect(), (plat::RECT{10, 10, 71, 71}));
  stereo->Sync();
  EXPECT_EQ(stereo->Main().function, WireCodeOfFunction(3));  // away from the tuner
}

}  // namespace

TEST_F(Connect, PcCdSourceWithoutAUsableDriveIsDroppedWithItsFunction) {
  // The supported model as an MD deck heading the system, which offers the
  // PC CD source.
  sim::Profile profile = ProfileOf("md-alone");
  profile.model = "HXR-K704VT";
  Start(profile);
  ASSERT_EQ(app.ConnectEquipment(), 0);
  // One connection serves both rounds. With 0 the drive is usable and deck and capability stay;
  // with -1 the deck is still created and started, then dropped together with its capability bit.
  for (int refresh : {0, -1}) {
    SCOPED_TRACE(refresh);
    factory.log.clear();
    // Has to be set before CreateComponents, because the deck takes the value over when it is
    // made.
    factory.pcCdRefresh = refresh;
    doc = std::make_unique<CQuendayDoc>(&app);
    doc->OnNewDocument();
    ASSERT_EQ(doc->CreateComponents(), 0);
    ASSERT_NE(doc->GetMainUnit(), nullptr);
    EXPECT_NE(std::find(factory.log.begin(), factory.log.end(), "start pccd"), factory.log.end());
    const bool usable = refresh == 0;
    EXPECT_EQ(doc->GetPcCd() != nullptr, usable);
    EXPECT_EQ((doc->GetMainUnit()->GetCapabilities() & caps::kPcCdSource) != 0, usable);
    EXPECT_NE(doc->GetMainUnit()->GetCapabilities() & caps::kAudioFileInput, 0u) << "the other PC source stays";
    doc.reset();
  }
}
