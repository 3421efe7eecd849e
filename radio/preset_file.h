#pragma once
// The tuner's preset files and the shipped station lists, as bytes.
//
// Preset files (FM_Preset.INF, AM_Preset.INF, AM2_Preset.INF) are CR LF
// text: FM_Preset.INF starts with an area line, then one block per preset
// in preset order: key lines (BCS_Info, Address, Tel, URL, JacketSAM,
// JacketORG; written only when not empty) and one frequency line with the
// station name. The three files differ in a few separators only
// (PresetFileFormat). AREA.INF holds one station record per line beginning
// with a digit; FM.INF gives the whole-country area name on its "AreaAll"
// line.
//
// The readers never read past the buffer they are given.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One preset of the PC's side.
struct StationPreset {
  std::uint32_t frequency = 0;  // FM in 10 kHz, the other bands in kHz; 0 none
  std::string name;
  std::string second;  // a further text of the frequency line; never written
  std::string bcsInfo;
  std::string address;
  std::string tel;
  std::string url;
  std::string jacketSam;
  std::string jacketOrg;

  bool operator==(const StationPreset&) const = default;
};

// One record of AREA.INF.
struct AreaStation {
  std::string area;
  std::string station;
  std::string band;  // "FM", "AM", "LW", "SW", "MW" in either case
  std::string url;
  int preset = 0;
  std::uint32_t frequency = 0;
};

enum class PresetFileKind { kFm, kAm, kAm2 };

// The preset blocks of a file into presets[0..], at most presets.size();
// returns how many blocks were read. Lines that do not begin with a digit
// are key lines (those of other keys, the area line among them, are
// skipped); the first line that begins with a digit ends the block. A file
// with fewer blocks leaves the presets behind them as they were.
int ReadPresetBlocks(std::string_view buffer, PresetFileKind kind, std::span<StationPreset> presets);

// The whole file: for FM the area line with `areaAll`, then one block per
// preset.
std::string WritePresetFile(PresetFileKind kind, std::string_view areaAll, std::span<const StationPreset> presets);

// A frequency in MHz as the preset files and AREA.INF write it ("87.5",
// "87.50", "90"), in 10 kHz steps; *end is set behind what was read.
std::uint32_t ReadFmFrequency(std::string_view text, std::size_t* end);

// The value of the key line starting at `lineStart`: from the first
// character behind "=" that is neither a space nor a control character up
// to the next control character; empty when the line ends first.
std::string ReadKeyLineValue(std::string_view buffer, std::size_t lineStart);

// The records of AREA.INF, in file order.
std::vector<AreaStation> ReadAreaFile(std::string_view buffer);

// The text between the first two double quotes of FM.INF's "AreaAll" line;
// "SyntaxErr!=" when a quote is missing, empty without such a line.
std::string ReadAreaAll(std::string_view buffer);
