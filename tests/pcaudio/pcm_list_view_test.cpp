// The split source views in the source window over the simulated stereo
// (the K704VT offers the music library): the window opens with the
// music-list view, a split doubles its width, tracks dragged across are
// registered in the library with their titles, desktop files dropped on the
// main pane go to its File Album and on the library are answered, and the
// place and column mode come back in a new window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/quenday_doc.h"
#include "pcaudio/pcm_album_selector.h"
#include "pcaudio/pcm_list_area.h"
#include "pcaudio/pcm_list_view.h"
#include "pcaudio/pcm_tool_bar.h"
#include "pcaudio/pcm_track_pane.h"
#include "panes/group_list.h"
#include "panes/track_list.h"
#include "skin/mode_button.h"
#include "skin/skin_button.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "platform/ui/sound.h"
#include "sourcewin/disc_pane_variants.h"
#include "panes/pane_buttons.h"
#include "panes/source_label.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/list_edit_panel.h"
#include "sourcewin/transport_panel.h"
#include "sourcewin/track_area.h"
#include "sourcewin/update_hints.h"
#include "tests/common/text_fit.h"
#include "tests/pcaudio/library_neighbours.h"
#include "tests/pcaudio/play_list_hd.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "units/system_unit.h"
#include "units/update_hint.h"
#include "tests/common/window_kinds.h"

void RegisterMusicPaneParts(CPartRegistry& registry);

namespace {

using namespace dvtest;

// The clip editor as the views see it: a frame whose view shows while
// `shown` is set.
class ClipEditorStandIn : public plat::Window, public CClipWinApi {
 public:
  explicit ClipEditorStandIn(const bool* shown) : m_shown(shown) { SetAutoDelete(true); }
  plat::Window* GetFrameWindow() override { return this; }
  int CreateEditorView(FunctionSlot, int, int, int, int) override { return 0; }
  int ShowEditor(FunctionSlot, int, int, int, int) override { return 0; }
  bool IsViewVisible() const override { return *m_shown; }
  bool HasFullScreen() const override { return false; }
  void SaveClipDatabases() override {}
  void SelectTrackClip(FunctionSlot, int, int, int, int) override {}

 private:
  const bool* m_shown;
};

// Opens the clip editor, its view shown while *shown is set.
void OpenClipEditor(mbtest::BarRig& rig, const bool* shown) {
  rig.app.Parts().RegisterWindow(WindowKind::kClipEditor, [shown](int) { return new ClipEditorStandIn(shown); });
  rig.app.OpenClipWindow(slot::kCd, 0, 1, 0, 0);
  EXPECT_EQ(rig.app.IsClipWindowVisible(), *shown);
}

// The stereo with the real music files and library (on a player double),
// the source window's parts and the split views.
struct ViewRig {
  ViewRig() : rig(MakeRig(n)) {
    RegisterMusicPaneParts(rig->app.Parts());
    ok = n.library != nullptr && n.fileDeck != nullptr;
  }
  // The models are made with the stand-ins before the window parts come.
  static std::unique_ptr<mbtest::BarRig> MakeRig(musictest::LibraryNeighbours& n) {
    n.realFiles = true;
    mbtest::RigOptions options;
    options.parts = [&n](CPartRegistry& parts) { testparts::Install(parts, &n); };
    return swtest::MakeRig("k704vt", options);
  }
  ~ViewRig() { rig->app.CloseAllFrames(); }
  // Opens the source window from the bar, then turns the stereo to the
  // music files.
  CPCMListView* Open() {
    w = OpenFromBar(*rig, View::kKindCd);
    if (w.frame == nullptr) {
      ADD_FAILURE() << "no source window";
      return nullptr;
    }
    auto* view = dynamic_cast<CPCMListView*>(w.frame->GetView());
    rig->doc->GetMainUnit()->SelectFunction(slot::kAudioFile);
    EXPECT_TRUE(rig->PumpUntil([&] { return view != nullptr && view->GetSourceType() == slot::kAudioFile; }));
    rig->Settle();
    if (view == nullptr)
      ADD_FAILURE() << "view " << (w.frame->GetView() != nullptr ? typeid(*w.frame->GetView()).name() : "none")
                    << " capabilities " << std::hex << rig->doc->GetMainUnit()->GetCapabilities();
    return view;
  }
  RECT FrameRect() const {
    RECT rc;
    GetWindowRect(w.frame->GetSafeHwnd(), &rc);
    return rc;
  }
  void Split(CPCMListView& view) {
    view.SendSelfHint(splitview::kHintToggleSplit);
    rig->Settle();
  }
  // A File Album of the music files with wav files of these titles.
  int MakeFileAlbum(const std::vector<std::string>& titles) {
    const int album = n.fileDeck->CreateFileAlbum(-1);
    for (std::size_t i = 0; i < titles.size(); ++i) {
      const std::string path = swtest::OutPath("v" + std::to_string(album) + "_" + std::to_string(i) + ".wav");
      musictest::WriteBytes(path, {0, 0, 0, 0});
      n.files->lengthMs[path] = 45000;
      EXPECT_EQ(n.fileDeck->RegisterFile(path, album), 0);
      EXPECT_EQ(n.fileDeck->SetTrackTitle(0, static_cast<int>(i) + 1, titles[i], album), 0);
    }
    return album;
  }
  // A point on the file panel's MUSIC LIBRARY button; x -1 when none shows.
  static POINT LibraryButton(CPCMListView& view) {
    POINT at{-1, -1};
    CPaneButtons* files = view.GetPane()->GetSourcePanel()->GetFileEditPanel();
    if (files == nullptr) return at;
    RECT client;
    GetClientRect(view.GetSafeHwnd(), &client);
    for (int y = client.bottom - 1; y >= 0 && at.x < 0; y -= 2)
      for (int x = 0; x < client.right && at.x < 0; x += 2)
        if (files->IsOnButton(POINT{x, y}, CFileEditPanel::kLibraryFirst)) at = POINT{x + 4, y - 4};
    return at;
  }
  std::vector<std::string> LibraryTitles() {
    std::vector<std::string> titles;
    const int album = n.library->GetCurrentDisc();
    for (int t = 1; t <= n.library->GetTrackCount(album); ++t) {
      std::string text;
      n.library->GetTrackTitle(0, t, &text, album);
      titles.push_back(text);
    }
    return titles;
  }
  musictest::LibraryNeighbours n;
  std::unique_ptr<mbtest::BarRig> rig;
  SourceWin w;
  bool ok = false;
};

TEST(PcmListView, OpensSplitsToDoubleWidthAndBack) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr) << "the source window holds the music-list view";
  EXPECT_NE(view->GetListArea(), nullptr);
  EXPECT_NE(view->GetToolBar(), nullptr);
  EXPECT_FALSE(view->IsSplit());
  const RECT single = r.FrameRect();
  EXPECT_TRUE(Snapshot(r.w, "pcm_list_view_single.png"));

  // The file panel's MUSIC LIBRARY button splits the window.
  const POINT at = r.LibraryButton(*view);
  ASSERT_GE(at.x, 0) << "the MUSIC LIBRARY button shows";
  test::Click(view->GetSafeHwnd(), at.x, at.y);
  r.rig->Settle();
  ASSERT_TRUE(view->IsSplit());
  const RECT split = r.FrameRect();
  EXPECT_EQ(split.left, single.left);
  EXPECT_EQ(split.Width(), 2 * single.Width());
  RECT client;
  GetClientRect(view->GetSafeHwnd(), &client);
  EXPECT_EQ(view->GetMainRect(), view->GetPaneRect(0, client));
  EXPECT_EQ(view->GetListRect().left, client.right - client.Width() / 2 + splitview::kStripWidth);
  EXPECT_TRUE(Snapshot(r.w, "pcm_list_view_split.png"));

  // Maximised while split: the remembered normal rectangle is a single
  // pane wide; restoring gives the split width back.
  view->OnCaptionButton(1);
  r.rig->Settle();
  EXPECT_EQ(view->m_rcRestore.Width(), single.Width());
  view->OnCaptionButton(1);
  r.rig->Settle();
  EXPECT_EQ(r.FrameRect().Width(), 2 * single.Width());

  r.Split(*view);
  EXPECT_FALSE(view->IsSplit());
  EXPECT_EQ(r.FrameRect().Width(), single.Width());
  // The band that closed over the second area leaves the whole single
  // window showing, up to its right edge.
  Region shape;
  ASSERT_NE(GetWindowRgn(r.w.frame->GetSafeHwnd(), &shape), 0);
  EXPECT_TRUE(shape.Contains(single.Width() - 10, single.Height() / 2)) << "the window's right part is cut off";

  // Minimised: only the restore rectangle changes.
  ShowWindow(r.w.frame, SW_MINIMIZE);
  r.rig->Settle();
  r.Split(*view);
  WindowPlacement placement;
  GetWindowPlacement(r.w.frame->GetSafeHwnd(), &placement);
  EXPECT_EQ(placement.rcNormalPosition.Width(), 2 * single.Width());
  r.Split(*view);
  GetWindowPlacement(r.w.frame->GetSafeHwnd(), &placement);
  EXPECT_EQ(placement.rcNormalPosition.Width(), single.Width());
  ShowWindow(r.w.frame, SW_RESTORE);
  r.rig->Settle();
}

// The keys of the caption-button stops and of the strip's button in an
// area's focus list.
std::vector<int> CaptionAndStripKeys(const CPCMListView& view, int area) {
  std::vector<int> keys;
  const KeyHotSpot* stops = view.GetFocusStops(area);
  for (int i = 0; i < view.GetFocusStopCount(area); ++i) {
    const int key = stops[i].value;
    if (key == '<' || key == '>' || key == VK_F4 || key == toolbar::kFocusKey) keys.push_back(key);
  }
  return keys;
}

// While the PC-remote notice is open the stereo is played from the remote:
// the view's mouse waits, and acts again once the notice has gone.
TEST(PcmListView, ThePcRemoteNoticeHoldsTheMouse) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  const POINT at = r.LibraryButton(*view);
  ASSERT_GE(at.x, 0) << "the MUSIC LIBRARY button shows";
  r.rig->app.SetPcRemoteNotice(1);
  const Cursor wait = view->GetCursorOf(CSubWindowView::kCurWait);
  SetCursor(view->GetCursorOf(CSubWindowView::kCurArrow));
  view->OnFrameActivate(WA_ACTIVE, nullptr, 0);
  EXPECT_EQ(GetCursor(), wait) << "on activation";
  SetCursor(view->GetCursorOf(CSubWindowView::kCurArrow));
  SendMessage(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  EXPECT_EQ(GetCursor(), wait) << "over the view";
  test::Click(view->GetSafeHwnd(), at.x, at.y);
  r.rig->Settle();
  EXPECT_FALSE(view->IsSplit()) << "a press while the notice is open";
  r.rig->app.SetPcRemoteNotice(0);
  test::Click(view->GetSafeHwnd(), at.x, at.y);
  r.rig->Settle();
  EXPECT_TRUE(view->IsSplit()) << "a press once the notice has gone";
}

// Split, the window's corner grip still sizes it: the press there goes to
// the frame before the library's area.
TEST(PcmListView, TheCornerGripSizesTheSplitWindow) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  RECT client;
  GetClientRect(view->GetSafeHwnd(), &client);
  if (view->IsStatusStripShown()) client.bottom -= CSubWindowView::kStripHeight;
  const POINT grip{client.right - 10, client.bottom - 10};
  ASSERT_TRUE(PtInRect(view->GetListRect(), grip)) << "the grip lies over the library's area";
  SetCursor(view->GetCursorOf(CSubWindowView::kCurArrow));
  SendMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
  EXPECT_EQ(GetCursor().StandardId(), IDC_SIZENWSE);
  SendMessage(view, WM_LBUTTONUP, 0, MAKELPARAM(grip.x, grip.y));
  r.rig->Settle();
}

// Split, a press on the strip beside its button is taken by neither the
// library's area nor the strip: it goes on to the main pane, whose empty
// background drags the window.
TEST(PcmListView, APressOnTheStripBesideItsButtonDragsTheWindow) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  const RECT strip = view->GetStripRect();
  const RECT button = view->GetToolBar()->GetButtonRect();
  const POINT at{strip.right - 10, button.top - strip.top > 30 ? strip.top + 20 : button.bottom + 20};
  ASSERT_TRUE(PtInRect(strip, at));
  ASSERT_FALSE(PtInRect(button, at));
  ASSERT_FALSE(PtInRect(view->GetMainRect(), at)) << "a point of the strip alone";
  const RECT before = r.FrameRect();
  test::MouseDown(view->GetSafeHwnd(), at.x, at.y);
  test::MouseMove(view->GetSafeHwnd(), at.x + 30, at.y + 20);
  test::MouseUp(view->GetSafeHwnd(), at.x + 30, at.y + 20);
  r.rig->Settle();
  const RECT after = r.FrameRect();
  EXPECT_EQ(after.left - before.left, 30);
  EXPECT_EQ(after.top - before.top, 20);
  EXPECT_EQ(after.Width(), before.Width());
}

// The wheel goes to the pane under the pointer: the library's area or the
// main pane; over the strip the window's default handling takes it.
TEST(PcmListView, TheWheelGoesToThePaneUnderThePointer) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  using Target = CPcmSplitView::WheelTarget;
  const auto centre = [](const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; };
  EXPECT_EQ(view->WheelTargetAt(centre(view->GetMainRect())), Target::kMainPane) << "single";
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  const RECT strip = view->GetStripRect();
  const struct {
    const char* name;
    POINT at;
    Target want;
  } cases[] = {
      {"the library's area", centre(view->GetListRect()), Target::kSecondArea},
      {"the main pane", centre(view->GetMainRect()), Target::kMainPane},
      {"the strip", POINT{strip.right - 10, (strip.top + strip.bottom) / 2}, Target::kDefault},
      {"the strip's column the main pane shares", POINT{view->GetMainRect().right - 1, strip.top + 20},
       Target::kMainPane},
  };
  for (const auto& c : cases) EXPECT_EQ(view->WheelTargetAt(c.at), c.want) << c.name;
}

TEST(PcmListView, EachAreaHasItsFocusStopsAndCtrlTabEntersTheLibrary) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  // Single: the caption buttons follow the main pane's stops.
  EXPECT_EQ(CaptionAndStripKeys(*view, 0), (std::vector<int>{'<', '>', VK_F4}));
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  // Split: the strip's button joins the main pane's list, the caption
  // buttons move to the library's.
  EXPECT_EQ(CaptionAndStripKeys(*view, 0), (std::vector<int>{toolbar::kFocusKey}));
  EXPECT_EQ(CaptionAndStripKeys(*view, 1), (std::vector<int>{'<', '>', VK_F4}));
  EXPECT_GT(view->GetFocusStopCount(1), 3) << "the library's own stops come too";
  // A status hint rebuilds both lists the same way.
  view->SendSelfHint(srchint::kStatus, dispflag::kSourceWindow, 0);
  EXPECT_EQ(CaptionAndStripKeys(*view, 0), (std::vector<int>{toolbar::kFocusKey}));
  EXPECT_EQ(CaptionAndStripKeys(*view, 1), (std::vector<int>{'<', '>', VK_F4}));

  // Leaving an area ends the key repeat running there.
  EXPECT_EQ(view->GetFocusArea(), 0);
  SetTimer(view->GetSafeHwnd(), CSubWindowView::kTimerDown, CSubWindowView::kKeyRepeatMs);
  view->OnCtrlTab();
  EXPECT_EQ(view->GetFocusArea(), 1);
  EXPECT_FALSE(test::IsTimerSet(view->GetSafeHwnd(), CSubWindowView::kTimerDown));
  EXPECT_EQ(view->m_pHotSpots, view->GetFocusStops(1)) << "keys walk the library's stops";
  view->SendSelfHint(srchint::kStatus, dispflag::kSourceWindow, 0);
  EXPECT_EQ(view->m_pHotSpots, view->GetFocusStops(1)) << "a rebuild keeps the library's stops current";
  EXPECT_EQ(view->m_nHotSpotCount, view->GetFocusStopCount(1));
  const int stops = view->m_nHotSpotCount;
  for (int i = 0; i < stops + 1; ++i) view->FocusNextGroup();
  EXPECT_EQ(view->m_pHotSpots, view->GetFocusStops(1)) << "Tab stays within the library's stops";
  EXPECT_LT(*view->m_pHotSpotIndex, view->GetFocusStopCount(1));

  // Activation returns to the area the view left, unless hint 152 came.
  view->OnFrameActivate(WA_INACTIVE, nullptr, 0);
  view->OnFrameActivate(WA_ACTIVE, nullptr, 0);
  EXPECT_EQ(view->GetFocusArea(), 1);
  view->OnFrameActivate(WA_INACTIVE, nullptr, 0);
  view->SendSelfHint(HintCode::kResetActivePane);
  view->OnFrameActivate(WA_ACTIVE, nullptr, 0);
  EXPECT_EQ(view->GetFocusArea(), 0);
  EXPECT_EQ(view->m_pHotSpots, view->GetFocusStops(0));
  view->OnCtrlTab();

  // Leaving split takes the keys back to the main pane.
  r.Split(*view);
  EXPECT_EQ(view->GetFocusArea(), 0);
  EXPECT_EQ(view->m_pHotSpots, view->GetFocusStops(0));
}

TEST(PcmListView, LeavingSplitOnTheLibrarySwitchesToTheMusicFiles) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  r.rig->doc->GetMainUnit()->SelectFunction(slot::kMusicLibrary);
  ASSERT_TRUE(r.rig->PumpUntil([&] { return r.rig->app.m_nFunction == slot::kMusicLibrary; }));
  EXPECT_TRUE(view->IsSplit()) << "the library beside itself: nothing changes";
  r.Split(*view);
  EXPECT_FALSE(view->IsSplit());
  EXPECT_TRUE(r.rig->PumpUntil([&] { return r.rig->doc->GetMainUnit()->GetCurrentSlot() == slot::kAudioFile; }));
  // Another display kind ends the split first.
  r.rig->Settle();
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  view->SendSelfHint(srchint::kDisplayModeRequest, 0, 1);
  EXPECT_FALSE(view->IsSplit());
  EXPECT_EQ(view->TreeViewFlags(), 0u);
}

// The library beside a window opened on the CD starts in the view's column
// mode, the CD's file-name column, and its selector always names the
// column it shows: at the split, and after each mode chosen from its own
// menu.
TEST(PcmListView, TheLibraryOfAWindowOpenedOnTheCdShowsTheFileNameColumn) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  CPcmListArea* area = view->GetListArea();
  ASSERT_TRUE(view->IsSplit());
  ASSERT_NE(area->ModeButton(), nullptr);
  auto shown = [&] {
    const CModeButton* button = area->ModeButton();
    return LoadString(button->GetText().CurrentStringId(button->GetState()));
  };
  auto listed = [&] { return area->Pane()->GetTrackList()->GetModeWord(); };
  EXPECT_EQ(area->GetColumnMode(), listmode::kFileName);
  EXPECT_EQ(listed(), listmode::kFileName);
  EXPECT_EQ(shown(), "FileName");
  // The library's side chosen, then its column modes (its selector's menu).
  const RECT list = view->GetListRect();
  test::Click(view->GetSafeHwnd(), list.left + 30, list.bottom - 12);
  r.rig->Settle();
  ASSERT_EQ(view->GetFocusArea(), 1);
  const struct {
    unsigned command;
    TitleMode mode;
    const char* name;
  } modes[] = {{32774, listmode::kTitle, "TitleName"}, {32778, listmode::kFileName, "FileName"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    SendMessage(view, WM_COMMAND, m.command, 0);
    r.rig->Settle();
    EXPECT_EQ(area->GetColumnMode(), m.mode);
    EXPECT_EQ(listed(), m.mode);
    EXPECT_EQ(shown(), m.name);
  }
}

// A switch to the music library while split leaves the panes as they are
// (the library already shows beside the files), but the main unit's hint
// reaches the library's area: both its button panels refresh. Each panel
// first shows a stale state, its first shown button turned over.
TEST(PcmListView, ASplitSwitchToTheMusicLibraryRefreshesBothButtonPanelsOfTheLibrary) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  CPcmListArea* area = view->GetListArea();
  struct Panel {
    const char* name;
    CFuncPanel* panel;
    int button = -1;
    std::uint32_t fresh = 0;
  } panels[] = {{"transport", area->Transport()}, {"list edit", area->EditPanel()}};
  for (Panel& p : panels) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.panel, nullptr);
    for (int n = 0; n < p.panel->ButtonCount() && p.button < 0; ++n)
      if (!p.panel->Button(n).IsHidden()) p.button = n;
    ASSERT_GE(p.button, 0);
    p.fresh = p.panel->Button(p.button).GetState();
    plat::Dc* dc = p.panel->GetDrawDC();
    ASSERT_NE(dc, nullptr);
    if ((p.fresh & CSkinButton::kDisabled) != 0) p.panel->EnableButton(p.button, *dc);
    else p.panel->DisableButton(p.button, *dc);
    p.panel->EndDraw(dc);
    ASSERT_NE(p.panel->Button(p.button).GetState(), p.fresh);
  }
  view->SendSelfHint(HintCode::kFunctionChanged, SlotNumber(slot::kMusicLibrary));
  r.rig->Settle();
  EXPECT_TRUE(view->IsSplit());
  EXPECT_EQ(view->GetSourceType(), slot::kAudioFile) << "the main pane stays";
  for (const Panel& p : panels) EXPECT_EQ(p.panel->Button(p.button).GetState(), p.fresh) << p.name;
}

// The focus leaving a list (hints 134 and 135 with value 0) goes to the
// area that holds the keyboard focus: with the focus in the library's area
// its album selector gives it up, and the main pane's list keeps its own.
// The menu key opens the main pane's menu at the current stop; with the
// stop in the library's area there is no menu, as for a click there.
TEST(PcmListView, TheMenuKeyOpensNoMenuOnTheLibrarysStops) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  int menus = 0;
  test::SetMenuHook([&](const test::MenuTrack&) {
    ++menus;
    return UINT_PTR{0};
  });
  const struct {
    int area;
    int menus;
  } cases[] = {{1, 0}, {0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    view->SetFocusArea(c.area);
    ASSERT_EQ(view->GetFocusArea(), c.area);
    menus = 0;
    SendMessage(view, WM_CONTEXTMENU, 0, MAKELPARAM(-1, -1));
    EXPECT_EQ(menus, c.menus);
  }
  test::SetMenuHook(nullptr);
}

TEST(PcmListView, TheFocusLeavingAListGoesToTheAreaHoldingTheFocus) {
  for (const HintCode code : {srchint::kFocusLeavesBack, srchint::kFocusLeavesForward}) {
    SCOPED_TRACE(static_cast<int>(code));
    ViewRig r;
    ASSERT_TRUE(r.ok);
    CPCMListView* view = r.Open();
    ASSERT_NE(view, nullptr);
    r.Split(*view);
    ASSERT_TRUE(view->IsSplit());
    CPcmAlbumSelector* selector = view->GetListArea()->Selector();
    view->OnCtrlTab();
    ASSERT_EQ(view->GetFocusArea(), 1);
    selector->OnUpdateHint(nullptr, 1, CUpdateHint(hint::kCategoryAll, srchint::kFocusEnters, selector::kFocusId));
    ASSERT_NE(selector->GetFocusRow(), 0);
    // Value 2: the flags of the list the focus leaves, the library area's.
    constexpr int kLibraryAreaFlags = kindword::kSourceList;
    view->SendSelfHint(code, 0, kLibraryAreaFlags);
    r.rig->Settle();
    EXPECT_EQ(selector->GetFocusRow(), 0);
    EXPECT_EQ(view->GetFocusArea(), 1);
  }
}

// While the program closes its windows a hint changes nothing in the view:
// a change of function leaves its pane on the music files.
TEST(PcmListView, NothingChangesWhileTheProgramClosesItsWindows) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.rig->app.SetClosingWindows();
  view->SendSelfHint(HintCode::kFunctionChanged, SlotNumber(slot::kPcCd));
  r.rig->Settle();
  EXPECT_EQ(view->GetSourceType(), slot::kAudioFile);
}

// The window over a File Album of three titled tracks.
class PcmListViewOnAnAlbum : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(r.ok);
    album = r.MakeFileAlbum({"Harbour", "Lantern", "Tide"});
    view = r.Open();
    ASSERT_NE(view, nullptr);
  }
  ViewRig r;
  int album = 0;
  CPCMListView* view = nullptr;
};

// The text-fit check of the PC audio panes: the music files over an album
// of tracks in each title mode, the split view with the library beside, and
// the PC pane of the music library and the web radio. The album's and a
// track's titles carry accented capitals (and the track's an underscore),
// which stay whole in the tree and the lists.
TEST_F(PcmListViewOnAnAlbum, EveryPaneShowsItsLabelsWhole) {
  ASSERT_EQ(r.n.fileDeck->SetAlbumTitles("\xDC" "BER \xC5" "LBUM", album), 0);
  ASSERT_EQ(r.n.fileDeck->SetTrackTitle(0, 1, "\xC9" "T\xC9_\xD1" "O", album), 0);
  tavtest::TextFitWatch fit;
  auto redraw = [&] {
    InvalidateRect(view->GetSafeHwnd(), nullptr, true);
    UpdateWindow(view->GetSafeHwnd());
    r.rig->Settle();
  };
  // The tree reads the album's new name when the files are shown again.
  for (FunctionSlot source : {slot::kCd, slot::kAudioFile}) {
    r.rig->doc->GetMainUnit()->SelectFunction(source);
    ASSERT_TRUE(r.rig->PumpUntil([&] { return view->GetSourceType() == source; })) << source;
  }
  view->GetPane()->SetCurrentItem(album);
  redraw();
  for (unsigned command : {32774u, 32778u, 32780u}) {
    SendMessage(view, WM_COMMAND, command, 0);
    redraw();
  }
  r.Split(*view);
  redraw();
  r.Split(*view);
  for (FunctionSlot source : {slot::kMusicLibrary, slot::kWebRadio}) {
    r.rig->doc->GetMainUnit()->SelectFunction(source);
    ASSERT_TRUE(r.rig->PumpUntil([&] { return view->GetSourceType() == source; })) << source;
    redraw();
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
}

// The keys' buttons follow the area holding the keyboard focus: with the
// focus in the library a key is usable by the library's transport buttons,
// and Ctrl+P's loop-sound check counts the tracks of the library's album,
// not those of the music files beside it.
TEST_F(PcmListViewOnAnAlbum, TheKeysFollowTheButtonsOfTheAreaHoldingTheFocus) {
  r.n.fileDeck->SelectAlbum(album, 0);
  view->GetPane()->OnUpdate(nullptr, hint::kHintNumber,
                            CUpdateHint(hint::kCategoryAudioFiles, HintCode::kItemSelected, album, album));
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  CPcmListArea* area = view->GetListArea();
  ASSERT_NE(area, nullptr);
  // The library's album takes the File Album's three tracks.
  view->GetPane()->SetCurrentItem(album);
  view->Transfer(true);
  ASSERT_EQ(r.LibraryTitles().size(), 3u);
  // Play greyed in the library; Stop of the files lit, then hidden (a
  // hidden button keeps its other bits).
  plat::Dc dc;
  area->Transport()->DisableButton(CPlayTransportPanel::kPlay, dc);
  CFuncPanel* files = view->GetPane()->GetFuncPanel(0);
  ASSERT_NE(files, nullptr);
  CSkinButton& filesStop = files->Button(CPlayTransportPanel::kStop);
  filesStop.LightOn(dc);
  filesStop.Hide(dc);
  struct Case {
    int area;
    int key;
    bool usable;
  };
  const Case cases[] = {{0, 'P', true}, {0, 'S', false}, {1, 'P', false}, {1, 'S', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "area " << c.area << " key " << char(c.key));
    view->SetFocusArea(c.area);
    ASSERT_EQ(view->GetFocusArea(), c.area);
    EXPECT_EQ(view->IsKeyEnabled(c.key), c.usable);
    // The files' current disc holds none of the tracks; the library's
    // album all three.
    EXPECT_EQ(view->CtrlKeyTrackCount(), c.area == 1 ? 3 : 0);
  }
}

// The strip's button (hint 148) registers the main pane's chosen tracks;
// a refusal while the library plays.
TEST_F(PcmListViewOnAnAlbum, TheStripButtonRegistersTheFileAlbumsTracksWithTitles) {
  r.Split(*view);
  ASSERT_NE(view->GetPane(), nullptr);
  view->GetPane()->SetCurrentItem(album);
  const std::vector<std::string> before = r.LibraryTitles();
  view->Transfer(true);
  std::vector<std::string> want = before;
  for (const char* t : {"Harbour", "Lantern", "Tide"}) want.push_back(t);
  EXPECT_EQ(r.LibraryTitles(), want);
  // Without the whole album only the selected tracks go, unless the
  // album's own row is selected in the main pane.
  r.n.fileDeck->SelectAlbum(album, 0);
  r.n.fileDeck->SetTrackFlags(1, 0x800, album);
  r.n.fileDeck->SetTrackFlags(3, 0x800, album);
  ASSERT_EQ(r.n.fileDeck->GetTrackFlags(3, album) & 0x800, 0x800);
  view->Transfer(false);
  for (const char* t : {"Harbour", "Tide"}) want.push_back(t);
  EXPECT_EQ(r.LibraryTitles(), want);
  // With the label pressed the whole album goes.
  CSourceLabel* label = view->GetPane()->GetSourcePanel()->GetLabel();
  const RECT title = label->GetTitleRect();
  label->OnLButtonDown(0, (title.left + title.right) / 2, (title.top + title.bottom) / 2);
  ASSERT_TRUE(view->GetPane()->IsLabelStateSet());
  view->Transfer(false);
  for (const char* t : {"Harbour", "Lantern", "Tide"}) want.push_back(t);
  EXPECT_EQ(r.LibraryTitles(), want);
  label->RedrawNow();

  ASSERT_EQ(r.n.library->PlayDisc(r.n.library->GetCurrentDisc(), 1), 0);
  r.n.PumpLibrary();
  Boxes boxes;
  view->SendSelfHint(splitview::kHintTransfer);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0].substr(0, 40), "Music files cannot be registered while p");
  EXPECT_EQ(r.LibraryTitles(), want);
}

// The mouse carries tracks of the main pane's File Album onto the
// library's track list: a pointer kept within 2 pixels starts nothing, a
// drop beside the track list registers nothing.
TEST_F(PcmListViewOnAnAlbum, TracksDraggedOntoTheLibraryAreRegistered) {
  // The album shown in the main pane, as the database window shows one.
  r.n.fileDeck->SelectAlbum(album, 0);
  view->GetPane()->OnUpdate(nullptr, hint::kHintNumber, CUpdateHint(hint::kCategoryAudioFiles, HintCode::kItemSelected, album, album));
  r.Split(*view);
  r.rig->Settle();
  CTrackList* tracks = view->GetPane()->GetSourcePanel()->GetTrackList();
  ASSERT_NE(tracks, nullptr);
  const HWND hwnd = view->GetSafeHwnd();
  const RECT pane = view->GetListArea()->GetPaneRect();
  const POINT onList{(pane.left + pane.right) / 2, pane.top + 30};
  ASSERT_EQ(view->GetListArea()->HitTest(onList.x, onList.y), listarea::kZonePane | 2);
  const RECT selector = view->GetListArea()->GetSelectorRect();
  const POINT besideList{(selector.left + selector.right) / 2, selector.top + 5};
  const auto drag = [&](POINT from, POINT to) {
    test::MouseDown(hwnd, from.x, from.y);
    test::Flush();
    const int armed = view->GetDragState();
    test::MouseMove(hwnd, from.x + 2, from.y, MK_LBUTTON);
    const int still = view->GetDragState();
    test::MouseMove(hwnd, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
    test::MouseMove(hwnd, to.x, to.y, MK_LBUTTON);
    const int running = view->GetDragState();
    test::MouseUp(hwnd, to.x, to.y);
    test::Flush();
    r.rig->Settle();
    return std::vector<int>{armed, still, running, view->GetDragState()};
  };
  // A press on the number cell (one on the title edits it).
  const auto numberOf = [&](int row) {
    RECT rc;
    tracks->GetRowRect(row, &rc);
    return POINT{rc.left + 12, (rc.top + rc.bottom) / 2};
  };
  const std::vector<std::string> before = r.LibraryTitles();
  EXPECT_EQ(drag(numberOf(2), onList), (std::vector<int>{1, 1, 2, 0}));
  std::vector<std::string> want = before;
  want.push_back("Lantern");
  EXPECT_EQ(r.LibraryTitles(), want) << "the pressed row alone";
  drag(numberOf(3), besideList);
  EXPECT_EQ(r.LibraryTitles(), want) << "beside the track list nothing is registered";
  // The album's own name box carries the whole album.
  const RECT box = view->GetPane()->GetSourcePanel()->GetLabel()->GetNameBox();
  drag(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}, onList);
  for (const char* t : {"Harbour", "Lantern", "Tide"}) want.push_back(t);
  EXPECT_EQ(r.LibraryTitles(), want) << "the whole album";
  EXPECT_FALSE(view->IsDragRectShown());
}

// Tracks dragged from the main pane are appended to the library's album,
// so its track list shows no drop line under the pointer; a drag within
// the library's own list shows where the track would go.
TEST_F(PcmListViewOnAnAlbum, OnlyADragWithinTheLibraryShowsItsDropLine) {
  r.n.fileDeck->SelectAlbum(album, 0);
  view->GetPane()->OnUpdate(nullptr, hint::kHintNumber, CUpdateHint(hint::kCategoryAudioFiles, HintCode::kItemSelected, album, album));
  r.Split(*view);
  r.rig->Settle();
  view->Transfer(true);
  r.rig->Settle();
  ASSERT_GE(r.LibraryTitles().size(), 3u);
  CTrackList* files = view->GetPane()->GetSourcePanel()->GetTrackList();
  CTrackList* library = view->GetListArea()->Pane()->GetTrackList();
  ASSERT_NE(files, nullptr);
  ASSERT_NE(library, nullptr);
  const auto numberOf = [](CTrackList* list, int row) {
    RECT rc;
    list->GetRowRect(row, &rc);
    return POINT{rc.left + 12, (rc.top + rc.bottom) / 2};
  };
  struct Case {
    const char* name;
    CTrackList* from;
    bool lineShown;
  } cases[] = {{"from the music files", files, false}, {"within the library", library, true}};
  const HWND hwnd = view->GetSafeHwnd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const POINT from = numberOf(c.from, 1);
    const POINT to = numberOf(library, 3);
    test::MouseDown(hwnd, from.x, from.y);
    test::Flush();
    test::MouseMove(hwnd, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
    test::MouseMove(hwnd, to.x, to.y, MK_LBUTTON);
    ASSERT_EQ(view->GetDragState(), 2);
    EXPECT_EQ(library->GetDropMarkerRow() > 0, c.lineShown) << library->GetDropMarkerRow();
    // Back to where it started: nothing is dropped.
    test::MouseMove(hwnd, from.x, from.y, MK_LBUTTON);
    test::MouseUp(hwnd, from.x, from.y);
    test::Flush();
    r.rig->Settle();
    EXPECT_EQ(library->GetDropMarkerRow(), -1);
  }
}

// A move of the music files that the source refuses tells the user why:
// tracks dragged from an album's list onto a full album, or onto one whose
// time would grow past its limit, stay where they were.
TEST(PcmListView, RefusedMovesOfMusicFilesAreShown) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CFileMediaDeck& files = *r.n.fileDeck;
  const int source = r.MakeFileAlbum({"Harbour", "Tide"});
  ASSERT_EQ(files.SetAlbumTitles("Source", source), 0);
  auto fill = [&](const std::string& title, int tracks, int ms) {
    const int album = files.CreateFileAlbum(-1);
    const std::string path = swtest::OutPath("fill_" + title + ".wav");
    musictest::WriteBytes(path, {0, 0, 0, 0});
    r.n.files->lengthMs[path] = ms;
    for (int t = 0; t < tracks; ++t) EXPECT_EQ(files.RegisterFile(path, album), 0);
    EXPECT_EQ(files.SetAlbumTitles(title, album), 0);
  };
  const int shelf = r.MakeFileAlbum({"Anchor", "Buoy"});
  ASSERT_EQ(files.SetAlbumTitles("Shelf", shelf), 0);
  fill("Full", 255, 1000);
  fill("Near", 29, 31778 * 1000);  // 921,562 s of the key's 921,599
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  CMediaBase& tree = r.w.Tree();
  const HWND hwnd = view->GetSafeHwnd();
  const auto drag = [&](POINT from, POINT to) {
    test::MouseDown(hwnd, from.x, from.y);
    test::Flush();
    test::MouseMove(hwnd, from.x + 3, from.y + 3, MK_LBUTTON);
    test::MouseMove(hwnd, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
    test::MouseMove(hwnd, to.x, to.y, MK_LBUTTON);
    test::MouseUp(hwnd, to.x, to.y);
    test::Flush();
    r.rig->Settle();
  };
  const auto rowOf = [&](const std::string& name) {
    const int row = TreeRow(tree, name);
    EXPECT_GT(row, 0) << name;
    return TreeRowPoint(tree, row);
  };
  // The number cell of a row of the list (a press on the title edits it).
  const auto numberOf = [&](int row) {
    RECT rc;
    view->GetPane()->GetSourcePanel()->GetTrackList()->GetRowRect(row, &rc);
    return POINT{rc.left + 12, (rc.top + rc.bottom) / 2};
  };
  struct Case {
    const char* target;
    const char* text;
  };
  const Case cases[] = {
      {"Full", "Exceeded the upper limit on the maximum number of tracks (255). \nIt is not possible to register any more "
               "music files."},
      {"Near", "Exceeded the limit on total album time. \nIt is not possible to register any more music files."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "Source"));
    Boxes boxes;
    drag(numberOf(1), rowOf(c.target));
    EXPECT_EQ(boxes.texts, std::vector<std::string>{c.text});
    EXPECT_EQ(files.GetTrackCount(source), 2) << "nothing moved";
  }
  // A move that is taken puts the track behind the target's last one.
  ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "Source"));
  drag(numberOf(1), rowOf("Shelf"));
  std::vector<std::string> titles;
  for (int t = 1; t <= files.GetTrackCount(shelf); ++t) {
    std::string text;
    files.GetTrackTitle(0, t, &text, shelf);
    titles.push_back(text);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Anchor", "Buoy", "Harbour"}));
}

// Inside a folder the list shows its albums: one dragged along the list
// goes behind the album it is dropped on, and one dropped on another
// folder of the tree moves into that folder.
TEST(PcmListView, AlbumsDraggedInAFolderAreReorderedOrMovedIntoAnotherFolder) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CFileMediaDeck& files = *r.n.fileDeck;
  const int folder = files.CreateFolder();
  ASSERT_EQ(files.SetAlbumTitles("Shelf", folder), 0);
  std::vector<int> albums;
  for (const char* title : {"Amber", "Birch", "Cedar"}) {
    albums.push_back(files.CreateFileAlbum(folder));
    ASSERT_EQ(files.SetAlbumTitles(title, albums.back()), 0);
  }
  const int other = files.CreateFolder();
  ASSERT_EQ(files.SetAlbumTitles("Crate", other), 0);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "Shelf"));
  ASSERT_EQ(r.w.Panel().GetCreateOption(), CSourcePanel::kListGroups) << "a folder lists its albums";
  CDiscDatabase& db = *r.rig->doc->GetDatabase(CQuendayDoc::kDbAudioFiles);
  const auto children = [&](int record) {
    std::vector<int> out;
    for (int c = db.GetLink(record, 3); c >= 0; c = db.GetLink(c, 4)) out.push_back(c);
    return out;
  };
  // A new album goes to the head of its folder: listed Cedar, Birch, Amber.
  albums = children(folder);
  ASSERT_EQ(albums.size(), 3u);
  const HWND hwnd = view->GetSafeHwnd();
  const auto drag = [&](POINT from, POINT to) {
    test::MouseDown(hwnd, from.x, from.y);
    test::Flush();
    test::MouseMove(hwnd, from.x + 3, from.y + 3, MK_LBUTTON);
    test::MouseMove(hwnd, (from.x + to.x) / 2, (from.y + to.y) / 2, MK_LBUTTON);
    test::MouseMove(hwnd, to.x, to.y, MK_LBUTTON);
    test::MouseUp(hwnd, to.x, to.y);
    test::Flush();
    r.rig->Settle();
  };
  // The number cell of a row of the albums' list.
  const auto numberOf = [&](int row) {
    RECT rc;
    r.w.Panel().GetShownList()->GetRowRect(row, &rc);
    return POINT{rc.left + 12, (rc.top + rc.bottom) / 2};
  };
  Boxes boxes;
  drag(numberOf(1), numberOf(2));
  EXPECT_EQ(children(folder), (std::vector<int>{albums[1], albums[0], albums[2]}));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});

  ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "Shelf"));
  const int crate = TreeRow(r.w.Tree(), "Crate");
  ASSERT_GT(crate, 0);
  drag(numberOf(1), TreeRowPoint(r.w.Tree(), crate));
  EXPECT_EQ(children(other), std::vector<int>{albums[1]});
  EXPECT_EQ(children(folder), (std::vector<int>{albums[0], albums[2]}));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{});
}

// The music files' lists read the model itself: a folder lists its albums
// by their titles, and a title written in the list is the album's; an
// album lists its tracks with their files' kind, and a track whose file is
// gone is drawn in the grey of a missing file.
TEST(PcmListView, TheMusicFilesListsShowTheModelsAlbumsAndTracks) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CFileMediaDeck& files = *r.n.fileDeck;
  const int folder = files.CreateFolder();
  ASSERT_EQ(files.SetAlbumTitles("Shelf", folder), 0);
  for (const char* title : {"Amber", "Birch"}) ASSERT_EQ(files.SetAlbumTitles(title, files.CreateFileAlbum(folder)), 0);
  const int album = r.MakeFileAlbum({"Dawn", "Dusk"});
  ASSERT_EQ(files.SetAlbumTitles("Tide", album), 0);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  const auto line1 = [](CSkinListBase& list, int row) {
    std::string first, second;
    list.GetRowTexts(row, &first, &second);
    return first;
  };

  ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "Shelf"));
  auto* groups = dynamic_cast<CGroupList*>(r.w.Panel().GetShownList());
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->GetRowCount(), 2);
  // A new album goes to the head of its folder.
  EXPECT_EQ(line1(*groups, 1), "Birch");
  EXPECT_EQ(line1(*groups, 2), "Amber");
  EXPECT_EQ(groups->SetRowName(kTextSecond, 1, "Beech", 0), 0);
  std::string title;
  files.GetDiscText(kTextSecond, &title, groups->RecordOfRow(1));
  EXPECT_EQ(title, "Beech");
  EXPECT_EQ(line1(*groups, 1), "Beech");

  ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "Tide"));
  auto* tracks = dynamic_cast<CTrackList*>(r.w.Panel().GetShownList());
  ASSERT_NE(tracks, nullptr);
  ASSERT_EQ(tracks->GetRowCount(), 2);
  EXPECT_EQ(tracks->GetGapText(1), "WAVE");
  EXPECT_EQ(tracks->GetGapText(2), "WAVE");
  EXPECT_NE(tracks->GetTextColour(0, 2), CTrackList::kMissingFileColour);
  std::filesystem::remove(swtest::OutPath("v" + std::to_string(album) + "_1.wav"));
  EXPECT_EQ(tracks->GetTextColour(0, 2), CTrackList::kMissingFileColour);
  EXPECT_NE(tracks->GetTextColour(0, 1), CTrackList::kMissingFileColour);
}

// Desktop files dropped on the library are answered; the place and the
// column mode come back in a new window.
TEST(PcmListView, ShellDropsOnTheLibraryAreAnsweredAndThePlaceIsKept) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.Split(*view);
  const std::string wav = swtest::OutPath("dropped.wav");
  musictest::WriteBytes(wav, MakeWaveFile(std::vector<std::int16_t>(8000, 0), 8000));
  r.n.files->lengthMs[wav] = 1000;
  // The main pane on its File Album (a click of its tree row).
  ASSERT_TRUE(ClickTreeRow(*r.rig, r.w, "My Album"));
  const int album = view->GetPane()->m_nCurrentItem;
  const int before = r.n.fileDeck->GetTrackCount(album);
  {
    Boxes boxes;
    const RECT list = view->GetListRect();
    test::DropUrls(view->GetSafeHwnd(), list.left + 40, list.top + 120, {"file://" + wav});
    r.rig->Settle();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Drag & drop cannot be performed here.");
    EXPECT_EQ(r.n.fileDeck->GetTrackCount(album), before);
  }
  {
    Boxes boxes;
    const RECT main = view->GetMainRect();
    test::DropUrls(view->GetSafeHwnd(), main.right - 80, main.top + 200, {"file://" + wav});
    r.rig->Settle();
    EXPECT_TRUE(r.rig->PumpUntil([&] { return r.n.fileDeck->GetTrackCount(album) == before + 1; }))
        << r.n.fileDeck->GetTrackCount(album) << " " << (boxes.texts.empty() ? "" : boxes.texts[0]);
  }
  MoveWindow(r.w.frame->GetSafeHwnd(), 120, 90, r.FrameRect().Width(), 420, true);
  r.rig->Settle();
  // The library's title column ("TitleName") from its own side.
  const RECT list = view->GetListRect();
  test::Click(view->GetSafeHwnd(), list.left + 30, list.bottom - 12);
  r.rig->Settle();
  EXPECT_EQ(view->GetFocusArea(), 1);
  SendMessage(view, WM_COMMAND, 32774, 0);
  EXPECT_EQ(view->GetListArea()->GetColumnMode(), listmode::kTitle);
  EXPECT_EQ(view->GetViewMode(), listmode::kTitle);
  r.rig->app.CloseAllFrames();
  r.rig->Settle();
  CPCMListView* again = r.Open();
  ASSERT_NE(again, nullptr);
  const RECT rc = r.FrameRect();
  EXPECT_EQ(rc.left, 120);
  EXPECT_EQ(rc.top, 90);
  EXPECT_FALSE(again->IsSplit());
  // The window opens on the CD, which forces its own column mode; the
  // stored one is the library's.
  EXPECT_EQ(CSubWindowView::LoadSubWindowViewMode(dispflag::kSourceWindow), 0x40000) << "the column mode kept";
}

// A split window closed where its doubled width reaches past the screen's
// right edge comes back at its place, a single pane wide.
TEST(PcmListView, ASplitWindowPastTheScreensEdgeComesBackAtItsPlace) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  const RECT single = r.FrameRect();
  const RECT work = GetWorkArea();
  const int left = work.right - single.Width() - 20;
  MoveWindow(r.w.frame->GetSafeHwnd(), left, 90, single.Width(), single.Height(), true);
  r.Split(*view);
  ASSERT_TRUE(view->IsSplit());
  ASSERT_GT(r.FrameRect().right, work.right) << "the split window reaches past the screen's edge";
  r.rig->app.CloseAllFrames();
  r.rig->Settle();
  ASSERT_NE(r.Open(), nullptr);
  const RECT rc = r.FrameRect();
  EXPECT_EQ(rc.left, left);
  EXPECT_EQ(rc.top, 90);
  EXPECT_EQ(rc.Width(), single.Width());
}

// The music library's own window: its File registration button takes a
// press and registers the chosen file into the library's album.
TEST(PcmListView, TheLibrarysFileRegistrationRegistersIntoItsAlbum) {
  ViewRig r;
  ASSERT_TRUE(r.ok);
  CPCMListView* view = r.Open();
  ASSERT_NE(view, nullptr);
  r.rig->doc->GetMainUnit()->SelectFunction(slot::kMusicLibrary);
  ASSERT_TRUE(r.rig->PumpUntil([&] { return view->GetSourceType() == slot::kMusicLibrary; }));
  r.rig->Settle();
  const int album = r.n.library->GetCurrentDisc();
  ASSERT_GE(album, 0);
  const std::string wav = swtest::OutPath("library registration.wav");
  musictest::WriteBytes(wav, MakeWaveFile(std::vector<std::int16_t>(8000, 0), 8000));
  r.n.files->lengthMs[wav] = 1000;
  int asked = 0;
  test::SetOpenFilesHook([&](const FileDialogRequest&) {
    ++asked;
    return std::optional<std::vector<std::string>>(std::vector<std::string>{wav});
  });
  CPaneButtons* files = view->GetPane()->GetSourcePanel()->GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->GetButtonState(CFileEditPanel::kRegister) & CPaneButtons::kDisabledBit, 0u)
      << "the button waits for a node the library's tree never names";
  RECT client;
  GetClientRect(view->GetSafeHwnd(), &client);
  POINT at{-1, -1};
  for (int y = client.bottom - 1; y >= 0 && at.x < 0; --y)
    for (int x = 0; x < client.right && at.x < 0; ++x)
      if (files->IsOnButton(POINT{x, y}, CFileEditPanel::kRegister)) at = POINT{x + 3, y - 3};
  ASSERT_GE(at.x, 0) << "no File registration button";
  Boxes boxes;
  test::Click(view->GetSafeHwnd(), at.x, at.y);
  r.rig->Settle();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
  EXPECT_TRUE(r.rig->PumpUntil([&] { return r.n.library->GetTrackCount(album) == 1; }));
  test::SetOpenFilesHook(nullptr);
}

}  // namespace

namespace {

// ------------------------------------------------------------ play lists

// The play-list view: one track, several tracks and a whole album dropped
// on the play-list area (here through the strip's button and the drop's
// transfer), nothing while the list plays.
// The stereo with the hard-disk unit (whose model is the play-list double)
// and the source window's parts with the split views.
std::unique_ptr<mbtest::BarRig> MakePlayListRig(musictest::PlayListNeighbours& n) {
  mbtest::RigOptions options;
  options.parts = [&n](CPartRegistry& parts) { testparts::Install(parts, &n); };
  std::string error;
  const auto profile = sim::Profile::Parse("model HXR-K704VT\nunits main cd md-a tuner timer hd\n"
                                           "info main 15 05 00 00 00 00 09 00 00 00\nfunction cd\n",
                                           &error);
  if (!profile) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  auto rig = std::make_unique<mbtest::BarRig>(*profile, TAVREL_TEST_OUT_DIR, options);
  if (!rig->ok) return nullptr;
  test::SetWorkArea(RECT{0, 0, 1280, 1000});
  rig->app.Parts().ResetToCore();
  RegisterSourceWindowParts(rig->app.Parts());
  RegisterMusicPaneParts(rig->app.Parts());
  return rig;
}

TEST(PlayListView, TracksGoToTheShownPlayList) {
  musictest::PlayListNeighbours n;
  auto rig = MakePlayListRig(n);
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(n.play, nullptr) << "the hard-disk unit answered";
  // A stereo with the hard-disk unit offers 0x20: the play-list view wins.
  ASSERT_NE(rig->doc->GetMainUnit()->GetCapabilities() & 0x20, 0u) << std::hex << rig->doc->GetMainUnit()->GetCapabilities();
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.frame, nullptr);
  auto* view = dynamic_cast<CPlayListView*>(w.frame->GetView());
  ASSERT_NE(view, nullptr);
  view->SendSelfHint(splitview::kHintToggleSplit);
  rig->Settle();
  ASSERT_TRUE(view->IsSplit());
  ASSERT_NE(view->GetListArea(), nullptr);
  EXPECT_EQ(view->GetListArea()->m_nCurrentItem, 501);
  // The tree beside the play lists leaves them out; "Registered albums"
  // keeps that.
  EXPECT_EQ(view->TreeViewFlags(), 1u);
  SendMessage(view, WM_COMMAND, CTrackArea::kCmdRegisteredAlbums, 0);
  EXPECT_EQ(view->TreeViewFlags(), 0x11u);
  SendMessage(view, WM_COMMAND, CTrackArea::kCmdAllAlbums, 0);
  EXPECT_EQ(view->TreeViewFlags(), 1u);
  n.play->lists = 3;
  n.play->tracks = {{7, 4}, {501, 2}};
  view->GetPane()->SetCurrentItem(7);
  struct Case {
    const char* name;
    std::vector<int> selected;
    bool whole;
    int playing;
    std::vector<std::array<int, 4>> adds;
    std::vector<std::array<int, 3>> sets;  // album, count, list
  };
  const Case cases[] = {
      {"one track", {3}, false, 0, {{7, 3, 501, 3}}, {}},
      {"several tracks", {1, 2, 4}, false, 0, {}, {{7, 3, 501}}},
      {"a whole album", {}, true, 0, {{7, 0, 501, 0}}, {}},
      {"the list plays", {3}, false, 501, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    n.play->adds.clear();
    n.play->sets.clear();
    n.play->selected = c.selected;
    n.play->current = c.playing != 0 ? c.playing : 1;
    n.play->state = c.playing != 0 ? PlayState::kPlay : PlayState::kStop;
    view->Transfer(c.whole);
    EXPECT_EQ(n.play->adds, c.adds);
    std::vector<std::array<int, 3>> sets;
    for (const auto& [set, list] : n.play->sets) sets.push_back({set.album, set.count, list});
    EXPECT_EQ(sets, c.sets);
  }
  EXPECT_TRUE(Snapshot(w, "play_list_view_split.png"));

  // A title-column mode goes to the main pane and to the play lists.
  CSkinListBase* lists = view->GetListArea()->Pane()->GetTrackList();
  ASSERT_NE(lists, nullptr);
  for (const unsigned command : {32774u, 32778u}) {
    const TitleMode before = lists->GetModeWord();
    SendMessage(view, WM_COMMAND, command, 0);
    EXPECT_NE(lists->GetModeWord(), before) << command;
  }
  rig->app.CloseAllFrames();
}

// "Registered albums" with an album that is not registered shown: the tree
// no longer has its row, and the panes go to the unit's first row of the
// tree; with a registered album shown they stay on it.
TEST(PlayListView, RegisteredAlbumsTakeThePanesOffAnAlbumTheTreeNoLongerShows) {
  musictest::PlayListNeighbours n;
  auto rig = MakePlayListRig(n);
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(n.play, nullptr);
  SourceWin w = OpenFromBar(*rig, View::kKindHd);
  ASSERT_NE(w.frame, nullptr);
  auto* view = dynamic_cast<CPlayListView*>(w.frame->GetView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return view->GetSourceType() == slot::kHd; }));
  struct Case {
    const char* name;
    int shown, expected;
  };
  const Case cases[] = {
      {"a registered album stays", 3, 3},
      {"an album not registered: the unit's first row", 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(view, WM_COMMAND, CTrackArea::kCmdAllAlbums, 0);
    const CUpdateHint pick(GetSourceFunctionCode(slot::kHd), HintCode::kItemSelected, c.shown, c.shown);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &pick);
    rig->Settle();
    ASSERT_EQ(view->GetPane()->m_nCurrentItem, c.shown);
    SendMessage(view, WM_COMMAND, CTrackArea::kCmdRegisteredAlbums, 0);
    rig->Settle();
    EXPECT_EQ(view->GetPane()->m_nCurrentItem, c.expected);
    EXPECT_EQ(view->GetPane()->GetTrackArea()->m_nCurrentItem, c.expected);
    EXPECT_EQ(w.Tree().GetCurrentRecord(), c.expected);
  }
  rig->app.CloseAllFrames();
}

// With "Registered albums" shown, the end of a long operation of the
// hard-disk unit (busy value 0) takes the albums again: one that has
// gained recordings meanwhile gets its row; the start of one changes
// nothing.
TEST(PlayListView, TheEndOfALongOperationRefreshesTheRegisteredAlbums) {
  musictest::PlayListNeighbours n;
  auto rig = MakePlayListRig(n);
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(n.play, nullptr);
  SourceWin w = OpenFromBar(*rig, View::kKindHd);
  ASSERT_NE(w.frame, nullptr);
  auto* view = dynamic_cast<CPlayListView*>(w.frame->GetView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return view->GetSourceType() == slot::kHd; }));
  SendMessage(view, WM_COMMAND, CTrackArea::kCmdRegisteredAlbums, 0);
  rig->Settle();
  const auto rows = [&] {
    int count = 0;
    while (w.Tree().FindNodeByRow(count + 1) != 0) ++count;
    return count;
  };
  const int before = rows();
  ASSERT_EQ(n.play->recorded.count(2), 0u);
  n.play->recorded.insert(2);
  const auto busy = [&](int value) {
    const CUpdateHint h(GetSourceFunctionCode(slot::kHd), HintCode::kBusy, value);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
    rig->Settle();
  };
  busy(1);
  EXPECT_EQ(rows(), before);
  busy(0);
  EXPECT_EQ(rows(), before + 1);
  rig->app.CloseAllFrames();
}

// The clip editor showing holds the music list's mouse and keys (the wait
// cursor shows over it); the play list waits only for the program's wait
// cursor and its main pane. A press shows it: one on the second area
// makes that area the focus area.
TEST(PlayListView, TheClipEditorHoldsTheMusicListButNotThePlayList) {
  bool shown = true;
  const auto pressOnTheSecondArea = [&](mbtest::BarRig& rig, CPcmSplitView& view) {
    view.SendSelfHint(splitview::kHintToggleSplit);
    rig.Settle();
    EXPECT_TRUE(view.IsSplit());
    OpenClipEditor(rig, &shown);
    const RECT list = view.GetListRect();
    const POINT at{list.left + 30, list.bottom - 12};
    const Cursor wait = view.GetCursorOf(CSubWindowView::kCurWait);
    SetCursor(view.GetCursorOf(CSubWindowView::kCurArrow));
    SendMessage(&view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    SendMessage(&view, WM_SETCURSOR, 0, 0);
    const bool waits = GetCursor() == wait;
    test::Click(view.GetSafeHwnd(), at.x, at.y);
    rig.Settle();
    EXPECT_EQ(waits, view.IsInputBlocked()) << "the wait cursor shows while input waits";
    return view.GetFocusArea() == 1 && !waits;
  };
  {
    SCOPED_TRACE("music list");
    ViewRig r;
    ASSERT_TRUE(r.ok);
    CPCMListView* view = r.Open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(pressOnTheSecondArea(*r.rig, *view));
    // The context menu does not wait for the clip editor.
    int menus = 0;
    test::SetMenuHook([&](const test::MenuTrack&) {
      ++menus;
      return UINT_PTR{0};
    });
    const RECT main = view->GetMainRect();
    POINT mouse{main.left + main.Width() / 2, main.top + main.Height() / 2};
    ClientToScreen(view->GetSafeHwnd(), &mouse);
    SendMessage(view, WM_CONTEXTMENU, 0, MAKELPARAM(mouse.x, mouse.y));
    test::SetMenuHook(nullptr);
    EXPECT_EQ(menus, 1) << "a context menu while the clip editor shows";
    shown = false;
    test::Click(view->GetSafeHwnd(), view->GetListRect().left + 30, view->GetListRect().bottom - 12);
    r.rig->Settle();
    EXPECT_EQ(view->GetFocusArea(), 1) << "once the clip editor has gone";
  }
  {
    SCOPED_TRACE("play list");
    shown = true;
    musictest::PlayListNeighbours n;
    auto rig = MakePlayListRig(n);
    ASSERT_NE(rig, nullptr);
    SourceWin w = OpenFromBar(*rig, View::kKindCd);
    ASSERT_NE(w.frame, nullptr);
    auto* view = dynamic_cast<CPlayListView*>(w.frame->GetView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(pressOnTheSecondArea(*rig, *view));
    rig->app.CloseAllFrames();
  }
}

// Like a press, a context menu waits while the program shows its wait
// cursor.
TEST(PlayListView, NoContextMenuWhileTheProgramWaits) {
  musictest::PlayListNeighbours n;
  auto rig = MakePlayListRig(n);
  ASSERT_NE(rig, nullptr);
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.frame, nullptr);
  auto* view = dynamic_cast<CPlayListView*>(w.frame->GetView());
  ASSERT_NE(view, nullptr);
  int menus = 0;
  test::SetMenuHook([&](const test::MenuTrack&) {
    ++menus;
    return UINT_PTR{0};
  });
  const RECT main = view->GetMainRect();
  POINT mouse{main.left + main.Width() / 2, main.top + main.Height() / 2};
  ClientToScreen(view->GetSafeHwnd(), &mouse);
  const struct {
    const char* name;
    std::uint8_t waiting;
    POINT at;
    int menus;
  } cases[] = {
      {"while waiting", 1, mouse, 0},
      {"once the wait is over", 0, mouse, 1},
  };
  for (const auto& c : cases) {
    menus = 0;
    rig->app.m_bWaitCursor = c.waiting;
    SendMessage(view, WM_CONTEXTMENU, 0, MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(menus, c.menus) << c.name;
  }
  rig->app.m_bWaitCursor = 0;
  test::SetMenuHook(nullptr);
  rig->app.CloseAllFrames();
}

}  // namespace

// The drag cursor of both split views: 3 move, 4 copy, 5 no drop. Codes:
// 0x202 a track row, 0x201 another item of the track pane, 0x209 a
// function-button panel, 0x101 an album row, 0x800 elsewhere.
TEST(SplitViewDragCursor, FollowsEachViewsRule) {
  using splitview::DragEnd;
  struct Case {
    const char* name;
    const SplitViewTable* table;
    int last;
    DragEnd from, to;
    bool mainTakesTracks;
    int want;
  };
  const SplitViewTable* music = &splitview::kMusicList;
  const SplitViewTable* play = &splitview::kPlayList;
  const Case cases[] = {
      {"tracks over the own track list", music, 0, {0x202, 0}, {0x202, 0}, true, 3},
      {"tracks over the own album tree copy", music, 0, {0x202, 0}, {0x101, 0}, true, 4},
      {"tracks in the list area over its selector keep the cursor", music, 5, {0x202, 1}, {0x101, 1}, true, 5},
      {"tracks over a function panel", music, 0, {0x202, 0}, {0x209, 0}, true, 3},
      {"tracks elsewhere in the own pane", music, 3, {0x202, 0}, {0x800, 0}, true, 5},
      {"another pane item starts as a move", music, 0, {0x201, 0}, {0x209, 0}, true, 3},
      {"another pane item off the panels", music, 0, {0x201, 0}, {0x202, 0}, true, 5},
      {"an album drag keeps a cursor other than a move", music, 4, {0x101, 0}, {0x102, 0}, true, 4},
      {"an album drag from a move", music, 3, {0x101, 0}, {0x109, 0}, true, 3},
      {"tracks onto the library's track list", music, 0, {0x202, 0}, {0x202, 1}, true, 3},
      {"tracks onto the library's selector", music, 3, {0x202, 0}, {0x101, 1}, true, 5},
      {"an album row onto the library's track list", music, 3, {0x101, 0}, {0x202, 1}, true, 3},
      {"an album row onto the library's selector", music, 3, {0x101, 0}, {0x101, 1}, true, 5},
      {"an album row keeps a cursor other than a move", music, 0, {0x101, 0}, {0x202, 1}, true, 0},
      {"a pane that takes no tracks across", music, 3, {0x202, 0}, {0x202, 1}, false, 5},
      {"from the library back to the main pane", music, 3, {0x202, 1}, {0x202, 0}, true, 5},
      {"tracks outside both areas keep the cursor", music, 4, {0x202, 0}, {-1, -1}, true, 4},
      {"another pane item outside both areas", music, 5, {0x201, 0}, {-1, -1}, true, 3},
      {"play list: back to the main pane", play, 3, {0x202, 1}, {0x202, 0}, true, 5},
      {"play list: over the origin's own code", play, 0, {0x202, 0}, {0x202, 1}, false, 3},
      {"play list: onto a selector copies", play, 0, {0x202, 0}, {0x101, 1}, false, 4},
      {"play list: tracks over a function panel", play, 5, {0x202, 0}, {0x209, 0}, true, 3},
      {"play list: tracks elsewhere", play, 3, {0x202, 0}, {0x203, 1}, true, 5},
      {"play list: another pane item", play, 0, {0x201, 0}, {0x209, 1}, true, 3},
      {"play list: album drag from a move", play, 3, {0x101, 0}, {0x202, 1}, true, 5},
      {"play list: album drag keeps another cursor", play, 4, {0x101, 0}, {0x202, 1}, true, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(splitview::DragCursor(*c.table, c.last, c.from, c.to, c.mainTakesTracks), c.want) << c.name;
}
