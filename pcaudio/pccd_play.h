#pragma once
// CPccdPlayD, the PC CD play thread: it owns the sector reader, the audio
// output and a device of its own, and runs all playback, read-ahead and
// disc-change detection. Requests reach it through a queue that its loop
// serves beside the read-ahead and a disc check every 500 ms; a caller that
// waits for a request gives up after kRequestBoundMs (longer than any SCSI
// time-out), and so does the join at the end.
//
// CPccdDrive is the engine as the PC CD source sees it: it finds and probes
// drives, holds the chosen drive, answers questions about the disc, plays a
// range of sectors, pauses, stops, opens and closes the tray. State changes
// are reported through ReportFn (the main window's WM_APP).
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pcaudio/cdda_reader.h"
#include "pcaudio/pccd_output.h"
#include "pcaudio/scsi_device.h"
#include "pcaudio/toc_reader.h"
#include "platform/core/pcm_sink.h"
#include "platform/core/sync.h"

namespace pcaudio {

enum PlayerState : int {
  kUninitialised = 0x7FFF,
  kTrayOpen = 1,
  kNoDisc = 2,
  kStopped = 3,
  kPlaying = 4,
  kPaused = 5,
  kReadFailed = 6,
};

// The requests of the play thread.
enum PlayRequest : uint32_t {
  kGetDeviceRequest = 0x401,
  kSetDeviceRequest = 0x402,
  kCheckDiscRequest = 0x403,
  kPlayRangeRequest = 0x404,
  kPauseRequest = 0x405,
  kStopRequest = 0x406,
  kSetEndRequest = 0x407,
  kGetDetectModeRequest = 0x408,
};

// Reports (the PC CD's DeviceEventCodes).
inline constexpr uint32_t kReportReadFailed = 0x3801;
inline constexpr uint32_t kReportDiscChanged = 0x3803;
inline constexpr uint32_t kReportRangeEnd = 0x3809;
inline constexpr uint32_t kReportDiscReadable = 0x3871;

using ReportFn = std::function<void(uint32_t code)>;

inline constexpr uint32_t kRequestBoundMs = 60000;
inline constexpr uint32_t kDiscCheckMs = 500;
inline constexpr uint32_t kReadAheadFreeBytes = 352800;  // 2 s
inline constexpr int kSectorsPerFill = 150;
inline constexpr int kShortReadLimit = 4;

enum DetectMode { kDetectProbing = 0, kDetectEvents = 1, kDetectPolling = 2 };

class CPccdPlayD : public std::enable_shared_from_this<CPccdPlayD> {
 public:
  // Builds the reader and the output and starts the thread.
  static std::shared_ptr<CPccdPlayD> Create(plat::PcmSinkFactory sinks, ReportFn report);
  ~CPccdPlayD();
  CPccdPlayD(const CPccdPlayD&) = delete;
  CPccdPlayD& operator=(const CPccdPlayD&) = delete;

  // Stops playback, ends the thread (bounded) and lets the drive's tray go.
  void Shutdown();

  int PostRequest(uint32_t message, int32_t argument);
  // 1 when the handler ran within the bound; its result in *result.
  int SendRequest(uint32_t message, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                  int32_t* result = nullptr);

  int32_t GetDevice();
  void SetDeviceAsync(int32_t address) { PostRequest(kSetDeviceRequest, address); }
  int CheckDisc() { return SendRequest(kCheckDiscRequest); }
  int PlayRange(int32_t first, int32_t last, bool startPaused);
  int Pause(int pause);
  int Stop();
  void SetEndAsync(int32_t sector) { PostRequest(kSetEndRequest, sector); }
  int GetDetectMode();
  int32_t GetPlayedSector() const { return static_cast<int32_t>(output_.GetPlayedBytes() / kSectorBytes); }

  int GetState() const;
  bool IsRunning() const { return running_.load(); }
  // Clears and returns the disc-changed flag.
  bool TakeDiscChanged() { return discChanged_.exchange(false); }

  CCddaReader& Reader() { return reader_; }
  CPccdOutput& Output() { return output_; }
  void SetState(int state);
  std::thread::native_handle_type NativeThread() { return thread_.native_handle(); }

 private:
  struct Request {
    uint32_t message = 0;
    int32_t a = 0, b = 0, c = 0;
    int32_t result = 0;
    std::shared_ptr<plat::Event> done;  // null for a posted request
  };

  CPccdPlayD(plat::PcmSinkFactory sinks, ReportFn report);
  void Run();
  void Serve(Request& request);
  bool TakeRequest(std::shared_ptr<Request>* request);
  bool DiscPresent() const;
  int FillRing(uint32_t waitMs);
  bool ReadFailed();
  void ReadAheadFor(uint32_t ms);
  int OnPlayRange(int32_t first, int32_t last, bool startPaused);
  int OnPause(int pause);
  void OnStop(bool rangeEnded = false);
  void OnSetDevice(int32_t address);
  void OnCheckDisc();
  void OnRangePlayed();
  int DetectDisc();
  void SpinUp();
  void Report(uint32_t code) { if (report_) report_(code); }

  ReportFn report_;
  std::atomic<bool> discChanged_{true};
  CCddaReader reader_;
  CPccdOutput output_;
  CScsiDevice device_;
  mutable std::mutex stateLock_;
  int state_ = kUninitialised;
  uint32_t lastCheck_ = 0;
  std::atomic<bool> running_{false};
  int postTries_ = 8;
  uint32_t postPauseMs_ = 1;
  int detectMode_ = kDetectProbing;
  int detectAnswers_ = 0, detectMisses_ = 0;

  std::mutex queueLock_;
  std::deque<std::shared_ptr<Request>> queue_;
  std::shared_ptr<plat::Event> queued_;  // set while requests wait
  std::shared_ptr<plat::Event> exited_;
  std::atomic<bool> quit_{false};
  std::thread thread_;
};

class CPccdDrive {
 public:
  CPccdDrive(plat::PcmSinkFactory sinks, ReportFn report);
  ~CPccdDrive();
  CPccdDrive(const CPccdDrive&) = delete;
  CPccdDrive& operator=(const CPccdDrive&) = delete;

  int32_t FindCdDrive(int32_t start, bool acceptInaccurate, std::string* log);
  int ProbeDevice(int32_t address, std::string* log);
  static bool IsStreamAccurate(int32_t address) {
    return (static_cast<uint32_t>(address) & kInaccurateStreamFlag) == 0;
  }
  int InitPlayer();
  void SetDevice(int32_t address);
  int32_t GetDevice() const { return toc_.GetAddress(); }
  int GetState() const { return play_->GetState(); }
  bool IsDiscPresent() const;
  int CheckDisc();
  int RefreshIfChanged();
  int ReadToc() { return toc_.ReadFullToc(kTocTimeoutMs); }
  int GetFirstTrack(int session) { RefreshIfChanged(); return toc_.GetFirstTrack(session); }
  int GetLastTrack(int session) { RefreshIfChanged(); return toc_.GetLastTrack(session); }
  int32_t GetTrackStart(int kind, int track, int session = kAnySession);
  int32_t GetTrackLength(int kind, int track);
  int32_t GetDiscEnd(int kind, bool firstSession);
  int GetTrackType(int track);
  int32_t GetPlayPosition(int kind);
  int Play(int32_t position, bool single, bool startPaused);
  int SetRangeEnd(bool single);
  int Pause(int pause) { return play_->Pause(pause); }
  int Stop() { return play_->Stop(); }
  int ToggleTray();
  bool GetCdTextTitle(std::string* out, int language, int track);
  bool GetCdTextPerformer(std::string* out, int language, int track);

  CPccdPlayD& Player() { return *play_; }

 private:
  bool CdText(std::string* out, int packType, int language, int track);
  std::shared_ptr<CPccdPlayD> play_;
  CCdTextReader cdText_;
  CTocReader toc_;
  CScsiDevice device_;
};

}  // namespace pcaudio
