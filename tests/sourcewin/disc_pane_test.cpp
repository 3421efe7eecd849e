// The disc pane's rules inside the program over the simulated stereo: menu
// 608's enable table per source, the drop cursors of the drag, and the
// input gate's states.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/api/md_edit.h"
#include "app/api/pc_sources.h"
#include "app/part_registry.h"
#include "panes/source_panel.h"
#include "panes/source_draw_part.h"
#include "skin/mode_button.h"
#include "panes/track_area_parts.h"
#include "platform/core/clock.h"
#include "platform/ui/resources.h"
#include "units/disc_deck.h"
#include "platform/ui/menu.h"
#include "sourcewin/disc_info_panel.h"
#include "sourcewin/disc_pane_variants.h"
#include "sourcewin/file_edit_panel.h"
#include "sourcewin/md_edit_panel.h"
#include "sourcewin/update_hints.h"
#include "tests/sourcewin/disc_view_rig.h"
#include "units/md_deck.h"
#include "units/update_hint.h"

namespace {

using namespace dvtest;
using swtest::MakeRig;

// Menu 608 as the pane opens it over its list.
Menu OpenPaneMenu(const SourceWin& w) {
  Menu shown;
  int opened = 0;
  test::SetMenuHook([&](const test::MenuTrack& t) {
    shown = t.menu;
    ++opened;
    return UINT_PTR{0};
  });
  const RECT list = w.Panel().GetListRect();
  POINT p{list.left + 20, list.top + 10};
  ClientToScreen(w.Hwnd(), &p);
  SendMessage(w.view, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.Hwnd()), MAKELPARAM(p.x, p.y));
  test::SetMenuHook(nullptr);
  return opened == 1 ? shown : Menu();
}

bool Enabled(const Menu& m, UINT id) { return (m.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0; }

TEST(DiscPaneMenu, EnableTablePerSource) {
  struct Case {
    const char* name;
    const char* profile;
    int kind;           // the bar's button
    bool groupMode;     // MD in group mode
    bool saves, copy, erase;
  };
  const Case cases[] = {
      {"CD: Erase always grey", "k704vt", View::kKindCd, false, true, true, false},
      {"MD: a writable disc may be erased", "k704vt", View::kKindMd, false, true, true, true},
      {"DVD of unknown kind: all grey", "k704vt-dvd", View::kKindDvd, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto rig = MakeRig(c.profile);
    SourceWin w = OpenFromBar(*rig, c.kind);
    ASSERT_NE(w.view, nullptr);
    if (c.kind != View::kKindDvd) {
      ASSERT_TRUE(rig->PumpUntil([&] { return w.Panel().GetTrackCount() > 0; }));
    }
    const Menu m = OpenPaneMenu(w);
    ASSERT_FALSE(m.IsNull());
    for (UINT id : {32806u, 32898u, 32899u}) EXPECT_EQ(Enabled(m, id), c.saves) << id;
    EXPECT_EQ(Enabled(m, 32835), c.copy);
    EXPECT_EQ(Enabled(m, 32836), c.copy && HaveCopiedTitles());
    EXPECT_FALSE(Enabled(m, 32917)) << "no clip without a selected track";
    EXPECT_FALSE(Enabled(m, 32922));
    EXPECT_EQ(Enabled(m, 32865), c.erase);
    if (c.kind == View::kKindMd) {
      EXPECT_TRUE(test::RenderMenu(m).SavePng(swtest::OutPath("disc_view_menu608.png")));
    }
    rig->app.CloseAllFrames();
  }
}

// The erase dialogs as the MD editing subsystem runs them, noted.
class NotedEraseDialogs : public CMdEditDialogsApi {
 public:
  explicit NotedEraseDialogs(std::vector<std::string>* calls) : m_calls(calls) {}
  int RunEdit(int, int, int, int) override { return IDCANCEL; }
  int RunEditProgress(int) override { return IDCANCEL; }
  int RunChoice(int) override { return IDCANCEL; }
  int RunErase(int code, bool editMode, int number, bool eraseAll, const std::vector<int>* tracks) override {
    m_calls->push_back("erase code " + std::to_string(code) + " edit " + std::to_string(editMode) + " disc " +
                       std::to_string(number) + " all " + std::to_string(eraseAll) + (tracks != nullptr ? " list" : ""));
    return IDCANCEL;
  }

 private:
  std::vector<std::string>* m_calls;
};

// The menu's Erase opens the erase dialog as the ERASE button does: over
// the deck's selected tracks (no list of its own), in the edit mode.
TEST(DiscPaneMenu, EraseOpensTheEraseDialogOfTheEraseButton) {
  auto rig = MakeRig("k704vt");
  std::vector<std::string> calls;
  rig->app.Parts().Provide<CMdEditDialogsApi>(
      [&calls](const PartContext&) { return std::make_unique<NotedEraseDialogs>(&calls); });
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.Panel().GetTrackCount() > 0; }));
  ASSERT_TRUE(Enabled(OpenPaneMenu(w), 32865));
  CMdDeck* md = rig->doc->GetMdA();
  ASSERT_NE(md, nullptr);
  SendMessage(w.view, WM_COMMAND, CDiscView::kCmdErase, 0);
  EXPECT_EQ(calls, std::vector<std::string>{"erase code 3 edit 1 disc " + std::to_string(md->GetCurrentDisc()) +
                                            " all 0"});
  rig->app.CloseAllFrames();
}

TEST(DiscPaneMenu, NoMenuForASourceWithoutDiscsAndNoPasteInGroupMode) {
  auto rig = MakeRigOf(panetest::GroupedMdProfile());
  SourceWin w = OpenFromBar(*rig, View::kKindTuner);
  ASSERT_NE(w.view, nullptr);
  EXPECT_TRUE(OpenPaneMenu(w).IsNull()) << "the tuner is no disc source";
  OpenFromBar(*rig, View::kKindMd);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.view->GetSourceType() == slot::kMd && w.Panel().GetTrackCount() > 0; }));
  SendMessage(w.view, WM_COMMAND, CDiscView::kCmdCopyTitles, 0);
  EXPECT_TRUE(Enabled(OpenPaneMenu(w), 32836)) << "copied titles paste onto the deck's disc";
  SendMessage(w.view, WM_COMMAND, 32920, 0);
  ASSERT_TRUE(rig->PumpUntil([&] { return w.Panel().IsGroupMode(); }));
  const Menu grouped = OpenPaneMenu(w);
  EXPECT_FALSE(Enabled(grouped, 32835));
  EXPECT_FALSE(Enabled(grouped, 32836));
  rig->app.CloseAllFrames();
}

TEST(DiscPaneDrag, DropCursorForStartAndEndZones) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_TRUE(w.Pane().HasCreateOption(0)) << "the CD lists tracks";
  constexpr int kArea = CDiscPanel::kZoneArea, kOther = CDiscPanel::kZoneOther;
  struct Case {
    const char* name;
    int start, current, cursor, expected;
  };
  const Case cases[] = {
      {"row to the track area", 0x202, kArea, 0, 4},
      {"row to the source panel's own buttons", 0x202, 0x209, 0, 3},
      {"row to the label", 0x202, 0x201, 0, 5},
      {"row to the background", 0x202, kOther, 0, 5},
      {"row to a row of a track list", 0x202, 0x202, 0, 3},
      {"label to the buttons", 0x201, 0x209, 0, 3},
      {"label to a row", 0x201, 0x202, 0, 5},
      {"outside, cursor 3, to the buttons", kArea, 0x209, 3, 3},
      {"outside, cursor 3, to a row", kArea, 0x202, 3, 5},
      {"outside, another cursor stays", kArea, 0x202, 4, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(w.view->ChooseDropCursor(c.start, c.current, c.cursor), c.expected) << c.name;
  rig->app.CloseAllFrames();
}

TEST(DiscPaneGate, EveryStateClosesTheGateUntilItEnds) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  CDiscPanel& pane = w.Pane();
  const int cat = pane.GetCategory();
  const int flags = static_cast<int>(pane.GetDisplayFlags());
  auto send = [&](int category, HintCode code, int v1 = 0, int v2 = 0) {
    const CUpdateHint h(category, code, v1, v2);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
  };
  struct Case {
    const char* name;
    HintCode code;
    int open1, open2, close1, close2;
  };
  const Case cases[] = {
      {"not ready", HintCode::kReady, 1, 0, 0, 0},
      {"busy", HintCode::kBusy, 0, 0, 1, 0},
      {"holding", srchint::kTitleWriting, 0, flags, 1, flags},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(pane.CanAcceptInput());
    send(cat, c.code, c.close1, c.close2);
    EXPECT_TRUE(pane.IsInputBlocked());
    EXPECT_TRUE(w.view->IsInputBlocked());
    send(cat, c.code, c.open1, c.open2);
    EXPECT_FALSE(pane.IsInputBlocked());
  }
  // A readiness value other than 0 or 1, and a title write naming other flags, change nothing.
  send(cat, HintCode::kReady, 7);
  send(cat, srchint::kTitleWriting, 1, flags + 1);
  EXPECT_FALSE(pane.IsInputBlocked());
  // 119 settles for 5.5 s on the view's timer 13 (a pane of the source
  // window is no target of it).
  send(cat, srchint::kTargetEraseDone);
  EXPECT_TRUE(pane.IsSettled());
  // The pane timer starts at "none" and hint 113 naming the pane gives one.
  EXPECT_EQ(pane.GetPaneTimer(), CDiscPanel::kNoTimer);
  send(hint::kCategoryAll, srchint::kPlayingAnimation, 4711, 0);
  EXPECT_EQ(pane.GetPaneTimer(), CDiscPanel::kNoTimer) << "not for this pane";
  const CUpdateHint mine(cat, srchint::kPlayingAnimation, 4711, 0, flags);
  rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &mine);
  EXPECT_EQ(pane.GetPaneTimer(), 4711);
  rig->app.CloseAllFrames();
}

TEST(DiscPaneRules, RebuildTable) {
  struct Rebuild {
    int from, to;
    bool rebuild;
  };
  const Rebuild rebuilds[] = {{2, 2, false}, {0, 0, true}, {15, 0, false}, {0, 15, false}, {0, 17, false},
                              {3, 1, true},  {3, 4, false}, {21, 21, false}, {21, 0, true}, {22, 0, false}};
  for (const Rebuild& r : rebuilds) EXPECT_EQ(CDiscPanel::NeedsRebuild(SlotFromNumber(r.from), SlotFromNumber(r.to)), r.rebuild) << r.from << "->" << r.to;
}

// A stopped PC music-file model whose album already holds some tracks and
// takes 255; a name with "long" is too long a track, one with "broken" a
// file the player cannot open.
class FakeFiles : public CDiscDeck, public CFileRegisterApi {
 public:
  PlayState CurrentPlayState() override { return PlayState::kStop; }
  int GetCurrentDisc() override { return 0; }
  int GetTrackCount(int) override { return tracks; }
  int RegisterMusicFile(const std::string& path, int) override {
    if (path.find("long") != std::string::npos) return kTrackTooLong;
    if (path.find("broken") != std::string::npos) return kCannotOpen;
    if (tracks >= 255) return kTooManyTracks;
    registered.push_back(path);
    ++tracks;
    return kRegistered;
  }
  void ReportChanged() override {}
  std::vector<std::string> registered;
  int tracks = 0;
};

std::vector<std::string> Songs(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back("/music/Song " + std::to_string(i) + ".mp3");
  return out;
}

TEST(DiscPaneDrop, DroppedMusicFilesStopOnceAtTheLimitAndGoOnPastALongPath) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  const std::string longPath = "/music/" + std::string(289, 'x') + ".mp3";
  ASSERT_EQ(longPath.size(), 300u);
  struct Case {
    const char* name;
    int tracks;
    std::vector<std::string> dropped;
    std::size_t registered;
    std::vector<std::string> boxes;
  };
  const std::string cannotOpen = LoadString(63454);
  const Case cases[] = {
      {"250 and 20 more", 250, Songs(20), 5, {LoadString(63174)}},
      {"a 300-character path", 0, {longPath, "/music/a.mp3"}, 1, {LoadString(63702)}},
      {"a too long track", 0, {"/music/long take.wav", "/music/b.mp3"}, 1, {LoadString(63175)}},
      // The files that cannot be opened are named in one box after the
      // files tried, also when the album's limit ends the run.
      {"files that cannot be opened", 0, {"/music/broken a.mp3", "/music/c.mp3", "/music/sub/broken b.wav"}, 1,
       {cannotOpen + "\n\nbroken a.mp3\nbroken b.wav"}},
      {"a file that cannot be opened, then the limit", 254, {"/music/broken x.mp3", "/music/d.mp3", "/music/e.mp3"}, 1,
       {LoadString(63174), cannotOpen + "\n\nbroken x.mp3"}},
  };
  // The pause between a file's two hints runs on the test clock.
  FakeClock clock;
  clock.SetAutoAdvance(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFiles files;
    files.tracks = c.tracks;
    w.Pane().m_pDevice = &files;
    Boxes boxes;
    SetClock(&clock);
    w.Pane().RegisterDroppedFiles(files, c.dropped, 7);
    SetClock(nullptr);
    EXPECT_EQ(files.registered.size(), c.registered);
    EXPECT_EQ(boxes.texts, c.boxes);
  }
  w.Pane().m_pDevice = nullptr;
  rig->app.CloseAllFrames();
}

// A jacket part that keeps the picture it is given.
class FakeJacket : public CJacketPartApi {
 public:
  explicit FakeJacket(std::string* picture) : m_picture(picture) {}
  plat::RECT GetRect() const override { return plat::RECT{30, 40, 96, 85}; }
  void SetPictureFile(const std::string& name) override { *m_picture = name; }

 private:
  std::string* m_picture;
};

class FakeJacketFactory : public CJacketPartFactory {
 public:
  explicit FakeJacketFactory(std::string* picture) : m_picture(picture) {}
  std::unique_ptr<CJacketPartApi> NewJacketPart(FunctionSlot, plat::Window*, std::uint32_t, plat::Dc*) override {
    return std::make_unique<FakeJacket>(m_picture);
  }

 private:
  std::string* m_picture;
};

TEST(DiscPaneDrop, APictureDroppedOnTheJacketKeepsTheCaseOfItsName) {
  auto rig = MakeRig("k704vt");
  std::string picture;
  rig->app.Parts().Provide<CJacketPartFactory>(
      [&](const PartContext&) -> std::unique_ptr<CJacketPartFactory> { return std::make_unique<FakeJacketFactory>(&picture); });
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  ASSERT_NE(w.Pane().GetTrackArea()->GetJacket(), nullptr);
  test::DropUrls(w.Hwnd(), 60, 60, {"file:///home/me/Pictures/Cover%20Art.JPG"});
  rig->Settle();
  EXPECT_EQ(picture, "/home/me/Pictures/Cover Art.JPG");
  // Beside the jacket, a CD pane takes no files.
  picture.clear();
  test::DropUrls(w.Hwnd(), 300, 200, {"file:///home/me/Pictures/Other.png"});
  rig->Settle();
  EXPECT_EQ(picture, "");
  rig->app.CloseAllFrames();
}

TEST(DiscPaneSplitter, DragMovesTheSplitterWithinItsLimitsAndTellsTheViews) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  swtest::HintLog log;
  rig->doc->AddView(&log);
  auto drag = [&](int dx) {
    const RECT area = w.Pane().GetRect(CListLayout::kLeftPart);
    const int x = area.right, y = (area.top + area.bottom) / 2;
    test::PostMouseDown(w.Hwnd(), x, y);
    test::PostMouseMove(w.Hwnd(), x + dx, y, MK_LBUTTON);
    test::PostMouseUp(w.Hwnd(), x + dx, y);
    ASSERT_TRUE(test::Flush());
  };
  struct Case {
    const char* name;
    int dx;
    int offset;  // the splitter offset afterwards (the area's base is 143)
  };
  // 600 wide: the line keeps 140 pixels from the area's left edge and 247
  // from the list's right edge (where the layout then keeps 250).
  MoveWindow(w.frame, 10, 10, 600, 400, true);
  rig->Settle();
  ASSERT_EQ(w.Pane().GetRect(CListLayout::kRightPart).right, 600);
  // The source window's pane starts with the room for the tree's names.
  const int room = CDiscPanel::kTreeNameRoom;
  const Case cases[] = {
      {"a drag that ends where it began", 0, room},
      {"right by 60", 60, room + 60},
      {"right, stopped by the list", 300, 207},
      {"left, stopped 140 pixels from the left", -400, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.hints.clear();
    drag(c.dx);
    EXPECT_EQ(w.Pane().GetSplitterOffset(), c.offset);
    EXPECT_TRUE(log.Has(hint::kCategoryAll, srchint::kSplitterMoved));
    EXPECT_TRUE(log.Has(w.Pane().GetCategory(), srchint::kStatus));
    EXPECT_FALSE(w.Pane().GetSplitterTracker().GetTrace().empty()) << "the line was shown";
  }
  rig->doc->RemoveView(&log);
  rig->app.CloseAllFrames();
}

}  // namespace

// The tool tips of the buttons the source panel owns (file edit, MD edit)
// are asked of the pane like those of its own panels: a mouse move over one
// starts its tip, and the text comes from the button's row.
TEST(DiscPaneTips, ButtonsOfTheSourcePanelAnswerTheirTips) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindCd);
  ASSERT_NE(w.view, nullptr);
  struct Case {
    const char* name;
    UINT_PTR id;
    int text;
  } const cases[] = {
      {"More of the file-edit panel", CFileEditPanel::kToolIdBase + CFileEditPanel::kMoreFirst + 1, 63361},
      {"Divide of the MD edit panel", CMdEditPanel::kToolIdBase + CMdEditPanel::kDivide + 1, 61259},
      {"CDDB search of the pane's own panel", CDiscInfoPanel::kToolIdBase + CDiscInfoPanel::kCddb + 1, 63359},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolTipText req;
    req.hdr = NMHDR{nullptr, c.id, TTN_NEEDTEXT};
    SendMessage(w.view, WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&req));
    EXPECT_EQ(req.text, LoadString(c.text));
  }
  // The hover reaches the file-edit panel's tip: its More button shows.
  CPaneButtons* files = w.Panel().GetFileEditPanel();
  ASSERT_NE(files, nullptr);
  const RECT right = w.Pane().GetRect(CListLayout::kRightPart);
  POINT more{-1, -1};
  for (int y = right.top; y < right.bottom + 60 && more.x < 0; ++y)
    for (int x = right.left; x < right.right && more.x < 0; ++x)
      if (files->HitTest(POINT{x, y}) == CFileEditPanel::kMoreFirst + 1) more = POINT{x, y};
  ASSERT_GE(more.x, 0) << "the More button is shown";
  test::SetManualTimers(true);
  test::MouseMove(w.Hwnd(), more.x, more.y);
  test::AdvanceTimers(ToolTip::kInitialDelayMs);
  ASSERT_NE(files->GetToolTip(), nullptr);
  EXPECT_EQ(files->GetToolTip()->ShownText(), LoadString(63361));
  test::SetManualTimers(false);
  rig->app.CloseAllFrames();
}

namespace {

// The MD window's source panel has its title-column and time mode buttons:
// the first chooses Group Mode, and the deck then shows the disc in groups.
TEST(DiscPaneModeButtons, TheMdPaneChoosesGroupModeOnItsModeButton) {
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  CSourcePanel& panel = w.Panel();
  ASSERT_NE(panel.GetModeButton(), nullptr);
  ASSERT_NE(panel.GetTimePart(), nullptr);
  EXPECT_NE(panel.GetTimePart()->GetModeButton(), nullptr);
  CMdDeck* md = rig->doc->GetMdA();
  ASSERT_NE(md, nullptr);
  EXPECT_FALSE(md->IsGroupMode());
  test::SetMenuHook([](const test::MenuTrack&) { return UINT_PTR{32920}; });  // "Group Mode"
  panel.GetModeButton()->PopupMenu();
  test::SetMenuHook(nullptr);
  rig->Settle();
  EXPECT_TRUE(md->IsGroupMode());
  rig->app.CloseAllFrames();
}

}  // namespace

namespace {

// How often the text is on the screen now (the screen's texts are kept
// while the file is set).
int CountOnScreen(const std::string& file, const std::string& text) {
  test::WriteScreenTextNow();
  std::ifstream in(file);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int n = 0;
  for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
  return n;
}

// The MD's recording-mode selector stands on the time part's band. The
// hints of a recording's start and end, of a refreshed disc and of the
// group mode switched repaint the band whole; the selector stays shown
// after each of them.
TEST(DiscPaneRecMode, TheSelectorStaysShownWhenTheTimeBandIsRepainted) {
  const std::string file = swtest::OutPath("md_rec_mode_selector.json");
  test::SetScreenTextFile(file);
  auto rig = MakeRig("k704vt");
  SourceWin w = OpenFromBar(*rig, View::kKindMd);
  ASSERT_NE(w.view, nullptr);
  rig->Settle();
  ASSERT_EQ(CountOnScreen(file, "\"STEREO\""), 1);
  struct Case {
    HintCode code;
    int value1;
  };
  const Case cases[] = {
      {HintCode::kUnitState, 22},      // recording pause
      {HintCode::kUnitState, 16},      // stop
      {HintCode::kTracksRebuilt, 1},   // a recording's end
      {HintCode::kDiscContents, 0},
      {HintCode::kTracksRefreshed, 0},
      {HintCode::kGroupMode, 1},       // the list turned to the groups
      {HintCode::kGroupMode, 0},       // and back
  };
  for (const Case& c : cases) {
    const CUpdateHint h(hint::kCategoryAll, c.code, c.value1);
    rig->doc->UpdateAllViews(nullptr, hint::kHintNumber, &h);
    test::Flush();
    EXPECT_EQ(CountOnScreen(file, "\"STEREO\""), 1) << static_cast<int>(c.code) << " " << c.value1;
  }
  test::SetScreenTextFile("");
  rig->app.CloseAllFrames();
}

}  // namespace
