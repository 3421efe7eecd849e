#pragma once
// The setup launcher: one skinned dialog that offers the installers of the
// installation medium (the main program, the USB adapter's permission rule,
// the music-library software, the label program), the manual, and the help
// file of a chosen language for the installed main program.
//
// The medium is the launcher's own folder: every installer is that folder
// followed by a relative path, started with an empty argument vector (never
// through a shell); the launcher does not wait for it. After a start the
// buttons rest for 10 s (timer 1). The main program's and the driver's
// installers are watched: their end is told (what they did, or why they
// failed).
//
// User-interface thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "link/program_messages.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gdi.h"

namespace launcher {

// The models the launcher installs for. Model 1 is the only one offered.
struct ModelRow {
  int model;
  const char* name;
  const char* installer;    // below the medium
  const char* profileKey;   // the main program's settings key (HKCU)
  const char* helpFile;     // the help file's name on the medium and in the program folder
};
const ModelRow* FindModel(int model);

// The languages of the help files; the number is the language's folder on
// the medium ("Help/K704VT/<n>").
inline constexpr std::array<const char*, 12> kLanguages = {
    "English", "French", "German", "Spanish", "Dutch", "Swedish",
    "Italian", "Polish", "Chinese", "Danish", "Finnish", "Portuguese"};
// 1-12, 0 when the text is no language of the table (exact comparison).
int LanguageNumber(const std::string& text);

// Relative paths of the installers on the medium.
inline constexpr const char* kDriverInstaller = "DlnqDrv/setup";
inline constexpr const char* kLabelInstaller = "Etikon/setup";
inline constexpr const char* kMelvangoInstaller = "Vondig/setup";
inline constexpr const char* kManualProgram = "ManualDlg";

// A drop-down of fixed items: shows the chosen item's text, read-only;
// a press opens the items as a pop-up menu below it (command ids
// firstCommand + index).
class CLauncherDropDown : public plat::Window {
 public:
  CLauncherDropDown(std::vector<std::string> items, plat::UINT firstCommand);
  bool Create(const plat::RECT& rc, plat::Window* parent, plat::UINT id);
  const std::string& GetText() const { return m_text; }
  void SetText(const std::string& text);
  const std::vector<std::string>& Items() const { return m_items; }
  plat::UINT FirstCommand() const { return m_firstCommand; }
  // Chooses item `index` as the menu does.
  void Choose(int index);

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  virtual void OnChosen(int /*index*/) {}

 private:
  void Paint();
  std::vector<std::string> m_items;
  plat::UINT m_firstCommand;
  std::string m_text;
};

// The language choice (commands 32772 + index).
class CLauncherMenuButton : public CLauncherDropDown {
 public:
  CLauncherMenuButton();
};

// The model choice (commands 32781 + index): a choice sends 0x800D with
// index + 1 to the dialog.
class CLauncherModelButton : public CLauncherDropDown {
 public:
  CLauncherModelButton();

 protected:
  void OnChosen(int index) override;
};

// A painted button of the dialog: three faces, a place, enabled or not.
struct CPaintedButton {
  int normal = 0, pressed = 0, disabled = 0;  // bitmap ids
  plat::Bitmap faces[3];
  plat::POINT at{-1, -1};  // not placed yet
  bool enabled = true;
  bool placed = false;
  plat::RECT Rect() const;
  bool HitTest(plat::POINT pt) const;
  void Load();
  // face 0 normal, 1 pressed, 2 disabled
  void Draw(plat::Dc& dc, int face) const;
};

class CLauncherDlg : public plat::Dialog {
 public:
  static constexpr plat::UINT kModelChosen = appmsg::launcher::kModelChosen;
  static constexpr plat::UINT_PTR kRestTimer = 1;
  static constexpr plat::UINT kRestMs = 10000;
  enum Button { kMainSetup, kDriverSetup, kLabelSetup, kHelpSetup, kMelvangoSetup, kManual, kButtonCount };
  // Help setup results.
  enum HelpResult { kHelpNotSetUp = 1, kHelpNoLanguage = 2, kHelpFailed = 3, kHelpDone = 4 };

  // folder: the medium (ends in '/'); french: the French layout and texts.
  CLauncherDlg(std::string folder, bool french);
  ~CLauncherDlg() override;

  const std::string& GetFolder() const { return m_folder; }
  int GetModel() const { return m_nModel; }
  bool IsFrench() const { return m_bFrench; }
  bool IsActiveLook() const { return m_bActive; }
  const CPaintedButton& GetButton(Button b) const { return m_buttons[b]; }
  CLauncherMenuButton& LanguageChoice() { return m_language; }
  CLauncherModelButton& ModelChoice() { return m_modelChoice; }
  // The main program's folder the help setup read.
  const std::string& GetAppPath() const { return m_appPath; }

  // Runs a button's action (as a click on it does).
  void RunAction(Button b);
  void ReadAppPath();
  int SetUpHelpFile();

  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 protected:
  bool OnInitDialog() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT pt) override;

 private:
  void CreateParts();
  void PaintBackground(plat::Dc& dc);
  void PlaceButtons(plat::Dc& dc);
  void DrawTexts(plat::Dc& dc);
  void DrawButton(Button b, int face);
  void SetButtonsEnabled(bool on);
  void StartInstaller(Button b, const std::string& relative, int failureText);
  void StartWatchedInstaller(const std::string& relative, int failureText);
  // The failure text, with the installer's reason below it when there is one.
  void ShowFailure(int failureText, const std::string& reason);
  void ShowAbout();
  void ShowHelpResult(int result);

  std::string m_folder;
  bool m_bFrench;
  CPaintedButton m_buttons[kButtonCount];
  CPaintedButton m_exit;
  CLauncherMenuButton m_language;
  CLauncherModelButton m_modelChoice;
  plat::Bitmap m_back[8];
  plat::Bitmap m_titleActive, m_titleInactive, m_logo, m_steps[3];
  plat::Font m_font;
  bool m_bActive = false;
  int m_nModel = 1;
  std::string m_appPath;
  // Dies with the dialog: a watched installer that ends later finds it gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What an installer's output says: its last non-empty lines (at most
// three), from its error output why it failed, from its output what it did.
std::string InstallerReason(const std::string& output);

// The short progress window after the help file was copied (template 159).
class CHelpSetupDlg : public plat::Dialog {
 public:
  static constexpr plat::UINT kProgressId = 1005;
  CHelpSetupDlg();
  void SetRange(int low, int high) {
    m_low = low;
    m_high = high;
  }
  void SetStep(int step) { m_step = step; }
  void SetPos(int pos);
  void StepIt() { SetPos(m_pos + m_step); }
  int GetPos() const { return m_pos; }
  plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  plat::RECT BarRect() const;
  int m_low = 0, m_high = 100, m_step = 10, m_pos = 0;
};

// The launcher's folder: the executable's folder, ending in '/'.
std::string LauncherFolder();

}  // namespace launcher
