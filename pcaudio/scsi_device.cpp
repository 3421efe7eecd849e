/*
 * Sends SCSI commands to one optical drive and keeps the drive's last answer and sense data. Each
 * command method builds a command block and passes it to Execute, which takes the shared mutex and
 * calls ExecuteSpti; Command6 and Command10 stand in between for commands that read into the data
 * buffer. GetInquiryField and GetModeValue only decode that buffer, so the matching command must
 * have succeeded just before. The caller's buffer size decides how much a drive is asked for, so
 * AllocDataBuffer comes first.
 */
#include "pcaudio/scsi_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/core/scsi.h"
#include "platform/core/sync.h"

namespace pcaudio {

// The mutex is created by name and not owned at first, so all instances contend for the same one.
// SetAddress called from here runs this class's version, even when a derived object is being
// built.
CScsiDevice::CScsiDevice(int32_t address)
    : sense_(kSenseBufferSize, 0), accessMutex_(plat::CreateMutex(false, kAccessMutexName)) {
  SetAddress(address);
}

CScsiDevice::~CScsiDevice() = default;

// Replaces the contents with zeros and may move the storage, so pointers taken from GetDataBuffer
// or GetModeValue no longer hold.
size_t CScsiDevice::AllocDataBuffer(size_t size) {
  data_.assign(size, 0);
  return size;
}

void CScsiDevice::ClearDataBuffer() { std::fill(data_.begin(), data_.end(), 0); }

// The old volume is closed before the new one is opened. An address without a usable letter, such
// as kNoDevice, leaves no volume.
void CScsiDevice::SetAddress(int32_t address) {
  address_ = address;
  volume_.reset();
  if (IsPassThroughAddress(address)) {
    int letter = GetDriveLetter(address);
    if (letter >= 'A') volume_ = plat::OpenScsiDrive(letter - 'A');
  }
}

// Takes the volume that SetAddress opened, so the first command uses it and closes it on return;
// each later command opens the drive anew. Command blocks must be 1 to 16 bytes long.
int CScsiDevice::ExecuteSpti(uint8_t* buffer, size_t length, const uint8_t* cdb,
                             size_t cdbLength, uint32_t timeoutMs) {
  std::unique_ptr<plat::ScsiTransport> volume = std::move(volume_);
  if (!volume) {
    int letter = GetDriveLetter(address_);
    if (letter >= 'A') volume = plat::OpenScsiDrive(letter - 'A');
  }
  if (!volume || cdbLength < 1 || cdbLength > 16) return plat::kScsiNoDevice;
  plat::ScsiResult r = volume->Execute(cdb, cdbLength, buffer, length, timeoutMs);
  // Cleared first, so a short sense answer is not followed by bytes of an earlier one.
  std::fill(sense_.begin(), sense_.end(), 0);
  std::memcpy(sense_.data(), r.sense, std::min({r.senseLength, plat::kScsiMaxSense, sense_.size()}));
  return r.code;
}

// The time limit applies to the wait for the mutex and then again to the command, so a call can
// last about twice timeoutMs. Without a mutex the command runs unlocked.
int CScsiDevice::Execute(uint8_t* buffer, size_t length, const uint8_t* cdb, size_t cdbLength,
                         uint32_t timeoutMs) {
  if (!accessMutex_) return ExecuteSpti(buffer, length, cdb, cdbLength, timeoutMs) == 0 ? 1 : 0;
  plat::MutexLock lock(*accessMutex_, timeoutMs);
  if (!lock.Locked()) return 0;
  return ExecuteSpti(buffer, length, cdb, cdbLength, timeoutMs) == 0 ? 1 : 0;
}

// The allocation length has one byte here, so at most 255 bytes are requested however large the
// buffer is. Clearing before the command and again after a failure keeps old or partial answers
// from being decoded.
int CScsiDevice::Command6(uint8_t* cdb, uint32_t timeoutMs) {
  size_t length = std::min<size_t>(data_.size(), 255);
  cdb[1] &= 0x1F;
  cdb[4] = static_cast<uint8_t>(length);
  ClearDataBuffer();
  int ok = Execute(data_.data(), length, cdb, 6, timeoutMs);
  if (!ok) ClearDataBuffer();
  return ok;
}

// Works as Command6 does, with a two-byte length: a 1024-byte buffer gives 4 in byte 7 and 0 in
// byte 8, and 65535 is the ceiling.
int CScsiDevice::Command10(uint8_t* cdb, uint32_t timeoutMs) {
  size_t length = std::min<size_t>(data_.size(), 65535);
  cdb[1] &= 0x1F;
  cdb[7] = static_cast<uint8_t>(length >> 8);
  cdb[8] = static_cast<uint8_t>(length);
  ClearDataBuffer();
  int ok = Execute(data_.data(), length, cdb, 10, timeoutMs);
  if (!ok) ClearDataBuffer();
  return ok;
}

int CScsiDevice::Inquiry(uint32_t timeoutMs) {
  uint8_t cdb[6] = {0x12};
  return Command6(cdb, timeoutMs);
}

// Decodes the buffer left by Inquiry. Vendor is 8 bytes at 8, product 16 at 16 and revision 4 at
// 32, so product needs a 32-byte buffer. Text ends at a zero byte, keeps its padding blanks, and
// shows unprintable bytes as dots.
bool CScsiDevice::GetInquiryField(InquiryField field, std::string* text, int* value) const {
  if (data_.size() < 20) return false;
  const uint8_t* d = data_.data();
  auto number = [&](int v) {
    if (value) *value = v;
    return true;
  };
  switch (field) {
    case kDeviceType: return number(d[0] & 0x1F);
    case kRemovable: return number(d[1] >> 7);
    case kIsoVersion: return number(d[2] >> 6);
    case kEcmaVersion: return number((d[2] >> 3) & 7);
    case kAnsiVersion: return number(d[2] & 7);
    default: break;
  }
  size_t offset = field == kVendor ? 8 : field == kProduct ? 16 : 32;
  size_t count = field == kVendor ? 8 : field == kProduct ? 16 : 4;
  if (data_.size() < offset + count) return false;
  std::string s;
  for (size_t i = 0; i < count && d[offset + i]; ++i) {
    uint8_t c = d[offset + i];
    s += (c >= ' ' && c <= '~') ? static_cast<char>(c) : '.';
  }
  if (text) *text = s;
  return true;
}

// Overwrites the data buffer with the INQUIRY answer; on failure *out stays as it was.
bool CScsiDevice::GetDescription(std::string* out, bool withTransport) {
  if (data_.size() < 36) AllocDataBuffer(36);
  if (!Inquiry(10000)) return false;
  std::string vendor, product, revision;
  GetInquiryField(kVendor, &vendor, nullptr);
  GetInquiryField(kProduct, &product, nullptr);
  GetInquiryField(kRevision, &revision, nullptr);
  std::string s;
  if (withTransport) {
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), "SPTI \\\\.\\%c: ", GetDriveLetter(address_));
    s = prefix;
  }
  *out = s + vendor + " " + product + " " + revision;
  return true;
}

// The low byte of page goes to byte 2 and bits 8 to 12 to byte 1, so 0x82A asks for page 0x2A
// without block descriptors.
int CScsiDevice::SendModeSense(uint32_t page, uint32_t timeoutMs) {
  uint8_t cdb[10] = {0x5A, static_cast<uint8_t>((page >> 8) & 0x1F), static_cast<uint8_t>(page)};
  return Command10(cdb, timeoutMs);
}

// The length in bytes 0 and 1 does not count itself, hence the + 2. Pages start after the 8-byte
// header and the block descriptors: with 8 descriptor bytes the first is at 16, and if its length
// byte is 18 the next is at 36.
const uint8_t* CScsiDevice::GetModeValue(int page) const {
  if (data_.size() < 8) return nullptr;
  const uint8_t* d = data_.data();
  size_t modeLength = size_t{d[0]} << 8 | d[1];
  if (modeLength <= 5) return nullptr;
  // Pages are read only when whole inside the answer and the buffer.
  size_t end = std::min(modeLength + 2, data_.size());
  for (size_t at = 8 + (size_t{d[6]} << 8 | d[7]); at + 2 <= end && at + 2 + d[at + 1] <= end;
       at += 2 + d[at + 1]) {
    if ((d[at] & 0x3F) == page) return d + at;
  }
  return nullptr;
}

// Bit 8 of value asks for an immediate return and the low byte holds the start and load/eject
// bits: 2 ejects, 0x102 ejects without waiting.
int CScsiDevice::StartStopUnit(uint32_t value, uint32_t timeoutMs) {
  uint8_t cdb[6] = {0x1B, static_cast<uint8_t>((value >> 8) & 1), 0, 0, static_cast<uint8_t>(value)};
  return Execute(data_.data(), data_.size(), cdb, 6, timeoutMs);
}

int CScsiDevice::PreventAllowRemoval(int prevent, uint32_t timeoutMs) {
  uint8_t cdb[6] = {0x1E, 0, 0, 0, static_cast<uint8_t>(prevent)};
  return Execute(data_.data(), data_.size(), cdb, 6, timeoutMs);
}

// The flags spread over bytes 1, 9 and 10: 0x041000 selects CD-DA sectors, user data and no
// sub-channel. The count is cut to 24 bits. After a failure the buffer holds only zeros.
int CScsiDevice::ReadCd(uint32_t lba, uint32_t count, uint32_t flags, uint8_t* buffer,
                        size_t length, uint32_t timeoutMs) {
  uint8_t cdb[12] = {0xBE,
                     static_cast<uint8_t>((flags >> 16) & 0x1F),
                     static_cast<uint8_t>(lba >> 24),
                     static_cast<uint8_t>(lba >> 16),
                     static_cast<uint8_t>(lba >> 8),
                     static_cast<uint8_t>(lba),
                     static_cast<uint8_t>(count >> 16),
                     static_cast<uint8_t>(count >> 8),
                     static_cast<uint8_t>(count),
                     static_cast<uint8_t>(flags >> 8),
                     static_cast<uint8_t>(flags)};
  if (Execute(buffer, length, cdb, 12, timeoutMs)) return 1;
  std::memset(buffer, 0, length);
  return 0;
}

// Selector 0x20200 puts 2 in byte 1 (MSF), 2 in byte 2 (the format) and 0 in byte 6 (track or
// session).
int CScsiDevice::ReadToc(uint32_t selector, uint32_t timeoutMs) {
  uint8_t cdb[10] = {0x43, static_cast<uint8_t>((selector >> 16) & 0x1F),
                     static_cast<uint8_t>(selector >> 8), 0, 0, 0, static_cast<uint8_t>(selector)};
  return Command10(cdb, timeoutMs);
}

// Selector 0x110 sets the polled bit in byte 1 and requests the media class in byte 4.
int CScsiDevice::GetEventStatus(uint32_t selector, uint32_t timeoutMs) {
  uint8_t cdb[10] = {0x4A, static_cast<uint8_t>((selector >> 8) & 0x1F), 0, 0,
                     static_cast<uint8_t>(selector)};
  return Command10(cdb, timeoutMs);
}

// The start drive is itself tried, so a search goes on from the found address plus one. When no
// drive answers, the object stays on the last one that could be opened.
int32_t CScsiDevice::FindNextDevice(int32_t start) {
  if (start == 0) start = DriveAddress(0);
  if (!IsPassThroughAddress(start)) return kNoDevice;
  int letter = static_cast<int>(static_cast<uint32_t>(start) & 0xFF);
  if (letter < 'A') return kNoDevice;
  if (data_.size() < 36) AllocDataBuffer(36);
  for (; letter <= 'Z'; ++letter) {
    if (!plat::OpenScsiDrive(letter - 'A')) continue;
    SetAddress(DriveAddress(letter - 'A'));
    if (Inquiry(10000)) return address_;
  }
  return kNoDevice;
}

// Just the low byte counts, so the stream flag does no harm: 0xDD000044 gives 'D'.
int CScsiDevice::GetDriveLetter(int32_t address) {
  if (!IsPassThroughAddress(address)) return -1;
  int letter = static_cast<int>(static_cast<uint32_t>(address) & 0xFF);
  return letter >= 'A' && letter <= 'Z' ? letter : -1;
}

}  // namespace pcaudio
