#include "radio/preset_lists.h"

#include <algorithm>
#include <cstdio>

#include "app/error_message.h"
#include "app/quenday_app.h"
#include "app/quenday_doc.h"
#include "platform/ui/msgbox.h"
#include "radio/station_database.h"
#include "radio/web_radio_deck.h"
#include "units/system_unit.h"
#include "units/tuner.h"

using plat::RECT;

std::string FormatPresetFrequency(int band, int value, int regionCode) {
  char buf[24];
  if (value == 0) return band == CTuner::kBandFm ? "--- " : "---";
  if (band == CTuner::kBandFm) {
    if (regionCode == 0 || regionCode == 1 || regionCode == 7)
      std::snprintf(buf, sizeof buf, "%d.%d", value / 100, (value % 100) / 10);
    else
      std::snprintf(buf, sizeof buf, "%d.%02d", value / 100, value % 100);
  } else if (band == 4) {
    std::snprintf(buf, sizeof buf, "%d.%03d", value / 1000, value % 1000);
  } else {
    std::snprintf(buf, sizeof buf, "%d", value);
  }
  return buf;
}

int PresetDropRow(int under, bool lowerHalf, int dragged, int count) {
  if (count <= 0) return 0;
  int row = under;
  if (lowerHalf && under < dragged) ++row;
  else if (!lowerHalf && under > dragged) --row;
  return std::clamp(row, 1, count);
}

// ------------------------------------------------------------------ tuner

CTunerPresetList::CTunerPresetList(int sourceType, plat::Window* view, std::uint32_t flags,
                                   plat::COLORREF background, plat::Dc* backBuffer)
    : CSourceListEx(sourceType, view, flags, background, backBuffer) {
  SetListKind(kListKind);
  if (const CQuendayApp* app = CQuendayApp::Get()) m_nRegion = app->m_nTunerArea;
}

void CTunerPresetList::Paint(plat::Dc& dc) {
  CountRows();
  sourcelist::PaintPage(*this, dc);
}

void CTunerPresetList::CountRows() {
  m_nRowCount = m_nSourceType == slot::kTuner && m_pTuner != nullptr
                    ? std::max(0, m_pTuner->GetPresetCount(m_pTuner->GetBand()))
                    : 0;
}

int CTunerPresetList::GetRowState(int row) { return m_pTuner != nullptr ? m_pTuner->GetPresetValue(row) : 0; }

void CTunerPresetList::SetRowState(int row, int state) {
  if (m_pTuner != nullptr) m_pTuner->SetPresetValue(row, state);
}

void CTunerPresetList::GetNumberText(int row, std::string* text) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", row);
  *text = buf;
}

void CTunerPresetList::GetRowTexts(int row, std::string* first, std::string* second) {
  second->clear();
  CStationDatabaseApi* db = GetStationDatabase();
  *first = db != nullptr && m_pTuner != nullptr ? db->GetPresetName(row, m_pTuner->GetBand()) : std::string();
}

int CTunerPresetList::SetRowName(int, int row, const std::string& text, int) {
  auto* db = dynamic_cast<CStationDatabase*>(GetStationDatabase());
  if (db == nullptr || m_pTuner == nullptr) return 0;
  db->SetPresetName(row, m_pTuner->GetBand(), text);
  return 0;
}

std::string CTunerPresetList::FrequencyText(int row) const {
  if (m_pTuner == nullptr) return "---";
  const int band = m_pTuner->GetBand();
  int value = 0;
  if (auto* db = dynamic_cast<CStationDatabase*>(GetStationDatabase()))
    value = static_cast<int>(db->GetPresetFrequency(row, band));
  if (value == 0) {
    const int unit = m_pTuner->GetPresetFrequency(band, row);
    value = unit > 0 ? unit : 0;
  }
  return FormatPresetFrequency(band, value, m_nRegion);
}

void CTunerPresetList::GetMarkRect(RECT* rc, RECT rowRect) {
  *rc = RECT{rowRect.right - 43, rowRect.top, rowRect.right - 7, rowRect.bottom};
}

void CTunerPresetList::DrawTimeCell(plat::Dc& dc, int row, RECT rowRect) {
  const ListColours& c = Colours(GetColourIndex(StateOf(row)));
  RECT cell;
  GetMarkRect(&cell, rowRect);
  dc.FillSolidRect(cell, c.frame);
  RECT text = cell;
  plat::OffsetRect(&text, 0, 2);
  dc.SetBkMode(plat::TRANSPARENT);
  dc.SetTextColor(c.text);
  dc.DrawText(FrequencyText(row), &text, plat::DT_CENTER | plat::DT_TOP | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
}

int CTunerPresetList::OnRowClicked(int row) {
  CSourceListEx::OnRowClicked(row);
  return ActivatePreset(row);
}

int CTunerPresetList::ActivatePreset(int n) {
  if (m_pTuner == nullptr || n < 1 || n > m_nRowCount) return -1;
  const int band = m_pTuner->GetBand();
  CQuendayApp* app = CQuendayApp::Get();
  CSystemUnit* unit = app != nullptr && app->m_pDoc != nullptr ? app->m_pDoc->GetMainUnit() : nullptr;
  if (unit == nullptr) return -1;
  if (unit->GetCurrentSlot() == slot::kTuner) {
    CTuner::Station station;
    m_pTuner->GetCurrentStation(&station);
    const bool presetMode = ((station.flags >> 5) & 3) == 2;
    // The preset already playing in preset mode: nothing to send.
    if (presetMode && m_pTuner->GetPresetNo() == n) return 0;
    if (!presetMode) m_pTuner->SendBandKey(2);
    m_pTuner->SelectPreset(band, n);
  } else {
    unit->SelectFunction(slot::kTuner);
    m_pTuner->SelectBand(band);
    m_pTuner->SelectPreset(band, n);
  }
  for (int row = 1; row <= m_nRowCount; ++row) {
    const int state = GetRowState(row);
    if (row != n && (state & kMarkBits) != 0) {
      SetRowState(row, state & ~kMarkBits);
      RedrawRow(row);
    }
  }
  SetRowState(n, GetRowState(n) | kMarkBits);
  RedrawRow(n);
  return 0;
}

int CTunerPresetList::GetDropRow(int x, int y, int, int limit) {
  const int under = HitTest(x, y);
  if (under <= 0) return under < 0 ? -1 : std::max(1, m_nRowCount);
  RECT r;
  GetRowRect(under, &r);
  const bool lower = y >= (r.top + r.bottom) / 2;
  return PresetDropRow(under, lower, limit, m_nRowCount);
}

// -------------------------------------------------------------- web radio

CWebRadioPresetList::CWebRadioPresetList(int sourceType, plat::Window* view, std::uint32_t flags,
                                         plat::COLORREF background, plat::Dc* backBuffer)
    : CTunerPresetList(sourceType, view, flags, background, backBuffer) {}

namespace {
CWebRadioDeck* WebDeck(CDiscDeck* device) { return dynamic_cast<CWebRadioDeck*>(device); }
}  // namespace

void CWebRadioPresetList::CountRows() {
  CWebRadioDeck* deck = WebDeck(GetDevice());
  m_nRowCount = deck != nullptr ? std::max(0, deck->GetTrackCount(0)) : 0;
}

int CWebRadioPresetList::GetRowState(int row) {
  CDiscDeck* deck = GetDevice();
  return deck != nullptr ? deck->GetTrackFlags(row, 0) & 0xFFFF : 0;
}

void CWebRadioPresetList::SetRowState(int row, int state) {
  if (CDiscDeck* deck = GetDevice()) deck->SetTrackFlags(row, state, 0);
}

void CWebRadioPresetList::GetRowTexts(int row, std::string* first, std::string* second) {
  second->clear();
  first->clear();
  if (CWebRadioDeck* deck = WebDeck(GetDevice())) deck->GetPresetName(row, first);
}

int CWebRadioPresetList::SetRowName(int, int row, const std::string& text, int) {
  CWebRadioDeck* deck = WebDeck(GetDevice());
  if (deck == nullptr) return 0;
  const int rc = deck->SetPresetName(row, text);
  if (rc != 0) CStackMarker().ShowErrorMessage(CDiscDeck::DeckErrorText(rc), plat::MB_OK);
  return rc;
}

int CWebRadioPresetList::ActivatePreset(int n) {
  if (n < 1 || n > m_nRowCount) return -1;
  SelectOnly(n);
  return 0;
}

int CWebRadioPresetList::PlayStation(int n) {
  CDiscDeck* deck = GetDevice();
  if (deck == nullptr || n < 1 || n > m_nRowCount) return -1;
  return deck->PlayDisc(0, n);
}

void CWebRadioPresetList::OnLButtonDblClk(plat::UINT, int x, int y) {
  const int row = HitTest(x, y);
  if (row >= 1) PlayStation(row);
}
