#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/codepage.h"
#include "platform/core/pages.h"
#include "platform/core/trace.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"

namespace plat {
namespace detail {

bool RunPreTranslateHook(MSG* m);
bool PostMessageImpl(HWND hwnd, std::uint64_t serial, UINT msg, WPARAM wp, LPARAM lp);

namespace {

std::mutex g_regLock;
std::unordered_map<HWND, std::shared_ptr<WindowState>> g_windows;  // live windows
std::vector<HWND> g_order;  // creation order, for z-order walks
std::uint64_t g_nextSerial = 1;

// User-interface thread only.
HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_active = nullptr;
HWND g_cursorWindow = nullptr;
Cursor g_cursor;
int g_waitDepth = 0;
POINT g_cursorPos;
bool g_keys[256] = {};
RECT g_workAreaOverride;
int g_paintedShapes = -1;  // tests: 0 or 1 overrides the platform's answer

// Set while the layer follows a change the desktop reported, so that it
// does not ask the desktop for the same change again.
bool g_fromDesktop = false;
struct FromDesktop {
  bool saved = g_fromDesktop;
  FromDesktop() { g_fromDesktop = true; }
  ~FromDesktop() { g_fromDesktop = saved; }
};

struct Drag {
  bool active = false;
  HWND hwnd = nullptr;
  POINT offset;
  LRESULT edge = HTCAPTION;  // HTCAPTION moves, a border code resizes
  RECT start;                // the window rectangle at the press
  POINT anchor;              // the cursor at the press
} g_drag;

// The left button's last press and, once let go, where: a window that posts
// its press to start a drag may have it handled after the moves, or after
// the release, when the window thread was busy.
struct LeftPress {
  POINT at;
  bool released = false;
  POINT releasedAt;
} g_leftPress;

bool InChain(HWND child, HWND ancestor) {
  for (HWND h = child; h; h = GetParent(h)) {
    if (h == ancestor) return true;
    auto st = StateOf(h);
    if (!st || !st->parent) break;
  }
  return false;
}

void Register(const std::shared_ptr<WindowState>& st) {
  std::lock_guard<std::mutex> g(g_regLock);
  st->serial = g_nextSerial++;
  g_windows[st->self] = st;
  g_order.push_back(st->self);
}

void Unregister(HWND h) {
  std::lock_guard<std::mutex> g(g_regLock);
  g_windows.erase(h);
  g_order.erase(std::remove(g_order.begin(), g_order.end(), h), g_order.end());
}

QCursor ToQCursor(const Cursor& c) {
  if (!c.Image().IsNull()) {
    const auto& d = c.Image().data();
    return QCursor(QPixmap::fromImage(d->img), d->hot.x, d->hot.y);
  }
  switch (c.StandardId()) {
    case IDC_IBEAM: return QCursor(Qt::IBeamCursor);
    case IDC_WAIT: return QCursor(Qt::WaitCursor);
    case IDC_CROSS: return QCursor(Qt::CrossCursor);
    case IDC_UPARROW: return QCursor(Qt::UpArrowCursor);
    case IDC_SIZENWSE: return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW: return QCursor(Qt::SizeBDiagCursor);
    case IDC_SIZEWE: return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS: return QCursor(Qt::SizeVerCursor);
    case IDC_SIZEALL: return QCursor(Qt::SizeAllCursor);
    case IDC_NO: return QCursor(Qt::ForbiddenCursor);
    case IDC_HAND: return QCursor(Qt::PointingHandCursor);
    case IDC_APPSTARTING: return QCursor(Qt::BusyCursor);
    case IDC_HIDDEN: return QCursor(Qt::BlankCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

RECT ScreenRectOf(const WindowState& st);

void DoDrag(POINT screen);
void EndDrag();

// The drag is measured from the press (the message's screen point): the
// pointer may have moved on before a posted press is handled, and follows
// where it is now at once. A press handled after its own release (at
// another point) makes the whole drag there and then; one let go where it
// was made moves nothing.
void BeginDrag(HWND top, LRESULT edge, POINT press) {
  const bool late = !IsKeyDown(VK_LBUTTON);
  if (late && !(g_leftPress.released && g_leftPress.at == press && g_leftPress.releasedAt != press)) return;
  const POINT now = late ? g_leftPress.releasedAt : g_cursorPos;
  if (late) g_leftPress = LeftPress{};  // one drag for one press
  RECT wr;
  GetWindowRect(top, &wr);
  g_drag.active = true;
  g_drag.hwnd = top;
  g_drag.offset = POINT{press.x - wr.left, press.y - wr.top};
  g_drag.edge = edge;
  g_drag.start = wr;
  g_drag.anchor = press;
  Dispatch(top, WM_ENTERSIZEMOVE, 0, 0);
  if (late || now != press)
    Trace("window: a drag's press handled %s, the drag goes %d,%d from it\n",
          late ? "after its release" : "after a move", static_cast<int>(now.x - press.x), static_cast<int>(now.y - press.y));
  if (g_drag.active && g_drag.hwnd == top && now != press) DoDrag(now);
  if (late && g_drag.active && g_drag.hwnd == top) EndDrag();
}

bool IsBorderCode(LRESULT code) { return code >= HTLEFT && code <= HTBOTTOMRIGHT; }

// The rectangle of a border resize for the cursor at `screen`, within the
// window's tracking limits (the opposite border stays where it was).
RECT SizingRect(POINT screen) {
  const LRESULT e = g_drag.edge;
  const bool left = e == HTLEFT || e == HTTOPLEFT || e == HTBOTTOMLEFT;
  const bool right = e == HTRIGHT || e == HTTOPRIGHT || e == HTBOTTOMRIGHT;
  const bool top = e == HTTOP || e == HTTOPLEFT || e == HTTOPRIGHT;
  const bool bottom = e == HTBOTTOM || e == HTBOTTOMLEFT || e == HTBOTTOMRIGHT;
  const int dx = screen.x - g_drag.anchor.x, dy = screen.y - g_drag.anchor.y;
  RECT r = g_drag.start;
  if (left) r.left += dx;
  if (right) r.right += dx;
  if (top) r.top += dy;
  if (bottom) r.bottom += dy;
  // The desktop keeps a window off the edges its docked bars reserve (the
  // work area) by moving it whole, which would move the opposite edge too:
  // a dragged edge stops at the work area instead (or where it started,
  // when it started beyond).
  const RECT work = GetWorkArea();
  if (left) r.left = std::max<int>(r.left, std::min(work.left, g_drag.start.left));
  if (top) r.top = std::max<int>(r.top, std::min(work.top, g_drag.start.top));
  if (right) r.right = std::min<int>(r.right, std::max(work.right, g_drag.start.right));
  if (bottom) r.bottom = std::min<int>(r.bottom, std::max(work.bottom, g_drag.start.bottom));
  MINMAXINFO mmi{};
  const SIZE screenSize = GetScreenSize();
  mmi.ptMaxSize = POINT{screenSize.cx, screenSize.cy};
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{screenSize.cx, screenSize.cy};
  Dispatch(g_drag.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  const int w = std::clamp(r.Width(), static_cast<int>(mmi.ptMinTrackSize.x),
                           std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
  const int h = std::clamp(r.Height(), static_cast<int>(mmi.ptMinTrackSize.y),
                           std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
  if (left) r.left = r.right - w; else r.right = r.left + w;
  if (top) r.top = r.bottom - h; else r.bottom = r.top + h;
  return r;
}

void DoDrag(POINT screen) {
  auto st = StateOf(g_drag.hwnd);
  if (!st) {
    g_drag.active = false;
    return;
  }
  if (IsBorderCode(g_drag.edge)) {
    const RECT r = SizingRect(screen);
    if (StateOf(g_drag.hwnd))
      SetWindowPos(g_drag.hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  RECT wr;
  GetWindowRect(g_drag.hwnd, &wr);
  RECT r{screen.x - g_drag.offset.x, screen.y - g_drag.offset.y, 0, 0};
  r.right = r.left + wr.Width();
  r.bottom = r.top + wr.Height();
  Dispatch(g_drag.hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
  if (StateOf(g_drag.hwnd))
    SetWindowPos(g_drag.hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An owned window with WS_EX_APPWINDOW stands alone for the desktop (it
// then gets a taskbar button); without it the owner is its transient parent.
void ApplyTaskbarButton(WindowState& st) {
  if (st.parent || !st.owner || !st.widget) return;
  QWindow* handle = st.widget->windowHandle();
  if (!handle) return;
  auto os = StateOf(st.owner);
  QWindow* ownerHandle = os && os->widget ? os->widget->windowHandle() : nullptr;
  handle->setTransientParent((st.exStyle & WS_EX_APPWINDOW) ? nullptr : ownerHandle);
}

}  // namespace

void AskedGeometries::Asked(const QRect& r) {
  // A desktop that never reports some of them leaves no long tail.
  constexpr std::size_t kMostWaiting = 64;
  if (!asked_.empty() && asked_.back() == r) return;
  if (asked_.size() >= kMostWaiting) asked_.pop_front();
  asked_.push_back(r);
}

bool AskedGeometries::Follows(const QRect& r) {
  // The desktop's report gives the size; the toolkit reads the place when
  // it handles the report, by which time the desktop may have placed the
  // window for a newer ask. So a late report may carry an asked size at the
  // place of the same or a newer ask.
  const auto sized = std::find_if(asked_.begin(), asked_.end(), [&](const QRect& a) { return a.size() == r.size(); });
  const bool asked = std::any_of(sized, asked_.end(), [&](const QRect& a) { return a.topLeft() == r.topLeft(); });
  if (!asked) {
    asked_.clear();
    return true;
  }
  // The ones asked before its size are past; its own stays for the other
  // half of its report. Only the newest is followed: an older one is late.
  const bool newest = r == asked_.back();
  asked_.erase(asked_.begin(), sized);
  return newest;
}

namespace {

// Gives the toolkit's window a geometry. A shown top-level's is asked of the
// desktop, which reports it back later; the layer notes what it asked, so
// that a late report of an older geometry is not taken for the window's
// (AskedGeometries). The toolkit asks nothing when the geometry is the one
// it last heard of, which a late report may have made an older one while a
// newer is on its way: the desktop is then asked for the window's geometry
// through a step beside it, whose report counts as late too.
void SetToolkitGeometry(WindowState& st, const QRect& r) {
  QWidget* w = st.widget;
  if (!w) return;
  const bool asks = !st.parent && w->isVisible() && !IsOffscreen();
  // The toolkit tells the window its new geometry at once, before the
  // desktop has acted on it: that is no report of the desktop's.
  const bool echoing = st.echoingGeometry;
  st.echoingGeometry = true;
  if (asks && st.asked.Waiting() && !st.asked.Newest(r) && w->geometry() == r) {
    const QRect beside = r.adjusted(0, 0, 0, 1);
    st.asked.Asked(beside);
    w->setGeometry(beside);
  }
  if (asks && w->geometry() != r) st.asked.Asked(r);
  w->setGeometry(r);
  st.echoingGeometry = echoing;
}

// A border drag of a shaped top-level window from its right or bottom side
// keeps the toolkit's window at least as large as the window, the shape
// cutting what shows to the window's size. On X11 the toolkit repaints and
// sends the whole of a top-level window at each of its resizes; with the
// slack a step of the drag repaints and sends only what the step changed.
// Where the drag needs more room the toolkit's window grows by kSizingSlack
// beyond it; when the drag ends it takes the window's size.
constexpr int kSizingSlack = 64;

bool SizesWithSlack(const WindowState& st, bool moved) {
  return !moved && g_drag.active && g_drag.hwnd == st.self && IsBorderCode(g_drag.edge) && !st.parent &&
         st.hasShape && st.widget && !IsOffscreen() && !st.widget->testAttribute(Qt::WA_TranslucentBackground);
}

// Meanwhile the windows inside keep their pictures in the toolkit's store
// across their own resizes: what a resize uncovers the toolkit repaints,
// what their paints change the layer tells it (DcState::Flush).
void KeepInnerPictures(const WindowState& top, bool keep) {
  for (const auto& w : AllWindows())
    if (w->alive && w->widget && w->parent && IsChild(top.self, w->self))
      w->widget->setAttribute(Qt::WA_StaticContents, keep);
}

void SizeWithSlack(WindowState& st, const RECT& next) {
  if (!st.sizingSlack) {
    st.sizingSlack = true;
    KeepInnerPictures(st, true);
  }
  const QSize now = st.widget->size();
  if (next.Width() <= now.width() && next.Height() <= now.height()) return;
  const int w = next.Width() > now.width() ? next.Width() + kSizingSlack : now.width();
  const int h = next.Height() > now.height() ? next.Height() + kSizingSlack : now.height();
  SetToolkitGeometry(st, QRect(next.left, next.top, w, h));
}

void EndSizingSlack(WindowState& st) {
  if (!st.sizingSlack) return;
  st.sizingSlack = false;
  KeepInnerPictures(st, false);
}

// The slack ends, and the toolkit's window takes the window's size.
void TakeWindowSize(WindowState& st) {
  if (!st.sizingSlack) return;
  EndSizingSlack(st);
  const RECT& r = st.normalRect;
  SetToolkitGeometry(st, QRect(r.left, r.top, std::max(r.Width(), 1), std::max(r.Height(), 1)));
}

void EndDrag() {
  HWND h = g_drag.hwnd;
  g_drag = Drag{};
  if (auto st = StateOf(h)) TakeWindowSize(*st);
  if (StateOf(h)) Dispatch(h, WM_EXITSIZEMOVE, 0, 0);
}

bool InputEnabled(HWND h) {
  for (HWND w = h; w;) {
    auto st = StateOf(w);
    if (!st) return false;
    if (!st->enabled) return false;
    w = st->parent;
  }
  return true;
}

void DestroyImpl(const std::shared_ptr<WindowState>& st, bool sendMessages);

}  // namespace

std::shared_ptr<WindowState> StateOf(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> g(g_regLock);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second;
}

std::uint64_t SerialForPost(HWND hwnd) {
  std::lock_guard<std::mutex> g(g_regLock);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? 0 : it->second->serial;
}

std::vector<std::shared_ptr<WindowState>> AllWindows() {
  std::lock_guard<std::mutex> g(g_regLock);
  std::vector<std::shared_ptr<WindowState>> v;
  v.reserve(g_order.size());
  for (HWND h : g_order) v.push_back(g_windows[h]);
  return v;
}

LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto st = StateOf(hwnd);
  if (!st || !st->self) return 0;
  Window* w = st->self;
  ++st->depth;
  LRESULT r = 0;
  EnterHandler(hwnd);
  try {
    r = w->WindowProc(msg, wp, lp);
  } catch (...) {
    // No exception leaves a message handler: it would end the program from
    // inside the toolkit's event loop. The message counts as handled.
    char where[64];
    std::snprintf(where, sizeof where, "the handler of message 0x%04x", static_cast<unsigned>(msg));
    ReportCaughtException(where);
  }
  LeaveHandler();
  --st->depth;
  // Only the state record is touched after the handler: the object may be
  // gone. A deletion asked for while handlers ran happens now.
  if (st->depth == 0 && st->deletePending && st->self) {
    st->deletePending = false;
    delete st->self;
  }
  return r;
}

void DispatchQueued(MSG* m) {
  if (RunPreTranslateHook(m)) return;
  for (HWND h = m->hwnd; h;) {
    auto st = StateOf(h);
    if (!st || !st->self) return;
    ++st->depth;
    bool eaten = st->self->PreTranslateMessage(m);
    --st->depth;
    if (st->depth == 0 && st->deletePending && st->self) {
      st->deletePending = false;
      delete st->self;
      return;
    }
    if (eaten) return;
    h = st->parent;
  }
  Dispatch(m->hwnd, m->message, m->wParam, m->lParam);
}

namespace {

// A picture of w x h (RGB32) filled with `fill`. Its pages are taken at
// once: filled page by page, a new picture's every page is a fault of its
// own, which costs a window's first showing more than its drawing does (a
// result window of 700 x 260 pixels is 178 pages).
QImage NewSurfaceStore(int w, int h, QRgb fill) {
  QImage image(w, h, QImage::Format_RGB32);
  if (!image.isNull()) TakePagesNow(image.bits(), static_cast<std::size_t>(image.sizeInBytes()));
  image.fill(fill);
  return image;
}

}  // namespace

void ResizeSurface(WindowState& st, int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (st.size == QSize(w, h)) return;
  const int oldW = std::max(st.size.width(), 0);
  const int oldH = std::max(st.size.height(), 0);
  st.size = QSize(w, h);
  // A window whose picture is not made yet only takes its new size: the
  // picture is made at that size when it is first drawn.
  if (!st.store.isNull()) {
    const int cw = std::max(w, 1), ch = std::max(h, 1);
    // The picture lives in a store that only grows: a drag that resizes the
    // window a pixel at a time neither allocates nor copies; what the window
    // gains is filled with its background.
    const bool onStore = !st.surface.isNull() && st.surface.constBits() == st.store.constBits();
    if (st.store.width() < cw || st.store.height() < ch || !onStore) {
      QImage bigger = NewSurfaceStore(std::max(cw, st.store.width()), std::max(ch, st.store.height()), ToQRgb(st.background));
      if (!st.surface.isNull()) {
        QPainter p(&bigger);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, st.surface);
      }
      st.surface = QImage();
      st.store = std::move(bigger);
    } else {
      QPainter p(&st.store);
      const QColor face = QColor::fromRgb(ToQRgb(st.background));
      if (cw > oldW) p.fillRect(QRect(oldW, 0, cw - oldW, ch), face);
      if (ch > oldH) p.fillRect(QRect(0, oldH, std::min(oldW, cw), ch - oldH), face);
    }
    st.surface = QImage(st.store.bits(), cw, ch, st.store.bytesPerLine(), QImage::Format_RGB32);
    if (w == 0 || h == 0) st.surface = QImage();
  }
  std::erase_if(st.texts, [&](const TextItem& t) { return !QRect(0, 0, w, h).contains(t.box.center()); });
  if (st.parent == nullptr && st.visible && !st.awaitingExpose && oldW > 0 && oldH > 0) st.resizedSinceRepaint = true;
  QRegion uncovered(0, 0, w, h);
  if (!st.repaintWholeOnResize) uncovered -= QRegion(0, 0, oldW, oldH);
  Invalidate(st, uncovered, true);
}

QImage* MakeSurface(WindowState& st) {
  if (!st.alive || st.size.isEmpty()) return nullptr;
  if (st.surface.isNull()) {
    if (st.store.isNull() || st.store.width() < st.size.width() || st.store.height() < st.size.height())
      st.store = NewSurfaceStore(st.size.width(), st.size.height(), ToQRgb(st.background));
    else
      st.store.fill(ToQRgb(st.background));
    st.surface = QImage(st.store.bits(), st.size.width(), st.size.height(), st.store.bytesPerLine(), QImage::Format_RGB32);
  }
  return &st.surface;
}

void Invalidate(WindowState& st, const QRegion& r, bool erase) {
  QRegion add = r.intersected(st.ClientRect());
  if (add.isEmpty()) return;
  st.invalid += add;
  st.eraseBg = st.eraseBg || erase;
  QueuePaint(st);
}

void QueuePaint(WindowState& st) {
  if (st.paintQueued || st.invalid.isEmpty()) return;
  st.paintQueued = true;
  std::weak_ptr<WindowState> weak = StateOf(st.self);
  PostInternal(
      [weak] {
        auto s = weak.lock();
        if (!s) return;
        s->paintQueued = false;
        if (s->alive && IsWindowVisible(s->self)) UpdateWindow(s->self);
      },
      true);
}

void DestroyAll() {
  auto all = AllWindows();
  for (auto& st : all)
    if (st->alive && !st->parent && !st->owner) DestroyImpl(st, true);
  for (auto& st : AllWindows())
    if (st->alive) DestroyImpl(st, true);
  g_focus = g_capture = g_active = g_cursorWindow = nullptr;
  g_drag = Drag{};
  for (bool& k : g_keys) k = false;
}

void OnWindowTimer(const std::shared_ptr<WindowState>& st, UINT_PTR id) {
  HWND h = st->hwnd();
  if (!h) return;
  auto it = st->timers.find(id);
  if (it == st->timers.end()) return;
  if (it->second.proc) {
    it->second.proc(h, WM_TIMER, id, GetTickCount());
    return;
  }
  MSG m;
  m.hwnd = h;
  m.message = WM_TIMER;
  m.wParam = id;
  m.time = GetTickCount();
  m.pt = g_cursorPos;
  DispatchQueued(&m);
}

void SwitchWindowTimers(bool manual) {
  for (auto& st : AllWindows()) {
    for (auto& [id, t] : st->timers) {
      if (manual) {
        if (t.qtId && st->widget) st->widget->killTimer(t.qtId);
        t.qtId = 0;
        ArmManualTimer(st.get(), id, t);
      } else if (st->widget) {
        t.qtId = st->widget->startTimer(static_cast<int>(t.elapse));
      }
    }
  }
}

std::vector<std::function<void(HWND)>>& DestroyObservers() {
  static auto* v = new std::vector<std::function<void(HWND)>>();
  return *v;
}

void AddDestroyObserver(std::function<void(HWND)> fn) { DestroyObservers().push_back(std::move(fn)); }

void NoteCursorPos(POINT screen) { g_cursorPos = screen; }

void BeginForeignModal() {
  if (g_drag.active) EndDrag();
  ReleaseCapture();
}

void EndForeignModal() {
  for (int vk : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) g_keys[vk] = false;
}

void KeepAbove(HWND hwnd, HWND over) {
  auto st = StateOf(hwnd);
  auto os = StateOf(over);
  if (!st || !os || st->parent || os->parent || hwnd == over || !st->widget || !os->widget) return;
  if (st->exStyle & WS_EX_APPWINDOW) return;  // it stands alone for the desktop
  // The desktop keeps a dialog above the window it is transient for; a
  // plain top-level it stacks on its own.
  QWidget* w = st->widget;
  if (w->windowType() == Qt::Window) w->setWindowFlags((w->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  w->winId();
  os->widget->winId();
  if (QWindow* handle = w->windowHandle()) handle->setTransientParent(os->widget->windowHandle());
}

void EnableTextInput(HWND hwnd, bool on) {
  if (auto st = StateOf(hwnd); st && st->widget) st->widget->setAttribute(Qt::WA_InputMethodEnabled, on);
}

void SetKeyDown(int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  g_keys[vk] = down;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) g_keys[VK_SHIFT] = down;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) g_keys[VK_CONTROL] = down;
  if (vk == VK_LMENU || vk == VK_RMENU) g_keys[VK_MENU] = down;
}

WPARAM CurrentMkFlags() {
  WPARAM mk = 0;
  if (g_keys[VK_LBUTTON]) mk |= MK_LBUTTON;
  if (g_keys[VK_RBUTTON]) mk |= MK_RBUTTON;
  if (g_keys[VK_MBUTTON]) mk |= MK_MBUTTON;
  if (g_keys[VK_SHIFT]) mk |= MK_SHIFT;
  if (g_keys[VK_CONTROL]) mk |= MK_CONTROL;
  return mk;
}

void ApplyCursor() {
  QCursor q = ToQCursor(g_cursor.IsNull() ? Cursor::Standard(IDC_ARROW) : g_cursor);
  if (auto st = StateOf(g_cursorWindow)) {
    if (st->widget) st->widget->setCursor(q);
  }
}

// A button pressed on a child window is told to its parent and each
// ancestor above it, in the receiver's client coordinates, up to the first
// child that asks not to tell (WS_EX_NOPARENTNOTIFY).
static void NotifyAncestorsOfPress(HWND child, UINT buttonMsg, POINT screen) {
  HWND h = child;
  for (auto st = StateOf(h); st && (st->style & WS_CHILD) && !(st->exStyle & WS_EX_NOPARENTNOTIFY) && st->parent;
       st = StateOf(h)) {
    HWND parent = st->parent;
    POINT p = screen;
    ScreenToClient(parent, &p);
    Dispatch(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<int>(buttonMsg), 0), MAKELPARAM(p.x, p.y));
    h = parent;
  }
}

// The window of ours that the desktop shows under a screen point (the
// deepest one there), or null.
static HWND WindowUnderPointer(POINT screen) {
  for (QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y)); w != nullptr; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<HostWidget*>(w)) {
      auto s = host->st.lock();
      return s && s->alive ? s->self : nullptr;
    }
  }
  return nullptr;
}

// A click goes to the window it was made on. The desktop hands a press to
// the window that held the pointer when the press was made: a window that
// had taken the mouse (SetCapture, e.g. to light a button while the pointer
// rests on it) and let it go a moment before, when the pointer moved away,
// still gets a quick press made right after the move on another window.
// Without a capture held, such a press goes to the top-level window under
// the pointer instead, and so does the release that the desktop then hands
// to the same wrong window.
static HWND ClickTarget(HWND target, MouseKind kind, int button, POINT screen, bool captured) {
  static struct {
    HWND from = nullptr, to = nullptr;
    int button = -1;
  } redirect;
  if (IsOffscreen()) return target;  // test input names its window
  if (kind == MouseKind::Down || kind == MouseKind::DoubleClick) {
    redirect = {};
    if (captured) return target;
    HWND under = WindowUnderPointer(screen);
    if (under == nullptr || GetTopLevel(under) == GetTopLevel(target)) return target;
    redirect = {target, under, button};
    return under;
  }
  if (kind == MouseKind::Up && button == redirect.button) {
    const bool redirected = !captured && target == redirect.from && StateOf(redirect.to);
    const HWND to = redirect.to;
    redirect = {};
    if (redirected) return to;
  }
  return target;
}

void RouteMouse(HWND target, MouseKind kind, int button, POINT screen, WPARAM mods,
                int wheelDelta) {
  g_cursorPos = screen;
  SetKeyDown(VK_SHIFT, (mods & MK_SHIFT) != 0);
  SetKeyDown(VK_CONTROL, (mods & MK_CONTROL) != 0);
  const int vkButton = button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON;
  if (kind == MouseKind::Down || kind == MouseKind::DoubleClick) SetKeyDown(vkButton, true);
  if (kind == MouseKind::Up) SetKeyDown(vkButton, false);
  if (button == 0 && (kind == MouseKind::Down || kind == MouseKind::DoubleClick)) g_leftPress = LeftPress{screen, false, POINT{}};
  if (button == 0 && kind == MouseKind::Up) {
    g_leftPress.released = true;
    g_leftPress.releasedAt = screen;
  }

  if (g_drag.active) {
    if (kind == MouseKind::Move) DoDrag(screen);
    if (kind == MouseKind::Up && button == 0) EndDrag();
    return;
  }
  const bool captured = g_capture && StateOf(g_capture);
  target = ClickTarget(target, kind, button, screen, captured);
  HWND h = captured ? g_capture : target;
  auto st = StateOf(h);
  if (!st) return;
  POINT c = screen;
  ScreenToClient(h, &c);
  if (h != g_capture) {
    HWND top = GetTopLevel(h);
    if (auto ts = StateOf(top); ts && ts->hasShape) {
      POINT w = screen;
      RECT wr;
      GetWindowRect(top, &wr);
      if (!ts->shape.contains(QPoint(w.x - wr.left, w.y - wr.top))) return;
    }
    if (!InputEnabled(h)) return;
    LRESULT hit = Dispatch(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // A transparent child lets the mouse through to the window below it.
    while (hit == HTTRANSPARENT && StateOf(h) && StateOf(h)->parent) {
      h = StateOf(h)->parent;
      hit = Dispatch(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    }
    if (!StateOf(h) || hit == HTTRANSPARENT || hit == HTNOWHERE || hit == HTERROR) return;
    st = StateOf(h);
    c = screen;
    ScreenToClient(h, &c);
    g_cursorWindow = h;
    UINT mouseMsg = kind == MouseKind::Move ? WM_MOUSEMOVE
                    : button == 0           ? WM_LBUTTONDOWN
                    : button == 1           ? WM_RBUTTONDOWN
                                            : WM_MBUTTONDOWN;
    if (kind != MouseKind::Wheel && kind != MouseKind::Up)
      Dispatch(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<int>(hit), mouseMsg));
    if (!StateOf(h)) return;
    if (hit != HTCLIENT) {
      if ((hit == HTCAPTION || IsBorderCode(hit)) && button == 0 &&
          (kind == MouseKind::Down || kind == MouseKind::DoubleClick)) {
        MSG m;
        m.hwnd = h;
        m.message = WM_NCLBUTTONDOWN;
        m.wParam = static_cast<WPARAM>(hit);
        m.lParam = MAKELPARAM(screen.x, screen.y);
        m.pt = screen;
        DispatchQueued(&m);
      }
      return;
    }
    if (kind == MouseKind::Down || kind == MouseKind::DoubleClick) {
      HWND topw = GetTopLevel(h);
      if (g_active != topw) SetActiveWindow(topw);
      if (!StateOf(h)) return;
    }
  }
  MSG m;
  m.hwnd = h;
  m.pt = screen;
  m.time = GetTickCount();
  WPARAM mk = CurrentMkFlags();
  switch (kind) {
    case MouseKind::Move: m.message = WM_MOUSEMOVE; break;
    case MouseKind::Down:
      m.message = button == 0 ? WM_LBUTTONDOWN : button == 1 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
      break;
    case MouseKind::Up:
      m.message = button == 0 ? WM_LBUTTONUP : button == 1 ? WM_RBUTTONUP : WM_MBUTTONUP;
      break;
    case MouseKind::DoubleClick:
      m.message = button == 0 ? WM_LBUTTONDBLCLK : button == 1 ? WM_RBUTTONDBLCLK : WM_MBUTTONDOWN;
      break;
    case MouseKind::Wheel: m.message = WM_MOUSEWHEEL; break;
  }
  if (kind == MouseKind::Down) NotifyAncestorsOfPress(h, m.message, screen);
  if (!StateOf(h)) return;
  if (kind == MouseKind::Wheel) {
    m.wParam = MAKEWPARAM(static_cast<int>(mk), wheelDelta);
    m.lParam = MAKELPARAM(screen.x, screen.y);
  } else {
    m.wParam = mk;
    m.lParam = MAKELPARAM(c.x, c.y);
  }
  DispatchQueued(&m);
}

void RouteTypedText(HWND h, const MSG& base, const std::string& utf8) {
  const std::string text = ComposeUtf8(utf8);
  for (std::size_t i = 0; i < text.size();) {
    // One character at a time.
    std::size_t next = i;
    const char32_t codePoint = NextUtf8(text, &next);
    const std::string one = text.substr(i, next - i);
    i = next;
    if (!StateOf(h)) return;
    bool lost = false;
    const std::string bytes = FromUtf8(one, GetCodePage(), &lost);
    if (lost && SendMessage(h, WM_UNICHAR, static_cast<WPARAM>(codePoint), 0) != 0) continue;
    for (unsigned char ch : bytes) {
      if (!StateOf(h)) return;
      MSG c = base;
      c.hwnd = h;
      c.wParam = ch;
      DispatchQueued(&c);
    }
  }
}

void RouteKey(HWND target, bool down, int vk, const std::string& chars, bool autoRepeat) {
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) SetKeyDown(vk, down);
  else if (vk > 0 && vk < 256) g_keys[vk] = down;
  HWND h = StateOf(target) ? target : g_focus;
  if (!StateOf(h)) h = g_active;
  if (!StateOf(h) || !InputEnabled(h)) return;
  const bool alt = g_keys[VK_MENU];
  const bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  MSG m;
  m.hwnd = h;
  m.pt = g_cursorPos;
  m.time = GetTickCount();
  m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = static_cast<WPARAM>(vk);
  std::uint32_t lp = 1;
  if (alt) lp |= 1u << 29;
  if (!down || autoRepeat) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  m.lParam = static_cast<LPARAM>(static_cast<std::int32_t>(lp));
  DispatchQueued(&m);
  if (down && !chars.empty()) {
    MSG c = m;
    c.message = alt ? WM_SYSCHAR : WM_CHAR;
    RouteTypedText(h, c, chars);
  }
}

// ------------------------------------------------------------ host widget
namespace {

int ButtonIndex(Qt::MouseButton b) {
  return b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0;
}

WPARAM ModsOf(Qt::KeyboardModifiers m) {
  WPARAM w = 0;
  if (m & Qt::ShiftModifier) w |= MK_SHIFT;
  if (m & Qt::ControlModifier) w |= MK_CONTROL;
  return w;
}

POINT GlobalOf(const QPointF& p) {
  QPoint q = p.toPoint();
  return POINT{q.x(), q.y()};
}

}  // namespace

namespace {

// Before the toolkit puts an exposed top-level window's picture on the
// screen (shown, resized, uncovered), the windows in it that wait for their
// WM_PAINT paint now, once no message is left before the paints: their
// pictures go out once, painted, instead of once as they were and again
// after the paint. The toolkit's other updates (a picture drawn outside a
// paint) leave the paints to their usual turn.
void PaintWaitingWindows(const WindowState& top) {
  if (!top.alive || MessagesWaiting()) return;
  for (const auto& w : AllWindows()) {
    if (w->alive && w->visible && !w->invalid.isEmpty() && (w->self == top.self || IsChild(top.self, w->self)))
      PaintWhatWaits(w->self);
  }
}

}  // namespace

bool PaintsShapes() {
  if (g_paintedShapes >= 0) return g_paintedShapes != 0;
  // A Wayland compositor takes a shape as where input goes, not as the
  // window's outline.
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

HostWidget::HostWidget(std::shared_ptr<WindowState> s, QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f), st(s) {
  // A frameless top-level may get a shape. Where the desktop does not cut
  // windows to their shapes, its surface carries an alpha channel, and the
  // pixels outside the shape are painted see-through.
  if (isWindow() && (f & Qt::FramelessWindowHint) && PaintsShapes()) setAttribute(Qt::WA_TranslucentBackground);
  else setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

bool HostWidget::event(QEvent* e) {
  HandlerScope scope;
  switch (e->type()) {
    case QEvent::WindowActivate:
      // Without a window manager (offscreen) the layer's own record rules;
      // on a desktop the layer follows what the desktop reports.
      if (IsOffscreen()) return true;
      if (auto s = st.lock(); s && s->alive && !s->parent && g_active != s->self) {
        FromDesktop from;
        SetActiveWindow(s->self);
      }
      return true;
    case QEvent::WindowDeactivate:
      if (IsOffscreen()) return true;
      if (auto s = st.lock(); s && s->alive && g_active == s->self) {
        g_active = nullptr;
        Dispatch(s->self, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, s->minimized ? 1 : 0), 0);
      }
      return true;
    case QEvent::WindowStateChange:
      if (auto s = st.lock(); s && s->alive && !s->parent) {
        bool min = isMinimized();
        if (min != s->minimized) {
          s->minimized = min;
          if (!min) Dispatch(s->self, WM_QUERYOPEN, 0, 0);
          if (StateOf(s->self))
            Dispatch(s->self, WM_SIZE, min ? SIZE_MINIMIZED : SIZE_RESTORED,
                     min ? 0 : MAKELPARAM(s->ClientRect().width(), s->ClientRect().height()));
        }
      }
      break;
    case QEvent::Enter:
      if (auto s = st.lock(); s && s->alive) g_cursorWindow = s->self;
      break;
    case QEvent::UpdateRequest:
      // The toolkit repaints a resized top-level whole: its windows waiting
      // for their paint paint first, so that their new pictures go out
      // with this repaint instead of with a second one.
      if (auto s = st.lock(); s && s->alive && s->resizedSinceRepaint) {
        s->resizedSinceRepaint = false;
        PaintWaitingWindows(*s);
      }
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

void HostWidget::WatchExposure() {
  QWindow* native = windowHandle();
  if (native == nullptr || native->property("tavrelWatched").toBool()) return;
  native->setProperty("tavrelWatched", true);
  native->installEventFilter(this);
}

bool HostWidget::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    if (auto s = st.lock(); s && s->alive) {
      HandlerScope scope;
      PaintWaitingWindows(*s);
      s->awaitingExpose = false;
      if (s->minimizeWhenExposed) {
        s->minimizeWhenExposed = false;
        // Once this exposure is handled: the desktop has the window now.
        QTimer::singleShot(0, this, [this] {
          if (auto now = st.lock(); now && now->alive && now->minimized) showMinimized();
        });
      }
    }
  }
  return QWidget::eventFilter(watched, e);
}

void HostWidget::paintEvent(QPaintEvent* e) {
  auto s = st.lock();
  QPainter p(this);
  if (!s || s->ClientRect().isEmpty()) {
    p.fillRect(e->rect(), Qt::black);
    return;
  }
  QRegion inside = e->region();
  s->lastToolkitRepaint = inside;
  // A shaped top-level that paints its own outline: outside the outline it
  // and its child windows are see-through.
  if (const auto* top = dynamic_cast<const HostWidget*>(window());
      top != nullptr && top->testAttribute(Qt::WA_TranslucentBackground)) {
    if (auto ts = top->st.lock(); ts && ts->hasShape) {
      const QRegion outline = ts->shape.translated(-mapTo(top, QPoint(0, 0)));
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.setClipRegion(inside - outline);
      p.fillRect(e->rect(), Qt::transparent);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      inside &= outline;
    }
  }
  // Beyond the window's picture (the toolkit's window is larger while the
  // border is dragged, its shape hiding that part): the window's ground.
  const QRect picture = s->ClientRect();
  if (!picture.contains(e->rect())) {
    const QRegion beyond = inside - picture;
    for (const QRect& r : beyond) p.fillRect(r, QColor::fromRgb(ToQRgb(s->background)));
    inside &= picture;
  }
  // A rectangle at a time: under a clip of one rectangle the copy is a
  // plain copy of rows, where a clip of many (a shape, child windows cut
  // out) sends every row through the toolkit's span blending and its pool
  // of threads.
  // A window that never drew has no picture made: it is all its ground.
  for (const QRect& r : inside) {
    p.setClipRect(r);
    if (s->surface.isNull()) p.fillRect(r, QColor::fromRgb(ToQRgb(s->background)));
    else p.drawImage(r.topLeft(), s->surface, r);
  }
}

// A key the desktop repeats while it is held comes as a release and a press
// at the same instant. The toolkit marks such a pair as repeated when both
// have reached it, but the press may come a moment after the release, and
// then both look like a real release and a new press. The program's keys
// follow the system it was made for, where a held key only repeats its
// press (with the key already down) and is released once: a release is
// therefore kept back for a moment, and a press of the same key at the
// same instant turns it into a repeat.
HWND KeyTarget(HWND self);

namespace {

struct HeldRelease {
  bool pending = false;
  std::weak_ptr<WindowState> from;
  int vk = 0;
  quint64 time = 0;
};
HeldRelease g_heldRelease;
UINT_PTR g_heldReleaseTimer = 0;
// Long enough for the press of a repeated pair to follow its release.
constexpr UINT kRepeatPairMs = 30;

void StopHeldReleaseTimer() {
  if (g_heldReleaseTimer != 0) KillThreadTimer(g_heldReleaseTimer);
  g_heldReleaseTimer = 0;
}

// Hands on a release kept back, in its turn before any later input.
void FlushHeldRelease() {
  StopHeldReleaseTimer();
  if (!g_heldRelease.pending) return;
  g_heldRelease.pending = false;
  if (auto s = g_heldRelease.from.lock(); s && s->alive)
    RouteKey(KeyTarget(s->self), false, g_heldRelease.vk, std::string(), false);
}

// A press of the key just released at the same instant: the pair is the
// desktop's repeat, and the release is dropped.
bool TakeRepeatPair(int vk, quint64 time) {
  if (!g_heldRelease.pending || g_heldRelease.vk != vk || g_heldRelease.time != time) return false;
  g_heldRelease.pending = false;
  StopHeldReleaseTimer();
  return true;
}

}  // namespace

void HostWidget::mousePressEvent(QMouseEvent* e) {
  FlushHeldRelease();
  if (auto s = st.lock(); s && s->alive)
    RouteMouse(s->self, MouseKind::Down, ButtonIndex(e->button()), GlobalOf(e->globalPosition()),
               ModsOf(e->modifiers()), 0);
}
void HostWidget::mouseReleaseEvent(QMouseEvent* e) {
  FlushHeldRelease();
  if (auto s = st.lock(); s && s->alive)
    RouteMouse(s->self, MouseKind::Up, ButtonIndex(e->button()), GlobalOf(e->globalPosition()),
               ModsOf(e->modifiers()), 0);
}
void HostWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  FlushHeldRelease();
  if (auto s = st.lock(); s && s->alive)
    RouteMouse(s->self, MouseKind::DoubleClick, ButtonIndex(e->button()),
               GlobalOf(e->globalPosition()), ModsOf(e->modifiers()), 0);
}
void HostWidget::mouseMoveEvent(QMouseEvent* e) {
  if (auto s = st.lock(); s && s->alive)
    RouteMouse(s->self, MouseKind::Move, 0, GlobalOf(e->globalPosition()), ModsOf(e->modifiers()), 0);
}
void HostWidget::wheelEvent(QWheelEvent* e) {
  if (auto s = st.lock(); s && s->alive)
    RouteMouse(s->self, MouseKind::Wheel, 0, GlobalOf(e->globalPosition()), ModsOf(e->modifiers()),
               e->angleDelta().y());
}

// Where a key the desktop delivered to `self` belongs. As on the system the
// program was made for, keys go to the focus window of the active window:
// a dialog the program has just shown and activated takes the typing even
// while the desktop still hands the keys to the window that had them, and a
// control focused inside a window keeps them when the desktop reports the
// window itself as focused.
HWND KeyTarget(HWND self) {
  if (IsOffscreen() || !StateOf(g_active)) return self;
  const HWND focus = StateOf(g_focus) && GetTopLevel(g_focus) == g_active ? g_focus : nullptr;
  if (GetTopLevel(self) != g_active) return focus != nullptr ? focus : g_active;
  if (self == g_active && focus != nullptr) return focus;
  return self;
}

void HostWidget::keyPressEvent(QKeyEvent* e) {
  auto s = st.lock();
  if (!s || !s->alive) return;
  SetKeyDown(VK_SHIFT, e->modifiers() & Qt::ShiftModifier);
  SetKeyDown(VK_CONTROL, e->modifiers() & Qt::ControlModifier);
  SetKeyDown(VK_MENU, e->modifiers() & Qt::AltModifier);
  int vk = VkFromQtKey(e->key(), e->modifiers() & Qt::KeypadModifier);
  std::string chars = e->text().isEmpty() ? std::string() : e->text().toStdString();
  const bool repeated = e->isAutoRepeat() || TakeRepeatPair(vk, e->timestamp());
  FlushHeldRelease();
  if (vk || !chars.empty()) RouteKey(KeyTarget(s->self), true, vk, chars, repeated);
}

void HostWidget::keyReleaseEvent(QKeyEvent* e) {
  auto s = st.lock();
  if (!s || !s->alive) return;
  int vk = VkFromQtKey(e->key(), e->modifiers() & Qt::KeypadModifier);
  FlushHeldRelease();
  // The toolkit's own repeat pair: the press that follows repeats the key.
  if (vk && !e->isAutoRepeat()) {
    g_heldRelease = HeldRelease{true, s, vk, e->timestamp()};
    g_heldReleaseTimer = SetThreadTimer(kRepeatPairMs, [](UINT_PTR) { FlushHeldRelease(); });
    if (g_heldReleaseTimer == 0) FlushHeldRelease();
  }
  SetKeyDown(VK_SHIFT, e->modifiers() & Qt::ShiftModifier);
  SetKeyDown(VK_CONTROL, e->modifiers() & Qt::ControlModifier);
  SetKeyDown(VK_MENU, e->modifiers() & Qt::AltModifier);
}

void HostWidget::focusInEvent(QFocusEvent*) {
  if (IsOffscreen()) return;
  if (auto s = st.lock(); s && s->alive && g_focus != s->self) {
    // The desktop focuses a window it activates; a control the program
    // focused inside that window keeps the focus.
    if (!s->parent && StateOf(g_focus) && IsChild(s->self, g_focus)) {
      if (auto f = StateOf(g_focus); f && f->widget && !f->widget->hasFocus()) f->widget->setFocus(Qt::OtherFocusReason);
      return;
    }
    FromDesktop from;
    SetFocus(s->self);
  }
}

void HostWidget::focusOutEvent(QFocusEvent* e) {
  auto s = st.lock();
  if (IsOffscreen() || !s || !s->alive || g_focus != s->self) return;
  if (e->reason() == Qt::ActiveWindowFocusReason) {
    g_focus = nullptr;
    Dispatch(s->self, WM_KILLFOCUS, 0, 0);
  }
}

// A top-level's geometry as the desktop reported it, place and size
// together: the widget's own geometry holds the new size with the old place
// while the resize of a report is handled, the move still to come.
QRect HostWidget::ReportedGeometry() const {
  const QWindow* handle = isWindow() ? windowHandle() : nullptr;
  return handle ? handle->geometry() : geometry();
}

// Whether the desktop's report that raised this resize or move is to be
// followed: not when it is a late one (AskedGeometries).
bool HostWidget::FollowsReport(WindowState& s) const {
  return s.parent || IsOffscreen() || s.echoingGeometry || s.asked.Follows(ReportedGeometry());
}

void HostWidget::resizeEvent(QResizeEvent*) {
  auto s = st.lock();
  if (!s || !s->alive) return;
  // A border drag's slack: the window keeps its own size.
  if (s->sizingSlack) return;
  if (!FollowsReport(*s)) return;
  QRect g = geometry();
  if (g.size() == s->ClientRect().size()) return;
  s->normalRect.right = s->normalRect.left + g.width();
  s->normalRect.bottom = s->normalRect.top + g.height();
  ResizeSurface(*s, g.width(), g.height());
  UpdateEdgeReservation(*s);
  Dispatch(s->self, WM_SIZE, SIZE_RESTORED, MAKELPARAM(g.width(), g.height()));
}

void HostWidget::moveEvent(QMoveEvent*) {
  auto s = st.lock();
  if (!s || !s->alive || isMinimized()) return;
  if (!FollowsReport(*s)) return;
  QRect g = geometry();
  if (g.x() == s->normalRect.left && g.y() == s->normalRect.top) return;
  OffsetRect(&s->normalRect, g.x() - s->normalRect.left, g.y() - s->normalRect.top);
  UpdateEdgeReservation(*s);
  Dispatch(s->self, WM_MOVE, 0, MAKELPARAM(g.x(), g.y()));
}

void HostWidget::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (auto s = st.lock(); s && s->alive) Dispatch(s->self, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void HostWidget::dragEnterEvent(QDragEnterEvent* e) {
  auto s = st.lock();
  if (s && s->alive && s->acceptFiles && !LocalFilesOf(e->mimeData()).empty()) e->acceptProposedAction();
  else e->ignore();
}

void HostWidget::dragMoveEvent(QDragMoveEvent* e) {
  auto s = st.lock();
  if (s && s->alive && s->acceptFiles) e->acceptProposedAction();
  else e->ignore();
}

void HostWidget::dropEvent(QDropEvent* e) {
  auto s = st.lock();
  if (!s || !s->alive || !s->acceptFiles) {
    e->ignore();
    return;
  }
  std::vector<std::string> files = LocalFilesOf(e->mimeData());
  if (files.empty()) {
    e->ignore();
    return;
  }
  e->acceptProposedAction();
  QPoint p = e->position().toPoint();
  DeliverDrop(s->self, POINT{p.x(), p.y()}, std::move(files));
}

void HostWidget::inputMethodEvent(QInputMethodEvent* e) {
  // What the input method commits arrives as characters in the code page,
  // byte by byte, as typed characters do.
  auto s = st.lock();
  if (!s || !s->alive || e->commitString().isEmpty()) {
    e->accept();
    return;
  }
  HandlerScope scope;
  MSG m;
  m.hwnd = s->self;
  m.message = WM_CHAR;
  m.lParam = 1;
  m.pt = g_cursorPos;
  RouteTypedText(s->self, m, e->commitString().toStdString());
  e->accept();
}

QVariant HostWidget::inputMethodQuery(Qt::InputMethodQuery q) const {
  if (q == Qt::ImCursorRectangle) return QRect(0, 0, 1, height());
  if (q == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
  return QWidget::inputMethodQuery(q);
}

void HostWidget::timerEvent(QTimerEvent* e) {
  auto s = st.lock();
  if (!s || !s->alive) {
    killTimer(e->timerId());
    return;
  }
  for (auto& [id, t] : s->timers) {
    if (t.qtId == e->timerId()) {
      OnWindowTimer(s, id);
      return;
    }
  }
  killTimer(e->timerId());
}

namespace {

// Auto-delete windows whose deletion waits for a pump turn (UI thread only).
std::vector<std::weak_ptr<WindowState>> g_pendingDeletes;

void DestroyImpl(const std::shared_ptr<WindowState>& st, bool sendMessages) {
  if (!st->alive) return;
  HWND h = st->self;
  // Owned and child windows go first.
  for (auto& other : AllWindows()) {
    if (other->alive && (other->parent == h || other->owner == h)) DestroyImpl(other, sendMessages);
  }
  if (!st->alive) return;
  if (st->widget && st->visible) st->widget->hide();
  st->visible = false;
  if (g_drag.hwnd == h) g_drag = Drag{};
  if (g_capture == h) {
    g_capture = nullptr;
    if (sendMessages) Dispatch(h, WM_CAPTURECHANGED, 0, 0);
  }
  if (g_focus == h) {
    g_focus = nullptr;
    if (sendMessages) Dispatch(h, WM_KILLFOCUS, 0, 0);
  }
  if (g_active == h) g_active = nullptr;
  if (g_cursorWindow == h) g_cursorWindow = nullptr;
  if (sendMessages) {
    Dispatch(h, WM_DESTROY, 0, 0);
    Dispatch(h, WM_NCDESTROY, 0, 0);
  }
  for (auto& [id, t] : st->timers)
    if (t.qtId && st->widget) st->widget->killTimer(t.qtId);
  st->timers.clear();
  for (auto& fn : std::vector<std::function<void(HWND)>>(DestroyObservers())) fn(h);
  Unregister(h);
  st->alive = false;
  // Its picture goes with it (the state may outlive it, held by its object).
  st->surface = QImage();
  st->store = QImage();
  if (HostWidget* w = st->widget) {
    w->st.reset();
    w->hide();
    w->deleteLater();
  }
  st->widget = nullptr;
  if (sendMessages && st->self) {
    ++st->depth;
    st->self->PostNcDestroy();
    --st->depth;
  }
  if (st->self && st->autoDelete) {
    if (st->depth > 0) {
      st->deletePending = true;
    } else {
      // Not in a handler of this window, but maybe in the caller's hands
      // for a moment more: delete on the next pump turn.
      std::weak_ptr<WindowState> weak = st;
      st->deletePending = true;
      // Listed as well, so that a window destroyed as the main loop ends
      // is still deleted (DeleteWindowsLeftPending) after its turn is gone.
      std::erase_if(g_pendingDeletes, [](const std::weak_ptr<WindowState>& w) {
        auto s = w.lock();
        return !s || !s->deletePending;
      });
      g_pendingDeletes.push_back(weak);
      PostInternal([weak] {
        auto s = weak.lock();
        if (s && s->self && s->deletePending && s->depth == 0) {
          s->deletePending = false;
          delete s->self;
        }
      });
    }
  }
}

RECT ScreenRectOf(const WindowState& st) {
  if (!st.parent) return st.normalRect;
  RECT r = st.normalRect;
  POINT p{0, 0};
  ClientToScreen(st.parent, &p);
  OffsetRect(&r, p.x, p.y);
  return r;
}

}  // namespace

void DeleteWindowsLeftPending() {
  // A deleted window may destroy others that list themselves in turn.
  while (!g_pendingDeletes.empty()) {
    std::vector<std::weak_ptr<WindowState>> pending;
    pending.swap(g_pendingDeletes);
    for (const auto& weak : pending) {
      auto s = weak.lock();
      if (s && s->self && s->deletePending && s->depth == 0) {
        s->deletePending = false;
        delete s->self;
      }
    }
  }
}

}  // namespace detail

using namespace detail;

// ------------------------------------------------------------------ Window
Window::Window() : st_(std::make_shared<WindowState>()) { st_->self = this; }

Window::~Window() {
  if (st_->alive) DestroyImpl(st_, false);
  st_->self = nullptr;
  st_->deletePending = false;
}

HWND Window::GetSafeHwnd() const { return st_->alive ? const_cast<Window*>(this) : nullptr; }

void Window::SetAutoDelete(bool on) { st_->autoDelete = on; }

bool Window::PreTranslateMessage(MSG*) { return false; }

LRESULT Window::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(msg, wParam, lParam);
}

bool Window::Create(const CreateStruct& cs) {
  return CreateEx(cs.exStyle, cs.title, cs.style, cs.x, cs.y, cs.cx, cs.cy, cs.parent, cs.id);
}

bool Window::CreateEx(DWORD exStyle, const std::string& title, DWORD style, int x, int y, int cx,
                      int cy, HWND parent, UINT id) {
  if (st_->alive || !Application::Instance()) return false;
  {
    CreateStruct pre{style, exStyle, x, y, cx, cy, parent, id, title};
    if (!PreCreateWindow(pre)) return false;
    style = pre.style;
    exStyle = pre.exStyle;
    x = pre.x;
    y = pre.y;
    cx = pre.cx;
    cy = pre.cy;
  }
  WindowState& st = *st_;
  QWidget* qparent = nullptr;
  Qt::WindowFlags flags;
  st.parent = st.owner = nullptr;
  if (style & WS_CHILD) {
    auto ps = StateOf(parent);
    if (!ps) return false;
    st.parent = parent;
    qparent = ps->widget;
    flags = Qt::Widget;
  } else {
    if (parent) {
      HWND top = GetTopLevel(parent);
      auto os = StateOf(top);
      if (!os) return false;
      st.owner = top;
      qparent = os->widget;
    }
    flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  }
  st.style = style & ~(WS_VISIBLE | WS_DISABLED);
  st.exStyle = exStyle;
  st.id = id;
  st.title = title;
  st.enabled = !(style & WS_DISABLED);
  st.visible = false;
  st.minimized = false;
  st.everShown = false;
  st.invalid = QRegion();
  st.hasShape = false;
  st.normalRect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
  st.size = QSize(-1, -1);
  st.surface = QImage();
  st.store = QImage();
  auto* w = new HostWidget(st_, qparent, flags);
  st.widget = w;
  w->setWindowTitle(ToQString(title));
  w->setGeometry(x, y, std::max(cx, 1), std::max(cy, 1));
  st.alive = true;
  Register(st_);
  ResizeSurface(st, cx, cy);
  CreateStruct cs{style, exStyle, x, y, cx, cy, parent, id, title};
  if (Dispatch(this, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyImpl(st_, true);
    return false;
  }
  if (!st_->alive) return false;
  Dispatch(this, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
  Dispatch(this, WM_MOVE, 0, MAKELPARAM(x, y));
  if (st_->alive && (style & WS_VISIBLE)) ShowWindow(this, SW_SHOW);
  return st_->alive;
}

bool Window::DestroyWindow() { return plat::DestroyWindow(this); }

bool DestroyWindow(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  DestroyImpl(st, true);
  return true;
}

LRESULT Window::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND self = GetSafeHwnd();
  if (!self) return 0;
  switch (msg) {
    case WM_CLOSE:
      plat::DestroyWindow(self);
      return 0;
    case WM_PAINT: {
      PaintDc dc(self);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<Dc*>(wParam);
      if (!dc) return 0;
      RECT box;
      if (dc->GetClipBox(&box) != NULLREGION) dc->FillSolidRect(box, st_->background);
      return 1;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_RBUTTONUP: {
      // A right click asks for the context menu, at the screen point.
      POINT pt = PointFromLParam(lParam);
      ClientToScreen(self, &pt);
      SendMessage(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The menu key and Shift+F10 ask for it from the keyboard: (-1, -1).
      if (wParam == static_cast<WPARAM>(VK_APPS) ||
          (wParam == static_cast<WPARAM>(VK_F10) && (GetKeyState(VK_SHIFT) & 0x8000) != 0))
        SendMessage(self, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(self), MAKELPARAM(-1, -1));
      return 0;
    case WM_CONTEXTMENU:
      // Unhandled: the parent may offer one.
      if (st_->parent && (st_->style & WS_CHILD)) return SendMessage(st_->parent, msg, wParam, lParam);
      return 0;
    case WM_SETCURSOR: {
      if (st_->parent && SendMessage(st_->parent, WM_SETCURSOR, wParam, lParam)) return 1;
      if (LOWORD(static_cast<WPARAM>(lParam)) == HTCLIENT) {
        // The cursor of the window under the pointer (wParam).
        auto under = StateOf(reinterpret_cast<HWND>(wParam));
        Cursor c = under ? under->cursor : st_->cursor;
        SetCursor(c.IsNull() ? Cursor::Standard(IDC_ARROW) : c);
        return 1;
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == static_cast<WPARAM>(HTCAPTION) || IsBorderCode(static_cast<LRESULT>(wParam)))
        BeginDrag(GetTopLevel(self), static_cast<LRESULT>(wParam),
                  POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(self, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(self, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(self, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && !InChain(g_focus, self))
        SetFocus(self);
      return 0;
    case WM_MOUSEWHEEL:
      if (st_->parent) return SendMessage(st_->parent, msg, wParam, lParam);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return 1;
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const std::string*>(lParam);
      st_->title = text ? *text : std::string();
      if (st_->widget) st_->widget->setWindowTitle(ToQString(st_->title));
      return 1;
    }
    case WM_GETTEXT:
      if (auto* out = reinterpret_cast<std::string*>(lParam)) *out = st_->title;
      return static_cast<LRESULT>(st_->title.size());
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- queries
bool IsWindow(HWND hwnd) { return StateOf(hwnd) != nullptr; }

HWND GetParent(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st) return nullptr;
  return st->parent ? st->parent : st->owner;
}

HWND GetOwner(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st ? st->owner : nullptr;
}

HWND GetTopLevel(HWND hwnd) {
  auto st = StateOf(hwnd);
  while (st && st->parent) {
    hwnd = st->parent;
    st = StateOf(hwnd);
  }
  return st ? hwnd : nullptr;
}

UINT GetDlgCtrlID(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st ? st->id : 0;
}

DWORD GetWindowStyle(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st) return 0;
  return st->style | (st->visible ? WS_VISIBLE : 0) | (st->enabled ? 0 : WS_DISABLED) |
         (st->minimized ? WS_MINIMIZE : 0);
}

DWORD GetWindowExStyle(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st ? st->exStyle : 0;
}

void SetWindowStyle(HWND hwnd, DWORD style) {
  auto st = StateOf(hwnd);
  if (!st) return;
  st->style = style & ~(WS_VISIBLE | WS_DISABLED | WS_MINIMIZE);
}

void SetWindowExStyle(HWND hwnd, DWORD exStyle) {
  auto st = StateOf(hwnd);
  if (!st) return;
  st->exStyle = exStyle;
  ApplyTaskbarButton(*st);
}

bool IsChild(HWND parent, HWND hwnd) {
  auto st = StateOf(hwnd);
  while (st && st->parent) {
    if (st->parent == parent) return true;
    st = StateOf(st->parent);
  }
  return false;
}

bool IsWindowVisible(HWND hwnd) {
  auto st = StateOf(hwnd);
  while (st) {
    if (!st->visible) return false;
    if (!st->parent) return true;
    st = StateOf(st->parent);
  }
  return false;
}

bool IsIconic(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st && st->minimized;
}

bool IsWindowEnabled(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st && st->enabled;
}

bool EnableWindow(HWND hwnd, bool enable) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  bool wasDisabled = !st->enabled;
  if (st->enabled != enable) {
    st->enabled = enable;
    if (!enable && (g_capture == hwnd)) ReleaseCapture();
    Dispatch(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool SetWindowText(HWND hwnd, const std::string& text) {
  if (!StateOf(hwnd)) return false;
  return Dispatch(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)) != 0;
}

bool SetWindowIcon(HWND hwnd, const Icon& icon) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  st->icon = icon;
  if (st->widget && !icon.IsNull()) st->widget->setWindowIcon(QIcon(QPixmap::fromImage(icon.data()->img)));
  return true;
}

Icon GetWindowIcon(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st ? st->icon : Icon();
}

std::string GetWindowText(HWND hwnd) {
  std::string out;
  if (StateOf(hwnd)) Dispatch(hwnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&out));
  return out;
}

// ------------------------------------------------------ showing and placing
bool ShowWindow(HWND hwnd, int cmd) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  const bool wasVisible = st->visible;
  HostWidget* w = st->widget;
  auto show = [&](bool activate) {
    if (!st->visible) {
      Dispatch(hwnd, WM_SHOWWINDOW, 1, 0);
      if (!st->alive) return;
      st->visible = true;
      if (w && !st->parent && !IsOffscreen()) st->awaitingExpose = true;
      if (w) w->show();
      if (w && st->awaitingExpose) w->WatchExposure();
      if (st->exStyle & WS_EX_APPWINDOW) ApplyTaskbarButton(*st);
      if (!st->everShown) {
        st->everShown = true;
        Invalidate(*st, QRegion(st->ClientRect()), true);
      } else {
        QueuePaint(*st);
      }
      // A child whose paint came while this window was hidden skipped it:
      // its invalid part is painted now.
      for (auto& c : AllWindows())
        if (c->alive && c->parent != nullptr && !c->invalid.isEmpty() && IsChild(hwnd, c->self)) QueuePaint(*c);
    }
    if (activate && !st->parent && st->alive) SetActiveWindow(hwnd);
  };
  switch (cmd) {
    case SW_HIDE:
      if (st->visible) {
        Dispatch(hwnd, WM_SHOWWINDOW, 0, 0);
        if (!st->alive) break;
        st->visible = false;
        if (w) w->hide();
        if (g_capture && (g_capture == hwnd || IsChild(hwnd, g_capture))) ReleaseCapture();
        if (g_focus && (g_focus == hwnd || IsChild(hwnd, g_focus))) SetFocus(nullptr);
        if (g_active == hwnd) {
          g_active = nullptr;
          Dispatch(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
        }
      }
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      show(false);
      if (!st->alive || st->parent) break;
      if (!st->minimized) {
        st->minimized = true;
        // A window manager drops a minimize asked for a window it has not
        // taken on again yet (one hidden and shown a moment ago, as a window
        // gaining a task-bar entry is): such a window is minimized once the
        // desktop shows it (HostWidget::paintEvent).
        if (w && wasVisible && st->awaitingExpose)
          st->minimizeWhenExposed = true;
        else if (w)
          w->showMinimized();
        if (g_active == hwnd) {
          g_active = nullptr;
          Dispatch(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
        }
        if (st->alive) Dispatch(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
      if (st->minimized) {
        if (!Dispatch(hwnd, WM_QUERYOPEN, 0, 0)) break;
        if (!st->alive) break;
        st->minimized = false;
        st->minimizeWhenExposed = false;
        if (w) w->showNormal();
        Dispatch(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(st->ClientRect().width(), st->ClientRect().height()));
        if (!st->alive) break;
      }
      show(true);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      show(false);
      break;
    default:
      show(true);
      break;
  }
  if (RecordingTexts()) ScreenChanged();
  return wasVisible;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  WindowPos wp{hwnd, insertAfter, x, y, cx, cy, flags};
  const RECT cur = st->normalRect;
  if (flags & SWP_NOMOVE) {
    wp.x = cur.left;
    wp.y = cur.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = cur.Width();
    wp.cy = cur.Height();
  }
  Dispatch(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  if (!st->alive) return false;
  RECT next = cur;
  if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&next, wp.x - cur.left, wp.y - cur.top);
  if (!(wp.flags & SWP_NOSIZE)) {
    next.right = next.left + std::max(wp.cx, 0);
    next.bottom = next.top + std::max(wp.cy, 0);
  }
  const bool moved = next.left != cur.left || next.top != cur.top;
  const bool sized = next.Width() != cur.Width() || next.Height() != cur.Height();
  st->normalRect = next;
  // The surface first: the widget's own resize event, sent inside the
  // geometry change, then finds nothing left to do, and the window gets
  // one WM_SIZE below.
  if (sized) {
    ResizeSurface(*st, next.Width(), next.Height());
    UpdateEdgeReservation(*st);
  }
  if ((moved || sized) && st->widget) {
    if (sized && SizesWithSlack(*st, moved)) {
      SizeWithSlack(*st, next);
    } else {
      EndSizingSlack(*st);
      SetToolkitGeometry(*st, QRect(next.left, next.top, std::max(next.Width(), 1), std::max(next.Height(), 1)));
    }
  }
  if (!(wp.flags & SWP_NOZORDER) && st->widget) {
    if (wp.insertAfter == HWND_TOPMOST || wp.insertAfter == HWND_NOTOPMOST) {
      bool on = wp.insertAfter == HWND_TOPMOST;
      if (!st->parent && st->widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        st->widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (st->visible) st->widget->show();
      }
      if (on) st->exStyle |= WS_EX_TOPMOST; else st->exStyle &= ~WS_EX_TOPMOST;
      st->widget->raise();
    } else if (wp.insertAfter == HWND_BOTTOM) {
      st->widget->lower();
    } else {
      st->widget->raise();
    }
  }
  if (sized) {
    Dispatch(hwnd, WM_SIZE, st->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
             MAKELPARAM(next.Width(), next.Height()));
    if (!st->alive) return false;
  }
  if (moved) {
    Dispatch(hwnd, WM_MOVE, 0, MAKELPARAM(next.left, next.top));
    if (!st->alive) return false;
  }
  if (wp.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (wp.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (wp.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (st->alive) Dispatch(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int cx, int cy, bool repaint) {
  bool ok = SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  if (ok && repaint) InvalidateRect(hwnd, nullptr, true);
  return ok;
}

bool GetClientRect(HWND hwnd, RECT* rc) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  *rc = FromQRect(st->ClientRect());
  return true;
}

bool GetWindowRect(HWND hwnd, RECT* rc) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  *rc = ScreenRectOf(*st);
  return true;
}

bool ClientToScreen(HWND hwnd, POINT* pt) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  RECT r = ScreenRectOf(*st);
  pt->x += r.left;
  pt->y += r.top;
  return true;
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  RECT r = ScreenRectOf(*st);
  pt->x -= r.left;
  pt->y -= r.top;
  return true;
}

bool GetWindowPlacement(HWND hwnd, WindowPlacement* wp) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  wp->showCmd = st->minimized ? SW_SHOWMINIMIZED : (st->visible ? SW_SHOWNORMAL : SW_HIDE);
  wp->rcNormalPosition = st->normalRect;
  return true;
}

bool SetWindowPlacement(HWND hwnd, const WindowPlacement& wp) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  const RECT& r = wp.rcNormalPosition;
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (StateOf(hwnd)) ShowWindow(hwnd, wp.showCmd);
  return true;
}

bool BringWindowToTop(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st || !st->widget) return false;
  st->widget->raise();
  return true;
}

bool SetForegroundWindow(HWND hwnd) {
  if (!BringWindowToTop(hwnd)) return false;
  SetActiveWindow(GetTopLevel(hwnd));
  return true;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = g_active;
  if (hwnd) hwnd = GetTopLevel(hwnd);
  if (hwnd == old) return old;
  auto st = StateOf(hwnd);
  if (hwnd && !st) return nullptr;
  g_active = hwnd;
  if (StateOf(old))
    Dispatch(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  if (st && g_active == hwnd) {
    if (st->widget && st->visible && !g_fromDesktop && !IsOffscreen()) {
      st->widget->raise();
      st->widget->activateWindow();
    }
    Dispatch(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, st->minimized ? 1 : 0),
             reinterpret_cast<LPARAM>(old));
  }
  return StateOf(old) ? old : nullptr;
}

HWND GetActiveWindow() { return StateOf(g_active) ? g_active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

RECT GetWorkArea() {
  if (!IsRectEmpty(g_workAreaOverride)) return g_workAreaOverride;
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return RECT{0, 0, 1024, 768};
  return FromQRect(s->availableGeometry());
}

LRESULT SizingEdge(HWND hwnd) {
  return g_drag.active && g_drag.hwnd == hwnd && IsBorderCode(g_drag.edge) ? g_drag.edge : 0;
}

SIZE GetScreenSize() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (!s) return SIZE{1024, 768};
  return SIZE{s->geometry().width(), s->geometry().height()};
}

int SetWindowRgn(HWND hwnd, const Region* rgn, bool redraw) {
  auto st = StateOf(hwnd);
  if (!st) return 0;
  st->hasShape = rgn != nullptr;
  st->shape = rgn ? rgn->data()->rgn : QRegion();
  // Without a shape nothing would hide a border drag's slack.
  if (!rgn) TakeWindowSize(*st);
  // The offscreen platform has no shapes; the layer keeps its own copy.
  if (st->widget && st->widget->testAttribute(Qt::WA_TranslucentBackground)) {
    // The surface paints its outline itself, and repaints whole (the
    // see-through part moved); the desktop gets the shape as where input
    // goes. A widget mask would clip that painting and leave old pixels
    // outside the shape.
    if (!IsOffscreen()) {
      st->widget->winId();
      if (QWindow* win = st->widget->windowHandle()) win->setMask(st->shape);
    }
    st->widget->update();
  } else if (st->widget && !IsOffscreen()) {
    if (rgn) st->widget->setMask(st->shape);
    else st->widget->clearMask();
  }
  if (redraw) InvalidateRect(hwnd, nullptr, true);
  return 1;
}

int GetWindowRgn(HWND hwnd, Region* out) {
  auto st = StateOf(hwnd);
  if (!st || !st->hasShape) return RGN_ERROR;
  out->data()->rgn = st->shape;
  return out->Type();
}

// ----------------------------------------------------------------- painting
bool InvalidateRect(HWND hwnd, const RECT* rc, bool erase) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  Invalidate(*st, rc ? QRegion(ToQRect(*rc)) : QRegion(st->ClientRect()), erase);
  return true;
}

bool InvalidateRgn(HWND hwnd, const Region* rgn, bool erase) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  Invalidate(*st, rgn ? rgn->data()->rgn : QRegion(st->ClientRect()), erase);
  return true;
}

bool ValidateRect(HWND hwnd, const RECT* rc) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  if (rc) st->invalid -= QRegion(ToQRect(*rc));
  else st->invalid = QRegion();
  if (st->invalid.isEmpty()) st->eraseBg = false;
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rc) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  if (rc) *rc = st->invalid.isEmpty() ? RECT{} : FromQRect(st->invalid.boundingRect());
  return !st->invalid.isEmpty();
}

bool UpdateWindow(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st) return false;
  if (st->invalid.isEmpty() || !IsWindowVisible(hwnd)) return true;
  // The paint context validates what it paints as it begins; what the
  // handler invalidates while it runs stays for the next paint. A handler
  // that did not begin a paint validates nothing: the part that waited for
  // this paint is validated here, so that it is not asked for again.
  const QRegion waiting = st->invalid;
  const std::uint64_t begun = st->paintsBegun;
  Dispatch(hwnd, WM_PAINT, 0, 0);
  if (st->alive && st->paintsBegun == begun) {
    st->invalid -= waiting;
    if (st->invalid.isEmpty()) st->eraseBg = false;
  }
  return true;
}

void detail::PaintWhatWaits(HWND hwnd) {
  constexpr int kPaintsAtMost = 4;
  for (int paint = 0; paint < kPaintsAtMost; ++paint) {
    auto st = StateOf(hwnd);
    if (!st || st->invalid.isEmpty()) return;
    UpdateWindow(hwnd);
  }
}

void SetWindowBackground(HWND hwnd, COLORREF c) {
  if (auto st = StateOf(hwnd)) st->background = c;
}

void SetRepaintWholeOnResize(HWND hwnd, bool whole) {
  if (auto st = StateOf(hwnd)) st->repaintWholeOnResize = whole;
}

// ------------------------------------------------------------ mouse and keys
HWND SetCapture(HWND hwnd) {
  HWND old = StateOf(g_capture) ? g_capture : nullptr;
  if (!StateOf(hwnd)) return old;
  if (old == hwnd) return old;
  g_capture = hwnd;
  if (old) Dispatch(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  if (!IsOffscreen()) {
    if (auto st = StateOf(hwnd); st && st->widget && st->widget->isVisible()) st->widget->grabMouse();
  }
  return old;
}

bool ReleaseCapture() {
  HWND old = g_capture;
  if (!old) return true;
  g_capture = nullptr;
  if (auto st = StateOf(old)) {
    if (!IsOffscreen() && st->widget) st->widget->releaseMouse();
    Dispatch(old, WM_CAPTURECHANGED, 0, 0);
  }
  return true;
}

HWND GetCapture() { return StateOf(g_capture) ? g_capture : nullptr; }

HWND SetFocus(HWND hwnd) {
  HWND old = StateOf(g_focus) ? g_focus : nullptr;
  if (hwnd && !StateOf(hwnd)) return nullptr;
  if (old == hwnd) return old;
  if (hwnd) {
    HWND top = GetTopLevel(hwnd);
    if (g_active != top) SetActiveWindow(top);
    if (!StateOf(hwnd)) return nullptr;
    if (StateOf(g_focus) && g_focus != old) old = g_focus;  // activation moved it
    if (g_focus == hwnd) return old;
  }
  g_focus = hwnd;
  if (old) Dispatch(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && g_focus == hwnd) {
    auto st = StateOf(hwnd);
    if (st && st->widget && !g_fromDesktop && !IsOffscreen() && !st->widget->hasFocus())
      st->widget->setFocus(Qt::OtherFocusReason);
    Dispatch(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

HWND GetFocus() { return StateOf(g_focus) ? g_focus : nullptr; }

// The left button held by the program itself until this tick (the process
// clock), 0: not held.
static std::uint64_t g_leftHeldUntil = 0;

static bool LeftHeldByProgram(int vk) { return vk == VK_LBUTTON && GetTickCount64() < g_leftHeldUntil; }

void HoldLeftButtonFor(std::uint32_t ms) { g_leftHeldUntil = GetTickCount64() + ms; }

std::int16_t GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return g_keys[vk] || LeftHeldByProgram(vk) ? static_cast<std::int16_t>(0x8000) : 0;
}

std::int16_t GetAsyncKeyState(int vk) {
  bool down = vk >= 0 && vk < 256 && (g_keys[vk] || LeftHeldByProgram(vk));
  if (!down && !IsOffscreen() && QGuiApplication::instance()) {
    // The modifiers are read from the desktop too (e.g. held while the
    // program starts, before any input reached a window).
    Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    if (vk == VK_SHIFT) down = m & Qt::ShiftModifier;
    if (vk == VK_CONTROL) down = m & Qt::ControlModifier;
    if (vk == VK_MENU) down = m & Qt::AltModifier;
  }
  return down ? static_cast<std::int16_t>(0x8000) : 0;
}

bool IsKeyDown(int vk) { return GetKeyState(vk) < 0; }

bool GetCursorPos(POINT* pt) {
  *pt = g_cursorPos;
  return true;
}

bool SetCursorPos(int x, int y) {
  g_cursorPos = POINT{x, y};
  if (!IsOffscreen()) QCursor::setPos(x, y);
  return true;
}

HWND WindowFromPoint(POINT p) {
  auto all = AllWindows();
  // Top-level windows, latest first; then their deepest child at the point.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    auto& st = *it;
    if (st->parent || !st->visible || st->minimized) continue;
    RECT r = st->normalRect;
    if (!PtInRect(r, p)) continue;
    if (st->hasShape && !st->shape.contains(QPoint(p.x - r.left, p.y - r.top))) continue;
    HWND found = st->self;
    for (bool descended = true; descended;) {
      descended = false;
      for (auto jt = all.rbegin(); jt != all.rend(); ++jt) {
        auto& c = *jt;
        if (c->parent != found || !c->visible) continue;
        RECT cr;
        GetWindowRect(c->self, &cr);
        if (PtInRect(cr, p)) {
          found = c->self;
          descended = true;
          break;
        }
      }
    }
    return found;
  }
  return nullptr;
}

Cursor SetCursor(const Cursor& c) {
  Cursor old = g_cursor;
  g_cursor = c;
  if (!(old == c)) ApplyCursor();
  return old;
}

Cursor GetCursor() { return g_cursor; }

void SetWindowCursor(HWND hwnd, const Cursor& c) {
  if (auto st = StateOf(hwnd)) st->cursor = c;
}

void SetInputMethodEnabled(HWND hwnd, bool on) {
  auto st = StateOf(hwnd);
  if (!st) return;
  st->inputMethodOff = !on;
  detail::EnableTextInput(hwnd, on);
}

bool IsInputMethodEnabled(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st && !st->inputMethodOff;
}

void BeginWaitCursor() {
  if (g_waitDepth++ == 0 && QGuiApplication::instance())
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void EndWaitCursor() {
  if (g_waitDepth == 0) return;
  if (--g_waitDepth == 0 && QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

bool IsWaitCursorShown() { return g_waitDepth > 0; }

// ------------------------------------------------------------------- timers
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TimerProc proc) {
  if (!hwnd) {
    if (!proc) return 0;
    return SetThreadTimer(elapseMs, [proc](UINT_PTR tid) { proc(nullptr, WM_TIMER, tid, GetTickCount()); });
  }
  auto st = StateOf(hwnd);
  if (!st) return 0;
  TimerRec& t = st->timers[id];
  if (t.qtId && st->widget) st->widget->killTimer(t.qtId);
  t.qtId = 0;
  t.elapse = std::max<UINT>(elapseMs, 10);
  t.proc = proc;
  if (ManualTimersOn()) ArmManualTimer(st.get(), id, t);
  else if (st->widget) t.qtId = st->widget->startTimer(static_cast<int>(t.elapse));
  return id ? id : 1;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
  if (!hwnd) return KillThreadTimer(id);
  auto st = StateOf(hwnd);
  if (!st) return false;
  auto it = st->timers.find(id);
  if (it == st->timers.end()) return false;
  if (it->second.qtId && st->widget) st->widget->killTimer(it->second.qtId);
  st->timers.erase(it);
  return true;
}

// ------------------------------------------------------------ test helpers
namespace test {

void SetWorkArea(const RECT& rc) { g_workAreaOverride = rc; }

void SetPaintedShapes(int on) { g_paintedShapes = on; }

std::size_t SurfaceBytes(HWND hwnd) {
  auto st = StateOf(hwnd);
  return st ? static_cast<std::size_t>(st->store.sizeInBytes()) : 0;
}

std::vector<std::uint32_t> GrabSurface(HWND hwnd) {
  auto st = StateOf(hwnd);
  if (!st || !st->widget) return {};
  PaintWhatWaits(hwnd);
  const QImage img = st->widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> px;
  px.reserve(static_cast<std::size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
    px.insert(px.end(), row, row + img.width());
  }
  return px;
}

bool FireTimer(HWND hwnd, UINT_PTR id) {
  auto st = StateOf(hwnd);
  if (!st || !st->timers.count(id)) return false;
  HandlerScope scope;
  OnWindowTimer(st, id);
  return true;
}

HWND KeptAbove(HWND hwnd) {
  auto st = StateOf(hwnd);
  QWindow* handle = st && st->widget ? st->widget->windowHandle() : nullptr;
  const bool dialog = handle && (handle->type() == Qt::Dialog || handle->type() == Qt::Tool);
  QWindow* over = dialog ? handle->transientParent() : nullptr;
  if (!over) return nullptr;
  for (const auto& w : AllWindows())
    if (w->alive && w->widget && w->widget->windowHandle() == over) return w->self;
  return nullptr;
}

bool IsTimerSet(HWND hwnd, UINT_PTR id) {
  auto st = StateOf(hwnd);
  return st && st->timers.count(id);
}

unsigned TimerInterval(HWND hwnd, UINT_PTR id) {
  auto st = StateOf(hwnd);
  if (!st) return 0;
  auto it = st->timers.find(id);
  return it == st->timers.end() ? 0 : it->second.elapse;
}

}  // namespace test
}  // namespace plat
