// The program without equipment: the document's PC CD source over the
// emulated drive, as the program makes it (the registered part, a silent
// output), the capability that offers it, and the option dialog's PC CD
// page listing the drives and switching between them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/program_messages.h"
#include "app/option_dlg.h"
#include "app/pccd_drive_api.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "panes/track_list.h"
#include "pcaudio/pccd_deck.h"
#include "platform/core/profile.h"
#include "platform/ui/gdi.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"
#include "tests/common/scoped_home.h"
#include "tests/pcaudio/drive_fixture.h"
#include "units/system_unit.h"
#include "tests/common/window_kinds.h"

void RegisterPcaudioParts(CPartRegistry& registry);

namespace {

// The main window: the PC CD's reports go back to it, as the frame routes
// them.
class Host : public plat::Window {
 public:
  CQuendayDoc* doc = nullptr;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override {
    if (msg == appmsg::kDeviceReport && doc != nullptr && doc->GetPcCd() != nullptr) {
      doc->GetPcCd()->OnDeviceEvent(static_cast<DeviceEventCode>(wParam), static_cast<std::uint32_t>(lParam));
      return 0;
    }
    return Window::WindowProc(msg, wParam, lParam);
  }
};

// The program's start without equipment, up to the models.
class NoEquipment {
 public:
  NoEquipment() {
    ::setenv("TAVREL_SILENT_AUDIO", "1", 1);
    plat::test::SetMessageBoxHook([this](const std::string& text, const std::string&, unsigned) {
      boxes.push_back(text);
      return plat::IDOK;
    });
    RegisterPcaudioParts(app.Parts());
    app.ReadSettings();
    app.LoadSkinBitmaps();
    host.CreateEx(0, "host", plat::WS_POPUP, 0, 0, 10, 10, nullptr);
    app.SetMainWnd(&host);
    app.SetNoConnectedMode();
    doc = std::make_unique<CQuendayDoc>(&app);
    doc->OnNewDocument();
    host.doc = doc.get();
    result = doc->CreateComponents();
  }
  ~NoEquipment() {
    host.doc = nullptr;
    doc.reset();
    host.DestroyWindow();
    plat::test::SetMessageBoxHook(nullptr);
    ::unsetenv("TAVREL_SILENT_AUDIO");
  }
  NoEquipment(const NoEquipment&) = delete;
  NoEquipment& operator=(const NoEquipment&) = delete;

  bool OffersPcCd() const { return (doc->GetMainUnit()->GetCapabilities() & caps::kPcCdSource) != 0; }

  tavtest::ScopedHome home;
  std::vector<std::string> boxes;
  CQuendayApp app;
  Host host;
  std::unique_ptr<CQuendayDoc> doc;
  int result = -1;
};

sim::CdImageSpec Disc(int tracks) { return sim::CdImageSpec::Audio(tracks, 2); }

TEST(PccdWithoutEquipment, TheDriveDecidesWhetherThePcCdIsOffered) {
  struct Case {
    const char* name;
    bool drive;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"a drive with a disc", true, {}},
      {"no drive: the source and its function go", false,
       {"Could not find a CD-ROM drive that can be used with Tavrel."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::MmcDrive drive(Disc(4));
    if (!c.drive) drive.SetCapabilityBits(false, false);  // no CD-DA: never listed
    pcaudio_test::InstalledDrives installed(drive);
    NoEquipment p;
    ASSERT_EQ(p.result, 0);
    EXPECT_EQ(p.app.m_strModel, "No Connected");
    EXPECT_EQ(p.boxes, c.boxes);
    EXPECT_EQ(p.OffersPcCd(), c.drive);
    ASSERT_EQ(p.doc->GetPcCd() != nullptr, c.drive);
    if (!c.drive) continue;
    CDiscDeck* deck = p.doc->GetPcCd();
    EXPECT_EQ(deck->GetTrackCount(0), 4);
    std::string title;
    deck->GetDiscTitle(kTextFirst, &title, 0);
    EXPECT_EQ(title, "Tone Disc") << "the record comes from the disc's CD-TEXT";
  }
}

// Two drives: the first holds a disc of three tracks, the second one of five
// and streams without accuracy.
TEST(PccdWithoutEquipment, TheOptionPageListsTheDrivesByDeviceAndSwitchesThem) {
  sim::MmcDrive first(Disc(3)), second(Disc(5));
  second.SetCapabilityBits(true, false);
  sim::MmcDrive* drives[2] = {&first, &second};
  plat::SetScsiDriveSource({[] { return 2; },
                            [drives](int index) -> std::unique_ptr<plat::ScsiTransport> {
                              if (index < 0 || index > 1) return nullptr;
                              return std::make_unique<pcaudio_test::DriveTransport>(*drives[index]);
                            },
                            [](int index) { return "sr" + std::to_string(index); }});
  {
    NoEquipment p;
    ASSERT_EQ(p.result, 0);
    ASSERT_NE(p.doc->GetPcCd(), nullptr);
    EXPECT_EQ(p.boxes, std::vector<std::string>{}) << "the first drive streams accurately";
    plat::WriteProfileInt(appsec::kOption, "DefaultTab", COptionDlg::kPagePcCd);
    COptionDlg dlg(&p.app);
    ASSERT_TRUE(dlg.Create(nullptr));
    plat::ShowWindow(&dlg, plat::SW_SHOW);
    plat::UpdateWindow(&dlg);
    plat::test::Flush();
    ASSERT_EQ(dlg.GetCurrentPage(), COptionDlg::kPagePcCd);
    ASSERT_EQ(dlg.GetDriveCount(), 2);
    EXPECT_EQ(dlg.GetCurrentDriveLetter(), 0);
    plat::test::Snapshot(&dlg, std::string(TAVREL_TEST_OUT_DIR) + "/pccd_option_page.png");

    const CSkinButton& part = dlg.DrivePart(1);
    plat::test::Click(&dlg, (part.GetRect().left + part.GetRect().right) / 2,
                      (part.GetRect().top + part.GetRect().bottom) / 2);
    plat::test::Flush();
    EXPECT_EQ(dlg.GetCurrentDriveLetter(), 1);
    plat::test::Click(dlg.GetDlgItem(COptionDlg::kIdOk), 5, 5);
    plat::test::Flush();
    auto* api = dynamic_cast<CPccdDriveApi*>(p.doc->GetPcCd());
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api->GetCurrentDrive(), 1) << "OK hands the chosen drive to the engine";
    // The second drive's disc is read once its report comes back.
    CDiscDeck* deck = p.doc->GetPcCd();
    for (int i = 0; i < 100 && deck->GetTrackCount(0) != 5; ++i) plat::test::Flush(std::chrono::milliseconds(20));
    EXPECT_EQ(deck->GetTrackCount(0), 5);
    if (dlg.GetSafeHwnd()) dlg.DestroyWindow();
  }
  plat::SetScsiDriveSource({});
}


// The PC CD's track list draws a data track of the disc in the grey of a
// missing file while the track carries no state; its audio tracks keep
// the list's colour.
TEST(PccdWithoutEquipment, TheTrackListGreysTheDataTrackOfTheDisc) {
  sim::CdImageSpec spec = Disc(4);
  spec.tracks[2].control = 0x04;  // track 3 holds data
  sim::MmcDrive drive(spec);
  pcaudio_test::InstalledDrives installed(drive);
  NoEquipment p;
  ASSERT_EQ(p.result, 0);
  CDiscDeck* deck = p.doc->GetPcCd();
  ASSERT_NE(deck, nullptr);
  plat::Window view;
  ASSERT_TRUE(view.CreateEx(0, "lists", plat::WS_POPUP, 0, 0, 420, 200, nullptr));
  plat::Bitmap back = plat::Bitmap::Create(420, 200);
  plat::Dc backDc = plat::Dc::CreateCompatible();
  backDc.SelectBitmap(back);
  {
    CTrackList list(&p.app, &p.app, slot::kPcCd, &view, kindword::kSourceDevice, kSourceListBackground, &backDc);
    ASSERT_EQ(list.GetDevice(), deck);
    list.SetListRectEx(0, 0, 420, 200);
    list.Initialize();
    list.SetDisc(deck->GetCurrentDisc(), false);
    ASSERT_EQ(list.GetRowCount(), 4);
    for (int row = 1; row <= 4; ++row)
      EXPECT_EQ(list.GetTextColour(0, row) == CTrackList::kMissingFileColour, row == 3) << "track " << row;
  }
  view.DestroyWindow();
}

}  // namespace
