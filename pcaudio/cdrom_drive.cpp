/*
 * Wraps the playback engine in calls that take drive addresses and track numbers and give back
 * plain numbers, mostly with 0 for success and -1 for failure. Open comes first: it starts the
 * player and picks a drive, which SelectDrive can change later. Both finish with a disc check on
 * the new device. Times travel packed in one integer, with track, minutes, seconds and frames from
 * the high byte down, and a negative value means failure.
 */
#include "pcaudio/cdrom_drive.h"

namespace pcaudio {

namespace {
constexpr int kLeadOutPoint = 0xA2;
constexpr int kFirstLeadOutTrack = 160;
constexpr int kNoSeconds = 0x7FFF;
constexpr int kNoFrames = 127;
constexpr int kDiscNotFound = -8010;
constexpr int kAskPresent = 0x8000;
constexpr int kAskAbsent = 0x8004;

int Seconds(int32_t msf) { return ((msf >> 16) & 0xFF) * 60 + ((msf >> 8) & 0xFF); }
}  // namespace

int CCdRomDrive::lastTrack_ = 1;

CCdRomDrive::CCdRomDrive(plat::PcmSinkFactory sinks, ReportFn report, MessageFn message)
    : engine_(std::move(sinks), std::move(report)), message_(std::move(message)) {}

CCdRomDrive::~CCdRomDrive() { opened_ = false; }

// Turns a letter into a table index, so 'D' gives 3; anything outside A to Z gives -1.
int CCdRomDrive::LetterOf(int32_t address) {
  const int letter = CScsiDevice::GetDriveLetter(address);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

int CCdRomDrive::ListDrives(Table* table) {
  table->fill(-1);
  int found = 0;
  // Each search resumes one past the address just found, which keeps it from finding the same
  // drive again.
  for (int32_t at = engine_.FindCdDrive(0, true, nullptr); at != kNoDevice;
       at = engine_.FindCdDrive(static_cast<int32_t>((static_cast<uint32_t>(at) & kAddressMask) + 1), true, nullptr)) {
    const int letter = LetterOf(at);
    if (letter < 0) continue;
    // Two addresses with the same letter count once, and the later one stays in the table.
    if ((*table)[static_cast<size_t>(letter)] == -1) ++found;
    (*table)[static_cast<size_t>(letter)] = at;
  }
  return found;
}

int CCdRomDrive::Open() {
  Table table;
  ListDrives(&table);
  // The lowest letter wins: with drives at D and F the scan stops at 3, and driveMask_ becomes 8.
  int letter = 0;
  while (letter < kLetters && table[static_cast<size_t>(letter)] == -1) ++letter;
  if (letter == kLetters) return -1;
  const int32_t address = table[static_cast<size_t>(letter)];
  // The message is only a notice; opening goes on with the same drive.
  if (!IsStreamAccurate(address) && message_) message_(kMsgInaccurateDrive);
  if (!engine_.InitPlayer()) return -1;
  engine_.SetDevice(address);
  opened_ = true;
  driveMask_ = 1u << letter;
  engine_.CheckDisc();
  return 0;
}

int CCdRomDrive::SelectDrive(int32_t address) {
  const int letter = LetterOf(address);
  // An address without a letter leaves the current device and mask as they were.
  if (letter < 0) return kDiscNotFound;
  driveMask_ = 1u << letter;
  engine_.SetDevice(address);
  engine_.CheckDisc();
  return 0;
}

int CCdRomDrive::GetCurrentDriveIndex() const { return LetterOf(engine_.GetDevice()); }

int CCdRomDrive::GetTocKey(uint8_t out[6]) {
  const int first = engine_.GetFirstTrack(1), last = engine_.GetLastTrack(1);
  const int32_t end = engine_.GetDiscEnd(kMsf, true);
  // On failure out is left untouched. Otherwise tracks 1 to 12 with an end of 58:16:05 give the
  // bytes 1, 12, 0, 58, 16, 5.
  if (first == 255 || last == 255 || first < 0 || last < 0 || end < 0) return -1;
  out[0] = static_cast<uint8_t>(first);
  out[1] = static_cast<uint8_t>(last);
  out[2] = 0;
  out[3] = static_cast<uint8_t>((end >> 16) & 0xFF);
  out[4] = static_cast<uint8_t>((end >> 8) & 0xFF);
  out[5] = static_cast<uint8_t>(end & 0xFF);
  return 0;
}

int CCdRomDrive::GetDriveState(int* code, bool check) {
  if (check) engine_.CheckDisc();
  switch (engine_.GetState()) {
    case kTrayOpen: case kNoDisc: *code = drivestate::kNoDisc; return 0;
    case kStopped: *code = drivestate::kStopped; return 0;
    case kPlaying: *code = drivestate::kPlaying; return 0;
    case kPaused: *code = drivestate::kPaused; return 0;
    case kReadFailed: *code = drivestate::kReadFailed; return 0;
    // For a state not listed above, *code keeps its old value, so callers must look at the result
    // first.
    default: return -1;
  }
}

int CCdRomDrive::GetTrackSeconds(int track) {
  const int32_t length = engine_.GetTrackLength(kMsf, track);
  // Frames are dropped, not rounded: 4:15 and 32 frames gives 255. An unknown length gives 0.
  return length < 0 ? 0 : Seconds(length);
}

int32_t CCdRomDrive::GetTrackStartFrames(int track) {
  // Track numbers from 160 up ask for the lead-out of session 1 instead of a track.
  const int32_t start = track >= kFirstLeadOutTrack ? engine_.GetTrackStart(kDiscTime, kLeadOutPoint, 1)
                                                    : engine_.GetTrackStart(kDiscTime, track, kAnySession);
  return start < 0 ? 0 : MsfToFrames(start);
}

int CCdRomDrive::PlayTrack(int track, bool single) {
  return engine_.Play(track << 24, single, false) ? 0 : -1;
}

int CCdRomDrive::PlayAt(int track, int minutes, int seconds, bool single, bool paused) {
  // Masking keeps each field in its own byte; track 2 at 1:30 packs to 0x02011E00.
  const int32_t position = (track << 24) | ((minutes & 0xFF) << 16) | ((seconds & 0xFF) << 8);
  return engine_.Play(position, single, paused) ? 0 : -1;
}

// When no position is available, the outputs still get marker values, with the track set one past
// the last one reported. lastTrack_ is static and starts at 1, so a failure before any success
// gives track 2.
int CCdRomDrive::GetPosition(int* track, int* seconds, int* frames) {
  const int32_t at = engine_.GetPlayPosition(kTrackTime);
  if (at < 0) {
    *track = lastTrack_ + 1;
    *seconds = kNoSeconds;
    *frames = kNoFrames;
    return -1;
  }
  *track = (at >> 24) & 0xFF;
  *seconds = Seconds(at);
  *frames = at & 0xFF;
  lastTrack_ = *track;
  return 0;
}

void CCdRomDrive::Stop() { engine_.Stop(); }

// The sense is reversed on the way down: a nonzero resume passes 0 to the engine.
int CCdRomDrive::Pause(int resume) { return engine_.Pause(resume ? 0 : 1) ? 0 : -1; }

bool CCdRomDrive::IsDiscPresentFor(int code) {
  engine_.CheckDisc();
  const bool present = engine_.IsDiscPresent();
  if (code == kAskPresent) return present;
  if (code == kAskAbsent) return !present;
  // Codes other than the two questions get true whether or not a disc is present.
  return true;
}

int CCdRomDrive::ToggleTray() { return engine_.ToggleTray() ? 0 : -1; }

bool CCdRomDrive::IsAudioTrack(int track) { return engine_.GetTrackType(track) > 1; }

// The threshold lies above the one in IsAudioTrack, so a track that passes here passes there too.
bool CCdRomDrive::HasPreEmphasis(int track) { return engine_.GetTrackType(track) > 3; }

bool CCdRomDrive::GetCdTextDiscTitle(int language, std::string* out) {
  out->clear();
  // Track 0 asks for the title of the disc itself. An empty text counts as not found.
  return engine_.GetCdTextTitle(out, Language(language), 0) && !out->empty();
}

bool CCdRomDrive::GetCdTextPerformer(int language, int track, std::string* out) {
  out->clear();
  return engine_.GetCdTextPerformer(out, Language(language), track) && !out->empty();
}

bool CCdRomDrive::GetCdTextTrackTitle(int language, int track, std::string* out) {
  out->clear();
  return engine_.GetCdTextTitle(out, Language(language), track) && !out->empty();
}

// Accepts a table of contents only if track starts strictly rise and the lead-out lies beyond the
// last one. Starting previous at -1 lets the first track begin at 0; starts of 0, 15000, 15000 are
// refused at the third.
bool CCdRomDrive::IsTocPlausible() {
  const int first = engine_.GetFirstTrack(1), last = engine_.GetLastTrack(1);
  if (first < 1 || first > 99 || last < 1 || last > 99 || last < first) return false;
  int32_t previous = -1;
  for (int t = first; t <= last; ++t) {
    const int32_t start = engine_.GetTrackStart(kLba, t, 1);
    if (start < 0 || start <= previous) return false;
    previous = start;
  }
  const int32_t leadOut = engine_.GetTrackStart(kLba, kLeadOutPoint, 1);
  return leadOut >= 0 && leadOut > previous;
}

}  // namespace pcaudio
