// The clip editor window against the simulated stereo: opening for a CD or
// MD track makes the track's clip record with its length, a request while
// it is open keeps its track, closing writes the clip files, deleting a
// track's clip gives up its pictures, and erasing MD tracks deletes their
// clips. Also its stored rectangle, its rounded shape and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/quenday_app.h"
#include "clips/clip_tool_wnd.h"
#include "clips/clip_win.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "tests/common/text_fit.h"
#include "tests/clips/clip_editor_fixture.h"
#include "tests/units/changer_test_util.h"
#include "tests/units/md_test_util.h"

using namespace plat;

namespace {

// The MD decks' host as the program has it: erased tracks' clips go to the
// clip editor.
class EditorHost : public mdtest::TestHost {
 public:
  void DeleteTrackClip(FunctionSlot sourceType, int record, int track) override {
    TestHost::DeleteTrackClip(sourceType, record, track);
    if (win != nullptr) deleted += win->DeleteTrackClip(sourceType, record, track);
  }
  CClipWin* win = nullptr;
  int deleted = 0;
};

using cliptest::ClipEditorCdTest;
using cliptest::ClipEditorTest;
using cliptest::OutPath;
using cliptest::RigDecks;

TEST_F(ClipEditorCdTest, CdTrackGetsItsClipAndKeepsItWhileOpen) {
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 2, 1);
  ASSERT_TRUE(view.IsReady());
  EXPECT_TRUE(win->IsViewVisible());
  // A new clip record with the track's length and no marks, linked to the track.
  ASSERT_GE(view.ClipRecordNo(), 0);
  EXPECT_EQ(Record(view).trackTotalTime, 3 * 60 + 55);
  EXPECT_EQ(Record(view).clipCount, 0);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 2), view.ClipRecordNo());
  const std::int32_t first = view.ClipRecordNo();

  // Another track while open: the editor keeps its track.
  EXPECT_EQ(win->ShowEditor(slot::kCd, discKey, 3, 1, 1), 1);
  EXPECT_EQ(view.Track(), 2);

  // Closing hides it and writes the clip database and both registers.
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(win->GetSafeHwnd()));
  EXPECT_FALSE(win->IsViewVisible());
  EXPECT_TRUE(Exists("CLIPDB.inf"));
  EXPECT_TRUE(Exists("CLIPBMPDB.inf"));
  EXPECT_TRUE(Exists("CLIPBMPTEMPDB.inf"));
  CClipDB reread(m_folder);
  ASSERT_NE(reread.Init(), 0);
  ASSERT_NE(reread.Load(), 0);
  ClipRecord stored;
  ASSERT_NE(reread.CopyRecord(first, &stored), 0);
  EXPECT_EQ(stored.trackTotalTime, 3 * 60 + 55);
  reread.Close();

  // After closing the same request opens it on the new track.
  EXPECT_EQ(win->ShowEditor(slot::kCd, discKey, 3, 1, 1), 1);
  EXPECT_EQ(view.Track(), 3);
  EXPECT_TRUE(win->IsViewVisible());
  EXPECT_NE(view.ClipRecordNo(), first);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 3), view.ClipRecordNo());
  EXPECT_EQ(r.db.GetTrackClip(discKey, 2), first);
}

// The editor opened first on the track the deck plays lights its play lamp
// before the deck next reports.
TEST_F(ClipEditorCdTest, OpenedOnAPlayingTrackItsPlayLampIsLit) {
  ASSERT_EQ(cd->PlayDisc(1, 2), 0);
  ASSERT_TRUE(r.RouteUntil([&] { return cd->GetCurrentTrack() == 2 && cd->CurrentPlayState() == PlayState::kPlay; }));
  Open(decks.get(), slot::kCd, discKey, 2, 1);
  EXPECT_EQ(CClipView::LastLampState(), PlayState::kPlay);
  EXPECT_EQ(cd->CurrentPlayState(), PlayState::kPlay) << "its own track plays on";
}

TEST_F(ClipEditorCdTest, DeletingATracksClipReleasesItsPictures) {
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 1, 1);
  const std::int32_t clip = view.ClipRecordNo();
  // One picture bound to two marks: two uses.
  const int picture = view.BmpDb()->AddPicture(0x11, m_folder + "SKY.BMP");
  ASSERT_GE(picture, 0);
  ASSERT_NE(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, 10), 0);
  ASSERT_NE(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, 20), 0);
  view.ClipDb()->SetMarkPicture(clip, 1, picture);
  view.BmpDb()->AddPicture(0x11, m_folder + "SKY.BMP");
  view.ClipDb()->SetMarkPicture(clip, 2, picture);
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);

  EXPECT_EQ(win->DeleteTrackClip(slot::kCd, discKey, 1), 1);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 1), -1);
  EXPECT_EQ(view.ClipDb()->Count(), 0);
  EXPECT_EQ(view.ClipDb()->SlotAt(0).recordNo, -1);
  EXPECT_EQ(view.BmpDb()->GetFileName(0x11, picture), "");
  // A track without a clip has nothing to delete.
  EXPECT_EQ(win->DeleteTrackClip(slot::kCd, discKey, 1), 0);
}

TEST_F(ClipEditorCdTest, DeletingAnotherTracksClipWhileTheEditorIsOpenLeavesTheEditorOnItsOwn) {
  // Track 3's clip comes first in the clip table, track 2's (open) behind it.
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 3, 1);
  const std::int32_t other = view.ClipRecordNo();
  ASSERT_EQ(view.ClipDb()->AddMark(other, SlotNumber(slot::kCd), 235, 5), 1);
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_EQ(win->ShowEditor(slot::kCd, discKey, 2, 1, 1), 1);
  const std::int32_t own = view.ClipRecordNo();
  ASSERT_NE(own, other);
  ASSERT_EQ(view.ClipDb()->AddMark(own, SlotNumber(slot::kCd), 235, 10), 1);
  ASSERT_EQ(view.ClipDb()->AddMark(own, SlotNumber(slot::kCd), 235, 20), 2);
  view.ReloadClip();
  ASSERT_EQ(view.MarkCount(), 2);

  EXPECT_EQ(win->DeleteTrackClip(slot::kCd, discKey, 3), 1);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 3), -1);
  // The editor's clip is still its own, found where it now stands.
  view.ReloadClip();
  EXPECT_EQ(view.ClipRecordNo(), own);
  EXPECT_EQ(view.MarkCount(), 2);
  // The transport drives the editor's track.
  view.Access()->Play();
  ASSERT_TRUE(r.RouteUntil([&] { return cd->CurrentPlayState() == PlayState::kPlay; }));
  EXPECT_EQ(cd->GetCurrentTrack(), 2);
  view.Access()->Stop();
  r.Settle();
  // Closing links the editor's clip to its own track alone.
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 2), own);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 3), -1);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 1), -1);
}

TEST_F(ClipEditorTest, ErasingMdTracksDeletesTheirClips) {
  mdtest::MdRig r;
  EditorHost host;
  ASSERT_TRUE(r.Start(*sim::Profile::Find("k704vt")));
  CMdDeck& md = r.MakeDeck();
  md.SetHost(&host);
  ASSERT_EQ(md.Load(), 0);
  r.Settle();
  RigDecks decks(&md, SourceId::kMdA, &r.db);
  const int record = md.GetSlotRecord(0);
  CClipView& view = Open(&decks, slot::kMd, record, 2, 0);
  ASSERT_TRUE(view.IsReady());
  const std::int32_t clip = view.ClipRecordNo();
  ASSERT_EQ(r.db.GetTrackClip(record, 2), clip);
  EXPECT_GT(Record(view).trackTotalTime, 0);
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  host.win = win;

  ASSERT_EQ(md.EraseTrack(2, 0), 0);
  r.Settle();
  EXPECT_EQ(host.deleted, 1);
  EXPECT_EQ(view.ClipDb()->Count(), 0);
  EXPECT_NE(view.ClipDb()->SlotAt(0).recordNo, clip);
}

// The program ends with the editor open: its main window goes, taking the
// editor's frame and view with it, and the main loop stops before the
// window objects' deferred deletion has its turn. The marks and the stock
// are in the files already, and the late deletion touches nothing.
TEST_F(ClipEditorCdTest, ProgramEndWithTheEditorOpenKeepsTheClip) {
  Window owner;  // the program's main window
  ASSERT_TRUE(owner.CreateEx(0, "main", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr));
  env = ClipEditorEnv{m_folder, decks.get()};
  win = new CClipWin(&app, env);
  ASSERT_TRUE(win->CreateEx(0, "Clip Window", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, &owner));
  ASSERT_EQ(win->CreateEditorView(slot::kCd, discKey, 2, 1, 1), 1);
  CClipView& view = *win->View();
  const std::int32_t clip = view.ClipRecordNo();
  ASSERT_GE(clip, 0);
  ASSERT_GE(view.BmpDb()->AddPicture(0x21, m_folder + "SKY.BMP"), 0);
  ASSERT_EQ(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, 0), 1);
  ASSERT_EQ(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, 12), 2);

  owner.DestroyWindow();
  EXPECT_FALSE(win->IsWindow());
  const std::string written = ReadText("CLIPDB.inf");
  EXPECT_NE(written.find("CLIP NUM:2\r\nCLIP TIME:0\r\nBMP Record No.-1\r\nCLIP TIME:12\r\n"), std::string::npos)
      << written;
  EXPECT_NE(ReadText("CLIPBMPTEMPDB.inf").find("SKY.BMP"), std::string::npos);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 2), clip);

  // By the time the objects are deleted the document may be gone: the
  // deletion leaves the disc database (here: a link changed since) alone.
  ASSERT_EQ(r.db.SetTrackClip(discKey, 2, -1), 0);
  for (int i = 0; i < 4; ++i) PumpOneMessage();  // the views' deletion
  win = nullptr;
  EXPECT_EQ(ReadText("CLIPDB.inf"), written);
  EXPECT_EQ(r.db.GetTrackClip(discKey, 2), -1);
}

// The close and minimize buttons, Alt+F4 and the full-screen show, which
// comes back instead of stacking a second window.
TEST_F(ClipEditorTest, FrameButtonsMinimizeCloseAndOneFullScreenShow) {
  CClipView& view = Open(nullptr, slot::kCd, -1, 0, 0);
  auto click = [&](int tool) {
    const RECT rc = view.ButtonRect(tool);
    SendMessage(&view, WM_LBUTTONDOWN, 0, MAKELPARAM(rc.left + 2, rc.top + 2));
  };
  const HWND frame = win->GetSafeHwnd();
  test::Grab(frame);  // the first paint places the buttons
  click(CClipView::kMinimize);
  EXPECT_TRUE(IsIconic(frame));
  EXPECT_TRUE(view.IsMinimizedByButton());
  EXPECT_NE(GetWindowExStyle(frame) & WS_EX_APPWINDOW, 0u);
  ShowWindow(frame, SW_SHOWNORMAL);
  EXPECT_FALSE(view.IsMinimizedByButton());
  EXPECT_EQ(GetWindowExStyle(frame) & WS_EX_APPWINDOW, 0u);
  EXPECT_TRUE(IsWindowVisible(frame));

  ASSERT_EQ(view.OpenFullScreen(), 1);
  CClipToolWnd* show = view.FullScreen();
  ASSERT_NE(show, nullptr);
  ASSERT_EQ(view.OpenFullScreen(), 1);
  EXPECT_EQ(view.FullScreen(), show);
  show->DestroyWindow();
  PumpOneMessage();
  EXPECT_EQ(view.FullScreen(), nullptr);

  test::Grab(frame);
  click(CClipView::kClose);
  EXPECT_FALSE(IsWindowVisible(frame));
  ASSERT_EQ(win->ShowEditor(slot::kCd, -1, 0, 0, 1), 1);
  EXPECT_TRUE(IsWindowVisible(frame));
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindowVisible(frame));
  EXPECT_TRUE(win->IsWindow());  // kept for the next request
}

TEST_F(ClipEditorTest, StoredRectangleFallsBackToTheDefault) {
  const RECT fallback{100, 100, 688, 428};
  struct Case {
    const char* name;
    const char* stored;
    RECT rc;
  } cases[] = {
      {"kept", "200,150,900,600", {200, 150, 900, 600}},
      {"a coordinate of 0", "0,150,900,600", fallback},
      {"negative", "200,-5,900,600", fallback},
      {"reversed", "900,150,200,600", fallback},
      {"bottom off the screen", "200,150,900,1080", fallback},
      {"right off the screen", "200,150,1920,600", fallback},
      {"unreadable", "wide", fallback},
  };
  for (const Case& c : cases) EXPECT_EQ(CClipWin::ChooseRect(c.stored, 1920, 1080), c.rc) << c.name;
}

TEST_F(ClipEditorCdTest, RoundedFrameWithTipsAndAScreenshot) {
  tavtest::TextFitWatch fit;  // every text of the editor shows whole
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 2, 1);
  RECT rc{};
  GetWindowRect(win->GetSafeHwnd(), &rc);
  EXPECT_EQ(rc, (RECT{100, 100, 688, 428}));
  // The rounded region: the corner pixel is cut, the middle of the edge kept.
  Region shape;
  ASSERT_NE(GetWindowRgn(win->GetSafeHwnd(), &shape), RGN_ERROR);
  EXPECT_FALSE(shape.Contains(0, 0));
  EXPECT_FALSE(shape.Contains(rc.Width() - 1, rc.Height() - 1));
  EXPECT_TRUE(shape.Contains(rc.Width() / 2, 0));
  EXPECT_TRUE(shape.Contains(7, 7));
  EXPECT_EQ(view.ToolTips().GetToolCount(), 11);

  // A resize below the minimum keeps 588 x 301 and the region follows.
  MINMAXINFO info{};
  SendMessage(win, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 588);
  EXPECT_EQ(info.ptMinTrackSize.y, 301);
  MoveWindow(win->GetSafeHwnd(), 100, 100, 600, 500, true);
  ASSERT_NE(GetWindowRgn(win->GetSafeHwnd(), &shape), RGN_ERROR);
  EXPECT_TRUE(shape.Contains(300, 499 - 7));
  EXPECT_FALSE(shape.Contains(599, 499));
  EXPECT_EQ(view.Panel().GetPartRect().bottom, 185 + 68 * ((500 - 48 - 185) / 68));
  MoveWindow(win->GetSafeHwnd(), 100, 100, 588, 328, true);

  // A stock of four pictures and a clip of six marks, four with pictures.
  const char* stock[] = {"PHOTO.JPG.bmp", "SKY.BMP", "HARBOUR_AT_NIGHT_2026.BMP", "TRAIN.JPEG.bmp"};
  for (const char* name : stock) ASSERT_GE(view.BmpDb()->AddPicture(0x21, m_folder + name), 0);
  const std::int32_t clip = view.ClipRecordNo();
  for (int t : {4, 9, 15, 22, 28, 40}) ASSERT_GT(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, t), 0);
  const COLORREF colours[] = {RGB(200, 60, 40), RGB(40, 140, 60), RGB(40, 80, 200), RGB(220, 180, 40)};
  for (int i = 0; i < 4; ++i) {
    const int picture = view.BmpDb()->AddPicture(0x11, m_folder + stock[i]);
    Bitmap sample = Bitmap::Create(41, 33);
    Dc dc;
    dc.SelectBitmap(sample);
    dc.FillSolidRect(RECT{0, 0, 41, 33}, colours[i]);
    dc.FillSolidRect(RECT{6, 18, 35, 28}, RGB(250, 250, 250));
    const std::string samplePath = m_folder + "SAM_" + std::to_string(i) + ".bmp";
    ASSERT_EQ(CClipImage::CaptureToBmpFile(samplePath, dc, 0, 0, 41, 33), 1);
    view.BmpDb()->SetSample(0x11, picture, samplePath);
    view.ClipDb()->SetMarkPicture(clip, i + 1, picture);
  }
  SendMessage(win, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_EQ(win->ShowEditor(slot::kCd, discKey, 2, 1, 1), 1);
  EXPECT_EQ(view.MarkCount(), 6);
  EXPECT_EQ(view.StockCount(), 4);
  MoveWindow(win->GetSafeHwnd(), 100, 100, 688, 428, true);
  {
    WindowOrScratchDc dc(view.GetSafeHwnd());
    view.Panel().SetSelection(dc.dc(), clipsel::kPlate, 2, 1, true);
    view.Stock().SetSelection(dc.dc(), 1, true);
  }
  Bitmap shot = test::Grab(win->GetSafeHwnd());
  ASSERT_FALSE(shot.IsNull());
  shot.SavePng(OutPath("clip_editor.png"));
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  // The sample of mark 1 stands in its plate's picture area.
  RECT pic{};
  ASSERT_TRUE(view.Panel().GetPicturePanelRect(1, &pic));
  EXPECT_EQ(shot.GetPixel(pic.left + 20, pic.top + 8), colours[0]);

  // Closing saves the rectangle with the window's destruction.
  win->DestroyWindow();
  win = nullptr;
  EXPECT_EQ(GetProfileString(CClipWin::kRectSection, CClipWin::kRectEntry, ""), "100,100,788,528");
}

}  // namespace
