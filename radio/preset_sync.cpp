// Reconciling the PC's preset frequencies with the tuner's.
#include <array>
#include <cstdio>
#include <memory>

#include "link/device_command.h"
#include "link/wire.h"
#include "radio/station_database.h"
#include "radio/sync_dialogs.h"
#include "units/system_unit.h"
#include "units/tuner.h"
#include "units/unit_document.h"
#include "units/wait_cursor.h"

namespace {

// How a band's frequencies read in the question and the progress text.
enum class Unit { kKhz, kMhz100, kMhz1000 };

struct SyncBand {
  int band;
  const char* name;
  Unit unit;
};

// The bands in the order they are compared and resolved.
constexpr std::array<SyncBand, 5> kSyncBands{{
    {1, "AM", Unit::kKhz},
    {0, "FM", Unit::kMhz100},
    {2, "LW", Unit::kKhz},
    {3, "MW", Unit::kKhz},
    {4, "SW", Unit::kMhz1000},
}};

constexpr int kTunerCode = 2;  // the tuner's function code

// A frequency as the question shows it: the PC's with a space before
// "MHz", the unit's without.
std::string FrequencyText(Unit unit, std::uint32_t f, bool spaced) {
  char text[32];
  const char* mhz = spaced ? " MHz" : "MHz";
  switch (unit) {
    case Unit::kMhz100: std::snprintf(text, sizeof text, "%u.%02u%s", f / 100, f % 100, mhz); break;
    case Unit::kMhz1000: std::snprintf(text, sizeof text, "%u.%03u%s", f / 1000, f % 1000, mhz); break;
    case Unit::kKhz: std::snprintf(text, sizeof text, "%ukHz", f); break;
  }
  return text;
}

std::string Question(const SyncBand& b, int n, const std::string& name, std::uint32_t pc, std::uint32_t unit) {
  return "A frequency " + std::string(b.name) + " " + std::to_string(n) + " " + name + " " +
         FrequencyText(b.unit, pc, true) + " on PC\n\r had been change to " + FrequencyText(b.unit, unit, false) +
         " on Main unit.\n\r\n\rDo you need change ?";
}

std::string ProgressText(const SyncBand& b, int n) {
  char text[64];
  std::snprintf(text, sizeof text, "%s %2d setting in progress", b.name, n);
  return text;
}

int RunQuestion(const std::string& message) {
  CFreqMismatchDlg dlg;
  dlg.m_strMessage = message;
  dlg.DoModal();
  return dlg.m_nAnswer;
}

}  // namespace

// A preset differs when the PC knows a frequency and the tuner answered
// another one; a preset the tuner did not answer is left alone.
static bool Differs(std::uint32_t pc, int unit) {
  return pc != 0 && unit != CTuner::kNoFrequency && pc != static_cast<std::uint32_t>(unit);
}

int CStationDatabase::ComparePresets() {
  CTuner* tuner = m_n.tuner;
  std::array<int, 5> differing{};
  int total = 0;
  for (const SyncBand& b : kSyncBands)
    for (int n = 1; n <= GetPresetCount(b.band); ++n)
      if (Differs(GetPresetFrequency(n, b.band), tuner->GetPresetFrequency(b.band, n))) {
        ++differing[static_cast<std::size_t>(b.band)];
        ++total;
      }
  if (total == 0) return 0;

  if (m_n.document != nullptr) m_n.document->NotifyMdDialog(1);
  const FunctionSlot previous = m_n.mainUnit != nullptr ? m_n.mainUnit->GetCurrentSlot() : slot::kNone;
  if (m_n.link != nullptr) CDeviceCommand(unit::kMainUnit, m_n.link).SelectFunction(kTunerCode);

  const MismatchQuestion ask = m_ask ? m_ask : MismatchQuestion(RunQuestion);
  int answer = -1;
  for (const SyncBand& b : kSyncBands) {
    std::unique_ptr<CPresetProgress> progress;
    int written = 0;
    for (int n = 1; n <= GetPresetCount(b.band); ++n) {
      const std::uint32_t pc = GetPresetFrequency(n, b.band);
      const int unit = tuner->GetPresetFrequency(b.band, n);
      if (!Differs(pc, unit)) continue;
      if (answer != 0 && answer != 3) {
        // Closed without a button: the answer stays as it was (none before
        // the first button leaves the preset unchanged).
        const int given = ask(Question(b, n, GetPresetName(n, b.band), pc, static_cast<std::uint32_t>(unit)));
        if (given >= 0 && given <= 3) answer = given;
      }
      if (answer == 0 || answer == 1) {
        tuner->WritePreset(b.band, static_cast<int>(pc));
        tuner->MemorizePreset(b.band, n);
        if (answer == 0 && !progress) {
          progress = m_n.document != nullptr ? m_n.document->CreatePresetProgress() : nullptr;
          if (!progress) progress = std::make_unique<CPresetProgress>();
          progress->Begin(ProgressText(b, n), 0, differing[static_cast<std::size_t>(b.band)] - written);
        }
        if (progress) {
          progress->SetText(ProgressText(b, n));
          progress->StepIt();
        }
        ++written;
      } else if (answer == 2 || answer == 3) {
        SetPresetName(n, b.band, {});
        SetPresetUrl(n, b.band, {});
        SetPresetFrequency(n, b.band, static_cast<std::uint32_t>(unit));
      }
    }
    if (progress) progress->End();
  }

  if (m_n.document != nullptr) m_n.document->NotifyMdDialog(0);
  if (m_n.mainUnit != nullptr) m_n.mainUnit->SelectFunction(previous);
  return total;
}

void CStationDatabase::SyncWithUnit() {
  if (m_n.tuner == nullptr) return;
  CWaitCursor wait(m_n.document);
  m_nSyncing = 1;
  {
    // What the comparison changed is saved once; nothing when it changed nothing.
    SaveHold hold(*this);
    m_n.tuner->ReadAllPresets();
    ComparePresets();
  }
  m_nSyncing = 0;
}
