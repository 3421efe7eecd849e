#include "timer/program_form.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "timer/timer_texts.h"

namespace timer {

namespace {

constexpr int kSourceTapeA = 6;
constexpr int kSourceCsBs = 7;
constexpr int kNoValue = 0xFF;
constexpr int kDiscAll = 15;
constexpr int kDiscMask = 0x0F;      // the disc in the record disc-and-mode byte
constexpr int kRecModeMask = 0xC0;   // the recording mode in it
constexpr int kDaily = 1;

// The preset items' band order and the label of a preset without a name.
struct PresetBand {
  int band;
  const char* label;
};
constexpr PresetBand kPresetBands[] = {
    {kBandFm, "FM"}, {kBandAm, "AM"}, {kBandMw, "AM"}, {kBandSw, "SW"}, {kBandLw, "LW"},
};

std::string FormatNumbered(const char* fmt, const std::string& s, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, s.c_str(), n);
  return buf;
}

std::string OfferMdName(const SourceOffer& o) { return o.secondMdDeck ? "MD B" : "MD"; }

void AddTuner(const SourceOffer& o, std::vector<SourceItem>& items) {
  if (!o.tuner) return;
  items.push_back({"TUNER", kSourceTuner, kDetailTunerBand, false});
  for (const PresetBand& b : kPresetBands) {
    for (int n = 1; n <= o.presetCount[b.band]; ++n) {
      std::string name = o.presetName ? o.presetName(n, b.band) : std::string();
      if (name.empty()) name = FormatNumbered("%s %2d", b.label, n);
      items.push_back({name, kSourceTuner, b.band * 32 + n, true});
    }
  }
}

}  // namespace

bool IsTapeRecordText(const std::string& text) { return text == "TAPE" || text == "TAPE B"; }

std::vector<SourceItem> SourceItems(const SourceOffer& o, bool recordDialog) {
  std::vector<SourceItem> items;
  AddTuner(o, items);
  if (!recordDialog) {
    if (o.cd) items.push_back({"CD", kSourceCd, 0, false});
    if (o.dvd) items.push_back({"DVD", kSourceDvd, 0, false});
    if (o.md) items.push_back({OfferMdName(o), kSourceMd, 0, false});
    // A single-deck tape unit names its deck "TAPE"; that deck plays as B
    // whenever B is present.
    if (o.tapeB) items.push_back({o.singleTapeDeck ? "TAPE" : "TAPE B", kSourceTapeB, kDetailKept, false});
    if (o.tapeA)
      items.push_back({o.singleTapeDeck ? "TAPE" : "TAPE A", o.singleTapeDeck && o.tapeB ? kSourceTapeB : kSourceTapeA,
                       kDetailKept, false});
  }
  // The record dialog sends CS/BS with no detail (0xFF).
  if (o.csbs) items.push_back({"CS/BS", kSourceCsBs, recordDialog ? kNoValue : kDetailKept, false});
  return items;
}

std::vector<RecordItem> RecordItems(const SourceOffer& o) {
  std::vector<RecordItem> items;
  if (o.md) {
    const std::string md = OfferMdName(o);
    if (o.mdDiscSlots <= 1) {
      items.push_back({md, kDeckMd, 0});
    } else {
      for (int n = 1; n <= o.mdDiscSlots; ++n) items.push_back({FormatNumbered("%s %d", md, n), kDeckMd, n});
      items.push_back({md + " ALL", kDeckMd, kDiscAll});
    }
  }
  if (o.tapeB) items.push_back({o.singleTapeDeck ? "TAPE" : "TAPE B", kDeckTape, kNoValue});
  return items;
}

std::vector<std::string> RecModeItems(const SourceOffer& o, bool tape) {
  if (tape) return {};
  if (o.mdLongPlay) return {"STEREO", "LP2", "LP4", "MONO"};
  return {"STEREO", "MONO"};
}

std::string StoredPresetText(int detail, const SourceOffer& o) {
  // The band names by band code, the tuner's own five and two more.
  static constexpr const char* kBandNames[] = {"FM", "AM", "LW", "MW", "SW", "TV", "UKV"};
  const int band = (detail >> 5) & 0x07, number = detail & 0x1F;
  if (band <= kBandSw && o.presetName) {
    std::string name = o.presetName(number, band);
    if (!name.empty()) return name;
  }
  if (band >= static_cast<int>(std::size(kBandNames))) return TunerText(detail, nullptr);
  return FormatNumbered("%s %d", kBandNames[band], number);
}

SourceChoice StoredSourceChoice(const StoredTimerProgram& p, bool stored, const std::vector<SourceItem>& items,
                                const SourceOffer& o) {
  const int code = p.SourceCode();
  if (!stored || code > kSourceDvd) return {std::string(10, ' '), -1};
  if (code == kSourceTuner) {
    const bool bandOnly = (p.sourceDetail & 0x1F) == kPresetBandOnly;
    // The list opens on the item of the program's own band and preset.
    int index = -1;
    for (std::size_t i = 0; i < items.size() && index < 0; ++i)
      if (items[i].code == kSourceTuner && items[i].preset != bandOnly && (bandOnly || items[i].detail == p.sourceDetail))
        index = static_cast<int>(i);
    if (bandOnly) return {"TUNER", index};
    return {StoredPresetText(p.sourceDetail, o), index};
  }
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].code == code) return {items[i].text, static_cast<int>(i)};
  if ((code == kSourceTapeB || code == kSourceTapeA) && o.singleTapeDeck) return {"TAPE", -1};
  if (code == kSourceMd) return {OfferMdName(o), -1};
  return {SourceDialogName(code), -1};
}

std::string StoredRecordText(const StoredTimerProgram& p, const SourceOffer& o) {
  const int deck = p.RecordDeck();
  if (deck == kDeckTape) return o.singleTapeDeck ? "TAPE" : "TAPE B";
  if (deck != kDeckMd) return {};
  const int disc = p.recordDiscMode & kDiscMask;
  const std::string md = OfferMdName(o);
  if (disc == kDiscAll) return md + " ALL";
  if (o.mdDiscSlots >= 2) return FormatNumbered("%s %d", md, disc);
  return md;
}

CTimerProgram StartingProgram(const StoredTimerProgram& p, bool stored) {
  CTimerProgram v;
  if (!stored) return v;
  v.v = {p.number,      p.repeat,  p.startWeekday,     p.startHour,  p.startMinute,       p.endWeekday,
         p.endHour,     p.endMinute, p.SourceCode(),   p.sourceDetail, p.RecordDeck(), p.recordDiscMode};
  return v;
}

namespace {

int RepeatIndex(const std::string& text) {
  for (int i = 0; i < static_cast<int>(std::size(kRepeatNames)); ++i)
    if (text == kRepeatNames[i]) return i;
  return -1;
}

// The deck and disc byte of a record text (without the recording mode).
RecordItem RecordFromText(const std::string& text, const SourceOffer& o) {
  if (IsTapeRecordText(text)) return {text, kDeckTape, kNoValue};
  if (text.rfind("MD", 0) != 0) return {text, kNoValue, kNoValue};
  if (text == "MD ALL" || text == "MD B ALL") return {text, kDeckMd, kDiscAll};
  const std::size_t from = text.rfind("MD B ", 0) == 0 ? 5 : 3;
  if (text.size() <= from) return {text, kDeckMd, o.mdDiscSlots > 1 ? 1 : 0};
  return {text, kDeckMd, std::atoi(text.c_str() + from)};
}

int RecModeBits(const std::string& text) {
  if (text == "MONO") return 0x80;
  if (text == "LP2") return 0x40;
  if (text == "LP4") return 0xC0;
  return 0;
}

}  // namespace

BuiltProgram BuildProgram(const ProgramForm& f, const CTimerProgram& starting, const std::vector<SourceItem>& items,
                          const SourceOffer& o) {
  BuiltProgram out;
  auto& v = out.program.v;
  v = starting.v;
  v[0] = f.number;
  v[1] = kDaily;
  v[2] = v[5] = v[10] = v[11] = kNoValue;
  const int repeat = RepeatIndex(f.modeText);
  if (f.record && repeat < 0) return {kIdsNoMode, out.program};
  // A daily program's weekdays are not its own: only the times count.
  const bool weekdays = f.record && repeat != kDaily;
  const bool sameDay = !weekdays || f.startWeekday == f.endWeekday;
  if (sameDay && f.startHour == f.endHour && f.startMinute == f.endMinute) return {kIdsSameTimes, out.program};
  // A new program shows blanks until a source is chosen.
  if (f.sourceText.find_first_not_of(' ') == std::string::npos) return {kIdsNoSource, out.program};
  RecordItem record;
  if (f.record) {
    if (f.recordText.empty()) return {kIdsNoRecord, out.program};
    record = RecordFromText(f.recordText, o);
    if (record.deck != kDeckTape && f.recModeText.empty()) return {kIdsNoRecordMode, out.program};
  }

  // The source: the chosen item while the box still shows it; "TUNER" on
  // the tuner's band; any other text keeps the starting program's source.
  const bool chosen = f.sourceChoice >= 0 && f.sourceChoice < static_cast<int>(items.size()) &&
                      items[static_cast<std::size_t>(f.sourceChoice)].text == f.sourceText;
  if (chosen) {
    const SourceItem& item = items[static_cast<std::size_t>(f.sourceChoice)];
    v[8] = item.code;
    v[9] = item.detail >= 0                 ? item.detail
           : item.detail == kDetailKept ? starting.v[9]
                                        : f.tunerBand * 32 + kPresetBandOnly;
  } else if (f.sourceText == "TUNER") {
    v[8] = kSourceTuner;
    v[9] = f.tunerBand * 32 + kPresetBandOnly;
  } else {
    // A disc source the stereo no longer offers still shows its name: it
    // goes as that source with no disc given, as the offered items do.
    static constexpr struct {
      const char* prefix;
      int code;
    } kDiscSources[] = {{"CD", kSourceCd}, {"DVD", kSourceDvd}, {"MD", kSourceMd}};
    for (const auto& d : kDiscSources)
      if (f.sourceText.rfind(d.prefix, 0) == 0) v[8] = d.code, v[9] = 0;
  }
  // An offered source left as the dialog opened it keeps the detail the
  // stereo holds for it: the items give no disc and "TUNER" the tuner's
  // band of now, which the user did not choose.
  const bool sourceKept = !f.openSourceText.empty() && f.sourceText == f.openSourceText &&
                          f.sourceChoice == f.openSourceChoice && starting.v[8] == v[8];
  if (sourceKept && (chosen || f.sourceText == "TUNER")) v[9] = starting.v[9];
  v[3] = f.startHour;
  v[4] = f.startMinute;
  v[6] = f.endHour;
  v[7] = f.endMinute;
  if (!f.record) return out;

  v[1] = repeat;
  if (weekdays) {
    v[2] = f.startWeekday;
    v[5] = f.endWeekday;
  }
  v[10] = record.deck;
  // The stored disc stays while the record choice is the one the dialog
  // opened with; only the recording mode comes from its list then.
  const bool keptDisc = record.deck == kDeckMd && starting.v[10] == kDeckMd && !f.openRecordText.empty() &&
                        f.recordText == f.openRecordText;
  const int disc = keptDisc ? starting.v[11] & ~kRecModeMask & 0xFF : record.disc;
  v[11] = record.deck == kDeckTape ? kNoValue : (disc | RecModeBits(f.recModeText)) & 0xFF;
  return out;
}

}  // namespace timer
