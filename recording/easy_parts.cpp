/*
 * Draws and drives three parts of a recording view: a bar of function icons, a two-line source
 * panel with popup menus, and a play-time bar. All three hold a source, its device and a current
 * item from their common base, and follow announced function changes and chosen items through
 * FollowSource. The icon bar depends on Layout, which builds the icon list that drawing, hot spots
 * and hit tests then read by index. Clicks on it either ask for a function change or broadcast a
 * hint, and the parts take their new state from the hints that come back. The panel's menus encode
 * disc, track, title or preset in the command number, which OnCommand decodes by range; its paging
 * commands open the menu again.
 */
#include "recording/easy_parts.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "app/api/hd_unit.h"
#include "app/api/pc_sources.h"
#include "app/api/radio.h"
#include "app/error_message.h"
#include "app/function_table.h"
#include "platform/core/codepage.h"
#include "app/api/app_host.h"
#include "app/quenday_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "recording/easy_wizard.h"
#include "recording/rec_job.h"
#include "skin/skin_button.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_context.h"
#include "discdb/disc_database.h"
#include "units/disc_deck.h"
#include "units/dvd_deck.h"
#include "units/md_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace {

constexpr plat::UINT kTextFlags = 0x8824;  // single line, centred vertically, no prefix, end ellipsis
constexpr int kStrChangeAborts = 63153;
// The pause between the switch to the tuner and the band chosen again.
constexpr std::uint32_t kBandSettleMs = 500;

// A source of discs (or albums) of its own, not a list of the PC side.
bool ShowsDiscs(FunctionSlot type) { return IsDiscSource(type) && !IsPcSideSource(type); }

// The first picture of each source type's group (31 pictures in all).
struct PictureGroup {
  FunctionSlot type;
  int first;
};
// PictureIndex searches this table by type, so the order of the rows does not matter but each
// first picture does. Types may share one: both analog inputs start at 21 and the three digital
// ones at 22. A type with no row here has no picture, so its icon is neither drawn nor clickable.
// The pictures number 0 to 30 and index kWidths.
constexpr PictureGroup kGroups[] = {
    {slot::kCd, 0},          {slot::kPcCd, 6},       {slot::kMd, 7},       {slot::kTuner, 11},
    {slot::kAudioFile, 18},  {slot::kHd, 19},        {slot::kDvdChanger, 20}, {slot::kAnalogIn1, 21},
    {slot::kAnalogIn, 21},   {slot::kInput6, 22},    {slot::kOpticalIn, 22}, {slot::kInput8, 22},
    {slot::kTape, 26},       {slot::kDvd, 27},       {slot::kVideo, 28},   {slot::kUsb, 29},
    {slot::kPc, 30},
};

// Picture widths: units 52, disc slots 36, bands and inputs 44.
constexpr std::array<int, 31> kWidths = {52, 36, 36, 36, 36, 36, 52, 52, 36, 36, 36, 44, 44, 44, 44, 44,
                                         44, 44, 52, 52, 52, 44, 44, 44, 44, 44, 44, 52, 52, 44, 44};

// Both integers are passed whatever the format: a form with a single %d ignores the second. Texts
// longer than 63 characters are cut, since the buffer also holds the terminator.
std::string Printf(const char* format, int a, int b = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

// A text form in English, or in Japanese (in the Japanese code page, as the
// double-byte titles are) while those titles are shown.
std::string Form(bool japanese, const char* english, const char* japaneseUtf8) {
  // The result may serve as a Printf format. Trail bytes of the Japanese double-byte code page
  // start at 0x40, so half a character is not mistaken for a percent sign.
  return japanese ? plat::FromUtf8(japaneseUtf8, plat::kCodePageJapanese) : std::string(english);
}

// Menu texts keep to the limit and show ampersands as they are.
std::string MenuText(std::string text) {
  // The text is shortened before the ampersands are escaped. In the other order the added
  // characters would count against the limit, and the cut could fall inside an escaped pair.
  CSkinComboBox::EllipsizeText(text, CSkinComboBox::GetMenuTextLimit());
  return CSkinComboBox::EscapeAmpersands(text);
}

void TextIn(plat::Dc& dc, const std::string& text, plat::RECT rc, plat::COLORREF colour) {
  dc.SetTextColor(colour);
  dc.DrawText(text, &rc, kTextFlags);
}

// A sheet that did not load draws nothing, so callers need no check of their own unless they ask
// the sheet for its size.
void BlitPicture(plat::Dc& dc, const plat::Bitmap& sheet, int sx, int sy, int w, int h, int x, int y) {
  if (sheet.IsNull()) return;
  plat::Dc src;
  src.SelectBitmap(sheet);
  dc.BitBlt(x, y, w, h, &src, sx, sy, plat::SRCCOPY);
}

// A part's disc follows hint 7; a function change (22) binds it to the new
// source and its current disc. The function it shows announced again (the
// unit confirms a change the program made) keeps the disc shown. True when
// it bound the part to a new source.
bool FollowSource(CSourcePart& part, const CUpdateHint& hint) {
  if (const auto chosen = hint.As<hintdata::ItemChosen>()) {
    part.m_nCurrentItem = chosen->item;
  } else if (const auto change = hint.As<hintdata::FunctionChanged>()) {
    // A part without a device binds again even to the slot it already shows, because there is
    // nothing on screen worth keeping.
    if (change->slot == part.m_nSourceType && part.m_pDevice != nullptr) return false;
    part.BindSource(change->slot);
    // The device is read after BindSource, so this is the new source's disc and not the old one's.
    // For the tuner the icon bar sets its item itself once this function returns true.
    if (part.m_pDevice != nullptr && IsDiscSource(part.m_nSourceType))
      part.m_nCurrentItem = part.m_pDevice->GetCurrentDisc();
    return true;
  }
  return false;
}

}  // namespace

// ------------------------------------------------------------------ function bar

CEasyFunctionBar::CEasyFunctionBar(FunctionSlot sourceType, plat::Window* view, CAppObjects* objects, CAppFrames* frames,
                                   const CAppSettings* settings)
    : CSourcePart(objects, frames, sourceType, view, dispflag::kSourceWindow), m_pSettings(settings) {}

// Number 0 stands for the unit as a whole, while slots and bands count from 1. A per-slot unit
// with three slots gives {type, 1}, {type, 2} and {type, 3}; with one slot, or with no slots
// function, it gives just {type, 0}. A tuner without bands gets no icon at all.
std::vector<EasyIcon> CEasyFunctionBar::IconsFor(std::uint32_t caps, const std::function<int(FunctionSlot)>& slots,
                                                 int bands) {
  std::vector<EasyIcon> icons;
  // The functions in the capabilities' order: a disc unit gets one icon per
  // slot (with two or more), the tuner one per band, the rest one.
  for (const FunctionRow* row : FunctionsInCapabilityOrder()) {
    const FunctionSlot type = row->slot;
    if ((caps & row->capability) == 0 || type == slot::kNone) continue;
    if (type == slot::kTuner) {
      for (int b = 1; b <= bands; ++b) icons.push_back({type, b});
      continue;
    }
    const bool perSlot = row->treeRows == pane::TreeRows::kDiscSlots || row->treeRows == pane::TreeRows::kDvdDiscs ||
                         row->treeRows == pane::TreeRows::kMdDiscs;
    const int n = perSlot && slots ? slots(type) : 0;
    if (n >= 2) {
      for (int d = 1; d <= n; ++d) icons.push_back({type, d});
    } else {
      icons.push_back({type, 0});
    }
  }
  return icons;
}

// Returns an index into the function sheet, or -1 for a type that kGroups does not list. Drawing,
// hot spots and the hit test all skip icons with -1, so they agree on what is visible.
int CEasyFunctionBar::PictureIndex(const EasyIcon& icon, int linkClass) {
  for (const PictureGroup& g : kGroups) {
    if (g.type != icon.type) continue;
    if (icon.number == 0) {
      const bool digital = icon.type == slot::kInput6 || icon.type == slot::kOpticalIn || icon.type == slot::kInput8;
      // With an MD deck link each digital input moves on from picture 22 by the distance of its
      // slot number from kAnalogIn. With any other link class the three share picture 22.
      if (digital && linkClass == linkclass::kMdDeck) return g.first + SlotNumber(icon.type) - SlotNumber(slot::kAnalogIn);
      return g.first;
    }
    // The group's first picture is the whole unit and its slots follow: CD slot 3 is picture 3, MD
    // slot 2 is 7 + 2 = 9. Higher numbers stay on the group's last picture, 5 or 10, instead of
    // running into the next group.
    if (icon.type == slot::kCd || icon.type == slot::kMd)
      return std::min(g.first + icon.number, icon.type == slot::kCd ? 5 : 10);
    // Bands have no picture for the whole unit, so band 1 is the group's first, 11, and band 2 is
    // 12. From band 7 on the picture stays at 17, the last before the music files.
    if (icon.type == slot::kTuner) return std::min(g.first + icon.number - 1, 17);
    return g.first;  // one picture for every slot of the other units
  }
  return -1;
}

// The pictures lie side by side in the sheet, so the left edge is the sum of the widths before it:
// picture 2 starts at 52 + 36 = 88.
int CEasyFunctionBar::PictureLeft(int index) {
  int x = 0;
  for (int i = 0; i < index && i < kPictures; ++i) x += kWidths[static_cast<size_t>(i)];
  return x;
}

int CEasyFunctionBar::PictureWidth(int index) {
  return index >= 0 && index < kPictures ? kWidths[static_cast<size_t>(index)] : 0;
}

// Index into the disc sheet: CD discs 1 to 5 are 0 to 4, MD discs 1 to 3 are 5 to 7. For anything
// else -1 makes Draw fall back to the function sheet.
int CEasyFunctionBar::DiscPicture(FunctionSlot type, int disc) {
  if (type == slot::kCd && disc >= 1 && disc <= 5) return disc - 1;
  if (type == slot::kMd && disc >= 1 && disc <= 3) return 4 + disc;
  return -1;
}

// Reads the models anew and rebuilds the bands and icons. It has to run before drawing or hit
// testing, and again when the unit, its slots or its bands change, since the other methods work
// from the stored lists.
void CEasyFunctionBar::Layout(plat::RECT rc) {
  m_rc = rc;
  m_bands.clear();
  CSystemUnit* unit = CEasyWizard::MainUnit(Objects());
  CTuner* tuner = CEasyWizard::Tuner(Objects());
  // The bands are filled before the icons because IconsFor needs their count, and an icon's number
  // is later used as a position in this list. Names are cut to 16 bytes.
  for (const auto& band : CEasyWizard::TunerBands(Objects())) m_bands.push_back({band.code, band.name.substr(0, 16)});
  m_nLinkClass = unit != nullptr ? unit->GetLinkClass() : 0;
  // Without a main unit no capability bit is set, so the bar ends up empty rather than keeping its
  // old icons.
  const std::uint32_t caps = unit != nullptr ? unit->GetCapabilities() : 0;
  m_icons = IconsFor(
      caps,
      [this](FunctionSlot type) {
        CDiscDeck* deck = GetSourceDevice(type);
        return deck != nullptr ? deck->GetDiscSlotCount() : 0;
      },
      static_cast<int>(m_bands.size()));
  if (m_pDevice != nullptr && Facts(m_nSourceType).discUnit) m_nCurrentItem = m_pDevice->GetCurrentDisc();
  // For the tuner the current item is the band code plus 1, so code 0 becomes item 1. IsLit and
  // OnUpdate use the same form.
  if (m_nSourceType == slot::kTuner && tuner != nullptr) m_nCurrentItem = tuner->GetBand() + 1;
}

// Walks the icons before this one, adding picture width and kGap for each that has a picture;
// those without one take no room. If icon 0 is 52 wide, icon 1 starts at the bar's left + 13 + 52
// + kGap. The index must be within m_icons.
plat::RECT CEasyFunctionBar::IconRect(int i) const {
  int x = m_rc.left + 13;
  for (int k = 0; k < i; ++k) {
    const int pic = PictureIndex(m_icons[static_cast<size_t>(k)], m_nLinkClass);
    if (pic >= 0) x += PictureWidth(pic) + kGap;
  }
  const int pic = PictureIndex(m_icons[static_cast<size_t>(i)], m_nLinkClass);
  return plat::RECT{x, m_rc.top, x + PictureWidth(pic), m_rc.bottom};
}

bool CEasyFunctionBar::IsLit(const EasyIcon& icon) const {
  // One PC icon stands for all sources of the PC side, so it is lit for any of them, although the
  // source type itself differs.
  if (icon.type == slot::kPc) return IsPcSideSource(m_nSourceType);
  if (icon.type != m_nSourceType) return false;
  if (!IsListedSource(m_nSourceType)) return true;
  // The icon's number is a position in m_bands, while the current item is a band code plus 1, so
  // the code is looked up first. With band codes 0 and 3, the second icon is lit when the item is
  // 4.
  if (m_nSourceType == slot::kTuner) {
    // The band shown is the tuner's current band, counted from 1.
    for (size_t k = 0; k < m_bands.size(); ++k)
      if (static_cast<int>(k) + 1 == icon.number) return m_bands[k].code + 1 == m_nCurrentItem;
    return false;
  }
  // An icon for the whole unit is lit whichever disc is current; a slot icon needs its own number
  // to match.
  return icon.number == 0 || icon.number == m_nCurrentItem;
}

// This follows the deck's own current disc, whereas IsLit follows the item chosen on the bar. The
// two may differ after a click: one slot is lit while another still shows the disc picture.
int CEasyFunctionBar::DiscPictureOf(const EasyIcon& icon) const {
  // Each multi-disc unit's current disc, the source's or not.
  if (icon.number <= 0 || !Facts(icon.type).discUnit) return -1;
  CDiscDeck* deck = GetSourceDevice(icon.type);
  return deck != nullptr && icon.number == deck->GetCurrentDisc() ? DiscPicture(icon.type, icon.number) : -1;
}

void CEasyFunctionBar::Draw(plat::Dc& dc) {
  // Both sheets are loaded at the first draw and shared by all bars from then on.
  static const plat::Bitmap sheet = plat::LoadBitmap(kFunctionSheet);
  static const plat::Bitmap discs = plat::LoadBitmap(kDiscSheet);
  for (size_t i = 0; i < m_icons.size(); ++i) {
    const EasyIcon& icon = m_icons[i];
    const int pic = PictureIndex(icon, m_nLinkClass);
    if (pic < 0) continue;
    const plat::RECT rc = IconRect(static_cast<int>(i));
    const bool lit = IsLit(icon);
    const int disc = DiscPictureOf(icon);
    // Lit pictures lie one row down, kHeight below the unlit ones, in both sheets. The disc
    // pictures are 36 wide, the same as the CD and MD slots in kWidths, so the rectangle from
    // IconRect fits either sheet.
    if (disc >= 0) BlitPicture(dc, discs, disc * 36, lit ? kHeight : 0, 36, kHeight, rc.left, rc.top);
    else BlitPicture(dc, sheet, PictureLeft(pic), lit ? kHeight : 0, PictureWidth(pic), kHeight, rc.left, rc.top);
  }
}

// Returns how many spots were appended. Icons without a picture add none, so a spot's position in
// the table need not equal the icon's index.
int CEasyFunctionBar::AddHotSpots(std::vector<KeyHotSpot>& table, int group) const {
  int added = 0;
  for (size_t i = 0; i < m_icons.size(); ++i) {
    if (PictureIndex(m_icons[i], m_nLinkClass) < 0) continue;
    const plat::RECT rc = IconRect(static_cast<int>(i));
    KeyHotSpot spot;
    SetKeyHotSpot(&spot, 0, group, rc.left, rc.top, rc.right, rc.bottom, 1, plat::ColorRef(0xCCCCCC), 0, 0);
    table.push_back(spot);
    ++added;
  }
  return added;
}

// Returns an index into m_icons, not a hot spot number. Each icon is widened by 3 pixels on both
// sides; should two widened icons overlap, the earlier one wins.
int CEasyFunctionBar::IconAt(plat::POINT pt) const {
  for (size_t i = 0; i < m_icons.size(); ++i) {
    if (PictureIndex(m_icons[i], m_nLinkClass) < 0) continue;
    const plat::RECT rc = IconRect(static_cast<int>(i));
    if (pt.x >= rc.left - 3 && pt.x < rc.right + 3 && pt.y >= rc.top && pt.y < rc.bottom) return static_cast<int>(i);
  }
  return -1;
}

// Has a side effect: when a job is under way and the user confirms, the job is stopped before true
// is returned. Call it just before acting on the change. With no job, or a state of 0 or below, it
// returns true without asking.
bool CEasyFunctionBar::MayChangeFunction() const {
  // The document's job, of the MD or of the hard-disk unit.
  CQuendayDoc* doc = CEasyWizard::Doc(Objects());
  CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  if (job == nullptr || job->GetState() <= 0) return true;
  CStackMarker marker;
  if (marker.ShowErrorMessage(plat::LoadString(kStrChangeAborts), plat::MB_OKCANCEL | plat::MB_ICONWARNING) !=
      plat::IDOK)
    return false;
  job->Stop();
  return true;
}

// A click takes one of three ways: a disc unit, a tuner band, or another input. Only a click on
// the unit that is already the source chooses a disc at once; the rest goes through a function or
// band change.
void CEasyFunctionBar::OnClick(plat::POINT pt) {
  if (!MayChangeFunction()) return;
  const int i = IconAt(pt);
  if (i < 0) return;
  // Copied rather than referenced, because Layout clears and refills m_icons and the requests
  // below may pump messages.
  const EasyIcon icon = m_icons[static_cast<size_t>(i)];
  CQuendayDoc* doc = CEasyWizard::Doc(Objects());
  if (Facts(icon.type).discUnit) {
    if (icon.type == m_nSourceType) {
      // The unit is already the function, so just the disc shown changes, without a command to the
      // deck. The hint carries the choice to the other parts; an icon for the whole unit counts as
      // disc 1.
      m_nCurrentItem = icon.number == 0 ? 1 : icon.number;
      if (doc != nullptr) doc->Broadcast(CUpdateHint(GetSourceFunctionCode(icon.type), hintdata::ItemChosen{.item = m_nCurrentItem}));
    } else {
      // The unit becomes the function; once it is, the disc pressed shows.
      // Left to the function change alone, the bar would light the unit's
      // current disc rather than the one the user clicked.
      m_pendingDisc = EasyIcon{icon.type, icon.number == 0 ? 1 : icon.number};
      // The pending disc must be stored before this call, since the change may be announced while
      // the call is still running. OnUpdate then picks it up and clears it.
      CEasyWizard::SelectFunction(Objects(), icon.type);
    }
    return;
  }
  if (icon.type == slot::kTuner) {
    // Translates the icon's position, counted from 1, into the band code the tuner takes. A number
    // outside the list gives code 0.
    const int band = icon.number >= 1 && icon.number <= static_cast<int>(m_bands.size())
                         ? m_bands[static_cast<size_t>(icon.number - 1)].code
                         : 0;
    // Either the bar or the settings may still be on another function; one of them is enough to
    // need the full switch with its second band choice.
    const bool switching =
        m_nSourceType != slot::kTuner || CEasyWizard::CurrentFunction(m_pSettings) != slot::kTuner;
    // The models are looked up again after each request and wait, which
    // pump messages.
    CAppObjects* objects = Objects();
    // Captures the objects and the band by value and not this, so it can run after messages were
    // pumped without touching the bar. Asking GetBand first spares a tuner already on the band a
    // repeated command.
    auto selectBand = [objects, band] {
      CTuner* t = CEasyWizard::Tuner(objects);
      if (t != nullptr && t->GetBand() != band) t->SelectBand(band);
    };
    selectBand();
    if (switching) {
      // A tuner may come back on the band it last played when the function
      // reaches it: the band is chosen again once it did.
      CEasyWizard::SelectFunction(objects, slot::kTuner);
      CDiscDeck::WaitPumping(kBandSettleMs);
      selectBand();
    }
    // The item sent is the plain band code, without the 1 added. A bar showing the tuner does not
    // use it and reads the band from the tuner instead.
    if (CQuendayDoc* now = CEasyWizard::Doc(objects))
      now->Broadcast(CUpdateHint(hint::kCategoryTuner, hintdata::ItemChosen{.item = band}));
    return;
  }
  CMdDeck* md = CEasyWizard::MdDeck(Objects());
  // From these sources the change is only announced: the parts rebind to the new slot through the
  // hint, and SelectFunction is not called.
  if (m_nSourceType == slot::kHd || (m_nSourceType == slot::kMd && md != nullptr && !md->CanSelectInput())) {
    if (doc != nullptr) doc->Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::FunctionChanged{.slot = icon.type}));
    return;
  }
  CEasyWizard::SelectFunction(Objects(), icon.type);
}

void CEasyFunctionBar::OnDoubleClick(plat::POINT pt) {
  // While the recording job is busy only a registration (not yet running)
  // of another source than the MD gives way, after the question.
  CQuendayDoc* doc = CEasyWizard::Doc(Objects());
  const CAppRecJob* job = doc != nullptr ? doc->GetRecJob() : nullptr;
  const int jobState = job != nullptr ? job->GetState() : recstate::kIdle;
  // For example, a registered job with a CD source goes on to the question below, while the same
  // job with the MD as source ends here. Any other state but idle ends here too.
  if (jobState != recstate::kIdle && !(jobState == recstate::kRegistered && m_nSourceType != slot::kMd)) return;
  if (!MayChangeFunction()) return;
  const int i = IconAt(pt);
  if (i < 0) return;
  const EasyIcon icon = m_icons[static_cast<size_t>(i)];
  if (!Facts(icon.type).discUnit) return;
  CDiscDeck* deck = GetSourceDevice(icon.type);
  if (deck == nullptr) return;
  // The unit goes to the icon's disc keeping its play state.
  const int disc = icon.number == 0 ? 1 : icon.number;
  const PlayState state = deck->CurrentPlayState();
  // Used as the track number for PlayDisc: a playing unit starts the disc at track 1, a unit not
  // playing gets track 0.
  const int playing = state == PlayState::kPlay ? 1 : 0;
  if (icon.type == slot::kCd || icon.type == slot::kPcCd) {
    if (disc == deck->GetCurrentDisc()) return;
  } else if (icon.type == slot::kDvdChanger) {
    // Only on the disc it holds (whatever title of it).
    if (disc % CDvdDeck::kTitleStep != deck->GetCurrentDisc() % CDvdDeck::kTitleStep) return;
  } else if (icon.type == slot::kHd && state != PlayState::kPlay && state != PlayState::kPause) {
    // A stopped unit only takes the album.
    if (auto* hd = dynamic_cast<CHdUnitApi*>(deck)) hd->SelectAlbum(disc);
    return;
  }
  // A paused unit goes to track 1 of the disc and stays paused, instead of starting to play.
  if (state == PlayState::kPause) deck->PauseAt(disc, 1);
  else deck->PlayDisc(disc, playing);
}

void CEasyFunctionBar::OnUpdate(const CUpdateHint& hint) {
  switch (hint.m_nCode) {
    case HintCode::kItemSelected:
    case HintCode::kTunerStation: {
      CTuner* tuner = CEasyWizard::Tuner(Objects());
      // Another source takes the hint's first value: the item chosen, or
      // the tuner's band-change mark.
      const auto chosen = hint.As<hintdata::ItemChosen>();
      // Hints with these two codes carry one of two payloads. Without an ItemChosen the hint must
      // therefore hold a TunerStation, which is dereferenced unchecked.
      const int value = chosen ? chosen->item : (hint.As<hintdata::TunerStation>()->bandChanged ? 1 : 0);
      // With the tuner as source the hint's value is dropped and the band is read from the tuner,
      // in the form of code plus 1 that IsLit expects.
      m_nCurrentItem = m_nSourceType == slot::kTuner && tuner != nullptr ? tuner->GetBand() + 1 : value;
      break;
    }
    case HintCode::kFunctionChanged: {
      // A repeated announcement of the function already shown stops here and leaves the pending
      // disc waiting for the real change.
      if (!FollowSource(*this, hint)) break;
      if (m_nSourceType == slot::kTuner && CEasyWizard::Tuner(Objects()) != nullptr)
        m_nCurrentItem = CEasyWizard::Tuner(Objects())->GetBand() + 1;
      // Taken and cleared before the comparison, so a change to some other source discards the
      // click instead of applying it at a later switch.
      const EasyIcon pending = m_pendingDisc;
      m_pendingDisc = EasyIcon{slot::kNone, 0};
      if (pending.type == m_nSourceType && pending.number != m_nCurrentItem) {
        // The disc pressed on the bar, shown by every part once they have all
        // followed the function change.
        m_nCurrentItem = pending.number;
        // The hint is posted, not sent from inside this update, because the other parts may not
        // have rebound yet and would overwrite the item with the unit's current disc. The task
        // holds the objects and a copy of the icon, not the bar.
        CAppObjects* host = Objects();
        plat::PostTask([host, pending] {
          if (CQuendayDoc* doc = CEasyWizard::Doc(host))
            doc->Broadcast(CUpdateHint(GetSourceFunctionCode(pending.type), hintdata::ItemChosen{.item = pending.number}));
        });
      }
      break;
    }
    default:
      break;
  }
}

// ------------------------------------------------------------------ source part

CEasySourcePart::CEasySourcePart(FunctionSlot sourceType, plat::Window* view, CAppObjects* objects, CAppFrames* frames,
                                 const CAppSettings* settings)
    : CSourcePart(objects, frames, sourceType, view, dispflag::kSourceWindow), m_pSettings(settings) {
  m_font = plat::Font::Create(14, 400, "Arial");
  m_bandPicture = plat::LoadBitmap(kBandPicture);
  if (m_pDevice != nullptr) m_nCurrentItem = m_pDevice->GetCurrentDisc();
}

plat::RECT CEasySourcePart::UpperButton() {
  const plat::RECT r = kRect;
  return plat::RECT{r.right - 20, r.top + 5, r.right - 8, r.top + 15};
}

plat::RECT CEasySourcePart::LowerButton() {
  const plat::RECT r = kRect;
  return plat::RECT{r.right - 20, r.bottom - 15, r.right - 8, r.bottom - 5};
}

// The buttons' hit rectangles: the upper enlarged by 3 x 5 pixels and moved
// 2 down, the lower enlarged by 3 x 3.
plat::RECT CEasySourcePart::UpperHit() const {
  const plat::RECT b = UpperButton();
  return plat::RECT{b.left - 3, b.top - 5 + 2, b.right + 3, b.bottom + 5 + 2};
}

plat::RECT CEasySourcePart::LowerHit() const {
  const plat::RECT b = LowerButton();
  return plat::RECT{b.left - 3, b.top - 3, b.right + 3, b.bottom + 3};
}

// The kind of title to ask the devices for follows the variant shown in the settings; without
// settings it is the first kind.
int CEasySourcePart::TitleKind() const {
  return m_pSettings != nullptr ? VariantNumber(m_pSettings->ShownVariant()) : kTextFirst;
}

std::string CEasySourcePart::UpperText() const {
  const FunctionSlot type = m_nSourceType;
  std::string text;
  CSystemUnit* unit = CEasyWizard::MainUnit(Objects());
  if (ShowsDiscs(type)) {
    // The music files are always asked for their second title kind, whatever the settings show.
    // For a DVD changer the remainder removes the title packed into the item: with an item of disc
    // + 2 * kTitleStep the title of that disc is fetched.
    if (m_pDevice != nullptr) m_pDevice->GetShownDiscTitle(type == slot::kAudioFile ? kTextSecond : TitleKind(), &text,
                                                      type == slot::kDvdChanger ? m_nCurrentItem % CDvdDeck::kTitleStep : m_nCurrentItem);
  } else if (type == slot::kTuner) {
    CTuner* tuner = CEasyWizard::Tuner(Objects());
    for (const auto& band : CEasyWizard::TunerBands(Objects()))
      if (tuner != nullptr && band.code == tuner->GetBand()) text = band.name;
  } else if (IsPcSideSource(type)) {
    // All sources of the PC side share the unit's name for its PC function.
    if (unit != nullptr) unit->GetFunctionName(slot::kPc, &text);
  } else if (IsFunctionSlot(type) && unit != nullptr) {
    unit->GetFunctionName(type, &text);
  }
  return text;
}

// Leaves both strings untouched when there is nothing to show, so the caller must pass them in
// empty.
void CEasySourcePart::LowerTexts(std::string* number, std::string* title) const {
  const FunctionSlot type = m_nSourceType;
  if (type == slot::kTuner) {
    CTuner* tuner = CEasyWizard::Tuner(Objects());
    CStationDatabaseApi* stations = GetStationDatabase();
    CTuner::Station station;
    if (tuner == nullptr) return;
    tuner->GetCurrentStation(&station);
    // A station reported with preset 255 leaves the line blank instead of showing a number and
    // name that do not belong to it.
    if (station.preset == 255) return;
    *number = Printf("%02d", tuner->GetPresetNo());
    if (stations != nullptr) *title = stations->GetPresetName(tuner->GetPresetNo(), tuner->GetBand());
    return;
  }
  if (m_pDevice == nullptr) return;
  const int track = m_pDevice->GetCurrentTrack();
  if (type == slot::kDvdChanger) {
    auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
    const int disc = m_pDevice->GetCurrentDisc();
    if (track < 1 || dvd == nullptr) return;
    const int kind = dvd->GetDiscKind(disc);
    if (kind == 0 || kind == 255) return;
    // On a disc of kind 3 the current track is a title number: track 2 with chapter 5 reads
    // "Title2 - Chapter5", and chapter 0 leaves the chapter out. The single blank as number keeps
    // the number column empty.
    if (kind == 3) {
      *number = " ";
      const int chapter = dvd->GetCurrentChapter();
      const bool japanese = TitleKind() == kTextSecond;
      if (chapter == 0) *title = Printf(Form(japanese, "Title%d", "タイトル%d").c_str(), track);
      else *title = Printf(Form(japanese, "Title%d - Chapter%d", "タイトル%d - チャプター%d").c_str(), track, chapter);
      return;
    }
    *number = Printf("%03d", track);
    m_pDevice->GetTrackTitle(TitleKind(), track, title, disc);
    return;
  }
  if (!IsDiscSource(type) || track < 1) return;
  // The deck's current track belongs to the disc it is on. While the panel shows another disc, the
  // line stays empty rather than pairing that track with the wrong disc.
  if (type != slot::kAudioFile && m_pDevice->GetCurrentDisc() != m_nCurrentItem) return;
  *number = Printf("%03d", track);
  m_pDevice->GetTrackTitle(type == slot::kAudioFile ? kTextSecond : TitleKind(), track, title, m_nCurrentItem);
}

void CEasySourcePart::Draw(plat::Dc& dc) {
  const plat::RECT r = kRect;
  const FunctionSlot type = m_nSourceType;
  // The caller's font is kept and selected again at the end, so that the context does not go on
  // holding this part's font.
  const plat::Font previous = dc.SelectFont(m_font);
  dc.SetBkMode(plat::TRANSPARENT);
  const bool disc = ShowsDiscs(type);
  const plat::RECT upperLabel{r.left, r.top, r.left + 42, r.top + 20};
  const plat::RECT lowerLabel{r.left, r.bottom - 20, r.left + 42, r.bottom};
  dc.FillSolidRect(upperLabel, plat::ColorRef(0xA1695E));
  dc.FillSolidRect(lowerLabel, plat::ColorRef(0x985C48));
  const char* up = disc ? "Disc" : type == slot::kTuner ? "Band" : "";
  const char* low = disc ? "Track" : type == slot::kTuner ? "Preset" : "";
  const plat::COLORREF white = plat::RGB(255, 255, 255);
  // The labels in a smaller face, so that "Preset" fits its box.
  const plat::Font label = plat::Font::Create(12, 400, "Arial");
  dc.SelectFont(label);
  TextIn(dc, up, plat::RECT{upperLabel.left + 5, upperLabel.top, upperLabel.right, upperLabel.bottom}, white);
  TextIn(dc, low, plat::RECT{lowerLabel.left + 5, lowerLabel.top, lowerLabel.right, lowerLabel.bottom}, white);
  dc.SelectFont(m_font);
  dc.FillSolidRect(plat::RECT{r.left + 42, r.top, r.right, r.top + 20}, plat::ColorRef(0xC48073));
  TextIn(dc, UpperText(), plat::RECT{r.left + 48, r.top, r.right - 20, r.top + 20}, white);
  dc.FillSolidRect(plat::RECT{r.left + 42, r.bottom - 20, r.right, r.bottom}, plat::ColorRef(0xB67059));
  int x = r.left + 48;
  if (type == slot::kTuner) {
    // The size is asked only of a loaded picture, because the arguments are worked out before
    // BlitPicture makes its own check for a null sheet.
    BlitPicture(dc, m_bandPicture, 0, 0, m_bandPicture.IsNull() ? 0 : m_bandPicture.Width(),
                m_bandPicture.IsNull() ? 0 : m_bandPicture.Height(), x - 2, r.bottom - 16 - 2);
    x += m_bandPicture.IsNull() ? 15 : m_bandPicture.Width();
  } else {
    auto* md = type == slot::kMd ? dynamic_cast<CMdDeck*>(m_pDevice) : nullptr;
    // A protected track of the MD picks a different 15-pixel picture from the same skin sheet.
    // Other sources leave md null and get the ordinary one.
    const bool prot = md != nullptr && md->IsTrackProtected(m_nCurrentItem, md->GetCurrentTrack());
    BlitPicture(dc, CSkinContext::GetSkinSheet(CSkinContext::kSheetIcons), prot ? 1566 : 203, 0, 15, 15, x,
                r.bottom - 20 + 3);
    x += 15;
  }
  std::string number, title;
  LowerTexts(&number, &title);
  // The number has 30 pixels: "%03d" in this face is wider than 20, which
  // would end the number in an ellipsis.
  TextIn(dc, number, plat::RECT{x, r.bottom - 20, x + 30, r.bottom}, plat::ColorRef(0xFFD59A));
  if (!title.empty()) TextIn(dc, title, plat::RECT{x + 30, r.bottom - 16, r.right - 20, r.bottom - 4}, white);
  // The two menu buttons.
  plat::Dc atlas;
  atlas.SelectBitmap(CSkinButton::GetSharedAtlas());
  const plat::RECT upper = UpperButton(), lower = LowerButton();
  // The pressed face lies kButtonFace below the normal one in the atlas. RunMenu sets m_nPressed
  // to 1 for the upper button and 2 for the lower while the menu is open.
  dc.BitBlt(upper.left, upper.top, upper.Width(), upper.Height(), &atlas, kUpperFace.x,
            kUpperFace.y + (m_nPressed == 1 ? kButtonFace : 0), plat::SRCCOPY);
  dc.BitBlt(lower.left, lower.top, lower.Width(), lower.Height(), &atlas, kLowerFace.x,
            kLowerFace.y + (m_nPressed == 2 ? kButtonFace : 0), plat::SRCCOPY);
  dc.SelectFont(previous);
}

// Adds the upper button first and then the lower, using the same enlarged rectangles as
// OnMenuButton, so the hot area and the clickable area agree.
int CEasySourcePart::AddHotSpots(std::vector<KeyHotSpot>& table, int group) const {
  for (const plat::RECT& rc : {UpperHit(), LowerHit()}) {
    KeyHotSpot spot;
    SetKeyHotSpot(&spot, 0, group, rc.left, rc.top, rc.right, rc.bottom, 1, plat::ColorRef(0xCCCCCC), 0, 0);
    table.push_back(spot);
  }
  return 2;
}

// Built for the function the settings report as current, not for the part's own source type. A
// function with no list here returns a null menu, and RunMenu then opens nothing.
plat::Menu CEasySourcePart::UpperMenu() const {
  const FunctionSlot slotNow = CEasyWizard::CurrentFunction(m_pSettings);
  plat::Menu menu;
  if (::Facts(Objects(), slotNow).removableDiscs) {
    CDiscDeck* deck = GetSourceDevice(slotNow);
    if (deck == nullptr) return menu;
    menu = plat::Menu::CreatePopupMenu();
    // Slots count from 1 and the command is kCmdDisc plus the slot, which OnCommand subtracts
    // again.
    for (int i = 1; i <= deck->GetDiscSlotCount(); ++i) {
      std::string title;
      deck->GetShownDiscTitle(TitleKind(), &title, i);
      char head[16];
      std::snprintf(head, sizeof head, "%02d - ", i);
      menu.AppendMenu(plat::MF_STRING, kCmdDisc + i, MenuText(head + title));
    }
  } else if (slotNow == slot::kAudioFile) {
    menu = FolderMenu();
  } else if (slotNow == slot::kTuner) {
    menu = plat::Menu::CreatePopupMenu();
    menu.AppendMenu(plat::MF_STRING, kCmdFm, "FM");
    menu.AppendMenu(plat::MF_STRING, kCmdAm, "AM");
  } else if (slotNow == slot::kHd) {
    menu = plat::Menu::CreatePopupMenu();
    // The 500 albums are split into five groups of a hundred, each with ten groups of ten. With
    // hundred = 2 and ten = 3, first is 231 and the group reads "Album 231 - 240".
    for (int hundred = 0; hundred < 5; ++hundred) {
      plat::Menu group = plat::Menu::CreatePopupMenu();
      for (int ten = 0; ten < 10; ++ten) {
        const int first = hundred * 100 + ten * 10 + 1;
        plat::Menu tens = plat::Menu::CreatePopupMenu();
        for (int a = first; a < first + 10; ++a)
          tens.AppendMenu(plat::MF_STRING, kCmdDisc + a, MenuText(Printf("%03d - Album%03d", a, a)));
        group.AppendMenu(plat::MF_POPUP, tens, Printf("Album %03d - %03d", first, first + 9));
      }
      menu.AppendMenu(plat::MF_POPUP, group, Printf("Album%03d - %03d", hundred * 100 + 1, hundred * 100 + 100));
    }
    plat::Menu lists = plat::Menu::CreatePopupMenu();
    // The play lists are albums 501 to 510 and use the same command range, so SelectAlbum receives
    // them like any other album.
    for (int a = 501; a <= 510; ++a) lists.AppendMenu(plat::MF_STRING, kCmdDisc + a, Printf("%03d - Album%03d", a, a));
    menu.AppendMenu(plat::MF_POPUP, lists, "Play List");
  }
  return menu;
}

// Folder items carry a running number in their command, not a record number. m_folderRecords links
// the two and belongs to the menu built last.
plat::Menu CEasySourcePart::FolderMenu() const {
  constexpr int kMusicFilesDatabase = 3;
  // Cleared before the early returns, so that a command from an earlier menu finds no record when
  // this one cannot be built.
  m_folderRecords.clear();
  plat::Menu menu;
  CDiscDatabase* db = GetDiscDatabase(kMusicFilesDatabase);
  auto* files = dynamic_cast<CFileMediaApi*>(GetSourceDevice(slot::kAudioFile));
  if (db == nullptr || files == nullptr) return menu;
  menu = plat::Menu::CreatePopupMenu();
  auto addAlbum = [&](plat::Menu& into, int record) {
    // Commands for albums must stay below kCmdTrack, where the track commands begin; further
    // albums are left out.
    if (m_folderRecords.size() >= static_cast<size_t>(kCmdTrack - kCmdFolderItem)) return;
    std::string title;
    files->GetDiscText(kTextFirst, &title, record);
    // The command uses the table's size before the record is appended, which is exactly the
    // position the record then gets.
    into.AppendMenu(plat::MF_STRING, kCmdFolderItem + static_cast<int>(m_folderRecords.size()), MenuText(title));
    m_folderRecords.push_back(record);
  };
  // The page is the number of top-level entries to skip. A value of -1 marks a freshly opened menu
  // and counts as 0, so no "Previous" row appears.
  const int start = std::max(0, m_nFolderPage);
  if (start > 0) menu.AppendMenu(plat::MF_STRING, kCmdFolderPrev, "--- Previous ---");
  int index = 0;
  // The lists as the database walks them: each record once, on past one
  // that does not read soundly.
  std::vector<std::int32_t> tops, albums;
  db->ListChildren(-1, tops);
  for (const int record : tops) {
    DiscRecord rec;
    if (db->ReadRecord(record, rec) < 0 || (rec.type != dbfmt::kFolder && rec.type != dbfmt::kAlbum)) continue;
    // Only readable folders and albums are counted, so records passed over do not shorten a page.
    if (index++ < start) continue;
    // The entry after a full page is not shown; its existence alone brings the "Next" row. A list
    // that ends exactly at the page therefore has no such row.
    if (index > start + kPageSize) {
      menu.AppendMenu(plat::MF_STRING, kCmdFolderNext, "----- Next -----");
      break;
    }
    if (rec.type == dbfmt::kAlbum) {
      addAlbum(menu, record);
      continue;
    }
    plat::Menu folder = plat::Menu::CreatePopupMenu();
    db->ListChildren(record, albums);
    for (const int album : albums) {
      DiscRecord a;
      // Only albums directly inside the folder are added; folders nested deeper do not appear.
      if (db->ReadRecord(album, a) >= 0 && a.type == dbfmt::kAlbum) addAlbum(folder, album);
    }
    std::string title, title2;
    db->GetTitles(record, title, title2);
    menu.AppendMenu(plat::MF_POPUP, folder, MenuText(title2));
  }
  return menu;
}

// Turns a command back into the album's record, or -1 when the number is not in the table. It must
// be called before FolderMenu runs again.
int CEasySourcePart::FolderMenuRecord(int id) const {
  const int i = id - kCmdFolderItem;
  if (i < 0 || i >= static_cast<int>(m_folderRecords.size())) return -1;
  return m_folderRecords[static_cast<size_t>(i)];
}

plat::Menu CEasySourcePart::TrackMenu() const {
  plat::Menu menu;
  if (m_pDevice == nullptr) return menu;
  const int disc = m_nCurrentItem;
  const int count = m_pDevice->GetTrackCount(disc);
  menu = plat::Menu::CreatePopupMenu();
  if (m_nTrackPage > 1) menu.AppendMenu(plat::MF_STRING, kCmdTrackPrev, "--- Previous ---");
  // m_nTrackPage is the number of the page's first track, not a page count. From track 1 the page
  // runs to kPageSize, or to the last track if that comes sooner.
  const int last = std::min(count, m_nTrackPage + kPageSize - 1);
  // The music files: their titles of kind 0, a track whose file is gone
  // greyed.
  auto* files = m_nSourceType == slot::kAudioFile ? dynamic_cast<CFileMediaApi*>(m_pDevice) : nullptr;
  for (int t = m_nTrackPage; t <= last; ++t) {
    std::string title;
    m_pDevice->GetTrackTitle(files != nullptr ? kTextSecond : TitleKind(), t, &title, disc);
    const std::string text = MenuText(Printf(files != nullptr ? "%02d - " : "%03d - ", t) + title);
    // The file check counts tracks from 0 while the menu counts from 1, hence t - 1.
    const bool missing = files != nullptr && files->IsTrackFileMissing(t - 1, disc) != 0;
    menu.AppendMenu(plat::MF_STRING | (missing ? plat::MF_GRAYED : 0u), kCmdTrack + t, text);
  }
  // Offered when at least one track follows the page: starting at track 1, that needs kPageSize +
  // 1 tracks or more.
  if (count >= m_nTrackPage + kPageSize) menu.AppendMenu(plat::MF_STRING, kCmdTrackNext, "----- Next -----");
  return menu;
}

// The device must not be null; LowerMenu checks it before calling. disc is the plain disc number
// without a title packed into it.
plat::Menu CEasySourcePart::DvdMenu(int disc) const {
  plat::Menu menu = plat::Menu::CreatePopupMenu();
  auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
  // Each title takes a block of 100 commands and OnCommand accepts 10000 of them, so 100 titles
  // are the most that fit.
  const int titles = std::min(m_pDevice->GetTrackCount(disc), 100);
  // Lists of 21 or more go into groups of ten.
  auto fill = [](plat::Menu& into, int n, const char* itemForm, const char* groupForm,
                 const std::function<void(plat::Menu&, int)>& add) {
    if (n <= 20) {
      for (int i = 1; i <= n; ++i) add(into, i);
      return;
    }
    // A list of 25 becomes the groups 1-10, 11-20 and 21-25; the last one ends at n.
    for (int first = 1; first <= n; first += 10) {
      const int last = std::min(first + 9, n);
      plat::Menu group = plat::Menu::CreatePopupMenu();
      for (int i = first; i <= last; ++i) add(group, i);
      into.AppendMenu(plat::MF_POPUP, group, Printf(groupForm, first, last));
    }
    (void)itemForm;
  };
  // The Japanese forms while the titles are shown in their double-byte kind.
  const bool japanese = TitleKind() == kTextSecond;
  const std::string titleForm = Form(japanese, "Title%02d", "タイトル%02d");
  const std::string chapterForm = Form(japanese, "Chapter%02d", "チャプター%02d");
  const std::string titleGroups = Form(japanese, "Title%02d-%02d", "タイトル%02d-%02d");
  const std::string chapterGroups = Form(japanese, "Chapter%02d-%02d", "チャプター%02d-%02d");
  fill(menu, titles, titleForm.c_str(), titleGroups.c_str(), [&](plat::Menu& into, int title) {
    const int chapters = dvd != nullptr ? dvd->GetTitleChapterCount(disc, title) : 0;
    if (chapters <= 0) {
      // A title without chapters uses the first command of its block. The remainder 0 tells
      // OnCommand that no chapter was chosen.
      into.AppendMenu(plat::MF_STRING, kCmdTitle + (title - 1) * 100, Printf(titleForm.c_str(), title));
      return;
    }
    plat::Menu sub = plat::Menu::CreatePopupMenu();
    fill(sub, chapters, chapterForm.c_str(), chapterGroups.c_str(), [&](plat::Menu& in, int chapter) {
      // Title 3, chapter 5 gives kCmdTitle + 1 + 200 + 4 = kCmdTitle + 205. OnCommand gets the
      // chapter back from 205 % 100 and the title from 205 / 100 + 1.
      in.AppendMenu(plat::MF_STRING, kCmdTitle + 1 + (title - 1) * 100 + (chapter - 1),
                    Printf(chapterForm.c_str(), chapter));
    });
    into.AppendMenu(plat::MF_POPUP, sub, Printf(titleForm.c_str(), title));
  });
  return menu;
}

// Discs of kind 3 in a DVD changer get titles with chapters, other discs a plain track list, and
// the tuner its presets. The remaining sources return a null menu, for which RunMenu does nothing.
plat::Menu CEasySourcePart::LowerMenu() const {
  const FunctionSlot type = m_nSourceType;
  if (type == slot::kDvdChanger && m_pDevice != nullptr) {
    auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
    const int disc = m_pDevice->GetCurrentDisc() % CDvdDeck::kTitleStep;
    if (dvd != nullptr && dvd->GetDiscKind(disc) == 3) return DvdMenu(disc);
  }
  if (ShowsDiscs(type)) return TrackMenu();
  plat::Menu menu;
  if (type != slot::kTuner) return menu;
  CTuner* tuner = CEasyWizard::Tuner(Objects());
  if (tuner == nullptr) return menu;
  menu = plat::Menu::CreatePopupMenu();
  CStationDatabaseApi* stations = GetStationDatabase();
  // Without settings the area falls back to 7, which FrequencyText shows with one decimal on FM.
  const int area = m_pSettings != nullptr ? m_pSettings->TunerArea() : 7;
  const int band = tuner->GetBand();
  CTuner::Station station;
  tuner->GetCurrentStation(&station);
  for (int n = 1; n <= tuner->GetPresetCount(band); ++n) {
    const std::string name = stations != nullptr ? stations->GetPresetName(n, band) : std::string();
    // A preset without a name shows its frequency in brackets. The format comes from the low four
    // bits of the current station's band code, the frequency from the preset itself.
    const std::string text = name.empty() ? "(" + FrequencyText(station.bandCode & 0x0F, tuner->GetPresetFrequency(band, n), area) + ")"
                                          : name;
    menu.AppendMenu(plat::MF_STRING, kCmdPreset + n, MenuText(Printf("%2d - ", n) + text));
  }
  return menu;
}

// FM values count hundredths of a MHz: 8755 reads "87.5MHz" in areas 0, 1 and 7 and "87.55MHz"
// elsewhere. SW values count kHz, so 9750 reads "9.7MHz". Surplus digits are cut, not rounded, and
// an unknown band gives an empty text.
std::string CEasySourcePart::FrequencyText(int bandCode, int frequency, int area) {
  switch (bandCode) {
    case CTuner::kBandFm:
      if (area == 0 || area == 1 || area == 7) return Printf("%d.%dMHz", frequency / 100, (frequency % 100) / 10);
      return Printf("%d.%02dMHz", frequency / 100, frequency % 100);
    case CTuner::kBandAm:
    case CTuner::kBandLw:
    case CTuner::kBandMw:
      return Printf("%dkHz", frequency);
    case CTuner::kBandSw:
      return Printf("%d.%dMHz", frequency / 1000, (frequency % 1000) / 100);
    default:
      return {};
  }
}

// Builds the menu, runs it and passes the choice to OnCommand in the same call. A paging command
// comes back here from OnCommand, so the calls nest one level deeper for each page turned.
void CEasySourcePart::RunMenu(bool upper) {
  plat::Menu menu = upper ? UpperMenu() : LowerMenu();
  if (menu.IsNull() || m_pView == nullptr) return;
  const plat::RECT button = upper ? UpperButton() : LowerButton();
  plat::POINT at{button.left, button.top};
  plat::ClientToScreen(m_pView, &at);
  // The menu's right edge is placed at the button's left. The chosen command is returned instead
  // of sent to the window, and 0 means the menu was dismissed.
  plat::UINT flags = plat::TPM_RIGHTALIGN | plat::TPM_RETURNCMD;
  // The right mouse button can also pick an item, except in the tuner's preset menu.
  if (!(m_nSourceType == slot::kTuner && !upper)) flags |= plat::TPM_RIGHTBUTTON;
  // The button shows pressed while its menu runs (the menu's loop paints it).
  m_nPressed = upper ? 1 : 2;
  plat::InvalidateRect(m_pView, nullptr, false);
  const plat::UINT_PTR id = menu.TrackPopupMenu(flags, at.x, at.y, m_pView);
  // Released before the command runs, because a paging command opens the menu again and sets the
  // pressed state anew.
  m_nPressed = 0;
  plat::InvalidateRect(m_pView, nullptr, false);
  if (id != 0) OnCommand(static_cast<int>(id));
}

// Each press on a button starts at the first page: -1 for the folders, track 1 for the tracks.
// Paging goes through RunMenu directly and so keeps its place. Returns true when the press hit a
// button, even if no menu opened.
bool CEasySourcePart::OnMenuButton(plat::POINT pt) {
  auto in = [&pt](const plat::RECT& rc) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
  };
  if (in(UpperHit())) {
    m_nFolderPage = -1;
    RunMenu(true);
    return true;
  }
  if (in(LowerHit())) {
    m_nTrackPage = 1;
    RunMenu(false);
    return true;
  }
  return false;
}

void CEasySourcePart::OnCommand(int id) {
  CTuner* tuner = CEasyWizard::Tuner(Objects());
  // This test has to come first: the folder range and the disc range below both end at kCmdTrack
  // and overlap. The current function decides which of them a command belongs to.
  if (CEasyWizard::CurrentFunction(m_pSettings) == slot::kAudioFile && id >= kCmdFolderItem && id < kCmdTrack) {
    // A music-files album: loaded by its record through the menu's table.
    const int record = FolderMenuRecord(id);
    // The files' disc number is the database record plus 1, as records count from 0. A command
    // without a record does nothing.
    if (CDiscDeck* files = GetSourceDevice(slot::kAudioFile); record >= 0 && files != nullptr)
      files->PlayDisc(record + 1, 0);
  } else if (id == kCmdFolderNext || id == kCmdFolderPrev) {
    // From the first page, -1 counts as 0, so "Next" goes to kPageSize. "Previous" from there
    // reaches 0, which is stored as -1 again.
    if (id == kCmdFolderNext) m_nFolderPage = std::max(0, m_nFolderPage) + kPageSize;
    else if ((m_nFolderPage -= kPageSize) <= 0) m_nFolderPage = -1;
    RunMenu(true);
  } else if (id >= kCmdDisc + 1 && id < kCmdTrack) {
    // The hard-disk unit just selects the album; other devices get PlayDisc with track 0.
    if (m_nSourceType == slot::kHd) {
      if (auto* hd = dynamic_cast<CHdUnitApi*>(m_pDevice)) hd->SelectAlbum(id - kCmdDisc);
    } else if (m_pDevice != nullptr) {
      m_pDevice->PlayDisc(id - kCmdDisc, 0);
    }
  } else if (id >= kCmdTrack && id < kCmdTrackNext) {
    if (m_pDevice != nullptr) m_pDevice->PlayDisc(m_nCurrentItem, id - kCmdTrack);
  } else if (id == kCmdTrackNext || id == kCmdTrackPrev) {
    // Moves the first track by a whole page, and the lower limit of 1 keeps "Previous" from going
    // before the first track.
    m_nTrackPage = std::max(1, m_nTrackPage + (id == kCmdTrackNext ? kPageSize : -kPageSize));
    RunMenu(false);
  } else if (id > kCmdPreset && id < kCmdPreset + 100) {
    if (tuner != nullptr) tuner->SelectPreset(tuner->GetBand(), id - kCmdPreset);
  } else if (id >= kCmdTitle && id < kCmdTitle + 10000) {
    const int chapter = (id - kCmdTitle) % 100;
    const int title = (id - kCmdTitle) / 100 + 1;
    const int disc = m_pDevice != nullptr ? m_pDevice->GetCurrentDisc() % CDvdDeck::kTitleStep : 0;
    if (m_pDevice != nullptr) {
      // With a chapter, the title is packed into the disc number in steps of kTitleStep and the
      // chapter takes the track's place. Without one, the disc stays plain and the title itself is
      // passed as the track.
      if (chapter != 0) m_pDevice->PlayDisc(disc + CDvdDeck::kTitleStep * title, chapter);
      else m_pDevice->PlayDisc(disc, title);
    }
  } else if (id == kCmdFm || id == kCmdAm) {
    // The menu's FM and AM stand for band codes 0 and 1.
    if (tuner != nullptr) tuner->SelectBand(id == kCmdFm ? 0 : 1);
  }
}

void CEasySourcePart::OnUpdate(const CUpdateHint& hint) { FollowSource(*this, hint); }

// ------------------------------------------------------------------ play-time bar

CEasyPlayTimeBar::CEasyPlayTimeBar(FunctionSlot sourceType, plat::Window* view, CAppObjects* objects, CAppFrames* frames)
    : CSourcePart(objects, frames, sourceType, view, dispflag::kSourceWindow) {
  m_font = plat::Font::Create(14, 400, "Arial");
  if (m_pDevice != nullptr) m_nCurrentItem = m_pDevice->GetCurrentDisc();
}

// Starts from dashes and an empty bar, then replaces what is known. For 125 seconds played of 250
// the texts are 002'05" and 004'10" and the bar stands at 500 of 1000.
void CEasyPlayTimeBar::Texts(std::string* elapsed, std::string* total, int* permille) const {
  *elapsed = "--'--\"";
  *total = "/  --'--\"";
  *permille = 0;
  if (m_pDevice == nullptr || !IsDiscSource(m_nSourceType) || m_nSourceType == slot::kMusicLibrary) return;
  // A disc other than the one the deck is on counts as track 0, so the dashes stay instead of
  // another disc's time.
  const int track = m_pDevice->GetCurrentDisc() == m_nCurrentItem ? m_pDevice->GetCurrentTrack() : 0;
  if (track < 1) return;
  const int length = m_pDevice->GetTrackTime(m_nCurrentItem, track);
  // The music files tell the time played of their album's track; the
  // units their elapsed time.
  const int played = m_nSourceType == slot::kAudioFile ? m_pDevice->GetDiscTime(m_nCurrentItem, kElapsedTimeKind)
                                                       : m_pDevice->GetElapsedSeconds();
  // A negative time from the device is shown as zero; it would otherwise give negative minutes and
  // a negative bar.
  const int done = std::max(played, 0);
  *elapsed = Printf("%03d'%02d", done / 60, done % 60) + "\"";
  // A DVD changer's disc whose scenes are timed has no track time to show.
  auto* dvd = dynamic_cast<CDvdDeck*>(m_pDevice);
  // The time played is already set here and stays visible; only the total and the bar keep their
  // defaults. This also keeps a length of 0 from reaching the division below.
  if (length < 1 || (dvd != nullptr && dvd->HasNoTrackTime() != 0)) return;
  *total = Printf("/  %03d'%02d", length / 60, length % 60) + "\"";
  *permille = std::min(1000, done * 1000 / length);
}

void CEasyPlayTimeBar::Draw(plat::Dc& dc) {
  const plat::RECT r = kRect;
  dc.FillSolidRect(plat::RECT{r.left, r.top, r.right, r.top + 25}, kBackColour);
  std::string elapsed, total;
  int permille = 0;
  Texts(&elapsed, &total, &permille);
  // The x position where the played part ends. At 0 it is the left edge and at 1000 the right one,
  // so the two fills below always cover the bar's full width between them.
  const int done = r.left + (r.right - r.left) * permille / 1000;
  dc.FillSolidRect(plat::RECT{r.left, r.top, done, r.top + kBarHeight}, kPlayedColour);
  dc.FillSolidRect(plat::RECT{done, r.top, r.right, r.top + kBarHeight}, kRestColour);
  const plat::Font previous = dc.SelectFont(m_font);
  dc.SetBkMode(plat::TRANSPARENT);
  // Both texts start from the same rectangle; the total is moved right by kTotalOffset to stand
  // after the time played.
  const plat::RECT text = TextRect();
  TextIn(dc, elapsed, text, kElapsedColour);
  TextIn(dc, total, plat::RECT{text.left + kTotalOffset, text.top, text.right, text.bottom}, plat::RGB(0, 0, 0));
  dc.SelectFont(previous);
}

plat::RECT CEasyPlayTimeBar::TextRect() {
  const plat::RECT r = kRect;
  // (right - 100, top + 7, right, top + 20), 5 pixels down.
  return plat::RECT{r.right - 100, r.top + kBarHeight + 5, r.right, r.top + 20 + 5};
}

void CEasyPlayTimeBar::OnUpdate(const CUpdateHint& hint) { FollowSource(*this, hint); }
