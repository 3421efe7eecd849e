#pragma once
// CSystemUnit: the model of the unit that heads the connected system (the
// main unit at 0xC0, or an MD deck, a CD/MD deck or a hard-disk unit alone).
//
// Identify finds out which model is connected and builds from it the link
// class, the capability flags and the function map: which FunctionSlot the
// program offers and which function code selecting it sends. The model keeps
// the current function, switches functions (SelectFunction), reads volume
// and BGMD mode, and follows the main unit's reports (leaving PC control,
// unit information, function, volume, BGMD mode), telling the views with
// CUpdateHint (20, HintCode::kFunctionChanged) function changed, (20, 27) volume, (20, 43) BGMD.
//
// User-interface thread only.
#include <array>
#include <cstdint>
#include <string>

#include "link/device_command_records.h"
#include "link/program_messages.h"
#include "units/source_type.h"
#include "units/unit_component.h"
#include "units/unit_timer.h"
#include "units/update_hint.h"

// Capability flags (CSystemUnit::GetCapabilities).
namespace caps {
inline constexpr std::uint32_t kCd = 0x00000001;
inline constexpr std::uint32_t kMd = 0x00000002;
inline constexpr std::uint32_t kMdB = 0x00000004;  // a second MD deck (no function of its own)
inline constexpr std::uint32_t kTape = 0x00000008;
inline constexpr std::uint32_t kTuner = 0x00000010;
inline constexpr std::uint32_t kHd = 0x00000020;
inline constexpr std::uint32_t kDvdChanger = 0x00000040;
inline constexpr std::uint32_t kAnalog1 = 0x00000100;
inline constexpr std::uint32_t kAnalog2 = 0x00000200;
inline constexpr std::uint32_t kInput6 = 0x00000400;
inline constexpr std::uint32_t kInput7 = 0x00000800;
inline constexpr std::uint32_t kInput8 = 0x00001000;
inline constexpr std::uint32_t kDvd = 0x00002000;
inline constexpr std::uint32_t kVideo = 0x00004000;
inline constexpr std::uint32_t kUsb = 0x00008000;
inline constexpr std::uint32_t kPcCdSource = 0x00010000;
inline constexpr std::uint32_t kAudioFileInput = 0x00020000;
inline constexpr std::uint32_t kMusicLibrary = 0x00040000;  // of kPcSources: the music library
inline constexpr std::uint32_t kWebRadio = 0x00080000;      // of kPcSources: the web radio
inline constexpr std::uint32_t kPcLibrary = 0x00200000;     // of kPcSources: the PC library
inline constexpr std::uint32_t kPcSources = kPcLibrary | kMusicLibrary | kWebRadio;
inline constexpr std::uint32_t kPcFunction = 0x00100000;
inline constexpr std::uint32_t kStereoSystem = 0x03000000;
inline constexpr std::uint32_t kStereo1 = 0x01000000;
inline constexpr std::uint32_t kStereo2 = 0x02000000;
inline constexpr std::uint32_t kTimer = 0x04000000;
}  // namespace caps

// Link classes.
namespace linkclass {
inline constexpr int kMdDeck = 0;      // an MD deck heads the system
inline constexpr int kCdMd = 1;        // a CD and MD deck system
inline constexpr int kMainUnit = 2;    // a main unit answered
inline constexpr int kCdHd = 3;        // a CD changer with a hard-disk unit, no tuner
}  // namespace linkclass

class CSystemUnit : public CUnitComponent {
 public:
  static constexpr int kModelCount = 13;
  static constexpr int kNoConnectedRow = 12;
  static constexpr int kNoCode = 255;
  static constexpr std::uint32_t kOneShotMs = 100;

  CSystemUnit(int unitAddress, CCommDriver* link, CUnitDocument* document);
  ~CSystemUnit() override;

  // The identification (the model's refresh after connecting).
  int Refresh() override { return Identify(); }
  // Finds the model, the link class, the capability flags, the function map
  // and the current function: 0, or the failure of the model-text read or
  // of a probe's first request. Without a driver: no equipment (link class
  // 0, "No Connected", current slot 10, flags 0x30000: the audio files and
  // the PC CD).
  int Identify();
  // True when the report was the main unit's; handles 0xC82F, 0xC861,
  // 0xC870, 0xC8C7, 0xC8CF.
  bool OnDeviceEvent(DeviceEventCode code, std::uint32_t param) override;

  // --- Functions ---------------------------------------------------------
  int GetFunction(FunctionSlot* outSlot) const {
    *outSlot = m_nCurrentSlot;
    return 0;
  }
  FunctionSlot GetCurrentSlot() const { return m_nCurrentSlot; }
  std::uint32_t GetCapabilities() const { return m_dwCapabilities; }
  // Drops capability bits of a source the program cannot use after all (a
  // PC CD drive that does not start), so no window offers it.
  void ClearCapabilities(std::uint32_t bits) { m_dwCapabilities &= ~bits; }
  // Switches to a slot: sends its function code as the link class requires,
  // stops the sources the new slot excludes, makes it current and
  // broadcasts (20, 22, slot). Does not check the unit's reply.
  void SelectFunction(FunctionSlot slot);
  // Remembers the current slot in *outSlot and selects the slot. Link class
  // 2 then checks up to four times that the unit reached it (after 200 ms of
  // pumping): 0, the failure of the check's request, or -10000.
  int SelectFunctionChecked(FunctionSlot slot, FunctionSlot* outSlot);
  // The function map: the code that selecting a slot sends; 255 none.
  int GetFunctionCode(FunctionSlot slot) const;
  // Sets it and returns the old code (slot 255 changes nothing, gives 255).
  int SetFunctionCode(FunctionSlot slot, int code);
  // The slot map: the code by which a reported code finds its slot.
  int GetSlotCode(FunctionSlot slot) const;
  void SetSlotCode(int code, FunctionSlot slot);
  // The first slot of the slot map holding the code, or 255.
  FunctionSlot FindSlot(int code) const;
  // 9 or 10 when the function map of that slot holds the code (9 first).
  FunctionSlot FindPcSlot(int code) const;
  // Removes the code from slots 4 to 10 and 18 to 21 of the slot map and
  // puts it into the given slot.
  void AssignSlot(int code, FunctionSlot slot);
  // The slot's name for this system ("" for none and for slot 255).
  void GetFunctionName(FunctionSlot slot, std::string* out) const;

  // --- Model -------------------------------------------------------------
  // Listed model: its table text; unlisted: the model text; before any
  // identification: a fresh request.
  int GetModelName(std::string* out) const;
  const std::string& GetModelText() const { return m_strModel; }
  int GetModelIndex() const { return m_nModelIndex; }
  bool IsUnlisted() const { return m_nUnlisted != 0; }
  int GetLinkClass() const { return m_nLinkClass; }
  // The two DVD systems of the family.
  bool IsDvdSystem() const;
  // The model table (row 0 to 12): its model text.
  static const char* ModelTableText(int row);

  // --- Requests -----------------------------------------------------------
  int GetVolume(int* out);          // -10001 below link class 2
  int ReadSetting6B(int* out);      // -10001 below link class 2
  int GetBgmdMode(int* outFlag) const;  // -10001 unless a DVD system of class 2 or above
  int SetBgmdMode(int value);       // -10001 unless a DVD system of class 2 or above
  // Clears the record and reads the main unit's information into it.
  int ReadCapabilities(UnitInfo* out);
  // Sets the leaving flag and turns the system off (through MD-A when no
  // main unit heads it).
  int PowerOff();
  // Waits, without sending, for MD-A's power-off reply 0xD8.
  int WaitPowerOffReply();
  // The MD deck's notice (link classes 0 and 1) that it left PC control:
  // with the status's p2 (the track byte) 0 and not leaving yet, runs the
  // leave sequence and returns 1; else 0.
  int OnLeavePcControl(const MdStatus& status);
  bool IsLeaving() const { return m_nLeaving != 0; }

  // The link is about to be disconnected or its driver deleted: timers that
  // would still send through it are cancelled. The application calls this
  // before CCommDriver::Disconnect.
  void OnLinkDisconnect();
  bool HasPendingTimer() const { return m_nTimerId != 0; }

 private:
  void ResetMaps();
  void SetBoth(FunctionSlot slot, int code);
  void OfferAudioFileSlot(int code);
  int ProbeMdDeck();
  int ProbeMainUnit(UnitPresence answered);
  int ProbeHdUnit();
  void FindCurrentSlot();
  void StopExcluded(FunctionSlot slot);
  void StopMusicLibrary();
  void StopAudioFilesIfCoded();
  void RunLeaveSequence();
  void OnFunctionStatus(std::uint32_t param);
  void OnUnitInfoChanged(std::uint32_t param);
  void OnBgmdReport(std::uint32_t param);
  void StartOneShot();
  void OnOneShot();
  void CancelOneShot();
  void MakeCurrent(FunctionSlot slot);

  int m_nLinkClass = linkclass::kMainUnit;
  std::uint32_t m_dwCapabilities = 0;
  int m_nUnlisted = 0;
  std::string m_strModel;  // at most 40 characters
  int m_nModelIndex = -1;
  int m_nLeaving = 0;
  std::array<std::uint8_t, 4> m_lastStatus{};
  FunctionSlot m_nCurrentSlot = slot::kNone;
  std::array<int, slot::kCount> m_slotMap{};
  std::array<int, slot::kCount> m_functionMap{};
  MdInfoBlock m_mdInputs{};
  HdUnitInfo m_hdInfo{};
  int m_nBgmd = 0;

  // The one-shot timer of the BGMD report and the driver it sends through.
  CUnitTimers* m_pTimers = nullptr;
  CUnitTimers::TimerId m_nTimerId = 0;
  CCommDriver* m_pTimerLink = nullptr;
};
