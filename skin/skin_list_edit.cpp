// The skinned list's in-place title edit, its paste of several lines and
// its keyboard focus row.
#include <algorithm>

#include "platform/ui/msgbox.h"
#include "skin/focus_highlight.h"
#include "skin/skin_context.h"
#include "skin/skin_list.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

using namespace plat;

// Leaves m_pEdit null on every path, which the rest of the class reads as "no edit is open".
void CSkinListBase::DestroyEditBox() {
  if (!m_pEdit) return;
  // The box may be inside one of its own handlers (a paste that shows a
  // message box): the layer deletes it once none of them runs any more.
  if (!m_pEdit->GetSafeHwnd()) {
    m_pEdit.reset();  // its window went with the owner's
    return;
  }
  // Ownership is given up before DestroyWindow, so m_pEdit is already null if destroying the
  // window calls back into the list, and the pointer cannot delete the box a second time.
  CTitleEdit* box = m_pEdit.release();
  box->SetAutoDelete(true);
  box->DestroyWindow();
}

int CSkinListBase::WriteBack(int row, int line, const std::string& text, int pasting) {
  switch (m_titleMode) {
    case listmode::kThird: return SetRowThirdText(1, row, text, pasting);
    case listmode::kTitle: return SetRowName(0, row, text, pasting);
    case listmode::kFileName: return SetRowName(1, row, text, pasting);
    case listmode::kTitleOverFile: return SetRowName(line == 0 ? 0 : 1, row, text, pasting);
    case listmode::kFileOverThird:
      return line == 0 ? SetRowName(1, row, text, pasting) : SetRowThirdText(1, row, text, pasting);
    default: return 0;
  }
}

// Rows count from 1 and lines from 0. Access 2 opens a writable box, any other value a read-only
// one. If the box cannot be created, m_pEdit stays null, and EndEdit then treats the cell as one
// that opens no edit.
void CSkinListBase::BeginEdit(int row, int line, int access) {
  if (row < 1 || line < 0) return;
  BeforeEdit();
  // The row is brought into view before GetEditRect is asked for its place, because scrolling
  // moves the cell.
  ScrollIntoView(row, true);
  m_nEditRow = row;
  m_nEditLine = line;

  DestroyEditBox();
  const bool editable = access == 2;
  auto box = std::make_unique<CTitleEdit>(m_nEditStyle);
  m_bEditWritable = editable;
  RECT rc;
  GetEditRect(row, &rc);
  // A cell from y 20 to 36 gives a box from 21 to 38: one pixel lower and one taller.
  // TrackEditWindow repeats this sum, so change both together.
  rc.bottom += 1;
  OffsetRect(&rc, 0, 1);
  if (!box->CreateBox(rc, m_pOwnerView ? m_pOwnerView : m_pOwner, this, editable)) return;
  m_pEdit = std::move(box);
  m_rcEditBox = rc;
  if (m_pBar) m_pBar->SetEditRect(rc);

  std::string text;
  GetEditText(row, line, &text);
  m_pEdit->SetText(text);
  // EndEdit compares the box's text with this copy and writes nothing back when they are equal.
  m_strStart = text;
  m_pEdit->LimitText(std::min(GetItemLimit(), kTitleLimit));
  if (editable) m_pEdit->SetSel(0, -1);
  if (!m_fontRow.IsNull()) m_pEdit->SetFont(m_fontRow);
  m_pEdit->SetMargins(4, 0);
  SetFocus(m_pEdit.get());

  // Opening the top line while the second is empty arms m_strPendingSecond. If it has been filled
  // by the time EndEdit runs, it is stored as the row's second name; clearing it here keeps text
  // from an earlier row out.
  if (line == 0 && IsTwoLineMode()) {
    std::string second;
    GetLineText(1, row, &second);
    if (second.empty()) {
      m_bSecondLineEmpty = true;
      m_strPendingSecond.clear();
    }
  }
  // Row 0 means the list has no keyboard focus row; otherwise the focus row follows the edit.
  if (m_nFocusRow != 0 && m_nFocusRow != row) {
    m_nFocusRow = row;
    ShowFocusRow(true);
  }
}

// Kinds other than 1 and 2 open nothing. EndEdit calls this after closing the old box, so a null
// m_pEdit afterwards tells it that the cell refused the edit.
void CSkinListBase::EditCell(int row, int line) {
  const int access = GetEditKind(row, line);
  if (access == 1 || access == 2) BeginEdit(row, line, access);
}

// Commits the open edit, then moves to the next cell, or to the previous one when backward is set.
// A nonzero end commits without moving. The m_bEditIdle test turns away a nested call made while a
// title is being stored.
void CSkinListBase::EndEdit(int end, int backward) {
  if (!m_bEditIdle || m_nEditRow < 1 || !m_pEdit) {
    BeginUpdate(0);
    return;
  }
  BeginUpdate(1);
  const std::string text = m_pEdit->GetText();
  // Row and line are copied because EditCell below overwrites the members with those of the next
  // cell.
  const int row = m_nEditRow;
  const int line = m_nEditLine;
  if (m_bSecondLineEmpty) {
    if (!m_strPendingSecond.empty()) SetRowName(1, row, m_strPendingSecond, 0);
    m_bSecondLineEmpty = false;
  }
  if (row > m_nRowCount) {
    BeginUpdate(0);
    return;
  }
  int result = 0;
  if (!m_pEdit->IsEditable()) {
    DestroyEditBox();
    m_bEditWritable = true;
    if (m_pBar) m_pBar->SetEditRect(RECT{});
  } else {
    // Storing a title can run other code that tries to end the edit again; while this is false
    // such a call returns at the top.
    m_bEditIdle = false;
    // Read while the box still exists, since it is destroyed before the loss is reported.
    const TitleInputLoss loss = m_pEdit->InputLoss();
    if (text != m_strStart) {
      result = WriteBack(row, line, text, 0);
      CSkinContext::Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::TitleChanged{.list = GetListId(), .row = row}));
      AfterTitleChanged();
    }
    m_bEditIdle = true;
    // The box is closed before either report, so an EndEdit arriving during one finds no box and
    // does nothing.
    DestroyEditBox();
    if (m_pBar) m_pBar->SetEditRect(RECT{});
    ReportEditResult(result);
    // The title is stored, but not as it was typed: said once, as it is
    // committed.
    if (result == 0) TellTitleInputLoss(loss);
  }

  // Moving on.
  bool finish = result != 0 || end != 0;
  if (!finish) {
    const bool two = IsTwoLineMode();
    if (!backward) {
      if (two && line == 0) {
        EditCell(row, 1);
      } else if (row >= m_nRowCount) {
        finish = true;
      } else {
        SelectRows(0, 0);
        SelectEditRow(row + 1);
        EditCell(row + 1, 0);
      }
    } else if (two) {
      if (line == 1) {
        EditCell(row, 0);
      } else if (row == 1) {
        finish = true;
      } else {
        SelectRows(0, 0);
        SelectEditRow(row - 1);
        EditCell(row - 1, 1);
      }
    } else if (row == 1) {
      finish = true;
    } else {
      SelectRows(0, 0);
      SelectEditRow(row - 1);
      EditCell(row - 1, 0);
    }
    // A cell that opens no edit ends the edit here.
    if (!finish && !m_pEdit) finish = true;
    if (!finish) RedrawRow(row);
  }
  if (finish) {
    m_nEditRow = 0;
    m_nEditLine = -1;
    RedrawRow(row);
    RedrawRow(row);
    if (m_nFocusRow != 0 && m_nFocusRow != row) {
      m_nFocusRow = row;
      ShowFocusRow(false);
    }
  }
  BeginUpdate(0);
}

// Selects the row that is about to be edited: with Ctrl held its selection is flipped, otherwise
// it becomes the only selected row. m_nSelected has to be kept equal to the number of selected
// rows.
void CSkinListBase::SelectEditRow(int row) {
  if (m_nFocusRow != 0 && m_nFocusRow != row) {
    m_nFocusRow = row;
    ShowFocusRow(false);
  }
  if (row >= 1 && row <= m_nRowCount) {
    const int state = StateOf(row);
    if (CtrlHeld()) {
      // The count is adjusted from the state read before the flip: a row that was selected takes
      // one away, an unselected one adds one.
      SetRowState(row, (state ^ kRowSelected) & 0xFFFF);
      m_nSelected += IsSelectedState(state) ? -1 : 1;
    } else {
      for (int r = 1; r <= m_nRowCount; ++r) {
        if (r == row) continue;
        const int s = StateOf(r);
        if (IsSelectedState(s)) {
          SetRowState(r, s & ~kRowSelected & 0xFFFF);
          RedrawRow(r);
        }
      }
      // Set outright, as the loop has just cleared the others: with rows 2 and 5 selected and row
      // 3 edited, both are cleared and the count is 1.
      m_nSelected = 1;
      SetRowState(row, (StateOf(row) | kRowSelected) & 0xFFFF);
    }
  }
  RedrawRow(row);
}

// Drops the edit without WriteBack, so the typed text is lost. Clearing m_bSecondLineEmpty also
// keeps a pending second line from being stored by a later EndEdit.
void CSkinListBase::CloseEditBox() {
  if (!m_pEdit) return;
  DestroyEditBox();
  m_nEditRow = 0;
  m_nEditLine = -1;
  m_bSecondLineEmpty = false;
}

// Keeps the open box on its row when the row's place changes. A row out of view only hides the
// box, so the text typed so far survives until the row returns.
void CSkinListBase::TrackEditWindow() {
  if (!m_pEdit) return;
  if (!IsRowVisible(m_nEditRow)) {
    ShowWindow(m_pEdit.get(), SW_HIDE);
    return;
  }
  // The box keeps the place it opened in (a pixel lower than the cell and as
  // tall): a box two pixels lower than the cell would cut its title's
  // accents and descenders.
  RECT rc;
  GetEditRect(m_nEditRow, &rc);
  rc.bottom += 1;
  OffsetRect(&rc, 0, 1);
  MoveWindow(m_pEdit.get(), rc.left, rc.top, rc.Width(), rc.Height(), true);
  ShowWindow(m_pEdit.get(), SW_SHOW);
  m_rcEditBox = rc;
  if (m_pBar) m_pBar->SetEditRect(rc);
}

// Writes one line to each row, starting below the edited one; lines left over after the last row
// are ignored. With row 3 of 5 in edit, three lines fill rows 4 and 5 and the third is not used. A
// failed store stops the paste, but rows already written keep their new titles.
void CSkinListBase::PasteLines(CLineSplitter& lines) {
  if (IsTwoLineMode()) return;
  BeginUpdate(1);
  std::string piece;
  int row = m_nEditRow + 1;
  bool more = lines.Next(&piece);
  while (more && row <= m_nRowCount) {
    // A line that is too long still uses up its row, so the lines after it land where they would
    // have anyway.
    if (static_cast<int>(piece.size()) > kTitleLimit) {
      CSkinContext::ShowErrorMessage(kStringTitleTooLong, MB_OK);
    } else {
      const int result = WriteBack(row, 0, piece, 1);
      if (result != 0) {
        ReportPasteResult(result);
        break;
      }
    }
    more = lines.Next(&piece);
    ++row;
  }
  RedrawAllRows();
  BeginUpdate(0);
}

bool CSkinListBase::HandleEditCommand(UINT id) {
  switch (id) {
    case kCmdTitleEnter:
    case kCmdTitleEnterAlt:
    case kCmdTitleDown:
      EndEdit(0, 0);
      return true;
    case kCmdTitleUp:
    case kCmdTitleBack:
    case kCmdTitleBackAlt:
      EndEdit(0, 1);
      return true;
    case kCmdTitleEscape:
      CloseEditBox();
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------- keyboard focus

RECT CSkinListBase::FocusRowFrame() {
  RECT rc;
  GetRowRect(m_nFocusRow, &rc);
  // The frame ends short of the scroll bar: with the bar at x 200 the right edge becomes 193, then
  // 195 after the inflation.
  if (m_pBar) rc.right = m_pBar->GetRect().left - 7;
  InflateRect(&rc, 2, 2);
  return rc;
}

void CSkinListBase::ShowFocusRow(bool repaint) {
  const RECT rc = FocusRowFrame();
  CFocusHighlight& fh = CSkinContext::GetFocusHighlight();
  fh.Set(1, rc.left, rc.top, rc.right, rc.bottom, kFocusIdListRow);
  if (repaint) fh.Repaint(OwnerHwnd());
}

bool CSkinListBase::EnterFocus() {
  if (m_nRowCount <= 0) return false;
  m_nFocusRow = m_nFirst;
  ShowFocusRow(false);
  return true;
}

// The focus row is zeroed before EndEdit, which would otherwise be able to put the highlight back
// on the edited row.
void CSkinListBase::LeaveFocus() {
  m_nFocusRow = 0;
  CSkinContext::GetFocusHighlight().Clear(OwnerHwnd());
  EndEdit(1, 0);
}

// On the last visible row the list scrolls by one instead: with rows 4 to 10 showing and row 10
// focused, focus goes to 11 and row 5 becomes the scroll position.
void CSkinListBase::FocusDown() {
  if (m_nFocusRow == 0) return;
  int first, last;
  GetVisibleRange(&first, &last);
  if (m_nFocusRow == last) {
    if (m_nFocusRow < m_nRowCount) {
      ++m_nFocusRow;
      ScrollTo(first + 1, true);
    }
  } else if (m_nFocusRow < m_nRowCount) {
    ++m_nFocusRow;
    ShowFocusRow(false);
  }
}

void CSkinListBase::FocusUp() {
  if (m_nFocusRow == 0) return;
  int first, last;
  GetVisibleRange(&first, &last);
  if (m_nFocusRow != first) {
    --m_nFocusRow;
    ShowFocusRow(false);
  } else if (m_nFocusRow > 1) {
    --m_nFocusRow;
    ScrollTo(first - 1, true);
  }
}

// Acts as a mouse click two pixels inside the title, so the owner's mouse handling does the work.
// It returns before the click is handled.
void CSkinListBase::ClickFocusRow() {
  if (m_nFocusRow == 0) return;
  HWND owner = OwnerHwnd();
  if (!owner) return;
  RECT row, title;
  GetRowRect(m_nFocusRow, &row);
  GetTitleRect(&title, row);
  const LPARAM at = MAKELPARAM(title.left + 2, title.top + 2);
  // Posted in order: the press is handled before the release.
  PostMessage(owner, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessage(owner, WM_LBUTTONUP, 0, at);
}

void CSkinListBase::FocusRowAction(int kind) {
  if (m_nFocusRow == 0) return;
  if (kind == 0) SelectOnly(m_nFocusRow);
  else if (kind == 1) ExtendSelection(m_nFocusRow);
  else ToggleRow(m_nFocusRow);
  OnSelectionChanged();
}

// Moves the focus to the edge of the visible page, and starts page scrolling only if it is already
// there. With rows 5 to 12 showing, the first press down from row 8 goes to 12, and the next one
// scrolls.
void CSkinListBase::FocusToEdge(int toLast) {
  if (m_nFocusRow == 0) return;
  int first, last;
  GetVisibleRange(&first, &last);
  bool paging = false;
  if (!toLast) {
    if (m_nFocusRow <= first) {
      StartPageRepeatUp();
      paging = true;
    }
    GetVisibleRange(&first, &last);
    m_nFocusRow = first;
  } else {
    if (m_nFocusRow >= last) {
      StartPageRepeatDown();
      paging = true;
    }
    // Asked again because starting the page repeat may have scrolled the list.
    GetVisibleRange(&first, &last);
    // Never a row the list does not have.
    m_nFocusRow = std::max(1, std::min(last, m_nRowCount));
  }
  ShowFocusRow(!paging);
}

// Puts the focus on the edge row of the page where scrolling stopped, so the repeat must be
// stopped before the range is read.
void CSkinListBase::StopFocusRepeat(int toLast) {
  if (m_nFocusRow == 0) return;
  int first, last;
  if (toLast) {
    StopPageRepeatDown();
    GetVisibleRange(&first, &last);
    m_nFocusRow = std::max(1, std::min(last, m_nRowCount));
  } else {
    StopPageRepeatUp();
    GetVisibleRange(&first, &last);
    m_nFocusRow = first;
  }
}

void CSkinListBase::ShiftFocusRow(int delta) {
  if (m_nFocusRow == 0 || m_nRowCount <= 0) return;
  m_nFocusRow = std::clamp(m_nFocusRow + delta, 1, m_nRowCount);
  ShowFocusRow(true);
}

// Returns true when the hint was used. An empty list answers false to kFocusEnters, as it has no
// row to focus.
bool CSkinListBase::HandleListKeyHint(const CUpdateHint& h) {
  switch (h.m_nCode) {
    case srchint::kFocusLeavesBack:
    case srchint::kFocusLeavesForward: LeaveFocus(); return true;
    case srchint::kFocusEnters: return EnterFocus();
    case srchint::kKeyNext: FocusDown(); return true;
    case srchint::kKeyPrevious: FocusUp(); return true;
    case srchint::kActivate: ClickFocusRow(); return true;
    case srchint::kSpaceOnRow: FocusRowAction(h.As<hintdata::SpaceOnRow>()->modifier); return true;
    case srchint::kPagePressed: FocusToEdge(h.As<hintdata::PagePressed>()->down); return true;
    case srchint::kPageReleased: StopFocusRepeat(h.As<hintdata::PageReleased>()->down); return true;
    default: return false;
  }
}
