#pragma once
// CSourceDrawPart: the base of the small drawn parts of a source pane that
// show one live figure of the source (the time display here; the tuner's
// and the web radio's parts derive from it elsewhere). It binds a drawing
// element to a source; every operation is empty here and a derived part
// fills the ones it needs.
//
// CTimeDisplayPart: the current time of a disc source in one of nine time
// modes, a mode button whose menu chooses the mode, and for the MD deck a
// disc-usage bar under the strip.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "panes/source_part.h"
#include "platform/ui/gdi.h"
#include "skin/draw_element.h"
#include "units/update_hint.h"

class CAppFrames;
class CAppObjects;
class CDiscDeck;
class CModeButton;
class CUpdateHint;

class CSourceDrawPart : public CSourcePart {
 public:
  CSourceDrawPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                  plat::Dc* backBuffer);
  ~CSourceDrawPart() override;

  virtual void Layout() {}
  // Sets the element rectangle and lays the part out.
  virtual void SetRect(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/) {}
  virtual void Unused2(int /*a*/, int /*b*/) {}
  virtual void DrawExtra(plat::Dc& /*dc*/, CDiscDeck* /*deck*/) {}
  virtual void OnUpdate(const CUpdateHint& /*hint*/) {}
  virtual void GetArrowRect(plat::RECT* /*rc*/) {}
  virtual void ChangeTimeMode(int /*mode*/) {}
  virtual void CreateModeButton() {}
  virtual void OnModeButtonDown(int /*x*/, int /*y*/) {}
  virtual void OnModeButtonMove(plat::UINT /*flags*/, int /*x*/, int /*y*/) {}
  virtual int RelayToolTip(const plat::MSG& /*msg*/) { return 0; }

  // The element's paint: empty here.
  virtual void PaintPart(plat::Dc& /*dc*/) {}
  CDrawElement& DrawElement() { return m_draw; }
  plat::RECT GetRect() const { return m_rc; }

 protected:
  class Element : public CDrawElement {
   public:
    Element(CSourceDrawPart& part, plat::Window* owner, plat::Dc* back) : CDrawElement(owner, back), m_part(part) {}
    void Paint(plat::Dc& dc) override { m_part.PaintPart(dc); }

   private:
    CSourceDrawPart& m_part;
  };

  Element m_draw;
  plat::RECT m_rc{};
  plat::Font m_font;
};

class CTimeDisplayPart : public CSourceDrawPart {
 public:
  static constexpr int kModeRecRemain = 0;
  static constexpr int kModeTotal = 1;
  static constexpr int kModeElapsed = 2;
  static constexpr int kModeTrackRemain = 3;
  static constexpr int kModeDiscRemain = 4;
  static constexpr int kModeDiscElapsed = 5;
  static constexpr int kModeSceneElapsed = 6;
  static constexpr int kModeChapterElapsed = 7;
  static constexpr int kModeChapterRemain = 8;
  static constexpr int kModeCount = 9;
  static constexpr int kStylePcAudio = 4;
  static constexpr int kBarMinHeight = 27;
  static constexpr plat::COLORREF kBarBack = 0x954332;
  static constexpr plat::COLORREF kBarUsed = 0x9DCA89;
  static constexpr plat::COLORREF kBarRecording = 0x000AE6;
  static constexpr plat::COLORREF kPaneColour = 0xAC847C;
  static constexpr int kFocusId = -10;
  static constexpr HintCode kHintShowMenu = HintCode::kActivate;
  static constexpr int kKeyT = 84;

  // The menu command of a mode, the time kind the deck is asked for (-1:
  // none) and whether the mode shows a remaining time.
  struct ModeRow {
    int mode;
    plat::UINT command;
    int askedKind;
    bool remaining;
  };
  static constexpr ModeRow kModes[kModeCount] = {
      {kModeRecRemain, 32788, 16, true},    {kModeTotal, 32842, -1, false},       {kModeElapsed, 32843, 0, false},
      {kModeTrackRemain, 32844, 1, true},   {kModeDiscRemain, 32845, 4, true},    {kModeDiscElapsed, 32851, 5, false},
      {kModeSceneElapsed, 32852, 6, false}, {kModeChapterElapsed, 32853, 2, false}, {kModeChapterRemain, 32854, 3, true},
  };
  // The mode a reported time kind (0 to 6) stands for; -1 for another kind.
  static int ModeOfReportedKind(int kind);
  // The mode of a menu command, -1 for another id.
  static int ModeOfCommand(plat::UINT command);
  // The text of s seconds in a mode ("  1'05\"", " -5'00\"", "--'--\"");
  // the hard-disk unit's recording remainder is a percentage.
  static std::string FormatTime(int mode, int seconds, bool hdPercent);
  // The three pixel widths (used, recording, rest) of the usage bar.
  struct BarParts {
    int used, recording, rest;
  };
  static BarParts SplitBar(int width, int total, int used, int end);

  CTimeDisplayPart(CAppObjects* objects, CAppFrames* frames, FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                   plat::Dc* backBuffer);
  ~CTimeDisplayPart() override;

  void Layout() override;
  void SetRect(int left, int top, int right, int bottom) override;
  // After the part's right side moved from wasRight: where its picture
  // starts to depend on it. The mode button, the time and its arrow stand
  // from the right; the MD's bar, as wide as the part, asks for its own
  // paint when laid out.
  int WidthChangeLeft(int wasRight) const;
  void DrawExtra(plat::Dc& dc, CDiscDeck* deck) override;
  void OnUpdate(const CUpdateHint& hint) override;
  void GetArrowRect(plat::RECT* rc) override;
  void ChangeTimeMode(int mode) override;
  void CreateModeButton() override;
  void OnModeButtonDown(int x, int y) override;
  void OnModeButtonMove(plat::UINT flags, int x, int y) override;
  int RelayToolTip(const plat::MSG& msg) override;
  void PaintPart(plat::Dc& dc) override;

  void SetStyle(int style) { m_nStyle = style; }
  plat::RECT GetModeButtonRect() const;
  int GetTimeMode() const { return m_nTimeMode; }
  void SetTimeMode(int mode);
  CModeButton* GetModeButton() const { return m_pModeButton.get(); }
  plat::RECT GetTimeRect() const { return m_rcTime; }
  plat::RECT GetBarRect() const { return m_rcBar; }
  // The text the part shows now (empty before the first draw).
  const std::string& GetShownText() const { return m_strShown; }
  // A place on the part's band that another part shows (the MD's
  // recording-mode selector): the part's own paint leaves it as it is.
  // Empty: none.
  void SetKeptPlace(const plat::RECT& rc) { m_rcKept = rc; }
  plat::RECT GetKeptPlace() const { return m_rcKept; }

 private:
  // The mode button's left side from the part's right.
  int ModeButtonFromRight() const;
  void DrawTime(plat::Dc& dc, bool fromReport);
  // The time; unless from a report the part is filled first and the
  // usage bar drawn again.
  void DrawAll(bool fromReport);
  void ShowModeOnButton();
  int ButtonType() const;
  plat::COLORREF Background() const;
  plat::COLORREF TextColour() const;

  int m_nTimeMode = kModeTotal;
  int m_nBarTotal = 0;
  int m_nBarUsed = 0;
  int m_nBarEnd = 0;
  plat::RECT m_rcModeButton{};
  plat::RECT m_rcTime{};
  plat::RECT m_rcBar{};
  plat::RECT m_rcKept{};
  int m_nStyle = 0;
  int m_nDiscKind = 0;
  std::unique_ptr<CModeButton> m_pModeButton;
  std::string m_strShown;
};
