// Message boxes on QMessageBox; a test hook may answer in place of the person.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/trace.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

std::string g_appName = "Tavrel";
test::MessageBoxHook g_messageBoxHook;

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

// The desktop draws the box's title bar, with its buttons beside the title:
// a box narrower than both shows its title cut ("T… el"). The widest title
// bar buttons of the usual desktops and their icon take about this much.
constexpr int kTitleBarButtons = 160;
constexpr int kTitlePadding = 32;

QFont TitleFont() {
  QFont f = QApplication::font();
  f.setBold(true);
  return f;
}

int TitleWidth(const QString& caption) { return QFontMetrics(TitleFont()).horizontalAdvance(caption); }

// The box's buttons and text as the owner asked; wide enough for its title.
QMessageBox* MakeBox(const QString& text, const std::string& caption, UINT type, QWidget* parent) {
  auto* box = new QMessageBox(IconOf(type), ToQString(caption), text, QMessageBox::NoButton, parent);
  const ButtonSet set = ButtonsOf(type);
  for (int i = 0; i < set.count; ++i) box->addButton(StandardOf(set.ids[i]));
  int def = static_cast<int>((type & MB_DEFMASK) >> 8);
  if (def >= set.count) def = 0;
  box->setDefaultButton(StandardOf(set.ids[def]));
  const int close = CloseAnswer(type);
  if (IsButtonOf(type, IDCANCEL) || set.count == 1) box->setEscapeButton(StandardOf(close));
  // QMessageBox keeps no minimum width of its own: a spacer row holds it.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const int width = TitleWidth(box->windowTitle()) + kTitleBarButtons + kTitlePadding;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  return box;
}

// The box takes the keys as it shows: the desktop may leave the focus with
// the window that opened it (a box opened by a press that has just ended),
// where the box's modality swallows them, and Return and Tab would do
// nothing. Until the box is the active window with its default button
// focused, it asks the desktop for the focus again a few times a second.
class KeysToShownBox : public QObject {
 public:
  explicit KeysToShownBox(QMessageBox* box) : QObject(box), m_box(box) {
    m_timer.setInterval(kRetryMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { Activate(); });
    m_timer.start();
  }

 private:
  static constexpr int kRetryMs = 50;
  static constexpr int kTries = 60;

  void Activate() {
    if (!m_box->isVisible()) return;
    QAbstractButton* button = m_box->defaultButton();
    if (button == nullptr && !m_box->buttons().isEmpty()) button = m_box->buttons().front();
    if (m_box->isActiveWindow() && (button == nullptr || button->hasFocus())) {
      m_timer.stop();
      return;
    }
    if (++m_tries > kTries) {
      m_timer.stop();
      return;
    }
    if (!m_box->isActiveWindow()) {
      m_box->raise();
      m_box->activateWindow();
    }
    if (button != nullptr) button->setFocus(Qt::ActiveWindowFocusReason);
  }

  QMessageBox* m_box;
  QTimer m_timer;
  int m_tries = 0;
};

void TakeKeysWhenShown(QMessageBox* box) { new KeysToShownBox(box); }

// A box opens over the program's window the user works in (its active
// window, else the owner's), whole on the work area: a box raised from a
// source window shows over that window, not over the bar docked at the
// screen's edge that owns it.
void PlaceOverActiveWindow(QMessageBox* box, HWND owner) {
  HWND anchor = GetActiveWindow();
  auto st = StateOf(anchor);
  if (!st || !st->visible || st->minimized) {
    anchor = GetTopLevel(owner);
    st = StateOf(anchor);
  }
  if (!st || !st->visible || st->minimized) return;
  RECT over;
  GetWindowRect(anchor, &over);
  box->adjustSize();
  const QSize size = box->size();
  const RECT r = detail::CentredOver(over, SIZE{size.width(), size.height()}, GetWorkArea());
  box->move(r.left, r.top);
}

// The boxes on show, the last opened last: what each says, and the answer
// it was ended with from the program's side (0: none).
struct OpenBox {
  QPointer<QMessageBox> box;
  std::string text;
  int ended = 0;
};
std::vector<OpenBox*> g_openBoxes;

int ShowOnDesktop(HWND owner, const std::string& bytes, const QString& text, const std::string& caption, UINT type) {
  const bool system = (type & (MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND)) != 0;
  QWidget* parent = nullptr;
  if (!system) {
    if (auto st = StateOf(GetTopLevel(owner)); st && st->widget && st->visible) parent = st->widget;
  }
  // On the heap: the owner's window may go while the box is open, and the
  // box with it.
  QPointer<QMessageBox> box = MakeBox(text, caption, type, parent);
  const ButtonSet set = ButtonsOf(type);
  const int close = CloseAnswer(type);
  box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  if (system) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  PlaceOverActiveWindow(box, owner);
  TakeKeysWhenShown(box);
  OpenBox open{box, bytes, 0};
  g_openBoxes.push_back(&open);
  // The box goes into the screen's file also when no window of ours has
  // shown yet (a box at the very start).
  if (RecordingTexts()) ScreenChanged();
  BeginForeignModal();
  box->exec();
  EndForeignModal();
  g_openBoxes.erase(std::find(g_openBoxes.begin(), g_openBoxes.end(), &open));
  if (open.ended != 0) {
    delete box.data();
    return open.ended;
  }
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

namespace detail {

RECT CentredOver(const RECT& over, SIZE size, const RECT& work) {
  int left = over.left + (over.Width() - size.cx) / 2;
  int top = over.top + (over.Height() - size.cy) / 2;
  left = std::max<int>(std::min<int>(left, work.right - size.cx), work.left);
  top = std::max<int>(std::min<int>(top, work.bottom - size.cy), work.top);
  return RECT{left, top, left + size.cx, top + size.cy};
}

}  // namespace detail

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

namespace {

// `text` as the test hook sees it (bytes as the caller gave them) and as the
// box shows it.
int ShowBox(HWND owner, const std::string& text, const QString& shown, const std::string& caption, UINT type) {
  if (!IsUiThread()) return 0;
  const std::string title = caption.empty() ? g_appName : caption;
  if (g_messageBoxHook) {
    test::MessageBoxHook hook = g_messageBoxHook;  // the hook may replace itself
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
  return ShowOnDesktop(owner, text, shown, title, type);
}

}  // namespace

bool EndMessageBox(const std::string& text, int answer) {
  for (auto it = g_openBoxes.rbegin(); it != g_openBoxes.rend(); ++it) {
    OpenBox& open = **it;
    if (open.text != text || open.ended != 0 || !open.box) continue;
    open.ended = answer;
    open.box->done(0);
    return true;
  }
  return false;
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return ShowBox(owner, text, ToQString(text), caption, type);
}

int MessageBox(HWND owner, const Utf8& text, const std::string& caption, UINT type) {
  return ShowBox(owner, text.text, QString::fromStdString(text.text), caption, type);
}

namespace {
// A box laid out as for showing (QMessageBox sizes itself when shown), but
// kept off the screen.
std::unique_ptr<QMessageBox> LaidOutBox(const std::string& text, const std::string& title, UINT type) {
  std::unique_ptr<QMessageBox> box(MakeBox(ToQString(text), title, type, nullptr));
  box->setAttribute(Qt::WA_DontShowOnScreen);
  box->show();
  box->hide();
  return box;
}
}  // namespace

namespace test {
void SetMessageBoxHook(MessageBoxHook hook) { g_messageBoxHook = std::move(hook); }

Bitmap RenderMessageBox(const std::string& text, const std::string& caption, UINT type) {
  const std::string title = caption.empty() ? g_appName : caption;
  const std::unique_ptr<QMessageBox> box = LaidOutBox(text, title, type);
  const QSize body = box->size();
  // A plain title bar above the body: the buttons' room at the right, the
  // title elided to what is left, as a desktop draws it.
  const QFontMetrics fm(TitleFont());
  const int bar = fm.height() + 12;
  QImage img(body.width(), body.height() + bar, QImage::Format_RGB32);
  img.fill(QColor(0x3A, 0x3D, 0x42));
  {
    QPainter p(&img);
    p.setFont(TitleFont());
    p.setPen(Qt::white);
    const int room = body.width() - kTitleBarButtons - kTitlePadding / 2;
    p.drawText(QRect(kTitlePadding / 2, 0, std::max(0, room), bar), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(ToQString(title), Qt::ElideMiddle, std::max(0, room)));
    for (int i = 0; i < 3; ++i) {
      const int x = body.width() - 10 - (i + 1) * 24;
      p.fillRect(QRect(x, (bar - 16) / 2, 16, 16), QColor(0x6E, 0x75, 0x7E));
    }
    p.translate(0, bar);
    box->render(&p);
  }
  auto d = std::make_shared<BitmapData>();
  d->img = img;
  return Bitmap(d);
}

bool MessageBoxTitleFits(const std::string& text, const std::string& caption, UINT type) {
  const std::string title = caption.empty() ? g_appName : caption;
  const std::unique_ptr<QMessageBox> box = LaidOutBox(text, title, type);
  return box->width() >= TitleWidth(ToQString(title)) + kTitleBarButtons + kTitlePadding / 2;
}
}  // namespace test

}  // namespace plat
