// Tray icons on QSystemTrayIcon, or a small stand-in window where the
// desktop has no notification area.
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <map>

#include "platform/core/codepage.h"
#include "platform/ui/testing.h"
#include "platform/ui/tray.h"
#include "platform/ui/ui_private.h"

namespace plat {

using namespace detail;

namespace {

// Longer tips are cut to this many bytes when stored, so GetTrayIconTip returns the cut text too.
constexpr size_t kTipBytes = 63;

// Posted, not sent: the owner handles it later from its queue, so a handler that deletes the icon
// does not destroy it in the middle of the icon's own event. Nothing is posted without NIF_MESSAGE
// or with a zero message number.
void Callback(const NotifyIconData& d, UINT mouseMsg) {
  if ((d.uFlags & NIF_MESSAGE) && d.uCallbackMessage)
    PostMessage(d.hWnd, d.uCallbackMessage, d.uID, static_cast<LPARAM>(mouseMsg));
}

// Stands in for the icon: the picture and the tip in a small window that
// stays on top in the corner of the work area.
class StandIn : public Window {
 public:
  // Keeps a pointer to the entry's data, which must outlive the window; later changes to that data
  // are seen at the next Place() or paint.
  explicit StandIn(const NotifyIconData* data) : data_(data) {}

  // Creates the window on the first call and afterwards moves and repaints it, so Apply can use it
  // for both adding and changing.
  void Place() {
    Dc dc;
    dc.SelectFont(DefaultFont());
    const int textW = data_->szTip.empty() ? 0 : dc.GetTextExtent(data_->szTip).cx + 8;
    // Without a tip the window is 40 wide, just the picture and its margins; a tip 100 pixels wide
    // makes it 40 + 108 = 148. The right edge stays 8 pixels from the work area's, so a longer tip
    // grows to the left.
    const int w = 4 + 32 + 4 + textW, h = 40;
    const RECT wa = GetWorkArea();
    const int x = wa.right - w - 8, y = wa.bottom - h - 8;
    if (!GetSafeHwnd()) {
      CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, data_->szTip, WS_POPUP, x, y, w, h, nullptr);
      ShowWindow(this, SW_SHOWNA);
    } else {
      SetWindowText(this, data_->szTip);
      SetWindowPos(this, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
      InvalidateRect(this, nullptr, true);
    }
  }

  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_PAINT: {
        PaintDc dc(this);
        RECT rc;
        GetClientRect(this, &rc);
        dc.FillSolidRect(rc, RGB(0x2A, 0x2D, 0x32));
        dc.FrameRect(rc, Brush::Solid(RGB(0x5A, 0x60, 0x68)));
        if (!data_->hIcon.IsNull()) dc.DrawIconEx(4, 4, data_->hIcon, 32, 32);
        RECT tr{40, 0, rc.right - 4, rc.bottom};
        dc.SelectFont(DefaultFont());
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0xE8, 0xEC, 0xF0));
        dc.DrawText(data_->szTip, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return 0;
      }
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        Callback(*data_, msg);
        return 0;
      default:
        return DefWindowProc(msg, wp, lp);
    }
  }

 private:
  const NotifyIconData* data_;
};

struct Entry {
  NotifyIconData data;
  std::unique_ptr<QSystemTrayIcon> icon;
  std::unique_ptr<StandIn> standIn;
};

using Key = std::pair<HWND, UINT>;
std::map<Key, std::unique_ptr<Entry>> g_icons;
bool g_trayOwnersObserved = false;

QIcon ToQIcon(const Icon& icon) {
  if (icon.IsNull()) return QIcon();
  return QIcon(QPixmap::fromImage(icon.data()->img));
}

// Brings what is on the screen in line with e.data; called after the data was changed.
void Apply(Entry& e) {
  if (e.icon) {
    e.icon->setIcon(ToQIcon(e.data.hIcon));
    e.icon->setToolTip(ToQString(e.data.szTip));
  } else if (e.standIn) {
    e.standIn->Place();
  }
}

void Show(Entry& e) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    e.icon = std::make_unique<QSystemTrayIcon>();
    Entry* self = &e;
    // The icon is also the connection's context object, so the connection ends with it and the
    // captured entry is not used after that.
    QObject::connect(e.icon.get(), &QSystemTrayIcon::activated, e.icon.get(),
                     [self](QSystemTrayIcon::ActivationReason why) {
                       const QPoint p = QCursor::pos();
                       // Recorded before the messages are posted, so that an owner asking for the
                       // pointer position in its handler, to place a menu for instance, gets the
                       // place of the click.
                       NoteCursorPos(POINT{p.x(), p.y()});
                       switch (why) {
                         case QSystemTrayIcon::Trigger:
                           // Qt reports one finished click; owners expect a press and a release,
                           // so both are posted in that order.
                           Callback(self->data, WM_LBUTTONDOWN);
                           Callback(self->data, WM_LBUTTONUP);
                           break;
                         case QSystemTrayIcon::DoubleClick:
                           Callback(self->data, WM_LBUTTONDBLCLK);
                           break;
                         case QSystemTrayIcon::Context:
                           Callback(self->data, WM_RBUTTONDOWN);
                           Callback(self->data, WM_RBUTTONUP);
                           break;
                         default:
                           break;
                       }
                     });
    // Picture and tip are set first, so the icon does not appear without them.
    Apply(e);
    e.icon->show();
  } else {
    e.standIn = std::make_unique<StandIn>(&e.data);
    Apply(e);
  }
}

// Registers a single observer for all icons, at the first NIM_ADD; without the flag every added
// icon would register another.
void ObserveTrayOwners() {
  if (g_trayOwnersObserved) return;
  g_trayOwnersObserved = true;
  AddDestroyObserver([](HWND h) {
    for (auto it = g_icons.begin(); it != g_icons.end();) {
      // One window may own several icons under different ids, so the walk goes on after a match;
      // erase returns the next position, which keeps the iterator valid.
      if (it->first.first == h) it = g_icons.erase(it);
      else ++it;
    }
  });
}

}  // namespace

namespace detail {
// Removes the icons during shut-down; otherwise the global map would hold its Qt objects until
// static destruction, after main has ended.
void ShutdownTray() { g_icons.clear(); }
}  // namespace detail

bool HasSystemTray() { return QSystemTrayIcon::isSystemTrayAvailable(); }

bool Shell_NotifyIcon(DWORD message, const NotifyIconData& data) {
  const Key key{data.hWnd, data.uID};
  auto it = g_icons.find(key);
  switch (message) {
    case NIM_ADD: {
      if (it != g_icons.end() || !IsWindow(data.hWnd)) return false;
      ObserveTrayOwners();
      auto e = std::make_unique<Entry>();
      e->data = data;
      // Parts not named in uFlags are stored empty, whatever the caller's record holds in them.
      e->data.szTip = (data.uFlags & NIF_TIP) ? TruncateBytes(data.szTip, kTipBytes) : std::string();
      if (!(data.uFlags & NIF_ICON)) e->data.hIcon = Icon();
      Show(*e);
      g_icons[key] = std::move(e);
      return true;
    }
    case NIM_MODIFY: {
      if (it == g_icons.end()) return false;
      NotifyIconData& d = it->second->data;
      // Flags add up, so a change never takes a part away: an icon added with NIF_ICON and NIF_TIP
      // (6) and modified with NIF_MESSAGE (1) has 7, and its callbacks begin. To remove a tip,
      // pass NIF_TIP with an empty text.
      d.uFlags |= data.uFlags;
      if (data.uFlags & NIF_MESSAGE) d.uCallbackMessage = data.uCallbackMessage;
      if (data.uFlags & NIF_ICON) d.hIcon = data.hIcon;
      if (data.uFlags & NIF_TIP) d.szTip = TruncateBytes(data.szTip, kTipBytes);
      Apply(*it->second);
      return true;
    }
    case NIM_DELETE:
      if (it == g_icons.end()) return false;
      g_icons.erase(it);
      return true;
    default:
      return false;
  }
}

bool IsTrayIconShown(HWND hwnd, UINT id) { return g_icons.count(Key{hwnd, id}) != 0; }

std::string GetTrayIconTip(HWND hwnd, UINT id) {
  auto it = g_icons.find(Key{hwnd, id});
  return it == g_icons.end() ? std::string() : it->second->data.szTip;
}

namespace test {
HWND TrayStandInWindow(HWND owner, UINT id) {
  auto it = g_icons.find(Key{owner, id});
  // Null for an unknown icon, and also for one shown in a real notification area.
  if (it == g_icons.end() || !it->second->standIn) return nullptr;
  return it->second->standIn->GetSafeHwnd();
}
}  // namespace test

}  // namespace plat
