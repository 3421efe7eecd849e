/*
 * Draws the timer programs as rows and turns mouse clicks into selections, ON/OFF switching and
 * the opening of a set dialog. The views hold no program data: each drawing asks the owning timer
 * window for the stored programs, the ON bits and the clock, and the derived views turn them into
 * cell texts. OnInitialUpdate has to run before the first useful drawing, since it sets the row
 * count, font and marks. Clicks go back to the owner, and choosing a row in one view clears the
 * choice in the other. Rows count from 1, except in the hit tests, which count from 0.
 */
#include "timer/timer_views.h"

#include <algorithm>
#include <cstdio>

#include "platform/ui/resources.h"
#include "platform/ui/winmsg.h"
#include "timer/timer_texts.h"
#include "timer/timer_win.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

struct Span {
  int left, right;
};

// Cells of a play row and of a record row (x ranges, y 1-16).
constexpr Span kPlayStart{34, 82}, kPlayEnd{122, 170}, kPlaySource{242, 314};
constexpr Span kRecMode{38, 86}, kRecStartDay{97, 125}, kRecStart{125, 172}, kRecEndDay{212, 240}, kRecEnd{240, 287},
    kRecSource{317, 389}, kRecDeck{395, 435}, kRecRecMode{450, 503};

}  // namespace

CTimerListView::CTimerListView(CTimerWin* owner) : m_pOwner(owner) {}

CTimerListView::~CTimerListView() {
  // Takes the view off the document's list, so that later updates do not reach a destroyed object.
  if (GetDocument() != nullptr) GetDocument()->RemoveView(this);
}

void CTimerListView::OnInitialUpdate() {
  m_font = Font::Create(13, FW_NORMAL, "Arial");
  const int mark = 14;
  // The mark's place in the first row, (6, 2) to (20, 16); DrawRow shifts a copy of it down for
  // the other rows.
  const RECT at{kNumberCell.left + 1, kNumberCell.top + 1, kNumberCell.left + 1 + mark, kNumberCell.top + 1 + mark};
  m_markSelected.PlaceGlyph(kMarkGlyphSelected, at);
  m_markNormal.PlaceGlyph(kMarkGlyphNormal, at);
  for (int set = 0; set < 2; ++set)
    for (int piece = 0; piece < kFramePieces; ++piece) m_frames[set][piece] = LoadBitmap(kFrameBitmaps[set][piece]);
  // The count is copied only here, so a change in the unit's program count shows after another
  // OnInitialUpdate. The window must already exist, as it is moved below.
  m_nRows = CountOf(m_pOwner->GetUnitInfo());
  RECT client;
  GetClientRect(m_pOwner->GetSafeHwnd(), &client);
  const RECT rc = PlaceIn(client, m_pOwner->PlayCount(), m_pOwner->RecordCount());
  MoveWindow(GetSafeHwnd(), rc.left, rc.top, rc.Width(), rc.Height(), true);
}

// An update without a CUpdateHint invalidates the whole view for a later WM_PAINT. One with the
// timer's hint number and category is drawn at once; other hints are ignored.
void CTimerListView::OnUpdate(CView*, std::intptr_t hint, const CObject* pHint) {
  const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
  if (h == nullptr) {
    if (IsWindow()) InvalidateRect(GetSafeHwnd(), nullptr, false);
    return;
  }
  if (hint == CTimerWin::kHintNumber && h->m_nCategory == CTimerWin::kHintCategory) RedrawNow();
}

void CTimerListView::RedrawNow() {
  if (!IsWindow()) return;
  ClientDc dc(GetSafeHwnd());
  Draw(dc);
}

bool CTimerListView::Stored(int row, StoredTimerProgram* out) const {
  const int program = ProgramOfRow(row);
  // The stored bit is tested first, so the owner is not asked for a program that is not stored.
  // When this returns false, *out must not be used.
  return m_pOwner->GetState().IsStored(program) && m_pOwner->GetStoredProgram(program, out);
}

void CTimerListView::Draw(Dc& dc) {
  ++m_nDraws;
  // The previous font goes back into the device context at the end, before the caller releases it.
  Font old = dc.SelectFont(m_font);
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, kRowColour);
  for (int row = 1; row <= m_nRows; ++row) DrawRow(dc, row);
  dc.SelectFont(old);
}

void CTimerListView::DrawRow(Dc& dc, int row) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int y = kRowHeight * (row - 1);
  const bool selected = row == m_nSelected;
  // The last row is two pixels taller, to reach into the three that PlaceIn adds below the rows.
  // With three rows it runs from y 36 to 56 in a view 57 high.
  const int height = kRowHeight + (row == m_nRows ? 2 : 0);
  // The row's background: the number cell, the row area and the lines
  // between rows.
  dc.FillSolidRect(RECT{0, y, kRowAreaLeft, y + height}, selected ? kSelectedNumberColour : kNumberColour);
  dc.FillSolidRect(RECT{kRowAreaLeft, y, client.right, y + height}, selected ? kSelectedRowColour : kRowColour);
  DrawRowFrame(dc, selected, RECT{0, y, client.right, y + height});
  // The ON/OFF mark: strip row 1 when the program is on.
  CSkinButton& mark = selected ? m_markSelected : m_markNormal;
  // A copy, so that the shift does not add up in the button from one drawing to the next.
  RECT at = mark.GetRect();
  OffsetRect(&at, 0, y);
  mark.DrawSharedRow(dc, m_pOwner->GetState().IsOn(ProgramOfRow(row)) ? 1 : 0, at);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(selected ? RGB(0, 0, 0) : kTextColour);
  // A list with a single program shows no row number.
  if (m_nRows > 1) {
    char number[8];
    std::snprintf(number, sizeof number, "%1d", row);
    dc.TextOut(kNumberCell.left + 19, y + 2, number);
  }
  DrawCells(dc, row, y);
}

// The row's frame from its pieces: the edges tiled along the row, the two
// ends and the divider after the number cell over them.
void CTimerListView::DrawRowFrame(Dc& dc, bool selected, const RECT& row) {
  DrawFramePieces(dc, selected, row);
  // The two separating lines of the row, over the pieces: between the rows
  // and after the number cell.
  dc.FillSolidRect(RECT{row.left, row.top, row.right, row.top + 1}, kLineColour1);
  dc.FillSolidRect(RECT{kRowAreaLeft, row.top, kRowAreaLeft + 1, row.bottom}, kLineColour2);
}

void CTimerListView::DrawFramePieces(Dc& dc, bool selected, const RECT& row) {
  const Bitmap* pieces = m_frames[selected ? 1 : 0];
  // The top piece is required, because its width is the step of the tiling loop; the other pieces
  // are skipped one by one when missing.
  if (pieces[kFrameTop].IsNull()) return;
  Dc mem = Dc::CreateCompatible(&dc);
  const auto blit = [&](const Bitmap& b, int x, int y, int w, int h) {
    if (b.IsNull()) return;
    mem.SelectBitmap(b);
    dc.BitBlt(x, y, w, h, &mem, 0, 0, SRCCOPY);
  };
  for (int x = row.left; x < row.right; x += pieces[kFrameTop].Width()) {
    // The last tile is cut at the row's right edge: a piece 100 wide on a row of 250 is drawn as
    // 100, 100 and 50. The bottom edge uses the same steps and widths, so its piece has to be as
    // wide as the top one.
    const int w = std::min<int>(pieces[kFrameTop].Width(), row.right - x);
    blit(pieces[kFrameTop], x, row.top, w, pieces[kFrameTop].Height());
    blit(pieces[kFrameBottom], x, row.bottom - pieces[kFrameBottom].Height(), w, pieces[kFrameBottom].Height());
  }
  // Drawn after the edges so that the ends and the divider cover them at the corners.
  const int h = row.bottom - row.top;
  blit(pieces[kFrameLeft], row.left, row.top, pieces[kFrameLeft].Width(), h);
  blit(pieces[kFrameRight], row.right - pieces[kFrameRight].Width(), row.top, pieces[kFrameRight].Width(), h);
  blit(pieces[kFrameDivider], kRowAreaLeft - 1, row.top, pieces[kFrameDivider].Width(), h);
}

void CTimerListView::DrawText(Dc& dc, const std::string& text, Cell cell, int y) {
  if (text.empty()) return;
  // Two pixels inside the cell: the first cell begins right after the row's
  // divider line, where a chosen row also has its frame.
  RECT rc{cell.left + 2, y + 1, cell.right, y + 17};
  // With DT_NOCLIP a text wider than its cell runs on to the right instead of being cut.
  dc.DrawText(text, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

void CTimerListView::OnLButtonDown(int x, int y) {
  const int r = y / kRowHeight;
  // The extra pixels under the last row belong to no row: with three rows, y 55 gives r = 3 and is
  // ignored.
  if (r < 0 || r >= m_nRows) return;
  const bool onMark = OnMark(x, y, r);
  if (onMark) {
    // ToggledOnBits may give no value; then nothing is sent to the unit.
    if (auto bits = m_pOwner->GetState().ToggledOnBits(ProgramOfRow(r + 1))) m_pOwner->SendOnOff(*bits);
    RedrawNow();
    if (!MarkClickSelects()) return;
  }
  // Tested after the mark, so programs can still be switched on and off while a set dialog is
  // open, but the selection stays where it is.
  if (m_pOwner->IsSetDialogOpen()) return;
  m_nSelected = r + 1;
  RedrawNow();
  CTimerListView* other = OtherView();
  if (other != nullptr && other->GetSelectedRow() != 0) {
    // SetSelectedRow only stores the number, so the owner has to tell the views before the old
    // highlight can go.
    other->SetSelectedRow(0);
    m_pOwner->TellViews();
  }
}

// Needs no y: Windows delivers the first click as WM_LBUTTONDOWN, which has already handled the
// selection. The second click arrives here instead, so a double click on the mark switches the
// program only once.
void CTimerListView::OnLButtonDblClk(int x) {
  if (x < kRowAreaLeft) return;
  // CheckNotRunning can refuse, and then no dialog opens.
  if (!m_pOwner->CheckNotRunning()) return;
  m_pOwner->OpenSetDialog();
}

LRESULT CTimerListView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PaintDc dc(GetSafeHwnd());
      Draw(dc);
      return 0;
    }
    // Reports the background as erased: Draw fills the whole client area itself, and an erase
    // before it would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(GET_X_LPARAM(lParam)); return 0;
    default: break;
  }
  return Window::WindowProc(msg, wParam, lParam);
}

// ================================================================ play view

RECT CTimerPlayView::PlaceIn(const RECT& c, int play, int) const {
  // The height follows the number of play programs: with three and a client top of 0, the view
  // runs from 81 to 138.
  return RECT{c.left + 18, c.top + 81, c.right - 200, c.top + 84 + kRowHeight * play};
}

bool CTimerPlayView::OnMark(int x, int y, int r) const { return 0 < x && x < 18 && 17 * r + 3 < y && y < 17 * r + 12; }

CTimerListView* CTimerPlayView::OtherView() const { return static_cast<CTimerListView*>(m_pOwner->GetRecView()); }

std::vector<std::string> CTimerPlayView::RowTexts(int row) const {
  StoredTimerProgram p;
  if (!Stored(row, &p)) return {};
  // Times follow the clock's display mode, so the same program reads differently after the mode
  // changes.
  const int mode = m_pOwner->GetClock().DisplayMode();
  return {timer::ProgramTimeText(mode, p.startHour, p.startMinute), timer::ProgramTimeText(mode, p.endHour, p.endMinute),
          timer::PlaySourceText(p.SourceCode(), p.sourceDetail, m_pOwner->GetTextContext())};
}

void CTimerPlayView::DrawCells(Dc& dc, int row, int y) {
  const std::vector<std::string> t = RowTexts(row);
  // A program that is not stored gives no texts; its row keeps the background, mark and number.
  if (t.size() != 3) return;
  DrawText(dc, t[0], {kPlayStart.left, kPlayStart.right}, y);
  DrawText(dc, t[1], {kPlayEnd.left, kPlayEnd.right}, y);
  DrawText(dc, t[2], {kPlaySource.left, kPlaySource.right}, y);
}

// ============================================================== record view

RECT CTimerRecView::PlaceIn(const RECT& c, int play, int record) const {
  // Starts below the play list and moves down 18 pixels for each play program: with three of them
  // and a client top of 0, the top is at 182.
  return RECT{c.left + 18, c.top + 128 + kRowHeight * play, c.right - 16,
              c.top + 131 + kRowHeight * play + kRowHeight * record};
}

bool CTimerRecView::OnMark(int x, int y, int r) const { return 0 < x && x < 19 && 17 * r + 3 < y && y < 17 * r + 16; }

CTimerListView* CTimerRecView::OtherView() const { return static_cast<CTimerListView*>(m_pOwner->GetPlayView()); }

std::vector<std::string> CTimerRecView::RowTexts(int row) const {
  StoredTimerProgram p;
  if (!Stored(row, &p)) return {};
  const int mode = m_pOwner->GetClock().DisplayMode();
  const timer::TextContext ctx = m_pOwner->GetTextContext();
  // The order here must match the cells array in DrawCells, which pairs text and cell by index.
  return {timer::RepeatText(p.repeat),
          timer::WeekdayText(p.startWeekday),
          timer::ProgramTimeText(mode, p.startHour, p.startMinute),
          timer::WeekdayText(p.endWeekday),
          timer::ProgramTimeText(mode, p.endHour, p.endMinute),
          timer::RecordSourceText(p.SourceCode(), p.sourceDetail, ctx),
          timer::RecordDeckText(p.RecordDeck(), p.recordDiscMode, ctx),
          timer::RecordModeText(p.RecordDeck(), p.recordDiscMode)};
}

void CTimerRecView::DrawCells(Dc& dc, int row, int y) {
  const std::vector<std::string> t = RowTexts(row);
  // Guards the indexing below: the result is either empty or has one text for each of the eight
  // cells.
  if (t.size() != 8) return;
  const Span cells[] = {kRecMode,
                        kRecStartDay,
                        kRecStart,
                        kRecEndDay,
                        kRecEnd,
                        kRecSource,
                        kRecDeck,
                        kRecRecMode};
  // Empty texts, such as the recording mode of a deck other than MD, keep their place in the list
  // and DrawText skips them.
  for (std::size_t i = 0; i < t.size(); ++i) DrawText(dc, t[i], {cells[i].left, cells[i].right}, y);
}
