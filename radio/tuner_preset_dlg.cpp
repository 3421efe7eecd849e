// The tuner's preset memory dialog.
#include "radio/tuner_preset_dlg.h"

#include <algorithm>
#include <cstdio>

#include "app/api/app_host.h"
#include "app/error_message.h"
#include "link/device_command.h"
#include "link/wire.h"
#include "platform/core/profile.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "radio/preset_dlg_colours.h"
#include "radio/station_database.h"
#include "units/unit_document.h"
#include "units/update_hint.h"

namespace {

constexpr plat::COLORREF kNameBack = plat::ColorRef(0xD9D9D9);
constexpr plat::COLORREF kAreaCallTextColour = plat::ColorRef(0xE0E0E0);
constexpr int kGlyphButton = 48;
constexpr int kGlyphLamp = 47;
// The area call's texts, shown as written whatever the code page.
const plat::Utf8 kWholeCountryRefused{"全国では設定できません"};
const plat::Utf8 kAreaCallQuestion{"FM/AM Preset 1～7に上書き設定します。"};
constexpr const char* kAreaCallProgress = "PRESET MEMORY設定中";
const plat::Utf8 kAreaCallDone{"設定は終了しました。"};

// The fields' places (client pixels).
constexpr plat::RECT kPresetFieldRect{48, 92, 108, 120};
constexpr plat::RECT kFreqRect{48, 211, 139, 239};
constexpr plat::RECT kNameBoxRect{48, 136, 296, 164};
constexpr plat::RECT kUrlRect{48, 179, 296, 207};
// Filled by DrawLabels, and the only part repainted when the preset number changes on the Tuning
// tab.
constexpr plat::RECT kNameArea{186, 101, 300, 117};
constexpr std::array<plat::POINT, 3> kBandButtons{{{44, 142}, {97, 142}, {150, 142}}};
constexpr std::array<plat::POINT, 3> kBandLabels{{{64, 143}, {116, 143}, {169, 143}}};
// "STEREO" beside its button needs about 45 pixels and "TUNED" 38 in Arial
// 12: the MONO button with its label, and the TUNED lamp, stand a little
// further right than the bare layout puts them, so that neither label runs
// into them.
// The STEREO button's face is its glyph cell, 16 pixels wide (x 44-59):
// "STEREO" written from x 60 puts the first ink of its "S" in column 60,
// against the face, and the two read as one shape (the screen's text check
// reports the label touching the button). It starts three pixels after the
// face instead, as the band labels stand four after theirs.
constexpr plat::POINT kStereoButton{44, 174};
constexpr plat::POINT kStereoLabel{63, 176};
constexpr plat::POINT kMonoButton{112, 174};
// As for STEREO, 112 plus the 16 pixel face plus 3 gives x 131.
constexpr plat::POINT kMonoLabel{131, 176};
constexpr plat::POINT kTunedLabel{148, 213};
constexpr plat::POINT kTunedLamp{190, 212};
constexpr int kGlyphSize = 14;
// The tab page's right edge: the room of a label with nothing beside it.
constexpr int kPageRight = 26 + 297;
// "Memory" and "Memory Cancel" stand inside the page, above its bottom
// edge (their place in dialog units put them across it).
constexpr int kButtonsTop = 240;
constexpr int kLineHeight = 14;

// A name of more than 20 bytes ends with "..." after the characters that
// fit before the 20th byte.
std::string ShortName(const std::string& name) {
  // A long name keeps at most 19 bytes before the dots. The cut moves back over UTF-8 continuation
  // bytes: with seven characters of three bytes (21 bytes), byte 19 lies inside the seventh, so
  // the cut goes to 18 and six characters remain.
  if (name.size() <= 20) return name;
  std::size_t n = 19;
  while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  return name.substr(0, n) + "...";
}

}  // namespace

// The tuner is taken from the station database's neighbours, so a tuner that is not null also
// means a database that is not null; OnOK relies on this. Without settings the region is 7, the
// same value the frequency field starts with.
CTunerPresetDlg::CTunerPresetDlg(CAppModal* modal, CAppFrames* frames, const CAppSettings* settings,
                                 CStationDatabase* stations, plat::HWND parent)
    : CPresetMemoryDlg(modal, frames, parent),
      m_nav(this),
      m_pStations(stations),
      m_pTuner(stations != nullptr ? stations->GetNeighbours().tuner : nullptr),
      m_freq(settings != nullptr ? settings->TunerArea() : 7) {
  SetFocusNavigator(&m_nav);
  SetDragByBody(true);
}

CTunerPresetDlg::~CTunerPresetDlg() {
  // A window still open is destroyed while this class's part of the object exists; in a base
  // destructor its overrides would no longer be reached.
  if (GetSafeHwnd()) DestroyWindow();
  Unregister();
}

// Clears the tuner's report window only if it is still this one, so a window registered later
// keeps its reports. The several ways of closing may each call it.
void CTunerPresetDlg::Unregister() {
  if (m_pTuner != nullptr && m_pTuner->GetTunerWindow() == GetSafeHwnd()) m_pTuner->SetValue(nullptr);
}

// The count belongs to the current band, so the maximums taken from it must be set again when the
// band changes, as OnStationChanged does.
int CTunerPresetDlg::PresetCount() const { return m_pTuner != nullptr ? m_pTuner->GetPresetCount(Band()) : 0; }

// A band the tuner lacks is known by having no presets. Labels, drawn buttons, focus items and
// presses go by this test, so they agree on what the second and third band buttons mean.
bool CTunerPresetDlg::HasBand(int band) const { return m_pTuner != nullptr && m_pTuner->GetPresetCount(band) != 0; }

// Builds the dialog in dependent steps: the station is fetched first because the fields are filled
// from it, the fields are created before ShowTab shows or hides them, and the focus list is set up
// once the buttons have their places.
bool CTunerPresetDlg::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  NotifyMdOpen();
  CommitTitleEdits();
  ShowPicture();
  if (m_pTuner != nullptr) {
    m_pTuner->SetValue(GetSafeHwnd());
    m_pTuner->GetCurrentStation(&m_station);
  }
  const std::array<plat::RECT, 2> sizes{{{0, 0, 90, 19}, {0, 0, 90, 19}}};
  m_pTabs = std::make_unique<CTabStrip>(26, 62, sizes.data(), 0, 0, 297, 208, 2);
  m_pTabs->SetTab(0, 26, 4, "Tuning");
  m_pTabs->SetTab(1, 23, 3, "Memory");
  m_nTab = plat::GetProfileInt("K704VT\\Configuration", "TunerTab", 0);
  // The stored tab comes from the profile and may hold any number; it is used as an index into
  // m_tabRects, so an unknown one falls back to Tuning.
  if (m_nTab != kTabTuning && m_nTab != kTabMemory) m_nTab = kTabTuning;
  m_pTabs->SetCurrentTab(m_nTab);
  for (const plat::UINT id : {kMemoryId, kMemoryCancelId}) {
    plat::HWND button = GetDlgItem(id);
    plat::RECT rc;
    plat::GetWindowRect(button, &rc);
    // GetWindowRect answers in screen coordinates. Only the top changes: x is carried over after
    // the conversion, and SWP_NOSIZE makes the two zero sizes ignored.
    plat::POINT at{rc.left, rc.top};
    plat::ScreenToClient(this, &at);
    plat::SetWindowPos(button, nullptr, at.x, kButtonsTop, 0, 0,
                       plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE);
  }
  // The click areas match the strip: two tabs 90 wide and 19 high standing on y 62, so x 26 to 116
  // and 116 to 206, y 43 to 62.
  for (int i = 0; i < 2; ++i) m_tabRects[static_cast<std::size_t>(i)] = plat::RECT{26 + 90 * i, 43, 116 + 90 * i, 62};
  m_font14 = plat::Font::Create(14, plat::FW_NORMAL, "Arial");
  m_font12 = plat::Font::Create(12, plat::FW_NORMAL, "Arial");

  for (std::size_t i = 0; i < kBandButtons.size(); ++i)
    m_bands[i].PlaceGlyph(kGlyphButton, plat::RECT{kBandButtons[i].x, kBandButtons[i].y, kBandButtons[i].x + 14,
                                                   kBandButtons[i].y + 14});
  m_tuned.PlaceGlyph(kGlyphLamp, plat::RECT{kTunedLamp.x, kTunedLamp.y, kTunedLamp.x + kGlyphSize,
                                            kTunedLamp.y + kGlyphSize});
  m_stereo.PlaceGlyph(kGlyphButton, plat::RECT{kStereoButton.x, kStereoButton.y, kStereoButton.x + kGlyphSize,
                                               kStereoButton.y + kGlyphSize});
  m_mono.PlaceGlyph(kGlyphButton, plat::RECT{kMonoButton.x, kMonoButton.y, kMonoButton.x + kGlyphSize,
                                             kMonoButton.y + kGlyphSize});
  m_areaCall.Place(kAreaCallRect, kAreaCallFace, CSkinButton::kSharedAtlas, CSkinButton::kNoMask);

  // This field and m_spin are created on the same rectangle; ShowTab leaves one of them visible.
  m_presetField.Create(kPresetFieldRect, this, presetdlg::kFieldText, presetdlg::kFieldBack);
  m_presetField.SetTuner(m_pTuner);
  // The maximum must come before the value: against the initial maximum of 1, preset 5 would be
  // shown as blank.
  m_presetField.SetMaximum(PresetCount());
  m_presetField.SetReadOnly();
  m_presetField.SetValue(m_station.preset);
  m_spin.Create(kPresetFieldRect, this, presetdlg::kFieldText, presetdlg::kFieldBack);
  m_spin.SetValue(1);
  m_spin.SetMaximum(PresetCount());
  m_spin.SetReadOnly();
  m_freq.Create(kFreqRect, this, presetdlg::kFieldText, presetdlg::kFieldBack);
  // ShowFrequency below does nothing until the field has its tuner.
  m_freq.SetTuner(m_pTuner);
  m_freq.SetReadOnly();
  m_freq.ShowFrequency();
  m_nameBox.CreateWithMode(kNameBoxRect, this, presetdlg::kFieldText, presetdlg::kFieldBack, 1, 1);
  m_url.CreateWithMode(kUrlRect, this, presetdlg::kFieldText, presetdlg::kFieldBack, 0, 1);
  // Writes the first number and posts the message that tells the dialog to fill in the name and
  // the address for it; the maximum has to be set by now, or a valid number could be cleared.
  m_spin.Announce(m_spin.GetValue());

  BecomeModal();
  m_nav.SetOwner(this);
  m_nav.Init(15);
  ShowTab();
  return true;
}

void CTunerPresetDlg::SetCurrentTab(int tab) {
  if (tab != kTabTuning && tab != kTabMemory) return;
  // The number is stored first because ShowTab and the rebuilt focus list both read it.
  m_nTab = tab;
  if (m_pTabs) m_pTabs->SetCurrentTab(tab);
  ShowTab();
  m_nav.Rebuild();
  plat::InvalidateRect(this, nullptr, true);
}

// Switches only the child windows. The band, STEREO, MONO and Area Call buttons are drawn, not
// windows, so DrawButtons chooses among them by the tab instead.
void CTunerPresetDlg::ShowTab() {
  const bool tuning = m_nTab == kTabTuning;
  const int tuningShow = tuning ? plat::SW_SHOW : plat::SW_HIDE;
  const int memoryShow = tuning ? plat::SW_HIDE : plat::SW_SHOW;
  plat::ShowWindow(&m_presetField, tuningShow);
  plat::ShowWindow(&m_freq, tuningShow);
  plat::ShowWindow(&m_spin, memoryShow);
  plat::ShowWindow(&m_nameBox, memoryShow);
  plat::ShowWindow(&m_url, memoryShow);
}

// The order of the items is a contract with HandleKey: the tab is item 0, and Memory and Memory
// Cancel are the last two. On FM with a third band the list is tab, preset, three bands, STEREO,
// MONO, frequency, Memory, Memory Cancel, ten items in groups 0 to 6; the Memory tab has six
// items.
void CTunerPresetDlg::RegisterFocusItems() {
  int i = 0;
  auto add = [&](int group, const plat::RECT& rc, int kind, plat::Window* control) {
    // The frame stands two pixels outside the control, so that it surrounds the control instead of
    // covering its edge.
    m_nav.SetItem(i++, group, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2, 0, presetdlg::kItemFrame, kind, control);
  };
  auto addButton = [&](int group, CSkinButton& b) {
    const plat::RECT rc = b.GetRect();
    m_nav.SetItem(i++, group, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2, 0, presetdlg::kItemFrame,
                  FocusItem::kButton, &b);
  };
  auto childRect = [&](plat::UINT id) { return m_nav.GetChildRect(GetDlgItem(id)); };
  const plat::RECT tab = m_tabRects[static_cast<std::size_t>(m_nTab)];
  add(0, tab, FocusItem::kArea, nullptr);
  if (m_nTab == kTabTuning) {
    add(1, kPresetFieldRect, FocusItem::kSpinEdit, &m_presetField);
    addButton(2, m_bands[0]);
    addButton(2, m_bands[1]);
    if (HasBand(CTuner::kBandSw) || HasBand(CTuner::kBandLw)) addButton(2, m_bands[2]);
    // STEREO and MONO can be reached on FM only, so the list is shorter on other bands and has to
    // be rebuilt when the band changes.
    if (Band() == CTuner::kBandFm) {
      addButton(3, m_stereo);
      addButton(3, m_mono);
    }
    add(4, kFreqRect, FocusItem::kSpinEdit, &m_freq);
  } else {
    add(1, kPresetFieldRect, FocusItem::kSpinEdit, &m_spin);
    add(2, kNameBoxRect, FocusItem::kComboBox, &m_nameBox);
    add(3, kUrlRect, FocusItem::kComboBox, &m_url);
  }
  // Continues after the last group used, which differs by tab: 4 on Tuning gives 5 and 6 for the
  // two buttons, 3 on Memory gives 4 and 5.
  const int next = m_nav.GetItem(std::max(i - 1, 0)).nGroup + 1;
  plat::RECT memory = childRect(kMemoryId);
  // Registered as a bare area without a button pointer, so Enter finds this item by its position
  // from the end.
  m_nav.SetItem(i++, next, memory.left, memory.top, memory.right, memory.bottom, 0, presetdlg::kItemFrame, FocusItem::kArea);
  plat::RECT cancel = childRect(kMemoryCancelId);
  m_nav.SetItem(i++, next + 1, cancel.left, cancel.top, cancel.right, cancel.bottom, 0, presetdlg::kItemFrame, FocusItem::kArea);
  m_nav.SetCount(i);
}

// ---------------------------------------------------------------------------
// Painting

void CTunerPresetDlg::PaintBackground(plat::Dc& dc) {
  CSkinnedDialog::PaintBackground(dc);
  // The strip is drawn over the skin. It does not exist before OnInitDialog nor after OnClosing,
  // and painting may happen at either time.
  if (m_pTabs) m_pTabs->Draw(dc);
}

void CTunerPresetDlg::DrawLabels(plat::Dc& dc) {
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(presetdlg::kLabelColour);
  dc.SelectFont(m_font12);
  if (m_nTab == kTabTuning) {
    DrawLabel(dc, {48, 78, kPageRight, kPresetFieldRect.top - 1}, "PRESET No.");
    DrawLabel(dc, {118, 101, kNameArea.left, 101 + kLineHeight}, "Station Name:");
    // Text is written transparently, so the ground is filled first; otherwise a shorter name would
    // leave parts of the old one standing.
    dc.FillSolidRect(kNameArea, kNameBack);
    if (m_pStations != nullptr && m_station.preset != CTuner::kNoPreset)
      DrawLabel(dc, kNameArea,
                ShortName(m_pStations->GetPresetName(m_station.preset, Band())));
    // "BAND" and "Frequency" stand two and three pixels above the layout's
    // places: the focus frame round the controls below them (two pixels out
    // from each) touched their last pixel rows.
    DrawLabel(dc, {48, 129, kPageRight, kBandButtons[0].y - 3}, "BAND");
    const std::array<std::string, 3> labels{"FM", HasBand(CTuner::kBandMw) ? "MW" : "AM",
                                            HasBand(CTuner::kBandLw) ? "LW" : "SW"};
    const std::size_t shown = HasBand(CTuner::kBandSw) || HasBand(CTuner::kBandLw) ? 3 : 2;
    for (std::size_t i = 0; i < shown; ++i) {
      // A label ends where the next button begins, so FM may use x 64 to 97; the third has no
      // neighbour and runs to the page edge.
      const int right = i + 1 < kBandButtons.size() ? kBandButtons[i + 1].x : kPageRight;
      DrawLabel(dc, {kBandLabels[i].x, kBandLabels[i].y, right, kBandLabels[i].y + kLineHeight}, labels[i]);
    }
    DrawLabel(dc, {48, 163, kPageRight, kStereoButton.y - 1}, "STEREO");
    DrawLabel(dc, {kStereoLabel.x, kStereoLabel.y, kMonoButton.x, kStereoLabel.y + kLineHeight}, "STEREO");
    DrawLabel(dc, {kMonoLabel.x, kMonoLabel.y, kPageRight, kMonoLabel.y + kLineHeight}, "MONO");
    DrawLabel(dc, {48, 195, kPageRight, kFreqRect.top - 3}, "Frequency");
    DrawLabel(dc, {kTunedLabel.x, kTunedLabel.y, kTunedLamp.x, kTunedLabel.y + kLineHeight}, "TUNED");
  } else {
    // Three pixels above the layout's places, as on the Tuning tab, so that
    // the fields below do not cover the labels' last pixel rows.
    DrawLabel(dc, {50, 78, kPageRight, kPresetFieldRect.top - 1}, "Preset Memory No.");
    DrawLabel(dc, {50, 122, kPageRight, kNameBoxRect.top - 1}, "Station Name");
    DrawLabel(dc, {50, 165, kPageRight, kUrlRect.top - 1}, "URL");
  }
}

// Draws the state of the last station report, not of the last press. The states set here are also
// what PressBand asks, so the buttons must be drawn after a band change before a press on them is
// judged correctly.
void CTunerPresetDlg::DrawButtons(plat::Dc& dc) {
  if (m_nTab != kTabTuning) {
    DrawAreaCall(dc);
    return;
  }
  const int band = Band();
  // FM is button 0, AM and MW share button 1, and the remaining bands, LW and SW, fall to button
  // 2.
  const int pressedButton = band == CTuner::kBandFm ? 0 : (band == CTuner::kBandAm || band == CTuner::kBandMw) ? 1 : 2;
  const std::size_t shown = HasBand(CTuner::kBandSw) || HasBand(CTuner::kBandLw) ? 3 : 2;
  for (std::size_t i = 0; i < m_bands.size(); ++i) {
    if (i >= shown) continue;
    m_bands[i].SetState(dc, static_cast<int>(i) == pressedButton ? CSkinButton::kPressed : 0);
    m_bands[i].Draw(dc);
  }
  // Bit 0 of the flags set means mono. Bit 1 works the other way round: the TUNED lamp is lit
  // while it is clear.
  const bool mono = (m_station.flags & 0x01) != 0;
  m_stereo.SetState(dc, mono ? 0 : CSkinButton::kPressed);
  m_mono.SetState(dc, mono ? CSkinButton::kPressed : 0);
  m_stereo.Draw(dc);
  m_mono.Draw(dc);
  m_tuned.SetState(dc, (m_station.flags & 0x02) == 0 ? CSkinButton::kLit : 0);
  m_tuned.Draw(dc);
}

// Called both from painting and directly from the mouse handler, so it takes its look from
// m_bAreaCallPressed alone.
void CTunerPresetDlg::DrawAreaCall(plat::Dc& dc) {
  m_areaCall.SetState(dc, m_bAreaCallPressed ? CSkinButton::kPressed : 0);
  m_areaCall.Draw(dc);
  if (!m_bAreaCallPressed) return;
  // The pressed face is a plain plate: the name is written on it.
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(kAreaCallTextColour);
  dc.SelectFont(m_font14);
  plat::RECT text{kAreaCallText.x, kAreaCallText.y, kAreaCallRect.right, kAreaCallRect.bottom};
  dc.DrawText("Area Call", &text, plat::DT_LEFT | plat::DT_TOP | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

void CTunerPresetDlg::Paint() {
  plat::PaintDc dc(this);
  DrawLabels(dc);
  DrawButtons(dc);
  // The focus marks come after labels and buttons, so that neither paints over them.
  m_nav.DrawIndicator(dc, m_nav.IsActive());
  for (int i = 0; i < m_nav.GetCount(); ++i) m_nav.DrawItemFrame(dc, i, i == m_nav.GetCurrent());
}

CUnitDocument* CTunerPresetDlg::Document() const {
  return m_pStations != nullptr ? m_pStations->GetNeighbours().document : nullptr;
}

// ---------------------------------------------------------------------------
// Station reports

void CTunerPresetDlg::OnStationChanged() {
  if (m_pTuner == nullptr) return;
  const int bandBefore = Band();
  m_pTuner->GetCurrentStation(&m_station);
  if (Band() != bandBefore) {
    // STEREO and MONO are focus items on FM only; the focus keeps its place.
    const int current = m_nav.GetCurrent();
    m_nav.Rebuild();
    // The list may have become shorter: with the focus on the last of ten items, index 9, and
    // eight items left, min(9, 7) gives 7, again the last one.
    m_nav.SetCurrent(std::min(current, m_nav.GetCount() - 1));
  }
  // Both maximums are set before the numbers are checked against them.
  m_spin.SetMaximum(PresetCount());
  m_presetField.SetMaximum(PresetCount());
  m_presetField.SetValue(m_station.preset);
  // This call also counts the returns to a seek's starting frequency, so it must be made for each
  // report, even if the text stays the same.
  m_freq.ShowFrequency();
  if (m_nTab == kTabTuning) {
    if (m_pStations != nullptr) m_url.SetText(m_pStations->GetCurrentPresetUrl());
  } else {
    // Checks the chosen number against the new band: 15 is cleared if the band has only 10
    // presets. The posted message then brings name and address up to date.
    m_spin.Announce(m_spin.GetValue());
  }
  if (GetSafeHwnd() && plat::IsWindowVisible(this)) {
    // The band buttons follow the station at once: a press on them asks
    // their state.
    plat::ClientDc dc(GetSafeHwnd());
    DrawButtons(dc);
  }
  plat::InvalidateRect(this, nullptr, true);
}

void CTunerPresetDlg::OnPresetNumberChanged() {
  if (m_nTab == kTabMemory) {
    const std::string text = m_spin.GetText();
    std::string name, url;
    // An empty text means that the number is out of range for the band; name and address then
    // become empty too, instead of keeping those of another preset.
    if (!text.empty() && m_pStations != nullptr) {
      // The name is asked for by number and band, the address by band and number. Both are plain
      // integers here, so swapped arguments would still compile.
      name = m_pStations->GetPresetName(m_spin.GetValue(), Band());
      url = m_pStations->GetPresetUrl(Band(), m_spin.GetValue());
    }
    m_nameBox.SetText(name);
    m_url.SetText(url);
  } else {
    plat::ShowWindow(&m_url, plat::SW_HIDE);
    plat::InvalidateRect(this, &kNameArea, true);
  }
}

// ---------------------------------------------------------------------------
// Actions

void CTunerPresetDlg::OnOK() {
  if (m_pTuner == nullptr) return;
  // An empty text gives 0, which SetValue turns into 1.
  m_spin.SetValue(std::atoi(m_spin.GetText().c_str()));
  m_spin.Show();
  const std::string text = m_freq.GetText();
  const auto& n = m_pStations->GetNeighbours();
  // Stays 7 when there is no link to ask.
  int region = 7;
  if (n.link != nullptr) CDeviceCommand(unit::kMainUnit, n.link).Get6B(&region);
  const int band = Band();
  int target = 0;
  if (band == CTuner::kBandFm || band == CTuner::kBandSw) {
    float mhz = 0;
    // sscanf counts the number alone, so the blank before "MHz" does no harm, while "--- MHz"
    // converts nothing and ends the method.
    if (std::sscanf(text.c_str(), "%fMHz", &mhz) != 1) return;
    if (band == CTuner::kBandFm) {
      // The half rounds to the nearest unit, since a float seldom holds a decimal exactly: 101.7
      // gives 10170 and not 10169.
      target = static_cast<int>(mhz * 100 + 0.5f);
      // These regions show one decimal, so the target goes to the nearest tenth of a MHz: 10172
      // becomes 10170 and 8755 becomes 8760.
      if (region == 0 || region == 1 || region == 7) target = (target + 5) / 10 * 10;
    } else {
      target = static_cast<int>(mhz * 1000 + 0.5f);
    }
  } else if (std::sscanf(text.c_str(), "%d", &target) != 1) {
    return;
  }
  // WritePreset is given a band and a frequency but no preset number; storing under a number is
  // left to MemorizePreset. A frequency already tuned is not sent again.
  if (target != m_station.frequency) m_pTuner->WritePreset(band, target);
}

// Stores the current station under the chosen number, first in the program's database and then in
// the tuner, and moves on to the next number.
void CTunerPresetDlg::OnMemory() {
  if (m_nTab != kTabMemory) {
    plat::MessageBox(this, plat::LoadString(kWrongTabString), "", plat::MB_OK | plat::MB_ICONWARNING);
    return;
  }
  const std::string text = m_spin.GetText();
  if (text.empty() || m_pTuner == nullptr || m_pStations == nullptr) return;
  const int n = std::atoi(text.c_str());
  const int band = Band();
  // Number and band go to the database and the tuner below, so both are checked here, against the
  // current band's count and the known bands.
  if (n < 1 || n > PresetCount() || band < 0 || band > CTuner::kBandSw) return;
  // Only Cancel stops: a question that cannot be shown stores.
  if (m_pStations->GetPresetFrequency(n, band) != 0 && QuestionCanShow() &&
      CStackMarker().ShowErrorMessage(kOverwriteString, plat::MB_OKCANCEL) == plat::IDCANCEL)
    return;
  {
    // The block keeps the hold to the three database changes; it ends before the tuner gets its
    // commands.
    CStationDatabase::SaveHold hold(*m_pStations);
    m_pStations->SetPresetName(n, band, m_nameBox.GetText());
    m_pStations->SetPresetUrl(n, band, m_url.GetText());
    m_pStations->SetPresetFrequency(n, band, m_station.frequency);
  }
  // Memorizing comes before selecting: it stores the station the tuner is on, and SelectPreset
  // then makes the tuner go to the preset just stored.
  m_pTuner->MemorizePreset(band, n);
  m_pTuner->SendBandKey(2);
  m_pTuner->SelectPreset(band, n);
  m_spin.SetValue(n);
  // Announces the next number, so that stations can be stored one after another; after the last
  // preset it continues with 1.
  m_spin.StepUp();
}

void CTunerPresetDlg::OnMemoryCancel() {
  if (m_pTuner != nullptr) m_pTuner->EndTuning();
  // Done before the dialog ends, so that no further reports are sent to a window that is closing.
  Unregister();
  EndDialog(plat::IDCANCEL);
}

// True means that the area call may run, with m_strArea set from the menu; false means that
// nothing was chosen or that there is no database.
bool CTunerPresetDlg::ChooseArea() {
  if (m_pStations == nullptr) return false;
  std::vector<std::string> areas;
  // The whole-country entry goes first and is skipped in the loop below, so it does not appear
  // twice.
  if (!m_pStations->GetAreaAll().empty()) areas.push_back(m_pStations->GetAreaAll());
  for (const std::string& a : m_pStations->GetAreaNames())
    if (!a.empty() && a != m_pStations->GetAreaAll()) areas.push_back(a);
  // Without an area list there is nothing to choose: Area Call runs on
  // the empty area as it stands.
  if (areas.empty()) return true;
  plat::Menu menu = plat::Menu::CreatePopupMenu();
  for (std::size_t k = 0; k < areas.size() && k < CAreaMenuWnd::kCommandCount; ++k)
    menu.AppendMenu(plat::MF_STRING, CAreaMenuWnd::kFirstCommand + static_cast<plat::UINT>(k), areas[k]);
  plat::POINT at{kAreaCallRect.left, kAreaCallRect.bottom};
  plat::ClientToScreen(this, &at);
  const auto chosen = menu.TrackPopupMenu(plat::TPM_LEFTALIGN | plat::TPM_LEFTBUTTON | plat::TPM_RETURNCMD, at.x,
                                          at.y, GetSafeHwnd());
  // With TPM_RETURNCMD the menu returns the chosen command, or 0 when it is dismissed; 0 lies
  // below the first command and is refused here. Command 15202 gives areas[2].
  if (chosen < CAreaMenuWnd::kFirstCommand || chosen >= CAreaMenuWnd::kFirstCommand + areas.size()) return false;
  m_strArea = areas[chosen - CAreaMenuWnd::kFirstCommand];
  return true;
}

// Fills the tuner's presets and the database from the chosen area's station list.
void CTunerPresetDlg::OnAreaCall() {
  if (m_pStations == nullptr || m_pTuner == nullptr || m_bBusy) return;
  // Message boxes and progress can run messages, so a second call could arrive during this one;
  // each return from here on must clear the flag again.
  m_bBusy = true;
  CStackMarker box;
  if (m_strArea == m_pStations->GetAreaAll()) {
    box.ShowErrorMessage(kWholeCountryRefused, plat::MB_OK);
    m_bBusy = false;
    return;
  }
  // Only Cancel stops: a question that cannot be shown goes on.
  if (QuestionCanShow() && box.ShowErrorMessage(kAreaCallQuestion, plat::MB_OKCANCEL) == plat::IDCANCEL) {
    m_bBusy = false;
    return;
  }
  const auto stations = m_pStations->GetAreaStations(m_strArea);
  std::vector<AreaStation> filled;
  // Entries without a frequency are left out before the progress begins, so its total equals the
  // number of steps made.
  std::copy_if(stations.begin(), stations.end(), std::back_inserter(filled),
               [](const AreaStation& s) { return s.frequency != 0; });
  CUnitDocument* doc = m_pStations->GetNeighbours().document;
  std::unique_ptr<CPresetProgress> progress = doc != nullptr ? doc->CreatePresetProgress() : nullptr;
  // A plain progress object stands in when there is no document or it gives none, so the calls
  // below need no null test.
  if (!progress) progress = std::make_unique<CPresetProgress>();
  progress->Begin(kAreaCallProgress, 0, static_cast<int>(filled.size()));
  {
    CStationDatabase::SaveHold hold(*m_pStations);
    for (const AreaStation& s : filled) {
      // Any band text other than these two spellings is stored as AM.
      const int band = s.band == "FM" || s.band == "fm" ? CTuner::kBandFm : CTuner::kBandAm;
      // The order matters: MemorizePreset gets only band and number, so frequency and stereo must
      // be set before it.
      m_pTuner->WritePreset(band, static_cast<int>(s.frequency));
      if (band == CTuner::kBandFm) m_pTuner->SetFmStereo();
      m_pTuner->MemorizePreset(band, s.preset);
      m_pStations->SetPresetName(s.preset, band, s.station);
      m_pStations->SetPresetUrl(s.preset, band, s.url);
      m_pStations->SetPresetFrequency(s.preset, band, s.frequency);
      progress->StepIt();
    }
  }
  // The progress is closed and destroyed before the other windows are told and the final message
  // appears.
  progress->End();
  progress.reset();
  if (doc != nullptr) doc->Broadcast(CUpdateHint(hint::kCategoryTuner, mainhint::kTunerStation, 0));
  box.ShowErrorMessage(kAreaCallDone, plat::MB_OK);
  m_pTuner->RequestStatus();
  // The loop has left the tuner on the last station written, so the dialog's copy is fetched anew.
  m_pTuner->GetCurrentStation(&m_station);
  plat::InvalidateRect(&m_nameBox, nullptr, true);
  plat::InvalidateRect(&m_url, nullptr, true);
  m_bBusy = false;
}

// ---------------------------------------------------------------------------
// Mouse and keyboard

void CTunerPresetDlg::PressBand(int button) {
  if (m_pTuner == nullptr) return;
  // A pressed button is the current band's, so pressing it again changes nothing.
  if (m_bands[static_cast<std::size_t>(button)].GetState() == CSkinButton::kPressed) return;
  static constexpr int kFm = CTuner::kBandFm;
  // The third button prefers LW to SW, the same choice that DrawLabels makes for its text.
  const int band = button == 0   ? kFm
                   : button == 1 ? (HasBand(CTuner::kBandMw) ? CTuner::kBandMw : CTuner::kBandAm)
                                 : (HasBand(CTuner::kBandLw) ? CTuner::kBandLw : CTuner::kBandSw);
  m_pTuner->SelectBand(band);
}

// The first match wins: tabs, then Area Call, then the drawn buttons of the Tuning tab. A click
// anywhere else ends a running seek and goes to the base class.
void CTunerPresetDlg::OnLButtonDown(plat::UINT flags, plat::POINT pt) {
  for (int i = 0; i < 2; ++i) {
    if (plat::PtInRect(m_tabRects[static_cast<std::size_t>(i)], pt)) {
      SetCurrentTab(i);
      return;
    }
  }
  if (m_nTab == kTabMemory && plat::PtInRect(kAreaCallRect, pt)) {
    m_bAreaCallPressed = true;
    {
      plat::ClientDc dc(GetSafeHwnd());
      DrawAreaCall(dc);
    }
    while (CSpinEdit::PumpWhileButtonDown()) {
      // The messages handled while the button is held may close the dialog; nothing may be drawn
      // then.
      if (!GetSafeHwnd()) return;
    }
    m_bAreaCallPressed = false;
    {
      plat::ClientDc dc(GetSafeHwnd());
      DrawAreaCall(dc);
    }
    plat::ReleaseCapture();
    // The button is drawn released before the menu opens. The command comes back through
    // OnOtherCommand, and SendMessage returns only when the area call is over.
    if (ChooseArea()) SendMessage(this, plat::WM_COMMAND, kAreaCallId, 0);
    return;
  }
  if (m_nTab == kTabTuning) {
    for (CSkinButton* b : {&m_bands[0], &m_bands[1], &m_bands[2], &m_mono, &m_stereo}) {
      if (b->HitTest(pt)) {
        PressButton(*b);
        return;
      }
    }
  }
  // This resets the field's state alone, so the tuner has to be told separately.
  m_freq.ResetFastState();
  if (m_pTuner != nullptr) m_pTuner->EndTuning();
  CSkinnedDialog::OnLButtonDown(flags, pt);
}

// Shared by mouse and keyboard. The button is recognised by its address, so it must be one of the
// dialog's own members, not a copy.
void CTunerPresetDlg::PressButton(CSkinButton& button) {
  if (m_pTuner == nullptr) return;
  for (int i = 0; i < 3; ++i)
    if (&button == &m_bands[static_cast<std::size_t>(i)]) PressBand(i);
  if (&button == &m_mono) m_pTuner->SetFmMono();
  if (&button == &m_stereo) m_pTuner->SetFmStereo();
}

bool CTunerPresetDlg::HandleKey(plat::UINT key) {
  const int count = m_nav.GetCount();
  const int current = m_nav.GetCurrent();
  // An empty list has no current item to read below.
  if (count == 0) return false;
  const FocusItem& item = m_nav.GetItem(current);
  switch (key) {
    case plat::VK_RETURN:
    case plat::VK_SPACE:
      if (item.nKind == FocusItem::kButton && item.pButton != nullptr) {
        PressButton(*item.pButton);
      } else if (current == count - 1) {
        OnMemoryCancel();
        // The dialog has been ended, so the repaint at the bottom is skipped.
        return true;
      } else if (current == count - 2) {
        OnMemory();
      } else if (key == plat::VK_RETURN && current != 0 && m_nTab == kTabTuning &&
                 (item.pWindow == &m_freq || item.pWindow == &m_presetField)) {
        // Enter re-tunes on the two fields it reads, wherever they stand in
        // the list. Counted from the end of the list (four and nine items
        // before it), the items shift with the band buttons and STEREO and
        // MONO shown: on FM they are MONO (a button, pressed instead) and
        // the preset field, off FM a band button, and Enter on the
        // frequency field would never re-tune.
        OnOK();
      }
      break;
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
      // Left and Right change the tab only while the focus is on the tab itself, item 0; elsewhere
      // the key is reported as not handled.
      if (current != 0) return false;
      SetCurrentTab(1 - m_nTab);
      break;
    default:
      if (!presetdlg::MoveFocus(m_nav, key)) return false;
      break;
  }
  // The action may have closed the window, so its handle is tested before the repaint.
  if (GetSafeHwnd()) plat::InvalidateRect(this, nullptr, false);
  return true;
}

bool CTunerPresetDlg::OnOtherCommand(plat::UINT id) {
  if (id != kAreaCallId) return false;
  OnAreaCall();
  return true;
}

bool CTunerPresetDlg::EndsOnFunctionChange(plat::LPARAM params) {
  // A zero low byte leaves the dialog open and registered. Otherwise the registration is given up
  // before true is returned.
  if ((params & 0xFF) == 0) return false;
  Unregister();
  return true;
}

void CTunerPresetDlg::OnClosing() {
  // Comes while the window handle is still there, because Unregister compares the tuner's window
  // with it.
  Unregister();
  m_pTabs.reset();
}
