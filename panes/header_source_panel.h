#pragma once
// CHeaderSourcePanel: the source panel of the information pane. It shows
// one record of a disc database (chosen in the pane's source selector)
// rather than a unit's live contents: in list mode 0 a disc record with
// the header (artist, genre, URL), the label with its titles and the list
// of its tracks; in list mode 1 (no record, or a folder record) the list
// of discs. Only the file-edit button panel is made. A small button at the
// panel's top right opens the "New Mode(MD Only)" menu.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "panes/source_panel.h"
#include "panes/source_selector.h"

class CMdTrackListPart;
class CPaneHeader;
class CPccdPaneItem;
class CTrackListPart;

class CHeaderSourcePanel : public CSourcePanel, public CMediaSourceBinding {
 public:
  static constexpr plat::COLORREF kListBackground = 0x8F878A;
  static constexpr plat::COLORREF kUpperBackground = 0x968E91;
  static constexpr plat::COLORREF kListFrame = 0x665A5E;
  static constexpr plat::COLORREF kRowAreaColour = 0x7B5C64;
  static constexpr int kModeMenu = 429;
  static constexpr int kModeMenuPopup = 4;
  static constexpr int kModeAreaWidth = 50;
  static constexpr int kModeAreaHeight = 12;
  // The menu button's image (res: 2471 to 2473).
  static constexpr int kButtonWidth = 10;
  static constexpr int kButtonHeight = 15;
  // The button's looks.
  static constexpr int kLookNormal = 0;
  static constexpr int kLookHover = 1;
  static constexpr int kLookPressed = 2;
  // Hit-test answers.
  static constexpr int kHitLabelArea = 1;
  static constexpr int kHitTrackList = 2;
  static constexpr int kHitElsewhere = 2048;

  CHeaderSourcePanel(CAppHost* host, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags, int dbIndex, plat::Dc* backBuffer);
  ~CHeaderSourcePanel() override;

  void Create(TitleMode titleMode, int listMode) override;
  void OnLButtonDown(plat::UINT flags, int x, int y) override;
  void OnMouseMove(plat::UINT flags, int x, int y) override;
  void OnLButtonUp(plat::UINT flags, int x, int y) override;
  // From the pane's layout record: the header, the label, the tracks (in
  // the record's second track-list rectangle, below the header) and the
  // discs (down to 9 pixels above area 1's bottom).
  void Layout(PanelRecord record) override;
  int HitTest(plat::POINT pt) override;
  void OnUpdate(void* sender, int kind, const CUpdateHint& hint) override;
  void SetSourceType(FunctionSlot) override {}
  void SetListMode(int mode) override;
  void SetMediaSelection(int node, int kind, int position) override;
  void OnLButtonDblClk(plat::UINT flags, int x, int y) override;
  void DrawDecorations(plat::Dc& dc) override;
  void DrawModeButtonArea(plat::Dc& dc) override;
  void DrawCaption(plat::Dc&) override {}
  CSkinListBase* GetShownList() override;
  void Paint(plat::Dc& dc) override;
  // The titles of the disc record the track list shows.
  void CopyTitles() override;

  int AddKeyHotSpots(KeyHotSpot* table, int index, bool reset) override;
  int AddFileEditHotSpots(KeyHotSpot* table, int index) override;
  int AddPartHotSpot(KeyHotSpot* table, int index, int kind, bool reset) override;
  // Menu 429's "New Mode(MD Only)" pop-up, checked by the track list's
  // mode word, right-aligned under the button; the owner view gets the
  // command. The command chosen, 0 for none.
  virtual int PopupModeMenu();
  void SetDatabaseIndex(int index);
  void SetButtonLook(int look);
  int GetButtonLook() const { return m_nLook; }

  CPaneHeader* GetHeader() const { return m_pPaneHeader.get(); }
  CPccdPaneItem* GetPaneItem() const { return m_pItem; }
  CMdTrackListPart* GetTracks() const { return m_pTracks.get(); }
  CTrackListPart* GetDiscs() const { return m_pDiscs.get(); }
  plat::RECT GetModeArea() const { return m_rcModeArea; }
  plat::RECT GetButtonRect() const { return m_rcButton; }

  // Its own list and upper backgrounds: the base's 8-part frames cut in
  // the pane's colours from the atlas (x 3708 and 3720), over area 1 and
  // area 3.
  static constexpr int kInfoListBackX = 3708;
  static constexpr int kInfoUpperBackX = 3720;

  void DrawListBackground(plat::Dc& dc) override;
  void DrawUpperBackground(plat::Dc& dc, bool keep) override;
  // A line around the track list.
  void DrawListFrame(plat::Dc& dc) override;
  // Its own backgrounds, the two panel-frame painters and the first 13
  // caption parts.
  void InitListBackground() override;
  void InitUpperBackground() override;
  void InitSkins() override;

 private:
  int SelectedDiscs() const;
  // The file-edit panel takes the list mode as its selection kind and the
  // selected discs as its selection flag, then refreshes.
  void TellFileEditSelection();
  void RedrawModeArea();
  void TellShownList(const CUpdateHint& hint);
  bool Ready() const { return m_pTracks && m_pDiscs && m_pItem; }

  std::unique_ptr<CPaneHeader> m_pPaneHeader;
  std::unique_ptr<CMdTrackListPart> m_pTracks;
  std::unique_ptr<CTrackListPart> m_pDiscs;
  CPccdPaneItem* m_pItem = nullptr;  // the panel's label
  CSkinListBase* m_pShown = nullptr;
  plat::RECT m_rcArea1{}, m_rcArea2{}, m_rcArea3{};
  plat::RECT m_rcButton{};
  int m_nLook = kLookNormal;
};
