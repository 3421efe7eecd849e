/*
 * Drives the window layer from tests and reads back what it shows. The Post* calls wrap each piece
 * of input in a closure that PostInternal queues and that hands it to the layer's routing or
 * dispatch when the pump reaches it; the plain calls post the same closures and then Flush. Grab
 * builds a picture from the windows' own surfaces, while GrabFromScreen reads the display. The
 * file also holds the handler for unanswered requests, which ReportUnanswered calls and
 * SetUnansweredHandler sets.
 */
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstring>
#include <utility>

#include "platform/core/trace.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat::test {

using namespace plat::detail;

namespace {

int ButtonOf(Button b) { return b == Button::Left ? 0 : b == Button::Right ? 1 : 2; }

POINT ScreenOf(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

// The point becomes a screen point now, not when the closure runs: if the window moves in between,
// the input still lands at the old place on the screen. The closure captures by value because it
// runs after this call has returned.
void PostMouse(HWND hwnd, MouseKind kind, int button, int x, int y, WPARAM extra, int delta) {
  POINT p = ScreenOf(hwnd, x, y);
  PostInternal([=] { RouteMouse(hwnd, kind, button, p, extra, delta); });
}

// The character a key types, as the desktop's translation gives it.
std::string CharOf(int vk) {
  // PostKeyDown calls this from inside its queued closure, so the modifiers are read when the key
  // is handled, after the input queued before it.
  const bool shift = IsKeyDown(VK_SHIFT), ctrl = IsKeyDown(VK_CONTROL);
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl wins over Shift and gives the control code: 'C' is 67, and 67 - 65 + 1 = 3.
    if (ctrl) return std::string(1, static_cast<char>(vk - 'A' + 1));
    // Key codes of letters are the capitals, so 'A' (65) without Shift becomes 97, 'a'.
    return std::string(1, static_cast<char>(shift ? vk : vk + 32));
  }
  // A digit with Ctrl held falls through to the default below and types nothing.
  if (vk >= '0' && vk <= '9' && !ctrl) return std::string(1, static_cast<char>(vk));
  switch (vk) {
    case VK_SPACE: return " ";
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return "\x1b";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    default: return std::string();
  }
}

// Draws a window's surface at `at`, then its visible children over it, recursing with each child's
// offset added: a child at (10, 20) holding one at (5, 5) puts the inner one at (15, 25). Among
// siblings, the later one in AllWindows covers the earlier.
void Compose(const std::shared_ptr<WindowState>& st, QPainter& p, QPoint at) {
  // A window that never drew is all its ground.
  if (st->surface.isNull()) p.fillRect(st->ClientRect().translated(at), QColor::fromRgb(ToQRgb(st->background)));
  else p.drawImage(at, st->surface);
  for (auto& c : AllWindows()) {
    if (c->parent != st->self || !c->visible || !c->alive) continue;
    // Must come before the recursion, which reads the child's surface; Grab does the same for the
    // outermost window.
    PaintWhatWaits(c->self);
    Compose(c, p, at + QPoint(c->normalRect.left, c->normalRect.top));
  }
}

}  // namespace

void PostMouseDown(HWND h, int x, int y, Button b, WPARAM extra) {
  PostMouse(h, MouseKind::Down, ButtonOf(b), x, y, extra, 0);
}
void PostMouseUp(HWND h, int x, int y, Button b, WPARAM extra) {
  PostMouse(h, MouseKind::Up, ButtonOf(b), x, y, extra, 0);
}
void PostMouseMove(HWND h, int x, int y, WPARAM extra) {
  PostMouse(h, MouseKind::Move, 0, x, y, extra, 0);
}
// The second press goes in as DoubleClick in place of a Down, and still needs its own Up.
void PostDoubleClick(HWND h, int x, int y) {
  PostMouse(h, MouseKind::Down, 0, x, y, 0, 0);
  PostMouse(h, MouseKind::Up, 0, x, y, 0, 0);
  PostMouse(h, MouseKind::DoubleClick, 0, x, y, 0, 0);
  PostMouse(h, MouseKind::Up, 0, x, y, 0, 0);
}
void PostWheel(HWND h, int x, int y, int delta) { PostMouse(h, MouseKind::Wheel, 0, x, y, 0, delta); }

void PostKeyDown(int vk, HWND hwnd) {
  // The last argument is read before RouteKey handles the press, so it tells whether the key was
  // down already, as in a held key's repeats.
  PostInternal([=] { RouteKey(hwnd, true, vk, CharOf(vk), IsKeyDown(vk)); });
}
void PostKeyUp(int vk, HWND hwnd) {
  PostInternal([=] { RouteKey(hwnd, false, vk, std::string(), false); });
}
void PostChar(unsigned ch, HWND hwnd) {
  PostInternal([=] {
    // The target is chosen when the closure runs, so focus changes made by earlier input count.
    // With neither a window nor a focus the character is dropped.
    HWND h = IsWindow(hwnd) ? hwnd : GetFocus();
    if (!h) return;
    MSG m;
    m.hwnd = h;
    m.message = WM_CHAR;
    m.wParam = ch;
    m.lParam = 1;
    DispatchQueued(&m);
  });
}
void PostText(const std::string& utf8, HWND hwnd) {
  PostInternal([=] {
    HWND h = IsWindow(hwnd) ? hwnd : GetFocus();
    if (!h) return;
    MSG m;
    m.hwnd = h;
    m.message = WM_CHAR;
    m.lParam = 1;
    RouteTypedText(h, m, utf8);
  });
}
void PostCall(std::function<void()> fn) { PostInternal(std::move(fn)); }

// Since the queue runs in order, the marker's turn means that what was queued before it has been
// handled. Input that handlers post meanwhile lands behind the marker and may still be waiting on
// return.
bool Flush(std::chrono::milliseconds timeout) {
  // Shared with the marker, which stays queued after a timeout and would otherwise write to a
  // local that is gone.
  auto done = std::make_shared<bool>(false);
  PostInternal([done] { *done = true; });
  return PumpWaitUntil([done] { return *done; }, timeout);
}

void MouseDown(HWND h, int x, int y, Button b, WPARAM extra) { PostMouseDown(h, x, y, b, extra); Flush(); }
void MouseUp(HWND h, int x, int y, Button b, WPARAM extra) { PostMouseUp(h, x, y, b, extra); Flush(); }
void MouseMove(HWND h, int x, int y, WPARAM extra) { PostMouseMove(h, x, y, extra); Flush(); }
// Both halves are queued before pumping, so a handler that runs its own loop on the press finds
// the release waiting. MouseDown followed by MouseUp would stay in the first Flush until that loop
// ended.
void Click(HWND h, int x, int y, Button b) {
  PostMouseDown(h, x, y, b);
  PostMouseUp(h, x, y, b);
  Flush();
}
void DoubleClick(HWND h, int x, int y) { PostDoubleClick(h, x, y); Flush(); }
void Wheel(HWND h, int x, int y, int delta) { PostWheel(h, x, y, delta); Flush(); }
void KeyDown(int vk, HWND hwnd) { PostKeyDown(vk, hwnd); Flush(); }
void KeyUp(int vk, HWND hwnd) { PostKeyUp(vk, hwnd); Flush(); }
void PressKey(int vk, HWND hwnd) {
  PostKeyDown(vk, hwnd);
  PostKeyUp(vk, hwnd);
  Flush();
}

namespace {

class PlainWidget : public QWidget {
 public:
  // The attribute tells Qt not to erase the background first, which holds only while paintEvent
  // fills the whole rectangle it is asked for.
  PlainWidget() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setAttribute(Qt::WA_OpaquePaintEvent); }

 protected:
  void paintEvent(QPaintEvent* e) override { QPainter(this).fillRect(e->rect(), QColor(0x2A, 0x2D, 0x32)); }
};

}  // namespace

// Keeps the Qt widget out of the header. PlainWindow owns it through a raw pointer, hence its
// deleted copy operations.
struct PlainWindow::Impl {
  PlainWidget widget;
};

PlainWindow::PlainWindow(int x, int y, int width, int height) : m_impl(new Impl) {
  m_impl->widget.setGeometry(x, y, width, height);
  m_impl->widget.show();
}

PlainWindow::~PlainWindow() { delete m_impl; }

void PlainWindow::Resize(int width, int height) { m_impl->widget.resize(width, height); }

// True means that the request was sent, not that the size has changed: Size follows once the
// display's answer has been pumped.
bool PlainWindow::ResizeByWindowManager(int width, int height) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr) return false;
  xcb_connection_t* c = x11->connection();
  // The request's name, asked of the display once (the sweep's steps do
  // not each wait on a round trip for it).
  static const xcb_atom_t kMoveResize = [c] {
    static const char name[] = "_NET_MOVERESIZE_WINDOW";
    // The 0 asks for the atom to be created if missing, so XCB_ATOM_NONE results when the request
    // itself failed. The reply belongs to the caller and is freed below.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }();
  if (kMoveResize == XCB_ATOM_NONE) return false;
  // The window's own gravity, its width and height given, asked as a user's
  // action (source 2), which the window manager carries out as a drag's.
  constexpr std::uint32_t kWidthGiven = 1u << 10, kHeightGiven = 1u << 11, kFromUser = 2u << 12;
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = static_cast<xcb_window_t>(m_impl->widget.winId());
  ev.type = kMoveResize;
  // The flags add up to 0x2C00. Position entries 1 and 2 stay zero and unflagged, so the window is
  // not asked to move.
  ev.data.data32[0] = kWidthGiven | kHeightGiven | kFromUser;
  ev.data.data32[3] = static_cast<std::uint32_t>(width);
  ev.data.data32[4] = static_cast<std::uint32_t>(height);
  // Sent to the root window with the substructure masks, because that is where a window manager
  // listens for such requests.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  // xcb buffers requests; without the flush this one could sit unsent while the caller waits for
  // the resize.
  xcb_flush(c);
  return true;
}

SIZE PlainWindow::Size() const { return SIZE{m_impl->widget.width(), m_impl->widget.height()}; }

bool PlainWindow::IsExposed() const {
  const QWindow* w = m_impl->widget.windowHandle();
  return w != nullptr && w->isExposed();
}

Bitmap Grab(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st) return Bitmap();
  PaintWhatWaits(hwnd);
  QImage out(st->ClientRect().size(), QImage::Format_RGB32);
  out.fill(Qt::black);
  {
    // The inner scope ends the painter before the image is handed to the bitmap.
    QPainter p(&out);
    Compose(st, p, QPoint(0, 0));
  }
  auto d = std::make_shared<BitmapData>();
  d->img = out;
  return Bitmap(d);
}

bool Snapshot(HWND hwnd, const std::string& pngPath) {
  Bitmap b = Grab(hwnd);
  if (b.IsNull()) return false;
  auto st = StateOf(hwnd);
  // Pixels outside the shape are set to 0, fully transparent, which needs the alpha channel that
  // Grab's RGB32 picture lacks.
  QImage img = b.data()->img.convertToFormat(QImage::Format_ARGB32);
  if (st && st->hasShape) {
    for (int y = 0; y < img.height(); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if (!st->shape.contains(QPoint(x, y))) row[x] = 0;
    }
  }
  return img.save(QString::fromStdString(pngPath), "PNG");
}

Region TakeToolkitRepaint(HWND hwnd) {
  Region out;
  // The exchange empties the stored region, so a call before an action discards what an earlier
  // paint left there.
  if (auto st = StateOf(hwnd)) out.data()->rgn = std::exchange(st->lastToolkitRepaint, QRegion());
  return out;
}

bool IsExposed(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st || !st->widget) return false;
  // Asks the top-level's handle, since a child widget usually has no native window of its own.
  QWindow* w = st->widget->window()->windowHandle();
  return w && w->isExposed();
}

// Unlike Grab, handles no pending paints: the window must be exposed and its painting pumped
// beforehand.
Bitmap GrabFromScreen(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st || !st->widget) return Bitmap();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return Bitmap();
  QPixmap px = screen->grabWindow(st->widget->winId());
  if (px.isNull()) return Bitmap();
  auto d = std::make_shared<BitmapData>();
  d->img = px.toImage().convertToFormat(QImage::Format_RGB32);
  return Bitmap(d);
}

}  // namespace plat::test

namespace plat {
namespace detail {

namespace {
std::function<void(const std::string&)> g_unanswered;
}  // namespace

void ReportUnanswered(const std::string& what) {
  Trace("nobody answers: %s", what.c_str());
  if (g_unanswered) {
    // Called through a copy, so that a handler may replace or clear itself through
    // SetUnansweredHandler while it runs.
    auto fn = g_unanswered;
    fn(what);
  }
}

void ShutdownServices() {
  ShutdownSound();
  ShutdownTray();
  ShutdownShell();
}

}  // namespace detail

namespace test {

void SetUnansweredHandler(std::function<void(const std::string&)> handler) {
  detail::g_unanswered = std::move(handler);
}

// Sends the events straight to the widget, without the queue, so the drop has been handled on
// return.
void DropUrls(HWND hwnd, int x, int y, const std::vector<std::string>& urls) {
  auto st = detail::StateOf(hwnd);
  if (!st || !st->widget) return;
  auto* mime = new QMimeData;
  QList<QUrl> list;
  for (const std::string& u : urls) list << QUrl(QString::fromStdString(u));
  mime->setUrls(list);
  const QPointF at(x, y);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(st->widget, &enter);
  // A window that refuses the enter event gets no drop, as in a real drag.
  if (enter.isAccepted()) {
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(st->widget, &drop);
  }
  // The events only point to the data, so it must outlive both.
  delete mime;
}

}  // namespace test
}  // namespace plat
