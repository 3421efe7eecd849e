/*
 * Prepares the process for the skin tests and gives them helpers to draw, to read pixels and to
 * watch messages. The application object is created before resources and shared bitmaps are
 * loaded, and deleted after the bitmaps are freed and the queue is flushed; keep that order.
 * AtlasAt and SheetAt read those shared bitmaps, so they belong between SetUp and TearDown. Tests
 * with windows call Drain or Settle before they look at the result.
 */
#include "tests/skin/skin_env.h"

#include <gtest/gtest.h>

#include "res/res.h"
#include "tests/common/drain_after_each_test.h"
#include "skin/skin_button.h"
#include "skin/skin_context.h"

namespace {

class SkinEnv : public ::testing::Environment {
 public:
  void SetUp() override {
    // Static, because the application lives on after SetUp returns and may still refer to its
    // arguments.
    static int argc = 1;
    static char name[] = "skin_tests";
    static char* argv[] = {name, nullptr};
    app_ = new plat::Application(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new tavtest::DrainAfterEachTest);
    res::Install();
    CSkinButton::LoadSharedBitmaps();
    CSkinContext::LoadSkinSheets();
  }
  void TearDown() override {
    CSkinButton::FreeSharedBitmaps();
    CSkinContext::FreeSkinSheets();
    plat::test::Flush();
    delete app_;
    app_ = nullptr;
  }

 private:
  plat::Application* app_ = nullptr;
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new SkinEnv);

}  // namespace

namespace skintest {

Canvas::Canvas(int w, int h, plat::COLORREF c) : bmp(plat::Bitmap::Create(w, h)) {
  dc = plat::Dc::CreateCompatible();
  dc.SelectBitmap(bmp);
  dc.FillSolidRect(plat::RECT{0, 0, w, h}, c);
}

plat::COLORREF AtlasAt(int x, int y) { return CSkinButton::GetSharedAtlas().GetPixel(x, y); }

plat::COLORREF SheetAt(int id, int x, int y) { return CSkinContext::GetSkinSheet(id).GetPixel(x, y); }

bool TestWindow::Open(int x, int y, int w, int h, bool visible, plat::COLORREF bk) {
  if (!CreateEx(0, "test", plat::WS_POPUP | (visible ? plat::WS_VISIBLE : 0), x, y, w, h, nullptr))
    return false;
  plat::SetWindowBackground(GetSafeHwnd(), bk);
  return true;
}

plat::LRESULT TestWindow::WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp) {
  // Logged before the hook runs, so Count and Last also see messages that the hook answers itself.
  log.push_back({msg, wp, lp});
  plat::LRESULT r = 0;
  if (hook && hook(msg, wp, lp, &r)) return r;
  if (msg == plat::WM_PAINT && paint) {
    plat::PaintDc dc(GetSafeHwnd());
    paint(dc);
    return 0;
  }
  return DefWindowProc(msg, wp, lp);
}

int TestWindow::Count(plat::UINT msg) const {
  int n = 0;
  for (const Rec& r : log) n += r.msg == msg;
  return n;
}

const TestWindow::Rec* TestWindow::Last(plat::UINT msg) const {
  // Searches from the newest entry back. The pointer leads into the log and can dangle once
  // another message is appended.
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->msg == msg) return &*it;
  return nullptr;
}

plat::COLORREF TestWindow::At(int x, int y) {
  plat::ClientDc dc(GetSafeHwnd());
  return dc.GetPixel(x, y);
}

void Drain() {
  // The number of rounds is fixed, so messages that keep queuing new ones cannot hang a test.
  for (int i = 0; i < 4; ++i) plat::test::Flush();
}

void Settle(plat::HWND hwnd) {
  Drain();
  plat::test::Grab(hwnd);
}

std::string OutPath(const std::string& name) { return std::string(TAVREL_TEST_OUT_DIR) + "/" + name; }

void PutScaled(plat::Dc& dc, const plat::Bitmap& src, plat::RECT part, int x, int y, int scale) {
  plat::Dc mem = plat::Dc::CreateCompatible(&dc);
  mem.SelectBitmap(src);
  // This mode does not blend colours: at scale 3 a source pixel becomes a plain 3 x 3 block.
  dc.SetStretchBltMode(plat::COLORONCOLOR);
  dc.StretchBlt(x, y, part.Width() * scale, part.Height() * scale, &mem, part.left, part.top,
                part.Width(), part.Height(), plat::SRCCOPY);
}

}  // namespace skintest
