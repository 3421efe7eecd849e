#pragma once
// The strip between the two panes of the split source views: one button
// that asks the owning view to register the main pane's chosen tracks
// (hint 148), into the music library (CPcmToolBar) or into the hard-disk
// unit's play list shown on the right (CPlayToolBar). Window-less: the
// owning view forwards paint, mouse, tool-tip and hint traffic to it.
//
// The two bars share this code; what differs is a row of ToolBarTable and
// the rule that greys the button.
//
// User-interface thread only.
#include <cstdint>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "platform/ui/tooltip.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppObjects;
class CUpdateHint;

struct ToolBarTable {
  int width;           // the button's size (height 30)
  int glyphX, glyphY;  // its faces in the shared glyph atlas
  bool centred;        // centred in the bar, else at its left edge
  int tipText;         // string id of the tool tip
  bool followsSource;  // hint 22 rebinds the bar's source
};

namespace toolbar {
extern const ToolBarTable kLibrary;
extern const ToolBarTable kPlayList;
inline constexpr int kToolId = 313;
inline constexpr HintCode kHintRegister = HintCode::kCopyToSecondPane;
inline constexpr int kFocusId = -5;
inline constexpr int kFocusKey = 65;
inline constexpr plat::COLORREF kFill = 0x00CCCCCC;
}  // namespace toolbar

class CPcmToolBar : public CSourcePart {
 public:
  CPcmToolBar(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);
  ~CPcmToolBar() override;

  void Create(int left, int top, int right, int bottom);
  void SetRect(int left, int top, int right, int bottom);
  void Move(int width, int height, int x, int y) { SetRect(x, y, x + width, y + height); }
  void Draw(plat::Dc& dc);
  // Stores the item (the music-list bar also as its album); redraw 1
  // draws the bar at once.
  int SetCurrentItem(int item) override;
  void SetCurrentItem(int item, int redraw);
  void OnUpdate(void* sender, int status, const CUpdateHint& hint);
  // 1 when the button took the press.
  int OnLButtonDown(plat::UINT flags, int x, int y);
  int AddFocusStop(KeyHotSpot* table, int index) const;
  int RelayToolTipEvent(const plat::MSG* msg);
  // The tip's text for tool 313.
  bool OnToolTipNeedText(plat::ToolTipText* request) const;

  const plat::RECT& GetButtonRect() const { return m_rcButton; }
  std::uint32_t GetButtonState() const { return m_button.GetState(); }
  int GetAlbum() const { return m_nAlbum; }
  const plat::ToolTip& ToolTips() const { return m_toolTip; }

 protected:
  CPcmToolBar(CAppObjects* objects, CAppFrames* frames, const ToolBarTable& table, FunctionSlot sourceType, plat::Window* view,
              std::uint32_t flags);
  // The greying rule of the bar, by the hint.
  virtual void UpdateButtonState(const CUpdateHint& hint);
  void SetButtonState(std::uint32_t state);

 private:
  plat::HWND OwnerWindow() const;
  void DrawNow();

  const ToolBarTable& m_table;
  CSkinButton m_button;
  CSkinPartPainter m_strip;
  plat::RECT m_rcBar{};
  plat::RECT m_rcButton{};
  plat::ToolTip m_toolTip;
  int m_nAlbum = 0;
};

class CPlayToolBar : public CPcmToolBar {
 public:
  CPlayToolBar(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags);

 protected:
  void UpdateButtonState(const CUpdateHint& hint) override;
};
