/*
 * Plays sector ranges of an audio CD on a thread of its own and watches the drive for disc
 * changes. CPccdDrive turns track positions into sector ranges and hands them to CPccdPlayD as
 * queued requests; a call that needs a result waits for a bounded time. The play thread serves the
 * queue first, then reads sectors into the output's ring or waits, and checks the disc at
 * intervals. A change of disc sets a flag that makes the drive side read its TOC again before the
 * next track query. SetDevice, which also prepares the ring and the output, has to come before the
 * first range.
 */
#include "pcaudio/pccd_play.h"

#include <cstring>

#include "platform/core/clock.h"

namespace pcaudio {

namespace {

constexpr uint32_t kStart = 0x01;
constexpr uint32_t kImmediateEject = 0x102;
constexpr uint32_t kImmediateLoad = 0x103;
constexpr uint32_t kMediaEventsPolled = 0x110;
constexpr int kSpinUpProbes = 4;
constexpr uint32_t kSpinUpPauseMs = 2000;
constexpr uint32_t kReadAheadMs = 3000;
constexpr int32_t kPreparedTimeoutMs = 3000;

// The play thread's output format: CD audio.
int PrepareCdOutput(CPccdOutput& output) {
  return output.Prepare(2, 16, 44100, kOutputBuffers, kOutputBufferBytes, kDefaultDevice);
}

// A full TOC read with a short-lived reader: whether a disc answers.
bool DiscAnswers(int32_t address) {
  CTocReader toc;
  toc.SetAddress(address);
  return toc.ReadFullToc(kTocTimeoutMs) == 1;
}

}  // namespace

// The thread's own reference keeps the object alive, so dropping the returned pointer ends
// nothing; the owner has to call Shutdown, as ~CPccdDrive does.
std::shared_ptr<CPccdPlayD> CPccdPlayD::Create(plat::PcmSinkFactory sinks, ReportFn report) {
  std::shared_ptr<CPccdPlayD> play(new CPccdPlayD(std::move(sinks), std::move(report)));
  // The thread holds the object until it ends, so a thread that outlives
  // the bounded join never runs on freed members.
  play->thread_ = std::thread([self = play] { self->Run(); });
  play->running_ = true;
  return play;
}

CPccdPlayD::CPccdPlayD(plat::PcmSinkFactory sinks, ReportFn report)
    : report_(std::move(report)),
      output_(std::move(sinks)),
      device_(kNoDevice),
      queued_(std::make_shared<plat::Event>(true, false)),
      exited_(std::make_shared<plat::Event>(true, false)) {
  device_.AllocDataBuffer(512);
}

CPccdPlayD::~CPccdPlayD() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) thread_.detach(); else thread_.join();
  }
}

void CPccdPlayD::Shutdown() {
  if (running_) {
    Stop();
    quit_ = true;
    queued_->Set();
    if (plat::WaitForSingleObject(*exited_, kRequestBoundMs) == plat::WaitResult::Signaled) {
      if (thread_.joinable()) thread_.join();
    } else if (thread_.joinable()) {
      thread_.detach();  // it still holds the object
    }
  }
  running_ = false;
  if (device_.GetAddress() != kNoDevice) device_.PreventAllowRemoval(0, kTocTimeoutMs);
}

int CPccdPlayD::PostRequest(uint32_t message, int32_t argument) {
  if (!running_) return 0;
  auto request = std::make_shared<Request>();
  request->message = message;
  request->a = argument;
  std::lock_guard<std::mutex> lock(queueLock_);
  queue_.push_back(std::move(request));
  queued_->Set();
  return 1;
}

// Queues a request and waits until the play thread has served it; 0 means it was refused or not
// answered within the bound. The request is shared, so an answer that comes after the wait has
// ended still writes into live memory. Not for use on the play thread itself, which would wait for
// its own answer until the bound runs out.
int CPccdPlayD::SendRequest(uint32_t message, int32_t a, int32_t b, int32_t c, int32_t* result) {
  if (!running_ || quit_) return 0;
  auto request = std::make_shared<Request>();
  request->message = message;
  request->a = a;
  request->b = b;
  request->c = c;
  request->done = std::make_shared<plat::Event>(true, false);
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(request);
    queued_->Set();
  }
  if (plat::WaitForSingleObject(*request->done, kRequestBoundMs) != plat::WaitResult::Signaled) {
    return 0;
  }
  if (result) *result = request->result;
  return 1;
}

bool CPccdPlayD::TakeRequest(std::shared_ptr<Request>* request) {
  std::lock_guard<std::mutex> lock(queueLock_);
  if (queue_.empty()) {
    queued_->Reset();
    return false;
  }
  *request = std::move(queue_.front());
  queue_.pop_front();
  if (queue_.empty()) queued_->Reset();
  return true;
}

int32_t CPccdPlayD::GetDevice() {
  int32_t address = -1;
  return SendRequest(kGetDeviceRequest, 0, 0, 0, &address) ? address : -1;
}

int CPccdPlayD::PlayRange(int32_t first, int32_t last, bool startPaused) {
  int32_t result = 0;
  Stop();
  return SendRequest(kPlayRangeRequest, first, last, startPaused ? 1 : 0, &result) ? result : 0;
}

int CPccdPlayD::Pause(int pause) {
  int32_t result = 0;
  return SendRequest(kPauseRequest, pause, 0, 0, &result) ? result : 0;
}

int CPccdPlayD::Stop() {
  SendRequest(kStopRequest);
  return 0;
}

int CPccdPlayD::GetDetectMode() {
  int32_t mode = -1;
  return SendRequest(kGetDetectModeRequest, 0, 0, 0, &mode) ? mode : -1;
}

int CPccdPlayD::GetState() const {
  std::lock_guard<std::mutex> lock(stateLock_);
  return state_;
}

void CPccdPlayD::SetState(int state) {
  std::lock_guard<std::mutex> lock(stateLock_);
  state_ = state;
}

bool CPccdPlayD::DiscPresent() const {
  int s = GetState();
  return s != kTrayOpen && s != kNoDisc && s != kUninitialised;
}

void CPccdPlayD::Run() {
  lastCheck_ = plat::GetTickCount();
  while (!quit_) {
    std::shared_ptr<Request> request;
    // Requests go before reading. The waits for ring space, for the drained output and for the
    // next disc check also end on queued_, so a new request does not sit out their time.
    while (!quit_ && TakeRequest(&request)) {
      Serve(*request);
      if (request->done) request->done->Set();
    }
    if (quit_) break;
    int state = GetState();
    if (state == kPlaying) {
      if (FillRing(kDiscCheckMs) == 0) OnRangePlayed();
    } else if (state == kPaused) {
      FillRing(kDiscCheckMs);
    } else {
      uint32_t since = plat::GetTickCount() - lastCheck_;
      if (since < kDiscCheckMs) plat::WaitForSingleObject(*queued_, kDiscCheckMs - since);
    }
    if (plat::GetTickCount() - lastCheck_ >= kDiscCheckMs) {
      OnCheckDisc();
      lastCheck_ = plat::GetTickCount();
    }
  }
  running_ = false;
  exited_->Set();
}

void CPccdPlayD::Serve(Request& r) {
  switch (r.message) {
    case kGetDeviceRequest: r.result = reader_.GetAddress(); break;
    case kSetDeviceRequest: OnSetDevice(r.a); break;
    case kCheckDiscRequest: OnCheckDisc(); break;
    case kPlayRangeRequest: r.result = DiscPresent() ? OnPlayRange(r.a, r.b, r.c != 0) : 0; break;
    case kPauseRequest: r.result = DiscPresent() ? OnPause(r.a) : 0; break;
    case kStopRequest: OnStop(); r.result = 0; break;
    case kSetEndRequest: reader_.SetEnd(r.a); break;
    case kGetDetectModeRequest: r.result = detectMode_; break;
    default: break;
  }
}

// Playback has read all it can; once the output has played everything the
// range ends (or, after unreadable sectors, stays ended).
void CPccdPlayD::OnRangePlayed() {
  // Without the flush flag the writer would wait for a full block, and a shorter tail of the range
  // would stay in the ring unheard.
  output_.SetFlushFlag(true);
  std::shared_ptr<plat::Event> drain = output_.GetDrainEvent();
  if (!drain) return;
  if (plat::WaitForAny({drain.get(), queued_.get()}, kDiscCheckMs) != 0) return;
  // Every buffer is back: the range has been played when nothing waits in
  // the ring and all that was written has been heard.
  if (output_.GetDataSize() != 0 || output_.GetPlayedBytes() < output_.GetWrittenBytes()) return;
  // The end sector is inclusive: an end of 299 gives 300 * 2352 = 705600 bytes. Setting this
  // position takes out the silence that a padded last block added to the played count.
  uint32_t end = static_cast<uint32_t>(reader_.GetEnd() + 1) * kSectorBytes;
  if (GetState() == kReadFailed) {
    OnStop();
    SetState(kReadFailed);
    Report(kReportReadFailed);
  } else {
    OnStop(true);
    Report(kReportRangeEnd);
  }
  output_.SetPosition(end);
}

// Reads one portion into the ring once there is room. 1 means that more is left to read, also when
// the wait ended without a read; 0 means that the range has been read to its end or a read failed.
// While playing, Run then turns to OnRangePlayed.
int CPccdPlayD::FillRing(uint32_t waitMs) {
  if (reader_.GetPosition() > reader_.GetEnd()) return 0;
  plat::Event* free = output_.SetFreeWatermark(kReadAheadFreeBytes);
  if (plat::WaitForAny({free, queued_.get()}, waitMs) != 0) return 1;
  if (reader_.ReadCDDA(output_) == -1) {
    ReadFailed();
    return 0;
  }
  return reader_.GetEnd() >= reader_.GetPosition() ? 1 : 0;
}

bool CPccdPlayD::ReadFailed() {
  SetState(kReadFailed);
  uint32_t played = output_.GetPlayedBytes();
  output_.SetPosition(played);
  Report(kReportReadFailed);
  return false;
}

void CPccdPlayD::ReadAheadFor(uint32_t ms) {
  uint32_t start = plat::GetTickCount();
  while (plat::GetTickCount() - start < ms && reader_.GetPosition() <= reader_.GetEnd() &&
         output_.GetFreeSize() >= kReadAheadFreeBytes) {
    if (reader_.ReadCDDA(output_) == -1) {
      ReadFailed();
      return;
    }
  }
}

void CPccdPlayD::SpinUp() {
  CScsiDevice device(reader_.GetAddress());
  device.AllocDataBuffer(512);
  if (!device.StartStopUnit(kStart, kTocTimeoutMs)) return;
  // Four probes with 2000 ms between them give the drive 6 s of pauses to get ready. Running out
  // of probes is not reported; the reads that follow show whether the disc can be read.
  for (int i = 0; i < kSpinUpProbes; ++i) {
    if (reader_.ProbeSector()) return;
    if (i + 1 < kSpinUpProbes) plat::Sleep(kSpinUpPauseMs);
  }
}

int CPccdPlayD::OnPlayRange(int32_t first, int32_t last, bool startPaused) {
  // This also turns an earlier read-failed state into stopped, so the test for it further down
  // sees only a failure of this start.
  OnStop();
  // SetPosition closes the output, so it has to come before the output is opened. It also starts
  // both byte counts at the range: sector 150 gives 352800.
  output_.SetPosition(static_cast<uint32_t>(first) * kSectorBytes);
  output_.SetFlushFlag(false);
  if (!PrepareCdOutput(output_)) return 0;
  device_.PreventAllowRemoval(1, kTocTimeoutMs);
  reader_.SetPosition(first);
  reader_.SetEnd(last);
  reader_.SetShortReadLimit(kShortReadLimit);
  SpinUp();
  reader_.SetPosition(first);
  // The output is held while the ring fills, so the sound starts with a reserve behind it and not
  // at the first block read.
  if (!output_.Pause(1)) return 0;
  ReadAheadFor(kReadAheadMs);
  // Sectors that cannot be read where the range starts end the request
  // here: the state stays "read failed" with its report posted, and the
  // caller learns that nothing plays (a start in pause would otherwise
  // look ready to resume).
  if (GetState() == kReadFailed) return 0;
  if (!startPaused && !output_.Pause(0)) return 0;
  SetState(startPaused ? kPaused : kPlaying);
  return 1;
}

int CPccdPlayD::OnPause(int pause) {
  int state = GetState();
  if (pause && state == kPlaying) {
    if (!output_.Pause(1)) return 0;
    SetState(kPaused);
    return 1;
  }
  if (!pause && state == kPaused) {
    if (output_.GetFreeSize() < kReadAheadFreeBytes) {
      // The ring filled while paused: the drive has spun down meanwhile.
      int32_t position = reader_.GetPosition();
      SpinUp();
      reader_.SetPosition(position);
    }
    SetState(kPlaying);
    return output_.Pause(0);
  }
  return 0;
}

void CPccdPlayD::OnStop(bool rangeEnded) {
  if (!DiscPresent() || GetState() == kStopped) return;
  SetState(kStopped);
  device_.PreventAllowRemoval(0, kTocTimeoutMs);
  uint32_t position = rangeEnded ? static_cast<uint32_t>(reader_.GetEnd() + 1) * kSectorBytes
                                 : output_.GetPlayedBytes();
  output_.SetPosition(position);
}

void CPccdPlayD::OnSetDevice(int32_t address) {
  if (address == reader_.GetAddress()) return;
  // The stop and the release of the tray still go to the old drive, so both must precede the
  // change of address. The second release covers an OnStop that returns early because nothing was
  // playing.
  OnStop();
  device_.PreventAllowRemoval(0, kTocTimeoutMs);
  reader_.SetAddress(address);
  device_.SetAddress(address);
  device_.AllocDataBuffer(512);
  detectMode_ = kDetectProbing;
  detectAnswers_ = detectMisses_ = 0;
  if (DiscAnswers(address)) {
    SetState(kStopped);
    Report(kReportDiscChanged);
    Report(kReportDiscReadable);
  } else {
    SetState(kNoDisc);
    Report(kReportDiscChanged);
  }
  discChanged_ = true;
}

// Asks the drive about its disc: 1 present, 2 none, 3 tray open, 0 nothing learned. A new drive
// starts in probing: four answers in all to the event query settle on events, four misses in a row
// on polling, which no longer sends that query.
int CPccdPlayD::DetectDisc() {
  if (device_.GetAddress() == kNoDevice || device_.GetDataLength() == 0) return 0;
  if (detectMode_ == kDetectProbing || detectMode_ == kDetectEvents) {
    int answer = 0;
    if (device_.GetEventStatus(kMediaEventsPolled, 1000)) {
      const uint8_t* d = device_.GetDataBuffer();
      int length = d[0] << 8 | d[1];
      if (length > 5 && (d[2] & 7) == 4) {
        int event = d[4] & 0x0F, status = d[5] & 3;
        if (event == 1 || event == 3) {
          answer = status == 0 ? 2 : status == 1 ? 3 : 0;
        } else if (event == 2) {
          answer = status == 2 ? 1 : 0;
        } else if (event == 0 || event == 4) {
          // Indexed by the two status bits: 2 gives 1 (disc present), 1 gives 3 (tray open), 0
          // gives 2 (no disc), and 3 counts as no answer.
          static constexpr int kByStatus[4] = {2, 3, 1, 0};
          answer = kByStatus[status];
        }
      }
    }
    if (answer) {
      detectMisses_ = 0;
      if (detectMode_ == kDetectProbing && ++detectAnswers_ >= 4) detectMode_ = kDetectEvents;
      return answer;
    }
  }
  if (detectMode_ == kDetectEvents || detectMode_ == kDetectPolling) {
    // Once probing is over, every fourth check without an answer reads the TOC. That read cannot
    // tell an open tray from an empty drive, so both come out as 2.
    if (++detectMisses_ >= 4) {
      detectMisses_ = 0;
      return DiscAnswers(device_.GetAddress()) ? 1 : 2;
    }
  } else if (++detectMisses_ >= 4) {
    detectMode_ = kDetectPolling;
    detectMisses_ = 0;
  }
  return 0;
}

void CPccdPlayD::OnCheckDisc() {
  int answer = DetectDisc();
  int state = GetState();
  if (answer == 1 && (state == kTrayOpen || state == kNoDisc)) {
    // The disc must answer a TOC read as well. Until it does, the state stays as it is, so a later
    // check can try again.
    if (DiscAnswers(device_.GetAddress())) {
      SetState(kStopped);
      Report(kReportDiscChanged);
      Report(kReportDiscReadable);
      discChanged_ = true;
    }
  } else if ((answer == 2 && state != kNoDisc) || (answer == 3 && state != kTrayOpen)) {
    // Has to run before SetState: OnStop does nothing once the state says that no disc is present,
    // and the tray would stay locked.
    OnStop();
    output_.SetPosition(0);
    SetState(answer == 2 ? kNoDisc : kTrayOpen);
    Report(kReportDiscChanged);
    discChanged_ = true;
  }
}

CPccdDrive::CPccdDrive(plat::PcmSinkFactory sinks, ReportFn report)
    : play_(CPccdPlayD::Create(std::move(sinks), std::move(report))), device_(kNoDevice) {
  device_.AllocDataBuffer(2048);
}

CPccdDrive::~CPccdDrive() { play_->Shutdown(); }

// Rates a drive: 0 unusable, 1 digital audio without accurate streaming, 2 with it. A page[5] of
// 0x03 gives 2, 0x01 gives 1 and 0x02 gives 0, because the CDDA bit is tested first.
int CPccdDrive::ProbeDevice(int32_t address, std::string* log) {
  CScsiDevice device(static_cast<int32_t>(static_cast<uint32_t>(address) & kAddressMask));
  device.AllocDataBuffer(2048);
  auto say = [log](const char* line) {
    if (log) *log += line;
  };
  std::string description;
  if (!device.GetDescription(&description, true)) return 0;
  if (log) *log += description + " - ";
  int type = -1;
  device.GetInquiryField(kDeviceType, nullptr, &type);
  if (type != 5) {
    char line[40];
    std::snprintf(line, sizeof(line), "Device Type is 0x%2.2X.\r\n", type);
    say(line);
    return 0;
  }
  if (!device.SendModeSense(0x2A, kTocTimeoutMs)) {
    say("SendModeSense Fail.\r\n");
    return 0;
  }
  const uint8_t* page = device.GetModeValue(0x2A);
  if (!page) {
    say("GetModeValue( 0x2A ) Fail.\r\n");
    return 0;
  }
  if (!(page[5] & 1)) {
    say("CDDA bit == 0\r\n");
    return 0;
  }
  if (!(page[5] & 2)) {
    say("CDDA Stream Accurate bit == 0\r\n");
    return 1;
  }
  say("CD Drive Found.\r\n");
  return 2;
}

int32_t CPccdDrive::FindCdDrive(int32_t start, bool acceptInaccurate, std::string* log) {
  CScsiDevice device(kNoDevice);
  device.AllocDataBuffer(2048);
  int32_t at = device.FindNextDevice(static_cast<int32_t>(static_cast<uint32_t>(start) & kAddressMask));
  while (at != kNoDevice) {
    int probe = ProbeDevice(at, log);
    // The first acceptable drive ends the search, so with acceptInaccurate a lesser drive wins
    // over a better one further on. Its address then carries a flag, and SetDevice masks the
    // address before use.
    if (probe == 2) return at;
    if (probe == 1 && acceptInaccurate) return static_cast<int32_t>(static_cast<uint32_t>(at) | kInaccurateStreamFlag);
    at = device.FindNextDevice(at + 1);
  }
  return kNoDevice;
}

int CPccdDrive::InitPlayer() {
  play_->SetState(kUninitialised);
  CPccdOutput& output = play_->Output();
  if (!output.Allocate(kRingBytes)) return 0;
  if (!PrepareCdOutput(output)) return 0;
  CCddaReader& reader = play_->Reader();
  if (!reader.SetSectorsPerCall(kSectorsPerFill)) return 0;
  reader.SetTimeout(kPreparedTimeoutMs);
  play_->SetState(DiscAnswers(toc_.GetAddress()) ? kStopped : kNoDisc);
  play_->CheckDisc();
  return 1;
}

void CPccdDrive::SetDevice(int32_t address) {
  address = static_cast<int32_t>(static_cast<uint32_t>(address) & kAddressMask);
  if (address == toc_.GetAddress()) return;
  play_->SetDeviceAsync(address);
  cdText_.SetAddress(address);
  toc_.SetAddress(address);
  device_.SetAddress(address);
  device_.AllocDataBuffer(2048);
  InitPlayer();
}

bool CPccdDrive::IsDiscPresent() const {
  int s = GetState();
  return s != kTrayOpen && s != kNoDisc && s != kUninitialised;
}

int CPccdDrive::CheckDisc() {
  play_->CheckDisc();
  return RefreshIfChanged();
}

// The play thread only flags a new or removed disc; the TOC and CD-TEXT kept on this side are
// renewed here. Methods that look up tracks call this first, so that they do not work with the
// previous disc's table.
int CPccdDrive::RefreshIfChanged() {
  if (!play_->TakeDiscChanged()) return 0;
  toc_.ReadFullToc(kTocTimeoutMs);
  cdText_.Reset();
  return 1;
}

int32_t CPccdDrive::GetTrackStart(int kind, int track, int session) {
  RefreshIfChanged();
  return toc_.GetTrackStart(kind, track, session);
}

int32_t CPccdDrive::GetTrackLength(int kind, int track) {
  RefreshIfChanged();
  return toc_.GetTrackLength(kind, track);
}

int32_t CPccdDrive::GetDiscEnd(int kind, bool firstSession) {
  RefreshIfChanged();
  int session = firstSession ? 1 : kAnySession;
  int first = toc_.GetFirstTrack(session), last = toc_.GetLastTrack(session);
  if (first == 255 || last == 255) return -1;
  int32_t end = toc_.GetTrackEndTime(last);
  if (toc_.GetPointTime(first, kAnySession) < 0 || end < 0) return -1;
  // end is the last frame of the last track, so the disc ends one frame later. The sum needs
  // normalizing when frame 74 becomes 75, which is a full second.
  return toc_.Convert(kind, kDiscTime, NormalizeMsf(end + 1));
}

int CPccdDrive::GetTrackType(int track) {
  RefreshIfChanged();
  // Audio gives 2, audio with pre-emphasis 4, data 0, and a permitted copy adds 1: a copyable
  // audio track with pre-emphasis is 5.
  return (toc_.IsAudioTrack(track) ? (toc_.HasPreEmphasis(track) ? 4 : 2) : 0) +
         (toc_.IsCopyPermitted(track) ? 1 : 0);
}

int32_t CPccdDrive::GetPlayPosition(int kind) {
  return toc_.Convert(kind, kLba, play_->GetPlayedSector());
}

int CPccdDrive::Play(int32_t position, bool single, bool startPaused) {
  RefreshIfChanged();
  int last = toc_.GetLastTrack(1);
  if (last == 255) return 0;
  int track = (position >> 24) & 0xFF;
  // The top byte of position is the track. A start on a data track moves to the beginning of the
  // next audio track: 0x01001000 with track 1 data and track 2 audio becomes 0x02000000.
  while (track <= last && !toc_.IsAudioTrack(track)) {
    ++track;
    position = track << 24;
  }
  if (track > last) return 0;
  // Unless single is set, the range runs up to the next data track: with 1 to 3 audio, 4 data and
  // 5 audio, a start in track 2 ends with track 3.
  int lastTrack = track;
  while (!single && lastTrack < last && toc_.IsAudioTrack(lastTrack + 1)) ++lastTrack;
  int32_t first = toc_.Convert(kLba, kTrackTime, position);
  int32_t end = toc_.GetTrackEnd(kLba, lastTrack);
  if (first < 0 || end < 0) return 0;
  return play_->PlayRange(first, end, startPaused);
}

int CPccdDrive::SetRangeEnd(bool single) {
  RefreshIfChanged();
  // The track now being heard decides the new end, and playback goes on without a restart. The
  // change is only queued, so a result of 1 does not mean that it is in force yet.
  int32_t position = GetPlayPosition(kTrackTime);
  int last = toc_.GetLastTrack(1);
  if (position < 0 || last == 255) return 0;
  int track = (position >> 24) & 0xFF;
  int lastTrack = track;
  while (!single && lastTrack < last && toc_.IsAudioTrack(lastTrack + 1)) ++lastTrack;
  int32_t end = toc_.GetTrackEnd(kLba, lastTrack);
  if (end < 0) return 0;
  play_->SetEndAsync(end);
  return 1;
}

int CPccdDrive::ToggleTray() {
  if (device_.GetAddress() == kNoDevice) return 0;
  bool trayOpen = false;
  // In polling mode, or when the event query fails, the tray counts as closed and the command sent
  // is an eject.
  if (play_->GetDetectMode() != kDetectPolling && device_.GetEventStatus(kMediaEventsPolled, 1000)) {
    const uint8_t* d = device_.GetDataBuffer();
    trayOpen = (d[0] << 8 | d[1]) > 5 && (d[2] & 7) == 4 && (d[5] & 1);
  }
  return device_.StartStopUnit(trayOpen ? kImmediateLoad : kImmediateEject, kTocTimeoutMs);
}

bool CPccdDrive::CdText(std::string* out, int packType, int language, int track) {
  RefreshIfChanged();
  char buffer[256];
  if (!cdText_.GetCdText(buffer, sizeof(buffer), track, packType, language)) return false;
  // The text is added to what out already holds, and out stays unchanged on failure. strnlen
  // bounds the copy should the buffer hold no terminator.
  out->append(buffer, strnlen(buffer, sizeof(buffer)));
  return true;
}

bool CPccdDrive::GetCdTextTitle(std::string* out, int language, int track) {
  return CdText(out, kPackTitle, language, track);
}

bool CPccdDrive::GetCdTextPerformer(std::string* out, int language, int track) {
  return CdText(out, kPackPerformer, language, track);
}

}  // namespace pcaudio
