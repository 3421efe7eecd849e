#pragma once
// The simulated system without threads or transports: bytes in, frames
// out, time moved on by the caller. `Stereo` (stereo.h) wraps it with a
// pseudo-terminal or a socket pair and an I/O thread; tests that want
// plain bytes in and bytes out can drive a System directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/fault.h"
#include "sim/profile.h"
#include "sim/wire.h"

namespace sim {

class Unit;
class MainUnit;
class Changer;
class MdDeck;
class Tuner;
class TimerUnit;
class HdUnit;

// The side of a synchro recording that records what the changer plays (an
// MD deck or the hard-disk unit).
class SynchroRecorder {
 public:
  virtual ~SynchroRecorder() = default;
  virtual void SynchroRecorded(int ms) = 0;
  virtual void SynchroNextTrack() = 0;
  virtual void SynchroEnded(bool finished) = 0;
  virtual void SynchroRetry(uint8_t code) = 0;
};

using TraceFn = std::function<void(const std::string& line)>;

class System {
 public:
  explicit System(const Profile& profile);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // --- Input from the PC ---
  // A serial byte stream: frames may be split, joined or garbled.
  void ReceiveStream(const uint8_t* data, size_t size);
  // One write to the USB adapter: a control frame or one wire frame.
  void ReceiveUsb(const uint8_t* data, size_t size);
  // One whole frame, [N][00][60][address][opcode][parameters].
  void ReceiveFrame(const Bytes& frame);
  // A key or request given on the stereo itself: the unit acts and
  // reports, but no reply goes to the PC.
  void FrontPanel(const Request& req);

  // --- The stereo's remote control asking the PC (the PC function) ---
  // Sends [N][00][60][02][opcode][parameters] to the PC; false (nothing
  // sent) without a main unit or while the system is off.
  bool RemoteRequest(uint8_t opcode, const Bytes& params = {});
  // A remote key: 0x02 0xC0 [code].
  bool RemoteKey(uint8_t code) { return RemoteRequest(0xC0, {code}); }
  // A text request 0x02 0xE8 (13 bytes): kind, 0, 0, album, track, 0,
  // value, 0, piece (16-bit values high byte first).
  bool RemoteTextRequest(uint8_t kind, uint16_t album, uint16_t track, uint16_t value, uint16_t piece);
  // What the PC sent to the PC function's address 0x0A (its answers and
  // display frames), oldest first; and what its frames showed last.
  struct PcDisplay {
    Bytes status;          // last 0x70 (14 bytes)
    Bytes block;           // last 0xE0 (24 bytes)
    uint16_t message_code = 0;
    uint8_t message_seconds = 0;
    std::string message;   // last 0xC1 text ("" after an empty one)
    std::string text;      // characters of the last 0xE8
    uint16_t text_piece = 0;
    int e4 = 0;            // 0xE4 frames received
  };
  const std::vector<Request>& pc_answers() const { return pc_answers_; }
  std::vector<Request> TakePcAnswers();
  const PcDisplay& pc_display() const { return pc_display_; }

  // --- Output to the PC ---
  struct Chunk {
    Bytes bytes;
    bool split = false;  // write this chunk on its own (split-frame fault)
  };
  std::vector<Chunk> TakeOutput();
  bool HasOutput() const { return !outbox_.empty(); }
  // Every frame sent so far, joined (for tests that look at bytes).
  Bytes TakeBytes();

  // --- Time ---
  int64_t now() const { return now_; }
  void Advance(int64_t ms);

  // --- Faults ---
  void AddFault(const Fault& fault);
  // Ends every fault, the line's as well (a drop or delay stops now).
  void ClearFaults();
  // The line loses or holds back the stereo's bytes now (Drop, Delay).
  bool LineFaulted() const { return now_ < drop_until_ || now_ < delay_until_; }
  // A hang-up of the line that fell due: true once per hang-up, with how
  // long the line stays down (-1 for good). The transport acts on it.
  bool TakeHangUp(int64_t* for_ms);

  // --- Trace ---
  void SetTrace(TraceFn fn) { trace_ = std::move(fn); }
  void Note(const std::string& text);

  // --- Units ---
  const Profile& profile() const { return profile_; }
  MainUnit* main() const { return main_; }
  Changer* cd() const { return cd_; }
  Changer* dvd() const { return dvd_; }
  MdDeck* md(int deck) const { return deck >= 0 && deck < 2 ? md_[deck] : nullptr; }
  Tuner* tuner() const { return tuner_; }
  TimerUnit* timer() const { return timer_; }
  HdUnit* hd() const { return hd_; }
  // The unit whose own address this is (aliases not included).
  Unit* unit(uint8_t address) const;
  // The unit that takes requests at this address (aliases included).
  Unit* UnitAt(uint8_t address) const;
  bool powered() const { return powered_; }
  bool usb() const { return usb_; }
  void set_usb(bool usb) { usb_ = usb; }
  bool pc_audio() const { return pc_audio_; }
  size_t frames_handled() const { return frames_handled_; }
  // Makes every unit report what changed (after state was set directly).
  void Settle();

  // --- For the units ---
  void EmitReply(Unit& unit, uint8_t opcode, const Bytes& params);
  void EmitReport(Unit& unit, uint8_t opcode, const Bytes& params);
  bool front_panel() const { return front_panel_; }
  // A source unit starts playing: the main unit follows.
  void SourceStarted(uint8_t address);
  // The main unit switched its function away from `address`, or to it.
  void SourceLeft(uint8_t address);
  void SourceEntered(uint8_t address);
  void PowerOff();
  void PowerOn();
  // Synchro recording between an MD deck and a changer: whether a changer
  // can play for it, start (the changer chosen by the main unit's
  // function), the changer's progress, and either side ending it.
  bool SynchroReady() const;
  bool StartSynchro(SynchroRecorder& recorder, const std::string& name);
  void SynchroRecorded(int ms);
  void SynchroNextTrack();
  void SynchroEnded(bool finished);  // from the changer
  void SynchroCancelled();           // from the MD deck
  void SynchroError(uint8_t code);   // from the changer: the deck records the track again
  void SynchroRestartTrack();        // from the MD deck, as it does

 private:
  struct Pending {
    int64_t due;
    uint64_t seq;
    Bytes frame;
    bool delayed = false;  // held back by a Delay fault already
  };
  struct TimedFault {
    int64_t due;
    Fault fault;
  };
  void HandleRequest(const Request& req);
  void TakePcAnswer(const Request& req);
  Changer* SynchroSource() const;
  void AnswerAttention();
  void Output(const Bytes& frame) { Send(frame, false); }
  // A frame out through the line's faults (drop, delay) and the output
  // faults; `delayed`: the Delay fault held it back already.
  void Send(const Bytes& frame, bool delayed);
  void OutputControl(const Bytes& frame);
  void RunEvent(const Fault& fault);
  Fault* MatchRequestFault(const Request& req);
  void Use(Fault& fault);
  void Trace(const std::string& dir, const Bytes& bytes);

  Profile profile_;
  std::vector<std::unique_ptr<Unit>> units_;
  MainUnit* main_ = nullptr;
  Changer* cd_ = nullptr;
  Changer* dvd_ = nullptr;
  MdDeck* md_[2] = {nullptr, nullptr};
  Tuner* tuner_ = nullptr;
  TimerUnit* timer_ = nullptr;
  HdUnit* hd_ = nullptr;
  SynchroRecorder* sync_md_ = nullptr;
  Changer* sync_source_ = nullptr;
  std::vector<Request> pc_answers_;
  PcDisplay pc_display_;

  FrameParser parser_;
  std::vector<Chunk> outbox_;
  std::vector<Pending> pending_;
  uint64_t seq_ = 0;
  std::vector<Fault> faults_;
  std::vector<TimedFault> timed_;
  int64_t drop_until_ = -1;   // the stereo's bytes are lost until then
  int64_t delay_until_ = -1;  // its frames go out later until then
  int64_t line_delay_ms_ = 0;
  bool hangup_ = false;
  int64_t hangup_for_ms_ = -1;
  std::vector<Bytes>* capture_ = nullptr;  // replies of the request being handled
  uint8_t reply_from_ = 0;                 // reply address of the request being handled
  bool front_panel_ = false;
  bool powered_ = true;
  bool usb_ = false;
  bool pc_audio_ = false;
  int64_t now_ = 0;
  size_t frames_handled_ = 0;
  TraceFn trace_;
};

}  // namespace sim
