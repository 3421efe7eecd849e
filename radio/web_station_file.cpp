/*
 * Converts the web radio's two files between bytes and station records. The preset reader cuts its
 * buffer into blocks, each filling the next station, and the writer produces one such block per
 * station. The built-in list is read by a separate scan from number to number. Each reader moves a
 * position forward through the caller's buffer, and nothing is kept between calls.
 */
#include "radio/web_station_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "radio/data_file.h"
#include "radio/preset_file.h"
#include "radio/text_scan.h"

namespace {

using textscan::IsControl;
using textscan::IsDigit;
using textscan::SkipLine;
using textscan::StartsWith;


// Needs pos inside the buffer and at the start of a line. A CR counts when an LF follows or the
// buffer ends there, but not before other text.
bool IsBlankLine(std::string_view b, std::size_t pos) {
  return b[pos] == '\n' || (b[pos] == '\r' && (pos + 1 >= b.size() || b[pos + 1] == '\n'));
}

// Ties a key to the member that holds its text, so that reader and writer share one table.
struct StationKeyRow {
  std::string_view key;
  std::string WebRadioStation::*field;
};
// Written in this order.
constexpr std::array<StationKeyRow, 4> kStationKeys{{
    {"Stname", &WebRadioStation::name},
    {"URL", &WebRadioStation::url},
    {"JacketSAM", &WebRadioStation::jacketSam},
    {"JacketORG", &WebRadioStation::jacketOrg},
}};

// A number read as ReadFmFrequency reads it, held within 32 signed bits
// (a longer run of digits stays at the largest value).
std::int32_t ReadBoundedNumber(std::string_view text, std::size_t* used) {
  std::size_t end = 0;
  while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) ++end;
  const std::uint32_t value = ReadFmFrequency(text.substr(0, std::min<std::size_t>(end, 9)), nullptr);
  if (used != nullptr) *used = end;
  // Dots are not counted as digits. 1234567890 has ten digits and becomes 2147483647, while `used`
  // covers the whole run so that the caller gets past it.
  const bool tooLong = std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), IsDigit) > 9;
  return tooLong ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}

// The link of the "Link" line at `pos`: the number at its first digit,
// negative when a minus sign stands right before it.
std::int32_t ReadLink(std::string_view b, std::size_t pos) {
  while (pos < b.size() && b[pos] != '\n' && !IsDigit(b[pos])) ++pos;
  // A line without a digit gives -1, the same as a station's initial link.
  if (pos >= b.size() || !IsDigit(b[pos])) return -1;
  const bool negative = pos > 0 && b[pos - 1] == '-';
  const std::int32_t value = ReadBoundedNumber(b.substr(pos), nullptr);
  return negative ? -value : value;
}

}  // namespace

int ReadWebRadioPresets(std::string_view b, std::span<WebRadioStation> stations) {
  std::size_t pos = 0;
  int read = 0;
  while (static_cast<std::size_t>(read) < stations.size() && pos < b.size()) {
    // A fresh record for each block: keys the block lacks stay empty and the link stays -1,
    // whatever the slot held before.
    WebRadioStation s;
    bool any = false;
    while (pos < b.size()) {
      if (IsBlankLine(b, pos)) {  // ends the block
        SkipLine(b, &pos);
        // A blank line alone counts as an empty station, so the stations after it keep their
        // numbers.
        any = true;
        break;
      }
      if (StartsWith(b, pos, "Link")) {
        s.link = ReadLink(b, pos);
        SkipLine(b, &pos);
        // The blank line after a Link line belongs to the same block. Left in place, it would be
        // read as an empty station and push station 2 into slot 3.
        if (pos < b.size() && IsBlankLine(b, pos)) SkipLine(b, &pos);
        any = true;
        break;
      }
      for (const StationKeyRow& row : kStationKeys) {
        if (StartsWith(b, pos, row.key)) {
          s.*row.field = ReadKeyLineValue(b, pos);
          any = true;
          break;
        }
      }
      SkipLine(b, &pos);
    }
    // Reached without a known line only at the end of the buffer, so trailing unknown text adds no
    // station. A last block cut off after one key line is still kept.
    if (!any) break;
    stations[static_cast<std::size_t>(read++)] = std::move(s);
  }
  return read;
}

std::string WriteWebRadioPresets(std::span<const WebRadioStation> stations) {
  static constexpr std::array<std::string_view, 4> kForms{"Stname\t\t=\t", "URL\t\t=\t", "JacketSAM\t=\t",
                                                          "JacketORG\t=\t"};
  std::string out;
  for (const WebRadioStation& s : stations) {
    // kForms runs parallel to kStationKeys, so a new key needs an entry at the same place in both.
    for (std::size_t k = 0; k < kStationKeys.size(); ++k) {
      const std::string& value = s.*kStationKeys[k].field;
      if (value.empty()) continue;
      out += kForms[k];
      out += value;
      out += "\r\n";
    }
    char link[40];
    // The longest result is 10 characters before the number, 11 for the number and 4 for the line
    // ends, 25 in all, which fits the buffer.
    std::snprintf(link, sizeof link, "Link \t\t= \t%d\r\n\r\n", static_cast<int>(s.link));
    out += link;
  }
  return out;
}

std::vector<DefaultWebRadioStation> ReadDefaultWebRadioStations(std::string_view b) {
  std::vector<DefaultWebRadioStation> out;
  std::size_t pos = 0;
  while (pos < b.size() && !IsDigit(b[pos])) ++pos;
  while (out.size() < static_cast<std::size_t>(kWebRadioStations) && pos < b.size() && IsDigit(b[pos])) {
    DefaultWebRadioStation d;
    // Nine digits fit 32 signed bits; from the tenth on the number stays at the largest value.
    for (int digits = 0; pos < b.size() && IsDigit(b[pos]); ++pos, ++digits)
      d.number = digits < 9 ? d.number * 10 + (b[pos] - '0') : std::numeric_limits<std::int32_t>::max();
    while (pos < b.size() && b[pos] != ',') ++pos;
    if (pos < b.size()) ++pos;
    // Fields up to the link, the first that begins with a digit.
    bool linkRead = false;
    while (pos < b.size() && !IsControl(b[pos])) {
      // For 3,STNAME=Jazz,URL=abc,7, the loop takes the name, then the address, and stops at 7 as
      // the link.
      if (IsDigit(b[pos])) {
        std::size_t used = 0;
        d.link = ReadBoundedNumber(b.substr(pos), &used);
        pos += used;
        linkRead = true;
        break;
      }
      const std::size_t start = pos;
      while (pos < b.size() && b[pos] != ',' && b[pos] != '\n') ++pos;
      const std::string_view field = b.substr(start, pos - start);
      // Splits at the first equals sign, so further ones stay part of the value; a field without
      // one gives an empty value.
      const std::size_t eq = field.find('=');
      const std::string value(eq == std::string_view::npos ? std::string_view{} : field.substr(eq + 1));
      if (field.starts_with("STNAME")) d.name = value;
      else if (field.starts_with("URL")) d.url = value;
      if (pos < b.size() && b[pos] == ',') ++pos;
    }
    out.push_back(std::move(d));
    if (!linkRead) SkipLine(b, &pos);
    // On to the next record: behind the next comma, at the next digit.
    while (pos < b.size() && b[pos] != ',' && b[pos] != '\n') ++pos;
    while (pos < b.size() && !IsDigit(b[pos])) ++pos;
  }
  return out;
}
