// The texts on the screen, for people and programs that read it back: a
// file that lists every shown window with the texts it shows (journey
// tests read their rows and labels from it), and the text-fit check, which
// tells about every text whose box cuts it.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTextEdit>
#include <QTimer>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/core/trace.h"
#include "platform/ui/testing.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/ui_private.h"

namespace plat {
namespace detail {
namespace {

// A picture keeps at most this many texts: a window that draws new texts
// at new places for ever (a scrolling ticker) cannot grow without end.
constexpr size_t kMaxTextsPerPicture = 4096;
// How soon after a change the file is written again.
constexpr int kWriteDelayMs = 100;
// How often it is written anyway while texts are recorded.
constexpr int kRefreshMs = 300;

std::function<void(const test::ClippedText&)> g_clippedHook;
std::vector<HWND> g_handlers;  // handlers running, innermost last
bool g_writeQueued = false;
std::uint64_t g_seq = 0;

QString& OutputPath() {
  static QString path = [] {
    const char* p = std::getenv("TAVREL_SCREEN_TEXT");
    return p ? QString::fromLocal8Bit(p) : QString();
  }();
  return path;
}

bool TraceClipped() { return !OutputPath().isEmpty(); }

bool CentreIn(const QRect& box, const QRegion& area) { return area.contains(box.center()); }

void Add(TextItems& items, TextItem item) {
  std::erase_if(items, [&](const TextItem& t) { return item.box.contains(t.box.center()); });
  if (items.size() >= kMaxTextsPerPicture) items.erase(items.begin());
  items.push_back(std::move(item));
}

void Json(QString& out, const QString& s) {
  out += '"';
  for (QChar c : s) {
    switch (c.unicode()) {
      case '"': out += QStringLiteral("\\\""); break;
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default:
        if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else out += c;
    }
  }
  out += '"';
}

void JsonRect(QString& out, const QRect& r) {
  out += QStringLiteral("\"x\":%1,\"y\":%2,\"w\":%3,\"h\":%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString Id(const void* p) { return QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(p), 0, 16); }

QString ClassName(const Window* w) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
  QString s = QString::fromLatin1(status == 0 && name ? name : typeid(*w).name());
  std::free(name);
  return s;
}

// A menu's or button's text as it shows: "&&" is an ampersand, a lone "&"
// marks the next letter as the access key.
QString Shown(QString s) {
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove('&');
  s.replace(QChar(1), QChar('&'));
  return s;
}

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// One of our windows: where it stands and the texts it shows (those under
// a shown child window are hidden by it).
void WriteWindow(QString& out, const WindowState& st, HWND focus, HWND active) {
  const HostWidget* w = st.widget;
  const QRect area = GlobalRect(w);
  QRegion children;
  for (const auto& other : AllWindows())
    if (other->alive && other->parent == st.self && other->widget && other->widget->isVisible())
      children += other->widget->geometry();
  out += QStringLiteral("{\"id\":\"%1\",\"parent\":\"%2\",\"class\":").arg(Id(st.self), st.parent ? Id(st.parent) : QString());
  Json(out, ClassName(st.self));
  out += QStringLiteral(",\"title\":");
  Json(out, ToQString(st.title));
  out += ',';
  JsonRect(out, area);
  out += QStringLiteral(",\"enabled\":%1,\"focus\":%2,\"active\":%3,\"texts\":[")
             .arg(st.enabled ? 1 : 0)
             .arg(focus == st.self ? 1 : 0)
             .arg(active == st.self ? 1 : 0);
  bool first = true;
  for (const TextItem& t : st.texts) {
    if (children.contains(t.box.center())) continue;
    const QRect shown = t.box.translated(area.topLeft());
    if (!first) out += ',';
    first = false;
    out += QStringLiteral("{\"t\":");
    Json(out, t.text);
    out += ',';
    JsonRect(out, shown);
    out += QStringLiteral(",\"clip\":%1}").arg(t.clipped ? 1 : 0);
  }
  // The window's tool-tip tools: what a pointer resting there would be told.
  out += QStringLiteral("],\"tips\":[");
  first = true;
  for (ToolTip* tip : ToolTip::All()) {
    if (tip->GetOwner() != st.self || !tip->IsWindow()) continue;
    for (const ToolTip::ToolInfo& tool : tip->Tools()) {
      if (!first) out += ',';
      first = false;
      out += QStringLiteral("{\"t\":");
      Json(out, ToQString(tool.text));
      out += ',';
      JsonRect(out, ToQRect(tool.rect).translated(area.topLeft()));
      out += '}';
    }
  }
  out += QStringLiteral("]}");
}

// A widget of the desktop's own (a menu, a box's label and buttons, an
// edit field), with its text.
bool WriteWidget(QString& out, QWidget* w, bool first) {
  QString kind, text;
  bool checked = false;
  if (auto* menu = qobject_cast<QMenu*>(w)) {
    if (!first) out += ',';
    out += QStringLiteral("{\"kind\":\"menu\",");
    JsonRect(out, GlobalRect(w));
    out += QStringLiteral(",\"items\":[");
    bool firstItem = true;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || !a->isVisible()) continue;
      const QRect r = menu->actionGeometry(a).translated(menu->mapToGlobal(QPoint(0, 0)));
      if (!firstItem) out += ',';
      firstItem = false;
      out += QStringLiteral("{\"t\":");
      Json(out, Shown(a->text()));
      out += ',';
      JsonRect(out, r);
      out += QStringLiteral(",\"enabled\":%1,\"checked\":%2,\"sub\":%3}")
                 .arg(a->isEnabled() ? 1 : 0)
                 .arg(a->isChecked() ? 1 : 0)
                 .arg(a->menu() ? 1 : 0);
    }
    out += QStringLiteral("]}");
    return true;
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    kind = QStringLiteral("button");
    text = Shown(b->text());
    checked = b->isChecked();
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    kind = QStringLiteral("edit");
    text = e->echoMode() == QLineEdit::Normal ? e->text() : QString(e->text().size(), '*');
  } else if (auto* e = qobject_cast<QTextEdit*>(w)) {
    kind = QStringLiteral("edit");
    text = e->toPlainText();
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
    kind = QStringLiteral("edit");
    text = e->toPlainText();
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    kind = QStringLiteral("combo");
    text = c->currentText();
  } else if (auto* sp = qobject_cast<QAbstractSpinBox*>(w)) {
    kind = QStringLiteral("spin");
    text = sp->text();
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    kind = QStringLiteral("label");
    text = l->text();
  } else {
    return false;
  }
  if (!first) out += ',';
  out += QStringLiteral("{\"kind\":\"%1\",\"t\":").arg(kind);
  Json(out, text);
  out += ',';
  JsonRect(out, GlobalRect(w));
  out += QStringLiteral(",\"enabled\":%1,\"focus\":%2,\"checked\":%3,\"window\":")
             .arg(w->isEnabled() ? 1 : 0)
             .arg(w->hasFocus() ? 1 : 0)
             .arg(checked ? 1 : 0);
  Json(out, w->window()->windowTitle());
  out += '}';
  return true;
}

void WriteNow() {
  g_writeQueued = false;
  const QString& path = OutputPath();
  if (path.isEmpty()) return;
  const HWND focus = GetFocus();
  const HWND active = GetActiveWindow();
  QString out = QStringLiteral("{\"seq\":%1,\"windows\":[").arg(++g_seq);
  bool first = true;
  for (const auto& st : AllWindows()) {
    if (!st->alive || !st->self || !st->widget || !st->widget->isVisible()) continue;
    if (!first) out += ',';
    first = false;
    WriteWindow(out, *st, focus, active);
  }
  out += QStringLiteral("],\"widgets\":[");
  first = true;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || dynamic_cast<HostWidget*>(top)) continue;
    QList<QWidget*> all = top->findChildren<QWidget*>();
    all.prepend(top);
    for (QWidget* w : all)
      if (w->isVisible() && WriteWidget(out, w, first)) first = false;
  }
  // Fields and lists of the desktop's own inside our windows.
  for (const auto& st : AllWindows()) {
    if (!st->alive || !st->widget || !st->widget->isVisible()) continue;
    for (QWidget* w : st->widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!dynamic_cast<HostWidget*>(w) && w->isVisible() && WriteWidget(out, w, first)) first = false;
  }
  out += QStringLiteral("]}\n");
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(out.toUtf8());
  f.commit();
}

}  // namespace

bool RecordingTexts() { return !OutputPath().isEmpty() || static_cast<bool>(g_clippedHook); }

TextItems* DcState::Texts() {
  if (window) return window->alive ? &window->texts : nullptr;
  if (auto d = bitmap.data()) return &d->texts;
  return nullptr;
}

void NoteText(DcState& s, const QRect& box, const QString& text, bool clipped) {
  TextItems* items = s.Texts();
  if (!items || text.trimmed().isEmpty()) return;
  Add(*items, TextItem{box, text, clipped});
  if (s.window) ScreenChanged();
}

void NoteCover(DcState& s, const QRegion& area) {
  TextItems* items = s.Texts();
  if (!items || items->empty() || area.isEmpty()) return;
  const size_t before = items->size();
  std::erase_if(*items, [&](const TextItem& t) { return CentreIn(t.box, area); });
  if (s.window && items->size() != before) ScreenChanged();
}

void NoteCopy(DcState& dst, const TextItems* src, const QRect& from, const QRect& to, bool covers) {
  TextItems* items = dst.Texts();
  if (!items) return;
  if (covers) NoteCover(dst, QRegion(to));
  if (!src || src->empty() || from.isEmpty() || src == items) return;
  const double sx = double(to.width()) / from.width(), sy = double(to.height()) / from.height();
  bool added = false;
  for (const TextItem& t : *src) {
    if (!from.contains(t.box.center())) continue;
    const QRect moved(to.x() + int((t.box.x() - from.x()) * sx), to.y() + int((t.box.y() - from.y()) * sy),
                      int(t.box.width() * sx), int(t.box.height() * sy));
    Add(*items, TextItem{moved, t.text, t.clipped});
    added = true;
  }
  if (added && dst.window) ScreenChanged();
}

void NoteClipped(const QString& text, const QRect& box, int inkWidth, int inkHeight) {
  const HWND hwnd = g_handlers.empty() ? nullptr : g_handlers.back();
  test::ClippedText c;
  c.window = hwnd;
  c.title = hwnd ? GetWindowText(GetTopLevel(hwnd)) : std::string();
  c.text = FromQString(text);
  c.box = FromQRect(box);
  c.inkWidth = inkWidth;
  c.inkHeight = inkHeight;
  if (TraceClipped())
    Trace("text-fit: \"%s\" needs %dx%d, its box is %dx%d (window \"%s\")", text.toUtf8().constData(), inkWidth,
          inkHeight, box.width(), box.height(), c.title.c_str());
  if (g_clippedHook) g_clippedHook(c);
}

void EnterHandler(HWND hwnd) { g_handlers.push_back(hwnd); }
void LeaveHandler() {
  if (!g_handlers.empty()) g_handlers.pop_back();
}

void ScreenChanged() {
  if (g_writeQueued || OutputPath().isEmpty() || !qApp) return;
  g_writeQueued = true;
  QTimer::singleShot(kWriteDelayMs, qApp, [] { WriteNow(); });
  // The desktop's own widgets (menus, boxes, typed fields) and the focus
  // change without telling: the file is also written now and then.
  static QTimer* refresh = nullptr;
  if (!refresh) {
    refresh = new QTimer(qApp);
    QObject::connect(refresh, &QTimer::timeout, [] { WriteNow(); });
    refresh->start(kRefreshMs);
  }
}

}  // namespace detail

namespace test {
void SetClippedTextHook(std::function<void(const ClippedText&)> hook) { detail::g_clippedHook = std::move(hook); }
void SetScreenTextFile(const std::string& path) { detail::OutputPath() = QString::fromStdString(path); }
void WriteScreenTextNow() { detail::WriteNow(); }
}  // namespace test

}  // namespace plat
