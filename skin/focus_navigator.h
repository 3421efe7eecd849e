#pragma once
// Keyboard navigation of a skinned window whose controls are mostly drawn
// parts. The navigator keeps a table of focus items (rectangles of the
// owner's client area, each standing for a control or a drawn part) in
// consecutive groups, knows the current item, draws a focus frame around it
// and moves it between groups and within a group. When the focus lands on a
// spin field or a combo box it clicks it so that typing goes there. It also
// draws the small indicator at the owner's top-left that shows whether the
// owner window is active.
//
// Owners bind the keys: Tab NextGroup, Shift+Tab PrevGroup, the arrows
// MoveNextInGroup / MovePrevInGroup, Space or Enter the owner's own action
// for the current item; a mouse press calls HitTest. Owners supply their
// items by overriding RegisterItems.
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

class CSkinButton;

struct FocusItem {
  // Kinds of item.
  static constexpr int kSpinEdit = 0;
  static constexpr int kComboBox = 1;
  static constexpr int kArea = 2;
  static constexpr int kButton = 3;

  int nGroup = 0;
  plat::RECT rc;
  int nFrameStyle = 0;  // translucent frame: 0 none, 1 white, 2 grey
  plat::COLORREF crFocus = plat::ColorRef(0x939393);
  plat::COLORREF crNormal = plat::ColorRef(0xCCCCCC);
  int nKind = kArea;
  plat::Window* pWindow = nullptr;  // kinds 0 and 1: the control
  CSkinButton* pButton = nullptr;   // kind 3: the button part
};

class CFocusNavigator {
 public:
  static constexpr plat::COLORREF kFocusColour = plat::ColorRef(0x939393);

  CFocusNavigator();
  virtual ~CFocusNavigator();
  CFocusNavigator(const CFocusNavigator&) = delete;
  CFocusNavigator& operator=(const CFocusNavigator&) = delete;

  // Allocates n items, current item 0, registers the items; translucent
  // frames.
  virtual void Init(int n);
  // Registers the items again into the existing table, current item 0;
  // 1-pixel pen frames.
  virtual void Rebuild();
  // Supplied by the owner: SetItem for items 0..k-1, then SetCount(k).
  virtual void RegisterItems();
  // After each focus move by key: clicks a spin field or combo box and
  // selects its text.
  virtual void OnItemFocused();

  void SetOwner(plat::Window* owner) { m_pOwner = owner; }
  plat::Window* GetOwner() const { return m_pOwner; }

  // Fills one item (focus colour 0x939393); ignored at or beyond the capacity.
  void SetItem(int index, int group, int left, int top, int right, int bottom, int frameStyle,
               plat::COLORREF normalColour, int kind, plat::Window* control);
  void SetItem(int index, int group, int left, int top, int right, int bottom, int frameStyle,
               plat::COLORREF normalColour, int kind, CSkinButton* button);
  void SetItem(int index, int group, int left, int top, int right, int bottom, int frameStyle,
               plat::COLORREF normalColour, int kind);
  // The child's client rectangle at its place in the owner, widened by 2.
  plat::RECT GetChildRect(plat::HWND child) const;

  // The item table as the owners see it.
  int GetCurrent() const { return m_nCurrent; }
  void SetCurrent(int index) { m_nCurrent = index; }
  int GetCount() const { return m_nCount; }
  void SetCount(int count);
  int GetCapacity() const { return m_nCapacity; }
  const FocusItem& GetItem(int index) const { return m_items[static_cast<size_t>(index)]; }
  bool HasTranslucentFrames() const { return m_bTranslucent; }

  // The current item's frame in the focused look.
  void DrawFocus(plat::Dc& dc);
  void DrawItemFrame(plat::Dc& dc, int index, bool focused);

  void NextGroup();
  void PrevGroup();
  void MoveNextInGroup();
  void MovePrevInGroup();
  int NextInGroup() const;
  int PrevInGroup() const;
  int NextGroupStart() const;
  int PrevGroupStart() const;
  // The focus follows the mouse (no OnItemFocused).
  void HitTest(plat::POINT pt);
  // Sends the current item's control a left click at the item's centre.
  void ClickItem();

  // The activity indicator at (15, 0), 7 x 15, from skin sheet 988 (any
  // window's, not only a navigator owner's).
  static void DrawIndicator(plat::Dc& dc, bool active);
  void PaintIndicator(plat::Dc& dc);
  void SetActive(bool active);
  void OnActivate(int state);
  bool IsActive() const { return m_bActive; }

 private:
  bool Valid(int index) const { return index >= 0 && index < m_nCount; }
  int GroupFirst(int index) const;
  int GroupLast(int index) const;
  void MoveTo(int target);

  std::vector<FocusItem> m_items;
  plat::Window* m_pOwner = nullptr;
  bool m_bActive = false;
  int m_nCurrent = 0;
  int m_nCount = 0;
  int m_nCapacity = 0;
  bool m_bTranslucent = true;
};
