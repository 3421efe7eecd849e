/*
 * Draws the launcher's pictures in memory, synthesizes its click sound and serves its texts, so no
 * image or sound file is needed. InstallLauncherResources hands the window layer one maker
 * function per kind of resource; the layer then asks by id and gets a newly made object, or an
 * empty one (a null text) for an id the maker does not know. The pictures are built on one shared
 * canvas helper. The only state is the language flag, which the text lookup reads on each call, so
 * the language must be installed before the first text is fetched.
 */
#include "launcher/launcher_res.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/resources.h"
#include "platform/ui/sound.h"

namespace launcher {

namespace {

using plat::COLORREF;
using plat::RECT;
using plat::RGB;

constexpr COLORREF kSheetEdge = RGB(0x9A, 0xA3, 0xC4);
constexpr COLORREF kFace = RGB(0xD3, 0xD9, 0xEE);
constexpr COLORREF kFacePressed = RGB(0xA9, 0xB3, 0xDB);
constexpr COLORREF kFaceDisabled = RGB(0xDD, 0xDE, 0xE2);
// Light and shadow of the bevels: a raised face has the light on its top and left, a pressed one
// has the two swapped.
constexpr COLORREF kHi = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLo = RGB(0x6C, 0x76, 0xA8);

// The callback runs before Canvas returns, so the lambdas may capture their caller's locals by
// reference. The device context is a local; only the bitmap leaves.
plat::Bitmap Canvas(int w, int h, const std::function<void(plat::Dc&)>& draw) {
  plat::Bitmap bm = plat::Bitmap::Create(w, h);
  plat::Dc dc = plat::Dc::CreateCompatible();
  dc.SelectBitmap(bm);
  draw(dc);
  return bm;
}

// A bevelled face; pressed faces sink.
void Bevel(plat::Dc& dc, const RECT& r, COLORREF face, bool pressed, bool disabled) {
  dc.FillSolidRect(r, face);
  // Disabled is tested first, so a disabled face gets the same grey on all four sides and looks
  // flat even if pressed is set too.
  const COLORREF top = disabled ? RGB(0xC4, 0xC6, 0xCC) : pressed ? kLo : kHi;
  const COLORREF bottom = disabled ? RGB(0xC4, 0xC6, 0xCC) : pressed ? kHi : kLo;
  dc.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, top);
  dc.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, top);
  dc.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom);
  dc.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, bottom);
}

// A setup button's face (its text is drawn by the dialog).
plat::Bitmap SetupButton(int w, int h, int state) {
  return Canvas(w, h, [&](plat::Dc& dc) {
    // The state follows the order of CPaintedButton's faces: 0 normal, 1 pressed, 2 disabled.
    const bool pressed = state == 1, disabled = state == 2;
    Bevel(dc, RECT{0, 0, w, h}, pressed ? kFacePressed : disabled ? kFaceDisabled : kFace, pressed, disabled);
  });
}

plat::Bitmap Piece(int index) {
  // 0 top-left, 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left,
  // 6 bottom, 7 bottom-right: 16 x 16 each; the edges tile.
  return Canvas(16, 16, [&](plat::Dc& dc) {
    dc.FillSolidRect(RECT{0, 0, 16, 16}, kSheet);
    // A corner belongs to two sides and gets two 3-pixel bands: index 5 is bottom and left, so
    // rows 13 to 15 and columns 0 to 2 take the edge colour. An edge piece such as index 1 gets
    // one band over its full length, so repeated copies join without a gap.
    const bool top = index <= 2, bottom = index >= 5;
    const bool left = index == 0 || index == 3 || index == 5;
    const bool right = index == 2 || index == 4 || index == 7;
    if (top) dc.FillSolidRect(RECT{0, 0, 16, 3}, kSheetEdge);
    if (bottom) dc.FillSolidRect(RECT{0, 13, 16, 16}, kSheetEdge);
    if (left) dc.FillSolidRect(RECT{0, 0, 3, 16}, kSheetEdge);
    if (right) dc.FillSolidRect(RECT{13, 0, 16, 16}, kSheetEdge);
  });
}

plat::Bitmap TitleBar(bool active) {
  return Canvas(406, 12, [&](plat::Dc& dc) {
    for (int x = 0; x < 406; ++x) {
      // Runs in whole steps from 0 at the left to 59 at the right (405 * 60 / 406). The largest
      // channel is then 0xA8 + 29 = 197, so no colour overflows its byte.
      const int k = x * 60 / 406;
      const COLORREF c = active ? RGB(0x32 + k, 0x43 + k, 0x95 + k / 2) : RGB(0x9C + k / 2, 0x9F + k / 2, 0xA8 + k / 2);
      dc.FillSolidRect(RECT{x, 0, x + 1, 12}, c);
    }
  });
}

plat::Bitmap Logo(bool french) {
  return Canvas(300, 16, [&](plat::Dc& dc) {
    dc.FillSolidRect(RECT{0, 0, 300, 16}, kSheet);
    dc.SelectFont(plat::Font::Create(15, plat::FW_BOLD, "Arial"));
    dc.SetTextColor(kInk);
    dc.SetBkMode(plat::TRANSPARENT);
    RECT r{0, 0, 300, 16};
    dc.DrawText(french ? "Installation de Tavrel" : "Tavrel Setup", &r, plat::DT_SINGLELINE | plat::DT_VCENTER);
  });
}

plat::Bitmap Step(int n) {
  return Canvas(22, 22, [&](plat::Dc& dc) {
    dc.FillSolidRect(RECT{0, 0, 22, 22}, kSheet);
    dc.SelectPen(plat::Pen::Solid(1, kInk));
    dc.SelectBrush(plat::Brush::Solid(kInk));
    dc.Ellipse(1, 1, 21, 21);
    dc.SelectFont(plat::Font::Create(13, plat::FW_BOLD, "Arial"));
    dc.SetTextColor(kHi);
    dc.SetBkMode(plat::TRANSPARENT);
    RECT r{0, 0, 22, 22};
    dc.DrawText(std::to_string(n), &r, plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_VCENTER);
  });
}

plat::Bitmap ExitButton(bool pressed) {
  return Canvas(70, 26, [&](plat::Dc& dc) {
    Bevel(dc, RECT{0, 0, 70, 26}, pressed ? kFacePressed : kFace, pressed, false);
    dc.SelectFont(plat::Font::Create(14, plat::FW_BOLD, "Arial"));
    dc.SetTextColor(kInk);
    dc.SetBkMode(plat::TRANSPARENT);
    RECT r{0, pressed ? 1 : 0, 70, 26};
    dc.DrawText("EXIT", &r, plat::DT_SINGLELINE | plat::DT_CENTER | plat::DT_VCENTER);
  });
}

// Each call draws a new picture; nothing is cached here. The ids follow no regular order (pressed
// is 131 and normal 132, but for the help button normal is 133 and pressed 134), so they are
// listed by name rather than computed.
plat::Bitmap MakeBitmap(int id) {
  switch (id) {
    case kBmButton: return SetupButton(265, 26, 0);
    case kBmButtonPressed: return SetupButton(265, 26, 1);
    case kBmButtonDisabled: return SetupButton(265, 26, 2);
    case kBmHelpButton: return SetupButton(152, 26, 0);
    case kBmHelpButtonPressed: return SetupButton(152, 26, 1);
    case kBmHelpButtonDisabled: return SetupButton(152, 26, 2);
    case kBmHelpButtonFrench: return SetupButton(172, 26, 0);
    case kBmHelpButtonFrenchPressed: return SetupButton(172, 26, 1);
    case kBmHelpButtonFrenchDisabled: return SetupButton(172, 26, 2);
    case kBmTitleActive: return TitleBar(true);
    case kBmTitleInactive: return TitleBar(false);
    case kBmLogo: return Logo(false);
    case kBmLogoFrench: return Logo(true);
    case kBmStep1: return Step(1);
    case kBmStep2: return Step(2);
    case kBmStep3: return Step(3);
    case kBmExit: return ExitButton(false);
    case kBmExitPressed: return ExitButton(true);
    default:
      // The frame pieces have consecutive ids, so the distance from the first is the index: 137
      // gives Piece(2), the top-right corner.
      if (id >= kBmBackFirst && id < kBmBackFirst + 8) return Piece(id - kBmBackFirst);
      return plat::Bitmap();
  }
}

plat::Icon MakeIcon(int id) {
  if (id != kIconLauncher) return plat::Icon();
  // Zero is a fully transparent pixel, so whatever the loop leaves alone lets the background
  // through.
  std::vector<std::uint32_t> argb(32 * 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Squared distances spare a square root: up to 225 is the dark disc, up to 16 its light
      // centre. Pixel (16, 1) has 225 and is inside; (0, 16) has 256 and stays transparent.
      const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
      if (d2 <= 15 * 15) argb[static_cast<size_t>(y * 32 + x)] = d2 <= 4 * 4 ? 0xFFE6E9F2u : 0xFF324395u;
    }
  return plat::Icon::FromArgb(32, 32, argb.data());
}

std::vector<std::uint8_t> MakeClick(int id) {
  if (id != kWaveClick) return {};
  constexpr int kRate = 22050;
  // 15 ms of sound: 22050 * 15 / 1000 gives 330 samples.
  const int n = kRate * 15 / 1000;
  std::vector<std::int16_t> pcm;
  for (int i = 0; i < n; ++i) {
    // The volume falls in a straight line to 1/330 at the last sample, so the tone does not end in
    // an abrupt step. The peak of 8000 fits 16 bits.
    const double env = 1.0 - static_cast<double>(i) / n;
    pcm.push_back(static_cast<std::int16_t>(8000 * env * std::sin(2 * M_PI * 1500 * i / kRate)));
  }
  return plat::MakeWaveFile(pcm, kRate);
}

// The texts are literals, so a pointer handed out by FindText stays valid for the whole run, even
// after a change of language.
struct Text {
  int id;
  const char* english;
  const char* french;
};

// The string table (UTF-8).
const Text kTexts[] = {
    {101, "Tavrel(Setvane) (&A)...", "Tavrel(Setvane) (&A)..."},
    {102, "Perform the setup for Tavrel and the other applications.",
     "Installez Tavrel et les autres applications."},
    {103, "First set up Tavrel and the DLNQ-USB driver, ", "Installez d'abord Tavrel et le pilote DLNQ-USB, "},
    {104, "then set up Melvango and the printing software.", "puis Melvango et le logiciel d'impression."},
    {105, "1. Selected the model to be connected.", "1. Choisissez le modèle à connecter."},
    {106, "2. Set up the applications.", "2. Installez les applications."},
    {108, "Language:", "Langue :"},
    {109, "[Notes]", "[Remarques]"},
    {110, "Perform the setup before making the USB connection ", "Faites l'installation avant de brancher le câble USB "},
    {111, "Quit this dialog before making the system stereo USB connection.",
     "Quittez cette fenêtre avant d'effectuer la connexion USB"},
    {112, "1. Tavrel setup", "1. Installation de Tavrel"},
    {113, "2. DLNQ-USB driver setup", "2. Installation du pilote DLNQ-USB"},
    {114, "3. Melvango 1.5 setup", "3. Installation de Melvango 1.5"},
    {115, "4. Etikon 5.1(English Only) setup", "4. Installation d'Etikon 5.1 (en anglais)"},
    {117,
     "The Tavrel setup has faild.\nPress \"EXIT\" to quit the procedure.\nThen retry the setup after reinserting "
     "the CD-ROM.",
     "L'installation de Tavrel a échoué.\nCliquez sur \"EXIT\" pour quitter.\nPuis recommencez après avoir "
     "réinséré le CD-ROM."},
    {118,
     "DLNQ-USB Driver setup has faild.\nPress \"EXIT\" to quit the procedure.\nThen retry the setup after "
     "reinserting the CD-ROM.",
     "L'installation du pilote DLNQ-USB a échoué.\nCliquez sur \"EXIT\" pour quitter.\nPuis recommencez après "
     "avoir réinséré le CD-ROM."},
    {119,
     "Etikon setup has faild.\nPress \"EXIT\" to quit the procedure.\nThen retry the setup after reinserting the "
     "CD-ROM.",
     "L'installation d'Etikon a échoué.\nCliquez sur \"EXIT\" pour quitter.\nPuis recommencez après avoir "
     "réinséré le CD-ROM."},
    {120, "Setting up Tavrel first", "Installez d'abord Tavrel"},
    {121, "Select your language.", "Choisissez votre langue."},
    {122,
     "The Help file setup has failed.\nPress \"EXIT\" to quit the procedure.\nThen retry the setup after "
     "reinserting the CD-ROM.",
     "L'installation du fichier d'aide a échoué.\nCliquez sur \"EXIT\" pour quitter.\nPuis recommencez après "
     "avoir réinséré le CD-ROM."},
    {123, "Completed Help File set up.", "Le fichier d'aide est installé."},
    {127,
     "Melvango setup has faild.\nPress \"EXIT\" to quit the procedure.\nThen retry the setup after reinserting "
     "the CD-ROM.",
     "L'installation de Melvango a échoué.\nCliquez sur \"EXIT\" pour quitter.\nPuis recommencez après avoir "
     "réinséré le CD-ROM."},
    {129, "Setting up the Help File", "Installer le fichier d'aide"},
    {130, "Setting up the Help File.", "Installation du fichier d'aide."},
    {132, "Select your language first,then Set up the Help File button.",
     "Choisissez d'abord votre langue, puis cliquez sur"},
    {133, "between the PC and the system stereo.", "entre le PC et la chaîne."},
    {134, "", "le bouton de fichier d'aide."},
    {135, "", "de système  stéréo."},
    {150, "Manual dialog startup", "Ouvrir le manuel"},
    {151,
     "Manual dialog startup failed. \nClick EXIT and close the dialog. \nReload the CD-ROM, and reboot the "
     "computer.",
     "Le manuel n'a pas pu s'ouvrir. \nCliquez sur EXIT pour fermer la fenêtre. \nRéinsérez le CD-ROM et "
     "redémarrez l'ordinateur."},
};

bool g_french = false;

// A linear search, so the rows need no order; if two rows shared an id, the first would win. An
// unknown id gives nullptr, not an empty text.
const char* FindText(int id) {
  for (const Text& t : kTexts)
    if (t.id == id) return g_french ? t.french : t.english;
  return nullptr;
}

}  // namespace

bool SystemIsFrench() {
  // The first variable that is set and not empty decides alone: with LC_ALL=de_DE and LANG=fr_FR
  // the answer is false.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v == nullptr || *v == '\0') continue;
    // Two letters are compared, with case, so fr_FR.UTF-8 and fr_CA both match.
    return std::strncmp(v, "fr", 2) == 0;
  }
  return false;
}

void InstallLauncherResources(bool french) {
  // Set before the tables go in, so no lookup through them sees the former language.
  g_french = french;
  plat::ResourceTables t;
  t.bitmap = MakeBitmap;
  t.string = FindText;
  t.icon = MakeIcon;
  t.cursor = [](int) { return plat::Icon(); };
  t.wave = MakeClick;
  t.menu = [](int) { return std::vector<plat::MenuRow>(); };
  plat::InstallResources(std::move(t));
}

}  // namespace launcher
