#pragma once
// Inside the window layer only: the Qt side of windows, pictures and the
// pump. Nothing outside platform/ui includes this.
#include <QCursor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QThread>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/screen_edge.h"
#include "platform/ui/window.h"

class QMimeData;

namespace plat::detail {

// ------------------------------------------------------------- GDI records
// A text as it stands on a picture: where it was drawn, whether the box
// it was given cut it, and what else drawn there it meets. Kept only while
// the screen's texts are recorded (screen_text.cpp).
struct TextItem {
  QRect box;
  QString text;
  bool clipped = false;
  QRect ink;           // its glyphs' pixels; empty when not known
  QRgb colour = 0;     // of its glyphs
  QRgb back = 0;       // what lay under it when it was drawn
  std::optional<QRgb> shadow;  // the colour of the same text drawn beside it
  bool field = false;  // an edit field's text (see DcState::fieldTexts)
  // Its pixels are not checked: copied at another size, or changed as a
  // whole by a raster operation (a selection inverted over it).
  bool unchecked = false;
  QString meets;       // what it lies over or touches; empty when nothing
  bool told = false;   // `meets` was told
  std::uint64_t drawn = 0;  // when it came onto the picture (DrawingStep)
};
using TextItems = std::vector<TextItem>;

struct BitmapData {
  QImage img;  // Format_RGB32
  TextItems texts;
};

struct FontData {
  LogFont lf;
  QFont font;
  TextMetric tm;
  // Widths of texts already measured in this font: the text calls measure
  // the same texts on every repaint, and each measure shapes the text anew.
  // Bounded; locked, as a font may paint off the user-interface thread.
  mutable std::mutex widthLock;
  mutable QHash<QString, int> widths;
  // Texts already shaped in this font, drawn again as their glyphs: shaping
  // and finding the font's engines cost most of a short text's drawing.
  // Bounded, under the same lock.
  mutable QHash<QString, QList<QGlyphRun>> shaped;
};

struct RegionData {
  QRegion rgn;
};

struct IconData {
  QImage img;  // Format_ARGB32_Premultiplied
  POINT hot;
};

QString ToQString(const std::string& codePageBytes);
std::string FromQString(const QString& s);
inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) {
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
inline QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQRgb(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }
QFont MakeQFont(const LogFont& lf, TextMetric* tm);
const Font& DefaultFont();

// ------------------------------------------------------------- device context
struct DcSaved {
  Bitmap bitmap;
  Font font;
  Pen pen;
  Brush brush;
  COLORREF text, bk;
  int bkMode, stretchMode;
  bool hasClip;
  QRegion clip;
  POINT pos;
};

struct WindowState;

// What one drawing call may draw: one rectangle in the usual case (no clip,
// or a clip of one rectangle), else a region; iterated as rectangles.
class DrawArea {
 public:
  explicit DrawArea(const QRect& r) : m_rect(r) {}
  explicit DrawArea(QRegion r) : m_region(std::move(r)), m_isRegion(true) {}
  DrawArea& operator&=(const QRect& r) {
    if (m_isRegion) m_region &= r;
    else m_rect &= r;
    return *this;
  }
  bool isRect() const { return !m_isRegion; }
  bool isEmpty() const { return m_isRegion ? m_region.isEmpty() : m_rect.isEmpty(); }
  QRect boundingRect() const { return m_isRegion ? m_region.boundingRect() : m_rect; }
  QRegion region() const { return m_isRegion ? m_region : QRegion(m_rect); }
  const QRect* begin() const { return m_isRegion ? m_region.begin() : &m_rect; }
  const QRect* end() const {
    if (m_isRegion) return m_region.end();
    return m_rect.isEmpty() ? &m_rect : &m_rect + 1;
  }

 private:
  QRect m_rect;
  QRegion m_region;
  bool m_isRegion = false;
};

struct DcState {
  // The picture drawn into: the selected bitmap, or the window's surface.
  Bitmap bitmap;
  std::shared_ptr<WindowState> window;  // window contexts
  bool isPaint = false;
  Font font;
  Pen pen;
  Brush brush = Brush::Solid(RGB(255, 255, 255));
  COLORREF text = RGB(0, 0, 0);
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int stretchMode = BLACKONWHITE;
  POINT brushOrg;
  bool hasClip = false;
  QRegion clip;  // device coordinates, when hasClip
  POINT pos;
  // Window contexts: what was drawn since the last show. Its bounds under
  // the clip in force, and what was drawn under the clips before it: the
  // bounds of what was drawn under clips of one rectangle, and what was
  // drawn under clips of several (a paint that draws at two ends of its
  // window shows those two parts, not all that lies between them).
  QRect dirty;
  QRect dirtyBeforeBounds;
  QRegion dirtyBefore;
  // A paint's context: the part of the window it repaints (outside it the
  // picture stays as it was shown).
  QRegion repaint;
  bool hasRepaint = false;
  // The texts of an edit field: they scroll past the field's sides and its
  // selection and caret are drawn on them by design, so the text-fit check
  // asks only that the field's top and bottom do not cut them.
  bool fieldTexts = false;
  std::vector<DcSaved> saved;

  // The picture drawing goes to; null when there is none, and for a window
  // not shown that has no picture yet (drawing there shows nothing, so none
  // is made for it).
  QImage* Target();
  const QImage* Target() const;
  // The picture read from (a copy's source, a pixel asked for): a window's
  // is made if it has none yet.
  const QImage* Pixels();
  // The picture's rectangle, a window's whether or not its picture is made.
  QRect Bounds() const;
  // A window context outside painting whose window is not shown.
  bool Hidden() const;
  // What may be drawn: surface bounds, clip, window visibility.
  QRegion Drawable() const;
  // Drawable() & want, without building regions where it is one rectangle.
  DrawArea Area(const QRect& want) const;
  // Whether the one point is in Drawable(), without building the region.
  bool PointDrawable(int x, int y) const;
  void Touch(const QRect& r);
  // Before the clip changes: what was drawn under it is kept apart.
  void ClipChanging();
  void Flush();  // shows the dirty part of a window context
  TextItems* Texts();  // the texts of the picture drawn into; null when none
};

// ------------------------------------------------------------ screen texts
// While the texts on the screen are recorded (TAVREL_SCREEN_TEXT names the
// file they are written to, or a test watches clipped texts), every text
// drawn is kept with the picture it was drawn on and follows that picture
// when it is copied onto another; whatever is drawn over a text's middle
// wipes it. The file lists every shown window with its texts, and the
// desktop's own widgets (menus, boxes, fields), in screen coordinates.
bool RecordingTexts();
// Before a text's glyphs go onto the picture: the picture under and around
// its ink (`item.ink`) gives its background, and the texts already there
// whose glyphs it meets go into `item.meets`.
void LookUnderText(DcState& s, TextItem& item);
// A text drawn.
void NoteText(DcState& s, TextItem item);
// Drawing done on `area` of the picture: one that covers it (paints every
// pixel, in `colour` when it is one colour) wipes the texts whose middle it
// covers, and a text whose glyphs it paints over in part meets it; a raster
// operation changes the area's pixels as a whole (an inverted selection, a
// masked face); a shape draws some pixels inside it (a line, a frame).
enum class Drawn { kCover, kRaster, kShape };
void NoteDrawn(DcState& s, const QRegion& area, Drawn kind, std::optional<QRgb> colour = std::nullopt);
// A thin piece of a line drawn on a window (checked against its controls).
void NoteLine(DcState& s, const QRect& piece);
// A window context begins and ends: when the window's last one ends, the
// texts drawn on it are checked as they show (what else is drawn around
// their glyphs, the controls beside them, the lines under its controls),
// and the texts that meet something are told.
void BeginWindowContext(DcState& s);
void EndWindowContext(DcState& s);
// A copy of the source picture's texts inside `from` onto `to` of the target.
// `painted`, when given, is the part of `to` the clip let through: only
// there is the copy drawn over what was shown.
void NoteCopy(DcState& dst, const TextItems* src, const QRect& from, const QRect& to, bool covers,
              const QRegion* painted = nullptr);
// A text that did not fit its box (the text-fit check).
void NoteClipped(const QString& text, const QRect& box, int inkWidth, int inkHeight);
// The window whose handler is running (clipped texts are told with it).
void EnterHandler(HWND hwnd);
void LeaveHandler();
// The recorded screen changed: the file is written again soon.
void ScreenChanged();

// ------------------------------------------------------------------ windows
struct TimerRec {
  UINT elapse = 0;
  TimerProc proc = nullptr;
  int qtId = 0;            // real timers
  std::uint64_t due = 0;   // manual timers: test-clock time
  std::uint64_t seq = 0;   // order among equal due times
};

class HostWidget;

// The geometries the layer asked the desktop to give a top-level window,
// oldest first, until the desktop reports them back. The desktop reports
// each in turn, and a report may come after the layer has asked for a
// newer geometry: that late report is not followed, or the window would
// take an old size at its new place for a while (a border drag would move
// the edge the user holds still). The toolkit makes a report of the size
// the desktop reported and the place the window has when the toolkit
// handles it: an older asked size may come at a newer asked place, and is
// late too. A report of a geometry never asked for is the desktop's own
// placement, and is followed.
class AskedGeometries {
 public:
  void Asked(const QRect& r);
  // Whether the desktop's report of `r` is to be followed. A report comes
  // as a resize and a move of the same geometry: both get the same answer.
  bool Follows(const QRect& r);
  bool Waiting() const { return !asked_.empty(); }
  bool Newest(const QRect& r) const { return !asked_.empty() && asked_.back() == r; }

 private:
  std::deque<QRect> asked_;
};

struct WindowState {
  Window* self = nullptr;      // null once destroyed
  std::uint64_t serial = 0;
  bool alive = false;          // created and not destroyed
  QPointer<HostWidget> widget;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;       // WS_CHILD
  HWND owner = nullptr;        // top-level owned windows
  UINT id = 0;
  std::string title;
  bool enabled = true;
  bool visible = false;
  bool minimized = false;
  bool awaitingExpose = false;       // top-level: shown, and not exposed on the desktop since
  bool minimizeWhenExposed = false;  // minimized once the desktop shows it (ShowWindow)
  RECT normalRect;             // top-level: screen; child: parent client
  // The client area's size, and its picture (RGB32, on store's pixels). The
  // picture is made when something is first drawn that can show (a paint,
  // or drawing on the window while it is shown), not with the window: a
  // window never shown holds none, and until it has one it is all its
  // background. It goes with the window.
  QSize size{-1, -1};
  QImage surface;
  QImage store;                // the pixels: only grows, so resizing neither allocates nor copies
  QRegion invalid;
  bool eraseBg = false;
  bool paintQueued = false;
  std::uint64_t paintsBegun = 0;     // paint contexts begun on it (gdi.cpp's PaintDc)
  bool repaintWholeOnResize = true;  // SetRepaintWholeOnResize
  bool resizedSinceRepaint = false;  // top-level: resized, the toolkit's repaint to come
  // Top-level: its border is being dragged, and the toolkit's window is kept
  // at least as large as the window, its shape cutting it to the window's
  // size (window.cpp, SizeWithSlack).
  bool sizingSlack = false;
  AskedGeometries asked;       // top-level: geometries asked of the desktop, not yet reported
  bool echoingGeometry = false;  // the toolkit tells the window a geometry the layer gives it
  QRegion lastToolkitRepaint;  // the region of the toolkit's last paint event
  COLORREF background = RGB(240, 240, 240);
  Cursor cursor;
  Icon icon;                   // SetWindowIcon: what the desktop shows for the window
  bool hasShape = false;
  QRegion shape;
  std::map<UINT_PTR, TimerRec> timers;
  int depth = 0;               // handlers of this window running now
  int openContexts = 0;        // device contexts on its picture now
  QRect textCheckArea;         // drawn on since its texts were last checked
  // The lines drawn since then, each with its DrawingStep.
  std::vector<std::pair<QRect, std::uint64_t>> textCheckLines;
  bool autoDelete = false;
  bool deletePending = false;
  bool everShown = false;
  bool acceptFiles = false;    // DragAcceptFiles
  bool inputMethodOff = false; // SetInputMethodEnabled(false)
  TextItems texts;             // the texts on the surface (screen_text.cpp)
  bool reservesEdge = false;   // SetReservesScreenEdge
  EdgeStrip edgeStrip;         // the strip given to the desktop (screen_edge.cpp)

  HWND hwnd() const { return alive ? self : nullptr; }
  QRect ClientRect() const { return QRect(QPoint(0, 0), size.expandedTo(QSize(0, 0))); }
};

std::shared_ptr<WindowState> StateOf(HWND hwnd);  // null when not a window
std::vector<std::shared_ptr<WindowState>> AllWindows();  // creation order
// Calls the handler with dispatch bookkeeping (deferred deletion).
LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// A queued message (posted or input): pre-translation, then Dispatch.
void DispatchQueued(MSG* msg);
void ResizeSurface(WindowState& st, int w, int h);
// The window's picture, made now (filled with its background) if it has
// none yet; null while the window has no area or is destroyed.
QImage* MakeSurface(WindowState& st);
void Invalidate(WindowState& st, const QRegion& r, bool erase);
void QueuePaint(WindowState& st);  // a WM_PAINT when part is invalid
// UpdateWindow, again while the paints ask for more (a focus mark's ring),
// a few times at most: a handler that asks at every paint does not hold us.
void PaintWhatWaits(HWND hwnd);
void DestroyAll();  // application shut-down
// Gives the desktop the strip a reserving window covers now.
void UpdateEdgeReservation(WindowState& st);

class HostWidget : public QWidget {
 public:
  HostWidget(std::shared_ptr<WindowState> st, QWidget* parent, Qt::WindowFlags f);
  std::weak_ptr<WindowState> st;
  bool internalGeometry = false;  // a geometry change the layer made itself
  // Follows the desktop's exposures of this top-level (ShowWindow's minimize
  // of a window shown a moment ago waits for one).
  void WatchExposure();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  // Tab and Shift+Tab are keys like any other here: the windows move their
  // own focus (dialogs, focus navigators), so the toolkit's focus chain
  // takes none of them.
  bool focusNextPrevChild(bool) override { return false; }
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  QRect ReportedGeometry() const;
  bool FollowsReport(WindowState& s) const;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;
};

// Local paths (the file system's bytes) of the files in a drag, in order.
std::vector<std::string> LocalFilesOf(const QMimeData* mime);
// Posts WM_DROPFILES with the files to the window (shell.cpp).
void DeliverDrop(HWND hwnd, POINT client, std::vector<std::string> files);
// Lets the desktop's input method type into the window (edit fields).
void EnableTextInput(HWND hwnd, bool on);

// Services that keep records per window forget them when it goes.
void AddDestroyObserver(std::function<void(HWND)> fn);
// The pointer position as the desktop reports it outside our windows
// (tray clicks): recorded without moving the pointer.
void NoteCursorPos(POINT screen);
// Around a modal loop that the desktop's own widgets run (message boxes,
// menus): the mouse is released first, and the button states forgotten
// afterwards (their releases went to the other widget).
void BeginForeignModal();
void EndForeignModal();
// A top-level the desktop keeps above `over` (a dialog transient for it),
// whether `over` owns it or not; an ownership it does not make (the window
// is neither disabled nor destroyed with `over`). Made before the window is
// first shown.
void KeepAbove(HWND hwnd, HWND over);
// Application shut-down of the services (sound thread, tray icons).
void ShutdownServices();
void ShutdownShell();
void ShutdownTray();
void ShutdownSound();
// A box, menu or dialog that nobody can answer (no display, no hook).
void ReportUnanswered(const std::string& what);

// ------------------------------------------------------------------- input
enum class MouseKind { Down, Up, DoubleClick, Move, Wheel };
// Routes one mouse event given in screen coordinates to `target` (or the
// capture window): hit test, cursor, drag by the body, the message.
void RouteMouse(HWND target, MouseKind kind, int button /*0 L,1 R,2 M*/, POINT screen,
                WPARAM extraMods, int wheelDelta);
// A key to the target (or the focus window): its key message, and for a
// key pressed the characters it typed (UTF-8, as RouteTypedText sends
// them).
void RouteKey(HWND target, bool down, int vk, const std::string& chars, bool autoRepeat);
// Typed characters (UTF-8, composed first) to h as copies of `base`
// (WM_CHAR or WM_SYSCHAR) with the bytes of the code page; a character the
// code page lacks is first offered as WM_UNICHAR, and comes as '?' unless
// the window took it.
void RouteTypedText(HWND h, const MSG& base, const std::string& utf8);
void SetKeyDown(int vk, bool down);
WPARAM CurrentMkFlags();
int VkFromQtKey(int qtKey, bool keypad);

// ------------------------------------------------------------------- pump
// Counts handled events so that a pump turn knows whether it did anything.
extern std::atomic<std::uint64_t> g_handled;
// Handlers of ours running now (input, posted messages, timers, paints).
extern int g_handlerDepth;
struct HandlerScope {
  HandlerScope() { ++g_handlerDepth; ++g_handled; }
  ~HandlerScope() { --g_handlerDepth; }
};
bool PumpTurn(std::chrono::milliseconds maxWait);
// Deletes the auto-delete windows destroyed but not yet deleted (their
// turn never comes once the main loop has ended).
void DeleteWindowsLeftPending();
void PostInternal(std::function<void()> fn, bool lowPriority = false);
// Messages or tasks wait in the queue (the paints, which come after them,
// not counted).
bool MessagesWaiting();
bool ManualTimersOn();
void ArmManualTimer(WindowState* st, UINT_PTR id, TimerRec& t);
void OnWindowTimer(const std::shared_ptr<WindowState>& st, UINT_PTR id);
void ApplyCursor();
bool IsOffscreen();
// Whether shaped top-levels paint see-through pixels outside their shapes
// (the desktop does not cut them).
bool PaintsShapes();

// A rectangle of `size` centred over `over`, moved inside `work` (its
// top-left kept inside when it is larger).
RECT CentredOver(const RECT& over, SIZE size, const RECT& work);

}  // namespace plat::detail
