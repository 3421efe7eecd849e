#pragma once
// The records that the replies and reports of the units fill, as the
// command set (CDeviceCommand, device_command.h) decodes them.
//
// Fields keep the order in which the reply bytes fill them. A field is named
// after what the protocol tables say it holds, else after the reply
// parameter it comes from (p3 = the fourth parameter byte). 16- and 32-bit
// values are assembled from the bytes the comment names, high byte first
// unless it says otherwise. Every request clears its record before it asks,
// so a failed request leaves the record zero.
#include <array>
#include <cstdint>

// ===========================================================================
// Main unit, changers and MD decks

// Reply 0x61 of the main unit: bytes 0-5 = p0-p5, bytes 6-9 = p6-p9 only
// when the reply has more than six parameters, else 0.
//   byte 0: bit 0 tuner, bit 2 CD changer, bit 4 MD deck, bit 5 tape,
//           bit 7 input 6
//   byte 1: bit 0 input 7 (optical), bit 1 input 8, bit 2 first analog
//           input, bit 3 second analog input
//   byte 2: bit 0 video;  byte 3: bit 1 DVD
//   byte 6: bit 0 hard-disk unit, bit 1 USB, bit 3 PC function
struct UnitInfo {
  std::uint8_t bytes[10];
};

// Reply 0x61 of a changer.
struct ChangerInfo {
  int discCount;               // p0 hi, p1 lo: the number of disc slots
  std::uint8_t caps[4];        // p2, p3, p4, p6 (caps[2] bit 7 clear: dubbing capability)
};

// Reply 0x70 of a changer (the status block).
struct ChangerStatus {
  std::uint16_t disc;  // p0 hi, p1 lo: current disc
  std::uint8_t track;  // p2: current track (0xFF, 0xFE: none)
  std::uint8_t state;  // p3 (nonzero while a time is valid; the DVD changer's chapter)
  std::uint8_t type;   // p4 (the play state)
  std::uint8_t p5;
  std::uint8_t p6;     // the activity byte
  std::uint8_t p7;     // the play-mode byte
  std::uint8_t p8;
  std::uint8_t p9;
};

// Reply 0x71 of a changer: the TOC entry of one disc (the same 11 bytes as
// the report 0x9871).
struct TocEntry {
  std::uint16_t disc;          // p0 hi, p1 lo
  std::uint8_t state;          // p2: 0 no disc or TOC, 0xFF TOC not readable
  std::uint8_t firstTrack;     // p3
  std::uint8_t lastTrack;      // p4
  std::uint8_t time[4];        // p5-p8: the four total-time bytes
  std::uint8_t text;           // p9: bits 0x30 set when the disc carries text
  std::uint8_t source;         // p10: where the texts come from (high nibble)
};

// Item records: of a changer (reply 0x62 to 0x45), of an MD deck (reply
// 0x62 to 0x45, reply 0xAA) and of a changer's position (reply 0xC9).
struct ItemRecord {
  std::uint16_t item;          // p0 hi, p1 lo
  std::uint8_t n;              // p2: the item number asked for
  std::uint8_t hours;          // p3
  std::uint8_t minutes;        // p4
  std::uint8_t seconds;        // p5
  // 0x62 of a changer: 0, 0. 0x62 of an MD deck: 0 and the mode byte made
  // from p6 (1 -> 0xC4, 2 -> 0xC2, 3 -> 0xC0, else 0xC6). 0xAA: p6, p7.
  // 0xC9: p6 (the frames), 0.
  std::uint8_t extra[2];
};

// Reply 0x72: the disc table, parameter bytes 0 to 8 as received.
struct TableRecord {
  std::uint8_t bytes[9];
};

// Reply 0x61 of an MD deck, short form.
struct MdUnitInfo {
  int slots;                   // p0 hi, p1 lo: the number of disc slots
  std::uint8_t p2, p3, p4, p5;
};

// An input of the MD deck in the long form of its information: a
// descriptor byte and a 16-bit value.
struct MdInputDescriptor {
  std::uint8_t desc;
  std::uint16_t value;

  // A digital input's descriptor: bit 7 set means digital; otherwise
  // (desc & 0x70) is 0x10 for optical and 0x20 for coaxial.
  bool IsDigital() const { return (desc & 0x80) != 0; }
  bool IsOptical() const { return (desc & 0x80) == 0 && (desc & 0x70) == 0x10; }
  bool IsCoaxial() const { return (desc & 0x80) == 0 && (desc & 0x70) == 0x20; }
  int Number() const { return desc & 0x0F; }
  // An analog input exists when its byte is not 0.
  bool Exists() const { return desc != 0; }
};

// Reply 0x61 of an MD deck, long form (CDeviceCommand::GetMdInfoBlock).
struct MdInfoBlock {
  int slots;                   // p0 hi, p1 lo
  std::uint8_t p2, p3, p4;
  std::uint8_t version;        // p5
  // Long form only: input 6 (p6; p7, p8), input 7 (p9; p10, p11), input 8
  // (p12; p13, p14), first analog input (p15; p16, p17), second analog
  // input (p18; p19, p20) and, when the low four bits of the version are 4
  // or more, one more (p21; p22, p23).
  MdInputDescriptor input6, input7, input8, analog1, analog2, extra;
};

// Reply 0x70 of an MD deck (the status block).
struct MdStatus {
  std::uint16_t disc;          // p0 hi, p1 lo
  std::uint8_t track;          // p2
  std::uint8_t s[9];           // p3-p11: s[1] the play state, s[4] the play-mode byte,
                               // s[5] the option byte, s[6] the recording mode,
                               // s[7] the input, s[8] the readiness state
  std::uint8_t condition;      // p12: the disc-condition byte
};

// Reply 0x71 of an MD deck: the TOC entry of its disc.
struct MdTocEntry {
  std::uint16_t disc;          // p0 hi, p1 lo
  std::uint8_t state;          // p2
  std::uint8_t firstTrack;     // p3
  std::uint8_t lastTrack;      // p4
  std::uint8_t hours, minutes, seconds;  // p5, p6, p7
  std::uint8_t language;       // p8: the text-language byte
  std::uint8_t flags;          // p9: the disc flag byte
  std::uint8_t p10;
  std::uint16_t value;         // p11 hi, p12 lo
};

// Reply 0x4E.
struct Query4ERecord {
  std::uint16_t item;          // p0 hi, p1 lo
  std::uint8_t p2, p3, p4, p5;
};

// Reply 0x38 to the A-B erase query 0x37.
struct AbEraseInfo {
  std::uint8_t p0;
  std::uint16_t value;         // p1 hi, p2 lo
  std::uint8_t p3, p4;
};

// A point on the MD (reply 0x46; the parameters of MdSetPoint).
struct MdPoint {
  std::uint16_t item;          // p0 hi, p1 lo
  std::uint8_t a, b;           // p2, p3
};

// The eleven bytes of an S.F edit step (requests 0x90 and 0x91, reply 0x90),
// in the order they travel.
struct SfEditRecord {
  std::uint8_t f0, f1;         // p0, p1
  std::uint16_t f2;            // p2 hi, p3 lo
  std::uint8_t f4, f5;         // p4, p5
  std::uint16_t f6;            // p6 hi, p7 lo
  std::uint8_t f8, f9, f10;    // p8, p9, p10
};

// The set of MD tracks to erase (request 0xCF): a first byte and a bitmap
// of 32 bytes, sent as two halves of 16.
struct MdTrackSet {
  std::uint8_t first;
  std::uint8_t bits[32];
};

// ===========================================================================
// Hard-disk unit

// Reply or report 0x70 of the hard-disk unit.
struct HdStatus {
  std::uint8_t p0, p1;
  std::uint16_t w2;            // p2 hi, p3 lo
  std::uint16_t w4;            // p4 hi, p5 lo
  std::uint8_t p6, p7, p8;
  std::uint8_t p9bit7, p9bit5, p9bits3to4, p9bits0to1;
  std::uint8_t p10bit3, p10bit2, p10bit1, p10bit0;
  std::uint8_t p11;
  std::uint8_t p12bits0to3, p12bit5, p12bit4;
  std::uint8_t p13;
};

// Reply or report 0x71 of the hard-disk unit.
struct HdItemRecord {
  std::uint8_t p0, p1;
  std::uint16_t w2;            // p2 hi, p3 lo
  std::uint8_t p4;
  std::uint16_t w5;            // p5 hi, p6 lo
  std::uint16_t w7;            // p7 hi, p8 lo
  std::uint8_t p9, p10, p11, p12;
};

// One input of the hard-disk unit's information.
struct HdInput {
  std::uint8_t kind;           // digital: 0 when bit 7 is set, else bits 4-6; analog: 4
  std::uint8_t bits4to6;
  std::uint8_t number;         // bits 0-3
};

// Reply 0x61 of the hard-disk unit.
struct HdUnitInfo {
  std::uint8_t p0;
  std::uint8_t p1bit0;
  std::uint8_t p2;
  std::uint8_t p3bit5, p3bit0;
  std::uint8_t p4;
  std::uint8_t p5bit0, p5bit1, p5bit2;
  std::uint8_t p5any01;        // bits 0-1 not both 0
  std::uint8_t p5any02;        // bits 0 and 2 not both 0
  std::uint8_t p5any12;        // bits 1-2 not both 0
  std::uint8_t p5any012;       // bits 0-2 not all 0
  std::uint8_t p7bit0, p7bit3, p7bit2, p7bit1;
  std::uint8_t digitalCount;   // low four bits of p8
  std::uint8_t analogCount;    // high four bits of p8
  HdInput digital[3];          // p9, p10, p11
  HdInput analog[2];           // p12, p13
  std::uint16_t values[6];     // (p14, p15) to (p24, p25)
  std::uint8_t p26, p27, p28;
};

// Reply or report 0xA2 of the hard-disk unit.
struct HdRecordA2 {
  std::uint8_t p0;
  std::uint32_t v1;            // p1 to p4, highest byte first
  std::uint8_t p5bit0;
  std::uint16_t values[6];     // (p6, p7) to (p16, p17)
  std::uint32_t v18;           // p18 to p21, highest byte first
  std::uint32_t v22;           // p22 to p25, highest byte first
  std::uint8_t p26bit0, p26bit1;
};

// Reply 0x72 of the hard-disk unit: p4 to p7, p8 to p11, p12 and p13 as
// received.
struct HdTableRecord {
  std::uint8_t bytes[10];
};

// Report 0x6872: b0; when b0 is 1 also b3 and the table record b4 to b13.
struct HdTableEvent {
  std::uint8_t b0;
  std::uint8_t b3;
  HdTableRecord record;
};

// Reply 0xCE (HdQueryCE) and report 0x68CE.
struct HdRecordCE {
  std::uint8_t p0;
  std::uint16_t w1;            // p1 hi, p2 lo
  std::uint16_t w3;            // p3 hi, p4 lo
};

// Report 0x68C2.
struct HdRecordC2 {
  std::uint8_t b0WithBit7;     // b0 | 0x80
  std::uint8_t b0WithBits0to3; // b0 | 0x0F
  std::uint8_t one;            // the value 1
  std::uint8_t b1, b2, b3, b4;
};

// Report 0x6850.
struct HdRecord50 {
  std::uint8_t b0, b1;
  std::uint16_t w2;            // b2 hi, b3 lo
  std::uint16_t w4;            // b4 hi, b5 lo
  std::uint8_t b6, b7, b8;
};

// The 0xD1 exchange of the hard-disk unit (request HdCmdD1, report 0x68D1):
// sent as r0, r1, r2, value hi, value lo, r6; the report gives b0, b1, b2,
// (b3, b4), b5.
struct HdRecordD1 {
  std::uint8_t r0, r1, r2;
  std::uint16_t value;
  std::uint8_t r6;             // not 0: the request is only sent
};

// The set of tracks for request 0xCF of the hard-disk unit: a four-byte
// header (album and count, sent high byte first) and a 50-byte set of track
// bits.
struct HdTrackSet {
  std::uint16_t album;
  std::uint16_t count;
  std::uint8_t bits[50];
};

// ===========================================================================
// Timer and clock

// Reply 0xD3: one timer program.
struct TimerProgramRecord {
  std::uint8_t v[8];           // p0 (the program number) to p7
  std::uint16_t w8;            // p8 hi, p9 lo
  std::uint8_t v9;             // p9
  std::uint16_t w10;           // p10 hi, p11 lo
  std::uint8_t v11;            // p11
  std::uint16_t w12;           // p12 hi, p13 lo
  std::uint8_t v14;            // p14
  std::uint16_t w15;           // p15 hi, p16 lo
  std::uint16_t w17;           // p17 hi, p18 lo
  std::uint8_t v19;            // p19
  std::uint16_t w20;           // p20 hi, p21 lo
  std::uint8_t v22;            // p22
};

// Reply 0x63 (GetClock) and the clock of SetClock (request 0x63 year hi,
// year lo, month, day, hour, minute, p7, p8).
struct ClockRecord {
  std::uint8_t flag;           // bit 0 of p0
  std::uint16_t year;          // p1 hi, p2 lo
  std::uint8_t month;          // p3
  std::uint8_t day;            // p4
  std::uint8_t hour;           // p5
  std::uint8_t minute;         // p6
  std::uint8_t p7, p8;
};

// ===========================================================================
// Tuner

// Reply 0x70 of the tuner (GetTunerStatus) and a preset (ReadPreset,
// MemorizePreset: band and preset).
struct TunerStation {
  std::uint8_t band;           // p0
  std::uint8_t preset;         // p1
  std::uint8_t flags;          // p2
  std::uint16_t frequency;     // p3 hi, p4 lo
  std::uint8_t p5;
};

// Reply 0x61 of the tuner.
struct TunerInfo {
  std::uint8_t presetCounts[6];  // p0-p5: bands 0 to 5
  std::uint8_t p6;
};

// ===========================================================================
// Answers of the PC function

// Answer 0xC1.
struct PcRecordC1 {
  std::uint8_t bytes[4];
  std::uint32_t values[3];     // each sent lowest byte first
  std::uint16_t last;          // sent lowest byte first
};

// Answer 0xE0.
struct PcRecordE0 {
  std::uint16_t v1;  std::uint8_t b1;
  std::uint16_t v2;  std::uint8_t b2;
  std::uint16_t v3;  std::uint8_t b3;
  std::uint32_t v4;
  std::uint8_t e1, e2, e3;
  bool flags[7];               // 0-2 and 3-4 in the first flag byte, 5-6 in the second
  std::uint8_t last;
};
