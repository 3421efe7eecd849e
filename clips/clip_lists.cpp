/*
 * Paints the plate panel and the picture stock, and finds which plate lies under a point. Rows and
 * marks are counted from 1. A plate's place is worked out from the row rectangle the base list
 * gives, so a mark whose row has an empty rectangle has no place. Names, times and pictures come
 * from the host while drawing, and the selection fields decide the highlight. SetSelection changes
 * those fields and repaints just the one plate or row concerned, so moving a selection takes a
 * call with on false before the one with on true.
 */
#include "clips/clip_lists.h"

#include <cctype>
#include <cstdio>

#include "clips/clip_paint.h"
#include "platform/ui/resources.h"

using namespace plat;
using clippaint::Blit;
using clippaint::BlitPart;
using clippaint::WriteText;
using clippaint::WriteNameUpTo;

namespace {
constexpr COLORREF kBandNormal = RGB(150, 157, 193);
constexpr COLORREF kBandSelected = RGB(69, 86, 169);
constexpr COLORREF kTimeColour = RGB(229, 101, 26);
constexpr COLORREF kStockText = RGB(16, 49, 145);
// The digits bitmap is cut in cells of this width, digit d starting at x = 9 * d.
constexpr int kDigitWidth = 9;
constexpr int kDigitHeight = 12;
constexpr int kStockBackWidth = 82;

}  // namespace

// ---- plate panel ----

CClipSlidePanel::CClipSlidePanel(CClipListHost* host)
    : m_labelFont(Font::Create(10, FW_NORMAL, "MS UI Gothic")),
      m_timeFont(Font::Create(12, FW_NORMAL, "MS UI Gothic")),
      m_bmpPlate(LoadBitmap(kBmpPlate)),
      m_pHost(host),
      m_bmpDigits(LoadBitmap(kBmpDigits)),
      m_bmpFrameSelected(LoadBitmap(kBmpFrameSelected)),
      m_bmpFrameMask(LoadBitmap(kBmpFrameMask)),
      m_bmpFrame(LoadBitmap(kBmpFrame)) {}

int CClipSlidePanel::RowsForMarks(int count) {
  if (count <= 0) return 0;
  if (count < kPlatesPerRow) return 1;
  // Rounds up to whole rows: 4 marks give 7 / 4 = 1 row, 5 marks give 8 / 4 = 2.
  return (count + kPlatesPerRow - 1) / kPlatesPerRow;
}

// Plates are 99 wide and start 102 apart, which leaves a gap of 3 pixels between neighbours. In a
// row whose left is 0, plate k = 1 runs from x = 107 up to, but not including, 206.
RECT CClipSlidePanel::PlateIn(const RECT& row, int k) {
  const int left = row.left + 5 + kPlateStep * k, top = row.top + 4;
  return RECT{left, top, left + 99, top + 60};
}

// Splits the 1-based mark into row and place: mark 6 gives row 5 / 4 + 1 = 2 and place 5 % 4 = 1.
// A mark outside 1 to m_nMarkCount also gives false, and *p is written only on success.
bool CClipSlidePanel::PlateOrigin(int mark, POINT* p) const {
  if (mark <= 0 || mark > m_nMarkCount) return false;
  RECT row;
  GetRowRect((mark - 1) / kPlatesPerRow + 1, &row);
  if (IsRectEmpty(row)) return false;
  const RECT plate = PlateIn(row, (mark - 1) % kPlatesPerRow);
  *p = POINT{plate.left, plate.top};
  return true;
}

void CClipSlidePanel::GetPlateRect(int mark, RECT* rc) const {
  POINT p;
  if (!PlateOrigin(mark, &p)) {
    SetRectEmpty(rc);
    return;
  }
  *rc = RECT{p.x, p.y, p.x + 99, p.y + 60};
}

// Gives the 40 by 31 pixel picture area inside the plate. Unlike GetPlateRect, which empties the
// rectangle, this leaves *rc untouched on failure, so the result must be checked before rc is
// used.
bool CClipSlidePanel::GetPicturePanelRect(int mark, RECT* rc) const {
  POINT p;
  if (!PlateOrigin(mark, &p)) return false;
  *rc = RECT{p.x + 52, p.y + 4, p.x + 92, p.y + 35};
  return true;
}

// Returns the mark under the point, or -1 for a hidden row, a gap between plates or a place after
// the last mark.
int CClipSlidePanel::HitTestPlate(int row, int x, int y) const {
  RECT rc;
  GetRowRect(row, &rc);
  if (IsRectEmpty(rc)) return -1;
  for (int k = 0; k < kPlatesPerRow; ++k) {
    const int mark = kPlatesPerRow * (row - 1) + k + 1;
    if (mark > m_nMarkCount) break;
    if (PtInRect(PlateIn(rc, k), POINT{x, y})) return mark;
  }
  return -1;
}

// Looks for the plate under the top-left corner of the dragged rectangle and, in the same row,
// falls back to its bottom-left corner. The right edge plays no part.
int CClipSlidePanel::HitTestDrop(int left, int top, int, int bottom) const {
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  for (int row = first; row <= last; ++row) {
    int mark = HitTestPlate(row, left, top);
    if (mark < 0) mark = HitTestPlate(row, left, bottom);
    if (mark < 0) continue;
    // Rows first to last hold the marks 4 * first - 3 to 4 * last, so rows 2 and 3 hold 5 to 12.
    if (mark < kPlatesPerRow * first - 3 || mark > kPlatesPerRow * last) return -1;
    return mark;
  }
  return -1;
}

// Mark 47 gives {2, 4, 7} and mark 7 gives {1, 7, 0}. Above 99 the first value would no longer be
// a single digit, which is why DrawPlateNumber stops there.
CClipSlidePanel::Digits CClipSlidePanel::NumberDigits(int mark) {
  if (mark > 9) return Digits{2, mark / 10, mark % 10};
  return Digits{1, mark, 0};
}

std::string CClipSlidePanel::PlateName(const std::string& pictureName) {
  // The added ending goes first: ShownPictureName recognises a JPEG by its extension, which
  // shortening could already have cut away.
  return clippaint::ShortenText(clippaint::ShownPictureName(pictureName), kNameBytes);
}

void CClipSlidePanel::DrawPlateNumber(Dc& dc, int mark, POINT at) {
  if (mark < 1 || mark > 99) return;
  const Digits d = NumberDigits(mark);
  // The second digit starts 7 pixels after the first although a cell is 9 wide, so it covers the
  // last two columns of the first cell.
  BlitPart(dc, at.x + 8, at.y + 7, kDigitWidth, kDigitHeight, m_bmpDigits, kDigitWidth * d.first, 0);
  if (d.count == 2)
    BlitPart(dc, at.x + 15, at.y + 7, kDigitWidth, kDigitHeight, m_bmpDigits, kDigitWidth * d.second, 0);
}

void CClipSlidePanel::DrawPlateText(Dc& dc, int mark, POINT at) {
  if (mark < 1 || mark > 99 || !m_pHost) return;
  // The host's result is not looked at. If it leaves these two alone, the plate shows an empty
  // name and a time of zero.
  std::string name;
  int seconds = 0;
  m_pHost->GetMarkPictureName(mark, &name, &seconds);
  // The name stays inside its label band (it ends at 92): a name of 14 bytes
  // may still be wider, and then ends in "..." there.
  WriteNameUpTo(dc, m_labelFont, RGB(255, 255, 255), at.x + 13, at.y + 41, at.x + 91, PlateName(name));
  char time[24];
  // Minutes and seconds, so 75 seconds are written as 001':15".
  std::snprintf(time, sizeof time, "%03d':%02d\"", seconds / 60, seconds % 60);
  WriteText(dc, m_timeFont, kTimeColour, at.x + 10, at.y + 23, time);
}

// The selected kind decides what is highlighted on the selected mark: the picture frame for
// kPlatePicture, the name band for any other kind. A selected mark of -1 matches no plate, so
// everything is then drawn plain.
void CClipSlidePanel::DrawPlateLooks(Dc& dc, int mark, POINT at) {
  const RECT band{at.x + 7, at.y + 39, at.x + 92, at.y + 55};
  const bool selected = mark == m_nSelectedMark;
  const int fx = at.x + 52, fy = at.y + 4 - 2;
  if (m_nSelectedKind == clipsel::kPlatePicture) {
    dc.FillSolidRect(band, kBandNormal);
    clippaint::BlitMasked(dc, fx, fy, selected ? m_bmpFrameSelected : m_bmpFrame, m_bmpFrameMask);
  } else {
    clippaint::BlitMasked(dc, fx, fy, m_bmpFrame, m_bmpFrameMask);
    dc.FillSolidRect(band, selected ? kBandSelected : kBandNormal);
  }
}

// Paints from back to front. The plate bitmap covers the old contents, the frame has to lie over
// the picture, and the band must be filled before the name is written on it.
void CClipSlidePanel::DrawPlate(Dc& dc, int mark, POINT at) {
  Blit(dc, at.x, at.y, m_bmpPlate);
  if (m_pHost) m_pHost->DrawPlatePicture(mark, dc);
  DrawPlateLooks(dc, mark, at);
  DrawPlateNumber(dc, mark, at);
  DrawPlateText(dc, mark, at);
}

void CClipSlidePanel::DrawRow(int row, Dc& dc, const RECT& rc) {
  if (m_nMarkCount <= 0) return;
  // The whole row is filled first, so places after the last mark show the list's colour.
  dc.FillSolidRect(rc, GetColour());
  for (int k = 0; k < kPlatesPerRow; ++k) {
    const int mark = kPlatesPerRow * (row - 1) + k + 1;
    if (mark > m_nMarkCount) break;
    const RECT plate = PlateIn(rc, k);
    DrawPlate(dc, mark, POINT{plate.left, plate.top});
  }
}

// With on false the kind, mark and row arguments are ignored, and the stored mark is the one
// repainted. A plate outside the visible rows changes state without being drawn.
void CClipSlidePanel::SetSelection(Dc& dc, int kind, int mark, int row, bool on) {
  int first = 0, last = 0;
  GetVisibleRange(&first, &last);
  if (!on) {
    const int old = m_nSelectedMark;
    const bool visible = m_nSelectedRow >= first && m_nSelectedRow <= last;
    // Cleared before the repaint because DrawPlateLooks compares the plate with it. Left set, the
    // old plate would be drawn selected again.
    m_nSelectedMark = -1;
    POINT at;
    if (visible && PlateOrigin(old, &at)) DrawPlate(dc, old, at);
  } else {
    m_nSelectedMark = mark;
    m_nSelectedRow = row;
    m_nSelectedKind = kind;
    POINT at;
    if (row >= first && row <= last && PlateOrigin(mark, &at)) DrawPlate(dc, mark, at);
  }
  m_nSelState = -1;
}

// Forgets the selection without painting, so a highlight already on screen stays until its row is
// drawn again.
void CClipSlidePanel::ResetSelection() {
  m_nSelectedMark = -1;
  m_nSelectedRow = -1;
  m_nSelectedKind = 0;
  m_nSelState = 0;
}

// ---- picture stock ----

CClipFileListItem::CClipFileListItem(CClipListHost* host)
    : m_font(Font::Create(10, FW_NORMAL, "MS UI Gothic")),
      m_bmpIcon(LoadBitmap(kBmpIcon)),
      m_bmpIconSelected(LoadBitmap(kBmpIconSelected)),
      m_jpgIcon(LoadBitmap(kJpgIcon)),
      m_jpgIconSelected(LoadBitmap(kJpgIconSelected)),
      m_pHost(host) {}

std::string CClipFileListItem::RowName(const std::string& fileName, Icon* icon) {
  std::string name = fileName;
  *icon = Icon::None;
  // JPEG is tested first because a converted picture such as "PHOTO.JPG.bmp" also contains ".BMP"
  // and would otherwise get the wrong icon.
  if (clippaint::IsJpegName(fileName)) {
    *icon = Icon::Jpg;
    name = clippaint::ShownPictureName(fileName);
  } else {
    std::string upper = fileName;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.find(".BMP") != std::string::npos) *icon = Icon::Bmp;
  }
  return clippaint::ShortenText(name, kNameBytes);
}

void CClipFileListItem::DrawRowState(int row, Dc& dc, const RECT& rc, bool selected) {
  const COLORREF back = selected ? kBandSelected : GetColour();
  dc.FillSolidRect(RECT{rc.left, rc.top, rc.left + kStockBackWidth, rc.bottom}, back);
  // The ground is already filled here, so a row outside the list still comes out blank.
  if (row < 1 || row > GetRowCount() || !m_pHost) return;
  Icon icon = Icon::None;
  // Rows count from 1, the host's stock index from 0.
  const std::string name = RowName(m_pHost->StockFileName(row - 1), &icon);
  if (icon == Icon::Jpg) Blit(dc, rc.left, rc.top, selected ? m_jpgIconSelected : m_jpgIcon);
  if (icon == Icon::Bmp) Blit(dc, rc.left, rc.top, selected ? m_bmpIconSelected : m_bmpIcon);
  // Inside the row's ground, before the list's scroll bar.
  WriteNameUpTo(dc, m_font, kStockText, rc.left + 19, rc.top + 2, rc.left + kStockBackWidth - 1, name, OPAQUE, back);
}

void CClipFileListItem::DrawRow(int row, Dc& dc, const RECT& rc) {
  DrawRowState(row, dc, rc, row == m_nSelectedRow);
}

void CClipFileListItem::SetSelection(Dc& dc, int row, bool on) {
  // Switching off repaints the row that was selected, whatever row says. The target is taken
  // before m_nSelectedRow changes, or it would always be -1 in that case.
  const int target = on ? row : m_nSelectedRow;
  m_nSelectedRow = on ? row : -1;
  RECT rc;
  GetRowRect(target, &rc);
  if (!IsRectEmpty(rc)) DrawRowState(target, dc, rc, on);
  m_nSelState = -1;
}

void CClipFileListItem::ResetSelection() {
  m_nSelectedRow = -1;
  m_nSelState = 0;
}
