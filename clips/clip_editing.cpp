// The clip editor view's editing: clicks and the selection, the picture
// stock filled from the open dialog or dropped files, marks added at the
// elapsed time, stock pictures dragged onto plates, deletions after a
// confirmation, the adjust dialog of a pin and the transport buttons.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/api/app_host.h"
#include "app/error_message.h"
#include "app/quenday_doc.h"
#include "clips/clip_dialogs.h"
#include "clips/clip_frame.h"
#include "clips/clip_win.h"
#include "panes/source_part.h"
#include "platform/ui/app.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/rect_tracker.h"
#include "platform/ui/resources.h"
#include "units/disc_deck.h"

using namespace plat;

namespace {

// DeleteSelection refuses stock rows above this number. Adding does not look at it: there a full
// stock shows as -1 from the picture database.
constexpr int kStockSize = 255;
constexpr const char* kPictureFilter = "Picture Files (*.bmp;*.jpg;*.jpeg;)|*.bmp;*.jpg;*.jpeg;";

// The questions of the confirmation by selection kind.
struct DeleteQuestion {
  int kind;
  int stringId;
};
// A kind without a row here, such as clipsel::kNone, makes DeleteSelection return before it asks
// or deletes anything.
constexpr DeleteQuestion kQuestions[] = {
    {clipsel::kStock, 63425},
    {clipsel::kPlate, 63438},
    {clipsel::kPlatePicture, 63423},
    {clipsel::kPin, 63422},
};

// The bytes the chosen names take in the dialog's name buffer: the folder,
// then each name, each ended by a zero, and a last zero (one path: the
// path and two zeros).
std::size_t NameBufferBytes(const std::vector<std::string>& paths) {
  // A single path is stored whole: "/a/x.jpg" has 8 characters and takes 10 bytes.
  if (paths.size() == 1) return paths[0].size() + 2;
  std::size_t bytes = 1;
  std::string folder;
  for (const std::string& p : paths) {
    const std::size_t slash = p.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : p.substr(0, slash);
    // The slash that is cut off with the folder pays for the name's zero. For "/a/x.jpg" and
    // "/a/y.jpg" each name adds 8 - 2 = 6, so the sum is 1 + 6 + 6, then 2 + 1 for the folder: 16
    // bytes. The folder of the last path counts for the whole list, so the paths are expected to
    // share one.
    bytes += p.size() - folder.size();  // the name and its zero
  }
  return bytes + folder.size() + 1;
}

// Called in pairs around work that opens a modal dialog, 1 before and 0 after; a path that
// returned between the two would leave the document told that a dialog is open.
void TellMdDialog(CAppHost* host, int open) {
  if (host != nullptr && host->Document() != nullptr) host->Document()->NotifyMdDialog(open);
}

void Warn(int stringId) { MessageBox(nullptr, LoadString(stringId), "", MB_OK | MB_ICONEXCLAMATION); }

}  // namespace

PlayState CClipView::s_nLampState = PlayState::kStop;

// ---------------------------------------------------------------- selection

void CClipView::SelectAt(POINT p) {
  // Presses on the resize bands and on the buttons leave the selection alone. Erase depends on
  // this: it deletes what was selected before the press, so its own press must not clear the
  // selection.
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  if (p.y < client.top + kBandHeight || p.y >= client.bottom - kBandHeight) return;
  for (int tool = kClose; tool <= kForward; ++tool) {
    const bool transport = tool >= kPlay;
    if (transport ? PtInRect(m_buttons[tool].GetRect(), p) : m_buttons[tool].HitTest(p)) return;
  }
  // The old selection is kept both to see whether anything changed and to draw its highlight off
  // afterwards.
  const int oldKind = m_nSelKind, oldIndex = m_nSelIndex, oldRow = m_nSelRow;
  // Starting from nothing selected means that a click on an empty spot deselects.
  m_nSelKind = clipsel::kNone;
  m_nSelIndex = m_nSelRow = -1;
  const int stockRow = m_pStock->HitTest(p.x, p.y);
  if (stockRow > 0 && stockRow <= m_nStockCount) {
    m_nSelKind = clipsel::kStock;
    m_nSelIndex = m_nSelRow = stockRow;
  } else if (const int row = m_pPanel->HitTest(p.x, p.y); row > 0) {
    const int mark = m_pPanel->HitTestPlate(row, p.x, p.y);
    if (mark > 0 && mark <= m_nMarkCount) {
      RECT picture{};
      // The picture area lies within the plate, so it is tested second: a hit there selects only
      // the picture, a hit elsewhere on the plate selects the whole mark. The kind later decides
      // what Erase removes.
      m_nSelKind = m_pPanel->GetPicturePanelRect(mark, &picture) && PtInRect(picture, p) ? clipsel::kPlatePicture
                                                                                          : clipsel::kPlate;
      m_nSelIndex = mark;
      m_nSelRow = row;
    }
  } else if (const int pin = m_pStrip->HitTestPin(p.x, p.y); pin > 0) {
    m_nSelKind = clipsel::kPin;
    m_nSelIndex = pin;
  }
  // A second click on the same item ends here and repaints nothing. A pin leaves the row at -1, so
  // the comparison holds for pins as well.
  if (oldKind == m_nSelKind && oldIndex == m_nSelIndex && oldRow == m_nSelRow) return;
  UpdateEraseButton();
  RedrawSelection(oldKind, oldIndex, oldRow);
}

void CClipView::UpdateEraseButton() {
  WindowOrScratchDc dc(GetSafeHwnd());
  if (m_nSelKind != clipsel::kNone) m_buttons[kErase].Enable(dc.dc());
  else m_buttons[kErase].Disable(dc.dc());
}

void CClipView::DrawSelection(Dc& dc, int kind, int index, int row, bool on) {
  switch (kind) {
    case clipsel::kStock: m_pStock->SetSelection(dc, index, on); break;
    case clipsel::kPlate:
    case clipsel::kPlatePicture: m_pPanel->SetSelection(dc, kind, index, row, on); break;
    case clipsel::kPin: m_pStrip->SelectPin(dc, index, on); break;
    default: break;
  }
}

void CClipView::RedrawSelection(int oldKind, int oldIndex, int oldRow) {
  WindowOrScratchDc dc(GetSafeHwnd());
  // The old highlight goes before the new one is drawn. A plate and its picture are both drawn by
  // the panel, so the reverse order could wipe the highlight just set.
  DrawSelection(dc.dc(), oldKind, oldIndex, oldRow, false);
  DrawSelection(dc.dc(), m_nSelKind, m_nSelIndex, m_nSelRow, true);
  m_pFrame->RedrawFocus();
}

void CClipView::RedrawLists() { InvalidateRect(GetSafeHwnd(), nullptr, true); }

// ---------------------------------------------------------------- mouse

void CClipView::OnLButtonDown(POINT p) {
  // The selection is settled before any button is looked at, so the erase branch below can hand
  // over m_nSelKind and m_nSelIndex as they stand.
  SelectAt(p);
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  POINT screen = p;
  ClientToScreen(GetSafeHwnd(), &screen);
  // The top and bottom bands resize the frame through the window system.
  if (p.y < client.top + kBandHeight || p.y >= client.bottom - kBandHeight) {
    const LRESULT edge = p.y < client.top + kBandHeight ? HTTOP : HTBOTTOM;
    // Non-client messages carry screen coordinates, hence the converted point. The message is
    // posted, so the frame starts sizing only after this handler has returned.
    PostMessage(m_pFrame->GetSafeHwnd(), WM_NCLBUTTONDOWN, static_cast<WPARAM>(edge), MAKELPARAM(screen.x, screen.y));
    return;
  }
  auto on = [&](int tool) { return m_buttons[tool].HitTest(p); };
  if (on(kClose)) {
    clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[kClose]);
    CloseEditor();
    return;
  }
  if (on(kMinimize)) {
    clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[kMinimize]);
    MinimizeEditor();
    return;
  }
  if (on(kImageFile)) {
    clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[kImageFile]);
    TellMdDialog(m_pHost, 1);
    AddPicturesFromDialog();
    TellMdDialog(m_pHost, 0);
    // The stock may have gained rows, so the frame's focus items are registered again. The erase
    // branch needs no such call because DeleteSelection makes it itself.
    m_pFrame->RegisterFocusItems();
    return;
  }
  if (on(kErase)) {
    clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[kErase]);
    TellMdDialog(m_pHost, 1);
    DeleteSelection(m_nSelKind, m_nSelIndex);
    TellMdDialog(m_pHost, 0);
    return;
  }
  if (on(kAddMark)) {
    clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[kAddMark]);
    AddMarkAtPosition();
    return;
  }
  if (on(kViewer)) {
    clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[kViewer]);
    OpenViewer();
    return;
  }
  // Transport buttons are found by their rectangle, as in SelectAt. Without m_pAccess the press is
  // still used up here, so it does not fall through and drag the window.
  for (int tool = kPlay; tool <= kForward; ++tool) {
    if (!PtInRect(m_buttons[tool].GetRect(), p)) continue;
    if (m_pAccess) OnTransportButton(tool);
    return;
  }
  const int stockRow = m_pStock->HitTest(p.x, p.y);
  // This test stands before the caption message at the end; otherwise a press on a stock picture
  // would move the window instead of the picture.
  if (stockRow > 0 && stockRow <= m_nStockCount && PtInRect(StockDragRect(stockRow), p)) {
    TrackStockDrag(p);
    return;
  }
  // A press that nothing else took counts as one on the caption, so the frame can be moved by any
  // free spot.
  SendMessage(m_pFrame, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
}

void CClipView::OnMouseMove(POINT p) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  // PtInRect leaves out the right and bottom edges, so area 1 covers x from 14 to 107 and area 2
  // covers x from 129 to 561, both ending 39 pixels above the client's bottom. OnDropFiles relies
  // on the area stored here.
  auto inside = [&](int left, int top, int right) { return PtInRect(RECT{left, top, right, client.bottom - 39}, p); };
  m_nHoverArea = inside(14, 66, 108) ? 1 : inside(129, 178, 562) ? 2 : 0;
}

void CClipView::OnTransportButton(int tool) {
  PlayState state = PlayState::kStop;
  switch (tool) {
    case kPlay:
      clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[tool]);
      SetTransportLamps(PlayState::kPlay);
      // A paused deck is resumed by calling Pause again, and a playing deck is left alone. The
      // state starts as stopped, so a query that leaves it untouched leads to Play.
      m_pAccess->GetPlayState(&state);
      if (state == PlayState::kPause) m_pAccess->Pause();
      else if (state != PlayState::kPlay) m_pAccess->Play();
      break;
    case kPause:
      clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[tool]);
      SetTransportLamps(PlayState::kPause);
      m_pAccess->Pause();
      break;
    case kStop:
      clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[tool]);
      SetTransportLamps(PlayState::kStop);
      m_pAccess->Stop();
      // The elapsed line goes back to zero at once instead of waiting for the deck's stop report,
      // which sets the position to -1.
      m_nPosition = 0;
      {
        WindowOrScratchDc dc(GetSafeHwnd());
        DrawElapsedLine(dc.dc(), m_nPosition);
      }
      break;
    default:
      // The search runs while the button is held.
      StartSearch(tool == kForward);
      clipframe::HoldPress(m_pHost, GetSafeHwnd(), m_buttons[tool]);
      EndRunningSearch();
      break;
  }
}

void CClipView::SetTransportLamps(PlayState state) {
  WindowOrScratchDc dc(GetSafeHwnd());
  auto lamp = [&](int tool, bool on) {
    if (on) m_buttons[tool].LightOn(dc.dc());
    else m_buttons[tool].LightOff(dc.dc());
  };
  if (state == PlayState::kStop) {
    lamp(kPlay, false);
    lamp(kPause, false);
  } else if (state == PlayState::kPlay) {
    lamp(kPlay, true);
    lamp(kPause, false);
  } else if (state == PlayState::kPause) {
    lamp(kPlay, true);
    lamp(kPause, true);
    // For PC input sources the pause lamp stays lit only if the deck does not report another
    // state. OnTransportButton sets the lamps before it calls Pause, so on a press during play the
    // deck still reports playing and the pause lamp goes off again; the later pause report lights
    // it.
    PlayState deckState = PlayState::kPause;
    if (::Facts(nullptr, m_nSourceType).pcInput && m_pAccess &&
        m_pAccess->GetPlayState(&deckState) == 1 && deckState != PlayState::kPause)
      lamp(kPause, false);
  }
  // This member is static, so the last lamp state is shared by all views of the class and outlives
  // each of them.
  s_nLampState = state;
  m_pFrame->RedrawFocus();
}

// ---------------------------------------------------------------- the stock

void CClipView::AddPicturesFromDialog() {
  FileDialogRequest request;
  request.save = false;
  request.filter = kPictureFilter;
  const std::optional<std::vector<std::string>> chosen = RunOpenFilesDialog(GetSafeHwnd(), request);
  // No value ends this silently, while an empty list is reported as an error below.
  if (!chosen) return;
  CStackMarker marker;
  // The whole choice is measured before the first picture is added, so a choice that is too long
  // adds nothing rather than a part. An empty list measures 2 bytes and goes on to the next check.
  if (NameBufferBytes(*chosen) > static_cast<std::size_t>(kPictureNameBuffer)) {
    marker.ShowErrorMessage(kIdsTooManyFiles, MB_OK);
    return;
  }
  if (chosen->empty()) {
    marker.ShowErrorMessage(kIdsCannotOpen, MB_OK);
    return;
  }
  for (const std::string& path : *chosen) AddPicture(path);
}

void CClipView::OnDropFiles(HDROP drop) {
  // The target is the area the mouse was last seen over, not the drop point, so it depends on
  // OnMouseMove having run.
  if (m_nHoverArea == 1) {
    // Paths longer than 2048 characters are passed over one by one; the rest of the drop is still
    // added.
    for (const std::string& path : DragQueryFiles(drop))
      if (path.size() <= 2048) AddPicture(path);
  } else if (m_nHoverArea == 2) {
    RedrawLists();
  }
  // Reached for every hover area, since the shell's memory for the drop must be released even when
  // no picture was taken.
  DragFinish(drop);
}

void CClipView::AddPicture(const std::string& path) {
  if (!m_pBmpDb || !m_pImage) return;
  // One conversion: its BMP is what the stock takes.
  std::string resolved;
  if (m_pImage->ImportPicture(path, &resolved) != 1 || resolved.empty()) return;
  if (m_pBmpDb->AddPicture(clipbmp::kStockOriginal, resolved) == -1) {
    Warn(kIdsStockFull);
    return;
  }
  // The count is read back from the database rather than raised by one, so the rows shown match
  // what it holds.
  m_nStockCount = m_pBmpDb->GetCount(clipbmp::kStockOriginal);
  m_pStock->SetRowCount(nullptr, m_nStockCount, false);
  RedrawLists();
}

RECT CClipView::StockDragRect(int row) const {
  // A row outside the stock gives an empty rectangle, which contains no point and so can start no
  // drag.
  if (row < 1 || row > m_nStockCount) return RECT{};
  RECT rc{};
  m_pStock->GetRowRect(row, &rc);
  return rc;
}

// ---------------------------------------------------------------- marks

void CClipView::AddMarkAtPosition() {
  if (!m_pAccess || !m_pClipDb) return;
  int position = -1;
  // A second mark at the same second is refused without a message. A failed position query skips
  // this test and leaves -1 to be caught below.
  if (m_pAccess->GetPlayPosition(&position) == 1 && m_pClipDb->HasMarkAt(m_nClipIndex, position) != 0) return;
  int length = 0;
  if (m_pAccess->GetTrackLength(&length) != 1 || length <= 0) return;
  // A deck that reports no elapsed time gets no mark.
  if (position < 0) return;
  // The result is the new number of marks when it is 0 or more, and -2 when the clip can take no
  // more. Other negative results change no count but still refresh the view.
  const int result = m_pClipDb->AddMark(m_nClipRecordNo, SlotNumber(m_nSourceType), length, position);
  if (result >= 0) {
    m_nMarkCount = result;
    m_pPanel->SetMarkCount(result);
    m_pPanel->SetRowCount(nullptr, CClipSlidePanel::RowsForMarks(result), false);
  } else if (result == -2) {
    Warn(kIdsMarksFull);
  }
  if (result != -2) {
    // A clip that had no index so far is looked up after AddMark. Without the index
    // RefreshMarkPicture and MarkHasPicture would treat the clip as having no marks.
    if (m_nClipIndex < 0) m_nClipIndex = m_pClipDb->FindRecord(m_nClipRecordNo);
    RefreshMarkPictures();
    RedrawLists();
  }
}

void CClipView::RefreshMarkPicture(int mark) {
  if (!m_pClipDb || !m_pBmpDb || m_nClipIndex < 0 || mark < 1 || mark > m_nMarkCount) return;
  const ClipMark m = m_pClipDb->SlotAt(m_nClipIndex).marks[mark - 1];
  const std::string name = m.picture >= 0 ? m_pBmpDb->GetFileName(clipbmp::kMainOriginal, m.picture) : "";
  // Marks are numbered from 1, the arrays from 0. An empty name leaves the old entry standing,
  // which is why DeleteSelection clears the name itself when it removes a picture.
  if (!name.empty()) m_markNames[mark - 1] = name;
  m_markTimes[mark - 1] = m.time;
}

bool CClipView::MarkHasPicture(int mark) const {
  if (!m_pClipDb || m_nClipIndex < 0 || mark < 1 || mark > m_nMarkCount) return false;
  return m_pClipDb->SlotAt(m_nClipIndex).marks[mark - 1].picture >= 0;
}

void CClipView::ShowPlatePicture(int mark) {
  WindowOrScratchDc dc(GetSafeHwnd());
  DrawPlatePicture(mark, dc.dc());
}

void CClipView::TrackStockDrag(POINT p) {
  const int row = m_pStock->HitTest(p.x, p.y);
  RectTracker tracker(StockDragRect(row));
  // A drag that is given up ends here, before anything is bound or repainted.
  if (!tracker.Track(GetSafeHwnd(), p)) return;
  BindStockPicture(row, tracker.Rect());
  // The row's rectangle stays with its row.
  RedrawLists();
}

// Returns 1 only when the mark has taken the picture. Up to the call of AddPicture a failure
// leaves the databases untouched; after it, the use counted there has to be given back.
int CClipView::BindStockPicture(int stockRow, const RECT& dropped) {
  if (!m_pBmpDb || !m_pClipDb || !m_pImage || stockRow < 1 || stockRow > m_nStockCount) return 0;
  const int mark = m_pPanel->HitTestDrop(dropped.left, dropped.top, dropped.right, dropped.bottom);
  // A mark keeps the picture it has: another can be dropped on it only after the first was
  // deleted.
  if (mark <= 0 || MarkHasPicture(mark)) return 0;
  // Stock rows start at 1 and positions in the stock at 0, so row 1 reads position 0. The number
  // that AddPicture returns below is a record number, a different thing from a position.
  const std::string name = m_pBmpDb->GetFileNameAt(clipbmp::kStockOriginal, stockRow - 1);
  RECT area{};
  if (name.empty() || !m_pPanel->GetPicturePanelRect(mark, &area)) return 0;
  int made = 0;
  {
    WindowOrScratchDc dc(GetSafeHwnd());
    made = m_pImage->MakeSample(name, dc.dc(), area.left, area.top);
  }
  if (made == 0) return 0;
  const int picture = m_pBmpDb->AddPicture(clipbmp::kMainOriginal, m_env.clipFolder + name);
  if (picture == -1) return 0;
  m_pBmpDb->SetSample(clipbmp::kMainOriginal, picture, m_pImage->GetSamplePath(name));
  if (m_pClipDb->SetMarkPicture(m_nClipRecordNo, mark, picture) == 0) {
    // The plate took no picture: the use just counted goes again.
    m_pBmpDb->ReleaseRecord(clipbmp::kMainOriginal, picture);
    return 0;
  }
  RefreshMarkPicture(mark);
  if (made == 2) ShowPlatePicture(mark);
  RedrawLists();
  return 1;
}

// ---------------------------------------------------------------- deleting

void CClipView::DeleteSelection(int kind, int index) {
  if (!m_pClipDb || !m_pBmpDb) return;
  const auto* q = std::find_if(std::begin(kQuestions), std::end(kQuestions),
                               [kind](const DeleteQuestion& d) { return d.kind == kind; });
  if (q == std::end(kQuestions)) return;
  if (kind == clipsel::kStock ? (index < 0 || index > kStockSize) : (index < 1 || index > m_nMarkCount)) return;
  CClipConfirmDlg confirm(m_pHost, m_pHost, m_pFrame);
  confirm.m_strQuestion = LoadString(q->stringId);
  // DoModal runs a message loop in which this view's window may be destroyed, so the window is
  // checked again before anything is deleted.
  if (confirm.DoModal() != IDOK || !IsWindow()) return;

  if (kind == clipsel::kStock) {
    m_pBmpDb->ReleaseAt(clipbmp::kStockOriginal, index - 1);
    m_nStockCount = m_pBmpDb->GetCount(clipbmp::kStockOriginal);
    m_pStock->ResetSelection();
    m_pStock->SetRowCount(nullptr, m_nStockCount, false);
  } else if (kind == clipsel::kPlatePicture) {
    // The picture number is read before the mark lets go of it; afterwards the mark could no
    // longer tell which record to release.
    const std::int32_t picture = m_pClipDb->SlotAt(m_nClipIndex).marks[index - 1].picture;
    m_pClipDb->ClearMarkPicture(m_nClipIndex, index - 1);
    if (picture >= 0) m_pBmpDb->ReleaseRecord(clipbmp::kMainOriginal, picture);
    m_markNames[index - 1].clear();
    m_pPanel->ResetSelection();
  } else {
    // A deleted mark gives up its picture's use as a deleted plate picture
    // does, so that pictures no mark shows do not stay in the register.
    const std::int32_t picture = m_pClipDb->SlotAt(m_nClipIndex).marks[index - 1].picture;
    // If the mark cannot be deleted, its picture must not be released, since the mark still uses
    // it. The selection stays as well.
    if (m_pClipDb->DeleteMark(m_nClipIndex, index - 1) == 0) return;
    if (picture >= 0) m_pBmpDb->ReleaseRecord(clipbmp::kMainOriginal, picture);
    // A negative count from the database becomes 0, so the panel and the loops over marks never
    // get a negative number.
    m_nMarkCount = std::max(0, m_pClipDb->GetClipCount(SlotNumber(m_nSourceType), m_nClipRecordNo));
    m_pPanel->ResetSelection();
    RefreshMarkPictures();
    m_pPanel->SetMarkCount(m_nMarkCount);
    m_pPanel->SetRowCount(nullptr, CClipSlidePanel::RowsForMarks(m_nMarkCount), false);
    WindowOrScratchDc dc(GetSafeHwnd());
    m_pStrip->SelectPin(dc.dc(), -1, false);
  }
  // The stored index may now name a different item, because later rows move up after a deletion.
  // It is dropped before Erase is updated and could be used again.
  m_nSelKind = clipsel::kNone;
  m_nSelIndex = m_nSelRow = -1;
  UpdateEraseButton();
  m_pFrame->RegisterFocusItems();
  RedrawLists();
}

// ---------------------------------------------------------------- adjusting

void CClipView::AdjustMarkTime(int pin) {
  if (!m_pAccess || !m_pClipDb || m_nMarkCount <= 0 || pin < 1 || pin > kMaxMarks || pin > m_nMarkCount) return;
  PlayState state = PlayState::kStop;
  m_pAccess->GetPlayState(&state);
  // Times are adjusted only while the deck is paused or stopped, so the time reports of a playing
  // track do not run against the dialog.
  if (state != PlayState::kPause && state != PlayState::kStop) return;
  int length = 0;
  if (m_pAccess->GetTrackLength(&length) != 1 || length <= 0) return;
  // Set before the dialog runs, because each step of the spin field reaches the view while DoModal
  // is still active, and OnMarkTimeAdjusted finds its mark by this number.
  m_nAdjustMark = pin;
  CClipAdjustDlg dlg(m_pHost, m_pHost, m_pFrame, GetSafeHwnd());
  dlg.m_nMarkCount = m_nMarkCount;
  dlg.m_nMarkNo = pin;
  dlg.m_nMarkTime = m_markTimes[pin - 1];
  // With marks at 10, 40 and 55 seconds, pin 2 gets 10 as its previous and 55 as its next time.
  // The first pin has no previous and the last no next time, so they get -1.
  dlg.m_nPrevTime = pin > 1 && m_nMarkCount > 1 ? m_markTimes[pin - 2] : -1;
  dlg.m_nNextTime = pin < m_nMarkCount && m_nMarkCount > 1 ? m_markTimes[pin] : -1;
  dlg.m_nTrackLength = length;
  dlg.DoModal();
}

void CClipView::OnMarkTimeAdjusted(int seconds) {
  if (!m_pClipDb || m_nAdjustMark < 1) return;
  // The database decides first: if it refuses the time, the view's own copy and the strip keep the
  // old one.
  if (m_pClipDb->SetMarkTime(m_nClipIndex, m_nAdjustMark, seconds) == 0) return;
  m_markTimes[m_nAdjustMark - 1] = seconds;
  m_pStrip->SetMarkTimes(m_markTimes.data(), m_nMarkCount);
  RedrawLists();
}
