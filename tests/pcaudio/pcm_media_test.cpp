// The PC media tree of the music-list panes over the simulated stereo with
// the real music library: its rows by the unit's capabilities, clicks that
// switch the stereo's function, the recording question, and the album it
// keeps selected.
#include <gtest/gtest.h>

#include "pcaudio/music_lib_deck.h"
#include "pcaudio/pcm_media.h"
#include "pcaudio/pcm_tool_bar.h"
#include "discdb/disc_database.h"
#include "platform/ui/resources.h"
#include "tests/panes/media_fakes.h"
#include "tests/panes/media_rig.h"
#include "tests/pcaudio/library_neighbours.h"
#include "tests/pcaudio/music_rig.h"
#include "units/system_unit.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

using namespace plat;
using mbtest::BarRig;
using panetest::MediaView;

namespace {

constexpr FunctionSlot kPcLibrary = slot::kPcLibrary, kLibrary = slot::kMusicLibrary, kWebRadio = slot::kWebRadio,
                       kAudioFilesSlot = slot::kAudioFile;

using Neighbours = musictest::LibraryNeighbours;

using panetest::Boxes;

// The stereo, its document, and a PC media tree of one source in a view;
// `dropCaps` are taken from the unit before the tree is built.
struct Rig {
  Rig(FunctionSlot source, std::uint32_t dropCaps = 0, std::uint32_t flags = kindword::kSourceList)
      : bar(sim::Profile::Named("k704vt"), TAVREL_TEST_OUT_DIR) {
    if (!bar.ok) return;
    testparts::SetNeighbours(bar.app, &n);
    if (bar.doc->CreateComponents() != 0 || n.library == nullptr) return;
    bar.Unit()->ClearCapabilities(dropCaps);
    ok = view.Open(&bar.app, [&](Window* w, Dc* dc) { return std::make_unique<CPcmMedia>(&bar.app, &bar.app, source, w, flags, dc); });
  }
  ~Rig() { testparts::SetNeighbours(bar.app, nullptr); }
  CPcmMedia& Tree() { return static_cast<CPcmMedia&>(*view.tree); }
  int RowOf(const std::string& name) {
    const auto rows = view.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].substr(rows[i].find_first_not_of(' ')) == name) return static_cast<int>(i) + 1;
    ADD_FAILURE() << "no row " << name;
    return 0;
  }
  std::string Name(FunctionSlot type) {
    std::string name;
    bar.Unit()->GetFunctionName(type, &name);
    return name;
  }
  Neighbours n;
  BarRig bar;
  MediaView view;
  bool ok = false;
};

TEST(PcmMedia, RowsFollowTheUnitsPcSources) {
  struct Case {
    const char* name;
    std::uint32_t dropCaps;
    std::uint32_t flags;
    std::vector<std::pair<FunctionSlot, int>> rows;  // source type, level
  };
  const Case cases[] = {
      {"all three", 0, kindword::kSourceList, {{kPcLibrary, 1}, {kLibrary, 2}, {kWebRadio, 2}}},
      {"no PC LIBRARY", 0x200000, kindword::kSourceList, {{kLibrary, 1}, {kWebRadio, 1}}},
      {"PC LIBRARY alone", 0x40000 | 0x80000, kindword::kSourceList, {{kPcLibrary, 1}}},
      {"no PC sources", 0x2C0000, kindword::kSourceList, {}},
      {"dubbing target side", 0, dispflag::kDubbingWindow | dispflag::kDubbingTarget | dispflag::kModeList, {}},
      {"dubbing window on both sides", 0, dispflag::kDubbingWindow | dispflag::kDubbingSource | dispflag::kModeList, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(kWebRadio, c.dropCaps, c.flags);
    ASSERT_TRUE(rig.ok);
    std::vector<std::string> expected;
    for (auto [type, level] : c.rows) expected.push_back(std::string(level - 1, ' ') + rig.Name(type));
    EXPECT_EQ(rig.view.Rows(), expected);
    EXPECT_EQ(rig.Tree().GetEntryCount(), static_cast<int>(c.rows.size()));
    EXPECT_EQ(rig.Tree().GetRecordKind(), c.rows.empty() ? -1 : 2);
  }
  Rig rig(kWebRadio);
  ASSERT_TRUE(rig.ok);
  // The pane's own source is the current row, lit.
  EXPECT_EQ(rig.Tree().GetCurrentRow(), rig.RowOf(rig.Name(kWebRadio)));
  EXPECT_EQ(rig.Tree().GetRowColourIndex(3), 8);
  EXPECT_EQ(rig.Tree().GetRowColourIndex(1), 6);
  EXPECT_TRUE(rig.view.Save("pcm_media_tree.png"));
}

TEST(PcmMedia, AClickSwitchesTheStereosFunctionAndTheCurrentRowDoesNothing) {
  Rig rig(kWebRadio);
  ASSERT_TRUE(rig.ok);
  rig.bar.ClearReceived();
  rig.view.ClickRow(rig.RowOf(rig.Name(kWebRadio)));
  rig.bar.Settle();
  EXPECT_TRUE(rig.bar.Received().empty()) << "the current row";
  rig.view.ClickRow(rig.RowOf(rig.Name(kLibrary)));
  ASSERT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == kLibrary; }));
  EXPECT_EQ(rig.Tree().GetCurrentRow(), rig.RowOf(rig.Name(kLibrary)));
}

// A long operation (hint 30: value 1 at its start, 0 at its end) marks the
// tree's scroll bar busy while it runs.
TEST(PcmMedia, ALongOperationMarksTheScrollBarBusy) {
  Rig rig(kWebRadio);
  ASSERT_TRUE(rig.ok);
  for (const int value : {1, 0}) {
    const CUpdateHint h(GetSourceFunctionCode(kWebRadio), HintCode::kBusy, value);
    rig.bar.doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
    EXPECT_EQ(rig.Tree().IsBarBusy(), value != 0);
  }
}

TEST(PcmMedia, TheRecordingQuestionGuardsAFunctionChange) {
  for (const int answer : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(answer);
    Rig rig(kWebRadio);
    ASSERT_TRUE(rig.ok);
    ASSERT_NE(rig.n.recJob, nullptr);
    rig.n.recJob->state = 3;
    Boxes boxes(answer);
    const int row = rig.Tree().GetCurrentRow();
    const FunctionSlot current = rig.bar.Unit()->GetCurrentSlot();
    rig.bar.ClearReceived();
    rig.view.ClickRow(rig.RowOf(rig.Name(kLibrary)));
    rig.bar.Settle();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Changing the function will abort recording. Continue anyway?");
    if (answer == IDCANCEL) {
      EXPECT_EQ(rig.n.recJob->aborts, 0);
      EXPECT_EQ(rig.Tree().GetCurrentRow(), row);
      EXPECT_EQ(rig.bar.Unit()->GetCurrentSlot(), current);
      EXPECT_TRUE(rig.bar.Received().empty());
    } else {
      EXPECT_EQ(rig.n.recJob->aborts, 1);
      EXPECT_TRUE(rig.bar.PumpUntil([&] { return rig.bar.Unit()->GetCurrentSlot() == kLibrary; }));
    }
  }
}

// A row's parts by level (the row's icon cell at x 0, a 6-pixel margin):
// the branch glyph one cell left of the glyph rectangle, which holds the
// icon, and a parent's line a cell further left.
TEST(PcmMedia, RowPartsStandAtTheirPlacesByLevel) {
  struct Case {
    int level;
    int mark, line, branch, icon, text;
  };
  const Case cases[] = {
      {1, 0, -14, -7, 0, 18},
      {2, 7, -7, 0, 7, 32},
      {3, 14, 0, 7, 14, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const pcmmedia::RowPlaces p = pcmmedia::PlacesOf(0, c.level, 6);
    EXPECT_EQ(p.mark, c.mark);
    EXPECT_EQ(p.line, c.line);
    EXPECT_EQ(p.branch, c.branch);
    EXPECT_EQ(p.icon, c.icon);
    EXPECT_EQ(p.text, c.text);
  }
}

TEST(PcmMedia, TheLibraryPaneKeepsTheLibrarysAlbum) {
  {
    Rig rig(kLibrary);
    ASSERT_TRUE(rig.ok);
    // The library's entry carries its shown album (0), which it loads.
    EXPECT_EQ(rig.n.library->GetSelectedAlbum(0), 0);
    EXPECT_EQ(rig.n.library->GetLoadedAlbum(), 0);
    EXPECT_EQ(rig.Tree().GetCurrentRow(), rig.RowOf(rig.Name(kLibrary)));
    // An item outside the rows selects none and leaves the rows alone.
    const auto rows = rig.view.Rows();
    rig.Tree().SetCurrentItem(7);
    EXPECT_EQ(rig.Tree().GetCurrentRow(), 0);
    EXPECT_EQ(rig.view.Rows(), rows);
    rig.Tree().SetCurrentItem(0);
    EXPECT_EQ(rig.Tree().GetCurrentRow(), rig.RowOf(rig.Name(kLibrary)));
    // Rebinding to the library follows the library's current album.
    rig.Tree().BindSource(kWebRadio);
    EXPECT_EQ(rig.Tree().m_nCurrentItem, 0);
    rig.Tree().BindSource(kLibrary);
    EXPECT_EQ(rig.Tree().m_nCurrentItem, rig.n.library->GetCurrentDisc());
  }
  {
    // Without a library entry neither building nor binding loads an album.
    Rig rig(kLibrary, 0x40000);
    ASSERT_TRUE(rig.ok);
    const int album = rig.n.library->CreateFileAlbum(-1);
    rig.n.library->SelectAlbum(album, 0);
    rig.Tree().BindSource(kLibrary);
    EXPECT_EQ(rig.n.library->GetSelectedAlbum(0), album);
    EXPECT_EQ(rig.n.library->GetLoadedAlbum(), 0);
  }
}

// The strip's button: greyed while the library plays, active again once it
// stops on a File Album, its press the register hint; the play-list twin
// sends its hint in the hard-disk unit's category.
TEST(PcmToolBar, TheButtonFollowsTheLibraryAndAsksTheViewToRegister) {
  Rig rig(kLibrary);
  ASSERT_TRUE(rig.ok);
  CDiscDatabase* files = GetDiscDatabase(&rig.bar.app, 3);
  ASSERT_NE(files, nullptr);
  const int album = files->AddAlbum(-1, AlbumInfo{});
  ASSERT_GE(album, 0);
  const std::string wav = std::string(TAVREL_TEST_OUT_DIR) + "/bar-one.wav";
  musictest::WriteBytes(wav, {0, 0, 0, 0});
  rig.n.files->lengthMs[wav] = 20000;
  ASSERT_EQ(rig.n.library->RegisterFile(wav, 0), 0);

  CPcmToolBar bar(&rig.bar.app, &rig.bar.app, kAudioFilesSlot, &rig.view, dispflag::kSourceWindow);
  bar.Create(200, 0, 243, 300);
  EXPECT_EQ(bar.GetButtonRect(), (RECT{200, 134, 243, 164}));
  auto feed = [&] {
    rig.n.PumpLibrary();
    for (const auto& h : rig.view.hints) bar.OnUpdate(nullptr, 1, CUpdateHint(h.category, h.code, h.v1, h.v2));
    rig.view.hints.clear();
  };
  auto press = [&](POINT p) {
    rig.view.hints.clear();
    const int took = bar.OnLButtonDown(MK_LBUTTON, p.x, p.y);
    const int asked = rig.view.CountHints(hint::kCategoryAll, toolbar::kHintRegister);
    rig.view.hints.clear();
    return std::pair{took, asked};
  };
  // The main pane shows a folder: no album to register from.
  bar.OnUpdate(nullptr, 1, CUpdateHint(10, HintCode::kItemSelected, -1, -1));
  EXPECT_EQ(bar.GetButtonState() & 0x2u, 0x2u);
  EXPECT_EQ(press(POINT{210, 150}), (std::pair{0, 0}));
  bar.OnUpdate(nullptr, 1, CUpdateHint(10, HintCode::kItemSelected, album, album));
  EXPECT_EQ(bar.GetAlbum(), album);
  EXPECT_EQ(bar.GetButtonState() & 0x2u, 0u);
  EXPECT_EQ(press(POINT{210, 150}), (std::pair{1, 1}));
  EXPECT_EQ(press(POINT{250, 150}), (std::pair{0, 0})) << "outside the button";

  rig.bar.Unit()->SelectFunction(kLibrary);
  rig.view.hints.clear();
  bar.OnUpdate(nullptr, 1, CUpdateHint(20, HintCode::kFunctionChanged, SlotNumber(kLibrary)));
  ASSERT_EQ(rig.n.library->PlayDisc(0, 1), 0);
  feed();
  EXPECT_EQ(bar.GetButtonState() & 0x2u, 0x2u) << "greyed while the library plays";
  EXPECT_EQ(press(POINT{210, 150}), (std::pair{0, 0}));
  rig.n.library->Stop();
  feed();
  EXPECT_EQ(bar.GetButtonState() & 0x2u, 0u) << "active again on stop";

  // The tip texts and the focus stop.
  ToolTipText tip;
  tip.hdr.idFrom = toolbar::kToolId;
  ASSERT_TRUE(bar.OnToolTipNeedText(&tip));
  EXPECT_EQ(tip.text, "Register to MUSIC LIBRARY.");
  CPlayToolBar play(&rig.bar.app, &rig.bar.app, slot::kHd, &rig.view, kindword::kSourceDevice);
  play.Create(200, 0, 243, 300);
  EXPECT_EQ(play.GetButtonRect(), (RECT{207, 134, 233, 164}));
  ASSERT_TRUE(play.OnToolTipNeedText(&tip));
  EXPECT_EQ(tip.text, "PlayList registration");
  rig.view.hints.clear();
  EXPECT_EQ(play.OnLButtonDown(MK_LBUTTON, 210, 150), 1);
  EXPECT_EQ(rig.view.CountHints(GetSourceFunctionCode(slot::kHd), toolbar::kHintRegister), 1);
  KeyHotSpot spots[2]{};
  EXPECT_EQ(bar.AddFocusStop(spots, 1), 2);
  EXPECT_EQ(spots[1].id, toolbar::kFocusId);

  // The picture: the strip with its button.
  rig.view.backDc.FillSolidRect(RECT{0, 0, MediaView::kWidth, MediaView::kHeight}, RGB(0x2A, 0x2D, 0x32));
  bar.SetRect(100, 20, 143, 320);
  bar.Draw(rig.view.backDc);
  play.SetRect(180, 20, 223, 320);
  play.Draw(rig.view.backDc);
  EXPECT_TRUE(rig.view.back.SavePng(std::string(TAVREL_TEST_OUT_DIR) + "/pcm_tool_bars.png"));
}

}  // namespace
