/*
 * Identifies the connected system, keeps the maps between function slots and unit function codes,
 * and carries function changes both ways. Identify has to succeed first, since it sets the link
 * class, flags and maps that naming, selecting and report handling read. A choice made in the
 * program goes through SelectFunction and a change reported by the unit through OnFunctionStatus;
 * both end in MakeCurrent, which stores the slot and broadcasts it. m_functionMap gives the code a
 * slot needs, and several slots may share one; m_slotMap serves the way back, so AssignSlot moves
 * a shared code there to the slot now using it.
 */
#include "units/system_unit.h"

#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "link/comm_driver.h"
#include "link/device_command.h"
#include "platform/core/clock.h"
#include "platform/core/pump.h"
#include "units/unit_document.h"
#include "units/hint_payloads.h"
#include "units/update_hint.h"

namespace {

// Marks a slot without a code. Zero can't do that, because 0 is the code of the CD function.
constexpr int N = CSystemUnit::kNoCode;
using Map = std::array<int, slot::kCount>;

// ---------------------------------------------------------------------------
// The model table: model text, capability flags, function map by slot.

struct ModelRow {
  // Compared whole with the text the unit reports, after Identify has cut that to 40 characters.
  const char* text;
  std::uint32_t caps;
  // Seeds both maps in Identify; entry i belongs to the slot with number i.
  Map map;
};

// Read by position: entry 3 is 6, so kTape has code 6, and entry 7 is 10, so kOpticalIn has code
// 10. Entry 10 repeats the 10, so the audio files share the optical input's code.
constexpr Map kMapBv2 = {0, 1, 2, 6, N, 13, N, 10, N, N, 10, N, N, N, N, N, N, N, N, N, N, 0};
constexpr Map kMapBv4 = {0, 1, 2, 6, N, 13, N, 10, N, N, 10, 3, 4, N, N, N, N, N, N, N, N, 0};
constexpr Map kMapZ6k = {0, 1, N, N, 12, N, N, 10, N, N, 10, N, N, N, N, N, N, N, N, N, N, 0};
constexpr Map kMapYc213 = {0, 1, N, N, 12, N, 9, 10, 11, 10, 10, N, N, N, N, N, N, N, N, N, N, 0};
constexpr Map kMapH38 = {0, 1, N, N, 12, N, 9, N, N, 9, 9, N, N, N, N, N, N, N, N, N, N, 0};
constexpr Map kMapRv157 = {0, 1, N, N, 12, N, 9, 10, N, 10, 10, N, N, N, N, N, N, N, N, N, N, 0};
constexpr Map kMapBv618 = {0, 1, 2, 6, N, N, N, 10, N, N, 10, N, N, N, N, N, N, N, N, N, N, 0};
// All entries are 0 here, not kNoCode. Identify's path without a link takes only the flags of this
// row and does not copy the map.
constexpr Map kMapNone = {};

// The order of the rows is fixed: RowNames switches on row numbers, and Identify and
// OnUnitInfoChanged test rows 2, 3 and 10 by number, so a row inserted in the middle would shift
// all of these.
constexpr ModelRow kModels[CSystemUnit::kModelCount] = {
    {"HXR-BV2", 0x7020A1B, kMapBv2},       {"HXR-BV9", 0x7020A1B, kMapBv2},
    {"HXR-BV4", 0x7020A1B, kMapBv4},       {"WPB-Z6K", 0x20903, kMapZ6k},
    {"JXQ-YC213", 0x31D02, kMapYc213},     {"JXQ-KF806LZ", 0x31D02, kMapYc213},
    {"JXQ-H38", 0x30502, kMapH38},         {"JXQ-WA8", 0x30502, kMapH38},
    {"JXQ-RV157", 0x30D02, kMapRv157},     {"ZLT-TQ218", 0x7020A1B, kMapBv2},
    {"WPB-E71", 0x20903, kMapZ6k},         {"HXR-BV618", 0x702081B, kMapBv618},
    {"No Connected", 0x30000, kMapNone},
};

// ---------------------------------------------------------------------------
// Function names by slot.

using Names = std::array<const char*, slot::kCount>;

// The array starts as null pointers, so it is filled with empty strings first; GetFunctionName
// builds a std::string from an entry and a null would break that. Each slot in the list must have
// an index, since kNone would write past the end.
Names MakeNames(std::initializer_list<std::pair<FunctionSlot, const char*>> entries) {
  Names n{};
  n.fill("");
  for (const auto& [s, text] : entries) n[SlotIndex(s)] = text;
  return n;
}

// The tables are built on the first call and live until the program ends, so the returned
// reference stays valid. kStereoVideo and kStereoNoAnalog copy kStereo and therefore have to stand
// after it.
const Names& RowNames(int row) {
  static const Names kStereo =
      MakeNames({{slot::kCd, "CD"}, {slot::kMd, "MD"}, {slot::kTuner, "TUNER"}, {slot::kTape, "TAPE"},
                 {slot::kAnalogIn, "ANALOG IN"}, {slot::kOpticalIn, "OPTICAL IN"}, {slot::kPcCd, "PC-CD"},
                 {slot::kAudioFile, "AudioFile"}, {slot::kPc, "PC"}, {slot::kPcLibrary, "PC LIBRARY"},
                 {slot::kMusicLibrary, "MUSIC LIBRARY"}, {slot::kWebRadio, "WEB RADIO"}});
  static const Names kStereoVideo = [] {
    Names n = kStereo;
    n[SlotIndex(slot::kDvd)] = "DVD";
    n[SlotIndex(slot::kVideo)] = "VIDEO";
    return n;
  }();
  static const Names kStereoNoAnalog = [] {
    Names n = kStereo;
    n[SlotIndex(slot::kAnalogIn)] = "";
    return n;
  }();
  static const Names kCdMd =
      MakeNames({{slot::kCd, "CD"}, {slot::kMd, "MD"}, {slot::kAnalogIn1, "ANALOG IN"},
                 {slot::kOpticalIn, "OPTICAL IN"}, {slot::kPcCd, "PC-CD"}, {slot::kAudioFile, "AudioFile"}});
  static const Names kMdThreeDigital =
      MakeNames({{slot::kMd, "MD"}, {slot::kAnalogIn1, "ANALOG IN"}, {slot::kInput6, "OPTICAL1 IN"},
                 {slot::kOpticalIn, "OPTICAL2 IN"}, {slot::kInput8, "COAXIAL IN"}, {slot::kPcCd, "PC-CD"},
                 {slot::kAudioFile, "AudioFile"}});
  static const Names kMdDigital =
      MakeNames({{slot::kMd, "MD"}, {slot::kAnalogIn1, "ANALOG IN"}, {slot::kInput6, "DIGITAL IN"},
                 {slot::kPcCd, "PC-CD"}, {slot::kAudioFile, "AudioFile"}});
  static const Names kMdTwoOptical =
      MakeNames({{slot::kMd, "MD"}, {slot::kAnalogIn1, "ANALOG IN"}, {slot::kInput6, "OPTICAL1 IN"},
                 {slot::kOpticalIn, "OPTICAL2 IN"}, {slot::kPcCd, "PC-CD"}, {slot::kAudioFile, "AudioFile"}});
  static const Names kPcOnly = MakeNames({{slot::kPcCd, "PC-CD"}, {slot::kAudioFile, "AudioFile"}});
  switch (row) {
    case 2: return kStereoVideo;
    case 11: return kStereoNoAnalog;
    case 3:
    case 10: return kCdMd;
    case 4:
    case 5: return kMdThreeDigital;
    case 6: return kMdDigital;
    case 7:
    case 8: return kMdTwoOptical;
    case CSystemUnit::kNoConnectedRow: return kPcOnly;
    default: return kStereo;  // rows 0, 1, 9
  }
}

// The fallback for unlisted systems, used when the unit's own descriptors give a slot no name. A
// class without a case of its own, such as the main unit, gets kClass2. An empty entry means the
// slot has no name, and GetFunctionName passes that on as an empty result.
const Names& ClassNames(int linkClass) {
  static const Names kClass0 =
      MakeNames({{slot::kMd, "MD"}, {slot::kPcCd, "PC-CD"}, {slot::kAudioFile, "AudioFile"}, {slot::kPc, "PC"},
                 {slot::kPcLibrary, "PC LIBRARY"}, {slot::kMusicLibrary, "MUSIC LIBRARY"},
                 {slot::kWebRadio, "WEB RADIO"}});
  static const Names kClass1 = [] {
    Names n = kClass0;
    n[SlotIndex(slot::kCd)] = "CD";
    return n;
  }();
  static const Names kClass2 =
      MakeNames({{slot::kCd, "CD"}, {slot::kMd, "MD"}, {slot::kTuner, "TUNER"}, {slot::kTape, "TAPE"},
                 {slot::kAnalogIn, "ANALOG IN"}, {slot::kInput6, "CS/BS"}, {slot::kOpticalIn, "OPTICAL IN"},
                 {slot::kPcCd, "PC-CD"}, {slot::kAudioFile, "AudioFile"}, {slot::kDvd, "DVD"}, {slot::kVideo, "VIDEO"},
                 {slot::kHd, "HD"}, {slot::kDvdChanger, "DVD"}, {slot::kUsb, "USB"}, {slot::kPc, "PC"},
                 {slot::kPcLibrary, "PC LIBRARY"}, {slot::kMusicLibrary, "MUSIC LIBRARY"},
                 {slot::kWebRadio, "WEB RADIO"}});
  static const Names kClass3 = [] {
    Names n = kClass2;
    n[SlotIndex(slot::kHd)] = "HARD DISC";
    n[SlotIndex(slot::kDvdChanger)] = "";
    n[SlotIndex(slot::kUsb)] = "";
    return n;
  }();
  switch (linkClass) {
    case linkclass::kMdDeck: return kClass0;
    case linkclass::kCdMd: return kClass1;
    case linkclass::kCdHd: return kClass3;
    default: return kClass2;
  }
}

// "KIND IN" or "KIND<n> IN".
std::string InputName(const char* kind, int number) {
  // Number 2 with OPTICAL gives "OPTICAL2 IN", and number 0 gives "OPTICAL IN". snprintf would cut
  // a longer text to 31 characters instead of writing past the buffer.
  char text[32];
  if (number != 0)
    std::snprintf(text, sizeof text, "%s%d IN", kind, number);
  else
    std::snprintf(text, sizeof text, "%s IN", kind);
  return text;
}

// The name of an MD deck's analog input from its descriptor byte.
std::string MdAnalogName(std::uint8_t d) {
  // The low nibble is the input's number: 0x12 gives "ANALOG2 IN". 0x10 has number 0 but is not
  // zero, so it gives "ANALOG IN", while 0 gives an empty name and the caller falls back to the
  // class name.
  if ((d & 0x0F) != 0) return InputName("ANALOG", d & 0x0F);
  if (d != 0) return "ANALOG IN";
  return {};
}

// The name of an MD deck's digital input from its descriptor byte.
std::string MdDigitalName(std::uint8_t d) {
  const int n = d & 0x0F;
  // Bit 7 is tested first and so outranks the kind in bits 4 to 6: 0x91 gives "DIGITAL1 IN", 0x11
  // "OPTICAL1 IN" and 0x22 "COAXIAL2 IN". Another kind, as in 0x31, gives an empty name.
  if (d & 0x80) return InputName("DIGITAL", n);
  if ((d & 0x70) == 0x10) return InputName("OPTICAL", n);
  if ((d & 0x70) == 0x20) return InputName("COAXIAL", n);
  return {};
}

// Keeps kNone, number 255, out of the 22-entry arrays; the map accessors below ask it before they
// index.
bool ValidSlot(FunctionSlot s) { return SlotHasIndex(s); }

// An MD deck's inputs by the function that selects each, and how its
// descriptor byte names it.
struct MdInputName {
  FunctionSlot function;
  // A pointer to member, so that one static table serves the block of whichever object asks.
  MdInputDescriptor MdInfoBlock::*input;
  // Gets the raw descriptor byte; an empty result sends GetFunctionName to the class names.
  std::string (*name)(std::uint8_t desc);
};
const MdInputName kMdInputNames[] = {
    {slot::kAnalogIn1, &MdInfoBlock::analog1, MdAnalogName},
    {slot::kAnalogIn, &MdInfoBlock::analog2, MdAnalogName},
    {slot::kInput6, &MdInfoBlock::input6, MdDigitalName},
    {slot::kOpticalIn, &MdInfoBlock::input7, MdDigitalName},
    {slot::kInput8, &MdInfoBlock::input8, MdDigitalName},
};

// A source a function change stops: a model, the music library (its
// playback on a main unit), or the music files only while they have a
// function code.
enum class Stop : std::uint8_t {
  // Must stay the first value, 0: a row of kExclusions with fewer than four stops leaves the rest
  // zero, and StopExcluded has to pass over those places.
  kNothing,
  kCdChanger,
  kMdA,
  kHdUnit,
  kPcCd,
  kAudioFiles,
  kAudioFilesIfCoded,
  kMusicLibrary,
  kWebRadio,
};

// The sources a function excludes on link classes 1 and 3 when it is
// selected, and on link class 0 the source of the function that is left;
// in the order they are stopped.
struct Exclusion {
  // Class and function together pick a row. Each pair occurs once, which StopExcluded relies on
  // when it returns after the first match.
  int linkClass;
  FunctionSlot function;
  // Only while the music files have a function code (else nothing stops).
  bool whenFilesCoded;
  Stop stops[4];
};
// The two constants fill whenFilesCoded, so the unconditional case is false: it means that no
// condition is tested.
constexpr bool kAlways = false;
constexpr bool kFilesCoded = true;
// clang-format off
constexpr Exclusion kExclusions[] = {
  {linkclass::kCdHd,   slot::kCd,           kAlways,     {Stop::kHdUnit, Stop::kMusicLibrary, Stop::kWebRadio}},
  {linkclass::kCdHd,   slot::kHd,           kAlways,     {Stop::kCdChanger, Stop::kMusicLibrary, Stop::kWebRadio}},
  {linkclass::kCdHd,   slot::kMusicLibrary, kAlways,     {Stop::kCdChanger, Stop::kHdUnit, Stop::kAudioFilesIfCoded, Stop::kWebRadio}},
  {linkclass::kCdHd,   slot::kWebRadio,     kAlways,     {Stop::kCdChanger, Stop::kAudioFilesIfCoded, Stop::kMusicLibrary, Stop::kHdUnit}},
  {linkclass::kCdMd,   slot::kCd,           kAlways,     {Stop::kMdA, Stop::kAudioFilesIfCoded, Stop::kMusicLibrary, Stop::kWebRadio}},
  {linkclass::kCdMd,   slot::kMd,           kAlways,     {Stop::kCdChanger, Stop::kAudioFilesIfCoded, Stop::kMusicLibrary, Stop::kWebRadio}},
  {linkclass::kCdMd,   slot::kAudioFile,    kFilesCoded, {Stop::kWebRadio, Stop::kCdChanger, Stop::kMusicLibrary, Stop::kMdA}},
  {linkclass::kCdMd,   slot::kMusicLibrary, kAlways,     {Stop::kWebRadio, Stop::kCdChanger, Stop::kAudioFilesIfCoded, Stop::kMdA}},
  {linkclass::kCdMd,   slot::kWebRadio,     kAlways,     {Stop::kCdChanger, Stop::kAudioFilesIfCoded, Stop::kMusicLibrary, Stop::kMdA}},
  {linkclass::kMdDeck, slot::kMd,           kAlways,     {Stop::kMdA}},
  {linkclass::kMdDeck, slot::kPcCd,         kAlways,     {Stop::kPcCd}},
  {linkclass::kMdDeck, slot::kAudioFile,    kAlways,     {Stop::kAudioFiles}},
  {linkclass::kMdDeck, slot::kMusicLibrary, kAlways,     {Stop::kMusicLibrary}},
  {linkclass::kMdDeck, slot::kWebRadio,     kAlways,     {Stop::kWebRadio}},
};
// clang-format on

// The main unit's discard lists.
constexpr std::uint8_t kDiscardC0[] = {0x2E, 0xBF, 0xC0, 0xC2, 0xC3, 0xC4, 0xC5, 0xCA,
                                       0xCB, 0xCC, 0xE0, 0xE1, 0xE4, 0xF1, 0xFF};
// The low bytes of the events handled in OnDeviceEvent, 0x2F, 0x61, 0x70, 0xC7 and 0xCF, have to
// stay out of this list, because it names the 0xC8 reports that are to be dropped.
constexpr std::uint8_t kDiscardC8[] = {0x0F, 0xC0, 0xC1, 0xC2, 0xC9, 0xCA, 0xCC, 0xD1,
                                       0xD2, 0xD3, 0xD8, 0xD9, 0xE0, 0xE4, 0xF1, 0xFF};

constexpr DeviceEventCode kEvLeavePc = 0xC82F;
constexpr DeviceEventCode kEvUnitInfo = 0xC861;
constexpr DeviceEventCode kEvFunction = 0xC870;
constexpr DeviceEventCode kEvVolume = 0xC8C7;
constexpr DeviceEventCode kEvBgmd = 0xC8CF;

// Reads the low byte as a signed number and ignores the rest: 0x7F stays 127 and 0xFF becomes -1.
std::int8_t SignedByte(std::uint32_t param) { return static_cast<std::int8_t>(param & 0xFF); }

}  // namespace

// ===========================================================================

CSystemUnit::CSystemUnit(int unitAddress, CCommDriver* link, CUnitDocument* document)
    : CUnitComponent(unitAddress, link, document) {
  // Until Identify has filled the maps, each slot answers kNoCode.
  ResetMaps();
}

// The timer's callback holds this, so a timer still running must be cancelled before the object
// goes.
CSystemUnit::~CSystemUnit() { CancelOneShot(); }

const char* CSystemUnit::ModelTableText(int row) {
  // A row outside the table, such as the -1 of an unlisted model, gives an empty string, never
  // null.
  return row >= 0 && row < kModelCount ? kModels[row].text : "";
}

void CSystemUnit::ResetMaps() {
  m_slotMap.fill(kNoCode);
  m_functionMap.fill(kNoCode);
}

// For a slot that owns its code: GetFunctionCode gives the code out, and FindSlot leads from the
// code back to the slot. The slot is not checked, so it must have an index.
void CSystemUnit::SetBoth(FunctionSlot s, int code) {
  m_slotMap[SlotIndex(s)] = code;
  m_functionMap[SlotIndex(s)] = code;
}

// The AudioFile slot records from an input the unit offers, while it has none.
void CSystemUnit::OfferAudioFileSlot(int code) {
  // The first offer wins, so the order of calls in ProbeMainUnit is the order of preference: 18,
  // 17, 10, 9, 11. Only m_functionMap is written; in m_slotMap the code stays with the input that
  // owns it.
  if ((m_dwCapabilities & caps::kAudioFileInput) != 0 && m_functionMap[SlotIndex(slot::kAudioFile)] == kNoCode)
    m_functionMap[SlotIndex(slot::kAudioFile)] = code;
}

// ---------------------------------------------------------------------------
// Identification

int CSystemUnit::Identify() {
  // Running without a unit counts as success. The maps are not touched on this path, so after
  // construction they still hold kNoCode throughout.
  if (m_pLink == nullptr) {  // no equipment
    m_nLinkClass = linkclass::kMdDeck;
    m_nModelIndex = kNoConnectedRow;
    m_nCurrentSlot = slot::kAudioFile;
    // The row's flags: the audio files and the PC CD, the PC's own sources.
    m_dwCapabilities = kModels[kNoConnectedRow].caps;
    m_nUnlisted = 0;
    return 0;
  }

  // The length is passed in bytes, and sizeof gives the number of entries only because each entry
  // is one byte.
  m_pLink->SetReportFilter(0xC0, kDiscardC0, static_cast<int>(sizeof kDiscardC0));
  m_pLink->SetReportFilter(0xC8, kDiscardC8, static_cast<int>(sizeof kDiscardC8));

  const UnitPresence answered = m_pLink->GetAnsweredUnits();
  std::string model;
  int rc;
  // The main unit decides when it answered: its own model text is read. Otherwise MD-A is taken as
  // the head of the system and asked instead.
  if (answered & presence::kMainUnit) {
    rc = m_pCommand->GetModelName(&model);
    m_nLinkClass = linkclass::kMainUnit;
  } else {
    CDeviceCommand md(unit::kMdA, m_pLink);
    rc = md.GetModelName(&model);
    m_nLinkClass = linkclass::kMdDeck;
  }
  if (rc != 0) return rc;
  m_strModel = model.substr(0, 40);

  // Drops what an earlier run found. The probes only add codes and OR in flags, so anything left
  // over would look like an input of the new unit.
  ResetMaps();
  m_dwCapabilities = 0;
  m_mdInputs = {};
  m_hdInfo = {};
  int row = -1;
  // The texts in the table all differ, so at most one row matches; for an unlisted model row stays
  // -1.
  for (int i = 0; i < kModelCount; ++i)
    if (m_strModel == kModels[i].text) row = i;

  if (row < 0) {
    m_nUnlisted = 1;
    m_nModelIndex = -1;
    const bool cd = answered & presence::kCdChanger;
    const bool tuner = answered & presence::kTuner;
    // These two tests override the class chosen above, even when the main unit answered. The
    // hard-disk test stands second and so wins when MD-A and the hard-disk unit are both present.
    // A tuner rules out both.
    if (cd && (answered & presence::kMdA) && !tuner) m_nLinkClass = linkclass::kCdMd;
    if (cd && (answered & presence::kHdUnit) && !tuner) m_nLinkClass = linkclass::kCdHd;
    switch (m_nLinkClass) {
      case linkclass::kMdDeck: rc = ProbeMdDeck(); break;
      case linkclass::kMainUnit: rc = ProbeMainUnit(answered); break;
      case linkclass::kCdHd: rc = ProbeHdUnit(); break;
      default: break;  // an unlisted CD and MD deck system is not probed
    }
    if (rc != 0) return rc;
  } else {
    m_nUnlisted = 0;
    m_nModelIndex = row;
    // The units that answered would give these two rows the main-unit or the MD-deck class, so
    // their class is set by row number.
    if (row == 3 || row == 10) m_nLinkClass = linkclass::kCdMd;
    m_slotMap = kModels[row].map;
    m_functionMap = kModels[row].map;
    // The table gives these two slots the code of an input they share. In m_slotMap the code
    // belongs to the input alone until AssignSlot lends it out; m_functionMap keeps it, so both
    // slots can still be selected.
    m_slotMap[SlotIndex(slot::kPcCd)] = kNoCode;
    m_slotMap[SlotIndex(slot::kAudioFile)] = kNoCode;
    m_dwCapabilities = kModels[row].caps;
    if ((m_dwCapabilities & caps::kStereo1) && (answered & presence::kUnitA4)) m_dwCapabilities |= caps::kTape;
    if (row == 2 || m_nLinkClass == linkclass::kMainUnit) {
      UnitInfo info;
      ReadCapabilities(&info);  // a failure leaves the record zero
      const std::uint8_t* b = info.bytes;
      if (row == 2) {
        if (b[2] & 0x01) m_dwCapabilities |= caps::kVideo;
        if (b[3] & 0x02) m_dwCapabilities |= caps::kDvd;
      }
      if (m_nLinkClass == linkclass::kMainUnit) {
        // The PC sources borrow the first input the unit reports, tried in the order 10, 9, 11,
        // 12, 13, 6. With b[0] = 0x80 and b[1] = 0x02 the code is 9, since it is tested before 11.
        // If no bit is set, or the read failed, the three slots get kNoCode, which also replaces
        // the table's 0 for kWebRadio.
        int code = kNoCode;
        if (b[1] & 0x01) code = 10;
        else if (b[0] & 0x80) code = 9;
        else if (b[1] & 0x02) code = 11;
        else if (b[1] & 0x04) code = 12;
        else if (b[1] & 0x08) code = 13;
        else if (b[0] & 0x20) code = 6;
        for (FunctionSlot s : {slot::kPcLibrary, slot::kMusicLibrary, slot::kWebRadio})
          m_functionMap[SlotIndex(s)] = code;
        m_dwCapabilities |= caps::kPcSources;
      }
    }
  }

  // Class and model are final only here, because the unlisted branch and rows 3 and 10 may still
  // change the class above.
  m_pLink->SetLinkClass(m_nLinkClass);
  m_pLink->SetModelIndex(m_nModelIndex);
  FindCurrentSlot();

  if (IsDvdSystem()) {
    int value = 0;
    // A failed read counts as 0 and does not make Identify fail.
    m_nBgmd = (m_pCommand->GetCF(&value) == 0 && value != 0) ? 1 : 0;
  }
  return 0;
}

// The current function as the unit reports it. The status read here is also
// the last function status: a later report of the same function is no
// change, and a report of any other function is one, whatever its code.
void CSystemUnit::FindCurrentSlot() {
  std::uint8_t status[4] = {};
  switch (m_nLinkClass) {
    case linkclass::kMainUnit:
      // Stands if the read fails, so the slot of an earlier unit is not kept. A status code that
      // fits no slot gives kNone as well.
      m_nCurrentSlot = slot::kNone;
      if (m_pCommand->GetStatusWord(status) == 0) {
        std::copy(status, status + 4, m_lastStatus.begin());
        m_nCurrentSlot = FindSlot(FunctionOfStatusCode(status[0]));
      }
      break;
    case linkclass::kCdMd:
      if (m_pCommand->GetStatusWord(status) == 0) std::copy(status, status + 4, m_lastStatus.begin());
      // A failed read leaves the status at zero and therefore ends in kMd.
      m_nCurrentSlot = status[0] == 2 ? slot::kCd : slot::kMd;
      break;
    case linkclass::kCdHd:
      if (m_pCommand->GetStatusWord(status) == 0) std::copy(status, status + 4, m_lastStatus.begin());
      // These are raw status codes, not codes of the maps: the optical input is 8 here but 10 in
      // m_slotMap. A failed read leaves 0 and gives kCd.
      switch (status[0]) {
        case 8: m_nCurrentSlot = slot::kOpticalIn; break;
        case 11:
          m_nCurrentSlot = slot::kAnalogIn1;
          break;
        case 32: m_nCurrentSlot = slot::kHd; break;
        default: m_nCurrentSlot = slot::kCd; break;
      }
      break;
    // An MD deck is not asked for its status; it starts on its own MD function.
    default: m_nCurrentSlot = slot::kMd; break;
  }
}

int CSystemUnit::ProbeMdDeck() {
  // Set before the deck is asked, because the MD function does not depend on what the input block
  // says.
  SetBoth(slot::kMd, 1);
  m_dwCapabilities |= 0x30002;
  CDeviceCommand md(unit::kMdA, m_pLink);
  const int rc = md.GetMdInfoBlock(&m_mdInputs, m_nUnlisted != 0);
  if (rc != 0) return rc;
  // A descriptor of 0 means that the deck lacks the input; any other value counts as present, even
  // if no name can be made from it.
  if (m_mdInputs.analog1.desc != 0) {
    SetBoth(slot::kAnalogIn1, 12);
    m_dwCapabilities |= caps::kAnalog1;
  }
  if (m_mdInputs.analog2.desc != 0) {
    SetBoth(slot::kAnalogIn, 13);
    m_dwCapabilities |= caps::kAnalog2;
  }
  // The PC-CD and AudioFile slots record from the first digital input found
  // in the order 7, 8, 6.
  auto digital = [this](const MdInputDescriptor& in, FunctionSlot s, int code, std::uint32_t bit) {
    if (in.desc == 0) return;
    SetBoth(s, code);
    m_dwCapabilities |= bit;
    // Written only while the slot has no code, so the first input found stays: with inputs 8 and 6
    // present, PC-CD and AudioFile both get 11. m_slotMap is left alone, so the code still leads
    // back to the input.
    if (m_functionMap[SlotIndex(slot::kPcCd)] == kNoCode) m_functionMap[SlotIndex(slot::kPcCd)] = code;
    if (m_functionMap[SlotIndex(slot::kAudioFile)] == kNoCode) m_functionMap[SlotIndex(slot::kAudioFile)] = code;
  };
  digital(m_mdInputs.input7, slot::kOpticalIn, 10, caps::kInput7);
  digital(m_mdInputs.input8, slot::kInput8, 11, caps::kInput8);
  digital(m_mdInputs.input6, slot::kInput6, 9, caps::kInput6);
  return 0;
}

int CSystemUnit::ProbeMainUnit(UnitPresence answered) {
  UnitInfo info;
  int rc = ReadCapabilities(&info);
  if (rc != 0) return rc;
  const std::uint8_t* b = info.bytes;
  m_dwCapabilities |= caps::kStereoSystem;
  // Has to be settled before the first OfferAudioFileSlot call, which does nothing without
  // kAudioFileInput. A unit with a hard disc thus leaves the AudioFile slot without a code.
  if (b[6] & 0x01) {
    SetBoth(slot::kHd, 15);
    m_dwCapabilities |= caps::kHd;
  } else {
    m_dwCapabilities |= caps::kAudioFileInput;
  }
  if (b[6] & 0x02) {
    SetBoth(slot::kUsb, 17);
    m_dwCapabilities |= caps::kUsb;
  }
  if (b[6] & 0x08) {
    SetBoth(slot::kPc, 18);
    // The three PC sources share code 18 with kPc, but only in m_functionMap. FindSlot(18) gives
    // kPc until AssignSlot moves the code to one of them.
    for (FunctionSlot s : {slot::kPcLibrary, slot::kMusicLibrary, slot::kWebRadio}) m_functionMap[SlotIndex(s)] = 18;
    m_dwCapabilities |= caps::kPcSources | caps::kPcFunction;
  } else {
    for (FunctionSlot s : {slot::kPcLibrary, slot::kMusicLibrary, slot::kWebRadio})
      m_functionMap[SlotIndex(s)] = kNoCode;
    m_dwCapabilities |= caps::kPcSources;
  }
  if (b[0] & 0x01) {
    SetBoth(slot::kTuner, 2);
    m_dwCapabilities |= caps::kTuner;
  }
  if (b[0] & 0x04) {
    SetBoth(slot::kCd, 0);
    m_dwCapabilities |= caps::kCd;
  }
  if (b[0] & 0x10) {
    SetBoth(slot::kMd, 1);
    m_dwCapabilities |= caps::kMd;
  }
  if (b[0] & 0x20) {
    SetBoth(slot::kTape, 6);
    m_dwCapabilities |= caps::kTape;
  }
  // The offers for 18 and 17 stand ahead of those for the plain inputs, which gives them
  // preference: with b[6] = 0x0A the AudioFile slot gets 18, whatever inputs follow.
  if (b[6] & 0x08) OfferAudioFileSlot(18);
  if (b[6] & 0x02) OfferAudioFileSlot(17);
  if (b[1] & 0x01) {
    SetBoth(slot::kOpticalIn, 10);
    m_dwCapabilities |= caps::kInput7;
    OfferAudioFileSlot(10);
  }
  if (b[0] & 0x80) {
    SetBoth(slot::kInput6, 9);
    m_dwCapabilities |= caps::kInput6;
    OfferAudioFileSlot(9);
  }
  if (b[1] & 0x02) {
    SetBoth(slot::kInput8, 11);
    m_dwCapabilities |= caps::kInput8;
    OfferAudioFileSlot(11);
  }
  // The analog inputs make no offer, so a unit with nothing but these leaves the AudioFile slot
  // without a code.
  if (b[1] & 0x04) {
    SetBoth(slot::kAnalogIn1, 12);
    m_dwCapabilities |= caps::kAnalog1;
  }
  if (b[1] & 0x08) {
    SetBoth(slot::kAnalogIn, 13);
    m_dwCapabilities |= caps::kAnalog2;
  }
  if (b[2] & 0x01) {
    SetBoth(slot::kVideo, 4);
    m_dwCapabilities |= caps::kVideo;
  }
  if (b[3] & 0x02) {
    // One bit reports DVD for both kinds of player, and the units that answered tell them apart.
    // Code 3 goes to just one of the two slots, so FindSlot(3) has a single result.
    if (answered & presence::kDvdChanger) {
      SetBoth(slot::kDvdChanger, 3);
      m_dwCapabilities |= caps::kDvdChanger;
    } else {
      SetBoth(slot::kDvd, 3);
      m_dwCapabilities |= caps::kDvd;
    }
  }
  // The reply's content is not used; that the timer answers is enough to set the flag, and a
  // missing timer does not fail the probe.
  std::uint8_t timer[6];
  if (CDeviceCommand(unit::kTimer, m_pLink).GetTimerUnitInfo(timer) == 0) m_dwCapabilities |= caps::kTimer;
  return 0;
}

int CSystemUnit::ProbeHdUnit() {
  SetBoth(slot::kHd, 15);
  SetBoth(slot::kCd, 0);
  m_dwCapabilities |= 0x1000021;
  CDeviceCommand hd(unit::kHdUnit, m_pLink);
  const int rc = hd.HdGetUnitInfo(&m_hdInfo);
  if (rc != 0) return rc;
  struct Input {
    const HdInput& in;
    FunctionSlot s;
    int code;
    std::uint32_t bit;
  };
  // The index in digital[] is the slot number minus that of kInput6, and GetFunctionName computes
  // it the same way. digital[1] is therefore slot 7, kOpticalIn; changing the pairing here would
  // put names on the wrong inputs.
  const Input inputs[] = {{m_hdInfo.analog[0], slot::kAnalogIn1, 12, caps::kAnalog1},
                          {m_hdInfo.analog[1], slot::kAnalogIn, 13, caps::kAnalog2},
                          {m_hdInfo.digital[1], slot::kOpticalIn, 10, caps::kInput7},
                          {m_hdInfo.digital[2], slot::kInput8, 11, caps::kInput8},
                          {m_hdInfo.digital[0], slot::kInput6, 9, caps::kInput6}};
  for (const Input& i : inputs) {
    // Zero in this field means that the input is absent, so its slot keeps kNoCode and its flag
    // stays clear.
    if (i.in.bits4to6 == 0) continue;
    SetBoth(i.s, i.code);
    m_dwCapabilities |= i.bit;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Maps

int CSystemUnit::GetFunctionCode(FunctionSlot s) const {
  // kNone simply gives kNoCode, so SelectFunction and OnFunctionStatus can pass m_nCurrentSlot
  // without a check.
  return ValidSlot(s) ? m_functionMap[SlotIndex(s)] : kNoCode;
}

int CSystemUnit::SetFunctionCode(FunctionSlot s, int code) {
  if (!ValidSlot(s)) return kNoCode;
  // Returns the code it replaces, so a caller can put it back later. A slot without an index
  // changes nothing and gives kNoCode.
  return std::exchange(m_functionMap[SlotIndex(s)], code);
}

int CSystemUnit::GetSlotCode(FunctionSlot s) const { return ValidSlot(s) ? m_slotMap[SlotIndex(s)] : kNoCode; }

// Unlike AssignSlot, this takes the code away from no other slot.
void CSystemUnit::SetSlotCode(int code, FunctionSlot s) {
  if (ValidSlot(s)) m_slotMap[SlotIndex(s)] = code;
}

FunctionSlot CSystemUnit::FindSlot(int code) const {
  // Searches upwards, so the lowest slot wins: kMapBv2 has 0 for both kCd and kWebRadio, and
  // FindSlot(0) gives kCd. The argument should be a real code, since kNoCode would match the first
  // slot that has none.
  for (int s = 0; s < slot::kCount; ++s)
    if (m_slotMap[static_cast<std::size_t>(s)] == code) return SlotFromNumber(s);
  return slot::kNone;
}

// Searches m_functionMap, where these two slots keep their shared codes even when m_slotMap gives
// the code to an input. If both hold the same one, as with 10 in kMapYc213, kPcCd wins.
FunctionSlot CSystemUnit::FindPcSlot(int code) const {
  if (m_functionMap[SlotIndex(slot::kPcCd)] == code) return slot::kPcCd;
  if (m_functionMap[SlotIndex(slot::kAudioFile)] == code) return slot::kAudioFile;
  return slot::kNone;
}

// Lends a code to one slot so that later reports name the source in use: after AssignSlot(10,
// kAudioFile), FindSlot(10) gives kAudioFile and no longer kOpticalIn. The code is first cleared
// from slots 4 to 10 and 18 to 21; the others, such as kCd or kUsb, keep theirs. m_functionMap
// does not change, so each slot can still be selected by its code.
void CSystemUnit::AssignSlot(int code, FunctionSlot s) {
  if (!ValidSlot(s)) return;
  for (std::size_t i = SlotIndex(slot::kAnalogIn1); i <= SlotIndex(slot::kAudioFile); ++i)
    if (m_slotMap[i] == code) m_slotMap[i] = kNoCode;
  for (std::size_t i = SlotIndex(slot::kPc); i <= SlotIndex(slot::kWebRadio); ++i)
    if (m_slotMap[i] == code) m_slotMap[i] = kNoCode;
  m_slotMap[SlotIndex(s)] = code;
}

void CSystemUnit::GetFunctionName(FunctionSlot s, std::string* out) const {
  out->clear();
  if (!ValidSlot(s)) return;
  const std::size_t at = SlotIndex(s);
  // Listed models have fixed names by row. Everything below is for unlisted systems: first the
  // unit's own descriptors, then the class names.
  if (m_nUnlisted == 0 && m_nModelIndex >= 0) {
    *out = RowNames(m_nModelIndex)[at];
    return;
  }
  std::string name;
  // An unlisted CD and MD deck system is not probed, so its descriptors are zero and its names
  // come from ClassNames.
  if (m_nLinkClass == linkclass::kMdDeck || m_nLinkClass == linkclass::kCdMd) {
    for (const MdInputName& in : kMdInputNames)
      if (in.function == s) name = in.name((m_mdInputs.*in.input).desc);
  } else if (m_nLinkClass == linkclass::kCdHd) {
    if (s == slot::kAnalogIn1 || s == slot::kAnalogIn) {
      // Slots 4 and 5 become indexes 0 and 1, which holds only while the two enumerators stay next
      // to each other.
      const int i = SlotNumber(s) - SlotNumber(slot::kAnalogIn1);
      if (i < m_hdInfo.analogCount)
        name = m_hdInfo.analogCount == 1 ? std::string("ANALOG IN") : InputName("ANALOG", m_hdInfo.analog[i].number);
    } else if (s == slot::kInput6 || s == slot::kOpticalIn || s == slot::kInput8) {
      // Slots 6, 7 and 8 become indexes 0, 1 and 2, in line with the table in ProbeHdUnit.
      const int i = SlotNumber(s) - SlotNumber(slot::kInput6);
      if (i < m_hdInfo.digitalCount) {
        static const char* const kKinds[] = {"DIGITAL", "OPTICAL", "COAXIAL"};
        const HdInput& in = m_hdInfo.digital[i];
        // The kind comes from the unit and indexes a table of three, so it is checked first; a
        // larger value leaves the name empty and the class name is used.
        if (in.kind <= 2) name = InputName(kKinds[in.kind], in.number);
      }
    }
  }
  *out = name.empty() ? std::string(ClassNames(m_nLinkClass)[at]) : name;
}

// ---------------------------------------------------------------------------
// Model and requests

int CSystemUnit::GetModelName(std::string* out) const {
  if (m_nUnlisted == 0 && m_nModelIndex >= 0) {
    *out = kModels[m_nModelIndex].text;
    return 0;
  }
  // The stored text is what Identify kept, at most 40 characters; the unit is not asked again.
  if (m_nUnlisted != 0) {
    *out = m_strModel;
    return 0;
  }
  // Reached only while no Identify has settled the model, so the unit itself is asked.
  return m_pCommand->GetModelName(out);
}

// Neither text is in kModels, so these systems take the unlisted path in Identify. The BGMD calls
// and the one-shot timer depend on this test.
bool CSystemUnit::IsDvdSystem() const { return m_strModel == "HXR-V862RMA" || m_strModel == "HXR-Q518KLE"; }

int CSystemUnit::GetVolume(int* out) {
  // Relies on the order of the link class numbers: the MD deck and the CD and MD deck system lie
  // below the main unit and are refused.
  if (m_nLinkClass < linkclass::kMainUnit) return lres::kCannotExecute;
  return m_pCommand->GetC7(out);
}

int CSystemUnit::ReadSetting6B(int* out) {
  if (m_nLinkClass < linkclass::kMainUnit) return lres::kCannotExecute;
  return m_pCommand->Get6B(out);
}

int CSystemUnit::GetBgmdMode(int* outFlag) const {
  // On refusal outFlag is left as it was. Otherwise the caller gets the flag kept by Identify and
  // OnBgmdReport, without a request to the unit.
  if (!IsDvdSystem() || m_nLinkClass < linkclass::kMainUnit) return lres::kCannotExecute;
  *outFlag = m_nBgmd;
  return 0;
}

int CSystemUnit::SetBgmdMode(int value) {
  if (!IsDvdSystem() || m_nLinkClass < linkclass::kMainUnit) return lres::kCannotExecute;
  // m_nBgmd is not changed here; it follows when the unit reports the mode and OnBgmdReport runs.
  return m_pCommand->SendD0(value);
}

int CSystemUnit::ReadCapabilities(UnitInfo* out) {
  *out = {};
  return m_pCommand->GetUnitInfo(out);
}

int CSystemUnit::PowerOff() {
  // Set before the command goes out, so a leave report that comes in afterwards does not start
  // RunLeaveSequence.
  m_nLeaving = 1;
  if (m_nLinkClass <= linkclass::kMdDeck) return CDeviceCommand(unit::kMdA, m_pLink).SetPower(0);
  return m_pCommand->SetPower(0);
}

int CSystemUnit::WaitPowerOffReply() { return CDeviceCommand(unit::kMdA, m_pLink).WaitReply(0xD8); }

void CSystemUnit::RunLeaveSequence() {
  m_nLeaving = 1;
  CUnitDocument* doc = m_pDocument;
  // The steps depend on their order: a dialog is cancelled, the power-off reply is awaited, and
  // only then is the exit requested. The result of the wait is ignored, so a missing reply does
  // not hold back the exit.
  if (doc != nullptr) doc->SendWindowMessage(doc->GetMainWindow(), appmsg::kCancelDialog, 0, 0);
  WaitPowerOffReply();
  if (doc != nullptr) doc->PostWindowMessage(doc->GetMainWindow(), appmsg::kExitRequest, 0, 0);
}

int CSystemUnit::OnLeavePcControl(const MdStatus& status) {
  if (m_nLinkClass >= linkclass::kMainUnit) return 0;
  // Only a status with track 0 counts, and m_nLeaving keeps repeated statuses from running the
  // sequence again. The return value is 1 only when it ran.
  if (status.track != 0 || m_nLeaving != 0) return 0;
  RunLeaveSequence();
  return 1;
}

// ---------------------------------------------------------------------------
// Selecting a function

void CSystemUnit::StopMusicLibrary() {
  if (m_pDocument == nullptr) return;
  if (m_nLinkClass == linkclass::kMainUnit)
    m_pDocument->StopMusicLibraryPlayback(0);
  else
    m_pDocument->StopModel(DocModel::kMusicLibrary);
}

void CSystemUnit::StopAudioFilesIfCoded() {
  if (m_pDocument != nullptr && m_functionMap[SlotIndex(slot::kAudioFile)] != kNoCode)
    m_pDocument->StopModel(DocModel::kAudioFiles);
}

// The sources that a new slot excludes (link classes 0, 1 and 3).
void CSystemUnit::StopExcluded(FunctionSlot s) {
  CUnitDocument* doc = m_pDocument;
  if (doc == nullptr) return;
  // An MD deck heading the system stops the source of the slot it leaves.
  const FunctionSlot function = m_nLinkClass == linkclass::kMdDeck ? m_nCurrentSlot : s;
  const bool filesCoded = m_functionMap[SlotIndex(slot::kAudioFile)] != kNoCode;
  for (const Exclusion& e : kExclusions) {
    if (e.linkClass != m_nLinkClass || e.function != function) continue;
    // Nothing is missed by returning, since no second row has this class and function.
    if (e.whenFilesCoded && !filesCoded) return;
    for (Stop stop : e.stops) {
      switch (stop) {
        case Stop::kNothing: break;
        case Stop::kCdChanger: doc->StopModel(DocModel::kCdChanger); break;
        case Stop::kMdA: doc->StopModel(DocModel::kMdA); break;
        case Stop::kHdUnit: doc->StopModel(DocModel::kHdUnit); break;
        case Stop::kPcCd: doc->StopModel(DocModel::kPcCd); break;
        case Stop::kAudioFiles: doc->StopModel(DocModel::kAudioFiles); break;
        case Stop::kAudioFilesIfCoded: StopAudioFilesIfCoded(); break;
        case Stop::kMusicLibrary: StopMusicLibrary(); break;
        case Stop::kWebRadio: doc->StopModel(DocModel::kWebRadio); break;
      }
    }
    return;
  }
}

// The command's result is not checked and the slot becomes current in any case, even if it has no
// code; SelectFunctionChecked is the variant that asks the unit afterwards.
void CSystemUnit::SelectFunction(FunctionSlot s) {
  const int code = GetFunctionCode(s);
  // Has to be read before MakeCurrent replaces m_nCurrentSlot.
  const int old = GetFunctionCode(m_nCurrentSlot);
  const bool changed = s != m_nCurrentSlot;
  int input = -1;  // the input the new slot gives, -1 none

  switch (m_nLinkClass) {
    case linkclass::kMainUnit:
      if (code != kNoCode) {
        // Between two PC sources the unit is already on function 18, so no command is sent and
        // only the owner of the code in m_slotMap changes.
        if (code == 18 && old == 18) {
          AssignSlot(18, s);
        } else {
          m_pCommand->SelectFunction(code);
          // Moves the codes that inputs and PC sources share. With AudioFile chosen through code
          // 10, a later report of 10 is then read as kAudioFile. Others, such as 2 for the tuner,
          // stay where they are.
          if ((code >= 9 && code <= 13) || code == 17 || code == 18) AssignSlot(code, s);
        }
      }
      if (changed && m_pDocument != nullptr) {
        // The audio files stop on any change of slot, while the music library and the web radio
        // are spared when they are the new source themselves.
        m_pDocument->StopModel(DocModel::kAudioFiles);
        if (s != slot::kMusicLibrary) StopMusicLibrary();
        if (s != slot::kWebRadio) m_pDocument->StopModel(DocModel::kWebRadio);
      }
      break;

    case linkclass::kCdHd:
      if (changed) StopExcluded(s);
      switch (code) {
        case 0:
          m_pCommand->SelectFunction(0);
          input = 0;
          break;
        case 10:
        case 11:
        case 13:
          AssignSlot(code, s);
          m_pCommand->SelectFunction(code);
          // Translates the function code into the input number that SwitchHdFunction takes: 10
          // becomes 1, 11 becomes 2 and 13 becomes 9.
          input = code == 10 ? 1 : code == 11 ? 2 : 9;
          break;
        case 12:
          AssignSlot(12, s);
          // The unit gets 13 for this input too, although its slot is kept under 12; input 8
          // instead of 9 tells the two apart for the document. OnFunctionStatus turns a reported
          // 13 back into 12 for this class.
          m_pCommand->SelectFunction(13);
          input = 8;
          break;
        // The hard disc is no input, so input stays -1 and SwitchHdFunction is not called.
        case 15: m_pCommand->SelectFunction(15); break;
        case kNoCode: break;
        default:
          m_pCommand->SelectFunction(code);
          input = 0;
          break;
      }
      if (input >= 0 && m_pDocument != nullptr) m_pDocument->SwitchHdFunction(input);
      break;

    case linkclass::kCdMd:
      // This class sends no function command from here; the input number worked out below goes to
      // the document's SelectMdInput instead.
      if (changed) StopExcluded(s);
      switch (code) {
        // The MD itself and a slot without a code leave input at -1, so the deck's input is not
        // switched.
        case 1:
        case kNoCode: break;
        case 10:
        case 12:
        case 13:
          AssignSlot(code, s);
          input = code == 10 ? 1 : code == 12 ? 8 : 9;
          break;
        default: input = 0; break;  // 0 and the other codes
      }
      break;

    default:  // link class 0
      // Must run before MakeCurrent, because for this class StopExcluded looks up m_nCurrentSlot,
      // which is still the slot being left.
      if (changed) StopExcluded(s);
      switch (code) {
        case 1:
        case kNoCode: break;
        case 9:
        case 10:
        case 11:
        case 12:
        case 13: {
          // Indexed by code - 9, which stays in range because only codes 9 to 13 get here: code 12
          // takes entry 3, input 8.
          static constexpr int kInputs[] = {0, 1, 2, 8, 9};
          AssignSlot(code, s);
          input = kInputs[code - 9];
          break;
        }
        default: input = 0; break;
      }
      break;
  }
  if ((m_nLinkClass == linkclass::kMdDeck || m_nLinkClass == linkclass::kCdMd) && input >= 0 &&
      m_pDocument != nullptr)
    m_pDocument->SelectMdInput(input);

  MakeCurrent(s);
}

void CSystemUnit::MakeCurrent(FunctionSlot s) {
  // Stored before the document and the listeners are told, so code they run already sees the new
  // slot. The broadcast goes out even when the slot is the same as before.
  m_nCurrentSlot = s;
  if (m_pDocument != nullptr) m_pDocument->SetAppFunction(s);
  Broadcast(CUpdateHint(hint::kCategoryAll, hintdata::FunctionChanged{.slot = s}));
}

int CSystemUnit::SelectFunctionChecked(FunctionSlot s, FunctionSlot* outSlot) {
  // Taken before the selection, so the time the command needs counts towards the 200 ms.
  const std::uint64_t start = plat::GetTickCount64();
  *outSlot = m_nCurrentSlot;
  SelectFunction(s);
  // Only a main unit is asked afterwards. For the other classes, success means that MakeCurrent
  // set the slot and nothing has replaced it since.
  if (m_nLinkClass != linkclass::kMainUnit) return m_nCurrentSlot == s ? 0 : lres::kNoResponse;
  for (int i = 0; i < 4; ++i) {
    // The clock is read once per round and tested before it is used, so the unsigned difference
    // cannot wrap: 60 ms after the start, 140 ms are passed to the pump.
    for (std::uint64_t now = plat::GetTickCount64(); now - start < 200; now = plat::GetTickCount64())
      plat::PumpOnce(std::chrono::milliseconds(200 - (now - start)));
    int function = 0;
    const int rc = m_pCommand->GetCurrentFunction(&function);
    if (rc != 0) return rc;
    *outSlot = FindSlot(function);
    if (*outSlot == s) {
      // Set again because a report handled during the pumping could have changed the current slot.
      m_nCurrentSlot = s;
      return 0;
    }
  }
  // The slot the unit named last is still in outSlot, so the caller can see where it stands.
  return lres::kNoResponse;
}

// ---------------------------------------------------------------------------
// Reports

bool CSystemUnit::OnDeviceEvent(DeviceEventCode code, std::uint32_t param) {
  // The base class decides first; if it returns false, nothing below runs and the caller gets
  // false too.
  if (!CUnitComponent::OnDeviceEvent(code, param)) return false;
  switch (code) {
    case kEvLeavePc:
      if (m_nLeaving == 0) RunLeaveSequence();
      break;
    case kEvUnitInfo: OnUnitInfoChanged(param); break;
    case kEvFunction: OnFunctionStatus(param); break;
    case kEvVolume: Broadcast(CUpdateHint(hint::kCategoryAll, mainhint::kVolume, SignedByte(param))); break;
    case kEvBgmd: OnBgmdReport(param); break;
    default: break;
  }
  return true;
}

void CSystemUnit::OnUnitInfoChanged(std::uint32_t param) {
  if (m_pLink == nullptr) return;
  std::uint8_t b[33] = {};
  // Here param is no data but the key, cut to 16 bits, under which the link holds the report's
  // bytes. A negative result means there is nothing to evaluate.
  if (m_pLink->TakeDeviceEvent(static_cast<std::uint16_t>(param), b) < 0) return;
  const bool dvd = b[3] & 0x02;
  const bool video = b[2] & 0x01;
  if (m_nUnlisted != 0) {
    // With a DVD changer, code 3 already belongs to kDvdChanger and must not be given to kDvd as
    // well.
    if (dvd && (m_dwCapabilities & caps::kDvdChanger) == 0) {
      SetBoth(slot::kDvd, 3);
      m_dwCapabilities = (m_dwCapabilities | caps::kDvd) & ~caps::kVideo;
    }
    // The DVD and video flags displace each other. If both bits are set, this block runs last and
    // leaves kVideo set and kDvd cleared.
    if (video) {
      SetBoth(slot::kVideo, 4);
      m_dwCapabilities = (m_dwCapabilities | caps::kVideo) & ~caps::kDvd;
    }
  } else if (m_nModelIndex == 2) {
    // The map of row 2 already has codes 3 and 4 for DVD and video, so only the flags change.
    if (dvd) m_dwCapabilities = (m_dwCapabilities | caps::kDvd) & ~caps::kVideo;
    if (video) m_dwCapabilities = (m_dwCapabilities | caps::kVideo) & ~caps::kDvd;
  }
}

void CSystemUnit::OnFunctionStatus(std::uint32_t param) {
  // Unpacks the lowest byte first: param 0x0000010A gives 0x0A, 0x01, 0, 0.
  const std::array<std::uint8_t, 4> status = {
      static_cast<std::uint8_t>(param), static_cast<std::uint8_t>(param >> 8), static_cast<std::uint8_t>(param >> 16),
      static_cast<std::uint8_t>(param >> 24)};
  // Only the function byte is compared. A report that differs just in the other three bytes ends
  // here, and those bytes are not stored.
  if (status[0] == m_lastStatus[0]) return;
  m_lastStatus = status;
  int code = UnitFunctionFromCode(status[0]);
  // ProbeHdUnit and the model maps with an analog input at slot 4 keep it under 12, so a reported
  // 13 has to be changed before FindSlot looks it up.
  if ((m_nLinkClass == linkclass::kCdMd || m_nLinkClass == linkclass::kCdHd) && code == 13) code = 12;
  const int old = GetFunctionCode(m_nCurrentSlot);
  CUnitDocument* doc = m_pDocument;
  // Files that share an input's code keep playing while the unit stays on the code of the current
  // slot, and stop once it has moved to another one.
  if (m_nLinkClass >= linkclass::kMainUnit && m_functionMap[SlotIndex(slot::kAudioFile)] != kNoCode && old != code &&
      doc != nullptr && doc->HasModel(DocModel::kAudioFiles))
    doc->StopModel(DocModel::kAudioFiles);
  // A lent code leads to its borrower: if the web radio holds 18, a report of 18 gives kWebRadio
  // and the radio is not stopped below.
  const FunctionSlot s = FindSlot(code);
  if (doc != nullptr) {
    if (s != slot::kPcLibrary && s != slot::kMusicLibrary && s != slot::kWebRadio) doc->EnablePcFunction(0);
    if (s != slot::kMusicLibrary) StopMusicLibrary();
    if (s != slot::kWebRadio) doc->StopModel(DocModel::kWebRadio);
  }
  // A code lent to another slot goes back to its own.
  if (old != code) {
    // If the web radio holds 18 and the unit is turned to the tuner, old is 18 and code is 2; 18
    // then returns to kPc, and the next report of 18 is read as kPc.
    if (old == 18) AssignSlot(18, slot::kPc);
    else if (old == 10) AssignSlot(10, slot::kOpticalIn);
    else if (old == 13) AssignSlot(13, slot::kAnalogIn);
  }
  // A code that fits no slot makes kNone the current function, and that is broadcast as well.
  MakeCurrent(s);
  if (s == slot::kCd && m_nLinkClass == linkclass::kMainUnit && m_pLink != nullptr)
    CDeviceCommand(unit::kCdChanger, m_pLink).Send0F();
}

void CSystemUnit::OnBgmdReport(std::uint32_t param) {
  const std::uint8_t mode = static_cast<std::uint8_t>(param & 0xFF);
  // The stored flag is reduced to 0 or 1, while the hint carries the reported byte as a signed
  // number.
  m_nBgmd = mode != 0 ? 1 : 0;
  Broadcast(CUpdateHint(hint::kCategoryAll, mainhint::kBgmdMode, SignedByte(param)));
  if (mode == 0 && IsDvdSystem()) StartOneShot();
}

// ---------------------------------------------------------------------------
// The one-shot timer: 100 ms after a BGMD report of 0 on a DVD system, MD-A
// gets opcode 0xC0 with 0 through the driver of that moment.

void CSystemUnit::StartOneShot() {
  // At most one timer runs at a time; another report of 0 starts the delay afresh.
  CancelOneShot();
  CUnitTimers* timers = m_pDocument != nullptr ? m_pDocument->GetTimers() : nullptr;
  if (timers == nullptr) return;
  // Kept so that CancelOneShot turns to the same timer object that issued the id.
  m_pTimers = timers;
  m_pTimerLink = m_pLink;
  m_nTimerId = timers->StartOneShot(kOneShotMs, [this] { OnOneShot(); });
}

void CSystemUnit::OnOneShot() {
  // The link is copied and the members are cleared before anything is sent: the timer has fired,
  // so its id must not be cancelled later, and a timer started during the send is not wiped out
  // afterwards.
  CCommDriver* link = m_pTimerLink;
  m_nTimerId = 0;
  m_pTimers = nullptr;
  m_pTimerLink = nullptr;
  if (link != nullptr && link->IsConnected()) CDeviceCommand(unit::kMdA, link).SendC0Zero();
}

void CSystemUnit::CancelOneShot() {
  // An id of 0 means that no timer is running, so this method can be called at any time, also
  // twice in a row.
  if (m_nTimerId != 0 && m_pTimers != nullptr) m_pTimers->Cancel(m_nTimerId);
  m_nTimerId = 0;
  m_pTimers = nullptr;
  m_pTimerLink = nullptr;
}

// The pending timer holds the driver's pointer, so it is dropped with the connection and cannot
// send over a later one.
void CSystemUnit::OnLinkDisconnect() { CancelOneShot(); }
