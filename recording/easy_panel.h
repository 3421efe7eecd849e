#pragma once
// CEasyStepPanel: the common form of the easy bar's recording step panels.
// A borderless modeless popup of 297 x 210 with a 15 x 15 rounded region
// (made again on every resize), the skin frame, a step picture at (13, 20),
// the "Arial" 13 font, glyph buttons from the shared atlas that act on
// release, a keyboard focus navigator and dragging by any empty place.
//
// A panel derives from it, places its buttons with AddButton, registers its
// focus items, paints its content and takes presses on its content. While
// the wizard may not act (MayAct false) every press and key is ignored and
// the wait cursor shows.
//
// User-interface thread only.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/dialog.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"

class CAppHost;
class CAppWaiting;
class CEasyWizard;

class CEasyStepPanel : public plat::Dialog {
 public:
  static constexpr int kWidth = 297;
  static constexpr int kHeight = 210;
  static constexpr int kCornerEllipse = 15;
  static constexpr plat::COLORREF kFace = plat::ColorRef(0xCCCCCC);
  static constexpr plat::COLORREF kText = plat::ColorRef(0x954332);
  static constexpr plat::POINT kPictureAt{13, 20};

  // The glyph buttons the step panels share (atlas source, place).
  struct ButtonSpec {
    plat::RECT src;
    plat::POINT at;
  };
  static constexpr ButtonSpec kBack{{2284, 0, 2322, 21}, {101, 174}};
  static constexpr ButtonSpec kNext{{2266, 63, 2304, 84}, {164, 174}};
  static constexpr ButtonSpec kCancel{{2104, 63, 2157, 84}, {223, 174}};
  static constexpr ButtonSpec kStop{{2228, 63, 2265, 84}, {238, 174}};

  // templateId names the panel's form; pictureId its step picture (0: none).
  // The panel works with the wizard's host.
  CEasyStepPanel(CEasyWizard* wizard, int templateId, int pictureId, plat::SIZE size = {kWidth, kHeight});
  ~CEasyStepPanel() override;

  // Creates the modeless window (shown at once); false when it could not.
  bool Open(plat::HWND owner = nullptr);
  int TemplateId() const { return m_nTemplate; }
  CEasyWizard* Wizard() const { return m_pWizard; }
  const CFocusNavigator& Navigator() const { return m_navigator; }
  CFocusNavigator& Navigator() { return m_navigator; }
  int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
  const CSkinButton& Button(int i) const { return *m_buttons[static_cast<size_t>(i)].face; }
  // Runs what a press at pt does (content, then buttons), as Enter and
  // Space do for the focused item; false when nothing is there.
  bool PressAt(plat::POINT pt);
  // The panel's font.
  const plat::Font& PanelFont() const { return m_font; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

  // Places a glyph button; its action runs when it is released over it.
  CSkinButton* AddButton(const ButtonSpec& spec, std::function<void()> action);
  // The panel's own set-up after the common form (buttons, content).
  virtual void InitPanel() {}
  // Focus items: SetItem on the navigator, then SetCount.
  virtual void RegisterItems(CFocusNavigator& nav) = 0;
  virtual void PaintContent(plat::Dc& dc) { (void)dc; }
  // A press on the content; true when it took it.
  virtual bool OnContentPress(plat::POINT pt) { (void)pt; return false; }
  // Up, Down, Left or Right; the default moves within a group of choices.
  virtual void OnArrowKey(int vk);
  // How far inside the focused item a key press lands.
  virtual int KeyPressInset() const { return 8; }
  // Mouse moves and releases the content wants (the preset list's bar).
  virtual void OnContentMouse(plat::UINT msg, plat::POINT pt) { (void)msg, (void)pt; }
  // True while the panel takes no press or key (besides MayAct).
  virtual bool IsHeld() const { return false; }
  void RebuildFocus();
  // A device context of the client area for immediate redraws.
  void DrawNow(const std::function<void(plat::Dc&)>& draw);
  bool MayAct() const;

  // The application (the wizard's host; null without one).
  CAppHost* m_pHost;

 private:
  class PanelNavigator : public CFocusNavigator {
   public:
    explicit PanelNavigator(CEasyStepPanel* panel) : m_pPanel(panel) {}
    void RegisterItems() override { m_pPanel->RegisterItems(*this); }

   private:
    CEasyStepPanel* m_pPanel;
  };
  struct PanelButton {
    std::unique_ptr<CSkinButton> face;
    std::function<void()> action;
  };

  void Paint();

  CEasyWizard* m_pWizard;
  int m_nTemplate;
  int m_nPicture;
  plat::SIZE m_size;
  PanelNavigator m_navigator;
  CSkinPartPainter m_framePainter;
  plat::Bitmap m_picture;
  plat::Font m_font;
  std::vector<PanelButton> m_buttons;
  int m_nSwallowChar = 0;
};

// A press on a window-less button of the owner: drawn pressed while the
// left button is held over it (one message pumped at a time, by the host's
// pump when there is a host); true when it was released over it and the
// owner still exists.
bool TrackHeldButton(plat::Window* owner, CSkinButton& button, CAppWaiting* waiting);

// The choice glyphs of the easy panels, drawn from the shared atlas: row 0
// free, row 1 chosen.
void DrawEasyChoice(plat::Dc& dc, plat::RECT atlasCell, plat::POINT at, bool chosen);
inline constexpr plat::RECT kEasyChoiceCell{1105, 49, 1115, 58};
inline constexpr plat::RECT kEasyRadioCell{1611, 49, 1623, 61};
