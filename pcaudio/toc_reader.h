#pragma once
// CTocReader reads the full table of contents of the disc (READ TOC format
// 2, MSF) and converts between the four kinds of disc address
// (disc_address.h); CCdTextReader reads the disc's CD-TEXT (READ TOC format
// 5) and gives the text of one pack type for one track in one language.
// Both cache the answer until the address changes or a new read starts; a
// failed read leaves it invalid and the next query reads again. Descriptors
// and packs are read only when whole inside the answer and the buffer.
#include <cstdint>

#include "pcaudio/disc_address.h"
#include "pcaudio/scsi_device.h"

namespace pcaudio {

inline constexpr uint32_t kTocTimeoutMs = 10000;
inline constexpr int kAnySession = 0xFF;

// A device whose data buffer holds one cached answer of READ TOC.
class CTocAnswerDevice : public CScsiDevice {
 public:
  CTocAnswerDevice();
  void SetAddress(int32_t address) override;
  bool IsValid() const { return valid_; }

 protected:
  // READ TOC with `selector`, growing the buffer to the whole answer.
  int ReadWhole(uint32_t selector, uint32_t timeoutMs);
  // The end of what may be read: min(data length + 2, buffer length).
  size_t AnswerEnd() const;
  bool valid_ = false;
};

class CTocReader : public CTocAnswerDevice {
 public:
  int ReadFullToc(uint32_t timeoutMs);
  // The 11-byte descriptor of a POINT in a session (kAnySession: any), or nullptr.
  const uint8_t* FindDescriptor(int point, int session);
  int GetFirstTrack(int session);
  int GetLastTrack(int session);
  int GetTrackControl(int track);
  int32_t GetPointTime(int point, int session);
  int32_t GetTrackEndTime(int track);
  int32_t GetTrackStart(int kind, int track, int session = kAnySession);
  int32_t GetTrackEnd(int kind, int track);
  int32_t GetTrackLength(int kind, int track);
  int32_t Convert(int toKind, int fromKind, int32_t value);
  bool IsCopyPermitted(int track);
  bool IsAudioTrack(int track);
  bool HasPreEmphasis(int track);

 private:
  bool Ensure();
};

inline constexpr uint8_t kLanguageEnglish = 0x09;
inline constexpr uint8_t kLanguageJapanese = 0x69;
inline constexpr int kPackTitle = 0x80;
inline constexpr int kPackPerformer = 0x81;
inline constexpr int kPackMessage = 0x85;

class CCdTextReader : public CTocAnswerDevice {
 public:
  int ReadCdText(uint32_t timeoutMs);
  // The language codes of blocks 0 to 7; false without size information.
  bool GetLanguageCodes(uint8_t out[8]);
  int FindBlock(int language);
  // The text of a track (0 = the disc), copied byte for byte into `buffer`
  // (zero-filled first); 1 when the text ended inside the buffer.
  int GetText(char* buffer, size_t size, int track, int packType, int block);
  int GetCdText(char* buffer, size_t size, int track, int packType, int language);
  // Forgets the cached answer (a new disc).
  void Reset() { valid_ = false; }

 private:
  bool Ensure();
};

}  // namespace pcaudio
