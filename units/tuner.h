#pragma once
// CTuner: the model of the stereo's tuner (0xC1). It keeps the number of
// presets of each band, the current station and the frequency of every
// preset; it sends the tuning keys, selects, writes and stores presets,
// rewrites a band's presets in a new order (UploadPresets, with the preset
// progress dialog), and follows the tuner's station reports: CUpdateHint
// (6, 23) to the views and the message 0x800A to the tuner window.
//
// Bands: 0 FM, 1 AM, 2 LW, 3 MW, 4 SW (5 and 6 exist only as counts). The
// preset tables hold 20 FM presets and 10 of every other band; a count the
// tuner reports beyond its band's table is cut to the table, so the presets
// beyond it are ignored.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "link/device_command_records.h"
#include "link/wire.h"
#include "link/program_messages.h"

class CCommDriver;
class CDeviceCommand;
class CUnitDocument;

class CTuner {
 public:
  static constexpr int kBandFm = 0;
  static constexpr int kBandAm = 1;
  static constexpr int kBandLw = 2;
  static constexpr int kBandMw = 3;
  static constexpr int kBandSw = 4;
  static constexpr int kEntryCount = 61;      // entry 0 the current station, 1..60 the presets
  static constexpr int kPresetValueCount = 20;
  static constexpr int kNoPreset = 255;
  static constexpr int kNoFrequency = -1;     // a preset not read
  static constexpr std::uint32_t kUploadStepSleepMs = 200;
  static constexpr const char* kUploadText = "TUNER PRESET setting in progress";

  // The current station.
  struct Station {
    std::uint8_t bandCode = 255;   // the first byte of the tuner's status
    std::uint8_t preset = 0;       // 255: not on a preset
    std::uint8_t flags = 0;        // station flags (below)
    std::uint8_t bandIndex = 255;  // the status flags' bits 0-2
    std::uint16_t frequency = 0;
  };
  // Station flags: bit 0 FM mono (status flag bit 7), bit 1 status bit 6,
  // bit 2 status bit 4, bit 3 status bit 5, bit 4 status bit 3, bits 5-6 the
  // tuner's 0xDD value, bit 7 kept.
  struct PresetEntry {
    std::uint8_t flags = 0;        // bit 0 mono, bit 1 station flag bit 4
    std::int32_t frequency = kNoFrequency;
  };
  struct BandListEntry {
    std::string name;
    int band = 255;
  };

  CTuner(int unitAddress, CCommDriver* link, CUnitDocument* document);
  virtual ~CTuner();
  CTuner(const CTuner&) = delete;
  CTuner& operator=(const CTuner&) = delete;

  // Clears the state, reads the counts, the current station and every
  // preset, and installs the tuner's discard lists: 0, or the failure of the
  // counts or of the station read.
  int Refresh();
  void ClearState();
  void ClearPresets();
  int ReadPresetCounts();
  // A count from its four-bit value: 2 or more gives twice the value, 0 and
  // 1 give 0.
  static int DecodePresetCount(int value);

  // Reads the status into the current station, then the 0xDD value into
  // flag bits 5-6; returns the result of the 0xDD request.
  int ReadCurrentStation();
  // The same into `record`, but a failed status read is returned at once.
  int ReadStation(Station* record);
  // A copy of the current station, corrected: band code above 6 (low four
  // bits) gives 128, a preset above its band's count (and not 255) gives 1,
  // flag bits 2 and 3 both set are both cleared, a band index above 6 gives 0.
  void GetCurrentStation(Station* out) const;

  int GetPresetCount(int band) const;          // bands 0 to 6; others 0
  int GetPresetFrequency(int band, int n) const;  // kNoFrequency above the count
  int GetBand() const;                         // the band index, 0 when above 6
  int GetPresetNo() const;                     // 1 when above its band's count (not 255)
  int GetFrequency() const { return m_station.frequency; }
  // Entry 1 to 60 of the preset table (an empty entry for other indexes).
  PresetEntry GetPresetEntry(int index) const;

  // -10004 for a band other than 0 to 4 or n outside 1..count; otherwise
  // asks the tuner and stores the frequency it answers.
  int ReadPresetFrequency(int band, int n);
  // Presets 1 to count of AM, FM, LW, MW and SW; failures are ignored.
  void ReadAllPresets();
  // Stores the station as preset n (its result ignored) and reads the
  // preset back: the read's result.
  int MemorizePreset(int band, int n);
  int WritePreset(int band, int frequency);
  int SelectPreset(int band, int n);

  // Keys.
  int TuneUp();        // 0x04
  int TuneDown();      // 0x05
  int SeekUp();        // 0x06
  int SeekDown();      // 0x07
  int PresetUp();      // 0x08
  int PresetDown();    // 0x09
  int EndTuning();     // 0x0C
  int SetFmStereo();   // 0x0B
  int SetFmMono();     // 0x0A
  int RequestStatus(); // 0x0F
  int SelectBand(int band);      // 0x03 band
  int SendBandKey(int value);    // 0xDE value

  // Preset values 1 to 20; an index of 0 or below (or above 20) reads 0.
  void SetPresetValue(int index, int value);
  int GetPresetValue(int index) const;

  void SaveStation();
  void ClearSavedStation();
  int GetSavedBand() const { return m_nSavedBand; }
  int GetSavedPreset() const { return m_nSavedPreset; }

  // The window told of station changes (0x800A).
  void SetValue(plat::HWND window) { m_hTunerWnd = window; }
  plat::HWND GetTunerWindow() const { return m_hTunerWnd; }

  // Copies the band record (band flags, counts of bands 6 down to 0) into
  // out, the band flags' low four bits only (out's high bits kept).
  void PackStationFlags(std::uint8_t out[8]) const;
  // FM, AM, then MW ("MW" when SW or LW has presets, else "AM"), SW and LW,
  // each when its count is not 0; at most three; unused entries empty, 255.
  void GetBandList(std::array<BandListEntry, 3>* out, int* count) const;

  // Moves preset `from` of the band to position `to` and writes the whole
  // band back to the tuner with the progress dialog: 1 on success, 0 when
  // the arguments do not fit (nothing sent) or a store failed (the band's
  // presets are then read again from the tuner).
  int UploadPresets(int band, int from, int to);

  // True for the tuner's reports (high byte with bit 3 cleared is 0xC1);
  // handles the station report 0x70 and the 0xDD value.
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param);

 private:
  static int TableSize(int band);
  static int TableBase(int band);
  // The entry of preset n of a band, 0 when there is none.
  int FindPresetEntry(int band, int n) const;
  // Sets a station from status bytes (band, preset, flags, frequency) and
  // updates the matching preset entry.
  void ApplyStatus(const TunerStation& status, Station* station);
  void TellTunerWindow();
  CDeviceCommand* Command() const { return m_pCommand.get(); }

  std::unique_ptr<CDeviceCommand> m_pCommand;
  CUnitDocument* m_pDocument;
  CCommDriver* m_pLink;
  plat::HWND m_hTunerWnd = nullptr;
  std::array<std::uint8_t, 8> m_bandRecord{};  // band flags; counts of bands 6, 5, 4, 3, 2, 1, 0
  Station m_station;                            // entry 0
  std::array<PresetEntry, kEntryCount> m_entries{};  // entries 1 to 60 are the presets
  std::array<std::uint16_t, kPresetValueCount + 1> m_presetValues{};
  int m_nSavedBand = 0;
  int m_nSavedPreset = 0;
};
