#pragma once
// Byte formats of the equipment link: unit addresses, the unit packet built by
// the command set, the frames on the wire in both directions, the control
// frames of the USB adapter, the serial attention exchange, device event
// codes, the unit-presence bits and the result codes of the link layers.
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Unit addresses. A unit sends with its own address plus the reply bit; the
// PC function's requests arrive from 0x02 without it.
using UnitAddress = std::uint8_t;

namespace unit {
inline constexpr UnitAddress kReplyBit = 0x08;

inline constexpr UnitAddress kPcFunction = 0x02;       // answers go out as 0x0A
inline constexpr UnitAddress kPcFunctionReply = 0x0A;
inline constexpr UnitAddress kPcCd = 0x30;             // inside the program only
inline constexpr UnitAddress kPcFiles = 0x31;          // inside the program only
inline constexpr UnitAddress kMusicLibrary = 0x32;     // inside the program only
inline constexpr UnitAddress kDvdChanger = 0x40;
inline constexpr UnitAddress kUnit50 = 0x50;
inline constexpr UnitAddress kHdUnit = 0x60;
inline constexpr UnitAddress kCdChanger = 0x90;
inline constexpr UnitAddress kUnitA4 = 0xA4;
inline constexpr UnitAddress kMdA = 0xB0;
inline constexpr UnitAddress kMdB = 0xB1;
inline constexpr UnitAddress kMainUnit = 0xC0;
inline constexpr UnitAddress kTuner = 0xC1;
inline constexpr UnitAddress kTimer = 0xC2;
inline constexpr UnitAddress kUnitC3 = 0xC3;
inline constexpr UnitAddress kAttentionSecond = 0xCF;  // second attention target

constexpr UnitAddress ReplyAddress(UnitAddress a) { return static_cast<UnitAddress>(a | kReplyBit); }
}  // namespace unit

// ---------------------------------------------------------------------------
// Unit-presence set: one bit per unit that answered the attention frames.
// The report filters' event mask uses the same layout (bit 0x002 there
// enables both MD decks; 0x004 is unused in the mask).
using UnitPresence = std::uint32_t;

namespace presence {
inline constexpr UnitPresence kCdChanger = 0x001;
inline constexpr UnitPresence kMdA = 0x002;
inline constexpr UnitPresence kMdB = 0x004;
inline constexpr UnitPresence kUnitA4 = 0x008;
inline constexpr UnitPresence kMainUnit = 0x010;
inline constexpr UnitPresence kUnitC3 = 0x020;
inline constexpr UnitPresence kTuner = 0x040;
inline constexpr UnitPresence kTimer = 0x080;
inline constexpr UnitPresence kDvdChanger = 0x100;
inline constexpr UnitPresence kUnit50 = 0x200;
inline constexpr UnitPresence kHdUnit = 0x400;

// The bit of an attention answer's reply address, 0 for any other address.
UnitPresence BitOfReplyAddress(std::uint8_t replyAddress);
// The address of the unit of one presence bit, 0 for anything else.
UnitAddress AddressOf(UnitPresence bit);
}  // namespace presence

// ---------------------------------------------------------------------------
// Device events: WM_APP with wParam = DeviceEventCode, lParam = up to four
// parameter bytes packed (first in the lowest byte) or a sequence number.
using DeviceEventCode = std::uint16_t;

constexpr DeviceEventCode MakeDeviceEventCode(std::uint8_t addressAsReceived, std::uint8_t opcode) {
  return static_cast<DeviceEventCode>((addressAsReceived << 8) | opcode);
}
// True when a report of `code` belongs to the unit `address` (reply bit ignored).
constexpr bool IsEventOfUnit(DeviceEventCode code, UnitAddress address) {
  return ((code >> 8) & 0xF7) == address;
}

namespace wire {
inline constexpr std::uint8_t kFrameTag0 = 0x00;         // second byte of a frame
inline constexpr std::uint8_t kFrameTag60 = 0x60;        // or this
inline constexpr int kMaxFrameLength = 64;               // largest N from a unit
inline constexpr int kMaxFrameBytes = kMaxFrameLength + 1;
inline constexpr int kPacketBufferBytes = 64;            // a command's packet, a reply buffer
inline constexpr int kMaxEventParamsInLParam = 4;
inline constexpr std::uint16_t kSequenceModulo = 32000;

inline constexpr std::uint8_t kOpAttention = 0xF0;

// Control frames of the USB adapter (no length byte, they begin with 0x00).
inline constexpr std::uint8_t kCtlReset = 0x00;          // 00 60 00
inline constexpr std::uint8_t kCtlClose = 0x02;          // 00 60 02
inline constexpr std::uint8_t kCtlWritePause = 0x11;     // 00 60 11 hi lo (adapter to PC)
inline constexpr std::uint8_t kCtlValueQuery = 0x12;     // 00 60 12
inline constexpr std::uint8_t kCtlValueAnswer = 0x13;    // 00 60 13 hi lo (adapter to PC)
inline constexpr std::uint8_t kCtlPcAudio = 0x17;        // 00 60 17 f

// True when `b` may be the second byte of a unit-to-PC frame.
constexpr bool IsFrameTag(std::uint8_t b) { return b == kFrameTag0 || b == kFrameTag60; }

// Builds the PC-to-unit wire frame [size + 1][00][60][packet bytes 1 ..] from
// a unit packet of `size` bytes (L + 1). Returns the frame length (size + 2),
// or 0 when size is below 3 or the frame does not fit `outCap`.
int BuildFrame(const std::uint8_t* packet, int size, std::uint8_t* out, int outCap);

// Reduces a whole unit-to-PC frame of `length` bytes to a received packet
// [R][address][opcode][parameters][one spare byte, 0] with R = N - 1, written
// to `out` (which holds kPacketBufferBytes). Returns R, or 0 when the frame
// yields no packet (N of 2 or less, N above 64, fewer bytes than N + 1).
int StripFrame(const std::uint8_t* frame, int length, std::uint8_t* out);

// Packs up to four parameter bytes into a message lParam, first byte lowest.
std::uint32_t PackParams(const std::uint8_t* params, int count);
}  // namespace wire

// ---------------------------------------------------------------------------
// Result codes of the link (0 is success).
namespace lres {
inline constexpr int kOk = 0;
// Transactions and command set.
inline constexpr int kNoResponse = -10000;
inline constexpr int kCannotExecute = -10001;
inline constexpr int kNoText = -10002;
inline constexpr int kNoToc = -10003;
inline constexpr int kCommError = -10004;
inline constexpr int kCancelled = -10005;
// Communication driver.
inline constexpr int kNoTransport = -10101;
inline constexpr int kOpenFailed = -10102;
inline constexpr int kThreadStart = -10103;
inline constexpr int kNoUnitAnswered = -10105;
inline constexpr int kLinkDown = -10106;
// Serial link.
inline constexpr int kSerialQueue = -10300;
inline constexpr int kSerialOpen = -10301;
inline constexpr int kSerialBadPort = -10302;
inline constexpr int kSerialWrite = -10304;
inline constexpr int kSerialNotOpen = -10305;
inline constexpr int kSerialThreadStart = -10307;
inline constexpr int kSerialSendLock = -10308;
// USB link.
inline constexpr int kUsbQueue = -10400;
inline constexpr int kUsbNoDevice = -10402;
inline constexpr int kUsbWrite = -10404;
inline constexpr int kUsbNotOpen = -10405;
inline constexpr int kUsbThreadStart = -10407;
inline constexpr int kUsbSendLock = -10408;

// A result that tells the unit is not answering at all (no answer after the
// resend, the transaction given up, the link down): further requests now
// only wait, unlike a refusal the unit sent.
constexpr bool IsUnitGone(int rc) { return rc == kNoResponse || rc == kCancelled || rc == kLinkDown; }
}  // namespace lres

// ---------------------------------------------------------------------------
// Serial frame assembler: turns a byte stream into whole unit-to-PC frames.
// A length byte of 0 or above 0x40 is skipped (the search moves on one
// byte); a length byte followed by a byte other than 0x00 or 0x60 costs both
// bytes; otherwise bytes are collected until the frame holds N + 1 bytes.
class CFrameAssembler {
 public:
  // Feeds `n` bytes; calls sink(frame, length) for every whole frame.
  template <class Sink>
  void Feed(const std::uint8_t* p, std::size_t n, Sink&& sink) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = p[i];
      if (m_nCollected == 0) {
        if (b == 0 || b > wire::kMaxFrameLength) continue;  // no frame start
        m_frame[0] = b;
        m_nCollected = 1;
      } else if (m_nCollected == 1) {
        if (!wire::IsFrameTag(b)) {  // not a frame: both bytes are lost
          m_nCollected = 0;
          continue;
        }
        m_frame[1] = b;
        m_nCollected = 2;
      } else {
        m_frame[m_nCollected++] = b;
      }
      if (m_nCollected >= 2 && m_nCollected == m_frame[0] + 1) {
        sink(static_cast<const std::uint8_t*>(m_frame), m_nCollected);
        m_nCollected = 0;
      }
    }
  }
  void Reset() { m_nCollected = 0; }
  int Collected() const { return m_nCollected; }

 private:
  std::uint8_t m_frame[wire::kMaxFrameBytes] = {};
  int m_nCollected = 0;
};
