/*
 * Carries SCSI commands issued through the platform layer to a simulated drive or to a test's
 * callback. Constructing InstalledDrives replaces the process-wide drive source with one that
 * reports a single drive and makes a new transport on each request for index 0. Its destructor
 * installs an empty source, not the previous one, so two such objects must not overlap. A
 * simulated drive is held by reference and must outlive the transports made from it.
 */
#pragma once
// The emulated CD-ROM drive of sim/ in the process, installed as the
// platform's only drive (letter A), and a transport that answers from a
// test's own function.
#include <functional>
#include <memory>

#include "platform/core/scsi.h"
#include "sim/mmc_drive.h"

namespace pcaudio_test {

class DriveTransport : public plat::ScsiTransport {
 public:
  explicit DriveTransport(sim::MmcDrive& drive) : drive_(drive) {}
  plat::ScsiResult Execute(const uint8_t* cdb, size_t cdbLength, uint8_t* data, size_t length,
                           uint32_t) override {
    plat::ScsiResult r;
    auto a = drive_.Command(cdb, cdbLength, data, length);
    // A nonzero status is offset by the base, so status 2 becomes kScsiStatusBase + 2; zero
    // becomes kScsiOk.
    r.code = a.status ? a.status + plat::kScsiStatusBase : plat::kScsiOk;
    r.senseLength = a.senseLength;
    std::copy(a.sense, a.sense + a.senseLength, r.sense);
    return r;
  }

 private:
  sim::MmcDrive& drive_;
};

using Answerer = std::function<plat::ScsiResult(const uint8_t* cdb, uint8_t* data, size_t length)>;

class ScriptedTransport : public plat::ScsiTransport {
 public:
  explicit ScriptedTransport(Answerer answer) : answer_(std::move(answer)) {}
  plat::ScsiResult Execute(const uint8_t* cdb, size_t, uint8_t* data, size_t length,
                           uint32_t) override {
    return answer_(cdb, data, length);
  }

 private:
  Answerer answer_;
};

// Installs drives for the lifetime of the object.
class InstalledDrives {
 public:
  explicit InstalledDrives(sim::MmcDrive& drive) {
    plat::SetScsiDriveSource({[] { return 1; }, [&drive](int index) -> std::unique_ptr<plat::ScsiTransport> {
                                if (index != 0) return nullptr;
                                return std::make_unique<DriveTransport>(drive);
                              }});
  }
  explicit InstalledDrives(Answerer answer) {
    // Each transport gets its own copy of the answerer, so a counter the test reads back must be
    // captured by reference.
    plat::SetScsiDriveSource({[] { return 1; }, [answer](int index) -> std::unique_ptr<plat::ScsiTransport> {
                                if (index != 0) return nullptr;
                                return std::make_unique<ScriptedTransport>(answer);
                              }});
  }
  ~InstalledDrives() { plat::SetScsiDriveSource({}); }
  InstalledDrives(const InstalledDrives&) = delete;
  InstalledDrives& operator=(const InstalledDrives&) = delete;
};

// An answer of `bytes` (cut to the allocation length).
inline Answerer Answer(std::vector<uint8_t> bytes) {
  return [bytes](const uint8_t*, uint8_t* data, size_t length) {
    plat::ScsiResult r;
    r.code = 0;
    // A short answer leaves the rest of the buffer untouched: 4 bytes into an 18-byte buffer keep
    // the caller's last 14.
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(std::min(length, bytes.size())), data);
    return r;
  };
}

}  // namespace pcaudio_test
