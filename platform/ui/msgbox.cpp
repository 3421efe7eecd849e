// Message boxes on QMessageBox; a test hook may answer in place of the person.
#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>

#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

std::string g_appName = "Tavrel";
test::MessageBoxHook g_hook;

struct ButtonSet {
  int ids[3];
  int count;
};

ButtonSet ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL, 0}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNO: return {{IDYES, IDNO, 0}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL, 0}, 2};
    default: return {{IDOK, 0, 0}, 1};
  }
}

QMessageBox::StandardButton StandardOf(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowOnDesktop(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const bool system = (type & (MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND)) != 0;
  QWidget* parent = nullptr;
  if (!system) {
    if (auto st = StateOf(GetTopLevel(owner)); st && st->widget && st->visible) parent = st->widget;
  }
  // On the heap: the owner's window may go while the box is open, and the
  // box with it.
  QPointer<QMessageBox> box = new QMessageBox(IconOf(type), ToQString(caption), ToQString(text),
                                              QMessageBox::NoButton, parent);
  const ButtonSet set = ButtonsOf(type);
  for (int i = 0; i < set.count; ++i) box->addButton(StandardOf(set.ids[i]));
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (def >= set.count) def = 0;
  box->setDefaultButton(StandardOf(set.ids[def]));
  const int close = CloseAnswer(type);
  if (IsButtonOf(type, IDCANCEL) || set.count == 1) box->setEscapeButton(StandardOf(close));
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  if (system) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  BeginForeignModal();
  box->exec();
  EndForeignModal();
  if (!box) return close;
  int answer = close;
  if (QAbstractButton* clicked = box->clickedButton()) {
    const QMessageBox::StandardButton b = box->standardButton(clicked);
    for (int i = 0; i < set.count; ++i)
      if (StandardOf(set.ids[i]) == b) answer = set.ids[i];
  }
  delete box.data();
  return answer;
}

}  // namespace

void SetAppName(const std::string& name) { g_appName = name; }
std::string AppName() { return g_appName; }

int CloseAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

bool IsButtonOf(UINT type, int id) {
  const ButtonSet set = ButtonsOf(type);
  for (int i = 0; i < set.count; ++i)
    if (set.ids[i] == id) return true;
  return false;
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  if (!IsUiThread()) return 0;
  const std::string title = caption.empty() ? g_appName : caption;
  if (g_hook) {
    test::MessageBoxHook hook = g_hook;  // the hook may replace itself
    int answer = hook(text, title, type);
    if (!IsButtonOf(type, answer)) {
      Trace("message box: answer %d is no button of the box", answer);
      return 0;
    }
    return answer;
  }
  if (IsOffscreen()) {
    // Nobody can answer: the box counts as closed.
    ReportUnanswered("message box: " + text);
    return CloseAnswer(type);
  }
  return ShowOnDesktop(owner, text, title, type);
}

namespace test {
void SetMessageBoxHook(MessageBoxHook hook) { g_hook = std::move(hook); }
}  // namespace test

}  // namespace plat
