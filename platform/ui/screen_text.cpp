// The texts on the screen, for people and programs that read it back: a
// file that lists every shown window with the texts it shows (journey
// tests read their rows and labels from it), and the text-fit check, which
// tells about every text whose box cuts it and every text that lies over or
// touches something else drawn: another text, a face, a line, a control.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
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
std::uint64_t g_drawingStep = 0;  // counts the texts and lines drawn

QString& OutputPath() {
  static QString path = [] {
    const char* p = std::getenv("TAVREL_SCREEN_TEXT");
    return p ? QString::fromLocal8Bit(p) : QString();
  }();
  return path;
}

bool TraceClipped() { return !OutputPath().isEmpty(); }

QString ClassName(const Window* w) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status);
  QString s = QString::fromLatin1(status == 0 && name ? name : typeid(*w).name());
  std::free(name);
  return s;
}

bool CentreIn(const QRect& box, const QRegion& area) { return area.contains(box.center()); }

// How far (in any one of red, green, blue) a pixel may stand from the
// background, the text's colour or a blend of the two and still be seen as
// them: the faces' gentle shading stays under it, a line or a face's edge
// does not.
constexpr int kShadeTolerance = 16;
// A text meets something when at least this many pixels around or under
// its glyphs are something else (a lone corner pixel of a rounded face is
// not enough).
constexpr int kMeetingPixels = 2;
// At most this many pieces of lines are kept per window between two checks.
constexpr size_t kMaxLinesPerContext = 1024;

// Whether the pixel is the background, the glyphs' colour or a blend of the
// two (their smoothed edges).
bool Explained(QRgb p, QRgb back, QRgb fore) {
  const int d[3] = {qRed(fore) - qRed(back), qGreen(fore) - qGreen(back), qBlue(fore) - qBlue(back)};
  const int v[3] = {qRed(p) - qRed(back), qGreen(p) - qGreen(back), qBlue(p) - qBlue(back)};
  const int len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  double t = 0;
  if (len2 > 0) t = std::clamp(double(v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / len2, 0.0, 1.0);
  for (int i = 0; i < 3; ++i)
    if (std::abs(v[i] - t * d[i]) > kShadeTolerance) return false;
  return true;
}

// The pixels of `area` that are neither the background nor the glyphs (nor,
// with `shadow`, a second drawing of the same text beside them).
int Foreign(const QImage& img, const QRegion& area, QRgb back, QRgb fore, std::optional<QRgb> shadow = std::nullopt) {
  int n = 0;
  for (const QRect& r : area & img.rect()) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = r.left(); x <= r.right(); ++x) {
        const QRgb p = row[x];
        if (Explained(p, back, fore)) continue;
        if (shadow && (Explained(p, back, *shadow) || Explained(p, *shadow, fore))) continue;
        ++n;
      }
    }
  }
  return n;
}

// The colour most of the rectangle's pixels have.
QRgb Commonest(const QImage& img, const QRect& r) {
  std::vector<std::pair<QRgb, int>> seen;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb p = row[x] | 0xFF000000u;
      auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == p; });
      if (it != seen.end()) ++it->second;
      else if (seen.size() < 256) seen.emplace_back(p, 1);
    }
  }
  if (seen.empty()) return 0;
  return std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
}

// A text's ink with the pixels beside it: what touches the glyphs. (A rule
// just under a line of text, or just over it, is how labels sit.)
QRect Near(const QRect& ink) { return ink.adjusted(-1, 0, 1, 0); }

// Whether `other` is the same text drawn again beside it (a shadow, an
// engraved look, a repaint without erasing).
bool SameTextBeside(const TextItem& a, const TextItem& other) {
  return a.text == other.text && std::abs(a.box.x() - other.box.x()) <= 1 && std::abs(a.box.y() - other.box.y()) <= 1;
}

QString Quoted(const QString& s) { return QStringLiteral("\"%1\"").arg(s); }

// The controls (shown child windows) of a window, in its client coordinates,
// with what they show.
struct Control {
  QRect rect;
  QString name;
};
std::vector<Control> ControlsOf(const WindowState& w) {
  std::vector<Control> out;
  for (const auto& other : AllWindows()) {
    if (!other->alive || other->parent != w.self || !other->visible || other->minimized) continue;
    const QRect r = ToQRect(other->normalRect);
    if (r.isEmpty()) continue;
    QString name = ToQString(other->title);
    if (name.trimmed().isEmpty()) name = ClassName(other->self);
    out.push_back(Control{r, name});
  }
  return out;
}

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

// A menu's or button's text as it shows: "&&" is an ampersand, a lone "&"
// marks the next letter as the access key.
QString Shown(QString s) {
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove('&');
  s.replace(QChar(1), QChar('&'));
  return s;
}

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Where a window can show on the screen through its own shape and its
// ancestors'; none when no shape cuts it.
std::optional<QRegion> ShapeOnScreen(const WindowState& st) {
  std::optional<QRegion> shown;
  for (auto at = StateOf(st.self); at; at = at->parent ? StateOf(at->parent) : nullptr) {
    if (!at->hasShape || !at->widget) continue;
    const QRegion here = at->shape.translated(at->widget->mapToGlobal(QPoint(0, 0)));
    shown = shown ? *shown & here : here;
  }
  return shown;
}

// One of our windows: where it stands and the texts it shows (those under
// a shown child window are hidden by it, those beyond the window's shape
// are not seen, and those the shape cuts show cut).
void WriteWindow(QString& out, const WindowState& st, HWND focus, HWND active) {
  const HostWidget* w = st.widget;
  // While a border drag keeps room beyond the window (its shape hides it),
  // the window is its picture's size, not the toolkit window's.
  const QRect area = st.sizingSlack ? QRect(w->mapToGlobal(QPoint(0, 0)), st.ClientRect().size()) : GlobalRect(w);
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
  const std::optional<QRegion> shape = ShapeOnScreen(st);
  bool first = true;
  for (const TextItem& t : st.texts) {
    if (children.contains(t.box.center())) continue;
    const QRect shown = t.box.translated(area.topLeft());
    bool cut = t.clipped;
    if (shape) {
      const QRect ink = (t.ink.isEmpty() ? t.box : t.ink).translated(area.topLeft());
      if (!shape->intersects(ink)) continue;
      cut = cut || !(QRegion(ink) - *shape).isEmpty();
    }
    if (!first) out += ',';
    first = false;
    out += QStringLiteral("{\"t\":");
    Json(out, t.text);
    out += ',';
    JsonRect(out, shown);
    out += QStringLiteral(",\"clip\":%1,\"over\":%2}").arg(cut ? 1 : 0).arg(t.meets.isEmpty() ? 0 : 1);
  }
  // The window's tool-tip tools: what a pointer resting there would be told
  // (a tool laid out beyond the window's edge, where no pointer rests on it,
  // is left out).
  out += QStringLiteral("],\"tips\":[");
  first = true;
  const QRect client(QPoint(0, 0), area.size());
  for (ToolTip* tip : ToolTip::All()) {
    if (tip->GetOwner() != st.self || !tip->IsWindow()) continue;
    for (const ToolTip::ToolInfo& tool : tip->Tools()) {
      if (!ToQRect(tool.rect).intersects(client)) continue;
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
  // Written whole: into a file beside it, then renamed over it, so a
  // reader never meets half a file. Not forced to the disk: it describes
  // the screen of a running program, which a crash of the machine ends
  // anyway, and a forced write holds the window thread for as long as the
  // disk is busy.
  const QByteArray bytes = out.toUtf8();
  const QString part = path + QStringLiteral(".part");
  QFile f(part);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  const bool whole = f.write(bytes) == bytes.size() && f.flush();
  f.close();
  if (!whole || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
    QFile::remove(part);
}

}  // namespace

bool RecordingTexts() { return !OutputPath().isEmpty() || static_cast<bool>(g_clippedHook); }

TextItems* DcState::Texts() {
  if (window) return window->alive ? &window->texts : nullptr;
  if (auto d = bitmap.data()) return &d->texts;
  return nullptr;
}

void LookUnderText(DcState& s, TextItem& item) {
  const QImage* img = s.Target();
  if (!img || item.ink.isEmpty()) return;
  const QRect near = Near(item.ink) & img->rect();
  if (near.isEmpty()) return;
  item.back = Commonest(*img, near);
  TextItems* items = s.Texts();
  if (!items) return;
  // Another text whose glyphs still show where this one goes: it meets it.
  // One whose place shows only this text's ground was painted over without
  // its middle (a row's edit box took it): it is gone.
  std::erase_if(*items, [&](const TextItem& t) {
    if (SameTextBeside(item, t)) {
      if (t.colour != item.colour) item.shadow = t.colour;
      return false;
    }
    if (t.ink.isEmpty() || item.field || !t.ink.intersects(near)) return false;
    if (Foreign(*img, QRegion(t.ink & near), item.back, item.back) == 0) return true;
    if (item.meets.isEmpty()) item.meets = QStringLiteral("the text ") + Quoted(t.text);
    return false;
  });
}

void NoteText(DcState& s, TextItem item) {
  TextItems* items = s.Texts();
  if (!items || item.text.trimmed().isEmpty()) return;
  item.drawn = ++g_drawingStep;
  Add(*items, std::move(item));
  if (s.window) ScreenChanged();
}

void NoteDrawn(DcState& s, const QRegion& area, Drawn kind, std::optional<QRgb> colour) {
  const bool covers = kind == Drawn::kCover;
  TextItems* items = s.Texts();
  if (!items || items->empty() || area.isEmpty()) return;
  const size_t before = items->size();
  if (covers) std::erase_if(*items, [&](const TextItem& t) { return CentreIn(t.box, area); });
  bool changed = items->size() != before;
  if (covers) {
    // Painted over part of a text's glyphs (in any colour but the glyphs'
    // own, a caret): what was painted cuts it.
    const QRect bound = area.boundingRect();
    for (TextItem& t : *items) {
      if (t.ink.isEmpty() || t.field || !t.meets.isEmpty() || !bound.intersects(t.ink) || !area.intersects(t.ink)) continue;
      if (colour && *colour == t.colour) continue;
      t.meets = QStringLiteral("a drawing over it");
      changed = true;
    }
  }
  // Changed as a whole, beside and under its glyphs, by a raster operation
  // (a selection inverted over it): its new colours are the operation's.
  if (kind == Drawn::kRaster)
    for (TextItem& t : *items)
      if (!t.ink.isEmpty() && (QRegion(Near(t.ink)) - area).isEmpty()) t.unchecked = true;
  // What is drawn around a text is looked at when the window's contexts end.
  if (s.window && changed) ScreenChanged();
}

void NoteLine(DcState& s, const QRect& piece) {
  if (!s.window) return;
  if (std::min(piece.width(), piece.height()) > 2 || std::max(piece.width(), piece.height()) < 3) return;
  auto& lines = s.window->textCheckLines;
  if (lines.size() < kMaxLinesPerContext) lines.emplace_back(piece, ++g_drawingStep);
}

void NoteCopy(DcState& dst, const TextItems* src, const QRect& from, const QRect& to, bool covers,
              const QRegion* painted) {
  TextItems* items = dst.Texts();
  if (!items) return;
  NoteDrawn(dst, painted != nullptr ? *painted : QRegion(to), covers ? Drawn::kCover : Drawn::kRaster);
  if (!src || src->empty() || from.isEmpty() || src == items) return;
  const double sx = double(to.width()) / from.width(), sy = double(to.height()) / from.height();
  const bool scaled = to.size() != from.size();
  auto move = [&](const QRect& r) {
    return QRect(to.x() + int((r.x() - from.x()) * sx), to.y() + int((r.y() - from.y()) * sy), int(r.width() * sx),
                 int(r.height() * sy));
  };
  bool added = false;
  for (const TextItem& t : *src) {
    if (!from.contains(t.box.center())) continue;
    TextItem copy = t;
    copy.box = move(t.box);
    if (painted != nullptr && !painted->contains(copy.box.center())) continue;  // outside the clip
    copy.ink = t.ink.isEmpty() ? QRect() : move(t.ink);
    copy.unchecked = t.unchecked || scaled;
    copy.told = false;
    copy.drawn = ++g_drawingStep;
    // Copied only in part: the copy's edge cuts it.
    if (!copy.clipped && !t.ink.isEmpty() && !from.contains(t.ink) && copy.meets.isEmpty())
      copy.meets = QStringLiteral("the edge of its copy");
    Add(*items, std::move(copy));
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

namespace {

void Tell(const test::ClippedText& c) {
  if (TraceClipped())
    Trace("text-fit: \"%s\" meets %s at (%d,%d) (window \"%s\")", c.text.c_str(), c.meets.c_str(), c.box.left,
          c.box.top, c.title.c_str());
  if (g_clippedHook) g_clippedHook(c);
}

test::ClippedText Told(const WindowState& w, const QString& text, const QRect& box, const QRect& ink,
                       const QString& meets) {
  test::ClippedText c;
  c.window = w.self;
  c.title = GetWindowText(GetTopLevel(w.self));
  c.text = FromQString(text);
  c.box = FromQRect(box);
  c.inkWidth = ink.width();
  c.inkHeight = ink.height();
  c.meets = FromQString(meets);
  return c;
}

}  // namespace

void BeginWindowContext(DcState& s) {
  if (s.window) ++s.window->openContexts;
}

void EndWindowContext(DcState& s) {
  if (!s.window) return;
  WindowState& w = *s.window;
  --w.openContexts;
  if (!RecordingTexts()) {
    w.textCheckArea = QRect();
    w.textCheckLines.clear();
    return;
  }
  w.textCheckArea |= s.dirty | s.dirtyBeforeBounds | s.dirtyBefore.boundingRect();
  if (w.openContexts > 0 || !w.alive || !w.self) return;
  const QRect area = w.textCheckArea;
  w.textCheckArea = QRect();
  const std::vector<std::pair<QRect, std::uint64_t>> lines = std::move(w.textCheckLines);
  w.textCheckLines.clear();
  const std::vector<Control> controls = ControlsOf(w);
  if (!area.isEmpty()) {
    for (TextItem& t : w.texts) {
      if (t.ink.isEmpty() || t.field || !t.meets.isEmpty() || !Near(t.ink).intersects(area)) continue;
      // Another drawing beside or under its glyphs, as the picture shows now.
      if (!t.unchecked && Foreign(w.surface, QRegion(Near(t.ink)), t.back, t.colour, t.shadow) >= kMeetingPixels) {
        t.meets = QStringLiteral("a drawing");
        continue;
      }
      // A line drawn after it beside or through its glyphs, of any colour (a
      // focus frame's dots in the text's own black). (What it was drawn on
      // is its ground.)
      if (std::any_of(lines.begin(), lines.end(),
                      [&](const auto& l) { return l.second > t.drawn && l.first.intersects(Near(t.ink)); })) {
        t.meets = QStringLiteral("a line");
        continue;
      }
      // A control beside it, or over a part of it (one over its middle
      // hides it, as the screen's file tells).
      for (const Control& c : controls) {
        if (!c.rect.intersects(Near(t.ink)) || c.rect.contains(t.box.center())) continue;
        t.meets = QStringLiteral("the control ") + Quoted(c.name);
        break;
      }
    }
  }
  // A control standing on a line: the line runs under it and out again
  // (one that only runs along its edge, under its frame, aligns with it).
  std::vector<const Control*> onLines;
  for (const auto& [line, step] : lines)
    for (const Control& c : controls)
      if (line.intersects(c.rect.adjusted(1, 1, -1, -1)) && !c.rect.contains(line) &&
          std::find(onLines.begin(), onLines.end(), &c) == onLines.end())
        onLines.push_back(&c);
  for (const Control* c : onLines) Tell(Told(w, c->name, c->rect, c->rect, QStringLiteral("a line under it")));
  // A text in a part of the window that waits for its repaint is told once
  // that repaint has come (and not drawn it again).
  for (TextItem& t : w.texts) {
    if (t.meets.isEmpty() || t.told || w.invalid.intersects(t.ink)) continue;
    t.told = true;
    Tell(Told(w, t.text, t.box, t.ink, t.meets));
  }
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
