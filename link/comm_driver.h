#pragma once
// The one object through which the program talks to the stereo: it owns the
// transports, turns unit packets into wire frames and back, runs the reader
// thread that collects every received frame, keeps replies for the command
// transactions, and posts every report that nobody waits for, through its
// unit's report filter, to the notify window as WM_APP.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "link/packet_queue.h"
#include "link/usb_link.h"
#include "link/wake_signal.h"
#include "link/wire.h"
#include "link/program_messages.h"

class CSerialLink;
class CLinkDebugDlg;
class CCommandPort;

namespace plat {
class Thread;
class Event;
}  // namespace plat

// How the driver reaches the notify window. By default the window layer's
// PostMessage and SendMessage (through the hooks of platform/core/message.h);
// tests catch the messages here.
struct LinkMessageSink {
  std::function<bool(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM)> post;
  std::function<plat::LRESULT(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM)> send;
};

class CCommDriver {
 public:
  // Port values.
  static constexpr int kPortUsb = 10;
  // Channels of SendOn and ReceiveOn.
  static constexpr int kChannelSerial = 0;
  static constexpr int kChannelUsb = 10;
  static constexpr int kChannelData = 30;

  static constexpr uint32_t kThreadStartTimeoutMs = 5000;
  static constexpr uint32_t kAdapterQueryTimeoutMs = 5000;
  // Reports routed per pass of the reader thread; with more queued it goes
  // round again at once.
  static constexpr int kDispatchPerRound = 10;
  static constexpr int kDeviceChangeNodesChanged = 7;

  // With a debug level other than 0 the link debug window is created.
  explicit CCommDriver(int debugLevel = 0);
  virtual ~CCommDriver();
  CCommDriver(const CCommDriver&) = delete;
  CCommDriver& operator=(const CCommDriver&) = delete;

  // --- Connection ----------------------------------------------------------
  // Port 1 to 4: serial link on COM1 to COM4; 10: USB link; any other value
  // opens no transport (every send then gives -10101). Starts the reader
  // thread. 0, -10102 or -10103.
  int Connect(int port);
  // Pumps 500 ms, sends the attention frames, pumps 1500 ms: 0 when a unit
  // answered, else -10105.
  int ProbeUnits();
  // Waits 500 ms; over the serial link writes the two attention frames.
  void SendAttention();
  // Stops the reader thread (pumping while it waits), says goodbye to the
  // USB adapter and deletes the transports. 0.
  int Disconnect();
  int OpenDataChannel();
  bool IsConnected() const { return m_bLinkUp.load() != 0; }
  // Marks the link down and sets both routing counters to 1.
  void MarkDown();
  UnitPresence GetAnsweredUnits() const { return m_answered.load(); }
  int GetPort() const { return m_nPort; }

  // --- Sending and receiving -----------------------------------------------
  // Sends a unit packet [L][address][opcode][parameters] of `size` = L + 1
  // bytes as its wire frame: USB when open, else serial; -10101 with neither.
  int Send(const std::uint8_t* packet, int size);
  int SendOn(const std::uint8_t* packet, int size, int channel);
  // Takes the oldest received packet from `key1` or `key2` (255 = any) into
  // out + 1 and its count R into out[0] (out holds 64 bytes). Returns R, 0
  // when none; -10106 when the link is down.
  int Receive(std::uint8_t* out, std::uint8_t key1, std::uint8_t key2);
  int ReceiveOn(std::uint8_t* out, std::uint8_t key1, std::uint8_t key2, int channel);
  // For a transaction's wait: pumps messages until a packet has been queued
  // for Receive (or the link went down, or the main unit turned off), at most
  // `maxWaitMs` on the process clock. True when woken by such a change; the
  // caller then looks at the queue and the flags again.
  bool WaitForPacket(std::uint32_t maxWaitMs);
  // A resume of 0 or below holds report routing back one level (a
  // transaction waits); a positive one lifts a level, never above 1.
  void SuspendRouting(int resume);
  void SuspendDataRouting(int resume);
  // 1 while nobody waits; 0 during one transaction, below 0 when nested.
  int GetRoutingCounter() const { return m_nRouting.load(); }
  // Routes one received packet [R][address][opcode][parameters] as the
  // reader thread would: attention answers, report filters, posting.
  void DispatchReport(const std::uint8_t* packet);

  // --- Watching the link (units/link_watch.h) ---------------------------------
  // Frames received from the stereo so far (any frame, also those no
  // report filter passes on); counted by the reader thread.
  std::uint32_t GetFramesReceived() const { return m_nFramesIn.load(); }
  // Frames sent to the stereo so far (Send and SendOn to a unit).
  std::uint32_t GetFramesSent() const { return m_nFramesOut.load(); }
  // When (plat::GetTickCount64) the first frame was sent to the stereo
  // since the last frame came from it: 0 while nothing sent waits for the
  // stereo to be heard. A frame received clears it.
  std::uint64_t GetUnheardSendAt() const { return m_nUnheardSendAt.load(); }
  // When the last frame came from the stereo (0: none yet).
  std::uint64_t GetLastHeardAt() const { return m_nLastHeardAt.load(); }
  // Requests that went unanswered after their resend (-10000) so far.
  std::uint32_t GetUnanswered() const { return m_nUnanswered.load(); }
  void NoteUnanswered() { m_nUnanswered.fetch_add(1); }
  // The transport hung up or failed (serial_link.h, usb_link.h): the link
  // went down at that moment and stays down until the next Connect.
  bool IsTransportLost() const { return m_bTransportLost.load(); }
  // Asks the first unit that answered the attention frames (the main unit
  // first) for its version, a request every unit answers and whose reply
  // no report table passes on: a frame coming back shows the stereo
  // answers. Sends nothing without an answered unit: -10101.
  int SendProbe();
  // Who watches the link may sleep while nothing is due: armed, the link
  // calls the hook once, from whichever thread notices it first, when a
  // frame goes out to a stereo not heard since, when a frame comes in, or
  // when the transport is lost (the last also unarmed). The hook only hands
  // the news on (it must not block); nullptr removes it.
  void SetWakeHook(std::function<void()> hook);
  void ArmWake() { m_bWakeArmed = true; }

  int ResetLink();
  int SetPcAudioActive(int flag);
  // Asks the USB adapter for its 16-bit value: 0, or -1 (no USB link, no
  // answer within 5000 ms).
  int QueryUsbAdapter(std::uint16_t* out);
  // A device-change notification: with a USB link, event 7 and a failed
  // pipe, marks the link down, sends 0x800D and returns 1; else 0.
  int OnDeviceChange(int event, std::uintptr_t data);

  // --- Device events ---------------------------------------------------------
  void SetNotifyWnd(plat::HWND hwnd) { m_hNotify.store(hwnd); }
  // Turning event mode on delivers a main-unit report 0x2F (the unit turned
  // off) that arrived while it was off: the program then leaves as for a
  // later report. An MD or hard-disk report 0xD8 that came while it was off
  // was only echoed to the adapter and stays without effect.
  void SetEventMode(int on);
  void SetEventMask(int mask) { m_nEventMask.store(mask); }
  int GetEventMode() const { return m_nEventMode.load(); }
  int GetEventMask() const { return m_nEventMask.load(); }
  // Discard list of a received address byte: its reports with these opcodes
  // are dropped by the reader thread. A null list empties it (false).
  bool SetReportFilter(std::uint8_t addressByte, const std::uint8_t* opcodes, int count);
  bool IsFiltered(std::uint8_t addressByte, std::uint8_t opcode) const;
  // Posts a report with `length` parameter bytes (the table length).
  void PostDeviceEvent(std::uint8_t addressByte, std::uint8_t opcode, const std::uint8_t* params, int length);
  // Takes the parameters of a posted long report into `out` (33 bytes) and
  // returns their count; a number not held shows "Device event not found."
  // and returns -1.
  int TakeDeviceEvent(std::uint16_t sequence, std::uint8_t* out);

  // --- State the unit models keep here ---------------------------------------
  bool IsUnitOff() const { return m_nUnitOff.load() != 0; }
  int GetLinkClass() const { return m_nLinkClass.load(); }
  void SetLinkClass(int linkClass) { m_nLinkClass.store(linkClass); }
  int GetModelIndex() const { return m_nModelIndex.load(); }
  void SetModelIndex(int index) { m_nModelIndex.store(index); }

  // --- Tracing ----------------------------------------------------------------
  int GetDebugLevel() const { return m_nDebugLevel; }
  CLinkDebugDlg* GetDebugDialog() const { return m_pDebugDlg.get(); }
  // A line for the link log (the transactions' retry and error lines).
  void TraceText(std::string_view text);
  void TraceFrame(const std::uint8_t* frame, int length);

  // --- Seams --------------------------------------------------------------------
  void SetMessageSink(LinkMessageSink sink);
  // Where the USB link finds its pipes (default: the adapter through libusb).
  void SetUsbPipeFactory(UsbPipeFactory factory) { m_usbFactory = std::move(factory); }
  // Where the command objects on this driver send their requests and wait
  // for the replies (command_port.h; not owned). Null: the link itself.
  void SetCommandPort(CCommandPort* port) { m_pCommandPort = port; }
  CCommandPort* GetCommandPort() const { return m_pCommandPort; }

 private:
  void ReaderThread(plat::Thread& self);
  // Sleeps until a transport queues a frame or the driver is woken (stop,
  // link down, routing resumed).
  void WaitForWork();
  // Handles one frame from a transport; false ends this transport's part of
  // the round.
  bool HandleFrame(const std::uint8_t* frame, int length, bool fromUsb);
  // The serial link's frames handled and up to kDispatchPerRound queued
  // reports routed, m_passLock held; true when reports remain.
  bool SerialAndRoutingPass();
  // On the serial link's reader thread, after it queued frames: it takes
  // them through the pass itself when no other pass runs, else the reader
  // thread here is woken for them.
  void OnSerialArrival();
  // Ends the passes of the serial link's reader thread (Disconnect).
  void CloseSerialPasses();
  // Takes the link down once when its transport hung up or failed.
  void CheckTransport();
  // Routes up to kDispatchPerRound queued reports; true when more remain.
  bool DispatchQueued();
  void OnAttend(std::uint8_t replyAddress);
  void FilterReport(const std::uint8_t* packet, int table, UnitPresence maskBit);
  void FilterPcFunctionReport(const std::uint8_t* packet);
  void OnUnitLeave(const std::uint8_t* packet);
  // Keeps a unit-off report that arrived before event mode was on
  // (kHeldUnitOff) and delivers it once it is.
  void HoldUntilEventMode(int report);
  void DeliverHeldReports();
  void ClearFilters();
  void FreeFilters();
  void Signal();
  bool Post(plat::UINT msg, plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT SendMsg(plat::UINT msg, plat::WPARAM w, plat::LPARAM l);
  void ReleaseTransports();
  // Counts a frame sent to the stereo and notes when one first went out
  // unheard.
  void NoteSent();

  std::atomic<int> m_nUnitOff{0};
  std::atomic<int> m_nModelIndex{-1};
  int m_nDebugLevel = 0;
  std::unique_ptr<CLinkDebugDlg> m_pDebugDlg;
  std::atomic<int> m_nLinkClass{2};
  std::atomic<int> m_nRouting{1};
  std::unique_ptr<CSerialLink> m_pSerial;
  std::unique_ptr<CUsbLink> m_pUsb;
  std::unique_ptr<CDataChannel> m_pData;
  std::atomic<CDataChannel*> m_pDataLive{nullptr};  // what the reader thread sees
  CPacketQueue m_rxQueue;
  CPacketQueue m_dataQueue;
  std::atomic<int> m_nEventMode{0};
  std::atomic<int> m_nHeldReports{0};
  std::atomic<int> m_nDataRouting{1};
  std::atomic<int> m_nEventMask{0};
  int m_nPort = 0;
  std::mutex m_postLock;  // the sequence counter and the store's order
  std::uint16_t m_nNextSequence = 0;
  CDeviceEventStore m_events;
  std::unique_ptr<plat::Thread> m_pThread;
  std::atomic<int> m_nStop{0};
  std::atomic<UnitPresence> m_answered{0};
  std::atomic<plat::HWND> m_hNotify{nullptr};
  std::atomic<int> m_bLinkUp{0};
  std::atomic<std::uint32_t> m_nFramesIn{0};
  std::atomic<std::uint32_t> m_nFramesOut{0};
  std::atomic<std::uint64_t> m_nUnheardSendAt{0};
  std::atomic<std::uint64_t> m_nLastHeardAt{0};
  std::atomic<std::uint32_t> m_nUnanswered{0};
  std::atomic<bool> m_bTransportLost{false};
  std::atomic<bool> m_bWakeArmed{false};
  std::mutex m_wakeLock;  // guards the hook against its removal
  std::function<void()> m_wakeHook;
  void Wake(bool always = false);
  mutable std::mutex m_filterLock;
  std::array<std::vector<std::uint8_t>, 256> m_discard;

  // One pass at a time over the serial link's frames and the queued
  // reports, on the reader thread here or on the serial link's; the serial
  // link's takes passes only while m_bSerialPasses (guarded by this lock).
  std::mutex m_passLock;
  bool m_bSerialPasses = false;
  CWakeSignal m_arrival;  // the transports' readers queued frames
  CWakeSignal m_wake;     // the reader thread has something to look at
  std::shared_ptr<plat::Event> m_evtReceived;   // a packet was queued, the link went down, unit off
  std::shared_ptr<plat::Event> m_evtAdapter;    // the adapter answered the value query
  std::atomic<std::uint16_t> m_nAdapterValue{0};
  UsbPipeFactory m_usbFactory;
  std::mutex m_sinkLock;
  LinkMessageSink m_sink;
  CCommandPort* m_pCommandPort = nullptr;
};
