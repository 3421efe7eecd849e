#pragma once
// CMdEditDlg: what every MD edit dialog shares. A captionless skinned modal
// dialog names one target by function code, puts it into its remote edit
// mode while it is open (and takes it out again when the window goes), is
// the application's current modal dialog so that device reports reach it
// (kDialogReport), draws OK and Cancel as bitmap buttons, runs its edit
// under a busy guard with the wait cursor and the mouse captured, works by
// keyboard through the focus navigator (Tab, Shift+Tab, Enter, Space) and
// is dragged by its face.
//
// A dialog derives from it, names its template and its closing rule in a
// Frame, and fills the hooks: its controls, its opening check, its edit
// and its reports.
//
// User-interface thread only. Device calls pump messages while they wait,
// so reports, timers and paints reach the dialog in the middle of its OK.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/deck_error.h"
#include "app/skinned_dialog.h"
#include "link/program_messages.h"
#include "platform/ui/dialog.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"

class CAppHost;
class CDiscDeck;
class CHdUnitApi;
class CMdDeck;
class CQuendayDoc;

// Function codes of the openers.
namespace editcode {
inline constexpr int kMdA = 3;
inline constexpr int kMdB = 4;
inline constexpr int kPcFile = 11;
inline constexpr int kConfirmOnly = 12;
inline constexpr int kHdUnit = 13;
inline constexpr int kMusicLibrary = 16;
}  // namespace editcode

// Private messages between the dialogs and their child windows.
namespace editmsg {
using appmsg::mdedit::kDragReleased;  // wParam position, lParam range
using appmsg::mdedit::kPointStep;     // a step or a knob drop of a point bar
using appmsg::mdedit::kDragMoving;    // wParam position, lParam range
// The step messages of a point bar (wParam -1).
inline constexpr plat::LPARAM kStepBack = 0x1FFFF;
inline constexpr plat::LPARAM kStepForward = 0x10001;
inline constexpr plat::UINT_PTR kPointTimer = 16;
inline constexpr unsigned kPointTimerMs = 1000;
}  // namespace editmsg

// The texts' colours on the dialogs' face.
inline constexpr plat::COLORREF kEditTextColour = plat::ColorRef(0x954332);
inline constexpr plat::COLORREF kEditTextBack = plat::ColorRef(0xC9C9C9);
// The fill of the point bars' time wells and meters.
inline constexpr plat::COLORREF kEditMeterColour = plat::ColorRef(0xAF6E65);

// The fast-search buttons' picture: reverse and forward side by side.
namespace editsearch {
inline constexpr int kStrip = 571;
inline constexpr int kWidth = 24, kHeight = 17;
}  // namespace editsearch

// "Invalid track number specified."
inline constexpr int kEditInvalidTrack = 61211;
// The deck's S.F Edit answers (MD-A, MD-B), taken and dropped while a
// dialog is open.
inline constexpr int kSfEditReportA = 0xB890, kSfEditReportB = 0xB990;

// The step of a point move in sound groups by recording mode (stereo 1, the
// LP modes 2 and 4).
int PointStepOfMode(int recMode);
// The sound-group count a single step of the point moves to from `count`:
// by one when that lands on a whole second (86 sound groups), else by the
// mode's step; -1 when a step back at 0 does nothing. The A-B Erase rule
// also leaves the very start of the track for sound group 22.
int DivideStepTarget(int count, int recMode, bool forward);
int AbEraseStepTarget(int count, int recMode, bool forward);

class CMdEditDlg : public CSkinnedDialog, public CFocusNavigator {
 public:
  // Which reports 0xC870 (the main unit's function changed) close the dialog.
  enum class CloseOnFunction { kNever, kLinkClass2, kAlways };

  struct Frame {
    int dialogId;
    int cx, cy;  // client size in pixels
    int titleBitmap;
    CloseOnFunction close;
    // Cancel ends the target's edit rehearsal first.
    bool rehearsal;
    // Pixels between OK and Cancel.
    int buttonGap = 48;
    // The target's remote edit mode while the dialog is open.
    bool editMode = true;
  };

  // The focus items the largest of the dialogs registers (the fade
  // dialogs': the two times, three curves, OK and Cancel).
  static constexpr int kMostFocusItems = 7;
  static constexpr int kOkFace = 444, kOkPressed = 443;
  static constexpr int kCancelFace = 435, kCancelPressed = 436;
  static constexpr plat::UINT kTitleId = 1100;
  static constexpr plat::COLORREF kItemColour = plat::ColorRef(0xCCCCCC);
  static constexpr int kReportFunctionChanged = 0xC870;

  // The host is the application the dialog works in (null: none, as a
  // dialog without a target).
  CMdEditDlg(CAppHost* host, const Frame& frame, int functionCode, plat::Window* parent,
             std::vector<plat::DialogControl> controls = {});
  ~CMdEditDlg() override;

  int GetDialogId() const { return m_frame.dialogId; }
  CloseOnFunction GetCloseRule() const { return m_frame.close; }
  // Whether a function change of the main unit closes a dialog of the rule.
  static bool ClosesOnFunctionChange(CloseOnFunction rule, int linkClass);
  int GetFunctionCode() const { return m_nCode; }
  // The targets taken from the document at construction (borrowed).
  CDiscDeck* GetComponent() const { return m_pComponent; }
  CMdDeck* GetMdTarget() const { return m_pMd; }
  CHdUnitApi* GetHdTarget() const { return m_pHd; }
  bool IsEditBusy() const { return m_bBusy; }
  // The item numbers of OK and Cancel in the navigator.
  int GetOkItem() const { return m_nOkItem; }
  int GetCancelItem() const { return m_nCancelItem; }
  // The press-and-hold search buttons of the dialogs that carry them.
  plat::RECT FastReverseRect() const { return m_fastReverse.GetRect(); }
  plat::RECT FastForwardRect() const { return m_fastForward.GetRect(); }
  bool IsSearching() const { return m_bSearching; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  // Opening in the shared order: framework, (no target: stop), BeforeEditMode,
  // edit mode, registration, the buttons, InitControls, the font, the
  // navigator (RegisterItems), then OpeningCheck: a nonzero code shows the
  // component's text and cancels.
  bool OnInitDialog() final;
  void OnCancel() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

  // Whether the dialog has what it works on; without it the dialog does not
  // open. The default: a target component.
  virtual bool HasTarget() const { return m_pComponent != nullptr; }
  virtual void BeforeEditMode() {}
  virtual void InitControls() {}
  virtual int OpeningCheck() { return 0; }
  // The edit rehearsal is ended (Cancel of the rehearsal dialogs).
  virtual void CancelRehearsal();
  // Enter or Space on a navigator item; the default runs OK and Cancel.
  virtual void ActivateItem(int index);
  // The key (Enter or Space) of the activation under way.
  int ActivationKey() const { return m_nActivationKey; }
  // Keys beyond the shared ones (while the application is not busy), and
  // every key release; true consumes the key.
  virtual bool OnEditKey(int /*vk*/, bool /*repeat*/) { return false; }
  virtual bool OnEditKeyUp(int /*vk*/) { return false; }
  // After the navigator took the activation.
  virtual void OnEditActivate(bool /*active*/) {}
  // Whether device reports count now (the shared 0xC870 rule included).
  virtual bool AcceptsReports() const { return true; }
  // A device report after the shared 0xC870 rule.
  virtual void OnDeviceReport(int /*code*/, std::uint32_t /*param*/) {}
  // Other messages of the dialog; true when handled (result in *result).
  virtual bool OnEditMessage(plat::UINT /*msg*/, plat::WPARAM, plat::LPARAM, plat::LRESULT* /*result*/) { return false; }
  // Buttons beyond OK and Cancel.
  virtual bool OnEditCommand(plat::UINT /*id*/) { return false; }
  // Paints the dialog's own texts (before the indicator and the focus frame).
  virtual void PaintFace(plat::Dc& /*dc*/) {}
  // The window goes: child windows of the dialog are destroyed here.
  virtual void DestroyControls() {}

  // The busy part of OK: the flag, and with `wait` the wait cursor and the
  // capture. False while already busy.
  bool BeginBusy(bool wait = true);
  void StartWaitAndCapture();
  void EndWaitAndCapture();
  void EndBusy() { m_bBusy = false; }
  // The component's text of a result code in the program's error box, by
  // the shared rules (app/deck_error.h): a code of the stereo's silence
  // waits for the link's verdict, and `stillFailed` (asked after a
  // reconnect) tells whether the edit is still not made. Nothing else once
  // the dialog was cancelled from outside (a lost link).
  void ShowComponentError(int code, StillFailed stillFailed = {});
  // A text of the string table in the program's error box.
  int ShowStringMessage(int stringId);
  // A further bitmap button over a template button.
  void AddBitmapButton(plat::UINT id, int normal, int pressed);
  // Registers item `index` around rc (style 2, grey); OK and Cancel mark
  // themselves.
  void AddItem(int index, const plat::RECT& rc);
  void AddButtonItem(int index, plat::UINT id, int inflate = 0, int dx = 0, int dy = 0);
  plat::RECT ButtonRect(plat::UINT id) const;
  // Redraws the whole dialog now.
  void Repaint();
  // The track an MD edit works on: the first selected one, else the current
  // one; a deck on another track is stopped first (200 ms).
  int ChooseEditTrack();
  bool IsAppBusy() const;
  CAppHost* App() const { return m_pHost; }
  CQuendayDoc* Doc() const;
  const plat::Font& TextFont() const { return m_font; }
  // Fast search on the target deck with its button shown pressed, and its end.
  void StartSearch(bool forward);
  void EndSearch();
  // A press on a search button searches while the button is held (when
  // canSearch); false when the press is on neither button.
  bool HoldSearchButton(plat::POINT pt, bool canSearch);

  CSkinButton m_fastReverse, m_fastForward;
  bool m_bSearching = false;

 private:
  void Layout();
  void EnterEditMode();
  void LeaveEditMode();
  void Paint();
  void DrawButton(const plat::DrawItemStruct& dis);

  struct Faces {
    plat::Bitmap normal, pressed;
  };

  CAppHost* m_pHost;
  Frame m_frame;
  int m_nCode;
  CDiscDeck* m_pComponent = nullptr;
  CMdDeck* m_pMd = nullptr;
  CHdUnitApi* m_pHd = nullptr;
  bool m_bEditMode = false;
  bool m_bBusy = false;
  bool m_bWaitShown = false;
  int m_nOkItem = -1;
  int m_nCancelItem = -1;
  int m_nActivationKey = 0;
  std::map<plat::UINT, Faces> m_faces;
  plat::Font m_font;
};

// The dialogs that move a rehearsal point (Divide, A-B Erase): a slider over
// the track, point bar steps and knob drops, and timer 16 that watches the
// deck's answer to a step.
class CPointEditDlg : public CMdEditDlg {
 public:
  using CMdEditDlg::CMdEditDlg;
  int GetTrackSeconds() const { return m_nTrackTime; }
  int GetRecMode() const { return m_nRecMode; }

 protected:
  // The seconds under a slider position (position x track time / range).
  int SliderSeconds(plat::WPARAM position, plat::LPARAM range) const;
  virtual void OnSliderMoving(int seconds) = 0;
  virtual void OnSliderReleased(plat::WPARAM position, plat::LPARAM range) = 0;
  virtual void OnPointStep(plat::WPARAM wParam, plat::LPARAM lParam) = 0;
  virtual void OnPointTimer() = 0;
  bool OnEditMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT* result) override;

  int m_nTrackTime = 0;
  int m_nRecMode = 0;
};
