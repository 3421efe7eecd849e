// Opens a real window on an X display (run under xvfb-run), checks that it
// is mapped and exposed and that the display shows what it painted.
#include <chrono>
#include <cstdio>

#include "platform/ui/app.h"
#include "platform/ui/testing.h"
#include "platform/ui/window.h"

using namespace plat;
using namespace std::chrono_literals;

namespace {

constexpr COLORREF kFill = RGB(0x2A, 0x9D, 0xC8);

class SmokeWindow : public Window {
 public:
  int paints = 0;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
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
  std::printf("ok\n");
  return 0;
}
