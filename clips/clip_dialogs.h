#pragma once
// The clip editor's two small skinned dialogs: CClipAdjustDlg moves one
// mark in time (every step of its spin field goes straight to the clip
// editor view as message 0x8019 with the mark's new time), CClipConfirmDlg
// asks before a picture, a mark or a mark's picture is deleted.
//
// While open each is the current modal dialog of the modal-dialog slot it
// is handed (none without one); the frames it is handed paint its frame.
//
// User-interface thread only.
#include <memory>
#include <string>

#include "app/skinned_dialog.h"
#include "link/program_messages.h"
#include "skin/focus_navigator.h"
#include "skin/spin_edit.h"

class CAppModal;

// The times a mark at t may move to: at most 10 s either way, never onto or
// past its neighbours (-1: none), never past the track's end.
struct ClipAdjustRange {
  int lowest;
  int highest;
  bool operator==(const ClipAdjustRange&) const = default;
};
ClipAdjustRange ComputeClipAdjustRange(int t, int previous, int next, int trackLength);

// The spin field of the adjust dialog: an offset from the mark's time.
class CClipAdjustSpin : public CSpinEdit {
 public:
  static constexpr plat::UINT kMarkTimeMessage = appmsg::clip::kMarkTime;  // wParam: the new time in seconds

  explicit CClipAdjustSpin(plat::HWND target) : m_target(target) {}
  void SetRange(int base, int lowest, int highest);
  void StepDown() override;
  void StepUp() override;
  int GetOffset() const { return m_nOffset; }

 private:
  void Stepped();

  plat::HWND m_target;
  int m_nBase = 0;
  int m_nLowest = 0;
  int m_nHighest = 0;
  int m_nOffset = 0;
};

class CClipAdjustDlg : public CSkinnedDialog {
 public:
  static constexpr int kDialogId = 2417;
  static constexpr plat::RECT kSpinRect{11, 17, 60, 45};
  static constexpr plat::POINT kCloseBoxAtlas{1587, 0};
  static constexpr int kCloseBoxSize = 12;

  // view: where the new times go (the clip editor view).
  CClipAdjustDlg(CAppModal* modal, CAppFrames* frames, plat::Window* parent, plat::HWND view);
  ~CClipAdjustDlg() override;

  // Set by the caller before the dialog runs.
  int m_nMarkCount = 0;
  int m_nMarkNo = 0;
  int m_nMarkTime = 0;
  int m_nPrevTime = -1;
  int m_nNextTime = -1;
  int m_nTrackLength = 0;

  ClipAdjustRange Range() const { return {m_nLowest, m_nHighest}; }
  CClipAdjustSpin* Spin() const { return m_pSpin.get(); }
  plat::RECT CloseBoxRect() const;
  const CFocusNavigator& GetNavigator() const { return m_navigator; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

 private:
  class Navigator : public CFocusNavigator {
   public:
    explicit Navigator(CClipAdjustDlg& dlg) : m_dlg(dlg) {}
    void RegisterItems() override;

   private:
    CClipAdjustDlg& m_dlg;
  };

  void Paint();
  void DrawCloseBox(plat::Dc& dc, bool pressed);
  void PressCloseBox();
  void Close();

  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  plat::HWND m_view;
  std::unique_ptr<CClipAdjustSpin> m_pSpin;
  plat::Font m_font;
  Navigator m_navigator{*this};
  int m_nLowest = 0;
  int m_nHighest = 0;
};

class CClipConfirmDlg : public CSkinnedDialog {
 public:
  static constexpr int kDialogId = 2363;
  static constexpr int kPictureBitmap = 433;
  static constexpr int kOkBitmap = 444;
  static constexpr int kOkPressedBitmap = 443;
  static constexpr int kCancelBitmap = 435;
  static constexpr int kCancelPressedBitmap = 436;
  static constexpr plat::RECT kQuestionRect{50, 55, 270, 105};

  CClipConfirmDlg(CAppModal* modal, CAppFrames* frames, plat::Window* parent);
  ~CClipConfirmDlg() override;

  // The question, set before the dialog runs; the answer is IDOK or IDCANCEL.
  std::string m_strQuestion;
  const CFocusNavigator& GetNavigator() const { return m_navigator; }

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;

 private:
  class Navigator : public CFocusNavigator {
   public:
    explicit Navigator(CClipConfirmDlg& dlg) : m_dlg(dlg) {}
    void RegisterItems() override;

   private:
    CClipConfirmDlg& m_dlg;
  };

  void Paint();
  void DrawButton(const plat::DrawItemStruct& item);

  CAppModal* m_pModal;
  CAppFrames* m_pFrames;
  plat::Font m_font;
  plat::Bitmap m_ok[2];
  plat::Bitmap m_cancel[2];
  Navigator m_navigator{*this};
};
