// The frequency question and the preset progress window.
#include "radio/sync_dialogs.h"

#include "platform/ui/utf8_text.h"

namespace {

// Builds the two dialogs from templates made in memory and runs them. The frequency question shows
// m_strMessage as it stands when the dialog opens, so the caller sets it before; a button then
// writes m_nAnswer and ends the dialog. The progress window is modeless: CPresetProgressWindow
// creates it in Begin, passes texts and steps on to it, and destroys it in End. When it cannot be
// created, those calls do nothing and the preset work goes on without a display.
plat::DialogTemplate MismatchTemplate() {
  plat::DialogTemplate t;
  t.cx = 261;
  t.cy = 123;
  t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU | plat::DS_CENTER | plat::DS_MODALFRAME;
  t.caption = "Frequency settings of PC and the equipment do not match.";
  using plat::ControlKind;
  const plat::DWORD push = plat::BS_PUSHBUTTON | plat::WS_TABSTOP;
  t.controls = {
      {ControlKind::Static, CFreqMismatchDlg::kMessageId, "", 16, 10, 228, 76, plat::SS_LEFT},
      {ControlKind::Button, CFreqMismatchDlg::kYesId, "Yes", 8, 98, 42, 16, push},
      {ControlKind::Button, CFreqMismatchDlg::kNoId, "No", 54, 98, 42, 16, push},
      {ControlKind::Button, CFreqMismatchDlg::kAllUnitId, "All main unit data", 100, 98, 76, 16, push},
      {ControlKind::Button, CFreqMismatchDlg::kAllPcId, "All PC data", 180, 98, 73, 16,
       plat::BS_DEFPUSHBUTTON | plat::WS_TABSTOP},
  };
  return t;
}

// The OK and CANCEL buttons laid out here are hidden again in OnInitDialog, so the user sees only
// the text and the bar.
plat::DialogTemplate ProgressTemplate() {
  plat::DialogTemplate t;
  t.cx = 187;
  t.cy = 93;
  t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::DS_CENTER | plat::WS_VISIBLE;
  t.caption = "TUNER PRESET setting in progress";
  using plat::ControlKind;
  t.controls = {
      {ControlKind::Static, CPresetProgress::kTextId, "", 14, 14, 159, 10, plat::SS_LEFT},
      {ControlKind::Button, 1, "OK", 30, 70, 50, 14, plat::BS_DEFPUSHBUTTON},
      {ControlKind::Button, 2, "CANCEL", 107, 70, 50, 14, plat::BS_PUSHBUTTON},
  };
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// CFreqMismatchDlg

CFreqMismatchDlg::CFreqMismatchDlg(plat::HWND parent) : plat::Dialog(MismatchTemplate(), parent) {}

bool CFreqMismatchDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetDlgItemText(kMessageId, m_strMessage);
  return true;
}

// kAllPcId is 1, the standard OK id, so this button is answered here and has no entry in the table
// of OnCommand.
void CFreqMismatchDlg::OnOK() {
  m_nAnswer = 0;
  EndDialog(static_cast<int>(kAllPcId));
}

// Ids outside the table go to the base class and leave m_nAnswer alone, which is how closing
// without a button keeps -1.
bool CFreqMismatchDlg::OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) {
  static constexpr struct {
    plat::UINT id;
    int answer;
  } kAnswers[] = {{kYesId, 1}, {kNoId, 2}, {kAllUnitId, 3}};
  const plat::UINT id = plat::LOWORD(wParam);
  for (const auto& a : kAnswers) {
    if (a.id != id) continue;
    m_nAnswer = a.answer;
    EndDialog(static_cast<int>(id));
    return true;
  }
  return plat::Dialog::OnCommand(wParam, lParam);
}

// ---------------------------------------------------------------------------
// CPresetProgressDlg

CPresetProgressDlg::CPresetProgressDlg(plat::HWND parent) : plat::Dialog(ProgressTemplate(), parent) {}

// The window may never have been created, hence the test.
CPresetProgressDlg::~CPresetProgressDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

bool CPresetProgressDlg::Create(plat::HWND parent) { return plat::Dialog::Create(parent); }

bool CPresetProgressDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::ShowWindow(GetDlgItem(1), plat::SW_HIDE);
  plat::ShowWindow(GetDlgItem(2), plat::SW_HIDE);
  auto bar = std::make_unique<plat::ProgressBar>();
  // The raw pointer is taken before the move empties bar; Adopt then owns the control and m_pBar
  // only refers to it. If creation fails, m_pBar stays null and SetRange and StepIt do nothing.
  if (bar->Create(plat::WS_VISIBLE, MapDialogRect(14, 34, 159, 12), this, CPresetProgress::kProgressBarId)) {
    m_pBar = bar.get();
    Adopt(std::move(bar));
    m_pBar->SetPos(0);
    m_pBar->SetStep(1);
  }
  return true;
}

void CPresetProgressDlg::SetRange(int low, int high) {
  if (m_pBar != nullptr) m_pBar->SetRange(low, high);
}

void CPresetProgressDlg::StepIt() {
  if (m_pBar != nullptr) m_pBar->StepIt();
}

void CPresetProgressDlg::SetText(const std::string& text) {
  // The texts are the program's own (some Japanese): shown as written.
  plat::SetStaticText(GetDlgItem(CPresetProgress::kTextId), plat::Utf8{text});
}

// ---------------------------------------------------------------------------
// CPresetProgressWindow

void CPresetProgressWindow::Begin(const std::string& text, int low, int high) {
  // A second Begin without End replaces the earlier dialog, whose destructor closes its window.
  m_dlg = std::make_unique<CPresetProgressDlg>();
  // Dropping the failed dialog keeps the rule that a non-null m_dlg has been created, which
  // SetText and StepIt rely on.
  if (!m_dlg->Create()) {
    m_dlg.reset();
    return;
  }
  m_dlg->SetText(text);
  // Has to follow Create: the bar is made in OnInitDialog, and a range set earlier would be lost.
  m_dlg->SetRange(low, high);
  plat::ShowWindow(m_dlg.get(), plat::SW_SHOW);
  plat::BringWindowToTop(m_dlg.get());
}

void CPresetProgressWindow::SetText(const std::string& text) {
  if (m_dlg) m_dlg->SetText(text);
}

void CPresetProgressWindow::StepIt() {
  if (m_dlg) m_dlg->StepIt();
}

// Destroying the dialog closes its window; without a Begin this does nothing.
void CPresetProgressWindow::End() { m_dlg.reset(); }
