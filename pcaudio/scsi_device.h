#pragma once
// CScsiDevice: MMC commands to one CD-ROM drive of the PC, and the data the
// drive answers. Addresses: 0xDC000000 | drive letter ('A' to 'Z'); the
// N-th drive the platform lists (platform/core/scsi.h) has the letter
// 'A' + N. The flag 0x1000000 (no accurate CD-DA stream) is masked off by
// every user; -1 is no drive. Every command of every instance runs under
// the process's access mutex.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class Mutex;
class ScsiTransport;
}  // namespace plat

namespace pcaudio {

inline constexpr int32_t kNoDevice = -1;
inline constexpr uint32_t kPassThroughBase = 0xDC000000u;
inline constexpr uint32_t kInaccurateStreamFlag = 0x1000000u;
inline constexpr uint32_t kAddressMask = 0xFEFFFFFFu;
inline constexpr size_t kSenseBufferSize = 256;
inline constexpr char kAccessMutexName[] = "RK46_ASPI_ACCESS_MUTEX";

// The address of the drive with letter index n (0 = 'A').
constexpr int32_t DriveAddress(int letterIndex) {
  return static_cast<int32_t>(kPassThroughBase | static_cast<uint32_t>('A' + letterIndex));
}
// An address of the pass-through form (0xDC000000 to 0xDFFFFFFF).
constexpr bool IsPassThroughAddress(int32_t address) {
  return static_cast<uint32_t>(address) + 0x24000000u < 0x4000000u;
}

enum InquiryField { kDeviceType, kRemovable, kIsoVersion, kEcmaVersion, kAnsiVersion,
                    kVendor, kProduct, kRevision };

class CScsiDevice {
 public:
  explicit CScsiDevice(int32_t address = kNoDevice);
  virtual ~CScsiDevice();
  CScsiDevice(const CScsiDevice&) = delete;
  CScsiDevice& operator=(const CScsiDevice&) = delete;

  virtual size_t AllocDataBuffer(size_t size);
  virtual void ClearDataBuffer();
  virtual int32_t GetAddress() const { return address_; }
  virtual void SetAddress(int32_t address);

  // One command through the pass-through: 0, -252, -255 or status - 1024.
  int ExecuteSpti(uint8_t* buffer, size_t length, const uint8_t* cdb, size_t cdbLength,
                  uint32_t timeoutMs);
  // ExecuteSpti under the access mutex (waited for at most timeoutMs): 1 on
  // success, 0 otherwise (also when the mutex was not obtained).
  int Execute(uint8_t* buffer, size_t length, const uint8_t* cdb, size_t cdbLength,
              uint32_t timeoutMs);

  uint8_t* GetDataBuffer() { return data_.data(); }
  const uint8_t* GetDataBuffer() const { return data_.data(); }
  size_t GetDataLength() const { return data_.size(); }
  const uint8_t* GetSenseBuffer() const { return sense_.data(); }
  size_t GetSenseLength() const { return sense_.size(); }

  int Inquiry(uint32_t timeoutMs);
  // Numeric fields into *value, text fields into *text; false when the data
  // buffer is shorter than 20 bytes (36 for the revision).
  bool GetInquiryField(InquiryField field, std::string* text, int* value) const;
  // "SPTI \\.\X: " (withTransport) + vendor, product and revision.
  bool GetDescription(std::string* out, bool withTransport);
  int SendModeSense(uint32_t page, uint32_t timeoutMs);
  // The page of that code in the last MODE SENSE answer, or nullptr.
  const uint8_t* GetModeValue(int page) const;
  int StartStopUnit(uint32_t value, uint32_t timeoutMs);
  int PreventAllowRemoval(int prevent, uint32_t timeoutMs);
  int ReadCd(uint32_t lba, uint32_t count, uint32_t flags, uint8_t* buffer, size_t length,
             uint32_t timeoutMs);
  int ReadToc(uint32_t selector, uint32_t timeoutMs);
  int GetEventStatus(uint32_t selector, uint32_t timeoutMs);

  // The first drive at or after `start` that answers INQUIRY (start 0: the
  // first listed drive); -1 when none.
  int32_t FindNextDevice(int32_t start);
  // The drive letter of an address ('A' to 'Z'), -1 when unknown.
  static int GetDriveLetter(int32_t address);

 protected:
  // The 6- and 10-byte commands that read into the data buffer.
  int Command6(uint8_t* cdb, uint32_t timeoutMs);
  int Command10(uint8_t* cdb, uint32_t timeoutMs);

 private:
  int32_t address_ = kNoDevice;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> sense_;
  std::unique_ptr<plat::ScsiTransport> volume_;  // open from SetAddress to the next command
  std::shared_ptr<plat::Mutex> accessMutex_;
};

}  // namespace pcaudio
