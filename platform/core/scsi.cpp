/*
 * Sends SCSI commands to CD-ROM drives, either through the kernel's SG_IO call or over a Unix
 * socket, and finds the drives there are. The drive functions ask an installed source first, then
 * the environment variable, then sysfs. A drive index is a position in the sorted sysfs list,
 * which is read anew on each lookup, so an index can mean another drive once devices come or go.
 * Both transports open a connection per command and keep nothing but the path between commands.
 */
#include "platform/core/scsi.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/clock.h"

namespace plat {

namespace {

// The driver's own time-out (driver_status low nibble).
constexpr unsigned kDriverTimeout = 0x06;

bool ValidCdb(size_t cdbLength) { return cdbLength >= 1 && cdbLength <= 16; }

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Undoes PutBe32. A negative result code travels in two's complement: -252 arrives as FF FF FF 04
// and becomes -252 again when cast to int32_t.
uint32_t GetBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Reads or writes exactly `length` bytes before the deadline on the
// process clock.
bool Transfer(int fd, uint8_t* buffer, size_t length, bool reading, uint64_t deadline) {
  size_t done = 0;
  while (done < length) {
    uint64_t now = CurrentClock().NowMs();
    if (now >= deadline) return false;
    pollfd p{fd, static_cast<short>(reading ? POLLIN : POLLOUT), 0};
    // Polls in steps of at most 100 ms and then reads the clock again, because the process clock
    // may be a manual one that does not follow the real time poll measures.
    int wait = static_cast<int>(std::min<uint64_t>(deadline - now, 100));
    int r = ::poll(&p, 1, wait);
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process. A read of 0 bytes means the peer closed early and fails the transfer below.
    ssize_t n = reading ? ::read(fd, buffer + done, length - done)
                        : ::send(fd, buffer + done, length - done, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::mutex g_sourceMutex;
ScsiDriveSource g_source;

}  // namespace

ScsiResult SgIoTransport::Execute(const uint8_t* cdb, size_t cdbLength, uint8_t* data,
                                  size_t length, uint32_t timeoutMs) {
  ScsiResult result;
  if (!ValidCdb(cdbLength)) return result;
  int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // A node that cannot be opened for writing is tried read-only. O_NONBLOCK lets a CD-ROM device
  // open with no disc in it.
  if (fd < 0) fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return result;
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.cmd_len = static_cast<unsigned char>(cdbLength);
  io.cmdp = const_cast<unsigned char*>(cdb);
  io.dxfer_direction = length ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
  io.dxfer_len = static_cast<unsigned int>(length);
  io.dxferp = data;
  io.mx_sb_len = kScsiMaxSense;
  io.sbp = result.sense;
  io.timeout = timeoutMs;
  int r = ::ioctl(fd, SG_IO, &io);
  ::close(fd);
  if (r < 0) {
    result.code = kScsiCallFailed;
    return result;
  }
  result.senseLength = std::min<size_t>(io.sb_len_wr, kScsiMaxSense);
  // Host errors and the driver's time-out mean the command did not complete, so they are tested
  // before the SCSI status. A status of 2 then gives 2 - 1024 = -1022, with the sense bytes
  // already in the result.
  if (io.host_status != 0 || (io.driver_status & 0x0F) == kDriverTimeout) {
    result.code = kScsiCallFailed;
  } else {
    result.code = io.status == 0 ? kScsiOk : static_cast<int>(io.status) + kScsiStatusBase;
  }
  return result;
}

ScsiResult SocketScsiTransport::Execute(const uint8_t* cdb, size_t cdbLength, uint8_t* data,
                                        size_t length, uint32_t timeoutMs) {
  ScsiResult result;
  if (!ValidCdb(cdbLength)) return result;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return result;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Strictly smaller, because the copy includes the terminating zero.
  bool fits = path_.size() < sizeof(addr.sun_path);
  if (fits) std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
  if (!fits || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return result;
  }
  // One deadline covers the request and the whole answer, so the parts share timeoutMs instead of
  // getting it anew.
  uint64_t deadline = CurrentClock().NowMs() + timeoutMs;
  // 1 length byte + 16 CDB bytes + two 4-byte numbers = 25. A shorter CDB leaves zeros up to
  // offset 17.
  uint8_t request[25] = {};
  request[0] = static_cast<uint8_t>(cdbLength);
  std::memcpy(request + 1, cdb, cdbLength);
  PutBe32(request + 17, static_cast<uint32_t>(length));
  PutBe32(request + 21, timeoutMs);
  uint8_t head[9];
  // Until here a failure means no device; from here it means a failed call, until the complete
  // answer has been read.
  result.code = kScsiCallFailed;
  if (Transfer(fd, request, sizeof(request), false, deadline) &&
      Transfer(fd, head, sizeof(head), true, deadline)) {
    uint32_t got = GetBe32(head + 4);
    size_t senseLength = head[8];
    // Both lengths come from the peer and are checked before anything is read into the buffers. A
    // length of 0 passes through Transfer at once. When a later part fails, `data` may already be
    // partly overwritten.
    if (got <= length && senseLength <= kScsiMaxSense &&
        Transfer(fd, data, got, true, deadline) &&
        Transfer(fd, result.sense, senseLength, true, deadline)) {
      result.code = static_cast<int32_t>(GetBe32(head));
      result.senseLength = senseLength;
    }
  }
  ::close(fd);
  return result;
}

std::vector<std::string> ListSysfsCdDrives(const std::string& sysClassBlock) {
  std::vector<int> numbers;
  if (DIR* dir = ::opendir(sysClassBlock.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const char* name = e->d_name;
      // A bare "sr" is skipped here because strtol would turn the empty rest into 0 and list it as
      // sr0.
      if (std::strncmp(name, "sr", 2) != 0 || name[2] == '\0') continue;
      char* end = nullptr;
      long n = std::strtol(name + 2, &end, 10);
      if (*end == '\0' && n >= 0 && n < 1000) numbers.push_back(static_cast<int>(n));
    }
    ::closedir(dir);
  }
  // readdir gives no fixed order. Sorting numbers rather than names puts sr2 before sr10. With sr0
  // and sr2 present, index 1 is /dev/sr2.
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::string> paths;
  for (int n : numbers) paths.push_back("/dev/sr" + std::to_string(n));
  return paths;
}

void SetScsiDriveSource(ScsiDriveSource source) {
  std::lock_guard<std::mutex> lock(g_sourceMutex);
  g_source = std::move(source);
}

namespace {
const char* EmulatedDrive() {
  const char* path = std::getenv("TAVREL_CD_DRIVE");
  return path && *path ? path : nullptr;
}
}  // namespace

int ScsiDriveCount() {
  {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    // The source's functions run with g_sourceMutex held, so they must not call the drive
    // functions or SetScsiDriveSource.
    if (g_source.count) return g_source.count();
  }
  if (EmulatedDrive()) return 1;
  return static_cast<int>(ListSysfsCdDrives().size());
}

std::unique_ptr<ScsiTransport> OpenScsiDrive(int index) {
  {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    if (g_source.open) return g_source.open(index);
  }
  if (index < 0) return nullptr;
  if (const char* socket = EmulatedDrive()) {
    return index == 0 ? std::make_unique<SocketScsiTransport>(socket) : nullptr;
  }
  auto drives = ListSysfsCdDrives();
  if (static_cast<size_t>(index) >= drives.size()) return nullptr;
  return std::make_unique<SgIoTransport>(drives[static_cast<size_t>(index)]);
}

std::string ScsiDriveName(int index) {
  if (index < 0) return {};
  {
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    if (g_source.count) {
      if (index >= g_source.count()) return {};
      return g_source.name ? g_source.name(index) : "sr" + std::to_string(index);
    }
  }
  auto baseName = [](const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  };
  if (const char* socket = EmulatedDrive()) return index == 0 ? baseName(socket) : std::string();
  auto drives = ListSysfsCdDrives();
  if (static_cast<size_t>(index) >= drives.size()) return {};
  return baseName(drives[static_cast<size_t>(index)]);
}

}  // namespace plat
