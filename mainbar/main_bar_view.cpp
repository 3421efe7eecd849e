/*
 * Draws and runs the main bar: title buttons, function, disc, track and time displays, transport
 * keys, volume bar and a toolbar of source buttons. BuildBar makes the parts,
 * LayoutFunctionButtons rebuilds the toolbar from the unit's capabilities, and RefreshButtonsOn
 * works out which buttons show and are enabled. Layout, texts and button sets are looked up in the
 * rules row of the current function slot, so the application's current function has to change
 * before the bar is refreshed. News arrives as hints through OnUpdate and HandleHint, which redraw
 * single displays directly once the first paint has been done. Work that talks to the unit is kept
 * out of painting by posting private messages to the window, and WindowProc carries it out later.
 */
#include "mainbar/main_bar_view.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/api/app_host.h"
#include "app/error_message.h"
#include "app/api/frames.h"
#include "app/api/radio.h"
#include "app/api/recording.h"
#include "app/api/pc_sources.h"
#include "app/pc_remote_notice.h"
#include "app/part_registry.h"
#include "app/api/app_names.h"
#include "app/quenday_doc.h"
#include "skin/volume_bar.h"
#include "discdb/disc_database.h"
#include "link/comm_driver.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "mainbar/bar_commands.h"
#include "platform/core/codepage.h"
#include "platform/core/profile.h"
#include "platform/ui/resources.h"
#include "units/cd_deck.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/source_type.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/hint_routes.h"
#include "units/update_hint.h"

using namespace plat;

namespace {

// The volume bar's link, mode and message pump, from the application.
VolumeBarContext VolumeContext(CAppObjects* app) {
  // Without a host the volume bar gets an empty context, so the bar can still be laid out.
  return app != nullptr ? app->MakeVolumeBarContext() : VolumeBarContext{};
}

// The two sheets of the bar, loaded with the view and shared by its parts.
Bitmap g_sheetBar;
Bitmap g_sheetIcons;

// The factory is a function-local static: it is constructed at the first call, whatever the order
// of static initialisation, and is shared by every view.
CQuendayView::NoticeFactory& NoticeFactoryHook() {
  static CQuendayView::NoticeFactory factory;
  return factory;
}

// Same pattern as the notice factory. An empty source makes PresetStationName fall back to the
// document's station database.
CQuendayView::PresetNameSource& PresetNameHook() {
  static CQuendayView::PresetNameSource source;
  return source;
}

// clang-format off
// The function icons on sheet 990, one 16 x 16 cell per function slot.
const SkinPart kFunctionIcons[slot::kCount] = {
    {990, 0, 0, CSkinPartPainter::kCopy, 0, 0, 16, 16},   {990, 0, 0, CSkinPartPainter::kCopy, 17, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 34, 0, 16, 16},  {990, 0, 0, CSkinPartPainter::kCopy, 51, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 68, 0, 16, 16},  {990, 0, 0, CSkinPartPainter::kCopy, 68, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 85, 0, 16, 16},  {990, 0, 0, CSkinPartPainter::kCopy, 85, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 102, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 0, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 119, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 0, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 136, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 119, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 187, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 85, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 204, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 17, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 221, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 221, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 238, 0, 16, 16}, {990, 0, 0, CSkinPartPainter::kCopy, 255, 0, 16, 16},
};
// The track icon and the preset icon of the track display.
const SkinPart kDisplayIcons[2] = {
    {990, 0, 0, CSkinPartPainter::kCopy, 153, 0, 16, 16},
    {990, 0, 0, CSkinPartPainter::kCopy, 170, 0, 16, 16},
};
// The bar's body (tiled across), its right end and the title piece.
const SkinPart kBackground[3] = {
    {401, 0, 0, CSkinPartPainter::kTileAcross, 58, 76, 64, 68},
    {402, 0, 1, CSkinPartPainter::kCopy, 112, 0, 15, 68},
    {403, 0, 0, CSkinPartPainter::kCopy, 0, 76, 57, 30},
};
// The frame of a display: left end, right end, right inner piece.
const SkinPart kDisplayFrame[3] = {
    {404, 0, 0, CSkinPartPainter::kCopy, 0, 33, 9, 20},
    {405, 0, 1, CSkinPartPainter::kCopy, 17, 33, 9, 20},
    {406, 0, 1, CSkinPartPainter::kCopy, 10, 33, 6, 20},
};
// clang-format on

struct ButtonSpec {
  // Used as the index into m_buttons and m_shown, and as the tool id of the button's tip.
  int element;
  RECT source;  // in sheet 989
  int tipId;
};
// The cells start at the top row of the sheet, so x, width and height are enough. Cell(370, 10,
// 10) gives {370, 0, 380, 10}.
constexpr RECT Cell(int x, int w, int h) { return RECT{x, 0, x + w, h}; }
// The title buttons, in the order their tips are registered, then the
// transport buttons.
constexpr ButtonSpec kTitleButtons[] = {
    {CQuendayView::kElClose, Cell(370, 10, 10), 61284},
    {CQuendayView::kElHelp, Cell(381, 10, 10), 61285},
    {CQuendayView::kElMinimize, Cell(392, 10, 10), 61305},
    {CQuendayView::kElToolbarSwitch, Cell(321, 16, 24), 61286},
};
// The easy-mode button sits in this table for its placing and moving, but RefreshButtonsOn skips
// it in the loop and handles it by itself, because it belongs to no transport set.
constexpr ButtonSpec kTransportButtons[] = {
    {CQuendayView::kElPlay, Cell(136, 17, 14), 61287},
    {CQuendayView::kElPause, Cell(154, 14, 14), 61288},
    {CQuendayView::kElStop, Cell(169, 14, 14), 61289},
    {CQuendayView::kElPrevious, Cell(184, 19, 14), 61290},
    {CQuendayView::kElNext, Cell(204, 19, 14), 61291},
    {CQuendayView::kElPresetDown, Cell(354, 15, 15), 61293},
    {CQuendayView::kElPresetUp, Cell(338, 15, 15), 61294},
    {CQuendayView::kElBand, Cell(284, 36, 17), 61295},
    {CQuendayView::kElEasy, Cell(1191, 32, 19), 63382},
};
// The volume bar has no ButtonSpec, so its tip id stands alone.
constexpr int kVolumeTip = 61283;

// The rows are indexed by toolbar kind, so their order has to follow the kind constants. A row
// that moves changes the picture, width and tip of a button together with the capability it
// depends on.
struct KindSpec {
  // A mask that may hold several bits. MakeFunctionTable wants all of them set.
  std::uint32_t capability;  // 0: always present (or a rule of its own)
  int x;                     // source in sheet 989, 38 high
  int width;
  int tipId;
};
constexpr KindSpec kKinds[CQuendayView::kKindCount] = {
    {caps::kCd, 434, 40, 61297},           {caps::kDvdChanger, 567, 48, 61350},
    {caps::kMd, 475, 43, 61298},           {caps::kHd, 1125, 60, 61300},
    {caps::kTuner, 519, 47, 61302},        {0, 616, 52, 61304},
    {caps::kTimer, 669, 42, 61303},        {caps::kPcCdSource, 712, 60, 61338},
    {caps::kAudioFileInput, 773, 65, 61339}, {caps::kPcFunction, 1272, 48, 63470},
    {0, 915, 85, 61340},                   {0, 1001, 95, 61341},
    {0, 839, 75, 61342},
};
// One of these bits is enough for the Others button, unlike the masks in kKinds, which must match
// in full.
constexpr std::uint32_t kOptionalInputs = caps::kAnalog1 | caps::kAnalog2 | caps::kInput6 | caps::kInput7 | caps::kInput8;

// Dividers of the toolbar (13 x 37) and the activation lamps (7 x 13).
constexpr RECT kDivider = Cell(1097, 13, 37);
// Just the corner of the source picture: DrawBackground takes width and height from kDivider, so
// both divider pictures have to be the same size.
constexpr POINT kGroupDivider{1111, 0};
constexpr POINT kLampActive{1106, 67};
constexpr POINT kLampInactive{1114, 67};
constexpr int kLampWidth = 7;
constexpr int kLampHeight = 13;
constexpr POINT kLampAt{5, 0};

// Indexed by the tuner's band number. GetDiscText checks for 0 to 6 before it reads here, so a new
// band needs a new name and a wider check.
constexpr const char* kBandNames[] = {"FM", "AM", "LW", "MW", "SW", "TV", "UKV"};


// Takes two numbers whatever the format needs. A format with one conversion ignores the second,
// which is why callers pass 0 for it. Text longer than 63 bytes is cut off by snprintf.
std::string FormatDisplay(const char* fmt, int a, int b) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

}  // namespace

// ======================================================================= helpers

int GetMenuTextLimit() { return 100; }

// Takes just the left and top of the place, since the size comes from width and height. A false
// result means the picture is missing, and Draw then does nothing.
bool CMaskedBitmap::Load(int bitmapId, int width, int height, const RECT& place) {
  m_bmImage = LoadBitmap(bitmapId);
  m_nWidth = width;
  m_nHeight = height;
  m_ptPlace = POINT{place.left, place.top};
  return !m_bmImage.IsNull();
}

// The mask is read from row m_nHeight on, so the bitmap has to be at least twice as high as the
// height given to Load.
void CMaskedBitmap::Draw(Dc& dc) const {
  if (m_bmImage.IsNull() || m_nWidth <= 0 || m_nHeight <= 0) return;
  Dc image = Dc::CreateCompatible(&dc);
  image.SelectBitmap(m_bmImage);
  // The picture in the upper half, its mask in the lower half.
  SkinMaskedBlt(dc, m_ptPlace.x, m_ptPlace.y, m_nWidth, m_nHeight, image, 0, 0, image, 0, m_nHeight);
}

void CMaskedBitmap::MoveTo(int x, int y) { m_ptPlace = POINT{x, y}; }

// ================================================================ construction

void CQuendayView::SetPcRemoteNoticeFactory(NoticeFactory factory) { NoticeFactoryHook() = std::move(factory); }
void CQuendayView::SetPresetNameSource(PresetNameSource source) { PresetNameHook() = std::move(source); }

// An installed name source wins over the document, even when it returns an empty name.
std::string CQuendayView::PresetStationName(int band, int preset) const {
  const PresetNameSource& names = PresetNameHook();
  if (names) return names(band, preset);
  // Otherwise the document's station database names the stations.
  const CQuendayDoc* doc = Doc();
  // The argument order turns round here: the source takes band, preset, while the database takes
  // preset, band. Both are plain integers, so the compiler won't notice a swap.
  const CStationDatabaseApi* stations = doc != nullptr ? doc->GetStationDatabase() : nullptr;
  return stations != nullptr ? stations->GetPresetName(preset, band) : std::string();
}

// The sheets are loaded before the painters are given their addresses. They are file-level objects
// that the destructor empties again, so this code counts on one bar at a time.
CQuendayView::CQuendayView(CAppHost* host) : m_pHost(host) {
  g_sheetBar = LoadBitmap(kSheetBar);
  g_sheetIcons = LoadBitmap(kSheetIcons);
  m_iconPainter.Init(this, kFunctionIcons, slot::kCount, &g_sheetIcons, nullptr);
  m_displayIconPainter.Init(this, kDisplayIcons, 2, &g_sheetIcons, nullptr);
  m_backPainter.Init(this, kBackground, 3, &g_sheetBar, nullptr);
  m_framePainter.Init(this, kDisplayFrame, 3, &g_sheetBar, nullptr);
  // Read and written back at once.
  const int color = GetProfileInt(appsec::kMainBar, "TextColor", 0xFFFFFF);
  // Writing the value back puts the default into the profile when the key was missing, so the
  // setting can be found and edited there.
  WriteProfileInt(appsec::kMainBar, "TextColor", color);
  m_crText = ColorRef(static_cast<std::uint32_t>(color));
  const int tips = GetProfileInt(appsec::kMainBar, "TipsOption", 0);
  WriteProfileInt(appsec::kMainBar, "TipsOption", tips);
  m_fontName = Font::Create(12, FW_NORMAL, "Arial");
  m_fontText = Font::Create(14, FW_NORMAL, "Arial");
  // -1 marks a kind as absent. The table stays like this until LayoutFunctionButtons(true) fills
  // it from the unit.
  m_funcTable.fill(-1);
  OnBeepOff();
}

// The loaded bitmaps and the measured extent are dropped here, so the call is of use just as far
// as the platform layer keeps what it has loaded once.
void CQuendayView::PrepareResources() {
  constexpr int kSharedSheets[] = {988, 987};
  for (int id : {kSheetBar, kSheetIcons, CVolumeBar::kLitBitmap, CVolumeBar::kUnlitBitmap}) LoadBitmap(id);
  for (int id : kSharedSheets) LoadBitmap(id);
  Dc dc = Dc::CreateCompatible();
  for (int height : {12, 14}) {
    const Font font = Font::Create(height, FW_NORMAL, "Arial");
    // The old font goes back into the DC before the new one ends its life at the end of the pass,
    // because a GDI font must not be deleted while it is selected.
    const Font old = dc.SelectFont(font);
    dc.GetTextExtent("HXR-K704VT 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz");
    dc.SelectFont(old);
  }
}

// Clears both loop sounds and the effect sound, then stores the mode as off. The profile is
// written even without a host, and the constructor calls this, so a bar starts with BeepMode 0.
void CQuendayView::OnBeepOff() {
  CAppHost* app = m_pHost;
  if (app != nullptr) {
    app->SetLoopSound(-1, 0);
    app->SetLoopSound(-1, 1);
    app->StopEffectSound(0);
    app->SetEffectSoundPattern(0);
  }
  WriteProfileInt(appsec::kConfiguration, "BeepMode", 0);
}

// The notice is closed first, while the host and the window are still there, because closing also
// resets the host's notice flag. The reset after it covers a notice whose window is already gone,
// since ClosePcRemoteNotice returns early for that one.
CQuendayView::~CQuendayView() {
  ClosePcRemoteNotice();
  m_pPcRemote.reset();
  m_pCommand.reset();
  m_pLastHint.reset();
  // The shared button bitmaps are loaded in BuildBar, so they are freed just when that has run.
  if (m_bBuilt) CSkinButton::FreeSharedBitmaps();
  for (auto& b : m_funcButtons) b.reset();
  m_pVolume.reset();
  m_pTipChanging.reset();
  m_tipFixed.DestroyWindow();
  if (m_pErrorDlg) {
    if (m_pErrorDlg->IsWindow()) m_pErrorDlg->DestroyWindow();
    m_pErrorDlg.reset();
  }
  // The host's pointer is cleared only if it still names this view. Another bar that has
  // registered since then stays registered.
  if (CAppHost* app = m_pHost; app != nullptr && app->MainBarWindow() == this) app->SetMainBarWindow(nullptr);
  if (IsWindow()) DestroyWindow();
  g_sheetBar = Bitmap();
  g_sheetIcons = Bitmap();
}

bool CQuendayView::Create(Window* parent, const RECT& rc, UINT id) {
  return CreateEx(0, "", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.Width(), rc.Height(),
                  parent != nullptr ? parent->GetSafeHwnd() : nullptr, id);
}

// Registers the view with the host. The destructor undoes this.
void CQuendayView::OnInitialUpdate() {
  if (CAppHost* app = m_pHost) app->SetMainBarWindow(this);
}

void CQuendayView::CreateUnitCommand() {
  // The old command object goes before the new one is built. With a plain assignment both would
  // exist for a moment, each holding the same link.
  m_pCommand.reset();
  CAppHost* app = m_pHost;
  m_pCommand = std::make_unique<CDeviceCommand>(unit::kMainUnit, app != nullptr ? app->GetLink() : nullptr);
}

CQuendayDoc* CQuendayView::Doc() const { return DocumentOf(m_pHost); }

// Null without a host, a document or a unit, and callers have to test for it. The other look-ups
// through the document follow the same rule.
CSystemUnit* CQuendayView::Unit() const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetMainUnit() : nullptr;
}

FunctionSlot CQuendayView::GetCurrentSlot() const {
  CAppHost* app = m_pHost;
  return app != nullptr ? app->CurrentFunction() : slot::kNone;
}

CDiscDeck* CQuendayView::SourceDeviceOf(FunctionSlot s) const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetDeckOfSlot(s) : nullptr;
}

// Returns a pointer into the source table, or null for a slot that has no row.
const SourceRow* CQuendayView::RowOf(FunctionSlot s) const {
  // Without a host (layout alone) the built-in rows.
  static const CSourceTable kBuiltIn;
  CAppHost* app = m_pHost;
  return (app != nullptr ? app->Parts().Sources() : kBuiltIn).FindBySlot(s);
}

CTuner* CQuendayView::GetTuner() const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->GetTuner() : nullptr;
}

int CQuendayView::CountRegisteredDiscs() const {
  CQuendayDoc* doc = Doc();
  return doc != nullptr ? doc->CountRegisteredDiscs() : 0;
}

// A slot without a row gets one shared default object, so callers can use the result as a
// reference without a null test.
const bar::Rules& CQuendayView::RulesOf(FunctionSlot s) const {
  static const bar::Rules kNoRules{};
  const SourceRow* row = RowOf(s);
  return row != nullptr ? row->bar : kNoRules;
}

bool CQuendayView::IsTunerShown() const { return RulesOf(GetCurrentSlot()).transport == bar::Transport::kTuner; }

// The sets decide which buttons show, which get tips and which are enabled. The stream set pairs
// the disc's play, pause and stop with the tuner's preset buttons in place of Previous and Next.
std::vector<int> CQuendayView::TransportElements(bar::Transport set) {
  switch (set) {
    case bar::Transport::kDisc: return {kElPlay, kElPause, kElStop, kElPrevious, kElNext};
    case bar::Transport::kTuner: return {kElPresetDown, kElPresetUp, kElBand};
    case bar::Transport::kStream: return {kElPlay, kElPause, kElStop, kElPresetDown, kElPresetUp};
    case bar::Transport::kNone: break;
  }
  return {};
}

CDiscDeck* CQuendayView::GetCurrentSource() const { return SourceDeviceOf(GetCurrentSlot()); }

// =================================================================== geometry

RECT CQuendayView::ElementRect(int element, int w, const bar::Rules& rules) {
  // Everything from the volume bar to the transport keys is measured from the right edge, so it
  // follows the window's width. The function display is fixed at the left, and the disc and track
  // displays share the space between.
  switch (element) {
    // Four pixels wider than the layout's 152 at the right, into the gap
    // before the disc display: the longest names ("OPTICAL1 IN", 67 pixels
    // in Arial 12 from 25 pixels in; "ANALOG1 IN", "PC LIBRARY") then end
    // before the display's frame instead of running under it.
    case kElFunction: return RECT{61, 6, 156, 26};
    case kElClose: return RECT{w - 19, 5, w - 9, 15};
    case kElHelp: return RECT{w - 32, 16, w - 22, 26};
    case kElToolbarSwitch: return RECT{w - 50, 4, w - 34, 28};
    case kElMinimize: return RECT{w - 19, 16, w - 9, 26};
    case kElVolume: return RECT{w - 147, 6, w - 53, 25};
    // The disc and track displays each take half of the extra width. At w = 800 this one ends at
    // 157 + 146 = 303 and the track display starts at 800 - 156 - 338 = 306. The different
    // constants, 486 and 487, even out the integer halving, so the gap stays 3 pixels for odd and
    // even widths.
    case kElDisc: return RECT{158, 6, (w - 486) / 2 + 146, 26};
    case kElTrack: return RECT{w - (w - 487) / 2 - 338, 6, w - 350, 26};
    // The tuner has no Play button, so its frequency may run over that place. At w = 800 the
    // display ends at 533 for the tuner and at 514 otherwise, just before Play at 516.
    case kElTime: return RECT{w - 344, 6, rules.time == bar::TimeText::kTunerFrequency ? w - 267 : w - 286, 26};
    case kElPlay: return RECT{w - 284, 8, w - 267, 22};
    case kElPause: return RECT{w - 262, 8, w - 248, 22};
    case kElStop: return RECT{w - 243, 8, w - 229, 22};
    case kElPrevious: return RECT{w - 224, 9, w - 205, 23};
    case kElNext: return RECT{w - 203, 9, w - 184, 23};
    // The preset buttons lie over the places of Previous and Next, and the band button over Pause
    // and Stop. That works because no set in TransportElements holds two buttons that overlap: in
    // the stream set Stop ends at w - 229 and this one starts at w - 226.
    case kElPresetDown: return RECT{w - 226, 8, w - 211, 23};
    case kElPresetUp: return RECT{w - 202, 8, w - 187, 23};
    case kElBand: return RECT{w - 265, 7, w - 229, 24};
    case kElEasy: return RECT{w - 180, 8, w - 148, 25};
    default: return RECT{};
  }
}

RECT CQuendayView::GetElementRect(int element) const {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  return ElementRect(element, client.Width(), RulesOf(GetCurrentSlot()));
}

// Two ranges of element ids have a button behind them. The displays and the volume bar lie outside
// these ranges and give null.
const CSkinButton* CQuendayView::GetButtonConst(int element) const {
  if ((element >= kElClose && element <= kElMinimize) || (element >= kElPlay && element <= kElEasy))
    return &m_buttons[static_cast<std::size_t>(element)];
  return nullptr;
}

// Casting const away is sound here because this method is not const, so the button belongs to an
// object that may be changed.
CSkinButton* CQuendayView::GetButton(int element) { return const_cast<CSkinButton*>(GetButtonConst(element)); }

CSkinButton* CQuendayView::GetFunctionButton(int kind) const {
  return kind >= 0 && kind < kKindCount ? m_funcButtons[static_cast<std::size_t>(kind)].get() : nullptr;
}

bool CQuendayView::IsShown(int element) const {
  // The button test comes first and also guards the index: an element outside the button ranges
  // never reaches m_shown.
  return GetButtonConst(element) != nullptr && m_shown[static_cast<std::size_t>(element)];
}

// ==================================================================== building

void CQuendayView::AddTip(ToolTip& tips, int id, const RECT& rc, int stringId) {
  // The id given here is the one Relayout uses with SetToolRect to move the tip, so the two have
  // to agree.
  tips.AddTool(static_cast<UINT_PTR>(id), rc, LoadString(stringId));
}

// The order matters. The tip window has to exist before tips are added, and the volume bar before
// the toolbar is laid out, because RefreshButtonsOn returns at once while m_pVolume is null.
void CQuendayView::BuildBar() {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int w = client.Width();
  const bar::Rules& rules = RulesOf(GetCurrentSlot());
  if (!m_tipFixed.IsWindow()) m_tipFixed.Create(GetSafeHwnd());
  // 1. The volume bar.
  const RECT vol = ElementRect(kElVolume, w, rules);
  m_pVolume = std::make_unique<CVolumeBar>(this, vol.left, vol.top, vol.right, vol.bottom, false,
                                          VolumeContext(m_pHost));
  AddTip(m_tipFixed, kElVolume, vol, kVolumeTip);
  // 2. The title and transport buttons, from the bar's sheet.
  for (const ButtonSpec& b : kTitleButtons)
    m_buttons[static_cast<std::size_t>(b.element)].Place(ElementRect(b.element, w, rules), b.source, kSheetBar,
                                                         CSkinButton::kNoMask);
  for (const ButtonSpec& b : kTransportButtons)
    m_buttons[static_cast<std::size_t>(b.element)].Place(ElementRect(b.element, w, rules), b.source, kSheetBar,
                                                         CSkinButton::kNoMask);
  CSkinButton::LoadSharedBitmaps();
  // From here on the mouse handler may light buttons, and the destructor knows that it has shared
  // bitmaps to free.
  m_bBuilt = true;
  for (const ButtonSpec& b : kTitleButtons) AddTip(m_tipFixed, b.element, ElementRect(b.element, w, rules), b.tipId);
  // 3. The toolbar.
  LayoutFunctionButtons(true);
  // The keyboard focus on the first spot.
  BuildFocusSpots(true);
  // The DVD background mode.
  m_bDvdBackground = false;
  // A failed read (non-zero result) counts as background mode off. The toolbar was refreshed
  // before this value was known, and the refresh in the first paint brings the MD button into line
  // with it.
  if (CSystemUnit* unit = Unit(); unit != nullptr && unit->IsDvdSystem()) {
    int mode = 0;
    if (unit->GetBgmdMode(&mode) == 0 && mode != 0) m_bDvdBackground = true;
  }
}

// Each entry holds its own kind number when the button is present and -1 when it is not. The last
// kinds, from Disc Library on, don't depend on the unit.
CQuendayView::FunctionTable CQuendayView::MakeFunctionTable(std::uint32_t capabilities, int linkClass) {
  FunctionTable table;
  for (int k = 0; k <= kKindPc; ++k) {
    // A need of 0 gives -1 here. That covers Others, whose entry is set by its own rule after the
    // loop.
    const std::uint32_t need = kKinds[k].capability;
    table[static_cast<std::size_t>(k)] = need != 0 && (capabilities & need) == need ? k : -1;
  }
  // Three link classes have no Others button, whatever inputs they report. For the rest a single
  // optional input is enough.
  const bool others = linkClass != linkclass::kMdDeck && linkClass != linkclass::kCdMd &&
                      linkClass != linkclass::kCdHd && (capabilities & kOptionalInputs) != 0;
  table[kKindOthers] = others ? kKindOthers : -1;
  for (int k = kKindDiscLibrary; k < kKindCount; ++k) table[static_cast<std::size_t>(k)] = k;
  return table;
}

int CQuendayView::KindWidth(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].width : 0; }

// Works from its arguments alone, so a layout can be checked without a window. Example: w = 800
// with just CD and tuner gives j = 2, x0 = (573 - 110 - 190) / 2 = 136, CD at 164, tuner at 219,
// Disc Library at 219 + 85 = 304, the recording window at 586 and the option button at 700.
CQuendayView::ToolbarLayout CQuendayView::ComputeToolbar(const FunctionTable& table, int w, bool noConnected) {
  ToolbarLayout out;
  const auto present = [&table](int k) { return table[static_cast<std::size_t>(k)] >= 0; };
  const auto put = [&out](int kind, int x) {
    out.present[static_cast<std::size_t>(kind)] = true;
    out.x[static_cast<std::size_t>(kind)] = x;
  };
  // 1. The present entries before File Media or Disc Library.
  int stop = kKindCount;
  // Counts the buttons of the first group. Their number sets how far left the group has to start
  // to stay centred in the left zone.
  int j = 0;
  for (int e = 0; e < kKindCount; ++e) {
    const int v = table[static_cast<std::size_t>(e)];
    if (v == kKindFileMedia || v == kKindDiscLibrary) {
      stop = e;
      break;
    }
    if (v >= 0) ++j;
  }
  // The PC button changes the sums twice: 48 pixels are set aside for it in x0, and Disc Library
  // moves closer to its left neighbour.
  const bool pc = present(kKindPc);
  // 2. The first group, 55 pixels apart.
  const int x0 = (573 * w / 800 - 55 * j - 190 - (pc ? 48 : 0)) / 2;
  int x = x0 + 28;
  int last = -1;
  for (int e = 0; e < stop; ++e) {
    if (!present(e)) continue;
    put(e, x);
    last = e;
    x += 55;
  }
  out.firstGroupEnd = last;
  // 3. File Media, and the PC button after it.
  if (stop == kKindFileMedia) {
    // File Media follows the right edge of the last button rather than the 55-pixel grid. With CD,
    // tuner, File Media and PC at w = 800, x0 is 112, the tuner sits at 195 and ends at 242, File
    // Media goes to 262, PC to 327 and Disc Library to 395.
    const int edge = last >= 0 ? out.x[static_cast<std::size_t>(last)] + KindWidth(last) : x0 + 28;
    const int fm = edge + 20;
    put(kKindFileMedia, fm);
    // The group ends at File Media even when PC follows, so DrawBackground puts a divider before
    // PC.
    out.firstGroupEnd = kKindFileMedia;
    last = kKindFileMedia;
    if (pc) {
      put(kKindPc, fm + 65);
      last = kKindPc;
    }
  }
  // 4. Disc Library.
  put(kKindDiscLibrary, last >= 0 ? out.x[static_cast<std::size_t>(last)] + (pc ? 68 : 85) : x0 + 28);
  // 5, 6. The recording window and the option dialog in their zones.
  if (!noConnected) put(kKindRecWindow, 573 * w / 800 + (122 * w / 800 - 95) / 2);
  // The right part of the toolbar is cut at 573/800 and 695/800 of the width, the same places
  // where DrawBackground puts dividers. A 95-pixel button is centred in each zone: 695 + (105 -
  // 95) / 2 = 700 at w = 800.
  put(kKindOption, 695 * w / 800 + (105 * w / 800 - 95) / 2);
  return out;
}

void CQuendayView::CreateFunctionButton(int kind, int x) {
  auto& place = m_funcButtons[static_cast<std::size_t>(kind)];
  place = std::make_unique<CSkinButton>();
  const KindSpec& spec = kKinds[kind];
  place->Place(RECT{x, kToolbarTop, x + spec.width, kToolbarTop + kToolbarButtonHeight},
               Cell(spec.x, spec.width, kToolbarButtonHeight), kSheetBar, CSkinButton::kNoMask);
  // The button carries its kind, so it can be told apart later without its place in the array.
  place->SetValue(static_cast<std::uint32_t>(kind));
}

// With fresh set, the table is read from the unit again. Otherwise the known table is just placed
// anew for the present width.
void CQuendayView::LayoutFunctionButtons(bool fresh) {
  if (fresh) {
    const CSystemUnit* unit = Unit();
    // Without a unit the capabilities are 0 and the link class is one without Others, which leaves
    // the three kinds that need no capability.
    m_funcTable = MakeFunctionTable(unit != nullptr ? unit->GetCapabilities() : 0,
                                    unit != nullptr ? unit->GetLinkClass() : linkclass::kMdDeck);
  }
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  CAppHost* app = m_pHost;
  const ToolbarLayout layout = ComputeToolbar(m_funcTable, client.Width(), app != nullptr && app->IsNoConnectedMode());
  // Every button is made afresh.
  for (int k = 0; k < kKindCount; ++k) {
    // The old button goes even when the kind is no longer present, so an empty place in
    // m_funcButtons means that the toolbar has no such button. ToolbarNextPlace and the drawing
    // loops rely on that.
    m_funcButtons[static_cast<std::size_t>(k)].reset();
    if (layout.present[static_cast<std::size_t>(k)]) CreateFunctionButton(k, layout.x[static_cast<std::size_t>(k)]);
  }
  m_nFirstGroupEnd = layout.firstGroupEnd;
  // 7.
  RefreshButtons();
}

// Finds the next existing button after the given kind. Passing -1 starts at the first kind, and -1
// comes back when none is left.
int CQuendayView::ToolbarNextPlace(int after) const {
  for (int k = after + 1; k < kKindCount; ++k)
    if (m_funcButtons[static_cast<std::size_t>(k)]) return k;
  return -1;
}

// Does nothing until the application is ready, its main window shows and the bar has been built,
// so early size changes do no harm.
void CQuendayView::Relayout() {
  CAppHost* app = m_pHost;
  if (app == nullptr || !app->IsReady()) return;
  Window* main = app->GetMainWnd();
  if (main == nullptr || !IsWindowVisible(main->GetSafeHwnd())) return;
  if (!m_pVolume) return;
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int w = client.Width();
  const bar::Rules& rules = RulesOf(GetCurrentSlot());
  for (const ButtonSpec& b : kTitleButtons) {
    const RECT rc = ElementRect(b.element, w, rules);
    m_buttons[static_cast<std::size_t>(b.element)].MoveTo(rc.left, rc.top);
    // The fixed tips keep their tools and get a new rectangle, which has to move in step with the
    // button.
    m_tipFixed.SetToolRect(static_cast<UINT_PTR>(b.element), rc);
  }
  for (const ButtonSpec& b : kTransportButtons) {
    const RECT rc = ElementRect(b.element, w, rules);
    m_buttons[static_cast<std::size_t>(b.element)].MoveTo(rc.left, rc.top);
  }
  const RECT vol = ElementRect(kElVolume, w, rules);
  m_pVolume->Layout(vol.left, vol.top, vol.right, vol.bottom);
  m_tipFixed.SetToolRect(kElVolume, vol);
  if (m_pTipChanging) {
    const bar::Transport set = rules.transport;
    std::vector<int> shown = TransportElements(set == bar::Transport::kNone ? bar::Transport::kDisc : set);
    if (set == bar::Transport::kTuner) shown.push_back(kElEasy);
    for (int e : shown) m_pTipChanging->SetToolRect(static_cast<UINT_PTR>(e), ElementRect(e, w, rules));
  }
  // A new width changes no capability, so the function table is kept. The refresh at the end of
  // this call also rebuilds the changing tips.
  LayoutFunctionButtons(false);
}

// ===================================================================== buttons

void CQuendayView::ShowButton(Dc& dc, int element, bool show) {
  // Recorded first and in both cases: PaintBar draws the buttons by this flag, and so catches up
  // on one that was not drawn here.
  m_shown[static_cast<std::size_t>(element)] = show;
  CSkinButton& button = m_buttons[static_cast<std::size_t>(element)];
  if (show) {
    // Drawn here once the bar shows; before that the first paint draws it.
    if (!m_bFirstPaint && IsWindow() && IsWindowVisible(GetSafeHwnd())) button.Draw(dc);
    return;
  }
  // A button that is hidden already is left alone. Otherwise its place is invalidated with
  // erasing, so that the background comes back where it was.
  if (!button.IsHidden()) {
    button.Hide(dc);
    RECT rc = button.GetRect();
    if (IsWindow()) InvalidateRect(GetSafeHwnd(), &rc, true);
  }
}

void CQuendayView::SetEnabled(Dc& dc, CSkinButton& button, bool enabled) {
  if (enabled) button.Enable(dc);
  else button.Disable(dc);
}

// For callers outside a paint. The first paint calls RefreshButtonsOn with its own DC.
void CQuendayView::RefreshButtons() {
  WindowOrScratchDc view(GetSafeHwnd());
  RefreshButtonsOn(view.dc());
}

// Works out the state of the buttons from the current function, the recording job, the clip window
// and the unit, so it can be called after a change in any of them. It may be called again and
// again, because the tips are rebuilt rather than added to.
void CQuendayView::RefreshButtonsOn(Dc& dc) {
  if (!m_pVolume) return;
  CAppHost* app = m_pHost;
  const FunctionSlot s = GetCurrentSlot();
  const bar::Rules& rules = RulesOf(s);
  // 1.
  const bool recording = IsRecording();
  const bool clip = IsClipVisible();
  // The tip window is thrown away and made again, which drops the tips of buttons that the new
  // function does not show.
  m_pTipChanging.reset();
  if (IsWindow()) {
    m_pTipChanging = std::make_unique<ToolTip>();
    m_pTipChanging->Create(GetSafeHwnd());
  }
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int w = client.Width();
  // 2. The transport buttons of the function.
  std::array<bool, 22> shown{};
  // Marks the wanted buttons by element number, so the loop below can also hide those that are not
  // in the set. The element ids have to stay below the array's size of 22.
  for (int e : TransportElements(rules.transport)) shown[static_cast<std::size_t>(e)] = true;
  for (const ButtonSpec& b : kTransportButtons) {
    if (b.element == kElEasy) continue;
    CSkinButton& button = m_buttons[static_cast<std::size_t>(b.element)];
    const bool show = shown[static_cast<std::size_t>(b.element)];
    if (show) {
      // While a recording runs, the enabled state stays as it is, so that a refresh does not
      // switch back on a key that was switched off for the recording.
      if (!recording) SetEnabled(dc, button, !clip);
      if (m_pTipChanging) AddTip(*m_pTipChanging, b.element, ElementRect(b.element, w, rules), b.tipId);
    }
    ShowButton(dc, b.element, show);
  }
  // 3. The easy-mode button.
  CSkinButton& easy = m_buttons[kElEasy];
  if (!recording) SetEnabled(dc, easy, !clip);
  ShowButton(dc, kElEasy, true);
  if (m_pTipChanging) AddTip(*m_pTipChanging, kElEasy, ElementRect(kElEasy, w, rules), 63382);
  // 4. The title buttons.
  const bool toolbar = app != nullptr && app->ToolbarShown() != 0;
  // The switch looks pressed while the toolbar shows. Neither it nor Close is disabled for a clip
  // window, unlike Help and Minimize.
  m_buttons[kElToolbarSwitch].SetPressed(dc, toolbar ? 1 : 0);
  SetEnabled(dc, m_buttons[kElHelp], !clip);
  SetEnabled(dc, m_buttons[kElMinimize], !clip);
  for (int e : {kElClose, kElHelp, kElToolbarSwitch, kElMinimize}) ShowButton(dc, e, true);
  // 5. The volume bar.
  CSystemUnit* unit = Unit();
  CCommDriver* link = app != nullptr ? app->GetLink() : nullptr;
  const bar::Volume volumeRule = rules.volume;
  // The bar works when the function has a volume and the link goes to a main unit. Under the
  // stricter rule kWithFunctionCode the unit must also exist and have a code for this slot.
  const bool volume = volumeRule != bar::Volume::kHidden && link != nullptr &&
                      link->GetLinkClass() == linkclass::kMainUnit &&
                      !(volumeRule == bar::Volume::kWithFunctionCode &&
                        (unit == nullptr || unit->GetFunctionCode(s) == CSystemUnit::kNoCode));
  m_pVolume->Enable(volume);
  // 6. The toolbar buttons. Their states hold for the keys whether or not
  // the toolbar shows; a hidden toolbar's buttons are not drawn.
  {
    const int discs = CountRegisteredDiscs();
    for (int k = 0; k < kKindCount; ++k) {
      CSkinButton* button = m_funcButtons[static_cast<std::size_t>(k)].get();
      if (button == nullptr) continue;
      bool enabled = !clip;
      // MD is blocked while the DVD background mode is on. Disc Library goes by the number of
      // registered discs alone, so it stays enabled while a clip window shows.
      if (k == kKindMd) enabled = !m_bDvdBackground && !clip;
      else if (k == kKindDiscLibrary) enabled = discs >= 1;
      SetEnabled(dc, *button, enabled);
      if (!toolbar) continue;
      if (!m_bFirstPaint && IsWindow() && IsWindowVisible(GetSafeHwnd())) button->Draw(dc);
      // The base keeps the toolbar's tool ids apart from the element ids that the transport tips
      // use in the same tip window.
      if (m_pTipChanging) AddTip(*m_pTipChanging, kFunctionTipBase + k, button->GetRect(), kKinds[k].tipId);
    }
  }
}

// Goes by the rule's enableSet, which is a field of its own beside the set of buttons that show.
// The easy-mode button follows the same value for every function.
void CQuendayView::EnableTransport(bool enable) {
  WindowOrScratchDc view(GetSafeHwnd());
  for (int e : TransportElements(RulesOf(GetCurrentSlot()).enableSet)) SetEnabled(view.dc(), m_buttons[static_cast<std::size_t>(e)], enable);
  SetEnabled(view.dc(), m_buttons[kElEasy], enable);
}

void CQuendayView::UpdatePlayLamps() {
  WindowOrScratchDc view(GetSafeHwnd());
  UpdatePlayLampsOn(view.dc());
}

// Dark lamps put both lights out, kPlayAndPause lights both, and any other value lights Play
// alone. Without a disc deck, as with the tuner, the lights stay as they were.
void CQuendayView::UpdatePlayLampsOn(Dc& dc) {
  CDiscDeck* source = GetCurrentSource();
  if (source == nullptr) return;
  const PlayLamps lamps = LampsOf(source->CurrentPlayState());
  const bool both = lamps == PlayLamps::kPlayAndPause;
  const bool play = lamps != PlayLamps::kDark;
  CSkinButton& playButton = m_buttons[kElPlay];
  CSkinButton& pauseButton = m_buttons[kElPause];
  play ? playButton.LightOn(dc) : playButton.LightOff(dc);
  both ? pauseButton.LightOn(dc) : pauseButton.LightOff(dc);
}

// The application has to know the new slot before anything else happens, since the refresh, the
// focus spots and the paint read it back through GetCurrentSlot. UpdateWindow then paints at once
// instead of waiting for the queue.
void CQuendayView::SetCurrentFunction(FunctionSlot s) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  app->SetCurrentFunction(s);
  RefreshButtons();
  BuildFocusSpots(true);
  if (IsWindow()) {
    InvalidateRect(GetSafeHwnd(), nullptr, true);
    UpdateWindow(GetSafeHwnd());
  }
  // A recording window that shows goes away for a function that cannot be
  // a recording source.
  if (!IsRecordingWindowShown()) return;
  const CSystemUnit* unit = Unit();
  const std::uint32_t capabilities = unit != nullptr ? unit->GetCapabilities() : 0;
  // A function is refused when the unit has the matching capability: kUsb for audio files and USB,
  // kPcLibrary for the PC slots. The second test relies on the slots from kPc to kWebRadio being
  // numbered without a gap.
  const bool refused = ((s == slot::kAudioFile || s == slot::kUsb) && (capabilities & caps::kUsb)) ||
                       (s >= slot::kPc && s <= slot::kWebRadio && (capabilities & caps::kPcLibrary));
  if (refused)
    if (Window* frame = app->GetRecordingWindow()->GetFrameWindow()) PostMessage(frame, WM_COMMAND, 19, 0);
}

int CQuendayView::RecordingJobState() const {
  CQuendayDoc* doc = Doc();
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  return job != nullptr ? job->GetState() : 0;
}

bool CQuendayView::IsRecording() const {
  const int state = RecordingJobState();
  // States 1, 2, 3, 6 and the negative ones count as recording. 0, which also stands for no job,
  // and 4, 5 and anything above 6 do not.
  return (state >= 1 && state <= 3) || state == 6 || state < 0;
}

bool CQuendayView::IsClipVisible() const {
  const CAppHost* app = m_pHost;
  const CClipWinApi* clip = app != nullptr ? app->GetClipWindow() : nullptr;
  return clip != nullptr && clip->IsViewVisible();
}

bool CQuendayView::IsRecordingWindowShown() const {
  CAppHost* app = m_pHost;
  const CDiscWinApi* record = app != nullptr ? app->GetRecordingWindow() : nullptr;
  return record != nullptr && record->IsHidden() == 0;
}

// ===================================================================== texts

std::string CQuendayView::GetFunctionText() const {
  const CSystemUnit* unit = Unit();
  if (unit == nullptr) return {};
  FunctionSlot s = GetCurrentSlot();
  if (IsPcSideSource(s)) s = slot::kPcLibrary;  // the PC side goes by one name
  std::string name;
  unit->GetFunctionName(s, &name);
  return name;
}

// The variant chosen in the application picks which of a title's texts is shown. Without a host it
// is the first.
int CQuendayView::ShownVariantNumber() const {
  return m_pHost != nullptr ? VariantNumber(m_pHost->ShownVariant()) : kTextFirst;
}

std::string CQuendayView::GetDiscText() const {
  const int variant = ShownVariantNumber();
  const FunctionSlot s = GetCurrentSlot();
  const bar::DiscText rule = RulesOf(s).disc;
  if (rule == bar::DiscText::kTunerBand) {
    const CTuner* tuner = GetTuner();
    if (tuner == nullptr) return {};
    const int band = tuner->GetBand();
    // A band outside the table gives an empty text instead of a read past its end.
    return band >= 0 && band <= 6 ? kBandNames[band] : std::string();
  }
  CDiscDeck* deck = SourceDeviceOf(s);
  if (deck == nullptr) return {};
  std::string title;
  switch (rule) {
    case bar::DiscText::kChosenVariant: deck->GetShownDiscTitle(variant, &title, deck->GetCurrentDisc()); break;
    case bar::DiscText::kSecondVariant: deck->GetShownDiscTitle(kTextSecond, &title, deck->GetCurrentDisc()); break;
    case bar::DiscText::kDvdFolded: {
      int disc = deck->GetCurrentDisc();
      // Disc numbers from kTitleStep up are folded back to the plain disc number: kTitleStep + 3
      // asks for the title of disc 3.
      if (disc >= CDvdDeck::kTitleStep) disc %= CDvdDeck::kTitleStep;
      deck->GetShownDiscTitle(variant, &title, disc);
      break;
    }
    case bar::DiscText::kTunerBand: case bar::DiscText::kNone: break;
  }
  return title;
}

std::string CQuendayView::GetTrackText() const {
  const int variant = ShownVariantNumber();
  const FunctionSlot s = GetCurrentSlot();
  const bar::TrackText rule = RulesOf(s).track;
  if (rule == bar::TrackText::kTunerPreset) {
    const CTuner* tuner = GetTuner();
    if (tuner == nullptr) return {};
    const int n = tuner->GetPresetNo();
    // With no preset chosen the display stays empty, while the time display still shows the tuned
    // frequency.
    if (n == CTuner::kNoPreset) return {};
    const std::string name = PresetStationName(tuner->GetBand(), n);
    char head[16];
    // Preset 5 gives "05 - " before the name. The longest integer needs 14 characters with the
    // dash and spaces, so 16 bytes are enough, here and for track numbers.
    std::snprintf(head, sizeof head, "%02d - ", n);
    return head + name;
  }
  CDiscDeck* deck = SourceDeviceOf(s);
  if (deck == nullptr) return {};
  // Shared by the variants: track 7 gives "007 - " and its title. Track 0 means that there is no
  // current track and gives an empty text.
  auto numbered = [&](int textVariant) -> std::string {
    const int n = deck->GetCurrentTrack();
    if (n == 0) return {};
    std::string title;
    deck->GetTrackTitle(textVariant, n, &title, deck->GetCurrentDisc());
    char head[16];
    std::snprintf(head, sizeof head, "%03d - ", n);
    return head + title;
  };
  switch (rule) {
    case bar::TrackText::kChosenVariant: return numbered(variant);
    case bar::TrackText::kSecondVariant: return numbered(kTextSecond);
    case bar::TrackText::kDvdTitleChapter: {
      auto* dvd = dynamic_cast<CDvdDeck*>(deck);
      // Title and chapter numbers make sense for a video disc alone. Any other disc, or a deck
      // that is not a DVD deck, is shown like a plain track list.
      if (dvd == nullptr || dvd->GetDiscKind(0) != dvdkind::kVideo) return numbered(variant);
      const int t = dvd->GetCurrentTrack();
      if (t == 0) return {};
      const int c = dvd->GetCurrentChapter();
      // Chapter 0 is left out: title 2 with chapter 0 reads "Title2", with chapter 5 "Title2
      // Chapter5".
      if (variant == kTextFirst) return c == 0 ? FormatDisplay("Title%d", t, 0) : FormatDisplay("Title%d Chapter%d", t, c);
      // These literals are UTF-8 and have to be converted for the display. With two numbers of the
      // greatest length the text takes 50 bytes, so FormatDisplay does not cut through a
      // character.
      return FromUtf8(c == 0 ? FormatDisplay("タイトル%d", t, 0) : FormatDisplay("タイトル%d チャプター%d", t, c));
    }
    case bar::TrackText::kTunerPreset: case bar::TrackText::kNone: break;
  }
  return {};
}

// The mode changes the shape, not the value: 125 seconds read 02'05" as a total, -2'05" as time
// remaining and 2'05" otherwise. A negative number stands for an unknown time and gives dashes.
std::string CQuendayView::FormatTime(int mode, int seconds) {
  if (seconds < 0) return "--'--\"";
  const int m = seconds / 60, s = seconds % 60;
  switch (mode) {
    case apptime::kTotal: return FormatDisplay("%02d'%02d\"", m, s);
    case apptime::kTrackRemain: case apptime::kDiscRemain: case apptime::kChapterRemain:
      return FormatDisplay("-%d'%02d\"", m, s);
    default: return FormatDisplay("%d'%02d\"", m, s);
  }
}

// The unit of f depends on the band. FM counts in hundredths of a MHz, so 8930 is 89.3MHz in areas
// 0, 1 and 7 and 89.30MHz elsewhere. AM, LW and MW are kHz as they stand. SW is kHz shown as MHz
// with one decimal, cut and not rounded: 6055 gives 6.0MHz. Other bands give an empty text.
std::string CQuendayView::FormatFrequency(int band, int area, int f) {
  switch (band) {
    case CTuner::kBandFm:
      if (area == 0 || area == 1 || area == 7) return FormatDisplay("%d.%dMHz", f / 100, (f % 100) / 10);
      return FormatDisplay("%d.%02dMHz", f / 100, f % 100);
    case CTuner::kBandAm: case CTuner::kBandLw: case CTuner::kBandMw: return FormatDisplay("%dkHz", f, 0);
    case CTuner::kBandSw: return FormatDisplay("%d.%dMHz", f / 1000, (f % 1000) / 100);
    default: return {};
  }
}

// Keeps the application's time mode in step with the deck's while it builds the text, so this is
// more than a read. The caller has to supply a deck that is not null.
std::string CQuendayView::TimeTextFor(CDiscDeck* deck, FunctionSlot s, bool mayTransact) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return {};
  if (RulesOf(s).time == bar::TimeText::kDeckTimeNoRemain && deck->GetTimeMode() == 4) {
    app->SetTimeMode(1);
    // Setting the deck's mode may talk to the unit: never from a paint.
    if (mayTransact) deck->SetTimeMode(0);
    else if (IsWindow()) PostMessage(this, kMsgResetTimeMode, static_cast<WPARAM>(s), 0);
  }
  int seconds = 0;
  if (app->TimeMode() != 0) {
    // Translates the deck's time mode into the application's: deck mode 0 becomes 1, deck mode 4
    // becomes 3. A deck mode outside 0 to 6 leaves the application's mode as it is.
    static constexpr int kAppMode[7] = {1, 2, 6, 7, 3, 4, 5};
    const int deckMode = deck->GetTimeMode();
    if (deckMode >= 0 && deckMode <= 6) app->SetTimeMode(kAppMode[deckMode]);
    seconds = deck->GetDisplaySeconds();
  } else {
    // In application mode 0 the time comes from the disc. Decks of PC files are asked for their
    // current disc, all others for disc 0.
    seconds = deck->GetDiscTime(deck->GetDeckKind() == deckkind::kPcFiles ? deck->GetCurrentDisc() : 0, 0);
  }
  // The mode is read again because the steps above may have changed it, and the format has to fit
  // the seconds just fetched.
  return FormatTime(app->TimeMode(), seconds);
}

std::string CQuendayView::GetTimeText() {
  const FunctionSlot s = GetCurrentSlot();
  switch (RulesOf(s).time) {
    case bar::TimeText::kDeckTime: case bar::TimeText::kDeckTimeNoRemain: {
      CDiscDeck* deck = SourceDeviceOf(s);
      return deck != nullptr ? TimeTextFor(deck, s, !m_bInPaint) : std::string();
    }
    case bar::TimeText::kTunerFrequency: {
      const CTuner* tuner = GetTuner();
      if (tuner == nullptr) return {};
      const int band = tuner->GetBand();
      const int n = tuner->GetPresetNo();
      // With a preset chosen, the stored frequency of that preset is shown, not the one the tuner
      // reports.
      const int f = n == CTuner::kNoPreset ? tuner->GetFrequency() : tuner->GetPresetFrequency(band, n);
      CAppHost* app = m_pHost;
      // Without a host area 7 is assumed, which shows FM with one decimal.
      return FormatFrequency(band, app != nullptr ? app->TunerArea() : 7, f);
    }
    case bar::TimeText::kNone: break;
  }
  return {};
}

// =================================================================== painting

void CQuendayView::DrawPanel(Dc& dc, const RECT& rc) const {
  // The face fills the whole rectangle first, then the edge lines go over it. The right and bottom
  // edges of a RECT are exclusive, hence bottom - 1 for the last row.
  dc.FillSolidRect(rc, kPanelFace);
  dc.FillSolidRect(RECT{rc.left, rc.top, rc.right, rc.top + 1}, kPanelTop);
  dc.FillSolidRect(RECT{rc.left, rc.bottom - 2, rc.right, rc.bottom - 1}, kPanelLow1);
  dc.FillSolidRect(RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, kPanelLow2);
}

// Runs both for WM_ERASEBKGND and as the first step of PaintBar, so it has to cover the bar
// without help from the other drawing methods.
void CQuendayView::DrawBackground(Dc& dc) {
  RECT client;
  GetClientRect(GetSafeHwnd(), &client);
  const int w = client.Width();
  m_backPainter.Draw(dc, client, -1, false);
  Dc sheet = Dc::CreateCompatible(&dc);
  sheet.SelectBitmap(g_sheetBar);
  const int dh = kDivider.Height(), dw = kDivider.Width();
  // At w = 800 the dividers stand at 5, 573, 695 and 780. The middle two use the same fractions as
  // ComputeToolbar and have to change together with it.
  for (int x : {5, 573 * w / 800, 695 * w / 800, w - 20})
    dc.BitBlt(x, kToolbarTop, dw, dh, &sheet, kDivider.left, kDivider.top, SRCCOPY);
  // The group dividers before the two buttons after the first group.
  int place = m_nFirstGroupEnd;
  // Starts from the end of the first group and steps to the next existing button twice. A group
  // end of -1 makes the search start at the first kind, and the loop stops early when the buttons
  // run out.
  for (int i = 0; i < 2; ++i) {
    place = ToolbarNextPlace(place);
    if (place < 0) break;
    const int x = m_funcButtons[static_cast<std::size_t>(place)]->GetRect().left - 15;
    dc.BitBlt(x, kToolbarTop, dw, dh, &sheet, kGroupDivider.x, kGroupDivider.y, SRCCOPY);
  }
}

void CQuendayView::DrawFunctionDisplay(Dc& dc) {
  const RECT rc = GetElementRect(kElFunction);
  DrawPanel(dc, rc);
  m_framePainter.Draw(dc, rc, -1, false);
  const FunctionSlot s = GetCurrentSlot();
  // Slots without an index have no icon, and the test also keeps SlotNumber from being used as an
  // index for them.
  if (SlotHasIndex(s))
    m_iconPainter.Draw(dc, RECT{rc.left + 5, rc.top + 1, rc.left + 21, rc.top + 17}, SlotNumber(s), false);
  RECT text{rc.left + 25, rc.top, rc.right, rc.bottom};
  Font old = dc.SelectFont(m_fontName);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.DrawText(GetFunctionText(), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectFont(old);
}

void CQuendayView::DrawDiscDisplay(Dc& dc) {
  const RECT rc = GetElementRect(kElDisc);
  DrawPanel(dc, rc);
  m_framePainter.Draw(dc, rc, -1, false);
  const std::string text = GetDiscText();
  if (text.empty()) return;
  // Leaves 9 pixels at the right, the width of the frame's end piece, so that the text does not
  // run over it.
  RECT area{rc.left + 2, rc.top, rc.right - 9, rc.bottom};
  DrawTextParams params;
  params.iTabLength = 4;
  params.iLeftMargin = 1;
  Font old = dc.SelectFont(m_fontText);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.DrawTextEx(text, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS, &params);
  dc.SelectFont(old);
}

void CQuendayView::DrawTrackDisplay(Dc& dc) {
  const RECT rc = GetElementRect(kElTrack);
  DrawPanel(dc, rc);
  m_framePainter.Draw(dc, rc, -1, false);
  const FunctionSlot s = GetCurrentSlot();
  int icon = -1;
  switch (RulesOf(s).icon) {
    case bar::TrackIcon::kTrack: icon = 0; break;
    case bar::TrackIcon::kStation: icon = 1; break;
    case bar::TrackIcon::kDvdByDisc: {
      auto* dvd = dynamic_cast<CDvdDeck*>(SourceDeviceOf(s));
      // A video disc gets no icon, in line with its title and chapter text. Other discs in the
      // deck get the track icon. The kind is asked again at every draw, so a change of disc needs
      // no extra step here.
      icon = dvd != nullptr && dvd->GetDiscKind(0) == dvdkind::kVideo ? -1 : 0;
      break;
    }
    case bar::TrackIcon::kNone: break;
  }
  if (icon >= 0) m_displayIconPainter.Draw(dc, RECT{rc.left + 5, rc.top + 1, rc.left + 21, rc.top + 17}, icon, false);
  const std::string text = GetTrackText();
  if (text.empty()) return;
  RECT area{rc.left + 25, rc.top, rc.right - 9, rc.bottom};
  Font old = dc.SelectFont(m_fontText);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.DrawText(text, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  dc.SelectFont(old);
}

void CQuendayView::DrawTimeDisplay(Dc& dc) {
  const RECT rc = GetElementRect(kElTime);
  DrawPanel(dc, rc);
  m_framePainter.Draw(dc, rc, -1, false);
  const std::string text = GetTimeText();
  if (text.empty()) return;
  RECT area{rc.left, rc.top, rc.right - 6, rc.bottom};
  Font old = dc.SelectFont(m_fontText);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(m_crText);
  dc.DrawText(text, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SelectFont(old);
}

// Both lamp pictures have the same size, so drawing one covers the other and nothing has to be
// erased.
void CQuendayView::DrawActivationLamp(Dc& dc) {
  Dc sheet = Dc::CreateCompatible(&dc);
  sheet.SelectBitmap(g_sheetBar);
  const POINT src = m_bActive ? kLampActive : kLampInactive;
  dc.BitBlt(kLampAt.x, kLampAt.y, kLampWidth, kLampHeight, &sheet, src.x, src.y, SRCCOPY);
}

void CQuendayView::RedrawActivationLamp() {
  // Before the first paint there is nothing to correct, and that paint draws the lamp from
  // m_bActive anyway.
  if (!IsWindow() || m_bFirstPaint) return;
  ClientDc dc(GetSafeHwnd());
  DrawActivationLamp(dc);
}

void CQuendayView::DrawFunctionButtons(Dc& dc) {
  for (auto& b : m_funcButtons)
    if (b) b->Draw(dc);
}

// Draws from the back to the front: the background covers everything, so it goes first, and the
// focus frame goes last to lie on top of buttons and displays.
void CQuendayView::PaintBar(Dc& dc) {
  CAppHost* app = m_pHost;
  const bool wasInPaint = m_bInPaint;
  // While this is set, GetTimeText does not let the deck talk to the unit. The old value is saved
  // and put back, so a nested call does not clear the flag too early.
  m_bInPaint = true;
  // 1 to 3.
  DrawBackground(dc);
  DrawFunctionDisplay(dc);
  DrawDiscDisplay(dc);
  DrawTrackDisplay(dc);
  DrawTimeDisplay(dc);
  // 4.
  if (m_pVolume) m_pVolume->Draw(dc);
  // 5.
  UpdatePlayLampsOn(dc);
  DrawActivationLamp(dc);
  // 6. The title and transport buttons that show.
  for (int e = kElClose; e <= kElEasy; ++e)
    if (m_shown[static_cast<std::size_t>(e)]) m_buttons[static_cast<std::size_t>(e)].Draw(dc);
  // 7.
  if (app != nullptr && app->ToolbarShown() != 0) DrawFunctionButtons(dc);
  // 8.
  PaintFocus(dc);
  m_bInPaint = wasInPaint;
}

void CQuendayView::OnFirstPaint(Dc& dc) {
  // Cleared before the refresh below, because ShowButton and the toolbar loop draw just when this
  // flag is off.
  m_bFirstPaint = false;
  m_bActive = true;
  CAppHost* app = m_pHost;
  CCommDriver* link = app != nullptr ? app->GetLink() : nullptr;
  if (m_pVolume) {
    if (link != nullptr && link->GetLinkClass() == linkclass::kMainUnit) {
      // The read is a device transaction: it runs after this paint.
      PostMessage(this, kMsgReadVolume, 0, 0);
    } else {
      // With no main unit on the link there is no level to read, so the bar rests at 0.
      // RefreshButtonsOn tests the same link class and keeps it disabled.
      m_pVolume->SetLevel(0, false);
      m_pVolume->Enable(false);
    }
  }
  RefreshButtonsOn(dc);
}

// The tests of OnFirstPaint are made again, since the link may have changed between posting the
// message and handling it.
void CQuendayView::OnReadVolume() {
  if (!m_pVolume) return;
  CAppHost* app = m_pHost;
  CCommDriver* link = app != nullptr ? app->GetLink() : nullptr;
  if (link == nullptr || link->GetLinkClass() != linkclass::kMainUnit) return;
  CDeviceCommand command(unit::kMainUnit, link);
  int level = 0;
  // A failed read shows level 0 instead of an undefined one.
  if (command.GetC7(&level) != 0) level = 0;
  // Tested once more after the transaction, in case the window or the volume bar went away in the
  // meantime.
  if (!IsWindow() || !m_pVolume) return;
  m_pVolume->SetLevel(level, true);
}

void CQuendayView::OnPaint() {
  // Made before the early return on purpose: it validates the update region, without which Windows
  // would go on sending WM_PAINT while the application is not ready.
  PaintDc dc(GetSafeHwnd());
  CAppHost* app = m_pHost;
  if (app == nullptr || !app->IsReady()) return;
  if (m_bFirstPaint) OnFirstPaint(dc);
  PaintBar(dc);
}

// Draws straight to the window instead of invalidating it, so a display that changes often does
// not cause the whole bar to be painted. The id of the toolbar switch stands here for the row of
// toolbar buttons.
void CQuendayView::RedrawElement(int element) {
  if (!IsWindow() || m_bFirstPaint) return;
  ClientDc dc(GetSafeHwnd());
  switch (element) {
    case kElFunction: DrawFunctionDisplay(dc); break;
    case kElToolbarSwitch: {
      CAppHost* app = m_pHost;
      if (app != nullptr && app->ToolbarShown() != 0) DrawFunctionButtons(dc);
      break;
    }
    case kElDisc: DrawDiscDisplay(dc); break;
    case kElTrack: DrawTrackDisplay(dc); break;
    case kElTime: DrawTimeDisplay(dc); break;
    default: break;
  }
  // The display may have painted over the keyboard focus frame: its
  // 2-pixel ring is painted again.
  if (m_nFocus >= 0 && m_nFocus < m_nSpots) {
    const RECT rc = m_spots[static_cast<std::size_t>(m_nFocus)].rc;
    const RECT ring[4] = {RECT{rc.left, rc.top, rc.right, rc.top + 2}, RECT{rc.left, rc.bottom - 2, rc.right, rc.bottom},
                          RECT{rc.left, rc.top, rc.left + 2, rc.bottom}, RECT{rc.right - 2, rc.top, rc.right, rc.bottom}};
    for (const RECT& r : ring) InvalidateRect(GetSafeHwnd(), &r, false);
  }
}

// ====================================================================== hints

void CQuendayView::OnUpdate(CView* /*sender*/, std::intptr_t lHint, const CObject* hint) {
  // Hints that come before the first paint can be dropped, because that paint reads the current
  // state itself. They are also ignored while the easy bar is active.
  if (lHint != hint::kHintNumber || m_bFirstPaint) return;
  CAppHost* app = m_pHost;
  if (app == nullptr || app->IsEasyBarActive()) return;
  // A null hint or one of another type gives null here and is ignored.
  const auto* record = dynamic_cast<const CUpdateHint*>(hint);
  if (record == nullptr) return;
  HandleHint(*record);
}

void CQuendayView::BroadcastHint(int category, HintCode code, int value, CView* sender) {
  BroadcastHint(CUpdateHint(category, code, value), sender);
}

void CQuendayView::BroadcastHint(const CUpdateHint& hint, CView* sender) {
  // The views are given a pointer to this copy, not to the caller's object. It stays until the
  // next broadcast replaces it or the view ends.
  m_pLastHint = std::make_unique<CUpdateHint>(hint);
  CDocument* doc = GetDocument();
  // A view that is not attached to a document broadcasts through the host's one.
  if (doc == nullptr) doc = Doc();
  if (doc != nullptr) doc->UpdateAllViews(sender, hint::kHintNumber, m_pLastHint.get());
}

// Shows the clip for a function whose row allows track clips, while its deck is playing and has a
// current track. A recording window that shows takes precedence, and then nothing happens.
void CQuendayView::ShowPlayingClip() {
  if (IsRecordingWindowShown()) return;
  const FunctionSlot s = GetCurrentSlot();
  const SourceRow* row = RowOf(s);
  if (row == nullptr || !row->trackClips) return;
  CDiscDeck* deck = SourceDeviceOf(s);
  if (deck == nullptr || deck->CurrentPlayState() != PlayState::kPlay) return;
  const int d = deck->GetCurrentDisc();
  const int record = deck->GetDiscRecord(d, 1);
  const int n = deck->GetCurrentTrack();
  if (n <= 0) return;
  if (CAppHost* app = m_pHost) app->ShowTrackClip(s, record, n, d, 0);
}

void CQuendayView::ShowOperationError(int code) {
  CQuendayDoc* doc = Doc();
  std::string text;
  // The error text comes from the first unit found, in the order MD, HD, audio files. Without a
  // document the deck's general texts are used.
  const CUnitComponent* model = nullptr;
  if (doc != nullptr) {
    if (doc->GetMdA() != nullptr) model = doc->GetMdA();
    else if (doc->GetHdUnit() != nullptr) model = doc->GetHdUnit();
    else model = doc->GetAudioFiles();
  }
  if (model != nullptr) model->GetErrorText(code, &text);
  else text = CDiscDeck::DeckErrorText(code);
  // The two retry codes get a dialog that this view owns. A dialog left from an earlier error is
  // destroyed first, so there is one at most.
  if (code == deckres::kVrtqRetry || code == deckres::kSyncRetry) {
    if (m_pErrorDlg) {
      if (m_pErrorDlg->IsWindow()) m_pErrorDlg->DestroyWindow();
      m_pErrorDlg.reset();
    }
    m_pErrorDlg = std::make_unique<CErrorMsgDlg>(this);
    m_pErrorDlg->Show(text);
    return;
  }
  CStackMarker().ShowErrorMessage(plat::Utf8{model != nullptr ? model->GetErrorTextUtf8(code) : plat::ToUtf8(text)}, 0);
  // The deck is stopped after the message has been shown, and just for this code.
  if (code == deckres::kContinueOnly)
    if (CDiscDeck* source = GetCurrentSource()) source->StopForModeReset();
}

void CQuendayView::SetWaitCursor(bool on) { SetCursor(Cursor::Standard(on ? IDC_WAIT : IDC_ARROW)); }

namespace {

// What the bar redraws for a hint, step by step in the order given.
enum class BarStep : std::uint8_t {
  kNone,
  kTime,         // redraw the time
  kDisc,         // redraw the disc number
  kTrack,        // redraw the track number
  kFunction,     // redraw the function name
  kPlayLamps,    // relight the play lamps
  kPlayingClip,  // show the clip of the track that plays
  kButtons,      // refresh the buttons
  kCloseNotice,  // close the PC-remote notice
  kError,        // show the error of value 1
};

using BarRoute = hintroute::Route<BarStep, 6>;

using B = BarStep;
// Steps run from left to right. For kItemSelected the function name comes first and the lamps
// last. A hint whose handling depends on its value or on the bar's state does not belong here but
// in the switch of HandleHint.
constexpr BarRoute kBarRoutes[] = {
    {HintCode::kTime, 0, {B::kTime}},
    {HintCode::kItemSelected, 0, {B::kFunction, B::kPlayingClip, B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kCurrentTrack, 0, {B::kPlayingClip, B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kDiscContents, 0, {B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kDiscGone, 0, {B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kPressEnded, 0, {B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kTextsChanged, 0, {B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kTunerStation, 0, {B::kDisc, B::kTrack, B::kTime, B::kPlayLamps}},
    {HintCode::kResultCode, 0, {B::kError}},
    {HintCode::kClipEditorClosed, 0, {B::kButtons}},
    {HintCode::kClipEditorOpened, 0, {B::kButtons}},
    {HintCode::kRecordChanged, 0, {B::kPlayLamps}},
    {HintCode::kEasyEnds, 0, {B::kCloseNotice}},
};

// A second row for the same code would make the result depend on the search order, so the compiler
// refuses it.
static_assert(hint::OneRouteEach(kBarRoutes), "a hint has one route");

}  // namespace

void CQuendayView::HandleHint(const CUpdateHint& hint) {
  // When Dispatch reports that it has handled the hint, the method ends. A code with a row above
  // therefore gets no further than this, and a case for it in the switch below would have no
  // effect.
  if (hintroute::Dispatch(kBarRoutes, hint, 0, [&](BarStep step) {
        switch (step) {
          case B::kNone: break;
          case B::kTime: RedrawElement(kElTime); break;
          case B::kDisc: RedrawElement(kElDisc); break;
          case B::kTrack: RedrawElement(kElTrack); break;
          case B::kFunction: RedrawElement(kElFunction); break;
          case B::kPlayLamps: UpdatePlayLamps(); break;
          case B::kPlayingClip: ShowPlayingClip(); break;
          case B::kButtons: RefreshButtons(); break;
          case B::kCloseNotice: ClosePcRemoteNotice(); break;
          case B::kError:
            if (const auto result = hint.As<hintdata::ResultCode>()) ShowOperationError(result->code);
            break;
        }
      }))
    return;

  // The hints whose handling depends on their value or the bar's state.
  switch (hint.m_nCode) {
    case HintCode::kUnitState:
      UpdatePlayLamps();
      // The payload is used without a test here and in the cases below, so a hint with one of
      // these codes has to carry the payload type that belongs to it.
      if (hint.As<hintdata::UnitState>()->state == PlayState::kRecordStandby) RedrawElement(kElTime);
      UpdateLoopSound();
      ShowPlayingClip();
      break;
    case HintCode::kRecordingMode:
      if (IsRecording()) {
        WindowOrScratchDc view(GetSafeHwnd());
        m_buttons[kElEasy].Disable(view.dc());
      }
      break;
    case HintCode::kTracksReloaded: {
      if (!hint.As<hintdata::TracksReloaded>()->read) {
        // Reloading has begun: the transport keys go off until the end is reported. Should that
        // hint not come within kWatchdogMs, OnTimer switches them on again.
        SetTimer(GetSafeHwnd(), kTimerBusyWatch, kWatchdogMs);
        m_bBusyWatch = true;
        EnableTransport(false);
      } else {
        KillTimer(GetSafeHwnd(), kTimerBusyWatch);
        m_bBusyWatch = false;
        if (IsTunerShown()) EnableTransport(false);
      }
      WindowOrScratchDc view(GetSafeHwnd());
      m_buttons[kElEasy].Disable(view.dc());
      break;
    }
    case HintCode::kFunctionChanged: {
      const FunctionSlot s = hint.As<hintdata::FunctionChanged>()->slot;
      // The notice belongs to the PC functions, so leaving them closes it before the bar switches
      // over.
      if (!IsPcSideSource(s)) ClosePcRemoteNotice();
      SetCurrentFunction(s);
      break;
    }
    case HintCode::kTracksRebuilt:
      // The lock is held from the start of the rebuilding to its end, and the keys are enabled
      // again just at the end.
      if (!hint.As<hintdata::TracksRebuilt>()->ended) {
        m_bTransportLock = true;
      } else {
        m_bTransportLock = false;
        EnableTransport(true);
      }
      UpdatePlayLamps();
      break;
    case HintCode::kReady:
      if (!hint.As<hintdata::Ready>()->ready) {
        // The flag is raised until the unit reports ready. The timer lowers it after kWatchdogMs
        // if that report does not come.
        SetTimer(GetSafeHwnd(), kTimerLockWatch, kWatchdogMs);
        m_bLockWatch = true;
        m_bLockFlag = true;
      } else {
        KillTimer(GetSafeHwnd(), kTimerLockWatch);
        m_bLockWatch = false;
        m_bLockFlag = false;
      }
      break;
    case HintCode::kVolume:
      if (m_pVolume) m_pVolume->SetLevel(hint.As<hintdata::Volume>()->level, true);
      break;
    case HintCode::kBusy:
      // Any phase other than 0 counts as busy. The flag keeps the wait cursor up in OnSetCursor
      // and stops the hover lights in OnMouseMove.
      m_bBusy = hint.As<hintdata::LongOperation>()->phase != 0;
      SetWaitCursor(m_bBusy);
      break;
    case HintCode::kGroupInfo: {
      CStackMarker().ShowErrorMessage(63264, 0);
      CQuendayDoc* doc = Doc();
      if (doc != nullptr && doc->GetMdA() != nullptr) doc->GetMdA()->Groups().AnnounceEditEnd();
      break;
    }
    case HintCode::kGroupModeEnds: {
      CQuendayDoc* doc = Doc();
      if (doc != nullptr && doc->GetMdA() != nullptr) doc->GetMdA()->SetGroupSetting();
      CStackMarker().ShowErrorMessage(63265, 0);
      break;
    }
    case HintCode::kBgmdMode:
      m_bDvdBackground = hint.As<hintdata::BgmdMode>()->mode != 0;
      // The MD button depends on this mode, so the toolbar has to be refreshed.
      RefreshButtons();
      break;
    case HintCode::kPcRemote:
      if (hint.As<hintdata::PcRemote>()->starts) OpenPcRemoteNotice();
      else ClosePcRemoteNotice();
      break;
    case HintCode::kAskVolume: {
      CSystemUnit* unit = Unit();
      int level = 0;
      // This reads the unit directly and not through a posted message, as a hint is handled
      // outside painting. No unit or a failed read gives 0.
      if (unit == nullptr || unit->GetVolume(&level) != 0) level = 0;
      if (m_pVolume) m_pVolume->SetLevel(level, true);
      m_bActive = true;
      RedrawActivationLamp();
      m_bDvdBackground = false;
      if (unit != nullptr && unit->IsDvdSystem()) {
        int mode = 0;
        if (unit->GetBgmdMode(&mode) == 0 && mode != 0) m_bDvdBackground = true;
      }
      RefreshButtons();
      // The tuner's displays are told to read the band again, which also brings the hint back to
      // this view's own displays when it is among the receivers.
      if (IsTunerShown()) BroadcastHint(CUpdateHint(hint::kCategoryTuner, hintdata::TunerStation{.bandChanged = true}));
      BroadcastHint(CUpdateHint(hint::kCategoryAll, hintdata::BgmdMode{.mode = 0}));
      break;
    }
    default: break;
  }
}

// ============================================================ PC-remote notice

void CQuendayView::OpenPcRemoteNotice() {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  // An open modal dialog is cancelled first, even when the notice is already up.
  if (app->ModalDialog() != nullptr) app->ModalDialog()->EndDialog(IDCANCEL);
  if (m_pPcRemote) return;
  const NoticeFactory& factory = NoticeFactoryHook();
  // The flag is set before the notice is made, so that the cursor handling sees it during the
  // creation. It is taken back when no notice came into being.
  app->SetPcRemoteNotice(1);
  if (factory) m_pPcRemote = factory(*this);
  else m_pPcRemote = CPcRemoteDlg::Open(app, app, this);
  if (!m_pPcRemote) app->SetPcRemoteNotice(0);
}

void CQuendayView::ClosePcRemoteNotice() {
  // A second call finds nothing to close and leaves the flag and the PC function alone.
  if (!m_pPcRemote || !m_pPcRemote->IsWindow()) return;
  m_pPcRemote->DestroyWindow();
  m_pPcRemote.reset();
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  app->SetPcRemoteNotice(0);
  CQuendayDoc* doc = Doc();
  if (doc != nullptr)
    if (auto* pc = dynamic_cast<CPcFunctionApi*>(doc->GetPcFunction())) pc->Enable(0);
}

// ============================================================== input, timers

void CQuendayView::OnActivate(int state) {
  CAppHost* app = m_pHost;
  if (app != nullptr && app->IsWaitCursorShown()) SetWaitCursor(true);
  m_bActive = state != WA_INACTIVE;
  if (m_bActive) {
    // Keys reach the bar through WindowProc, so it takes the focus when it becomes active.
    if (IsWindow()) SetFocus(GetSafeHwnd());
  } else if (IsWindow()) {
    // The repeat timers are stopped because the release of the key or button may go to another
    // window, and tracks or volume would run on.
    for (UINT_PTR id : {kTimerRepeatPrevious, kTimerRepeatNext, kTimerVolumeUp, kTimerVolumeDown})
      KillTimer(GetSafeHwnd(), id);
  }
  RedrawActivationLamp();
}

bool CQuendayView::OnSetCursor() {
  CAppHost* app = m_pHost;
  if (m_bBusy || (app != nullptr && app->PcRemoteNotice() != 0)) {
    SetWaitCursor(true);
    // True makes WindowProc return 1 without the default handling, which would set the arrow
    // again.
    return true;
  }
  return false;
}

// Lights Close, Help and Minimize while the pointer is over them. The lit bit of each button is
// compared with the pointer's position, so drawing happens on entering and leaving, not on each
// move.
void CQuendayView::OnMouseMove(POINT pt) {
  CAppHost* app = m_pHost;
  if (app == nullptr) return;
  if (app->IsWaitCursorShown() || m_bBusy || app->PcRemoteNotice() != 0) SetWaitCursor(true);
  if (m_bBusy || !app->IsReady() || !m_bBuilt) return;
  ClientDc dc(GetSafeHwnd());
  for (int e : {kElClose, kElHelp, kElMinimize}) {
    CSkinButton& b = m_buttons[static_cast<std::size_t>(e)];
    if (b.IsHidden()) continue;
    const bool lit = (b.GetState() & CSkinButton::kLit) != 0;
    const bool over = PtInRect(b.GetRect(), pt);
    if (over && !lit) {
      b.LightOn(dc);
      // With the mouse captured, moves outside the window still arrive here, so the light can be
      // put out when the pointer leaves the bar quickly.
      SetCapture(GetSafeHwnd());
    } else if (!over && lit) {
      b.LightOff(dc);
      ReleaseCapture();
    }
  }
}

void CQuendayView::OnTimer(UINT_PTR id) {
  CAppHost* app = m_pHost;
  switch (id) {
    case kTimerModal:
      if (app != nullptr && app->ModalDialog() != nullptr) PostMessage(app->ModalDialog(), WM_TIMER, kTimerModal, 0);
      break;
    case kTimerBusyWatch:
      // KillTimer does not remove a WM_TIMER that is already in the queue, and the timer is not
      // stopped here either. The flag lets the first tick act and makes later ones harmless.
      if (m_bBusyWatch) {
        m_bBusyWatch = false;
        EnableTransport(true);
      }
      break;
    // Lowers the flag alone. The timer and m_bLockWatch are cleared when the ready hint arrives.
    case kTimerLockWatch: m_bLockFlag = false; break;
    case kTimerRepeatPrevious:
    case kTimerRepeatNext:
    case kTimerVolumeUp:
    case kTimerVolumeDown:
      StepRepeat(id);
      break;
    default: break;
  }
}

// One step of a held key. For the tuner Previous and Next move through the presets, for a disc
// deck through the tracks, and without either nothing happens.
void CQuendayView::StepRepeat(UINT_PTR id) {
  switch (id) {
    case kTimerRepeatPrevious:
    case kTimerRepeatNext: {
      const bool next = id == kTimerRepeatNext;
      if (IsTunerShown()) {
        if (CTuner* tuner = GetTuner()) next ? tuner->PresetUp() : tuner->PresetDown();
      } else if (CDiscDeck* source = GetCurrentSource()) {
        next ? source->Next() : source->Previous();
      }
      break;
    }
    case kTimerVolumeUp:
    case kTimerVolumeDown:
      if (m_pVolume) m_pVolume->StepLevel(id == kTimerVolumeUp);
      break;
    default: break;
  }
}

// A tooltip sees mouse messages just when they are relayed to it, and both tip windows need them.
// The message then goes on its normal way.
bool CQuendayView::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP) {
    if (m_tipFixed.IsWindow()) m_tipFixed.RelayEvent(msg);
    if (m_pTipChanging && m_pTipChanging->IsWindow()) m_pTipChanging->RelayEvent(msg);
  }
  return Window::PreTranslateMessage(msg);
}

LRESULT CQuendayView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: {
      CAppHost* app = m_pHost;
      // In this window layer wParam carries a pointer to a Dc, not a raw HDC. The return value 1
      // says that the background is done, even when nothing was drawn because the application is
      // not ready.
      if (auto* dc = reinterpret_cast<Dc*>(wParam); dc != nullptr && app != nullptr && app->IsReady())
        DrawBackground(*dc);
      return 1;
    }
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SETCURSOR:
      if (OnSetCursor()) return 1;
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_COMMAND:
      // An lParam of 0 means a menu or an accelerator. Messages from controls go to the default
      // handling, as do commands that OnCommand does not take.
      if (lParam == 0 && OnCommand(static_cast<UINT>(wParam & 0xFFFF))) return 0;
      break;
    case WM_KEYDOWN:
      // The low word is the repeat count and the high word holds the key flags. The cast to 32
      // bits without a sign keeps the shift from bringing in sign bits.
      OnKeyDown(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
                static_cast<UINT>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF));
      return 0;
    case WM_KEYUP:
      OnKeyUp(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
              static_cast<UINT>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF));
      break;  // the layer's default turns the menu key into WM_CONTEXTMENU
    case WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<HWND>(wParam), PointFromLParam(lParam));
      return 0;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      break;
    case WM_ACTIVATE:  // the frame's activation, or posted after a dialog
      OnActivate(LOWORD(wParam));
      return 0;
    case kMsgReadVolume:
      OnReadVolume();
      return 0;
    case kMsgResetTimeMode:
      // The deck of the posted slot is used, not the current one. Its mode is tested again because
      // several paints may have posted the message, and then the first one has already reset it.
      if (CDiscDeck* deck = SourceDeviceOf(SlotFromNumber(static_cast<int>(wParam))); deck != nullptr && deck->GetTimeMode() == 4) {
        deck->SetTimeMode(0);
        RedrawElement(kElTime);
      }
      return 0;
    case WM_DESTROY:
      // Timers and tips go while the window handle is still valid. The same happens whether the
      // parent or the destructor destroys the window.
      for (UINT_PTR id : {kTimerModal, kTimerBusyWatch, kTimerLockWatch, kTimerRepeatPrevious, kTimerRepeatNext,
                          kTimerVolumeUp, kTimerVolumeDown})
        KillTimer(GetSafeHwnd(), id);
      m_pTipChanging.reset();
      m_tipFixed.DestroyWindow();
      break;
    default: break;
  }
  return DefWindowProc(msg, wParam, lParam);
}
