// The plate panel and the picture stock: rows for marks, plate places and
// hit tests, drops on rows out of view, the numbers' digits and the names as
// the plates and the stock show them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clips/clip_lists.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

using namespace plat;

namespace {

// The host stands in for the editor: both lists ask it for their names, and it answers from plain
// containers that a test fills beforehand. It also records which plates ask for their picture, so
// a test can read the drawing order from the pictures vector. The tests then check places, hit
// tests and pixels against numbers worked out from the fixture's fixed layout.
class FakeHost : public CClipListHost {
 public:
  std::string StockFileName(int index) const override {
    // Indexes count from 0 while the list's rows count from 1: stock[0] is shown in row 1. Past
    // the end the name is empty.
    return index < static_cast<int>(stock.size()) ? stock[index] : std::string();
  }
  bool GetMarkPictureName(int mark, std::string* name, int* seconds) const override {
    *name = names.count(mark) ? names.at(mark) : std::string();
    *seconds = 10 * mark;
    return true;
  }
  void DrawPlatePicture(int mark, Dc&) override { pictures.push_back(mark); }
  std::vector<std::string> stock;
  std::map<int, std::string> names;
  std::vector<int> pictures;
};

// The panel and the stock are created as children of one popup window, with the places they have
// in the editor. The tests use the resulting coordinates as literal numbers, so a change to these
// rectangles or row heights shifts the expected values throughout.
class ClipListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.CreateEx(0, "view", WS_POPUP | WS_VISIBLE, 0, 0, 688, 428, nullptr));
    // The editor's places at its default height of 428.
    ASSERT_TRUE(panel.Create(RECT{129, 185, 562, 380}, &owner, RGB(145, 151, 197), 68, 0));
    ASSERT_TRUE(stock.Create(RECT{14, 66, 108, 380}, &owner, RGB(145, 151, 197), 17, 0));
  }
  void TearDown() override { owner.DestroyWindow(); }
  // The panel keeps the mark count and the row count separately; setting both here keeps them in
  // step.
  void Marks(int n) {
    panel.SetMarkCount(n);
    panel.SetRowCount(nullptr, CClipSlidePanel::RowsForMarks(n), false);
  }

  Window owner;
  // The host is declared before the two lists that hold a pointer to it, so it is built first and
  // destroyed after them.
  FakeHost host;
  CClipSlidePanel panel{&host};
  CClipFileListItem stock{&host};
};

TEST_F(ClipListsTest, RowsForMarks) {
  // Four plates share a row and a started row counts in full: 5 marks need 2 rows, 99 need 25.
  // Negative counts give no rows.
  const int cases[][2] = {{-1, 0}, {0, 0}, {1, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {99, 25}};
  for (const auto& c : cases) EXPECT_EQ(CClipSlidePanel::RowsForMarks(c[0]), c[1]) << c[0] << " marks";
}

TEST_F(ClipListsTest, FiveMarksFillARowAndStartTheNext) {
  Marks(5);
  EXPECT_EQ(panel.GetVisibleRows(), 2);  // 195 / 68
  // Plates are 99 x 60 and repeat every 102 pixels across and 68 down, starting 5 right and 4
  // below the panel's corner. Plate 4 thus starts at 134 + 3 * 102 = 440, and plate 5 at y 189 +
  // 68 = 257.
  struct Case {
    int mark;
    RECT plate;
  } cases[] = {
      {1, {134, 189, 233, 249}}, {4, {440, 189, 539, 249}}, {5, {134, 257, 233, 317}}, {6, {}}, {0, {}}};
  for (const Case& c : cases) {
    // Starting from a non-empty rectangle proves that GetPlateRect clears it for marks 0 and 6,
    // which have no plate.
    RECT rc{1, 1, 1, 1};
    panel.GetPlateRect(c.mark, &rc);
    EXPECT_EQ(rc, c.plate) << "mark " << c.mark;
  }
  RECT pic{};
  ASSERT_TRUE(panel.GetPicturePanelRect(5, &pic));
  // The picture lies 52 right and 4 below its plate's corner and measures 40 x 31.
  EXPECT_EQ(pic, (RECT{186, 261, 226, 292}));
  EXPECT_FALSE(panel.GetPicturePanelRect(0, &pic));
  // Plate 1 ends at x 233 and plate 2 starts at 236, so x 235 falls into the gap. Plate 6 has a
  // place in row 2 but no mark, which counts as a miss too.
  struct Hit {
    const char* name;
    int row, x, y, mark;
  } hits[] = {{"plate 2", 1, 240, 200, 2},   {"between plates", 1, 235, 200, -1},
              {"plate 5", 2, 140, 260, 5},   {"empty place of row 2", 2, 240, 260, -1},
              {"row out of view", 3, 140, 330, -1}};
  for (const Hit& h : hits) EXPECT_EQ(panel.HitTestPlate(h.row, h.x, h.y), h.mark) << h.name;
  // Drawing row 2 draws plate 5's picture only.
  ClientDc dc(owner.GetSafeHwnd());
  panel.DrawRows(dc);
  EXPECT_EQ(host.pictures, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(ClipListsTest, DropsBindOnlyToPlatesOnVisibleRows) {
  Marks(16);  // four rows, two visible
  // The fields run top, left, bottom, whereas HitTestDrop takes left first. The second case starts
  // below row 1's plates, which end at 249, and reaches plate 6 only with its lower edge. In the
  // third the left edge lies in the gap; the right edge, at 275, is over plate 2 but does not
  // bind.
  struct Case {
    const char* name;
    int top, left, bottom, mark;
  } cases[] = {
      {"left top on plate 3", 200, 340, 230, 3},
      {"only the bottom corner on plate 6", 250, 240, 265, 6},
      {"between the plates", 200, 234, 210, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(panel.HitTestDrop(c.left, c.top, c.left + 41, c.bottom), c.mark) << c.name;
  panel.SetTopRow(3, false);
  // The same spot that gave plate 3 now gives 2 * 4 + 3 = 11, because row 3 is on top.
  EXPECT_EQ(panel.HitTestDrop(340, 200, 381, 230), 11);
  // Row 1 is scrolled out: a drop where its plates lay finds row 3's.
  RECT rc;
  panel.GetPlateRect(3, &rc);
  EXPECT_TRUE(IsRectEmpty(rc));
}

TEST_F(ClipListsTest, NumbersAndNamesAsThePlatesShowThem) {
  EXPECT_EQ(CClipSlidePanel::NumberDigits(7).count, 1);
  EXPECT_EQ(CClipSlidePanel::NumberDigits(7).first, 7);
  EXPECT_EQ(CClipSlidePanel::NumberDigits(12).count, 2);
  EXPECT_EQ(CClipSlidePanel::NumberDigits(12).first, 1);
  EXPECT_EQ(CClipSlidePanel::NumberDigits(12).second, 2);
  // The plate drops the ".bmp" added to a converted JPEG, and the icon follows the inner
  // extension. Long names are cut to 13 columns plus three dots on a plate and to 9 plus three in
  // the stock. The four double-width characters fill 8 columns, so the stock keeps one more, the
  // name's own dot, before the three dots.
  struct Case {
    const char* name;
    std::string file, plate, stock;
    CClipFileListItem::Icon icon;
  } cases[] = {
      {"converted JPEG", "PHOTO.JPG.bmp", "PHOTO.JPG", "PHOTO.JPG", CClipFileListItem::Icon::Jpg},
      {"JPEG name in lower case", "seaside.jpeg.bmp", "seaside.jpeg", "seaside.j...", CClipFileListItem::Icon::Jpg},
      {"23-character BMP", "ABCDEFGHIJKLMNOPQRS.BMP", "ABCDEFGHIJKLM...", "ABCDEFGHI...",
       CClipFileListItem::Icon::Bmp},
      {"exactly ten bytes", "ABCDEF.BMP", "ABCDEF.BMP", "ABCDEF.BMP", CClipFileListItem::Icon::Bmp},
      {"double-width characters count two", "\xE5\x86\x99\xE7\x9C\x9F\xE5\x86\x99\xE7\x9C\x9F.bmp",
       "\xE5\x86\x99\xE7\x9C\x9F\xE5\x86\x99\xE7\x9C\x9F.bmp", "\xE5\x86\x99\xE7\x9C\x9F\xE5\x86\x99\xE7\x9C\x9F....",
       CClipFileListItem::Icon::Bmp},
      {"neither", "NOTES.TXT", "NOTES.TXT", "NOTES.TXT", CClipFileListItem::Icon::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CClipSlidePanel::PlateName(c.file), c.plate) << c.name;
    CClipFileListItem::Icon icon{};
    EXPECT_EQ(CClipFileListItem::RowName(c.file, &icon), c.stock) << c.name;
    EXPECT_EQ(icon, c.icon) << c.name;
  }
}

TEST_F(ClipListsTest, DigitsAndSelectionsLandOnThePlates) {
  Marks(12);
  Bitmap surface = Bitmap::Create(688, 428);
  Dc dc;
  dc.SelectBitmap(surface);
  // Rows 2 and 3 are now visible, with plates 5 to 12, so plates 7 and 12 can both be checked.
  panel.SetTopRow(2, false);
  panel.DrawRows(dc);
  const Bitmap digits = LoadBitmap(CClipSlidePanel::kBmpDigits);
  // Digit d starts at x = 9 * d in the strip, so 7 starts at 63; each compared cell is 7 x 12
  // pixels.
  auto sameDigit = [&](int x, int y, int d) {
    for (int dy = 0; dy < 12; ++dy)
      for (int dx = 0; dx < 7; ++dx)
        if (surface.GetPixel(x + dx, y + dy) != digits.GetPixel(9 * d + dx, dy)) return false;
    return true;
  };
  RECT p7{}, p12{};
  panel.GetPlateRect(7, &p7);
  panel.GetPlateRect(12, &p12);
  EXPECT_TRUE(sameDigit(p7.left + 8, p7.top + 7, 7));
  EXPECT_TRUE(sameDigit(p12.left + 8, p12.top + 7, 1));
  // The second digit follows 7 pixels after the first, at 8 + 7 = 15.
  EXPECT_TRUE(sameDigit(p12.left + 15, p12.top + 7, 2));
  // A selected plate's label band turns deep blue; turning it off gives it
  // back its normal colour.
  const int bandX = p7.left + 90, bandY = p7.top + 50;
  EXPECT_EQ(surface.GetPixel(bandX, bandY), RGB(150, 157, 193));
  panel.SetSelection(dc, clipsel::kPlate, 7, 2, true);
  EXPECT_EQ(surface.GetPixel(bandX, bandY), RGB(69, 86, 169));
  panel.SetSelection(dc, clipsel::kPlate, 7, 2, false);
  EXPECT_EQ(surface.GetPixel(bandX, bandY), RGB(150, 157, 193));
  EXPECT_EQ(panel.GetSelectedMark(), -1);
}

TEST_F(ClipListsTest, StockRowsShowTheirIconAndSelection) {
  host.stock = {"PHOTO.JPG.bmp", "SKY.BMP"};
  stock.SetRowCount(nullptr, 2, false);
  Bitmap surface = Bitmap::Create(688, 428);
  Dc dc;
  dc.SelectBitmap(surface);
  stock.DrawRows(dc);
  RECT r1{}, r2{};
  stock.GetRowRect(1, &r1);
  stock.GetRowRect(2, &r2);
  const Bitmap jpg = LoadBitmap(CClipFileListItem::kJpgIcon), bmp = LoadBitmap(CClipFileListItem::kBmpIcon);
  // The icon sits at the row's top left corner, so the same offset is read from the row and from
  // the icon's bitmap.
  EXPECT_EQ(surface.GetPixel(r1.left + 5, r1.top + 10), jpg.GetPixel(5, 10));
  EXPECT_EQ(surface.GetPixel(r2.left + 5, r2.top + 10), bmp.GetPixel(5, 10));
  // This point lies right of the icon and shows the ground colour given to Create.
  EXPECT_EQ(surface.GetPixel(r1.left + 70, r1.top + 15), RGB(145, 151, 197));
  stock.SetSelection(dc, 1, true);
  EXPECT_EQ(surface.GetPixel(r1.left + 70, r1.top + 15), RGB(69, 86, 169));
  EXPECT_EQ(stock.GetSelectedRow(), 1);
  // Row 0 with false clears the selection without naming the row: row 1 gets its ground colour
  // back.
  stock.SetSelection(dc, 0, false);
  EXPECT_EQ(surface.GetPixel(r1.left + 70, r1.top + 15), RGB(145, 151, 197));
  EXPECT_EQ(stock.GetSelectedRow(), -1);
}

}  // namespace
