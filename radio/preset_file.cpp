// The preset files and station lists: reading and writing.
#include "radio/preset_file.h"
#include "radio/text_scan.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

using textscan::IsControl;
using textscan::IsDigit;
using textscan::SkipLine;
using textscan::StartsWith;


// The separators of one file kind.
struct PresetFileFormat {
  // The three strings serve writing only. Reading goes by the key's beginning and the first "=",
  // so one reader takes either spacing.
  const char* tel;        // the key and separator before the value
  const char* jacketSam;
  const char* jacketOrg;
  bool blankAfterFrequency;
  bool fmFrequency;
};

// Indexed by the value of PresetFileKind, so the rows must stay in the enum's order: FM, AM, AM2.
constexpr std::array<PresetFileFormat, 3> kFormats{{
    {"Tel\t=\t", "JacketSAM = ", "JacketORG = ", true, true},      // FM_Preset.INF
    {"Tel\t\t=\t", "JacketSAM\t=\t", "JacketORG\t=\t", true, false},  // AM_Preset.INF
    {"Tel\t\t=\t", "JacketSAM\t=\t", "JacketORG\t=\t", false, false}, // AM2_Preset.INF
}};

const PresetFileFormat& FormatOf(PresetFileKind kind) { return kFormats[static_cast<std::size_t>(kind)]; }

// The key lines in the order they are written; a line is recognised by its
// beginning, the first match winning.
struct PresetKeyRow {
  const char* key;
  std::string StationPreset::*field;
};
// WritePresetFile pairs these rows by index with its own array of key texts, and kReadOrder holds
// indexes into them. A row added or moved here needs the same change in both.
constexpr std::array<PresetKeyRow, 6> kPresetKeys{{
    {"BCS_Info", &StationPreset::bcsInfo},
    {"Address", &StationPreset::address},
    {"Tel", &StationPreset::tel},
    {"URL", &StationPreset::url},
    {"JacketSAM", &StationPreset::jacketSam},
    {"JacketORG", &StationPreset::jacketOrg},
}};
// Read in this order (JacketORG before JacketSAM); both are distinct, so
// the written order above reads back the same.
constexpr std::array<int, 6> kReadOrder{0, 1, 2, 3, 5, 4};

// The value of the key line starting at `pos`.
std::string KeyValue(std::string_view b, std::size_t pos) {
  while (pos < b.size() && b[pos] != '=' && b[pos] != '\n') ++pos;
  // The search for "=" stops at the line feed, so a key line without one gives an empty value
  // instead of taking the next line's.
  if (pos >= b.size() || b[pos] != '=') return {};
  ++pos;
  while (pos < b.size() && b[pos] != '\n' && (b[pos] == ' ' || IsControl(b[pos]))) ++pos;
  if (pos >= b.size() || b[pos] == '\n') return {};
  // The value runs to the carriage return or another control character. Spaces inside and behind
  // it are kept: "Tel\t=\t01 23\r\n" gives "01 23".
  const std::size_t start = pos;
  while (pos < b.size() && !IsControl(b[pos])) ++pos;
  return std::string(b.substr(start, pos - start));
}

// Leaves *pos behind the digits. Without a digit the result is 0 and *pos stays put; a number
// beyond 32 bits wraps around without notice.
std::uint32_t ReadDecimal(std::string_view text, std::size_t* pos) {
  std::uint32_t v = 0;
  while (*pos < text.size() && IsDigit(text[*pos])) v = v * 10u + static_cast<std::uint32_t>(text[(*pos)++] - '0');
  return v;
}

// The frequency line at `pos`: frequency, name and second text; *pos ends
// behind the line.
void ReadFrequencyLine(std::string_view b, bool fm, std::size_t* pos, StationPreset* p) {
  std::size_t at = *pos;
  if (fm) {
    std::size_t used = 0;
    p->frequency = ReadFmFrequency(b.substr(at), &used);
    at += used;
  } else {
    p->frequency = ReadDecimal(b, &at);
  }
  while (at < b.size() && b[at] != ',' && b[at] != '\n') ++at;
  // Without a comma the line holds a frequency only, and the name and second text keep what the
  // caller put there.
  if (at < b.size() && b[at] == ',') {
    ++at;
    // The name never reaches into the next line: an empty name stops at
    // the line's end.
    while (at < b.size() && b[at] != '\n' && (b[at] == ' ' || IsControl(b[at]))) ++at;
    // A comma ends the name because it opens the second text; a name that holds a comma is
    // therefore split on reading.
    const std::size_t start = at;
    while (at < b.size() && b[at] != ',' && !IsControl(b[at])) ++at;
    p->name.assign(b.substr(start, at - start));
    if (at < b.size() && b[at] == ',') {
      const std::size_t s2 = ++at;
      // A space ends the second text only at the end of the buffer or before a character below
      // '0', such as another space. "Abc Def" stays whole, while "Abc  Def" gives "Abc". The cast
      // keeps bytes from 0x80 up from counting as negative.
      while (at < b.size() && b[at] != ',' && !IsControl(b[at]) &&
             !(b[at] == ' ' && (at + 1 >= b.size() || static_cast<unsigned char>(b[at + 1]) < '0')))
        ++at;
      p->second.assign(b.substr(s2, at - s2));
    }
  }
  *pos = at;
  SkipLine(b, pos);
}

}  // namespace

std::uint32_t ReadFmFrequency(std::string_view text, std::size_t* end) {
  std::size_t pos = 0;
  std::uint32_t v = 0;
  int afterPoint = -1;  // digits after the point, -1 without one
  while (pos < text.size()) {
    const char c = text[pos];
    if (IsDigit(c)) {
      v = v * 10u + static_cast<std::uint32_t>(c - '0');
      if (afterPoint >= 0) ++afterPoint;
    } else if (c == '.' && afterPoint < 0) {
      // Only the first point is taken; a second one ends the number like any other character.
      afterPoint = 0;
    } else {
      break;
    }
    ++pos;
  }
  if (end != nullptr) *end = pos;
  // One digit after the point counts tenths of a MHz and is scaled up: "87.5" collects 875 and
  // gives 8750. "87.50" collects 8750 and stays as it is.
  return afterPoint == 1 ? v * 10u : v;
}

int ReadPresetBlocks(std::string_view b, PresetFileKind kind, std::span<StationPreset> presets) {
  const bool fm = FormatOf(kind).fmFrequency;
  std::size_t pos = 0;
  int read = 0;
  while (static_cast<std::size_t>(read) < presets.size() && pos < b.size()) {
    StationPreset& p = presets[static_cast<std::size_t>(read)];
    p = StationPreset{};
    bool complete = false;
    while (pos < b.size()) {
      // Checked at the start of a line only, which holds because both SkipLine and
      // ReadFrequencyLine leave pos there.
      if (IsDigit(b[pos])) {
        ReadFrequencyLine(b, fm, &pos, &p);
        complete = true;
        break;
      }
      for (int k : kReadOrder) {
        const PresetKeyRow& row = kPresetKeys[static_cast<std::size_t>(k)];
        if (StartsWith(b, pos, row.key)) {
          // KeyValue gets pos by value, so the SkipLine below still starts from this line. When a
          // key occurs twice in a block, the later line wins, even with an empty value.
          p.*row.field = KeyValue(b, pos);
          break;
        }
      }
      SkipLine(b, &pos);
    }
    // Lines at the end of the file with no frequency line behind them make no block and are not
    // counted.
    if (!complete) break;
    ++read;
  }
  return read;
}

std::string WritePresetFile(PresetFileKind kind, std::string_view areaAll, std::span<const StationPreset> presets) {
  const PresetFileFormat& f = FormatOf(kind);
  std::string out;
  if (kind == PresetFileKind::kFm) {
    out += "AREA = ";
    out += areaAll;
    out += "\r\n\r\n";
  }
  for (const StationPreset& p : presets) {
    // Must match kPresetKeys row by row, as the loop below uses one index for both.
    const std::array<std::string_view, 6> keys{"BCS_Info\t=\t", "Address\t=\t", f.tel,
                                               "URL\t=\t",      f.jacketSam,    f.jacketOrg};
    for (std::size_t k = 0; k < kPresetKeys.size(); ++k) {
      const std::string& value = p.*kPresetKeys[k].field;
      // An omitted line reads back as empty, since the reader clears each preset before filling
      // it.
      if (value.empty()) continue;
      out += keys[k];
      out += value;
      out += "\r\n";
    }
    // FM goes out with two decimals, so 8705 becomes "87.05" and reads back unchanged. A preset
    // with frequency 0 still gets its line ("0.00" or "0"); it ends the block and so keeps the
    // later presets in their places.
    char number[32];
    if (f.fmFrequency)
      std::snprintf(number, sizeof number, "%u.%02u,   ", p.frequency / 100u, p.frequency % 100u);
    else
      std::snprintf(number, sizeof number, "%u,   ", p.frequency);
    out += number;
    out += p.name;
    out += f.blankAfterFrequency ? "\r\n\r\n" : "\r\n";
  }
  return out;
}

std::string ReadKeyLineValue(std::string_view buffer, std::size_t lineStart) { return KeyValue(buffer, lineStart); }

// A record is the preset number, then fields each led by a comma, then the frequency.
// "12,BAND=FM,STNAME=Abc,87.5" gives preset 12, band "FM", station "Abc" and frequency 8750.
std::vector<AreaStation> ReadAreaFile(std::string_view b) {
  std::vector<AreaStation> out;
  std::size_t pos = 0;
  while (pos < b.size()) {
    const std::size_t line = pos;
    SkipLine(b, &pos);
    if (!IsDigit(b[line])) continue;
    const std::string_view text = b.substr(line, pos - line);
    AreaStation s;
    std::size_t at = 0;
    s.preset = static_cast<int>(ReadDecimal(text, &at));
    while (at < text.size() && text[at] == ',') {
      ++at;
      // A field that begins with a digit is the frequency and ends the record. BAND must stand
      // before it, because the band selects the unit; with no known band the frequency stays 0.
      if (at < text.size() && IsDigit(text[at])) {
        const std::string_view rest = text.substr(at);
        if (s.band == "FM" || s.band == "fm") {
          s.frequency = ReadFmFrequency(rest, nullptr);
        } else {
          static constexpr std::array<std::string_view, 8> kKhz{"AM", "am", "LW", "lw", "SW", "sw", "MW", "mw"};
          for (std::string_view k : kKhz)
            if (s.band == k) s.frequency = ReadDecimal(text, &at);
        }
        break;
      }
      const std::size_t eq = text.find('=', at);
      const std::size_t comma = text.find(',', at);
      // A key field needs its "=" and a comma behind the value. Otherwise reading of the line
      // stops, and the record is kept with the fields found so far.
      if (eq == std::string_view::npos || comma == std::string_view::npos || comma < eq) break;
      const std::string_view key = text.substr(at, eq - at);
      std::string value(text.substr(eq + 1, comma - eq - 1));
      if (key.starts_with("BAND")) s.band = std::move(value);
      else if (key.starts_with("STNAME")) s.station = std::move(value);
      else if (key.starts_with("URL")) s.url = std::move(value);
      else if (key.starts_with("AREA")) s.area = std::move(value);
      // Back on the comma behind the value, which the loop condition expects before the next
      // field.
      at = comma;
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::string ReadAreaAll(std::string_view b) {
  std::size_t pos = 0;
  while (pos < b.size()) {
    const std::size_t line = pos;
    SkipLine(b, &pos);
    if (!StartsWith(b, line, "AreaAll")) continue;
    const std::string_view text = b.substr(line, pos - line);
    const std::size_t open = text.find('"');
    // Without a first quote, close takes over npos, so the one test below covers either quote
    // missing. The search stays within this line's text.
    const std::size_t close = open == std::string_view::npos ? open : text.find('"', open + 1);
    if (close == std::string_view::npos) return "SyntaxErr!=";
    return std::string(text.substr(open + 1, close - open - 1));
  }
  return {};
}
