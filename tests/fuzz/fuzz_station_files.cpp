// The radio's files over any bytes: the three kinds of tuner preset file,
// AREA.INF and FM.INF, the web radio's preset file and its built-in list.
// The first byte picks the kind. Every reader stays inside the buffer (it
// is handed a copy that ends exactly there), and a preset file the check
// accepts reads back, once written again, as a file the check accepts.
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
      const bool parses = PresetFileParses(buffer, file);
      std::array<StationPreset, 20> presets{};
      const int read = ReadPresetBlocks(buffer, file, presets);
      if (read < 0 || read > 20) std::abort();
      if (parses && IsStationText(buffer)) {
        const std::string again = WritePresetFile(file, "Area", presets);
        if (IsStationText(again) && !PresetFileParses(again, file)) std::abort();
      }
      break;
    }
    case 3:
      ReadAreaFile(buffer);
      ReadAreaAll(buffer);
      break;
    case 4: {
      WebRadioPresetsParse(buffer);
      std::array<WebRadioStation, kWebRadioStations> stations{};
      const int read = ReadWebRadioPresets(buffer, stations);
      if (read < 0 || read > kWebRadioStations) std::abort();
      std::array<WebRadioStation, kWebRadioStations> back{};
      const std::string again = WriteWebRadioPresets(stations);
      if (IsStationText(again) && !WebRadioPresetsParse(again)) std::abort();
      ReadWebRadioPresets(again, back);
      break;
    }
    case 5:
      if (ReadDefaultWebRadioStations(buffer).size() > static_cast<std::size_t>(kWebRadioStations)) std::abort();
      break;
  }
  return 0;
}
