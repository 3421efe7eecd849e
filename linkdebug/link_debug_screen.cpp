/*
 * Puts the link's debug log into a small dialog and registers the factory that makes it.
 * CLinkDebugDlg gets a shared Screen from the factory, and the Screen owns the dialog as a member.
 * Texts come in through the queue methods, which post them as tasks that later edit the controls,
 * while the getters read the controls directly. The Screen has to be owned by a shared_ptr, since
 * the tasks find it through a weak pointer.
 */
#include "linkdebug/link_debug_screen.h"

#include <memory>
#include <string>

#include "link/link_debug.h"
#include "platform/ui/app.h"
#include "platform/ui/dialog.h"

namespace {

constexpr int kMaxLines = CLinkDebugDlg::kMaxLines;
constexpr int kDroppedLines = CLinkDebugDlg::kDroppedLines;
constexpr plat::UINT kIdLog = CLinkDebugDlg::kIdLog;
constexpr plat::UINT kIdMd = CLinkDebugDlg::kIdMd;
constexpr plat::UINT kIdFade = CLinkDebugDlg::kIdFade;
constexpr plat::UINT kIdTocEdit = CLinkDebugDlg::kIdTocEdit;
constexpr plat::UINT kIdSfEdit = CLinkDebugDlg::kIdSfEdit;
constexpr plat::UINT kIdModel = CLinkDebugDlg::kIdModel;

// The dialog: 234 x 253 dialog units in Arial 9, the log above, the four
// buttons below it, the model name at the bottom.
class DebugDialog : public plat::Dialog {
 public:
  DebugDialog() : plat::Dialog(Layout()) {}

  // Appends to the log, first dropping its first 100 lines when it holds
  // more than 500.
  void Append(const std::string& text) {
    // The cast gives null when the control does not exist or is not an edit; the text is then
    // dropped.
    auto* log = dynamic_cast<plat::Edit*>(GetDlgItem(kIdLog));
    if (log == nullptr) return;
    if (log->GetLineCount() > kMaxLines) {
      log->SetSel(0, log->LineIndex(kDroppedLines), true);
      log->ReplaceSel("", false);
    }
    // Measured after the trim, which shortens the text. An empty selection at the end turns the
    // replace into an append.
    const int end = static_cast<int>(log->GetText().size());
    log->SetSel(end, end, true);
    log->ScrollCaret();
    log->ReplaceSel(text, false);
  }

 private:
  static plat::DialogTemplate Layout() {
    using namespace plat;
    DialogTemplate t;
    t.cx = 234;
    t.cy = 253;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.caption = "debug";
    t.fontFace = "Arial";
    t.fontPoints = 9;
    t.controls = {
        {ControlKind::Edit, kIdLog, "", 7, 7, 220, 197,
         WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP},
        {ControlKind::Button, kIdMd, "MD", 7, 211, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
        {ControlKind::Button, kIdFade, "Fade-In/Out", 64, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {ControlKind::Button, kIdTocEdit, "TOC Edit", 120, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {ControlKind::Button, kIdSfEdit, "SF Edit", 177, 211, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {ControlKind::Static, 0xFFFF, "Model", 7, 235, 26, 8, SS_LEFT},
        {ControlKind::Edit, kIdModel, "", 37, 233, 190, 12, WS_BORDER | ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP},
    };
    return t;
  }
};

// The dialog behind CLinkDebugDlg's screen interface. Queued texts hold the
// screen weakly, so that a dialog destroyed meanwhile ignores them.
class Screen : public CLinkDebugDlg::Screen, public std::enable_shared_from_this<Screen> {
 public:
  bool Create() {
    if (!m_dialog.Create(nullptr)) return false;
    // The template's size is in dialog units, so the pixel size is read back from the created
    // window and passed on unchanged; only the place is new.
    plat::RECT rc;
    plat::GetWindowRect(&m_dialog, &rc);
    plat::SetWindowPos(&m_dialog, nullptr, CLinkDebugDlg::kPosX, CLinkDebugDlg::kPosY, rc.Width(), rc.Height(),
                       plat::SWP_NOZORDER);
    plat::ShowWindow(&m_dialog, plat::SW_SHOW);
    return true;
  }

  void QueueAppend(std::string text) override {
    plat::PostTask([screen = weak_from_this(), line = std::move(text)] {
      if (auto s = screen.lock()) s->m_dialog.Append(line);
    });
  }
  void QueueModelText(std::string text) override {
    plat::PostTask([screen = weak_from_this(), model = std::move(text)] {
      if (auto s = screen.lock()) s->m_dialog.SetDlgItemText(kIdModel, model);
    });
  }
  // A text still waiting in the task queue is not part of the result.
  std::string GetLogText() const override { return m_dialog.GetDlgItemText(kIdLog); }
  std::string GetModelText() const override { return m_dialog.GetDlgItemText(kIdModel); }
  plat::HWND GetSafeHwnd() const override { return m_dialog.GetSafeHwnd(); }
  void DestroyWindow() override { m_dialog.DestroyWindow(); }

 private:
  DebugDialog m_dialog;
};

bool MakeScreen(std::shared_ptr<CLinkDebugDlg::Screen>* out) {
  // True with *out untouched means that no dialog is wanted here; false is kept for a dialog that
  // could not be created.
  if (!plat::IsUiThread()) return true;  // no dialog: the texts are kept
  auto screen = std::make_shared<Screen>();
  if (!screen->Create()) return false;
  *out = std::move(screen);
  return true;
}

}  // namespace

void InstallLinkDebugScreen() { CLinkDebugDlg::SetScreenFactory(&MakeScreen); }
