/*
 * Keeps a local picture of the tuner: the current station, the preset count of each band and a
 * table of preset entries. Refresh fills it in a fixed order, counts first, because preset lookups
 * are bounded by them. Later status reads and station reports both pass through ApplyStatus, which
 * also updates the matching preset entry. The key methods only send a request; the picture changes
 * when a report or a read follows. UploadPresets reorders a band by tuning and memorizing its
 * presets one by one.
 */
#include "units/tuner.h"

#include <algorithm>
#include <vector>

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "platform/core/clock.h"
#include "units/source_type.h"
#include "units/unit_document.h"
#include "units/update_hint.h"
#include "units/wait_cursor.h"

namespace {

// The tuner's discard lists.
constexpr std::uint8_t kDiscardC1[] = {0x0E, 0x48, 0x6A, 0x88, 0xBF, 0xC0, 0xD2, 0xD3,
                                       0xE0, 0xE1, 0xE4, 0xE8, 0xF1, 0xF1, 0xFF};
constexpr std::uint8_t kDiscardC9[] = {0x0F, 0x10, 0x18, 0x1A, 0x48, 0x6A, 0x71, 0xC0, 0xC1, 0xD2,
                                       0xD8, 0xE0, 0xE1, 0xE4, 0xE6, 0xE8, 0xE9, 0xF1, 0xFF};

// The two report codes OnDeviceEvent acts on; neither may appear in the discard lists above.
constexpr std::uint8_t kOpStation = 0x70;
constexpr std::uint8_t kOpKeyMode = 0xDD;

// Station flags bits 0-4 from the status flags byte.
std::uint8_t StationFlagsOf(std::uint8_t p) {
  // Bits 7, 6, 4, 5 and 3 become bits 0 to 4, so bits 4 and 5 swap their order: 0x88 gives 0x11.
  // The low three bits are left out because ApplyStatus takes the band index from them.
  return static_cast<std::uint8_t>(((p >> 7) & 1) | (((p >> 6) & 1) << 1) | (((p >> 4) & 1) << 2) |
                                   (((p >> 5) & 1) << 3) | (((p >> 3) & 1) << 4));
}

}  // namespace

CTuner::CTuner(int unitAddress, CCommDriver* link, CUnitDocument* document) : m_pDocument(document), m_pLink(link) {
  // With address 0 there is no command object, and the request methods return kCancelled.
  if (unitAddress != 0) m_pCommand = std::make_unique<CDeviceCommand>(unitAddress, link);
  ClearState();
}

CTuner::~CTuner() = default;

// ---------------------------------------------------------------------------
// Tables

int CTuner::TableSize(int band) { return band == kBandFm ? 20 : 10; }

// The bands share one array without overlap: AM 1-10, FM 11-30, SW 31-40, MW 41-50, LW 51-60.
// Index 0 stays unused so that it can mean "no entry".
int CTuner::TableBase(int band) {
  switch (band) {
    case kBandFm: return 11;
    case kBandAm: return 1;
    case kBandLw: return 51;
    case kBandMw: return 41;
    case kBandSw: return 31;
    default: return 0;
  }
}

int CTuner::FindPresetEntry(int band, int n) const {
  if (band < kBandFm || band > kBandSw) return 0;
  // Presets count from 1, so FM preset 3 is entry 11 + 3 - 1 = 13. Before the counts are read they
  // are 0 and every lookup fails.
  if (n < 1 || n > GetPresetCount(band) || n > TableSize(band)) return 0;
  return TableBase(band) + n - 1;
}

CTuner::PresetEntry CTuner::GetPresetEntry(int index) const {
  if (index < 1 || index >= kEntryCount) return {};
  return m_entries[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------
// State

void CTuner::ClearPresets() {
  for (std::size_t i = 1; i < m_entries.size(); ++i) {
    m_entries[i].flags = static_cast<std::uint8_t>(m_entries[i].flags & ~0x03);
    m_entries[i].frequency = kNoFrequency;
  }
}

void CTuner::ClearState() {
  // Element 0 holds flags, not a count, and is kept.
  for (std::size_t i = 1; i < m_bandRecord.size(); ++i) m_bandRecord[i] = 0;
  // 255 lies outside the bands 0 to 6, so the getters replace it: GetBand gives 0,
  // GetCurrentStation gives band code 128.
  m_station.bandCode = 255;
  m_station.bandIndex = 255;
  m_station.preset = 0;
  m_station.frequency = 0;
  m_station.flags = static_cast<std::uint8_t>(m_station.flags & 0x80);
  ClearPresets();
}

// 0 and 1 mean no presets; from 2 up the count is double the value, so 2 gives 4 and 15 gives 30.
int CTuner::DecodePresetCount(int value) { return value >= 2 ? value * 2 : 0; }

int CTuner::ReadPresetCounts() {
  TunerInfo info;
  if (Command() == nullptr) return lres::kCancelled;
  const int rc = Command()->GetTunerInfo(&info);
  if (rc != 0) return rc;
  const std::uint8_t* p = info.presetCounts;
  // One half-byte per band, from band 0 in the low half of p[4] down to band 6 in the low half of
  // p[1].
  const int raw[7] = {p[4] & 0x0F, p[4] >> 4, p[3] & 0x0F, p[3] >> 4, p[2] & 0x0F, p[2] >> 4, p[1] & 0x0F};
  for (int band = 0; band < 7; ++band) {
    int count = DecodePresetCount(raw[band]);
    // A band's presets beyond its table are ignored.
    if (band <= kBandSw) count = std::min(count, TableSize(band));
    // Counts are stored mirrored, band 0 in element 7 and band 6 in element 1; GetPresetCount
    // reads them back with the same 7 - band.
    m_bandRecord[static_cast<std::size_t>(7 - band)] = static_cast<std::uint8_t>(count);
  }
  const std::uint8_t p0 = p[0];
  // Bits 7, 2, 1 and 0 become bits 0 to 3, so 0x81 gives 0x09.
  const std::uint8_t flags = static_cast<std::uint8_t>(((p0 >> 7) & 1) | (((p0 >> 2) & 1) << 1) |
                                                       (((p0 >> 1) & 1) << 2) | ((p0 & 1) << 3));
  m_bandRecord[0] = static_cast<std::uint8_t>((m_bandRecord[0] & 0xF0) | flags);
  return 0;
}

int CTuner::Refresh() {
  ClearState();
  ClearSavedStation();
  int rc = ReadPresetCounts();
  if (rc != 0) return rc;
  // Needs the counts just read: ApplyStatus finds the station's preset entry through them.
  rc = ReadStation(&m_station);
  if (rc != 0) return rc;
  ReadAllPresets();
  if (m_pLink != nullptr) {
    m_pLink->SetReportFilter(0xC1, kDiscardC1, static_cast<int>(sizeof kDiscardC1));
    m_pLink->SetReportFilter(0xC9, kDiscardC9, static_cast<int>(sizeof kDiscardC9));
  }
  return 0;
}

void CTuner::ApplyStatus(const TunerStation& status, Station* station) {
  station->bandCode = status.band;
  station->preset = status.preset;
  station->bandIndex = static_cast<std::uint8_t>(status.flags & 0x07);
  // Bits 5 to 7 survive because the status does not carry them; bits 5 and 6 come from GetDD or a
  // key mode report.
  station->flags = static_cast<std::uint8_t>((station->flags & 0xE0) | StationFlagsOf(status.flags));
  station->frequency = status.frequency;
  if (const int e = FindPresetEntry(station->bandIndex, station->preset); e != 0) {
    PresetEntry& entry = m_entries[static_cast<std::size_t>(e)];
    entry.frequency = station->frequency;
    // Entry bit 0 is station bit 0 and entry bit 1 is station bit 4. Status flags 0x88 give
    // station bits 0x11 and so entry bits 0x03.
    entry.flags = static_cast<std::uint8_t>((entry.flags & ~0x03) | (station->flags & 0x01) |
                                            (((station->flags >> 4) & 1) << 1));
  }
}

int CTuner::ReadCurrentStation() {
  if (Command() == nullptr) return lres::kCancelled;
  TunerStation status;
  // Unlike ReadStation, this goes on when the status read fails, and returns the result of GetDD
  // alone.
  if (Command()->GetTunerStatus(&status) == 0) ApplyStatus(status, &m_station);
  int value = 0;
  const int rc = Command()->GetDD(&value);
  if (rc == 0) m_station.flags = static_cast<std::uint8_t>((m_station.flags & ~0x60) | ((value & 0x03) << 5));
  return rc;
}

int CTuner::ReadStation(Station* record) {
  if (Command() == nullptr) return lres::kCancelled;
  TunerStation status;
  int rc = Command()->GetTunerStatus(&status);
  if (rc != 0) return rc;
  // Whatever record is passed, this also updates the shared preset table, and both changes stay if
  // GetDD then fails.
  ApplyStatus(status, record);
  int value = 0;
  rc = Command()->GetDD(&value);
  if (rc == 0) record->flags = static_cast<std::uint8_t>((record->flags & ~0x60) | ((value & 0x03) << 5));
  return rc;
}

void CTuner::GetCurrentStation(Station* out) const {
  *out = m_station;
  // Corrections are made in the copy only; m_station keeps the raw values.
  if ((out->bandCode & 0x0F) > 6) out->bandCode = 128;
  // Uses m_station's band code because the copy's may just have become 128, whose low half would
  // wrongly name band 0.
  if (out->preset != kNoPreset && out->preset > GetPresetCount(m_station.bandCode & 0x0F)) out->preset = 1;
  if ((out->flags & 0x0C) == 0x0C) out->flags = static_cast<std::uint8_t>(out->flags & ~0x0C);
  if (out->bandIndex > 6) out->bandIndex = 0;
}

int CTuner::GetPresetCount(int band) const {
  if (band < 0 || band > 6) return 0;
  return m_bandRecord[static_cast<std::size_t>(7 - band)];
}

int CTuner::GetPresetFrequency(int band, int n) const {
  const int e = FindPresetEntry(band, n);
  return e != 0 ? m_entries[static_cast<std::size_t>(e)].frequency : kNoFrequency;
}

int CTuner::GetBand() const { return m_station.bandIndex > 6 ? 0 : m_station.bandIndex; }

int CTuner::GetPresetNo() const {
  if (m_station.preset != kNoPreset && m_station.preset > GetPresetCount(m_station.bandCode & 0x0F)) return 1;
  return m_station.preset;
}

// ---------------------------------------------------------------------------
// Presets

int CTuner::ReadPresetFrequency(int band, int n) {
  // The range check comes first, so a preset outside the table sends nothing and gives kCommError
  // even without a command object.
  const int e = FindPresetEntry(band, n);
  if (e == 0) return lres::kCommError;
  if (Command() == nullptr) return lres::kCancelled;
  TunerStation record{};
  record.band = static_cast<std::uint8_t>(band);
  record.preset = static_cast<std::uint8_t>(n);
  const int rc = Command()->ReadPreset(&record);
  // Only the frequency is stored; the entry's flags stay, and a failed read leaves the old
  // frequency.
  if (rc == 0) m_entries[static_cast<std::size_t>(e)].frequency = record.frequency;
  return rc;
}

void CTuner::ReadAllPresets() {
  CWaitCursor wait(m_pDocument);
  // Results are ignored: a preset that cannot be read keeps the kNoFrequency that ClearState put
  // there, and the others are still read.
  for (int band : {kBandAm, kBandFm, kBandLw, kBandMw, kBandSw})
    for (int n = 1; n <= GetPresetCount(band); ++n) ReadPresetFrequency(band, n);
}

int CTuner::MemorizePreset(int band, int n) {
  if (Command() == nullptr) return lres::kCancelled;
  TunerStation record{};
  record.band = static_cast<std::uint8_t>(band);
  record.preset = static_cast<std::uint8_t>(n);
  // The reply is not checked here; reading the preset back gives the result and brings the table
  // up to date.
  Command()->MemorizePreset(record);
  return ReadPresetFrequency(band, n);
}

int CTuner::WritePreset(int band, int frequency) {
  return Command() ? Command()->WritePreset(band, frequency & 0xFFFF) : lres::kCancelled;
}

int CTuner::SelectPreset(int band, int n) { return Command() ? Command()->SelectPreset(band, n) : lres::kCancelled; }

// ---------------------------------------------------------------------------
// Keys

int CTuner::TuneUp() { return Command() ? Command()->StepNext(0) : lres::kCancelled; }
// The argument of StepNext and StepPrev picks the kind of step: 0 tuning, 1 seeking, 2 presets.
int CTuner::TuneDown() { return Command() ? Command()->StepPrev(0) : lres::kCancelled; }
int CTuner::SeekUp() { return Command() ? Command()->StepNext(1) : lres::kCancelled; }
int CTuner::SeekDown() { return Command() ? Command()->StepPrev(1) : lres::kCancelled; }
int CTuner::PresetUp() { return Command() ? Command()->StepNext(2) : lres::kCancelled; }
int CTuner::PresetDown() { return Command() ? Command()->StepPrev(2) : lres::kCancelled; }
int CTuner::EndTuning() { return Command() ? Command()->Send0C() : lres::kCancelled; }
int CTuner::SetFmStereo() { return Command() ? Command()->Send0A(1) : lres::kCancelled; }
int CTuner::SetFmMono() { return Command() ? Command()->Send0A(0) : lres::kCancelled; }
int CTuner::RequestStatus() { return Command() ? Command()->Send0F() : lres::kCancelled; }
int CTuner::SelectBand(int band) { return Command() ? Command()->SelectBand(band) : lres::kCancelled; }
int CTuner::SendBandKey(int value) { return Command() ? Command()->SendBandKey(value) : lres::kCancelled; }

// ---------------------------------------------------------------------------
// Small state

void CTuner::SetPresetValue(int index, int value) {
  // Indexes start at 1; one out of range is ignored, and the value is cut to 16 bits.
  if (index >= 1 && index <= kPresetValueCount) m_presetValues[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(value);
}

int CTuner::GetPresetValue(int index) const {
  if (index < 1 || index > kPresetValueCount) return 0;
  return m_presetValues[static_cast<std::size_t>(index)];
}

void CTuner::SaveStation() {
  m_nSavedBand = m_station.bandCode;
  m_nSavedPreset = m_station.preset;
}

void CTuner::ClearSavedStation() {
  m_nSavedBand = 0;
  m_nSavedPreset = 0;
}

void CTuner::PackStationFlags(std::uint8_t out[8]) const {
  // The upper half of out[0] is the caller's and is kept, so out[0] must be set before the call.
  out[0] = static_cast<std::uint8_t>((out[0] & 0xF0) | (m_bandRecord[0] & 0x0F));
  for (std::size_t i = 1; i < 8; ++i) out[i] = m_bandRecord[i];
}

void CTuner::GetBandList(std::array<BandListEntry, 3>* out, int* count) const {
  for (BandListEntry& e : *out) e = BandListEntry{};
  int n = 0;
  auto add = [&](const char* name, int band) {
    // Three places at most, so the order of the calls below is the priority: with all five bands
    // present, SW and LW are dropped.
    if (GetPresetCount(band) == 0 || n >= 3) return;
    (*out)[static_cast<std::size_t>(n++)] = BandListEntry{name, band};
  };
  add("FM", kBandFm);
  add("AM", kBandAm);
  // The MW band is called "MW" only when SW or LW presets exist as well; otherwise it is shown as
  // "AM".
  const bool longOrShort = GetPresetCount(kBandSw) != 0 || GetPresetCount(kBandLw) != 0;
  add(longOrShort ? "MW" : "AM", kBandMw);
  add("SW", kBandSw);
  add("LW", kBandLw);
  *count = n;
}

// ---------------------------------------------------------------------------
// Rewriting a band's presets

int CTuner::UploadPresets(int band, int from, int to) {
  // Here 0 means refused or failed and 1 means done, the reverse of the request methods.
  if (band < kBandFm || band > kBandSw) return 0;
  const int count = GetPresetCount(band);  // never beyond the band's table
  if (from < 1 || to < 1 || from > count || to > count) return 0;
  const std::size_t base = static_cast<std::size_t>(TableBase(band));
  // Works on a copy because MemorizePreset reads each preset back into m_entries while the loop
  // still needs the old ones.
  std::vector<PresetEntry> copy(m_entries.begin() + static_cast<std::ptrdiff_t>(base),
                                m_entries.begin() + static_cast<std::ptrdiff_t>(base) + count);
  const PresetEntry moved = copy[static_cast<std::size_t>(from - 1)];
  copy.erase(copy.begin() + (from - 1));
  // The target is the position after removal: moving 2 to 4 turns A B C D E into A C D B E.
  copy.insert(copy.begin() + (to - 1), moved);

  if (m_pDocument) m_pDocument->NotifyMdDialog(1);
  std::unique_ptr<CPresetProgress> progress =
      m_pDocument ? m_pDocument->CreatePresetProgress() : std::make_unique<CPresetProgress>();
  // A plain progress object stands in when the document supplies none, so the loop needs no null
  // tests.
  if (!progress) progress = std::make_unique<CPresetProgress>();
  progress->Begin(kUploadText, 0, count);
  if (m_pDocument) m_pDocument->Broadcast(CUpdateHint(hint::kCategoryAll, mainhint::kLongOperation, 1));

  int result = 1;
  for (int i = 1; i <= count; ++i) {
    const PresetEntry& e = copy[static_cast<std::size_t>(i - 1)];
    progress->StepIt();
    // Frequency and FM mode must be set before MemorizePreset, which passes only band and number
    // and no frequency.
    WritePreset(band, e.frequency);
    if (band == kBandFm) {
      if (e.flags & 0x01)
        SetFmMono();
      else
        SetFmStereo();
    }
    plat::Sleep(kUploadStepSleepMs);
    if (MemorizePreset(band, i) != 0) {
      result = 0;
      // Leaves by break, not return, so that the closing broadcast and notice below still match
      // the opening ones.
      break;
    }
  }

  if (m_pDocument) m_pDocument->Broadcast(CUpdateHint(hint::kCategoryAll, mainhint::kLongOperation, 0));
  if (m_pDocument) m_pDocument->NotifyMdDialog(0);
  progress->End();
  progress.reset();
  SelectPreset(band, to);
  if (result == 1) {
    // The read-backs stored only frequencies; copying whole entries moves the flags along too.
    std::copy(copy.begin(), copy.end(), m_entries.begin() + static_cast<std::ptrdiff_t>(base));
  } else {
    // The tuner holds a mix of old and new presets now: show what it holds.
    CWaitCursor wait(m_pDocument);
    for (int n = 1; n <= count; ++n) {
      PresetEntry& entry = m_entries[base + static_cast<std::size_t>(n - 1)];
      // Cleared first because a failed read would otherwise leave the old frequency standing.
      entry.frequency = kNoFrequency;
      ReadPresetFrequency(band, n);
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Reports

void CTuner::TellTunerWindow() {
  if (m_hTunerWnd != nullptr && m_pDocument != nullptr)
    m_pDocument->SendWindowMessage(m_hTunerWnd, appmsg::kStationChanged, 0, 0);
}

bool CTuner::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  // The mask drops bit 3, so 0xC1 and 0xC9 are treated alike.
  if (((code >> 8) & 0xF7) != unit::kTuner) return false;
  const std::uint8_t op = static_cast<std::uint8_t>(code & 0xFF);
  if (op == kOpStation) {
    if (m_pLink == nullptr) return true;
    std::uint8_t p[33] = {};
    // For a station report param is not the data but what TakeDeviceEvent needs to fetch it; a
    // negative result ends the handling with the state untouched.
    if (m_pLink->TakeDeviceEvent(static_cast<std::uint16_t>(param), p) < 0) return true;
    const Station old = m_station;
    TunerStation status{};
    status.band = p[0];
    status.preset = p[1];
    status.flags = p[2];
    // High byte first: 0x1F, 0x90 gives 0x1F90, or 8080.
    status.frequency = static_cast<std::uint16_t>(p[3] << 8 | p[4]);
    ApplyStatus(status, &m_station);
    const bool sameBand = old.bandCode == m_station.bandCode && old.bandIndex == m_station.bandIndex;
    // A change in flag bit 1 alone is not broadcast, though the tuner window is still told. A
    // report that changes nothing is broadcast, since the difference is then 0, not 0x02.
    const bool onlyBit1 = (old.flags ^ m_station.flags) == 0x02 && sameBand && old.preset == m_station.preset &&
                          old.frequency == m_station.frequency;
    if (!onlyBit1 && m_pDocument != nullptr)
      m_pDocument->Broadcast(
          CUpdateHint(hint::kCategoryTuner, mainhint::kTunerStation, sameBand ? 0 : 1));
    TellTunerWindow();
  } else if (op == kOpKeyMode) {
    // Here param carries the value itself; its low two bits go where GetDD's value goes, so 2 sets
    // 0x40.
    m_station.flags = static_cast<std::uint8_t>((m_station.flags & ~0x60) | ((param & 0x03) << 5));
    TellTunerWindow();
  }
  // Other tuner codes also count as handled.
  return true;
}
