// Editing a clip in the editor against the simulated stereo's CD changer:
// the picture stock from the open dialog and from dropped files, marks at
// the elapsed time, stock pictures dragged onto plates and the deletions
// behind the confirmation.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "clips/clip_dialogs.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/resources.h"
#include "tests/clips/clip_editor_fixture.h"
#include "tests/clips/jpeg_fixture.h"

using namespace plat;

namespace {

using cliptest::ClipEditorCdTest;


class ClipEditingTest : public ClipEditorCdTest {
 protected:
  void SetUp() override {
    ClipEditorCdTest::SetUp();
    std::filesystem::create_directories(m_folder + "pictures");
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    test::SetMessageBoxHook(nullptr);
    test::SetOpenFilesHook(nullptr);
    test::SetDialogHook(nullptr);
    ClipEditorCdTest::TearDown();
  }
  // A small BMP of one colour outside the clip folder.
  std::string Picture(const std::string& name, COLORREF colour = RGB(30, 90, 200)) {
    Bitmap b = Bitmap::Create(64, 48);
    Dc dc;
    dc.SelectBitmap(b);
    dc.FillSolidRect(RECT{0, 0, 64, 48}, colour);
    const std::string path = m_folder + "pictures/" + name;
    EXPECT_EQ(CClipImage::CaptureToBmpFile(path, dc, 0, 0, 64, 48), 1);
    return path;
  }
  CClipView& OpenPlaying(int seconds) {
    CClipView& view = Open(decks.get(), slot::kCd, discKey, 2, 1);
    StartPlaying(view, seconds);
    test::Grab(win->GetSafeHwnd());  // the first paint places the buttons
    return view;
  }
  // Plays the view's track until the deck reports the elapsed time.
  void StartPlaying(CClipView& view, int seconds) {
    view.Access()->Play();
    EXPECT_TRUE(r.RouteUntil([&] { return cd->GetCurrentTrack() == 2 && cd->CurrentPlayState() == PlayState::kPlay; }));
    r.Play(std::max(1, seconds));
    EXPECT_TRUE(r.RouteUntil([&] { return cd->GetElapsedSeconds() >= 0; }));
  }
  void ClickTool(CClipView& view, int tool) {
    const RECT rc = view.ButtonRect(tool);
    SendMessage(&view, WM_LBUTTONDOWN, 0, MAKELPARAM(rc.left + 3, rc.top + 3));
  }
  std::string Text(int id) { return LoadString(id); }

  std::vector<std::string> boxes;
};

TEST_F(ClipEditingTest, StockFillsFromTheOpenDialogAndFromFilesDroppedOnIt) {
  CClipView& view = OpenPlaying(0);
  const std::string sky = Picture("SKY.BMP"), sea = Picture("SEA.BMP"), hill = Picture("HILL.BMP");
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> answer;
    int stockAfter;
    int box;  // 0 none
  } cases[] = {
      {"cancelled", std::nullopt, 0, 0},
      {"two pictures", std::vector<std::string>{sky, sea}, 2, 0},
      {"nothing readable chosen", std::vector<std::string>{}, 2, CClipView::kIdsCannotOpen},
      // 700 names of 41 bytes overflow the dialog's 25,600 name bytes.
      {"too many names", std::vector<std::string>(700, m_folder + "pictures/" + std::string(36, 'N') + ".BMP"), 2,
       CClipView::kIdsTooManyFiles},
  };
  for (const Case& c : cases) {
    boxes.clear();
    test::SetOpenFilesHook([&](const FileDialogRequest& request) {
      EXPECT_EQ(request.filter, "Picture Files (*.bmp;*.jpg;*.jpeg;)|*.bmp;*.jpg;*.jpeg;");
      return c.answer;
    });
    ClickTool(view, CClipView::kImageFile);
    EXPECT_EQ(view.StockCount(), c.stockAfter) << c.name;
    EXPECT_EQ(view.BmpDb()->GetCount(clipbmp::kStockOriginal), c.stockAfter) << c.name;
    if (c.box == 0) EXPECT_TRUE(boxes.empty()) << c.name;
    else EXPECT_EQ(boxes, std::vector<std::string>{Text(c.box)}) << c.name;
  }
  EXPECT_EQ(view.StockFileName(0), "SKY.BMP");
  EXPECT_TRUE(std::filesystem::exists(m_folder + "SEA.BMP"));

  // Dropped files count only over the stock list.
  const HWND hwnd = view.GetSafeHwnd();
  test::MouseMove(hwnd, 300, 250);  // the plate panel
  test::DropUrls(hwnd, 300, 250, {"file://" + hill});
  test::Flush();
  EXPECT_EQ(view.StockCount(), 2);
  test::MouseMove(hwnd, 40, 100);  // the stock list
  test::DropUrls(hwnd, 40, 100, {"file://" + hill});
  test::Flush();
  EXPECT_EQ(view.StockCount(), 3);
  EXPECT_EQ(view.StockFileName(2), "HILL.BMP");

  // A full stock refuses the next picture with a warning.
  for (int i = view.StockCount(); i < CClipBmpDB::kTempSize; ++i)
    ASSERT_GE(view.BmpDb()->AddPicture(clipbmp::kStockOriginal, m_folder + "S" + std::to_string(i) + ".BMP"), 0);
  boxes.clear();
  view.AddPicture(Picture("LAST.BMP"));
  EXPECT_EQ(boxes, std::vector<std::string>{Text(CClipView::kIdsStockFull)});
  EXPECT_EQ(view.BmpDb()->GetCount(clipbmp::kStockOriginal), CClipBmpDB::kTempSize);
}

// Dropped files go by where the mouse last moved: the stock list, the plate
// panel, or elsewhere (the strip and the transport row above the panel).
TEST_F(ClipEditingTest, TheMouseIsOverTheStockThePanelOrNeither) {
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 2, 1);
  RECT client{};
  GetClientRect(view.GetSafeHwnd(), &client);
  struct Case {
    int x, y, area;
  };
  for (const Case& c : {Case{40, 100, 1}, Case{300, 250, 2}, Case{300, 178, 2}, Case{300, 150, 0},
                        Case{300, 60, 0}, Case{300, static_cast<int>(client.bottom) - 38, 0}, Case{115, 250, 0}}) {
    test::MouseMove(view.GetSafeHwnd(), c.x, c.y);
    EXPECT_EQ(view.HoverArea(), c.area) << c.x << "," << c.y;
  }
}

TEST_F(ClipEditingTest, PicturesThatCannotBeTakenLeaveTheStockAndTheClipFolderAsTheyWere) {
  CClipView& view = OpenPlaying(0);
  auto folderNames = [&] {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_folder))
      if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
  };
  // A real JPEG whose header claims 20000 x 20000 pixels, and a PNG that is
  // named as a JPEG.
  auto huge = cliptest::MakeJpeg(cliptest::JpegSpec{});
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] != 0xFF || huge[i + 1] != 0xC0) continue;
    huge[i + 5] = huge[i + 7] = 20000 >> 8;
    huge[i + 6] = huge[i + 8] = 20000 & 0xFF;
    break;
  }
  cliptest::WriteBytes(m_folder + "pictures/huge.jpg", huge);
  cliptest::WriteBytes(m_folder + "pictures/drawing.jpg", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13});
  const std::set<std::string> before = folderNames();
  struct Case {
    const char* file;
    const char* says;
  } cases[] = {{"huge.jpg", "is too large (20000 x 20000 pixels)"}, {"drawing.jpg", "Not a JPEG file: starts with 0x89 0x50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    boxes.clear();
    view.AddPicture(m_folder + "pictures/" + c.file);
    EXPECT_EQ(view.StockCount(), 0);
    EXPECT_EQ(view.BmpDb()->GetCount(clipbmp::kStockOriginal), 0);
    EXPECT_EQ(folderNames(), before);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(c.says), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[1], "Decoding of compressed file failed. The file is an image file that cannot be displayed.");
  }
}

TEST_F(ClipEditingTest, AddMarkTakesTheElapsedSecondOnceAndStopsAtNinetyNine) {
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 2, 1);
  test::Grab(win->GetSafeHwnd());
  // Stopped: the deck has no elapsed time.
  ClickTool(view, CClipView::kAddMark);
  EXPECT_EQ(view.MarkCount(), 0);

  StartPlaying(view, 3);
  const int at = cd->GetElapsedSeconds();
  ClickTool(view, CClipView::kAddMark);
  ClickTool(view, CClipView::kAddMark);
  EXPECT_EQ(view.MarkCount(), 1);
  EXPECT_EQ(Record(view).marks[0].time, at);
  EXPECT_EQ(view.Panel().GetMarkCount(), 1);
  // The source windows' track menu asks the editor how many marks a clip
  // holds (its "CLIP Playback" needs one), by source and clip number.
  EXPECT_EQ(win->GetClipCount(slot::kCd, view.ClipRecordNo()), 1);
  EXPECT_EQ(win->GetClipCount(slot::kMd, view.ClipRecordNo()), 0);
  EXPECT_EQ(win->GetClipCount(slot::kCd, -1), 0);

  for (int t = 100; view.MarkCount() < 99; ++t) {
    ASSERT_GT(view.ClipDb()->AddMark(view.ClipRecordNo(), SlotNumber(slot::kCd), 235, t), 0);
    view.ReloadClip();
  }
  r.Play(1);
  ASSERT_TRUE(r.RouteUntil([&] { return cd->GetElapsedSeconds() != at; }));  // a second without a mark
  ClickTool(view, CClipView::kAddMark);
  EXPECT_EQ(boxes, std::vector<std::string>{Text(CClipView::kIdsMarksFull)});
  EXPECT_EQ(Record(view).clipCount, 99);
}

TEST_F(ClipEditingTest, DraggingAStockRowOntoAFreePlateBindsItsPicture) {
  CClipView& view = OpenPlaying(0);
  view.AddPicture(Picture("SKY.BMP", RGB(200, 40, 40)));
  view.AddPicture(Picture("SEA.BMP", RGB(40, 200, 40)));
  const std::int32_t clip = view.ClipRecordNo();
  for (int t : {0, 20}) ASSERT_GT(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, t), 0);
  view.ReloadClip();
  test::Grab(win->GetSafeHwnd());

  // Drags the stock row's rectangle by its middle onto a plate's picture.
  auto drag = [&](int stockRow, int mark) {
    const RECT from = view.StockDragRect(stockRow);
    RECT to{};
    ASSERT_TRUE(view.Panel().GetPicturePanelRect(mark, &to));
    const HWND hwnd = view.GetSafeHwnd();
    const POINT grab{from.left + 5, (from.top + from.bottom) / 2};
    test::PostMouseDown(hwnd, grab.x, grab.y);
    test::PostMouseMove(hwnd, grab.x + 60, grab.y + 40);
    test::PostMouseMove(hwnd, to.left + 10 + (grab.x - from.left), to.top + 5 + (grab.y - from.top));
    test::PostMouseUp(hwnd, to.left + 10 + (grab.x - from.left), to.top + 5 + (grab.y - from.top));
    ASSERT_TRUE(test::Flush());
  };
  drag(1, 2);
  const std::int32_t picture = Record(view).marks[1].picture;
  ASSERT_GE(picture, 0);
  EXPECT_EQ(Record(view).marks[0].picture, -1);
  EXPECT_EQ(view.BmpDb()->GetFileName(clipbmp::kMainOriginal, picture), "SKY.BMP");
  EXPECT_TRUE(std::filesystem::exists(m_folder + "SAM_SKY.BMP"));
  std::string name;
  int seconds = 0;
  ASSERT_TRUE(view.GetMarkPictureName(2, &name, &seconds));
  EXPECT_EQ(name, "SKY.BMP");
  EXPECT_EQ(seconds, 20);

  // A plate that has its picture keeps it.
  drag(2, 2);
  EXPECT_EQ(Record(view).marks[1].picture, picture);
  EXPECT_EQ(view.BmpDb()->FindByPath(clipbmp::kMainOriginal, m_folder + "SEA.BMP"), -1);
  // The free plate takes the second picture.
  drag(2, 1);
  EXPECT_GE(Record(view).marks[0].picture, 0);
  EXPECT_NE(Record(view).marks[0].picture, picture);
}

TEST_F(ClipEditingTest, DeletionsActOnlyAfterOk) {
  CClipView& view = OpenPlaying(0);
  const std::int32_t clip = view.ClipRecordNo();
  // Two stock pictures and three marks, each bound to its own picture.
  view.AddPicture(Picture("A.BMP"));
  view.AddPicture(Picture("B.BMP"));
  std::int32_t pictures[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_GT(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, 10 * (i + 1)), 0);
    pictures[i] = view.BmpDb()->AddPicture(clipbmp::kMainOriginal, m_folder + "P" + std::to_string(i) + ".BMP");
  }
  for (int i = 0; i < 3; ++i) ASSERT_EQ(view.ClipDb()->SetMarkPicture(clip, i + 1, pictures[i]), 1);
  view.ReloadClip();
  ASSERT_EQ(view.MarkCount(), 3);

  struct Case {
    const char* name;
    int kind, index, answer;
    int question;
    int stock, marks;
    std::int32_t releasedPicture;  // -1 none
  } cases[] = {
      {"stock picture, cancelled", clipsel::kStock, 1, IDCANCEL, 63425, 2, 3, -1},
      {"stock picture", clipsel::kStock, 1, IDOK, 63425, 1, 3, -1},
      {"plate picture, cancelled", clipsel::kPlatePicture, 3, IDCANCEL, 63423, 1, 3, -1},
      {"plate picture", clipsel::kPlatePicture, 3, IDOK, 63423, 1, 3, pictures[2]},
      {"pin, cancelled", clipsel::kPin, 1, IDCANCEL, 63422, 1, 3, -1},
      {"pin", clipsel::kPin, 1, IDOK, 63422, 1, 2, pictures[0]},
      {"plate, cancelled", clipsel::kPlate, 1, IDCANCEL, 63438, 1, 2, -1},
      {"plate", clipsel::kPlate, 1, IDOK, 63438, 1, 1, pictures[1]},
  };
  for (const Case& c : cases) {
    std::string asked;
    test::SetDialogHook([&](Dialog& dialog) {
      if (auto* confirm = dynamic_cast<CClipConfirmDlg*>(&dialog)) asked = confirm->m_strQuestion;
      dialog.EndDialog(c.answer);
    });
    view.DeleteSelection(c.kind, c.index);
    EXPECT_EQ(asked, Text(c.question)) << c.name;
    EXPECT_EQ(view.StockCount(), c.stock) << c.name;
    EXPECT_EQ(view.MarkCount(), c.marks) << c.name;
    EXPECT_EQ(Record(view).clipCount, c.marks) << c.name;
    if (c.releasedPicture >= 0) {
      EXPECT_EQ(view.BmpDb()->GetFileName(clipbmp::kMainOriginal, c.releasedPicture), "") << c.name;
    }
  }
  // The mark left is the last one, without its picture.
  EXPECT_EQ(Record(view).marks[0], (ClipMark{30, -1}));
  // Out of range and selection-less deletions ask nothing.
  test::SetDialogHook([](Dialog&) { ADD_FAILURE() << "asked"; });
  view.DeleteSelection(clipsel::kPlate, 2);
  view.DeleteSelection(clipsel::kNone, 1);
  view.DeleteSelection(2, 1);
}

TEST_F(ClipEditingTest, AdjustDialogMovesThePinsMarkWhileTheDeckRests) {
  CClipView& view = Open(decks.get(), slot::kCd, discKey, 2, 1);
  const std::int32_t clip = view.ClipRecordNo();
  for (int t : {10, 20, 40}) ASSERT_GT(view.ClipDb()->AddMark(clip, SlotNumber(slot::kCd), 235, t), 0);
  view.ReloadClip();
  // Each step of the spin field reaches the view as 0x8019 with the new time.
  int prev = 0, next = 0, runs = 0;
  test::SetDialogHook([&](Dialog& dialog) {
    auto& adjust = dynamic_cast<CClipAdjustDlg&>(dialog);
    prev = adjust.m_nPrevTime;
    next = adjust.m_nNextTime;
    ++runs;
    SendMessage(&view, CClipView::kMarkTimeMessage, 23, 0);
    dialog.EndDialog(IDCANCEL);
  });
  view.AdjustMarkTime(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(prev, 10);
  EXPECT_EQ(next, 40);
  EXPECT_EQ(Record(view).marks[1].time, 23);
  EXPECT_EQ(view.Strip().MarkCount(), 3);

  // Not while the deck plays, nor for a pin without a mark.
  view.AdjustMarkTime(4);
  StartPlaying(view, 1);
  view.AdjustMarkTime(1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
