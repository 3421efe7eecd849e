#pragma once
// SCSI pass-through to the PC's CD-ROM drives. A transport sends one
// command block (CDB) with data coming in from the drive and gives back the
// drive's sense bytes. The result codes:
//   0            success
//   -252         the pass-through call itself failed
//   -255         no device, or a CDB length outside 1 to 16
//   s - 1024     the drive answered with SCSI status s (non-zero)
//
// Drives: the CD-ROM devices listed in sysfs (/sys/class/block/sr*), in the
// order of their numbers, reached by SG_IO on /dev/srN. When the environment
// names an emulated drive in TAVREL_CD_DRIVE (a Unix socket path), that
// drive is the only one listed. Tests install a factory of their own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

inline constexpr int kScsiOk = 0;
inline constexpr int kScsiCallFailed = -252;
inline constexpr int kScsiNoDevice = -255;
inline constexpr int kScsiStatusBase = -1024;
inline constexpr size_t kScsiMaxSense = 32;

struct ScsiResult {
  int code = kScsiNoDevice;
  size_t senseLength = 0;
  uint8_t sense[kScsiMaxSense] = {};
};

class ScsiTransport {
 public:
  virtual ~ScsiTransport() = default;
  // Sends `cdb` (cdbLength bytes) and reads up to `length` bytes into
  // `data`; the time-out counts in milliseconds.
  virtual ScsiResult Execute(const uint8_t* cdb, size_t cdbLength, uint8_t* data, size_t length,
                             uint32_t timeoutMs) = 0;
};

// SG_IO on a device node; the node is opened and closed around every
// command.
class SgIoTransport : public ScsiTransport {
 public:
  explicit SgIoTransport(std::string devicePath) : path_(std::move(devicePath)) {}
  ScsiResult Execute(const uint8_t* cdb, size_t cdbLength, uint8_t* data, size_t length,
                     uint32_t timeoutMs) override;

 private:
  std::string path_;
};

// An emulated drive behind a Unix socket (stereo-sim --cd-drive). One
// connection per command. Request: CDB length (1 byte), 16 CDB bytes, the
// data length and the time-out (4 bytes each, big-endian). Answer: the
// result code (4 bytes, big-endian, two's complement), the data length
// (4 bytes), the sense length (1 byte), the data, the sense bytes.
class SocketScsiTransport : public ScsiTransport {
 public:
  explicit SocketScsiTransport(std::string socketPath) : path_(std::move(socketPath)) {}
  ScsiResult Execute(const uint8_t* cdb, size_t cdbLength, uint8_t* data, size_t length,
                     uint32_t timeoutMs) override;

 private:
  std::string path_;
};

// The CD-ROM device nodes listed under `sysClassBlock` (sr0, sr1, ...), by
// number: "/dev/srN".
std::vector<std::string> ListSysfsCdDrives(const std::string& sysClassBlock = "/sys/class/block");

// The drives of the process: the installed factory's, else TAVREL_CD_DRIVE,
// else sysfs.
struct ScsiDriveSource {
  std::function<int()> count;
  std::function<std::unique_ptr<ScsiTransport>(int index)> open;
  // The drive's device name (optional; "srN" by index without it).
  std::function<std::string(int index)> name = {};
};
// Installs a source of drives (tests); an empty source restores the system's.
void SetScsiDriveSource(ScsiDriveSource source);
int ScsiDriveCount();
// nullptr when there is no drive of that index.
std::unique_ptr<ScsiTransport> OpenScsiDrive(int index);
// The device name of the drive of that index ("sr0"; an emulated drive:
// its socket's file name); empty when there is none.
std::string ScsiDriveName(int index);

}  // namespace plat
