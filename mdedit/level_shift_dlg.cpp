/*
 * Runs a level shift on one MD track while the deck plays it. InitControls opens the edit with
 * StartSfEdit and only then turns the deck's level reports on; each step of the level control goes
 * through SendLevelShift, and OnDeviceReport feeds the reports to the meter. m_request is shared
 * by all these steps, and its f10 holds the shift that OnOK judges by. DestroyControls undoes the
 * level reports whichever way the dialog ends.
 */
#include "mdedit/level_shift_dlg.h"

#include <vector>

#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "link/comm_driver.h"
#include "skin/level_ctrl.h"
#include "mdedit/point_adjust_bar.h"
#include "units/md_deck.h"

using namespace plat;

namespace {

constexpr int kLevelShiftW = 300, kLevelShiftH = 290;
constexpr int kLevelShiftTitle = 627;
constexpr COLORREF kLevelText = RGB(255, 255, 255);
constexpr COLORREF kLevelBack = RGB(102, 111, 176);
constexpr std::uint32_t kLevelRepeatMs = 800;
constexpr int kLevelReportA = 0xB8C2, kLevelReportB = 0xB9C2;

}  // namespace

CLevelShiftDlg::CLevelShiftDlg(CAppHost* host, int functionCode, Window* parent)
    : CMdEditDlg(host,
                 Frame{kDialogId, kLevelShiftW, kLevelShiftH, kLevelShiftTitle, CloseOnFunction::kNever, false, 140},
                 functionCode, parent) {}

// The window goes here while this class is still whole, so that WM_DESTROY reaches its own
// DestroyControls; from the base destructor the call would no longer arrive here.
CLevelShiftDlg::~CLevelShiftDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

// A missing document or target counts as MD-A.
int CLevelShiftDlg::LevelReportCode() const {
  return Doc() != nullptr && GetMdTarget() != nullptr && GetMdTarget() == Doc()->GetMdB() ? kLevelReportB
                                                                                          : kLevelReportA;
}

void CLevelShiftDlg::SetWholeTrack() {
  m_request.f6 = 0xFFFF;
  m_request.f8 = 0xFF;
  m_request.f9 = 0xFF;
}

void CLevelShiftDlg::InitControls() {
  CMdDeck* md = GetMdTarget();
  // The search buttons between OK and Cancel.
  const RECT ok = ButtonRect(IDOK);
  const RECT cancel = ButtonRect(IDCANCEL);
  // The gap is cut into fifths: with OK ending at 80 and Cancel starting at 220, d is 28 and the
  // search buttons start at 108 and 164.
  const int d = (cancel.left - ok.right) / 5;
  const int y = ok.top + 3;
  const int w = editsearch::kWidth, h = editsearch::kHeight;
  m_fastReverse.Place(RECT{ok.right + d, y, ok.right + d + w, y + h}, RECT{0, 0, w, h}, editsearch::kStrip,
                      CSkinButton::kNoMask);
  m_fastForward.Place(RECT{cancel.left - 2 * d, y, cancel.left - 2 * d + w, y + h}, RECT{w, 0, 2 * w, h},
                      editsearch::kStrip, CSkinButton::kNoMask);
  ShowSkinPart(m_fastReverse);
  ShowSkinPart(m_fastForward);
  // The control is made before the edit is opened, so RegisterItems has a valid pointer even when
  // the opening fails.
  m_pLevel = std::make_unique<CLevelCtrl>([this](int code) { SendLevelShift(code); });
  m_pLevel->Create(RECT{kLevelShiftW / 2 - 53, 180, kLevelShiftW / 2 + 53, 208}, GetSafeHwnd(), kLevelText, kLevelBack);
  m_pLevel->SetLevelIndex(CLevelCtrl::kZeroIndex);
  m_pLevel->SetReadOnly();
  m_pLevel->SetRepeatPeriod(kLevelRepeatMs);
  const int track = ChooseEditTrack();
  m_request = SfEditRecord{0, static_cast<std::uint8_t>(track), 0, 0, 0, 0xFFFF, 0xFF, 0xFF, 0};
  m_nOpening = md->StartSfEdit(&m_request, 1);
  // A failed opening leaves the reports off and the meter unloaded; the base class gets the code
  // through OpeningCheck, shows the error and cancels.
  if (m_nOpening != 0) return;
  m_request.f10 = 0;
  md->SetLevelFlag(1);
  md->SendLevel(17, 255);
  // Remembered so that DestroyControls switches off only what was switched on here.
  m_bLevelsOn = true;
  m_meter.Load(26, 52);
}

void CLevelShiftDlg::RegisterItems() {
  RECT rc{kLevelShiftW / 2 - 53, 180, kLevelShiftW / 2 + 53, 208};
  InflateRect(&rc, 2, 2);
  OffsetRect(&rc, -1, -1);
  SetItem(0, 0, rc.left, rc.top, rc.right, rc.bottom, 2, kItemColour, FocusItem::kSpinEdit, m_pLevel.get());
  AddButtonItem(1, IDOK, 2);
  AddButtonItem(2, IDCANCEL, 2);
  SetCount(3);
}

void CLevelShiftDlg::ActivateItem(int index) {
  if (index == GetOkItem() || index == GetCancelItem()) CMdEditDlg::ActivateItem(index);
}

void CLevelShiftDlg::SendLevelShift(int code) {
  CMdDeck* md = GetMdTarget();
  if (md == nullptr) return;
  SetWholeTrack();
  // A negative code is stored as its two's complement byte, so -3 becomes 0xFD.
  const auto param = static_cast<std::uint8_t>(static_cast<signed char>(code));
  m_request.f10 = param;
  md->StartSfEdit(&m_request, 0);
  // StartSfEdit gets the request by pointer and could write to it; setting f10 again makes sure
  // that OnOK finds the chosen shift.
  m_request.f10 = param;
}

void CLevelShiftDlg::OnOK() {
  CMdDeck* md = GetMdTarget();
  // No shift means nothing to apply, so the opened edit is cancelled on the deck instead of
  // continued.
  if (m_request.f10 == 0) {
    OnCancel();
    return;
  }
  md->SetRemoteMode(0);
  md->SendLevel(0, 255);
  SetWholeTrack();
  md->Edits().ContinueSfEdit(m_request);
  EndDialog(IDOK);
}

void CLevelShiftDlg::OnCancel() {
  if (IsEnded()) return;
  // The search is stopped before the edit is cancelled, so the deck is not left winding.
  EndSearch();
  if (CMdDeck* md = GetMdTarget()) {
    md->CancelEdit();
    md->SendLevel(0, 255);
  }
  CMdEditDlg::OnCancel();
}

void CLevelShiftDlg::OnDeviceReport(int code, std::uint32_t param) {
  CAppHost* app = App();
  CCommDriver* link = app != nullptr ? app->GetLink() : nullptr;
  if (link == nullptr) return;
  if (code == LevelReportCode()) {
    std::uint8_t bytes[40] = {};
    // Only a report of exactly five bytes reaches the meter, which reads indexes 1 to 4 without a
    // length of its own.
    if (link->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes) == 5) {
      m_meter.Update(bytes);
      const RECT rc = m_meter.GetRect();
      // No erase is asked for: PaintFace draws the meter over its old picture without flicker, and
      // the frame, drawn with the background, stays as it is.
      InvalidateRect(this, &rc, false);
    }
  } else if (code == kSfEditReportA || code == kSfEditReportB) {
    std::uint8_t bytes[40] = {};
    // The event is taken but its bytes are not used; the dialog goes by StartSfEdit's return
    // value.
    link->TakeDeviceEvent(static_cast<std::uint16_t>(param), bytes);
  }
}

void CLevelShiftDlg::PaintBackground(Dc& dc) {
  CMdEditDlg::PaintBackground(dc);
  m_meter.DrawWithFrame(dc);
}

void CLevelShiftDlg::PaintFace(Dc& dc) {
  m_meter.Draw(dc);
  m_fastReverse.Draw(dc);
  m_fastForward.Draw(dc);
}

// ---------------------------------------------------------------------------
// Search

void CLevelShiftDlg::OnEditActivate(bool active) {
  if (!active) EndSearch();
}

void CLevelShiftDlg::OnLButtonDown(UINT flags, POINT pt) {
  // A press on a search button is used up here even while the program is busy; elsewhere the base
  // class starts dragging the window.
  if (!HoldSearchButton(pt, !IsAppBusy())) CMdEditDlg::OnLButtonDown(flags, pt);
}

void CLevelShiftDlg::DestroyControls() {
  // Runs during WM_DESTROY, before the base class leaves edit mode, so these last commands still
  // go out inside it.
  EndSearch();
  if (CMdDeck* md = GetMdTarget(); md != nullptr && m_bLevelsOn) {
    md->SendLevel(0, 0);
    md->SetLevelFlag(0);
    m_bLevelsOn = false;
  }
  m_meter.Release();
  if (m_pLevel != nullptr && m_pLevel->IsWindow()) m_pLevel->DestroyWindow();
  m_pLevel.reset();
}
