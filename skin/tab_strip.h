#pragma once
// A row of up to 10 tabs above a page panel, drawn by the dialog that owns
// it into its paint device context. The dialog asks HitTest in its mouse
// handler, switches the page itself and calls SetCurrentTab; the strip has
// no window and no message handlers of its own.
#include <array>
#include <string>

#include "platform/ui/gdi.h"

class CTabStrip {
 public:
  static constexpr int kMaxTabs = 10;
  static constexpr int kLeftCorner = 978;
  static constexpr int kRightCorner = 979;

  // Tab i is sizes[i]'s width and height, standing on the page's top edge
  // at (x, y); the page is (left, top)-(right, bottom) moved to (x, y).
  // n is 1 to 10 (0 makes one tab, more than 10 is cut to 10).
  CTabStrip(int x, int y, const plat::RECT* sizes, int pageLeft, int pageTop, int pageRight,
            int pageBottom, int n);
  ~CTabStrip();
  CTabStrip(const CTabStrip&) = delete;
  CTabStrip& operator=(const CTabStrip&) = delete;

  // Label position (relative to the tab as drawn) and text; ignored for
  // indices outside the tabs.
  void SetTab(int i, int x, int y, const std::string& label);
  // A value above the tab count selects tab 1; not redrawn.
  void SetCurrentTab(int n);
  int GetCurrentTab() const { return m_nCurrent; }
  int GetTabCount() const { return m_nCount; }
  // The page, the tabs, then the labels.
  void Draw(plat::Dc& dc);
  // The first tab whose drawn rectangle holds the point, edges included;
  // -1 when none (also before the first Draw).
  int HitTest(int x, int y) const;
  // The tab as last drawn; all -1 outside the tabs.
  void GetTabRect(int i, plat::RECT* rc) const;
  plat::RECT GetPageRect() const { return m_rcPage; }

 private:
  struct Label {
    plat::POINT at;
    std::string text;
  };
  void DrawPage(plat::Dc& dc);
  void DrawTabs(plat::Dc& dc);
  void DrawLabels(plat::Dc& dc);

  std::array<plat::RECT, kMaxTabs> m_rcTabs{};
  plat::RECT m_rcPage;
  int m_nCount = 1;
  int m_nCurrent = 0;
  plat::Bitmap m_bmLeft;
  plat::Bitmap m_bmRight;
  std::array<plat::RECT, kMaxTabs> m_rcHit{};
  std::array<Label, kMaxTabs> m_labels{};
  plat::Font m_font;
};
