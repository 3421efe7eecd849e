/*
 * Runs a fixed-size setup window whose painted buttons start installers, start the manual or copy
 * a help page into the installed program's folder. A press goes from OnLButtonDown through HitTest
 * and a nested message loop to RunAction, which turns the six buttons off and sets a rest timer;
 * the timer or a failure turns them on again. The two drop-downs are child windows: the model one
 * sends kModelChosen to the dialog, while the language is read back from its text when the help is
 * set up. The whole picture is drawn in WM_ERASEBKGND.
 */
#include "launcher/launcher_dlg.h"

#include <iterator>

#include "launcher/launcher_res.h"
#include "platform/core/clock.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/whole_file.h"
#include "platform/ui/app.h"
#include "platform/ui/menu.h"
#include "platform/ui/message.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "platform/ui/shell.h"
#include "platform/ui/sound.h"

namespace launcher {

namespace {

using plat::POINT;
using plat::RECT;
using plat::RGB;

constexpr plat::COLORREF kDropFace = RGB(0x66, 0x6F, 0xB0);
constexpr plat::COLORREF kEtchGrey = RGB(0xA2, 0xA3, 0xA4);
constexpr const char* kTitle = "Tavrel Setup Dialog";
constexpr plat::UINT kAboutCommand = 16;

// The first row is the one the model drop-down offers, so it must stay model 1: index 0 reaches
// the dialog as model 1, which is also the model set at opening.
const ModelRow kModels[] = {
    {1, "HXR-K704VT", "Tavrel/K704VT/setup", "Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar",
     "tavrel_k704vt.html"},
    {0, "HXR-R2QB", "Tavrel/R2QB/setup", "Software\\Zelmora Corporation\\Tavrel\\MainBar", "tavrel.html"},
};

// The name the installed main program opens its help under, whatever the
// model (the program's F1 opens it: change both together).
constexpr const char* kInstalledHelpName = "tavrel_k704vt.html";

// Sizes of the dialog: English / French.
constexpr int kWidth = 452;
// Both heights are whole multiples of the 16-pixel skin tile (33 and 34 of them), so the side
// edges meet the bottom corners exactly.
constexpr int kHeight = 528;
constexpr int kHeightFrench = 544;

struct Place {
  POINT english, french;
};
// The buttons' places, in the order of the Button enumeration.
constexpr Place kButtonPlaces[CLauncherDlg::kButtonCount] = {
    {{122, 162}, {122, 162}},  // main program
    {{122, 206}, {122, 206}},  // driver
    {{122, 295}, {122, 295}},  // label program
    {{227, 378}, {227, 390}},  // help
    {{122, 250}, {122, 250}},  // Melvango
    {{90, 488}, {112, 503}},   // manual
};
// Labels are drawn over the button pictures at places of their own: the main program's button is
// at (122, 162), its English label at (134, 167). Moving a button means changing both tables.
struct ButtonText {
  int id;
  POINT english, french;
};
constexpr ButtonText kButtonTexts[CLauncherDlg::kButtonCount] = {
    {112, {134, 167}, {125, 167}}, {113, {134, 212}, {125, 212}}, {115, {134, 302}, {125, 302}},
    {129, {236, 383}, {236, 393}}, {114, {134, 256}, {125, 256}}, {150, {142, 491}, {150, 507}},
};
constexpr POINT kExitEnglish{368, 488}, kExitFrench{368, 503};

// The order in which a press looks for its button.
constexpr CLauncherDlg::Button kPressOrder[] = {CLauncherDlg::kMainSetup, CLauncherDlg::kDriverSetup,
                                                CLauncherDlg::kLabelSetup, CLauncherDlg::kMelvangoSetup,
                                                CLauncherDlg::kManual, CLauncherDlg::kHelpSetup};

plat::DialogTemplate LauncherTemplate(bool french) {
  plat::DialogTemplate t;
  t.style = plat::WS_POPUP | plat::DS_CENTER;
  t.caption = kTitle;
  // Sized in pixels when it opens.
  t.cx = 10;
  t.cy = 10;
  (void)french;
  return t;
}

void Blit(plat::Dc& dc, const plat::Bitmap& bm, int x, int y) {
  if (bm.IsNull()) return;
  plat::Dc mem = plat::Dc::CreateCompatible(&dc);
  mem.SelectBitmap(bm);
  dc.BitBlt(x, y, bm.Width(), bm.Height(), &mem, 0, 0, plat::SRCCOPY);
}

// Draws an etched line as two one-pixel frames, the white one shifted right and down by one. Grey
// comes last because the frames cross: for {33, 100, 406, 135} they share (405, 101) and (34,
// 134), which must end grey.
void Etch(plat::Dc& dc, const RECT& r) {
  auto frame = [&dc](const RECT& f, plat::COLORREF c) {
    dc.FillSolidRect(RECT{f.left, f.top, f.right, f.top + 1}, c);
    dc.FillSolidRect(RECT{f.left, f.bottom - 1, f.right, f.bottom}, c);
    dc.FillSolidRect(RECT{f.left, f.top, f.left + 1, f.bottom}, c);
    dc.FillSolidRect(RECT{f.right - 1, f.top, f.right, f.bottom}, c);
  };
  frame(RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}, RGB(255, 255, 255));
  frame(r, kEtchGrey);
}

// Copies a file over another whole (plat::CopyWholeFile), so that a failed
// copy leaves the old one; the caller says when it failed. The result is
// readable and writable by its owner whatever the old one's mode was.
bool ReplaceFile(const std::string& source, const std::string& target) {
  plat::SaveOptions options;
  options.tell = false;
  return static_cast<bool>(plat::CopyWholeFile(source, target, options));
}

}  // namespace

// Returns a pointer into the static table, so nobody frees it. Null, for a number without a row,
// leaves the caller with no installer, program folder or help page.
const ModelRow* FindModel(int model) {
  for (const ModelRow& row : kModels)
    if (row.model == model) return &row;
  return nullptr;
}

// Numbers the languages from 1 in the order of kLanguages, with 0 for a text not in it.
// SetUpHelpFile uses the number as a folder name, so reordering kLanguages changes which help is
// copied.
int LanguageNumber(const std::string& text) {
  for (size_t i = 0; i < kLanguages.size(); ++i)
    if (text == kLanguages[i]) return static_cast<int>(i) + 1;
  return 0;
}

std::string LauncherFolder() {
  char buf[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. A failed
  // call leaves the path empty and the folder becomes "./"; otherwise /opt/setup/launcher gives
  // /opt/setup/.
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string path = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  const size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// ------------------------------------------------------------ drop-downs

CLauncherDropDown::CLauncherDropDown(std::vector<std::string> items, plat::UINT firstCommand)
    : m_items(std::move(items)), m_firstCommand(firstCommand) {}

bool CLauncherDropDown::Create(const RECT& rc, plat::Window* parent, plat::UINT id) {
  return CreateEx(0, "", plat::WS_CHILD | plat::WS_VISIBLE, rc.left, rc.top, rc.Width(), rc.Height(), parent, id);
}

void CLauncherDropDown::SetText(const std::string& text) {
  m_text = text;
  // Before Create there is no window to repaint; the text is kept for the first paint. No erasing
  // is asked for, since Paint fills the whole area.
  if (GetSafeHwnd()) plat::InvalidateRect(this, nullptr, false);
}

void CLauncherDropDown::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  SetText(m_items[static_cast<size_t>(index)]);
  OnChosen(index);
}

void CLauncherDropDown::Paint() {
  plat::PaintDc dc(this);
  RECT rc;
  plat::GetClientRect(this, &rc);
  dc.FillSolidRect(rc, kDropFace);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SelectFont(plat::Font::Create(13, plat::FW_NORMAL, "Arial"));
  // The text runs up to two pixels before the arrow.
  RECT text{rc.left + 3, rc.top, rc.right - 15, rc.bottom};
  dc.DrawText(m_text, &text, plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX);
  // The arrow of the drop-down.
  const int cx = rc.right - 10, cy = rc.Height() / 2 - 2;
  // Four rows of 7, 5, 3 and 1 pixels, each drawn in by one at both ends, make the triangle.
  for (int i = 0; i < 4; ++i) dc.FillSolidRect(RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, RGB(255, 255, 255));
}

plat::LRESULT CLauncherDropDown::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_PAINT:
      Paint();
      return 0;
    case plat::WM_ERASEBKGND:
      return 1;
    case plat::WM_LBUTTONDOWN: {
      plat::Menu menu = plat::Menu::CreatePopupMenu();
      for (size_t i = 0; i < m_items.size(); ++i)
        menu.AppendMenu(plat::MF_STRING, m_firstCommand + i, m_items[i]);
      RECT wr;
      plat::GetWindowRect(this, &wr);
      // TPM_RETURNCMD makes the call return the chosen command itself. Item i carries
      // m_firstCommand + i, so 32773 in the language list is index 1; a dismissed menu returns 0,
      // which fails the range test and keeps the old choice.
      const plat::UINT_PTR chosen =
          menu.TrackPopupMenu(plat::TPM_LEFTALIGN | plat::TPM_TOPALIGN | plat::TPM_RETURNCMD, wr.left, wr.bottom, this);
      if (chosen >= m_firstCommand && chosen < m_firstCommand + m_items.size())
        Choose(static_cast<int>(chosen - m_firstCommand));
      return 0;
    }
    default:
      break;
  }
  return plat::Window::WindowProc(msg, wParam, lParam);
}

CLauncherMenuButton::CLauncherMenuButton()
    : CLauncherDropDown(std::vector<std::string>(kLanguages.begin(), kLanguages.end()), 32772) {}

CLauncherModelButton::CLauncherModelButton() : CLauncherDropDown({kModels[0].name}, 32781) {}

// Sends the dialog the model number, which is the row index plus one, and returns once the dialog
// has handled it.
void CLauncherModelButton::OnChosen(int index) {
  if (plat::Window* dlg = plat::GetParent(this))
    plat::SendMessage(dlg, CLauncherDlg::kModelChosen, static_cast<plat::WPARAM>(index + 1), 0);
}

// ------------------------------------------------------------ painted buttons

RECT CPaintedButton::Rect() const {
  // The size comes from the normal face, so a button whose picture is missing has an empty
  // rectangle that HitTest cannot hit.
  const int w = faces[0].IsNull() ? 0 : faces[0].Width(), h = faces[0].IsNull() ? 0 : faces[0].Height();
  return RECT{at.x, at.y, at.x + w, at.y + h};
}

bool CPaintedButton::HitTest(POINT pt) const {
  if (!placed || !enabled) return false;
  const RECT r = Rect();
  return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

void CPaintedButton::Load() {
  faces[0] = plat::LoadBitmap(normal);
  faces[1] = plat::LoadBitmap(pressed);
  faces[2] = disabled != 0 ? plat::LoadBitmap(disabled) : faces[0];
}

void CPaintedButton::Draw(plat::Dc& dc, int face) const {
  if (placed) Blit(dc, faces[face], at.x, at.y);
}

// ------------------------------------------------------------ the dialog

CLauncherDlg::CLauncherDlg(std::string folder, bool french)
    : plat::Dialog(LauncherTemplate(french)), m_folder(std::move(folder)), m_bFrench(french) {
  // Installer, manual and help paths are made by appending to m_folder, so it must end in a slash.
  if (m_folder.empty() || m_folder.back() != '/') m_folder += '/';
}

// Dropped before the other members go, so that a watched installer ending later finds its weak
// pointer expired and leaves the dialog alone.
CLauncherDlg::~CLauncherDlg() { m_alive.reset(); }

bool CLauncherDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::SetWindowText(this, kTitle);
  // The launcher's picture on the desktop (title bar, task list, switcher).
  plat::SetWindowIcon(GetSafeHwnd(), plat::LoadIcon(kIconLauncher));
  m_bActive = false;
  m_nModel = 1;
  CreateParts();
  const int h = m_bFrench ? kHeightFrench : kHeight;
  const RECT work = plat::GetWorkArea();
  plat::SetWindowPos(this, nullptr, work.left + (work.Width() - kWidth) / 2, work.top + (work.Height() - h) / 2,
                     kWidth, h, plat::SWP_NOZORDER);
  return true;
}

void CLauncherDlg::CreateParts() {
  for (int i = 0; i < 8; ++i) m_back[i] = plat::LoadBitmap(kBmBackFirst + i);
  m_titleActive = plat::LoadBitmap(kBmTitleActive);
  m_titleInactive = plat::LoadBitmap(kBmTitleInactive);
  m_logo = plat::LoadBitmap(m_bFrench ? kBmLogoFrench : kBmLogo);
  m_steps[0] = plat::LoadBitmap(kBmStep1);
  m_steps[1] = plat::LoadBitmap(kBmStep2);
  m_steps[2] = plat::LoadBitmap(kBmStep3);
  for (int b = 0; b < kButtonCount; ++b) {
    CPaintedButton& button = m_buttons[b];
    if (b == kHelpSetup) {
      button.normal = m_bFrench ? kBmHelpButtonFrench : kBmHelpButton;
      button.pressed = m_bFrench ? kBmHelpButtonFrenchPressed : kBmHelpButtonPressed;
      button.disabled = m_bFrench ? kBmHelpButtonFrenchDisabled : kBmHelpButtonDisabled;
    } else {
      button.normal = kBmButton;
      button.pressed = kBmButtonPressed;
      button.disabled = kBmButtonDisabled;
    }
    button.Load();
  }
  m_exit.normal = kBmExit;
  m_exit.pressed = kBmExitPressed;
  m_exit.Load();
  m_exit.at = m_bFrench ? kExitFrench : kExitEnglish;
  m_exit.placed = true;
  // The model drop-down opens with its one choice filled in. The language one gets no text here,
  // so SetUpHelpFile finds no language until one is picked.
  m_modelChoice.Create(RECT{122, 105, 217, 130}, this, 1010);
  m_modelChoice.SetText(kModels[0].name);
  m_language.Create(m_bFrench ? RECT{115, 390, 210, 415} : RECT{115, 378, 210, 403}, this, 1011);
  m_font = plat::Font::Create(15, plat::FW_NORMAL, "Arial");
}

void CLauncherDlg::PaintBackground(plat::Dc& dc) {
  RECT rc;
  plat::GetClientRect(this, &rc);
  // The dialog skin from its eight pieces: corners, tiled edges, the sheet.
  dc.FillSolidRect(rc, kSheet);
  const int p = 16;
  // Edges go first and corners after, because the tiles overrun: at width 452 the last one starts
  // at 432, and a 16-pixel piece reaches past 436, where the right corner begins.
  for (int x = p; x < rc.right - p; x += p) {
    Blit(dc, m_back[1], x, 0);
    Blit(dc, m_back[6], x, rc.bottom - p);
  }
  for (int y = p; y < rc.bottom - p; y += p) {
    Blit(dc, m_back[3], 0, y);
    Blit(dc, m_back[4], rc.right - p, y);
  }
  Blit(dc, m_back[0], 0, 0);
  Blit(dc, m_back[2], rc.right - p, 0);
  Blit(dc, m_back[5], 0, rc.bottom - p);
  Blit(dc, m_back[7], rc.right - p, rc.bottom - p);
  Blit(dc, m_bActive ? m_titleActive : m_titleInactive, 17, 0);
  Blit(dc, m_logo, 18, m_bFrench ? 15 : 18);
  Blit(dc, m_steps[0], 44, 162);
  Blit(dc, m_steps[1], 44, 246);
  Blit(dc, m_steps[2], 44, 294);
  const int lastBottom = m_bFrench ? 420 : 408;
  for (const RECT& r : {RECT{33, 100, 406, 135}, RECT{33, 155, 406, 236}, RECT{33, 243, 406, 280},
                        RECT{33, 287, 406, 328}, RECT{33, 337, 406, lastBottom}})
    Etch(dc, r);
  PlaceButtons(dc);
  m_exit.Draw(dc, 0);
  DrawTexts(dc);
}

// Gives each button its place at every background paint, then draws the face for its state.
// HitTest needs the placed flag, which these six buttons get here.
void CLauncherDlg::PlaceButtons(plat::Dc& dc) {
  for (int b = 0; b < kButtonCount; ++b) {
    CPaintedButton& button = m_buttons[b];
    button.at = m_bFrench ? kButtonPlaces[b].french : kButtonPlaces[b].english;
    button.placed = true;
    button.Draw(dc, button.enabled ? 0 : 2);
  }
}

void CLauncherDlg::DrawTexts(plat::Dc& dc) {
  dc.SelectFont(m_font);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(kInk);
  auto text = [&](int id, POINT at) {
    const std::string s = plat::LoadString(id);
    if (!s.empty()) dc.TextOut(at.x, at.y, s);
  };
  const bool fr = m_bFrench;
  text(102, {35, fr ? 38 : 35});
  text(103, {35, fr ? 53 : 50});
  text(104, {35, fr ? 68 : 65});
  text(105, {35, 85});
  text(106, {35, 140});
  text(108, fr ? POINT{50, 390} : POINT{44, 375});
  text(130, {40, 340});
  text(132, {40, 355});
  if (fr) text(134, {40, 370});
  text(109, {35, 425});
  text(110, {35, 440});
  text(133, {35, 455});
  text(111, {35, 470});
  if (fr) text(135, {35, 485});
  for (int b = 0; b < kButtonCount; ++b) text(kButtonTexts[b].id, fr ? kButtonTexts[b].french : kButtonTexts[b].english);
}

// Repaints one face without waiting for a background paint. The face covers its label, so the
// texts are drawn again on top.
void CLauncherDlg::DrawButton(Button b, int face) {
  if (!GetSafeHwnd()) return;
  plat::ClientDc dc(this);
  m_buttons[b].Draw(dc, face);
  DrawTexts(dc);
}

// Switches the six buttons together; the exit button is not among them. Erasing must be asked for,
// because the faces are drawn with the background and WM_PAINT draws nothing.
void CLauncherDlg::SetButtonsEnabled(bool on) {
  for (CPaintedButton& button : m_buttons) button.enabled = on;
  if (GetSafeHwnd()) plat::InvalidateRect(this, nullptr, true);
}

// Handles a press from start to finish: the pressed face is shown, a nested loop runs messages
// until PumpOneMessage returns false, then the action follows. A handler run by that loop may
// close the dialog, hence the window checks during and after it. The exit button acts only if the
// pointer is still over it. A press that hits no enabled button goes to the base class.
void CLauncherDlg::OnLButtonDown(plat::UINT flags, POINT pt) {
  if (m_exit.HitTest(pt)) {
    {
      plat::ClientDc dc(this);
      m_exit.Draw(dc, 1);
    }
    while (plat::PumpOneMessage()) {
      if (!GetSafeHwnd()) return;
    }
    if (!GetSafeHwnd()) return;
    plat::ClientDc dc(this);
    m_exit.Draw(dc, 0);
    POINT now;
    plat::GetCursorPos(&now);
    plat::ScreenToClient(this, &now);
    if (m_exit.HitTest(now)) EndDialog(plat::IDCANCEL);
    return;
  }
  for (Button b : kPressOrder) {
    if (!m_buttons[b].HitTest(pt)) continue;
    DrawButton(b, 1);
    // Held down: the pump runs; the action follows the release wherever it is.
    while (plat::PumpOneMessage()) {
      if (!GetSafeHwnd()) return;
    }
    if (!GetSafeHwnd()) return;
    DrawButton(b, 0);
    RunAction(b);
    return;
  }
  plat::Dialog::OnLButtonDown(flags, pt);  // moves the window, as a caption press
}

void CLauncherDlg::RunAction(Button b) {
  // Tested again, as messages handled during the press may have changed the state since HitTest.
  if (!m_buttons[b].enabled) return;
  switch (b) {
    case kMainSetup: {
      const ModelRow* row = m_nModel <= 1 ? FindModel(m_nModel) : nullptr;
      StartWatchedInstaller(row != nullptr ? row->installer : "", kStrFailedMain);
      break;
    }
    case kDriverSetup: StartWatchedInstaller(kDriverInstaller, kStrFailedDriver); break;
    case kLabelSetup: StartInstaller(b, kLabelInstaller, kStrFailedLabel); break;
    case kMelvangoSetup: StartInstaller(b, kMelvangoInstaller, kStrFailedMelvango); break;
    case kManual: {
      SetButtonsEnabled(false);
      plat::SetTimer(this, kRestTimer, kRestMs);
      if (plat::StartProgram(m_folder + kManualProgram, {}, m_folder)) {
        EndDialog(plat::IDOK);
        return;
      }
      plat::MessageBox(this, plat::LoadString(kStrManualFailed), kTitle, plat::MB_OK);
      plat::KillTimer(this, kRestTimer);
      SetButtonsEnabled(true);
      break;
    }
    case kHelpSetup: {
      SetButtonsEnabled(false);
      plat::SetTimer(this, kRestTimer, kRestMs);
      ShowHelpResult(SetUpHelpFile());
      plat::KillTimer(this, kRestTimer);
      SetButtonsEnabled(true);
      break;
    }
    case kButtonCount: break;
  }
}

// Starts a program without following it. On success the buttons stay off until the rest timer
// fires in WindowProc, so a second press in that time cannot start the installer again. An empty
// path or a failed start shows failureText, then stops the timer and turns the buttons on.
void CLauncherDlg::StartInstaller(Button b, const std::string& relative, int failureText) {
  (void)b;
  plat::PlaySound(kWaveClick, plat::SND_RESOURCE | plat::SND_SYNC);
  SetButtonsEnabled(false);
  plat::SetTimer(this, kRestTimer, kRestMs);
  if (!relative.empty() && plat::StartProgram(m_folder + relative, {}, m_folder)) return;
  plat::MessageBox(this, plat::LoadString(failureText), kTitle, plat::MB_OK);
  plat::KillTimer(this, kRestTimer);
  SetButtonsEnabled(true);
}

// The main program's and the driver's installers run briefly without
// windows of their own: when one fails, its reason (the last lines of its
// error output) is shown under the button's failure text, as a failed
// start is; when it succeeds, what it says it did (the last lines of its
// output: where the program was installed) is shown.
void CLauncherDlg::StartWatchedInstaller(const std::string& relative, int failureText) {
  plat::PlaySound(kWaveClick, plat::SND_RESOURCE | plat::SND_SYNC);
  SetButtonsEnabled(false);
  plat::SetTimer(this, kRestTimer, kRestMs);
  // The installer may outlast the dialog, so the callback holds a weak pointer and tests it before
  // touching the dialog; a copy of m_alive itself would keep it from expiring.
  std::weak_ptr<bool> alive = m_alive;
  // An empty path stays empty; joined to m_folder it would name the folder itself.
  const bool started = plat::StartWatchedProgram(
      relative.empty() ? std::string() : m_folder + relative, {}, m_folder,
      [this, alive, failureText](int status, const std::string& output, const std::string& errors) {
        if (alive.expired() || !GetSafeHwnd()) return;
        if (status != 0) {
          ShowFailure(failureText, InstallerReason(errors));
          return;
        }
        // A success that printed nothing shows no box. The buttons are left to the rest timer
        // here, while ShowFailure restores them itself.
        const std::string done = InstallerReason(output);
        if (!done.empty()) plat::MessageBox(this, done, kTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
      });
  if (!started) ShowFailure(failureText, std::string());
}

// Ends the rest early: once the box is closed, the timer is stopped and the buttons come back.
void CLauncherDlg::ShowFailure(int failureText, const std::string& reason) {
  std::string text = plat::LoadString(failureText);
  if (!reason.empty()) text += "\n\n" + reason;
  plat::MessageBox(this, text, kTitle, plat::MB_OK);
  plat::KillTimer(this, kRestTimer);
  SetButtonsEnabled(true);
}

// Splits the text at newlines, trims the line ends and drops lines that are then empty, so the
// lines a, an empty one, b, c and d give b, c and d. Leading blanks stay. An output of blank lines
// gives an empty string, which the callers take as nothing to show.
std::string InstallerReason(const std::string& output) {
  // The last lines that say something, at most three.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  constexpr size_t kShownLines = 3;
  std::string reason;
  for (size_t i = lines.size() > kShownLines ? lines.size() - kShownLines : 0; i < lines.size(); ++i)
    reason += (reason.empty() ? "" : "\n") + lines[i];
  return reason;
}

// Looks up the installed program's folder under the model's own key. An absent value or an unknown
// model leaves m_appPath empty, which SetUpHelpFile reports as not set up. One trailing separator
// is dropped because SetUpHelpFile adds its own: /opt/tavrel/ becomes /opt/tavrel.
void CLauncherDlg::ReadAppPath() {
  m_appPath.clear();
  const ModelRow* row = m_nModel <= 1 ? FindModel(m_nModel) : nullptr;
  if (row == nullptr) return;
  std::string value = plat::RegGetString(plat::HKCU, row->profileKey, "AppPath").value_or("");
  if (value.size() > 512) value.resize(512);
  // The value ends in the folder separator.
  if (!value.empty() && (value.back() == '/' || value.back() == '\\')) value.pop_back();
  m_appPath = value;
}

// Copies the help page of the chosen language into the installed program's folder and returns the
// code that ShowHelpResult turns into a message. The folder is checked before the language, so a
// user with neither is told first that the program is not set up. Language 2 with the first model
// reads Help/K704VT/2/tavrel_k704vt.html under m_folder.
int CLauncherDlg::SetUpHelpFile() {
  ReadAppPath();
  if (m_appPath.size() <= 2 || !plat::DirectoryExists(m_appPath)) return kHelpNotSetUp;
  const int language = LanguageNumber(m_language.GetText());
  if (language == 0) return kHelpNoLanguage;
  const ModelRow* row = m_nModel <= 1 ? FindModel(m_nModel) : nullptr;
  if (row == nullptr) return kHelpFailed;
  const std::string source = m_folder + "Help/K704VT/" + std::to_string(language) + "/" + row->helpFile;
  if (!plat::FileExists(source)) return kHelpFailed;
  if (!ReplaceFile(source, m_appPath + "/" + kInstalledHelpName)) return kHelpFailed;
  // The copy is already done; the bar counts ten fixed steps of 100 ms, about one second. If its
  // window cannot be created, the result is still kHelpDone.
  CHelpSetupDlg progress;
  if (progress.Create(nullptr)) {
    progress.SetRange(0, 100);
    progress.SetStep(10);
    progress.SetPos(0);
    plat::ShowWindow(&progress, plat::SW_SHOW);
    for (int i = 0; i < 10; ++i) {
      progress.StepIt();
      plat::Sleep(100);  // the bar is painted at each step; the clock measures the wait
    }
    progress.DestroyWindow();
  }
  return kHelpDone;
}

void CLauncherDlg::ShowHelpResult(int result) {
  switch (result) {
    case kHelpNotSetUp: plat::MessageBox(this, plat::LoadString(kStrNotSetUp), kTitle, plat::MB_OK); break;
    case kHelpNoLanguage: plat::MessageBox(this, plat::LoadString(kStrSelectLanguage), kTitle, plat::MB_OK); break;
    case kHelpFailed: plat::MessageBox(this, plat::LoadString(kStrHelpFailed), kTitle, plat::MB_OK); break;
    case kHelpDone:
      plat::MessageBox(this, plat::LoadString(kStrHelpDone), kTitle, plat::MB_OK | plat::MB_ICONINFORMATION);
      break;
    default: break;
  }
}

void CLauncherDlg::ShowAbout() {
  plat::MessageBox(this, "Tavrel Setting Dialog Version 2.03", "About Tavrel Setting Dialog", plat::MB_OK);
}

plat::LRESULT CLauncherDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (msg) {
    case plat::WM_ERASEBKGND:
      if (auto* dc = reinterpret_cast<plat::Dc*>(wParam)) PaintBackground(*dc);
      return 1;
    case plat::WM_PAINT: {
      plat::PaintDc dc(this);  // everything is drawn with the background
      return 0;
    }
    case plat::WM_ACTIVATE: {
      const bool active = plat::LOWORD(wParam) != plat::WA_INACTIVE;
      // Only a real change repaints, and only the title piece, drawn straight to the window. The
      // message still goes on to the base class.
      if (active != m_bActive) {
        m_bActive = active;
        if (GetSafeHwnd()) {
          plat::ClientDc dc(this);
          Blit(dc, m_bActive ? m_titleActive : m_titleInactive, 17, 0);
        }
      }
      break;
    }
    case plat::WM_TIMER:
      if (wParam == kRestTimer) {
        // A timer repeats until it is killed, and the rest must end once.
        plat::KillTimer(this, kRestTimer);
        SetButtonsEnabled(true);
        return 0;
      }
      break;
    case kModelChosen:
      if (wParam == 1) {
        m_nModel = 1;
        SetButtonsEnabled(true);
      }
      return 0;
    case plat::WM_CONTEXTMENU: {
      // The window menu: the About item.
      const std::string item = plat::LoadString(kStrAboutItem);
      if (item.empty()) return 0;
      plat::Menu menu = plat::Menu::CreatePopupMenu();
      menu.AppendMenu(plat::MF_STRING, kAboutCommand, item);
      POINT pt = plat::PointFromLParam(lParam);
      // The position (-1, -1) means that the menu was asked for from the keyboard, so it opens at
      // the client area's top left corner.
      if (pt.x == -1 && pt.y == -1) {
        pt = POINT{0, 0};
        plat::ClientToScreen(this, &pt);
      }
      if (menu.TrackPopupMenu(plat::TPM_LEFTALIGN | plat::TPM_TOPALIGN | plat::TPM_RETURNCMD, pt.x, pt.y, this) ==
          kAboutCommand)
        ShowAbout();
      return 0;
    }
    default:
      break;
  }
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}

// ------------------------------------------------------------ help progress

namespace {
// No control stands for the progress bar: the rows from 18 to 34 between the text and the buttons
// are left free, and CHelpSetupDlg paints it at 20 to 30.
plat::DialogTemplate HelpTemplate() {
  plat::DialogTemplate t;
  t.style = plat::WS_POPUP | plat::WS_CAPTION | plat::DS_CENTER;
  t.caption = "Help";
  t.cx = 143;
  t.cy = 53;
  t.controls.push_back({plat::ControlKind::Static, 0xFFFF, "Setting Help File...", 10, 8, 123, 10, 0});
  t.controls.push_back({plat::ControlKind::Button, plat::IDOK, "OK", 20, 34, 44, 14, 0});
  t.controls.push_back({plat::ControlKind::Button, plat::IDCANCEL, "Cancel", 79, 34, 44, 14, 0});
  return t;
}
}  // namespace

CHelpSetupDlg::CHelpSetupDlg() : plat::Dialog(HelpTemplate()) {}

RECT CHelpSetupDlg::BarRect() const { return MapDialogRect(RECT{10, 20, 133, 30}); }

// Holds the position within the range and paints the bar at once, because the loop in
// SetUpHelpFile runs no message pump of its own between steps.
void CHelpSetupDlg::SetPos(int pos) {
  m_pos = pos < m_low ? m_low : pos > m_high ? m_high : pos;
  if (GetSafeHwnd()) {
    RECT r = BarRect();
    plat::InvalidateRect(this, &r, false);
    plat::UpdateWindow(this);
  }
}

plat::LRESULT CHelpSetupDlg::WindowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (msg == plat::WM_PAINT) {
    plat::PaintDc dc(this);
    const RECT r = BarRect();
    dc.FillSolidRect(r, RGB(0xFF, 0xFF, 0xFF));
    const int span = m_high > m_low ? m_high - m_low : 1;
    // The width inside the one-pixel border is filled in proportion: a 202-pixel bar at 30 of 0 to
    // 100 fills 200 x 30 / 100 = 60. Multiplying first matters, as 30 / 100 in integers is 0.
    const int fill = (r.Width() - 2) * (m_pos - m_low) / span;
    dc.FillSolidRect(RECT{r.left + 1, r.top + 1, r.left + 1 + fill, r.bottom - 1}, kInk);
    return 0;
  }
  // OK and Cancel are there, but nothing answers them.
  if (msg == plat::WM_COMMAND) return 0;
  return plat::Dialog::WindowProc(msg, wParam, lParam);
}

}  // namespace launcher
