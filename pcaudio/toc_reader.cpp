/*
 * Answers questions about a disc's tracks, addresses and CD-TEXT from one cached READ TOC answer
 * per object. Queries call Ensure, which reads the disc when no valid answer is held, then walk
 * the fixed-size records after the 4-byte header up to AnswerEnd. Track times come from the
 * descriptors as disc time, and Convert turns them into the other kinds by way of plain MSF.
 * Returned descriptor pointers lie in the data buffer and last until the next read or address
 * change.
 */
#include "pcaudio/toc_reader.h"

#include <algorithm>
#include <cstring>

namespace pcaudio {

namespace {
constexpr size_t kAnswerBuffer = 1024;
constexpr size_t kDescriptorSize = 11;
constexpr size_t kPackSize = 18;
constexpr uint32_t kFullTocMsf = 0x20200;
constexpr uint32_t kCdTextFormat = 0x500;
}  // namespace

// The base constructor cannot reach the SetAddress override, so the buffer is allocated here.
CTocAnswerDevice::CTocAnswerDevice() : CScsiDevice(kNoDevice) { AllocDataBuffer(kAnswerBuffer); }

// Setting even the same address again drops the cached answer and returns a grown buffer to its
// starting size.
void CTocAnswerDevice::SetAddress(int32_t address) {
  CScsiDevice::SetAddress(address);
  AllocDataBuffer(kAnswerBuffer);
  valid_ = false;
}

// The first read tells the full length: a header of 1280 means 1282 bytes, more than 1024, so the
// buffer grows and the command is repeated. The answer counts as valid only after the last read
// succeeds.
int CTocAnswerDevice::ReadWhole(uint32_t selector, uint32_t timeoutMs) {
  valid_ = false;
  if (!ReadToc(selector, timeoutMs)) return 0;
  size_t whole = (size_t{GetDataBuffer()[0]} << 8 | GetDataBuffer()[1]) + 2;
  if (GetDataLength() < whole) {
    AllocDataBuffer(whole);
    if (!ReadToc(selector, timeoutMs)) return 0;
  }
  valid_ = true;
  return 1;
}

// A repeated read may report another length than the first, so the buffer size also limits the
// result.
size_t CTocAnswerDevice::AnswerEnd() const {
  if (GetDataLength() < 4) return 0;
  size_t whole = (size_t{GetDataBuffer()[0]} << 8 | GetDataBuffer()[1]) + 2;
  return std::min(whole, GetDataLength());
}

int CTocReader::ReadFullToc(uint32_t timeoutMs) { return ReadWhole(kFullTocMsf, timeoutMs); }

bool CTocReader::Ensure() { return valid_ || ReadFullToc(kTocTimeoutMs); }

// In a descriptor byte 0 is the session, byte 1 ADR and control, byte 3 the POINT, and bytes 8 to
// 10 its minute, second and frame. The first match wins.
const uint8_t* CTocReader::FindDescriptor(int point, int session) {
  if (!Ensure()) return nullptr;
  size_t end = AnswerEnd();
  const uint8_t* d = GetDataBuffer();
  for (size_t at = 4; at + kDescriptorSize <= end; at += kDescriptorSize) {
    if (d[at + 3] == point && (session == kAnySession || d[at] == session)) return d + at;
  }
  return nullptr;
}

// POINT 0xA0 carries the first track number in its minute byte. For any session, header byte 2
// names the disc's first session; 255 means not found.
int CTocReader::GetFirstTrack(int session) {
  if (session == kAnySession && Ensure()) session = GetDataBuffer()[2];
  const uint8_t* e = FindDescriptor(0xA0, session);
  return e ? e[8] : 255;
}

// Mirrors GetFirstTrack with POINT 0xA1 and header byte 3, the last session.
int CTocReader::GetLastTrack(int session) {
  if (session == kAnySession && Ensure()) session = GetDataBuffer()[3];
  const uint8_t* e = FindDescriptor(0xA1, session);
  return e ? e[8] : 255;
}

int CTocReader::GetTrackControl(int track) {
  const uint8_t* e = FindDescriptor(track, kAnySession);
  return e ? e[1] : 255;
}

int32_t CTocReader::GetPointTime(int point, int session) {
  const uint8_t* e = FindDescriptor(point, session);
  return e ? PackMsf(e[8], e[9], e[10]) : -1;
}

// The last track of a session ends at that session's lead-out (0xA2), since the next track lies
// beyond the gap between sessions. The end is inclusive: a next start of 05:00:00 gives 04:59:74.
int32_t CTocReader::GetTrackEndTime(int track) {
  const uint8_t* e = FindDescriptor(track, kAnySession);
  if (!e) return -1;
  int session = e[0];
  int32_t next = GetLastTrack(session) == track ? GetPointTime(0xA2, session)
                                                 : GetPointTime(track + 1, kAnySession);
  return next < 0 ? -1 : NormalizeMsf(next - 1);
}

int32_t CTocReader::GetTrackStart(int kind, int track, int session) {
  int32_t t = GetPointTime(track, session);
  return t < 0 ? -1 : Convert(kind, kDiscTime, t);
}

int32_t CTocReader::GetTrackEnd(int kind, int track) {
  int32_t t = GetTrackEndTime(track);
  return t < 0 ? -1 : Convert(kind, kDiscTime, t);
}

// Both ends belong to the track, hence the + 1: 00:02:00 to 04:59:74 is 04:58:00. The result is
// converted as kMsf so that no two-second offset is taken from a duration.
int32_t CTocReader::GetTrackLength(int kind, int track) {
  int32_t start = GetPointTime(track, kAnySession);
  int32_t end = GetTrackEndTime(track);
  if (start < 0 || end < 0) return -1;
  return Convert(kind, kMsf, NormalizeMsf(NormalizeMsf(end - start) + 1));
}

// A track time holds the track in its top byte and the offset below. With track 2 starting at disc
// time 05:00:00, its offset 00:10:00 becomes MSF 05:08:00, or LBA 23100. Equal kinds return the
// value unchecked.
int32_t CTocReader::Convert(int toKind, int fromKind, int32_t value) {
  if (toKind == fromKind) return value;
  if (fromKind < kLba || fromKind > kTrackTime || toKind < kLba || toKind > kTrackTime) return -1;
  int32_t msf = value;
  if (fromKind == kLba) {
    msf = FramesToMsf(value);
  } else if (fromKind == kDiscTime) {
    msf = NormalizeMsf(value - kTwoSeconds);
  } else if (fromKind == kTrackTime) {
    int32_t start = GetPointTime((value >> 24) & 0xFF, kAnySession);
    if (start < 0) return -1;
    msf = NormalizeMsf(NormalizeMsf(start - kTwoSeconds) + (value & 0xFFFFFF));
  }
  switch (toKind) {
    case kLba: return MsfToFrames(msf);
    case kMsf: return msf;
    case kDiscTime: return NormalizeMsf(msf + kTwoSeconds);
    default: break;
  }
  int first = GetFirstTrack(kAnySession), last = 0;
  // The last track of the disc: the highest POINT below 0xA0.
  for (int t = 99; t >= 1 && !last; --t) {
    if (FindDescriptor(t, kAnySession)) last = t;
  }
  if (first == 255) first = 1;
  // Packed MSF values compare in time order. An address inside no track, such as one between
  // sessions, falls through to -1.
  for (int t = last; t >= first; --t) {
    int32_t start = GetPointTime(t, kAnySession);
    int32_t end = GetTrackEndTime(t);
    if (start < 0 || end < 0) continue;
    start = NormalizeMsf(start - kTwoSeconds);
    end = NormalizeMsf(end - kTwoSeconds);
    if (start <= msf && end >= msf) return (t << 24) | NormalizeMsf(msf - start);
  }
  return -1;
}

// 255 means no descriptor and has every bit set, so it must be ruled out before the mask.
bool CTocReader::IsCopyPermitted(int track) {
  int c = GetTrackControl(track);
  return c != 255 && (c & 0x02);
}

// Bits 2 and 3 must both be clear; 0x14, a data track, fails on bit 2.
bool CTocReader::IsAudioTrack(int track) {
  int c = GetTrackControl(track);
  return c != 255 && (c & 0x0C) == 0;
}

// Bit 0 means pre-emphasis only on audio tracks, so the mask includes bits 2 and 3: 0x11 passes,
// 0x15 does not.
bool CTocReader::HasPreEmphasis(int track) {
  int c = GetTrackControl(track);
  return c != 255 && (c & 0x0D) == 1;
}

int CCdTextReader::ReadCdText(uint32_t timeoutMs) { return ReadWhole(kCdTextFormat, timeoutMs); }

bool CCdTextReader::Ensure() { return valid_ || ReadCdText(kTocTimeoutMs); }

// The size information spans three packs of type 0x8F; the one numbered 2 holds the language codes
// in the last 8 of its 12 data bytes.
bool CCdTextReader::GetLanguageCodes(uint8_t out[8]) {
  std::memset(out, 0, 8);
  if (!Ensure()) return false;
  const uint8_t* d = GetDataBuffer();
  for (size_t at = 4; at + kPackSize <= AnswerEnd(); at += kPackSize) {
    if (d[at] == 0x8F && d[at + 1] == 2) {
      std::memcpy(out, d + at + 4 + 4, 8);
      return true;
    }
  }
  return false;
}

// Without language codes block 0 is taken as English and other languages give 255. Codes 0x09,
// 0x69, 0 put Japanese in block 1.
int CCdTextReader::FindBlock(int language) {
  uint8_t codes[8];
  if (!GetLanguageCodes(codes) || codes[0] == 0) return language == kLanguageEnglish ? 0 : 255;
  for (int block = 0; block < 8 && codes[block]; ++block) {
    if (codes[block] == language) return block;
  }
  return 255;
}

// Byte 1 of a pack is the track of its first character, and each zero character moves on to the
// next track. A pack for track 3 holding "AB", a zero and "CDEFGHIJK" begins track 4 at its fourth
// byte, and the next pack continues it. The terminator is not copied, so leave a spare byte in the
// buffer.
int CCdTextReader::GetText(char* buffer, size_t size, int track, int packType, int block) {
  std::memset(buffer, 0, size);
  if (!Ensure()) return 0;
  const uint8_t* d = GetDataBuffer();
  size_t used = 0;
  for (size_t at = 4; at + kPackSize <= AnswerEnd(); at += kPackSize) {
    const uint8_t* pack = d + at;
    if (pack[0] != packType || ((pack[3] >> 4) & 7) != block) continue;
    // Bit 7 marks double-byte text, where a character ends the text only when both its bytes are
    // zero.
    size_t width = (pack[3] & 0x80) ? 2 : 1;
    int counter = pack[1];
    for (size_t i = 0; i + width <= 12; i += width) {
      const uint8_t* ch = pack + 4 + i;
      bool zero = ch[0] == 0 && (width == 1 || ch[1] == 0);
      if (counter == track) {
        if (zero) return 1;
        if (used + width > size) return 0;
        std::memcpy(buffer + used, ch, width);
        used += width;
      } else if (zero) {
        ++counter;
      }
    }
  }
  return 0;
}

// An unknown language or a pack type outside 0x80 to 0x85 still leaves the buffer zeroed.
int CCdTextReader::GetCdText(char* buffer, size_t size, int track, int packType, int language) {
  int block = FindBlock(language);
  if (block == 255 || packType < kPackTitle || packType > kPackMessage) {
    std::memset(buffer, 0, size);
    return 0;
  }
  return GetText(buffer, size, track, packType, block);
}

}  // namespace pcaudio
