/*
 * Works out which strip along the desktop's top edge a window takes, and tells an X11 window
 * manager about it through two window properties. Switching the reservation on or off stores the
 * flag and runs the same update, which computes the strip, compares it with the one stored in the
 * window's state and publishes only a difference. Switching off yields the empty strip, which
 * removes the properties.
 */
#include "platform/ui/screen_edge.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/ui/ui_private.h"

namespace plat {

// On a desktop of 0,0 to 1920,1080 a window from 100,0 to 900,40 has its centre at 20, above the
// middle at 540, and gives top 40, columns 100 to 899. The right side loses one because endX is
// inclusive.
EdgeStrip EdgeStripOf(const RECT& window, const RECT& desktop) {
  if (window.Width() <= 0 || window.Height() <= 0) return {};
  const int middle = desktop.top + desktop.Height() / 2;
  if (window.top + window.Height() / 2 >= middle || window.bottom <= desktop.top) return {};
  return EdgeStrip{window.bottom - desktop.top, window.left - desktop.left, window.right - 1 - desktop.left};
}

namespace detail {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  // The 0 has the server create the atom if it doesn't exist yet. Waiting for the reply is a round
  // trip, and the reply belongs to the caller, hence the free below.
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Writes the strip to the window's properties (X11 only).
void Publish(QWidget* widget, const EdgeStrip& strip) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* c = x11->connection();
  const auto win = static_cast<xcb_window_t>(widget->winId());
  const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL");
  const xcb_atom_t plain = Atom(c, "_NET_WM_STRUT");
  if (partial == XCB_ATOM_NONE || plain == XCB_ATOM_NONE) return;
  if (strip.top <= 0) {
    xcb_delete_property(c, win, partial);
    xcb_delete_property(c, win, plain);
  } else {
    const auto top = static_cast<std::uint32_t>(strip.top);
    // left, right, top, bottom, then the start and end of each edge's strip.
    const std::array<std::uint32_t, 12> values{
        0, 0, top, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(strip.startX), static_cast<std::uint32_t>(strip.endX), 0, 0};
    const std::array<std::uint32_t, 4> edges{0, 0, top, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, partial, XCB_ATOM_CARDINAL, 32, values.size(), values.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, plain, XCB_ATOM_CARDINAL, 32, edges.size(), edges.data());
  }
  // Requests wait in the connection's buffer; without the flush the change could reach the server
  // much later.
  xcb_flush(c);
}

RECT DesktopRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  if (s == nullptr) return RECT{};
  const QRect g = s->virtualGeometry();
  // Built from the width and height because RECT's right and bottom are exclusive, while QRect's
  // right() and bottom() name the last pixel.
  return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

}  // namespace

void UpdateEdgeReservation(WindowState& st) {
  // A window that neither reserves nor still holds a strip is done here, before the screen is
  // asked.
  if (!st.reservesEdge && st.edgeStrip.top == 0) return;
  const EdgeStrip strip = st.reservesEdge ? EdgeStripOf(st.normalRect, DesktopRect()) : EdgeStrip{};
  if (strip == st.edgeStrip) return;
  st.edgeStrip = strip;
  if (st.widget && !IsOffscreen()) Publish(st.widget, strip);
}

}  // namespace detail

void SetReservesScreenEdge(HWND hwnd, bool on) {
  auto st = detail::StateOf(hwnd);
  if (!st || st->parent != nullptr) return;
  st->reservesEdge = on;
  detail::UpdateEdgeReservation(*st);
}

EdgeStrip GetReservedScreenEdge(HWND hwnd) {
  auto st = detail::StateOf(hwnd);
  return st ? st->edgeStrip : EdgeStrip{};
}

}  // namespace plat
