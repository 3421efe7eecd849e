#pragma once
// CDeviceCommand: the command set of one unit address and its request/reply
// transaction.
//
// A unit model, a dialog or a job makes one for the unit it talks to (often
// on the stack, for one request). Each request builds a unit packet
// [L][address][opcode][parameters] and either sends it without waiting or
// runs a transaction: send, wait for the reply with the awaited opcode on the
// driver's receive queue while the windows keep working, return 0 or a
// result code (wire.h, lres):
//   -10000 no reply within the time-out, also after the one resend (or,
//          for a request sent once, within twice the time-out)
//   -10001 the unit answered 0x0E/0x0F for the request, or the request does
//          not exist for this unit
//   -10002 a text did not end
//   -10004 the link went down, the abort opcode arrived, or the echoed unit
//          or an argument did not fit
//   -10005 the main unit turned off during an abortable wait, or no driver
// or the driver's own codes for a plain send.
//
// The object owns nothing and may be copied freely; the driver outlives it.
// All requests run on the user-interface thread.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/command_transaction.h"
#include "link/device_command_records.h"

class CCommDriver;

// The wire function code of a function code 0 to 21 (the main unit's
// function table); -1 for any other value.
int WireCodeOfFunction(int functionCode);
// The function code of the wire code in the main unit's status reply;
// 255 when the code is unknown.
int FunctionOfStatusCode(std::uint8_t wireCode);
// The function code of the wire code in the main unit's function-changed
// report: as the status reply, except that 0x07 (the wire code of codes 5,
// 9 and 20) gives input 6, code 9.
int UnitFunctionFromCode(std::uint8_t wireCode);

class CDeviceCommand {
 public:
  static constexpr int kPacketBytes = 64;  // packet and reply buffers

  CDeviceCommand(int unitAddress, CCommDriver* driver);
  virtual ~CDeviceCommand();
  CDeviceCommand(const CDeviceCommand&) = default;
  CDeviceCommand& operator=(const CDeviceCommand&) = default;

  int GetUnitAddress() const { return m_nUnit; }
  CCommDriver* GetDriver() const { return m_pDriver; }
  // Sets the reply time-out and returns the previous one.
  int SetTimeout(int ms);
  int GetTimeout() const { return m_nTimeout; }
  // Whether a request that got no reply within the time-out is sent again
  // (the default), or sent once and waited for as long as the two sends
  // would take: an edit the deck carried out without its reply reaching
  // the PC would be done twice by the resend. Returns the previous choice.
  bool SetResend(bool on);
  // The packet last built by a request (for the debug window and tests).
  const std::uint8_t* GetPacket() const { return m_packet; }

  // --- Transaction (command_transaction.cpp) ------------------------------
  // Sends `request` (size = L + 1; none when null), waits for the reply
  // `opcode` from this unit and returns 0 or a result code. `reply` holds 64
  // bytes: on success the received packet [R][address][opcode][parameters]
  // (bytes after it zero) and *replyLength = R. `abortOpcode` (not 0) from
  // this unit ends the wait with -10004; `abortable` lets the main unit's
  // turning off end it with -10005; `suspendRouting` holds report routing
  // back while it waits.
  int Transact(const std::uint8_t* request, int size, std::uint8_t* reply, int opcode, int abortOpcode,
               int* replyLength, bool abortable, bool suspendRouting);
  int WaitReply(int opcode, int abortOpcode = 0);
  int WaitReplyInto(int opcode, std::uint8_t* buffer, int abortOpcode = 0);
  int WaitReplyRouted(int opcode, std::uint8_t* buffer, int abortOpcode = 0);
  int Request(const std::uint8_t* packet, int size, int opcode, int abortOpcode = 0);
  int RequestInto(const std::uint8_t* packet, int size, int opcode, std::uint8_t* buffer, int abortOpcode = 0);
  int RequestWithLength(const std::uint8_t* packet, int size, int opcode, std::uint8_t* buffer, int* length,
                        int abortOpcode = 0);
  // Sends `packet` (size L + 1) without waiting, through the driver's
  // command port when it has one (command_port.h): the send result, -10005
  // without a driver.
  int SendPacket(const std::uint8_t* packet, int size);

  // --- Keys and simple sends (every unit) ------------------------------------
  int Play();
  int Stop();
  int Pause();
  int Record();
  int Next();
  int Prev();
  int FastForward();
  int FastReverse();
  int EndSearch();
  int VolumeStep(int direction);       // 0 up (0x14), 1 down (0x15), else 0x1F; returns 0
  int SetVolume(int level);            // returns 0
  int SendC8(int value);
  int SetPlayMode(int a, int b, int c);  // returns 0
  int CmdA1(int value);                // returns 0
  int CmdC0(int value);
  int SendC0Zero();
  int SendD0(int value);               // BGMD mode
  int Send3E(int value);               // the MD deck's dialog mode
  int SetPower(int on);                // 0x2E on, 0x2F off
  int SendOnOff(int on);               // 0x25 when on is 1, else 0x26
  int SetOnOff(int on);                // as SendOnOff, changers and MD decks only
  int SendE4();
  int Send0B();
  int SendCD(int a, int value);        // input selection of the MD deck; returns 0
  int SendC2(int a, int value);        // returns 0

  // --- Selection and ejection (no wait) ---------------------------------------
  int SelectFunction(int functionCode);  // main unit
  int Eject(int disc);
  int EjectCurrent();
  int PlayItem(int item, int track, int c);
  int PauseItem(int item, int track, int c);
  int PlayItems(int item, int a, int b, int c);   // MD decks
  int PauseItems(int item, int a, int b, int c);  // MD decks
  int SelectChangerItem(int item, int track, int c, int last);
  int MdSelectItem(int item, int track, int last);
  int MdSelectItems(int first, int item, int a, int b, int c);

  // --- Queries of every unit ---------------------------------------------------
  int GetModelName(std::string* out);
  int GetVersion(int* a, int* b, int* c, int unit);
  int GetUnitInfo(UnitInfo* out);
  int GetStatusWord(std::uint8_t out[4]);
  int GetCurrentFunction(int* out);
  int GetC7(int* out);                 // the volume
  int Get6B(int* out);
  int GetCF(int* out);                 // BGMD mode
  int GetC8(int* out);                 // 255 on failure
  int GetCA(int value, int* out);      // 0 on failure
  int Request28(int value);
  int Query28(int value, std::uint8_t out[4]);
  int Query4E(int item, int value, Query4ERecord* out);

  // --- Changers (0x40, 0x90 to 0x92) -------------------------------------------
  int GetChangerInfo(ChangerInfo* out);
  int GetChangerStatus(ChangerStatus* out);
  int GetTocEntry(int disc, TocEntry* out);
  // Changers: GetChangerItemRecord; MD decks: ReadMdItem45.
  int GetItemRecord(int item, int n, ItemRecord* out);
  int GetChangerItemRecord(int item, int n, ItemRecord* out);
  int ReadItemRecord(int item, int n, ItemRecord* out);
  // The disc table: replies are read while 80 x records < size; 1 when the
  // table is empty. (Changers and MD decks.)
  int ReadTable(int size, std::vector<TableRecord>* out);
  // Texts (opcode 0x48), in the unit's own characters. kind: 0 title, 1 and
  // 2 further texts (DVD changer: 0 to 8).
  int GetDiscText(int item, int track, int kind, std::string* out);
  int GetTrackText(int item, int kind, std::string* out);
  int GetCdText(int item, int track, int type, int kind, std::string* out);
  int GetCdTrackText(int item, int kind, std::string* out);
  int GetDvdText(int item, int track, int type, int kind, std::string* out);
  int GetMdText(int item, int track, int kind, std::string* out);
  int SyncRecordStart(int a, int b, int c, int d, int wait);
  int SendSyncRecordStart(int a, int b, int c, int d);
  int SyncRecordStep(int a, int value);
  int SendSyncRecordStep(int a, int value);

  // --- MD decks (0xB0, 0xB1) ---------------------------------------------------
  int GetMdUnitInfo(MdUnitInfo* out);
  int GetMdInfoBlock(MdInfoBlock* out, bool longForm);
  int GetMdStatus(MdStatus* out);
  int GetMdStatusByte(int* out);
  int GetMdTocEntry(int item, MdTocEntry* out);
  int GetMdItemRecord(int item, int n, ItemRecord* out);
  int ReadMdItem45(int item, int n, ItemRecord* out);
  int ReadMdItemAA(int item, int n, ItemRecord* out);
  int GetMd54(int item, int* seconds);
  int MdSetOption(int a, int value);
  int GetFaderTime(int which, int* out);   // 0 on failure
  int SetFaderTime(int which, int value);
  int GetSyncLevel(int* out);
  int SetSyncLevel(int value);
  int ReadLevel(int which, int* out);
  int WriteLevel(int which, int* inOut);
  int MdReadPosition(MdPoint* out);
  int MdSetPoint(int item, int a, int b);  // returns 0
  int MdDivide(int execute);
  int MdErase(int track);                  // 0 = all
  int MdMove(int track, int to);
  int MdCheckCombine(int track, int other);
  int MdCombine(int track, int other, int execute);
  int MdQueryAbErase(int track, AbEraseInfo* out);
  int MdSetAbPoint(int which, int item, int a, int b);  // returns 0
  int MdAbErase(int track, int execute);
  int MdPrepareUndo();
  int MdUndo();
  int MdEraseTracks(const MdTrackSet& set);
  // Writes a title in pieces of 16 bytes (at most 112 pieces); `text` in
  // the deck's own characters.
  int MdWriteTitle(int item, int track, int kind, const std::string& text);
  int MdQueryTitleSpace(int item, int track, int kind, int* out);
  int MdSfEditStart(SfEditRecord* record, int wait);
  int MdSfEditNext(const SfEditRecord& record);
  int MdCmdD1(int a, int b, int c, int mode);

  // --- Hard-disk unit (0x60) ---------------------------------------------------
  int HdGetRecord(std::uint32_t index, HdItemRecord* out);
  int HdGetStatus(HdStatus* out);
  int HdGetUnitInfo(HdUnitInfo* out);
  int HdReadTable(std::uint32_t size, std::vector<HdTableRecord>* out);
  int HdQueryA2(int a, HdRecordA2* out);
  int HdQuery31(std::uint8_t out[2]);
  int HdQuery36(int* out);
  int HdQuery54(int a, int value, std::uint8_t out[5]);
  int HdQuery57(std::uint8_t out[2]);
  int HdQueryCE(int a, HdRecordCE* out);
  int HdQuery28(int a, std::uint8_t out[4]);
  int HdCmdEF();
  int HdCmd32(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  int HdCmd32Ex(std::uint32_t a, std::uint32_t b, std::uint32_t* out);
  int HdCmd33(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  int HdCmdA8(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  int HdCmdCF(int a, int value, const HdTrackSet& record);
  int HdCmd35();
  int HdCmd3E(int a);
  int HdCmdA0(int f1, int f2, int f3, int f4, int value, HdStatus* out);
  int HdCmdA1(int f1, int f2, int a, HdStatus* out);
  int HdCmdD1(const HdRecordD1& record);
  int HdCmd98(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::string& text);
  int HdSend3E(int a);
  int HdSend50(std::uint32_t a, std::uint32_t b, int value);
  int HdSetOnOff(int on);
  int HdSend34();
  int HdSend46(std::uint32_t a);
  int HdSend57(int a, int value);
  int HdSendCE(int a, std::uint32_t b);
  int HdSend54(int a, int value);
  int HdSend36();
  // Decodes the status reply in `reply` (a received packet) into `out`.
  static void HdReadStatusReply(const std::uint8_t* reply, HdStatus* out);

  // Decoders of the hard-disk unit's posted long reports: they take the
  // parameters of the report by its sequence number from the driver and
  // return 0, or the failed take's result with the record left zero.
  int HdTakeEvent71(std::uint16_t sequence, HdItemRecord* out);
  int HdTakeEvent70(std::uint16_t sequence, HdStatus* out);
  int HdTakeEvent72(std::uint16_t sequence, HdTableEvent* out);
  int HdTakeEventA2(std::uint16_t sequence, HdRecordA2* out);
  int HdTakeEvent51(std::uint16_t sequence, std::uint8_t out[4]);
  int HdTakeEventCE(std::uint16_t sequence, HdRecordCE* out);
  int HdTakeEventC2(std::uint16_t sequence, HdRecordC2* out);
  int HdTakeEvent50(std::uint16_t sequence, HdRecord50* out);
  int HdTakeEventD1(std::uint16_t sequence, HdRecordD1* out);
  int HdTakeEvent54(std::uint16_t sequence, std::uint8_t out[5]);

  // --- Timer and clock (0xC2) --------------------------------------------------
  int GetTimerInfo(std::uint8_t out[2]);
  int GetTimerUnitInfo(std::uint8_t out[6]);
  int SetTimerProgram(std::span<const int, 12> values);
  int GetTimerProgram(TimerProgramRecord* record);  // asks for record->v[0]
  int GetD2(std::uint8_t out[4]);
  int SendD5(int value);
  int Get23(int* out);  // *out unchanged on failure
  int GetClock(ClockRecord* out);
  int SetClock(const ClockRecord& setting);

  // --- Tuner (0xC1) ------------------------------------------------------------
  int StepNext(int type);   // 0 tuning step, 1 fast tuning, 2 next preset
  int StepPrev(int type);
  int Send0C();             // end fast tuning
  int SelectBand(int band);
  int Send0F();             // status request without waiting
  int Send0A(int stereo);   // 0x0B FM stereo, 0x0A FM mono
  int GetTunerStatus(TunerStation* out);
  int GetTunerInfo(TunerInfo* out);
  int ReadPreset(TunerStation* record);  // asks for record->band, record->preset
  int WritePreset(int a, int value);
  int SelectPreset(int band, int preset);
  int MemorizePreset(const TunerStation& record);
  int GetDD(int* out);
  int SendBandKey(int value);

  // --- Answers of the PC function (sent to 0x0A without waiting) -------------
  int PcReplyStatus(std::span<const std::uint8_t, 14> bytes);
  int PcReplyText(std::span<const std::uint8_t, 30> record);
  int PcReplyC1(const PcRecordC1& record);
  int PcReplyE0(const PcRecordE0& record);
  int PcReplyE4();

 private:
  friend struct CommandAccess;

  int m_nUnit;
  std::uint8_t m_packet[kPacketBytes];
  CCommDriver* m_pDriver;
  int m_nTimeout;
  bool m_bResend = true;
};

// While it lives, the command's requests go out once (SetResend); the
// choice before it comes back at its end.
class SentOnce {
 public:
  explicit SentOnce(CDeviceCommand& command) : m_command(command), m_before(command.SetResend(false)) {}
  ~SentOnce() { m_command.SetResend(m_before); }
  SentOnce(const SentOnce&) = delete;
  SentOnce& operator=(const SentOnce&) = delete;

 private:
  CDeviceCommand& m_command;
  bool m_before;
};
