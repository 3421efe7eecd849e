#pragma once
// The web radio's preset file and its list of built-in stations, as bytes.
//
// WebRadio_Preset.INF is CR LF text with one block per station, stations 1
// to 20 in order: key lines (Stname, URL, JacketSAM, JacketORG; written only
// when not empty, read in any order) and a "Link" line, then a blank line.
// The Link line is always written, also for -1, and a blank line ends a
// block as well, so every station keeps its place.
//
// WebRadio_def.INF holds one record per station:
//   <number>,STNAME=<name>,URL=<url>,<link>,
//
// The readers never read past the buffer they are given.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kWebRadioStations = 20;

struct WebRadioStation {
  std::string name;
  std::string url;
  std::string jacketSam;  // the small picture's file name in the jacket folder
  std::string jacketOrg;  // the full-size picture's file name
  std::int32_t link = -1;

  bool operator==(const WebRadioStation&) const = default;
};

struct DefaultWebRadioStation {
  std::int32_t number = 0;
  std::string name;
  std::string url;
  std::int32_t link = 0;

  bool operator==(const DefaultWebRadioStation&) const = default;
};

// Reads blocks into stations[0..]; returns how many blocks were read.
// Stations without a block are left as they are.
int ReadWebRadioPresets(std::string_view buffer, std::span<WebRadioStation> stations);

std::string WriteWebRadioPresets(std::span<const WebRadioStation> stations);

// At most kWebRadioStations records, in file order.
std::vector<DefaultWebRadioStation> ReadDefaultWebRadioStations(std::string_view buffer);
