// Opens a real window on an X display (run under xvfb-run), checks that it
// is mapped and exposed and that the display shows what it painted.
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "platform/ui/ui_private.h"
#include "platform/ui/window.h"

using namespace plat;
using namespace std::chrono_literals;

namespace {

constexpr COLORREF kFill = RGB(0x2A, 0x9D, 0xC8);

class SmokeWindow : public Window {
 public:
  int paints = 0;
  std::vector<int> keys;  // the virtual keys of WM_KEYDOWN
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_KEYDOWN) keys.push_back(static_cast<int>(wp));
    if (msg == WM_PAINT) {
      PaintDc dc(this);
      dc.FillSolidRect(RECT{0, 0, 240, 120}, kFill);
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(RGB(255, 255, 255));
      RECT r{0, 0, 240, 40};
      dc.DrawText("Tavrel", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      ++paints;
      return 0;
    }
    return DefWindowProc(msg, wp, lp);
  }
};

void SendKeys(QWidget* w, const std::vector<int>& keys) {
  for (int k : keys) {
    const QString text = k == Qt::Key_A ? QStringLiteral("a") : QString();
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, text));
  }
}

// Once the desktop shows a popup or a modal box, types the keys into it.
void AnswerWithKeys(std::vector<int> keys) {
  auto* t = new QTimer;
  t->setInterval(50);
  QObject::connect(t, &QTimer::timeout, [t, keys] {
    QWidget* w = QApplication::activePopupWidget();
    if (!w) w = QApplication::activeModalWidget();
    if (!w || !w->isVisible()) return;
    t->stop();
    t->deleteLater();
    SendKeys(w, keys);
  });
  t->start();
}

// The desktop's own menu and box, and typing into an edit field.
bool Services(HWND owner) {
  Menu m = CreatePopupMenu();
  m.AppendMenu(MF_STRING, 1, "&First");
  m.AppendMenu(MF_STRING, 2, "&Second");
  AnswerWithKeys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  const UINT_PTR picked = m.TrackPopupMenu(TPM_RETURNCMD, 60, 60, owner);
  std::printf("menu picked %lu\n", static_cast<unsigned long>(picked));
  AnswerWithKeys({Qt::Key_Return});
  const int answer = MessageBox(owner, "Overwrite?", "", MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING);
  std::printf("box answered %d\n", answer);
  Edit e;
  e.Create(WS_VISIBLE | WS_BORDER, RECT{10, 10, 200, 32}, owner, 1000);
  SetFocus(&e);
  SendKeys(detail::StateOf(&e)->widget, {Qt::Key_A, Qt::Key_A});
  PumpWaitUntil([&] { return e.GetText() == "aa"; }, 10s);
  std::printf("edit holds '%s'\n", e.GetText().c_str());
  return picked == 2 && answer == IDNO && e.GetText() == "aa";
}

// Tab reaches the focused window as a key even when a child could take
// the toolkit's focus: the windows move their own focus.
bool TabIsAKey(SmokeWindow& w) {
  SmokeWindow child;
  child.CreateEx(0, "", WS_CHILD | WS_VISIBLE, 0, 80, 40, 40, &w);
  SetFocus(&w);
  w.keys.clear();
  SendKeys(detail::StateOf(&w)->widget, {Qt::Key_Tab});
  PumpWaitUntil([&] { return !w.keys.empty(); }, 5s);
  std::printf("keys after Tab: %zu\n", w.keys.size());
  return w.keys == std::vector<int>{VK_TAB};
}

}  // namespace

int main(int argc, char** argv) {
  Application app(argc, argv);
  std::printf("platform: %s\n", Application::PlatformName());
  SmokeWindow w;
  if (!w.CreateEx(0, "Tavrel smoke", WS_POPUP | WS_VISIBLE, 40, 40, 240, 120, nullptr)) {
    std::printf("could not create the window\n");
    return 1;
  }
  if (!PumpWaitUntil([&] { return test::IsExposed(&w) && w.paints > 0; }, 20s)) {
    std::printf("window not exposed or not painted (paints %d)\n", w.paints);
    return 1;
  }
  // Let the display catch up with the painted picture, then read it back.
  bool ok = PumpWaitUntil(
      [&] {
        Bitmap shot = test::GrabFromScreen(&w);
        return !shot.IsNull() && shot.GetPixel(120, 90) == kFill && shot.GetPixel(5, 110) == kFill;
      },
      20s);
  Bitmap shot = test::GrabFromScreen(&w);
  std::printf("grabbed %dx%d, pixel %06x\n", shot.Width(), shot.Height(),
              shot.IsNull() ? 0u : shot.GetPixel(120, 90));
  if (!ok) {
    std::printf("the display does not show the painted window\n");
    return 1;
  }
  if (!TabIsAKey(w)) {
    std::printf("Tab did not reach the window as a key\n");
    return 1;
  }
  if (!Services(&w)) {
    std::printf("the desktop's menu, box or edit field did not work\n");
    return 1;
  }
  std::printf("ok\n");
  return 0;
}
