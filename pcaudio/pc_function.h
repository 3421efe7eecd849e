#pragma once
// CPcFunction: the stereo's remote driving the PC player. On the link the
// PC takes the part of a unit (address 0x02): the stereo sends it key codes
// (report 0x02C0) and text requests (0x02E8); it answers as unit 0x0A with
// status frames itself and with display frames through its worker
// (CPcFunctionThread). While on, the main unit's MUSIC LIBRARY (20) and WEB
// RADIO (21) functions play from the PC.
//
// User-interface thread only (the worker sends on its own thread).
#include <cstdint>
#include <functional>
#include <string>

#include "app/api/pc_sources.h"
#include "pcaudio/number_entry.h"
#include "pcaudio/pc_function_thread.h"
#include "units/unit_component.h"

class CDiscDeck;
class CSystemUnit;

namespace pcfunc {
// Any function: a report shown whatever the unit's function.
inline constexpr int kAnyFunction = 22;
// Keys of the remote.
inline constexpr int kKeyEntry = 11, kKeyPlayPause = 13, kKeyPlay = 16, kKeyPause = 17, kKeyPlayPause2 = 18,
                     kKeyStop = 19, kKeyNext = 22, kKeyPrevious = 23, kKeyTime = 29, kKeyPower = 111,
                     kKeyPower2 = 172;
// Message codes.
inline constexpr int kConnecting = 97, kCannotPlay = 352, kCannotPause = 353, kCannotFound = 354, kDisconnect = 355;
inline constexpr std::uint32_t kRepeatMs = 100;
}  // namespace pcfunc

class CPcFunction : public CUnitComponent, public CPcFunctionApi {
 public:
  // The source of a function (the audio files, the music library, the web
  // radio), or null.
  using SourceOf = std::function<CDiscDeck*(FunctionSlot function)>;
  // Whether the program lives on as a tray icon after yielding the stereo
  // to another program (empty: never).
  using Yielded = std::function<bool()>;

  CPcFunction(CCommDriver* link, CUnitDocument* document, CSystemUnit* mainUnit, SourceOf sources,
              Yielded yielded = {});
  ~CPcFunction() override;

  // Starts the worker.
  int Refresh() override { return Start(); }
  int Start();
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;
  void OnKey(int code);
  void OnTextRequest(const std::uint8_t* q);

  // --- CPcFunctionApi -------------------------------------------------------------
  int Enable(int on) override;
  FunctionSlot GetPcSideSlot() const override { return m_nPcFunction; }
  int SetFunction(FunctionSlot function) override;
  int IsOn() const override { return m_bOn ? 1 : 0; }
  void ClearDisplay(int function) override;
  int IsSingleByteText(const std::string& text) const override;
  void MakeDisplayText(std::string* out, const std::string& text) const override;
  void ReportSourceState(int function, PlayState state) override;
  void ShowBuffering(int function, int percent) override;
  void ShowMessage(int function, int code, int seconds, int flag) override;
  void ShowTime(int function, int timeMode, int seconds, int track, int album) override;
  void ShowTrackInfo(int function, int track, int album) override;

  CPcFunctionThread& Worker() { return m_worker; }
  CNumberEntry& Entry() { return m_entry; }
  int GetTimeModeStep() const { return m_nTimeStep; }

 private:
  FunctionSlot CurrentFunction() const;  // kNone when it cannot be read
  bool Shows(int function) const;
  CDiscDeck* Source(FunctionSlot function) const { return m_sources ? m_sources(function) : nullptr; }
  void CancelEntry();
  void ShowNumberEntry(FunctionSlot function);
  void OnDigit(int key);
  void OnTimeKey();
  void OnPowerKey();
  void ShowAlbumTime();
  void ShowFunctionName(FunctionSlot function);
  void ResetDisplay();
  void SendTitle(const std::string& title, int disc, int album, int track, int before, int after);
  void SendStatus(int number, PlayState state);
  pcdisplay::MessageRecord Message(int code, int duration, const std::string& text) const;

  CSystemUnit* m_pMainUnit;
  SourceOf m_sources;
  Yielded m_yielded;
  FunctionSlot m_nPcFunction = slot::kMusicLibrary;
  bool m_bOn = false;
  PlayState m_nSourceState = PlayState::kStop;
  int m_nTimeStep = 0;
  int m_nLastKey = 0;
  std::uint32_t m_nFirstArrival = 0, m_nLastArrival = 0;
  bool m_bKeyBusy = false;
  CNumberEntry m_entry;
  CPcFunctionThread m_worker;
};
