#pragma once
// The track area: the left part of a disc pane. It frames the media tree of
// the pane's display mode (the unit's discs and groups, the PC music-file
// folders, the PC music tree, or the disc databases) with a column of
// display-mode tabs, the jacket place and the context menus of the tree
// ("FILE" of menu 422 for the music files, "FuncPanel DispHD" of menu 973
// for the hard-disk unit). It forwards mouse, wheel, timer and update
// events to its tree and jacket part and returns the display mode a tab
// click selects.
//
// The jacket part and the PC music tree come from other subsystems through
// the part registry (panes/track_area_parts.h); without them the jacket
// place stays empty and mode 2 shows no tree.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>

#include "panes/source_part.h"
#include "panes/track_area_parts.h"
#include "platform/ui/gdi.h"
#include "skin/draw_element.h"
#include "skin/key_hot_spot.h"
#include "skin/mode_button.h"
#include "skin/skin_part_painter.h"

class CAppHost;
class CAppObjects;
class CMediaBase;
class CUpdateHint;

// The state the panes' mode buttons read to decide whether they are locked:
// the host's document (recording job, MD-A and DVD decks, the stereo's
// function), asked anew at every question. The source-window library
// provides it through the part registry.
std::unique_ptr<CModeSelectorState> NewDocumentModeState(CAppObjects* objects);

class CTrackArea : public CSourcePart, public CDrawElement {
 public:
  static constexpr int kMenuFile = 422;
  static constexpr int kMenuHdView = 973;
  static constexpr unsigned kCmdNewFolder = 32866;
  static constexpr unsigned kCmdNewAlbum = 32867;
  static constexpr unsigned kCmdRegisterFile = 32868;
  static constexpr unsigned kCmdAllAlbums = 32909;
  static constexpr unsigned kCmdRegisteredAlbums = 32910;
  static constexpr int kTreeScrollTag = 256;
  // The focus highlight's id of the mode buttons' stops.
  static constexpr int kFocusIdModeButtons = -17;
  static constexpr plat::COLORREF kAreaColour = 0x00916C7A;
  static constexpr plat::COLORREF kHeaderColour = 0x009A7582;
  // The pane's rectangles the area uses: 0 the tree, 8 the whole area.
  static constexpr int kRectTree = 0;
  static constexpr int kRectArea = 8;
  static constexpr int kPaneRects = 9;

  CTrackArea(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, plat::Dc* backBuffer);
  ~CTrackArea() override;
  // The whole host: the area makes the jacket and music-list parts of the part registry, which are handed it.
  CAppHost* Host() const { return m_pHost; }

  void Paint(plat::Dc& dc) override;
  void BlitAll() override { BlitRect(m_rcInner); }
  int SetCurrentItem(int item) override;

  void SetLayout(const plat::RECT* rects);
  void Rebind(FunctionSlot sourceType);
  void RebuildMediaTree(std::uint32_t viewOption);
  void OnUpdate(void* sender, std::intptr_t lHint, const CUpdateHint& hint);
  // The display mode a tab press selects, else -1 (the press went on).
  int OnLButtonDown(plat::UINT flags, int x, int y);
  void OnLButtonUp(plat::UINT flags, int x, int y);
  void OnMouseMove(plat::UINT flags, int x, int y);
  void OnLButtonDblClk(plat::UINT flags, int x, int y);
  bool OnMouseWheel(plat::UINT flags, int delta, int x, int y);
  void OnTimer(plat::UINT_PTR id);
  bool OwnsTimer(plat::UINT_PTR id) const;
  void OnContextMenu(plat::UINT flags, int screenX, int screenY);
  bool HitTestMenu(int screenX, int screenY) const;
  void SetItem(int item, bool redraw);
  // 0 for record kinds 1 and 2, 1 for kind 0, else 2.
  int GetListMode() const;
  void SetJacketFile(const std::string& name);
  // The MD's group map for the tree's group rows (a copy is kept; count 0
  // empties it).
  void SetGroupMap(const std::uint8_t* map, int count);
  // (Re)creates the repeat, play-mode and seamless buttons for the source.
  void CreateModeButtons();
  // The MD deck's seamless option (bit 2) from its button.
  void SetMdOption(int value);
  CModeButton* GetRepeatButton() const { return m_pRepeat.get(); }
  CModeButton* GetPlayModeButton() const { return m_pPlayMode.get(); }
  CModeButton* GetSeamlessButton() const { return m_pSeamless.get(); }

  // Keyboard focus spots into table from index first; the next free index.
  // Kinds: 0 the tabs (id -15), 1 the tree frame (-6), 2 the jacket (-14),
  // 16 the play-mode and repeat buttons (-17). flag 1 resets the tree's
  // focus row afterwards. AddFocusItems adds kinds 0, 16 and 1.
  int AddFocusItemsOfKind(KeyHotSpot* table, int first, int kind, int flag);
  int AddFocusItems(KeyHotSpot* table, int first, int flag);
  int GetFocusOffset() const;

  // Tabs: their count, the display mode tab i selects (-1 none), their
  // rectangles and whether a pane of these flags draws tab i.
  int GetTabCount() const { return m_nTabs; }
  int TabToMode(int tab) const;
  plat::RECT GetTabRect(int tab) const { return tab >= 0 && tab < 4 ? m_rcTabs[tab] : plat::RECT{}; }
  bool IsTabShown(int tab) const;
  CMediaBase* GetMediaTree() const { return m_pTree.get(); }
  // Whether the media tree is marked busy by a long operation (hint 30).
  bool IsTreeBusy() const;
  CJacketPartApi* GetJacket() const { return m_pJacket.get(); }
  plat::RECT GetInnerRect() const { return m_rcInner; }
  plat::RECT GetTreeFrameRect() const { return m_rcTreeFrame; }

 private:
  void CreateMediaTree();
  void PassTreeState();
  void DrawTabs(plat::Dc& dc);
  void DrawTreeFrame(plat::Dc& dc);
  void RedrawTree();
  void ShowFileMenu(int x, int y);
  void ShowHdMenu(int x, int y);
  // Which buttons a pane of this source shows and takes presses on.
  bool RepeatShown() const;
  bool PlayModeShown() const;
  bool SeamlessShown() const;
  int SlotCount() const;
  void DrawModeButtons(plat::Dc& dc);
  void RedrawModeButtons();

  plat::RECT m_rcInner{};
  std::unique_ptr<CJacketPartApi> m_pJacket;
  std::unique_ptr<CMediaBase> m_pTree;
  plat::RECT m_rcArea{};
  plat::RECT m_rcHeader{};
  plat::RECT m_rcJacketStrip{};
  plat::RECT m_rcTreeFrame{};
  plat::RECT m_rcPlayFace{}, m_rcPlayArrow{}, m_rcRepeatFace{}, m_rcRepeatArrow{};
  std::array<plat::RECT, 4> m_rcTabs{};
  int m_nTabs = 0;
  const int* m_pTabParts = nullptr;
  int m_nContextFlag = 0;
  std::uint32_t m_dwCapabilities = 0;
  std::uint32_t m_dwViewOption = 0;
  std::array<plat::RECT, kPaneRects> m_paneRects{};
  CSkinPartPainter m_frame;
  std::unique_ptr<CModeButton> m_pRepeat;
  std::unique_ptr<CModeButton> m_pPlayMode;
  std::unique_ptr<CModeButton> m_pSeamless;

 private:
  CAppHost* m_pHost;
};
