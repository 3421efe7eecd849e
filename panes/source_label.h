#pragma once
// CSourceLabel: the label strip at the top of a source pane. A name box at
// its left names the source and its current disc ("CD3", "MD", "PCCD",
// "02" ...); beside it the disc title stands on one line, or on two (both
// title variants) when the pane's title mode asks for two. A press on the
// title opens an edit box (control 1000) over the pressed line; the text
// is written back to the unit model when the edit ends, and Tab moves from
// line 1 to line 2. A press on the name box starts a drag of the whole
// disc (command 33 to the owner); while something is dragged over it the
// label frames itself in orange.
//
// The label is window-less: the owner view paints it through its drawing
// element, whose back-buffer copies spare the open edit box.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "app/deck_error.h"
#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "skin/draw_element.h"
#include "skin/title_edit.h"
#include "units/title_mode.h"

class CAppFrames;
class CAppObjects;
class CUpdateHint;

class CSourceLabel : public CSourcePart {
 public:
  static constexpr plat::UINT kEditControlId = 1000;
  static constexpr plat::COLORREF kDragFrameColour = 0x4080FF;
  static constexpr plat::COLORREF kFrameColour = 0xAC847C;
  static constexpr plat::COLORREF kTitleFrameColour = 0x954332;
  // The text limits of the edit box.
  static constexpr int kLimitMd = 1792;
  static constexpr int kLimitHd = 127;
  static constexpr int kLimitOther = 256;

  struct Colours {
    plat::COLORREF back, text, textBack;
  };
  // Normal, highlighted (pressed or editing), the information pane's.
  static constexpr Colours kColours[3] = {
      {0xAC847C, 0xFFFFFF, 0xA95645}, {0x0DBFF2, 0x000000, 0x00F0FF}, {0x8F878A, 0xFFFFFF, 0x7B5C64}};

  CSourceLabel(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
               plat::Dc* backBuffer);
  ~CSourceLabel() override;

  int SetCurrentItem(int item) override;
  virtual void OnUpdate(const CUpdateHint& hint);
  // Ends an open edit, writing a changed text; unless close is set, a
  // two-line edit moves on to the other line (backward: line 2 to 1).
  virtual void EndTitleEdit(bool close, bool backward);
  virtual void DrawSourceName(plat::Dc& dc);
  virtual void GetTitleTexts(std::string* first, std::string* second);
  virtual void GetEditText(std::string* text, int line);
  virtual void GetDiscTitleVariant(int variant, std::string* text);
  virtual void OnClickTitle(int x, int y);
  virtual bool IsHighlighted();
  virtual bool IsTwoLine() const;

  // The name box text of the source and item.
  std::string GetSourceName();
  void SetRect(int left, int top, int right, int bottom);
  plat::RECT GetRect() const { return m_rc; }
  plat::RECT GetTitleRect() const { return m_rcTitle; }
  // After the label's right side moved from wasRight: where its picture
  // starts to depend on it. The name box keeps its place and size; a title
  // that shows whole in either width ends before the title's place does,
  // a cut one changes from its start.
  int WidthChangeLeft(int wasRight);
  plat::RECT GetNameBox() const { return m_rcNameBox; }
  // The name box for the current name in the label's font (selected in dc).
  void PlaceNameBox(const plat::Dc& dc);
  void SetTitleMode(TitleMode mode) { m_titleMode = mode; }
  TitleMode GetTitleMode() const { return m_titleMode; }
  void SetNameMode(int a, int b, int c);
  void SetNameModeEx(int a, int b, int c);
  void OnLButtonDown(plat::UINT flags, int x, int y);
  void BeginTitleEdit(int item, int line, bool editable);
  void CancelTitleEdit();
  void SetBusy(int flag);
  void SetSource(FunctionSlot sourceType);
  void SetGroupMode(bool on) { m_bGroupMode = on; }
  void DrawDragFrame(int x, int y);
  plat::RECT GetHitRect() const;
  void RedrawNow();
  void DrawNow(plat::Dc& dc);
  bool IsPressed() const { return m_bPressed; }
  bool GetWriteBack() const { return m_bWriteBack; }
  CTitleEdit* GetEditBox() const { return m_pEdit.get(); }
  int GetEditLine() const { return m_nEditLine; }
  plat::RECT GetEditRect() const { return m_rcEdit; }
  CDrawElement& DrawElement() { return m_draw; }
  void Paint(plat::Dc& dc);
  // The media selection of a pane that shows a database record (node,
  // node kind, position); the node starts at -1.
  void SetFileContext(int node, int kind, int position) {
    m_fileContext[0] = node;
    m_fileContext[1] = kind;
    m_fileContext[2] = position;
  }
  const int* GetFileContext() const { return m_fileContext; }

 protected:
  void Redraw();
  // Deletes the box and forgets the edited line and item.
  void DropEditBox();

 private:
  class Element : public CDrawElement {
   public:
    Element(CSourceLabel& label, plat::Window* owner, plat::Dc* back) : CDrawElement(owner, back), m_label(label) {}
    void Paint(plat::Dc& dc) override { m_label.Paint(dc); }
    // Copies around the open edit box so that it is not overdrawn.
    void BlitRect(plat::RECT rc) override;
    void BlitAll() override;

   private:
    CSourceLabel& m_label;
  };

  void DrawTitle(plat::Dc& dc);
  // The variant a title read or write goes through: the group table's
  // disc entry on an MD in group mode.
  void ReadVariant(int variant, std::string* out);
  int WriteVariant(int variant, const std::string& text);
  // The hard-disk album's artist, read and written through the unit's model.
  void ReadAlbumArtist(std::string* out);
  int WriteAlbumArtist(const std::string& text);
  void SendListChanged();
  // Whether a title edit may open and write: in the information pane, or
  // while the deck takes title writes for the item.
  bool TakesTitleWrites(int item) const;
  // The writes of an ended edit by the title mode; the deck's result.
  int WriteEditedTitle(const std::string& text, int line);
  bool IsMd() const { return m_nSourceType == slot::kMd; }
  int EditLimit() const;

  Element m_draw;
  int m_fileContext[3] = {-1, 0, 0};

 protected:
  plat::RECT m_rc{};
  plat::RECT m_rcNameBox{};
  plat::RECT m_rcTitle{};
  plat::Font m_font;
  TitleMode m_titleMode = listmode::kTitle;
  std::unique_ptr<CTitleEdit> m_pEdit;
  int m_nPressItem = 0;
  bool m_bKeepSecond = false;
  std::string m_strSecond;
  int m_nEditLine = -1;
  int m_nEditItem = 0;
  plat::POINT m_ptPress{0, 0};
  bool m_bWriteBack = true;
  plat::RECT m_rcEdit{};
  bool m_bPressed = false;
  std::string m_strOriginal;
  bool m_bGroupMode = false;
  // Set while an edit ends: the hints of its write reach the label again
  // (a new item, a rebuilt list), and that inner end does nothing.
  bool m_bEnding = false;
  // Whether the disc title's last write is still not taken (the title
  // variants' writes; none for the group table or an album's artist).
  StillFailed m_writeFailed;
};
