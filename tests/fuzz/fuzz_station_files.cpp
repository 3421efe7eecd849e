// The radio's files over any bytes: the three kinds of tuner preset file,
// AREA.INF and FM.INF, the web radio's preset file and its built-in list.
// The first byte picks the kind. Every reader stays inside the buffer (it
// is handed a copy that ends exactly there), and what a preset file reads
// as, once written again, reads back the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "radio/data_file.h"
#include "radio/preset_file.h"
#include "radio/web_station_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int kind = data[0] % 6;
  const std::string buffer(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (kind) {
    case 0:
    case 1:
    case 2: {
      const auto file = static_cast<PresetFileKind>(kind);
      std::array<StationPreset, 20> presets{};
      const int read = ReadPresetBlocks(buffer, file, presets);
      if (read < 0 || read > 20) std::abort();
      if (IsStationText(buffer)) {
        // The second text is never written.
        for (StationPreset& p : presets) p.second.clear();
        std::array<StationPreset, 20> back{};
        if (ReadPresetBlocks(WritePresetFile(file, "Area", presets), file, back) != 20) std::abort();
        for (StationPreset& p : back) p.second.clear();
        if (back != presets) std::abort();
      }
      break;
    }
    case 3:
      ReadAreaFile(buffer);
      ReadAreaAll(buffer);
      break;
    case 4: {
      std::array<WebRadioStation, kWebRadioStations> stations{};
      const int read = ReadWebRadioPresets(buffer, stations);
      if (read < 0 || read > kWebRadioStations) std::abort();
      if (IsStationText(buffer)) {
        std::array<WebRadioStation, kWebRadioStations> back{};
        if (ReadWebRadioPresets(WriteWebRadioPresets(stations), back) != kWebRadioStations) std::abort();
        if (back != stations) std::abort();
      }
      break;
    }
    case 5:
      if (ReadDefaultWebRadioStations(buffer).size() > static_cast<std::size_t>(kWebRadioStations)) std::abort();
      break;
  }
  return 0;
}
