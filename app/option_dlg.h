#pragma once
// COptionDlg: the program's modal Option dialog (template 907). Six pages
// on one drawn tab strip: "PC Input", "Search Engine", "Print", "CD DB",
// "PC CD" and "CLIP". Every choice is a window-less skin part drawn by the
// dialog; the only child windows are the OK and Cancel bitmap buttons, three
// bitmap buttons that stay hidden, the title picture and the two label
// windows of the Print page. The keyboard goes through an embedded focus
// navigator whose table is rebuilt for the page shown.
//
// Each page's model is filled once when the dialog opens and changed only by
// presses (Space acts as a press); OK stores "DefaultTab", applies all six
// pages and tells every window with the hints (20, 10) and (20, 0x801A);
// Cancel and Esc leave every setting as it was. The page operations live in
// option_pages.cpp.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"
#include "skin/focus_navigator.h"
#include "skin/skin_button.h"
#include "units/update_hint.h"
#include "units/source_type.h"

class CAppHost;
class CLinkStatic;
class CPccdDriveApi;
class CQuendayDoc;
class CSystemUnit;
class CTabStrip;

// The first and last index of the registered items of a group (0 and 0
// when no item has the group).
void FindFocusGroupRange(const CFocusNavigator& nav, int group, int* first, int* last);
// The item a move within the current item's group goes to, wrapping at the
// group's ends; nothing moves.
int NextFocusInGroup(const CFocusNavigator& nav);
int PrevFocusInGroup(const CFocusNavigator& nav);

class COptionDlg : public plat::Dialog {
 public:
  static constexpr int kDialogId = 907;
  // Controls.
  static constexpr plat::UINT kIdOk = 1092;
  static constexpr plat::UINT kIdCancel = 2;
  static constexpr std::array<plat::UINT, 3> kHiddenIds = {1109, 1130, 1131};
  static constexpr int kOkFace = 444, kOkPressed = 443;
  static constexpr int kCancelFace = 435, kCancelPressed = 436;
  static constexpr int kTitleBitmap = 908;
  // Pages.
  enum Page { kPagePcInput, kPageSearch, kPagePrint, kPageCddb, kPagePcCd, kPageClip, kPageCount };
  static constexpr int kFocusCapacity = 15;
  // What OK tells every window (category 20).
  static constexpr HintCode kHintOptions = HintCode::kRecordingMode;
  static constexpr HintCode kHintOptionsApplied = HintCode::kPrintSettings;
  // Page colours.
  static constexpr plat::COLORREF kTextColour = plat::ColorRef(0x954332);
  static constexpr plat::COLORREF kPageColour = plat::ColorRef(0xD9D9D9);
  static constexpr plat::COLORREF kEtchColour = plat::ColorRef(0xA5A3A3);
  // Choice parts: 14 x 14 from the shared atlas.
  static constexpr plat::RECT kChoiceSource{1610, 0, 1624, 14};
  static constexpr int kChoiceSize = 14;

  // One input of the stereo offered to a PC source.
  struct InputChoice {
    int code = 0;
    FunctionSlot homeSlot = slot::kCd;
    std::string name;
    int selected = 0;
  };
  static constexpr int kMaxInputs = 6;
  static constexpr int kEngineCount = 5;
  static constexpr int kMaxDrives = 5;
  static constexpr int kLabelRows = 2;

  // The host's document holds the unit the pages set; the dialog is the
  // host's modal dialog while it is open.
  explicit COptionDlg(CAppHost* host, plat::Window* parent = nullptr);
  ~COptionDlg() override;

  // --- What the dialog shows (for its owner and for checks) ------------------
  int GetCurrentPage() const { return m_nPage; }
  const CFocusNavigator& GetNavigator() const { return m_nav; }
  // The page frame under the tabs (client coordinates).
  static plat::RECT PageRect();
  const CTabStrip* GetTabStrip() const { return m_pTabs.get(); }
  // Page models.
  int GetAudioFileCount() const { return m_nAudioCount; }
  const InputChoice& GetAudioFileChoice(int i) const { return m_audio[static_cast<size_t>(i)]; }
  int GetPcCdInputCount() const { return m_nPcCdCount; }
  const InputChoice& GetPcCdInputChoice(int i) const { return m_pccd[static_cast<size_t>(i)]; }
  int GetSearchEngine() const { return m_nEngine; }
  int GetLabelKind() const { return m_nLabelKind; }
  bool IsLabelRowEnabled(int row) const { return m_bLabelPresent[static_cast<size_t>(row)]; }
  int GetDriveCount() const { return m_nDriveCount; }
  int GetDriveLetter(int i) const { return m_driveLetters[static_cast<size_t>(i)]; }
  int GetCurrentDriveLetter() const { return m_nDriveLetter; }
  int GetClipAutoPlay() const { return m_nClipAutoPlay; }
  int GetClipDisplay() const { return m_nClipDisplay; }
  // The choice parts: engine i, "AUDIO FILE" / "PC CD" record i, label row
  // i, clip choice i (0 "Auto CLIP Play", 1 "FULL DISPLAY", 2 "VIEWER"),
  // drive i.
  const CSkinButton& EnginePart(int i) const { return m_engineParts[static_cast<size_t>(i)]; }
  const CSkinButton& AudioFilePart(int i) const { return m_audioParts[static_cast<size_t>(i)]; }
  const CSkinButton& PcCdInputPart(int i) const { return m_pccdParts[static_cast<size_t>(i)]; }
  const CSkinButton& LabelPart(int i) const { return m_labelParts[static_cast<size_t>(i)]; }
  const CSkinButton& ClipPart(int i) const { return m_clipParts[static_cast<size_t>(i)]; }
  const CSkinButton& DrivePart(int i) const { return m_driveParts[static_cast<size_t>(i)]; }
  // The label window of Print row 0 or 1 (null when not made).
  CLinkStatic* GetLabelWindow(int row) const;

  // The texts of the tabs, the search engines and the clip choices.
  static const std::array<const char*, kPageCount>& TabLabels();
  static const std::array<const char*, kEngineCount>& EngineLabels();
  static const std::array<const char*, 3>& ClipLabels();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
  bool PreTranslateMessage(plat::MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;
  // The capability flags of the main unit (0 without one).
  virtual std::uint32_t UnitCapabilities() const;

 private:
  class Navigator : public CFocusNavigator {
   public:
    explicit Navigator(COptionDlg* dlg) : m_pDlg(dlg) {}
    void RegisterItems() override;

   private:
    COptionDlg* m_pDlg;
  };
  friend class Navigator;

  // Dialog-wide.
  void BuildTabStrip();
  void RebuildFocus();
  void RegisterFocusItems();
  void OnEraseBackground(plat::Dc& dc);
  void OnPaint();
  void ChangePage(int page, bool byKey);
  bool OnKeyDown(int vk);
  // Out of the main bar's way, inside the work area.
  void PlaceClearOfMainBar();
  void KeepButtonsOffThePageFrame();
  void PressAt(plat::POINT pt);
  void RunOk();
  void DrawButton(const plat::DrawItemStruct& dis);
  void DrawFocusMove(int from, int to);

  // Pages (option_pages.cpp), in the dialog's orders.
  void InitPcInput();
  void InitSearchEngine();
  void InitLabelPrograms();
  void InitCddb();
  void InitClip();
  void InitPcCdDrives();
  // The text of a drive on the PC CD page: its device name, else its letter.
  std::string DriveLabel(int letter) const;
  void PlaceParts();
  void CreateLabelWindows();
  void ComputeTextRects();
  void DrawPage(plat::Dc& dc);
  void DrawPcInput(plat::Dc& dc);
  void DrawSearchEngine(plat::Dc& dc);
  void DrawLabelPrograms(plat::Dc& dc);
  void DrawCddb(plat::Dc& dc);
  void DrawPcCdDrives(plat::Dc& dc);
  void DrawClip(plat::Dc& dc);
  // True when the press hit a choice part of the page.
  bool PressPage(plat::Dc& dc, plat::POINT pt);
  bool PressPcInput(plat::Dc& dc, plat::POINT pt);
  bool PressSearchEngine(plat::Dc& dc, plat::POINT pt);
  bool PressLabelPrograms(plat::Dc& dc, plat::POINT pt);
  bool PressPcCdDrives(plat::Dc& dc, plat::POINT pt);
  bool PressClip(plat::Dc& dc, plat::POINT pt);
  // Registers the page's items from index `at` with groups from 1; returns
  // the next index and sets *groups to the number of groups used.
  int RegisterPageItems(int at, int* groups);
  void ApplyPcInput();
  void ApplySearchEngine();
  void ApplyLabelProgram();
  void ApplyCddb();
  void ApplyClip();
  void ApplyPcCdDrive();

  CQuendayDoc* Doc() const;
  CSystemUnit* Unit() const;
  CPccdDriveApi* PcCdDeck() const;
  void DrawGroupFrame(plat::Dc& dc, plat::RECT frame, plat::RECT gap, plat::POINT caption, const std::string& text);
  void DrawSeparator(plat::Dc& dc, int y, int x1, int x2);
  void DrawText(plat::Dc& dc, int x, int y, const std::string& text);
  plat::SIZE TextSize(const std::string& text) const;
  static plat::RECT ChoiceRect(int x, int y);
  static plat::RECT FocusRectOf(plat::RECT part, plat::RECT text);

  CAppHost* m_pHost;
  Navigator m_nav;
  int m_nPage = 0;
  int m_nPageCount = 0;
  bool m_bReRegister = true;
  std::array<CSkinButton, kEngineCount> m_engineParts;
  std::array<CSkinButton, kMaxInputs> m_audioParts;
  std::array<CSkinButton, kMaxInputs> m_pccdParts;
  std::array<CSkinButton, 6> m_labelParts;
  std::array<CSkinButton, 4> m_cddbParts;  // the CD DB page's boxes, never shown
  std::array<CSkinButton, 3> m_clipParts;
  std::array<CSkinButton, kMaxDrives> m_driveParts;
  plat::Font m_font;
  std::unique_ptr<CTabStrip> m_pTabs;
  std::array<std::unique_ptr<CLinkStatic>, 6> m_labels;
  plat::Bitmap m_bmOk, m_bmOkPressed, m_bmCancel, m_bmCancelPressed;
  std::uint32_t m_dwCaps = 0;

  // PC Input.
  std::array<InputChoice, kMaxInputs> m_audio{};
  std::array<InputChoice, kMaxInputs> m_pccd{};
  int m_nAudioCount = 0;
  int m_nPcCdCount = 0;
  std::array<plat::RECT, kMaxInputs> m_rcAudioText{};
  std::array<plat::RECT, kMaxInputs> m_rcPcCdText{};
  // Search Engine.
  int m_nEngine = 0;
  // Print.
  int m_nLabelKind = 3;
  std::array<bool, kLabelRows> m_bLabelPresent{};
  std::array<plat::RECT, kLabelRows> m_rcLabelText{};
  // CD DB.
  bool m_bCddbSupported = false;
  // PC CD.
  std::array<int, 26> m_driveTable{};
  int m_nDriveCount = 0;
  std::array<int, kMaxDrives> m_driveLetters{};
  int m_nDriveLetter = 0;
  std::array<plat::RECT, kMaxDrives> m_rcDriveText{};
  // CLIP.
  int m_nClipAutoPlay = 1;
  int m_nClipDisplay = 0;
  std::array<int, 3> m_clipSelected{};
  std::array<plat::RECT, 3> m_rcClipText{};
};
