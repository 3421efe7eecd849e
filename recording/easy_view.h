#pragma once
// CEasyView: the easy main bar. A 655 x 255 view the main frame shows in
// place of the normal bar while easy mode is on: the function bar, the
// source rows and the play-time bar of the current source, its function
// panel (transport or presets, from the part registry), the volume bar,
// the activity indicator and five title buttons. The keyboard moves a
// focus frame over a table of hot spots (CKeyNavigator) and presses them;
// Ctrl shortcuts act on the source. The REC button of the function panel
// (hint 147) starts the step-by-step recording (CEasyWizard), whose panels
// run over the view.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/api/easy_panels.h"
#include "app/api/frames.h"
#include "link/program_messages.h"
#include "platform/core/docview.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"
#include "skin/key_hot_spot.h"
#include "skin/skin_button.h"
#include "skin/skin_part_painter.h"
#include "units/update_hint.h"

class CAppHost;
class CDiscDeck;
class CEasyFunctionBar;
class CEasyPlayTimeBar;
class CEasySourcePart;
class CEasyWizard;
class CErrorMsgDlg;
class CUpdateHint;
class CVolumeBar;

// The keyboard focus of the easy view over its hot-spot table.
class CKeyNavigator {
 public:
  CKeyNavigator(plat::Window* owner, std::vector<KeyHotSpot>* table, int* current)
      : m_pOwner(owner), m_pTable(table), m_pCurrent(current) {}
  // Clicks the first record with the key; the count when none has it.
  int ClickKey(int key);
  // How long a press made from the keyboard lasts.
  static constexpr std::uint32_t kClickMs = 100;
  // A left press at (left + 2, top + 2) of the owner, held for kClickMs
  // (the pressed button shows its pressed face; the messages are handled
  // meanwhile), then the release there. A click asked for while one is held
  // (a repeated key) is dropped.
  void Click(const plat::RECT& rc);
  void NextGroup();
  void PrevGroup();
  void NextInGroup();
  void PrevInGroup();
  // Puts the document's focus frame on the current record and draws it.
  void DrawHighlight();
  int Count() const { return static_cast<int>(m_pTable->size()); }

 private:
  void MoveTo(int index);
  plat::Window* m_pOwner;
  std::vector<KeyHotSpot>* m_pTable;
  int* m_pCurrent;
  bool m_bClicking = false;
};

class CEasyView : public plat::Window, public plat::CView, public CEasyViewApi {
 public:
  static constexpr int kWidth = 655;
  static constexpr int kHeight = 255;
  static constexpr int kTitlePicture = 2428;
  static constexpr plat::UINT kCmdBlock = 134;
  static constexpr plat::UINT kCmdUnblock = 135;
  // The title-language choice: double-byte or single-byte texts.
  static constexpr plat::UINT kCmdTextDouble = 32793;
  static constexpr plat::UINT kCmdTextSingle = 32794;
  static constexpr plat::UINT kMsgDeleteWizard = appmsg::recording::kDeleteWizard;
  static constexpr plat::UINT_PTR kTimerVolumeUp = 100;
  static constexpr plat::UINT_PTR kTimerVolumeDown = 101;
  static constexpr plat::UINT_PTR kTimerKeyUp = 201;
  static constexpr plat::UINT_PTR kTimerKeyDown = 202;
  static constexpr plat::UINT kRepeatMs = 500;
  // Title buttons.
  enum Button { kClose, kMinimize, kHelp, kNormal, kCancel, kButtons };
  // Hot-spot keys.
  static constexpr int kKeyVolumeUp = 33;
  static constexpr int kKeyVolumeDown = 34;
  static constexpr int kKeyMinimize = 60;
  static constexpr int kKeyNormal = 62;
  static constexpr int kKeyHelp = 112;
  static constexpr int kKeyExit = 115;

  // host: the application (null: no document, no equipment).
  explicit CEasyView(CAppHost* host);
  ~CEasyView() override;

  // CEasyViewApi.
  plat::Window* GetFrameWindow() override { return this; }
  bool CreateView(plat::Window* frame, unsigned childId) override;
  plat::CView* GetDocView() override { return this; }
  void LayoutParts(int cx, int cy) override;
  void OnActivate(int state) override;
  void CloseStepPanel() override;

  void OnUpdate(plat::CView* sender, std::intptr_t hint, const plat::CObject* object) override;
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

  // What the tests and the frame see.
  CEasyWizard* Wizard() const { return m_pWizard.get(); }
  CEasyFunctionBar* FunctionBar() const { return m_pFunctionBar.get(); }
  CEasySourcePart* SourcePart() const { return m_pSourcePart.get(); }
  CEasyPlayTimeBar* TimeBar() const { return m_pTimeBar.get(); }
  CVolumeBar* VolumeBar() const { return m_pVolume.get(); }
  CEasyFuncPanelApi* Panel() const { return m_pPanel.get(); }
  const std::vector<KeyHotSpot>& HotSpots() const { return m_spots; }
  int CurrentSpot() const { return m_nCurrent; }
  FunctionSlot SourceType() const { return m_nSourceType; }
  bool IsBlocked() const { return m_bDeviceBusy || m_bUnitBusy || m_bWizardStep; }
  plat::RECT VolumeRect() const;
  const CSkinButton& TitleButton(int i) const { return m_buttons[static_cast<size_t>(i)]; }
  CErrorMsgDlg* ErrorDialog() const { return m_pErrorDlg.get(); }
  // The notice shown while the stereo's remote drives the PC (hint 50).
  plat::Window* PcRemoteNotice() const { return m_pPcRemote.get(); }
  void SetSource(FunctionSlot sourceType);
  void BuildHotSpots(bool reset);
  // The tip of one of the view's six tools or of the function panel's
  // buttons; false for an id nobody has.
  bool GetToolText(unsigned id, std::string* out) const;
  const plat::ToolTip& ToolTips() const { return m_toolTip; }

 private:
  void OnCreate();
  void Paint();
  void OnLButtonDown(plat::POINT pt, bool doubleClick);
  void OnKeyDown(int vk, plat::LPARAM flags);
  void OnKeyUp(int vk, plat::LPARAM flags);
  void OnTimer(plat::UINT_PTR id);
  void RunButton(int button);
  void EnterOnSpot();
  void EndRepeats();
  void StartRepeat(int key, plat::UINT_PTR timer);
  void StepVolume(bool up);
  bool CtrlKeyEnabled(int vk) const;
  void MakePanel();
  bool VolumeAvailable() const;
  void ShowRecordingError(int code);
  void LeaveEasyMode();
  bool EasyModeOn() const;
  // Mouse and keys count only while no busy flag is set and no PC-remote
  // notice is shown.
  bool InputBlocked() const;
  void OpenPcRemoteNotice();
  void ClosePcRemoteNotice();
  // Hint 5: the source unit reads its time once more; the hint that read
  // sends back only redraws.
  void RefreshTime(int value);
  void Redraw() { plat::InvalidateRect(this, nullptr, false); }
  void Hint(int category, HintCode code, int value);
  void BuildToolTips();
  // The effect sound of a Ctrl shortcut, before its action.
  void PlayShownDisc(CDiscDeck* deck);
  void PlayCtrlKeySound(int vk, bool repeated, CDiscDeck* deck);

  CAppHost* m_pHost;
  std::unique_ptr<CEasyFuncPanelApi> m_pPanel;
  std::unique_ptr<CEasyWizard> m_pWizard;
  std::unique_ptr<CVolumeBar> m_pVolume;
  std::unique_ptr<CEasyFunctionBar> m_pFunctionBar;
  std::unique_ptr<CEasySourcePart> m_pSourcePart;
  std::unique_ptr<CEasyPlayTimeBar> m_pTimeBar;
  std::unique_ptr<CErrorMsgDlg> m_pErrorDlg;
  std::unique_ptr<plat::Window> m_pPcRemote;
  plat::ToolTip m_toolTip;
  std::array<CSkinButton, kButtons> m_buttons;
  CSkinPartPainter m_framePainter;
  plat::Bitmap m_title;
  std::vector<KeyHotSpot> m_spots;
  int m_nCurrent = 0;
  CKeyNavigator m_navigator;
  plat::SIZE m_client{kWidth, kHeight};
  FunctionSlot m_nSourceType = slot::kCd;
  int m_nHeldKey = 0;
  bool m_bHeldCtrl = false;
  bool m_bHeldEnter = false;
  std::uint32_t m_dwLastRepeat = 0;
  bool m_bDeviceBusy = false;
  bool m_bUnitBusy = false;
  bool m_bWizardStep = false;
  bool m_bActive = false;
  bool m_bReadingTime = false;
};
