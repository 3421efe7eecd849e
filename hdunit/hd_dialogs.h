#pragma once
// The small skinned dialogs of the hard-disk unit and of the recording
// options:
// - CHdCddbDlg asks whether a CD-information lookup fills in the selected
//   track only or also every track recorded from the same CD; each switch
//   of the choice has the manager mark the tracks it covers (0x8065 this
//   track, 0x8066 the same-CD tracks; wParam album, lParam track).
// - CRecOptionDlg sets the hard-disk unit's "Smart Space" and "Track Mark
//   Level Sync" switches (written on OK only) and its track-mark level
//   (sent with every step, the opening level sent back on Cancel); it is
//   the deck's level window while open and shows each level the unit
//   reports.
// - CRecFaderDlg sets the same switches of the MD deck, its level and the
//   fade-in and fade-out times (1.0 to 15.0 s in tenths) by handles and
//   arrow buttons; everything is written on OK.
// - CDbDisplay is the read-only level field: the unit's dB figure, and the
//   level index its arrows step (posting 0x8040 to the parent).
//
// Every dialog: Tab and Shift+Tab move the focus frame (the arrows too, as
// each dialog says), Space acts on the framed item, Enter is Cancel on the
// Cancel item and OK elsewhere; a press on the body moves the dialog.
//
// User-interface thread only.
#include <string>
#include <vector>

#include "app/small_dialog.h"
#include "link/program_messages.h"
#include "skin/level_ctrl.h"
#include "skin/spin_edit.h"

class CAppObjects;
class CHdDeck;
class CMdDeck;

namespace hddlg {
using appmsg::hd::kLevelStepped;
inline constexpr unsigned kLevelReported = appmsg::hd::kLevelReport;
inline constexpr int kLevelMax = 36;
inline constexpr int kFadeMin = 10;   // tenths of a second
inline constexpr int kFadeMax = 150;
inline constexpr int kTitleBitmap = 939;
inline constexpr int kFaderBitmap = 940;
inline constexpr int kRuleBitmap = 941;
}  // namespace hddlg

class CDbDisplay : public CSpinEdit {
 public:
  // Shows the dB figure as "%2ddB" and keeps both values.
  void SetValue(int level, int db);
  int GetLevel() const { return m_nLevel; }
  int GetDb() const { return m_nDb; }
  void SetMaximum(int max) { m_nMax = max; }
  void StepUp() override { Step(+1); }
  void StepDown() override { Step(-1); }

 private:
  void Step(int by);
  int m_nLevel = 0;
  int m_nDb = 0;
  int m_nMax = hddlg::kLevelMax;
  bool m_bStepping = false;
};

// What the three dialogs share: marks, the focus items, the keys.
class CHdSmallDialog : public CSmallDialog {
 public:
  int GetFocusItem() const { return m_focus.Current(); }
  // Runs the focused item as Space does.
  void ActivateFocused();

 protected:
  CHdSmallDialog(CAppFrames* frames, plat::DialogTemplate t, plat::Window* parent);
  bool PreTranslateMessage(plat::MSG* msg) override;
  // Space on item `item` (OK and Cancel are handled here).
  virtual void Activate(int item) = 0;
  // Left and Right on the item; false: move the focus.
  virtual bool SideKey(int /*item*/, bool /*right*/) { return false; }
  // The arrows that move the focus: Up/Down, or Left/Right.
  virtual bool MovesWithLeftRight() const { return false; }
  int OkItem() { return m_focus.Navigator().GetCount() - 2; }
  static void DrawMark(plat::Dc& dc, int x, int y, bool on);
  // The two recording switches' marks and labels; the mark (0-3: Smart
  // Space OFF, ON, Track Mark Level Sync OFF, ON) under a point, or -1.
  void PaintSwitches(plat::Dc& dc, int smartSpace, int levelSync);
  static int SwitchMarkAt(plat::POINT pt);
  void DrawPicture(plat::Dc& dc, int id, int x, int y);
  void Label(plat::Dc& dc, plat::RECT rc, const std::string& text, unsigned format = 0);
  // A click in the 36 x 14 rectangle of a mark at (x, y).
  static bool InMark(plat::POINT pt, int x, int y) { return pt.x >= x && pt.x < x + 36 && pt.y >= y && pt.y < y + 14; }
};

class CHdCddbDlg : public CHdSmallDialog {
 public:
  static constexpr int kDialogId = 2300;
  static constexpr int kTitleBitmap = 2293;
  CHdCddbDlg(CAppFrames* frames, int album, int track, plat::HWND manager, plat::Window* parent = nullptr);
  int GetChoice() const { return m_nChoice; }
  // A click at a point of the client area.
  void ClickAt(plat::POINT pt);

 protected:
  bool OnInitDialog() override;
  void PaintBackground(plat::Dc& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void Activate(int item) override;

 private:
  void Choose(int choice);
  int m_nAlbum, m_nTrack;
  plat::HWND m_hManager;
  int m_nChoice = 0;
};

class CRecOptionDlg : public CHdSmallDialog {
 public:
  static constexpr int kDialogId = 1020;
  // Without a deck, the hard-disk unit of the program's document (none
  // without the program's objects). The frames paint the dialog frame.
  CRecOptionDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent = nullptr, CHdDeck* deck = nullptr);
  int GetSmartSpace() const { return m_nSmartSpace; }
  int GetLevelSync() const { return m_nLevelSync; }
  CDbDisplay& Display() { return m_display; }
  void ClickAt(plat::POINT pt);
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PaintBackground(plat::Dc& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void Activate(int item) override;

 private:
  CHdDeck* m_pDeck;
  int m_nSmartSpace = 0, m_nLevelSync = 0;
  int m_nLevelAtOpen = 0;
  CDbDisplay m_display;
};

class CRecFaderDlg : public CHdSmallDialog {
 public:
  static constexpr int kDialogId = 849;
  static constexpr int kHandleY = 214;
  // Without a deck, the MD deck of the program's document (none without
  // the program's objects). The frames paint the dialog frame.
  CRecFaderDlg(CAppObjects* objects, CAppFrames* frames, plat::Window* parent = nullptr, CMdDeck* deck = nullptr);
  int GetFadeIn() const { return m_nFadeIn; }
  int GetFadeOut() const { return m_nFadeOut; }
  int GetFadeInX() const { return m_nFadeInX; }
  int GetFadeOutX() const { return m_nFadeOutX; }
  // The four arrow buttons: 0 fade-in left, 1 fade-in right, 2 fade-out
  // left, 3 fade-out right; their rectangles.
  static plat::RECT ArrowRect(int arrow);
  plat::RECT HandleRect(int handle) const;
  static std::string TimeText(int tenths);
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void PaintBackground(plat::Dc& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  void Activate(int item) override;
  bool SideKey(int item, bool right) override;
  bool MovesWithLeftRight() const override { return true; }

 private:
  void StepArrow(int arrow);
  void SetFadeIn(int tenths);
  void SetFadeOut(int tenths);
  void DragTo(int x);
  CMdDeck* m_pDeck;
  int m_nSmartSpace = 0, m_nLevelSync = 0;
  int m_nFadeIn = hddlg::kFadeMin, m_nFadeOut = hddlg::kFadeMin;
  int m_nFadeInX = 5, m_nFadeOutX = 190;
  int m_nDrag = -1;     // -1 none, 0 fade-in, 1 fade-out
  int m_nPressed = -1;  // the arrow held down
  CLevelCtrl2 m_level;
};
