/*
 * Feeds window messages to a list under test and records what comes back. A message reaches
 * ListView::WindowProc, is logged and handed to the attached list, which calls the overrides of
 * MemoryList to read or write its rows; hints that are broadcast through TestDocument end up in
 * HintLog. Rows count from 1 while the vector starts at 0, so the row accessors subtract one.
 * Without an attached list the window falls back on TestWindow.
 */
#include "tests/skin/list_env.h"

#include <cstdio>

#include "skin/skin_context.h"

using namespace plat;

namespace skintest {

void HintLog::OnUpdate(CView*, std::intptr_t, const CObject* pHint) {
  // The cast also yields null for a null hint, so only real CUpdateHint objects are logged.
  if (const auto* h = dynamic_cast<const CUpdateHint*>(pHint))
    hints.push_back({h->m_nCategory, h->m_nCode, h->m_nValue1, h->m_nValue2});
}

int HintLog::Count(HintCode code) const {
  int n = 0;
  for (const Hint& h : hints) n += h.code == code;
  return n;
}

// Searches from the newest hint back. The result points into the vector, so it holds only until
// the next hint is recorded or the log is cleared; null means no such hint came.
const HintLog::Hint* HintLog::Last(HintCode code) const {
  for (auto it = hints.rbegin(); it != hints.rend(); ++it)
    if (it->code == code) return &*it;
  return nullptr;
}

TestDocument::TestDocument() {
  AddView(&log);
  CSkinContext::SetDocument(this);
}

TestDocument::~TestDocument() {
  CSkinContext::SetDocument(nullptr);
  // The log is a member and dies before the document's base class, so it must be off the view list
  // by then.
  RemoveView(&log);
}

bool ListView::Open(int x, int y) { return TestWindow::Open(x, y, w_, h_); }

void ListView::RedrawList() {
  if (!list) return;
  // The drawing context taken here is given back through EndDraw after both rows and bar are
  // drawn.
  Dc* dc = list->GetDrawDC();
  list->RedrawRows(*dc);
  list->RedrawBar();
  list->EndDraw(dc);
}

LRESULT ListView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  log.push_back({msg, wp, lp});
  if (list) {
    const POINT p = PointFromLParam(lp);
    const UINT flags = static_cast<UINT>(LOWORD(wp));
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(GetSafeHwnd());
        list->Draw(dc);
        return 0;
      }
      case WM_LBUTTONDOWN: list->OnLButtonDown(flags, p.x, p.y); return 0;
      case WM_LBUTTONUP:
        list->OnLButtonUp(flags, p.x, p.y);
        // The bar keeps the capture an arrow press took; its owner ends it.
        if (GetCapture() == this) ReleaseCapture();
        return 0;
      case WM_MOUSEMOVE: list->OnMouseMove(flags, p.x, p.y); return 0;
      case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point
        // is converted first.
        POINT c = p;
        ScreenToClient(GetSafeHwnd(), &c);
        list->OnMouseWheel(flags, GET_WHEEL_DELTA_WPARAM(wp), c.x, c.y);
        return 0;
      }
      case WM_TIMER: list->OnTimer(wp); return 0;
      case WM_COMMAND: {
        const UINT id = LOWORD(wp);
        commands.push_back(id);
        // The pointer is to the scrolling base class; only a CSkinListBase has an edit box whose
        // commands can be handled.
        if (auto* skin = dynamic_cast<CSkinListBase*>(list)) skin->HandleEditCommand(id);
        return 0;
      }
      default: break;
    }
  }
  return TestWindow::WindowProc(msg, wp, lp);
}

MemoryList::MemoryList(Window* view, Dc* back, int count)
    : CSkinListBase(view, RGB(124, 132, 172), back) {
  rows.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Row& r = rows[static_cast<size_t>(i)];
    char buf[64];
    std::snprintf(buf, sizeof buf, "Title %d", i + 1);
    r.title = buf;
    std::snprintf(buf, sizeof buf, "track%03d.wav", i + 1);
    r.file = buf;
    std::snprintf(buf, sizeof buf, "Artist %d", i + 1);
    r.third = buf;
    // Times run from 60 to 459 and wrap: row 1 gets 60, row 11 gets 430, row 12 gets 67.
    r.time = 60 + (i * 37) % 400;
  }
}

void MemoryList::CountRows() { m_nRowCount = static_cast<int>(rows.size()); }

void MemoryList::SetRowState(int row, int state) {
  if (row >= 1 && row <= static_cast<int>(rows.size())) rows[static_cast<size_t>(row - 1)].state = state;
}

int MemoryList::GetRowState(int row) {
  if (row < 1 || row > static_cast<int>(rows.size())) return 0;
  return rows[static_cast<size_t>(row - 1)].state;
}

int MemoryList::SetRowName(int name, int row, const std::string& text, int) {
  // The refusal comes before the counter and the row are touched, so a failed write leaves no
  // trace in either.
  if (row == failAt) return -8006;
  ++writes;
  // Unlike the readers, which ignore a row out of range, at() throws here, so a write to a missing
  // row can't go unnoticed.
  Row& r = rows.at(static_cast<size_t>(row - 1));
  (name == 0 ? r.title : r.file) = text;
  return 0;
}

int MemoryList::SetRowThirdText(int, int row, const std::string& text, int) {
  if (row == failAt) return -8006;
  ++writes;
  rows.at(static_cast<size_t>(row - 1)).third = text;
  return 0;
}

std::string MemoryList::TextOf(int name, int row) const {
  const Row& r = rows.at(static_cast<size_t>(row - 1));
  return name == 0 ? r.title : name == 1 ? r.file : r.third;
}

void MemoryList::GetEditText(int row, int line, std::string* text) {
  if (row < 1 || row > static_cast<int>(rows.size())) return;
  std::string first, second;
  GetRowTexts(row, &first, &second);
  *text = line == 0 ? first : second;
}

void MemoryList::GetLineText(int line, int row, std::string* text) { GetEditText(row, line, text); }

void MemoryList::GetRowTexts(int row, std::string* first, std::string* second) {
  if (row < 1 || row > static_cast<int>(rows.size())) return;
  const Row& r = rows[static_cast<size_t>(row - 1)];
  switch (GetModeWord()) {
    case listmode::kThird: *first = r.third; break;
    case listmode::kTitle: case listmode::kTitleWithThird: *first = r.title; break;
    case listmode::kFileName: *first = r.file; break;
    case listmode::kTitleOverFile: *first = r.title; *second = r.file; break;
    case listmode::kTitleOverThird: *first = r.title; *second = r.third; break;
    case listmode::kFileOverThird: *first = r.file; *second = r.third; break;
    default: *first = r.third; break;
  }
}

void MemoryList::GetNumberText(int row, std::string* text) {
  if (row <= static_cast<int>(rows.size())) *text = std::to_string(row);
}

int MemoryList::GetRowTime(int row) {
  // The answer for a missing row lies far above the times the constructor makes.
  if (row < 1 || row > static_cast<int>(rows.size())) return 0x8000;
  return rows[static_cast<size_t>(row - 1)].time;
}

bool MemoryList::IsSelectClick(int, int, int) { return true; }

bool MemoryList::IsEditClick(int, int, int) { return editOnClick; }

int MemoryList::GetEditKind(int, int) { return editKind; }

void MemoryList::DrawRow(int row, Dc& dc, RECT rc) {
  DrawRowFrame(dc, row, rc);
  DrawIconCell(dc, row, rc);
  DrawTitleLines(dc, row, rc);
  DrawTimeCell(dc, row, rc);
}

// Goes through the rows in order, so the result is ascending whatever order they were selected in.
std::vector<int> MemoryList::Selected() const {
  std::vector<int> out;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].state & kRowSelected) out.push_back(static_cast<int>(i + 1));
  return out;
}

POINT TitlePoint(CSkinListBase& list, int row, int dy) {
  RECT cell;
  list.GetCellRect(row, &cell);
  // The point is 5 pixels below the cell's top, within the first line; dy moves it further down,
  // for instance by 16 to the second line.
  return POINT{(cell.left + cell.right) / 2, cell.top + 5 + dy};
}

}  // namespace skintest
