// SCSI commands, result codes, disc addresses, the TOC and CD-TEXT readers
// and the sector reader, against the emulated drive and scripted answers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "pcaudio/cdda_reader.h"
#include "pcaudio/pccd_ring_buffer.h"
#include "pcaudio/toc_reader.h"
#include "tests/pcaudio/drive_fixture.h"

namespace pcaudio {
namespace {

using pcaudio_test::Answer;
using pcaudio_test::InstalledDrives;

const int32_t kDriveA = DriveAddress(0);

// One command and the exact bytes it has to send. `buffer` matters because several of these
// commands put the size of the device's data buffer into the block as the allocation length.
struct CdbCase {
  const char* name;
  size_t buffer;
  std::function<void(CScsiDevice&)> send;
  std::vector<uint8_t> cdb;
};

TEST(ScsiDevice, CommandBlocks) {
  // Packed arguments are split by byte: 0x102 to StartStopUnit puts 1 in byte 1 and 2 in byte 4,
  // 0x20200 to ReadToc puts 0x02 in byte 1 and format 0x02 in byte 2, and 0x110 to GetEventStatus
  // puts 1 in byte 1 and 0x10 in byte 4. A 512-byte buffer shows up as 0x02, 0x00, but is cut to
  // 0xFF where the length field has a single byte.
  const CdbCase cases[] = {
      {"inquiry, length capped at 255", 512, [](CScsiDevice& d) { d.Inquiry(10000); },
       {0x12, 0, 0, 0, 0xFF, 0}},
      {"inquiry, small buffer", 36, [](CScsiDevice& d) { d.Inquiry(10000); }, {0x12, 0, 0, 0, 36, 0}},
      {"mode sense page 0x2A", 512, [](CScsiDevice& d) { d.SendModeSense(0x2A, 10000); },
       {0x5A, 0, 0x2A, 0, 0, 0, 0, 0x02, 0x00, 0}},
      {"start stop: immediate eject", 512, [](CScsiDevice& d) { d.StartStopUnit(0x102, 10000); },
       {0x1B, 1, 0, 0, 0x02, 0}},
      {"start stop: start", 512, [](CScsiDevice& d) { d.StartStopUnit(0x01, 10000); },
       {0x1B, 0, 0, 0, 0x01, 0}},
      {"prevent removal", 512, [](CScsiDevice& d) { d.PreventAllowRemoval(1, 10000); },
       {0x1E, 0, 0, 0, 1, 0}},
      {"read cd, 15 audio sectors",
       512,
       [](CScsiDevice& d) {
         // ReadCd gets a buffer of its own, 15 x 2352 = 35280 bytes, so the 512 bytes of the
         // device buffer play no part here.
         std::vector<uint8_t> b(15 * 2352);
         d.ReadCd(0x0105, 15, kReadCdAudioFlags, b.data(), b.size(), 3000);
       },
       {0xBE, 0x04, 0, 0, 0x01, 0x05, 0, 0, 15, 0x10, 0x00, 0}},
      {"full toc in MSF", 512, [](CScsiDevice& d) { d.ReadToc(0x20200, 10000); },
       {0x43, 0x02, 0x02, 0, 0, 0, 0, 0x02, 0x00, 0}},
      {"cd-text, length capped at 65535", 70000, [](CScsiDevice& d) { d.ReadToc(0x500, 10000); },
       {0x43, 0, 0x05, 0, 0, 0, 0, 0xFF, 0xFF, 0}},
      {"event status, polled media class", 512,
       [](CScsiDevice& d) { d.GetEventStatus(0x110, 1000); },
       {0x4A, 0x01, 0, 0, 0x10, 0, 0, 0x02, 0x00, 0}},
  };
  sim::MmcDrive drive(sim::CdImageSpec::Audio(3, 2));
  InstalledDrives installed(drive);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drive.ClearCdbLog();
    CScsiDevice device(kDriveA);
    device.AllocDataBuffer(c.buffer);
    c.send(device);
    auto log = drive.CdbLog();
    // The drive is shared by the cases and its log is cleared for each, so one entry means the
    // call sent its command once, with nothing before or after it.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], c.cdb);
  }
}

TEST(ScsiDevice, ResultCodes) {
  // A device status comes back as status - 1024: check condition 2 becomes -1022, busy 8 becomes
  // -1016. A failed pass-through call keeps its own negative code, and -255 stands for a command
  // refused before it reached the transport, such as one whose block has 0 or 17 bytes.
  struct Case {
    const char* name;
    int32_t address;
    size_t cdbLength;
    int transportCode;
    int expected;
  } cases[] = {
      {"success", kDriveA, 6, 0, 0},
      {"check condition", kDriveA, 6, 2 - 1024, -1022},
      {"busy", kDriveA, 6, 8 - 1024, -1016},
      {"pass-through call failed", kDriveA, 6, -252, -252},
      {"cdb of 17 bytes", kDriveA, 17, 0, -255},
      {"cdb of 0 bytes", kDriveA, 0, 0, -255},
      {"no drive at that letter", DriveAddress(1), 6, 0, -255},
      {"no address", kNoDevice, 6, 0, -255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    // The scripted transport fills in sense data even on success, with 0x05 as the sense key,
    // which lets the test see that it arrives in the device's sense buffer.
    InstalledDrives installed([&](const uint8_t*, uint8_t*, size_t) {
      ++calls;
      plat::ScsiResult r;
      r.code = c.transportCode;
      r.senseLength = 3;
      r.sense[0] = 0x70;
      r.sense[2] = 0x05;
      return r;
    });
    CScsiDevice device(c.address);
    device.AllocDataBuffer(64);
    uint8_t cdb[17] = {0x00};
    EXPECT_EQ(device.ExecuteSpti(device.GetDataBuffer(), 64, cdb, c.cdbLength, 1000), c.expected);
    EXPECT_EQ(device.Execute(device.GetDataBuffer(), 64, cdb, c.cdbLength, 1000), c.expected == 0 ? 1 : 0);
    bool sent = c.expected != -255;
    // ExecuteSpti and Execute send once each, hence two calls; a refused command makes none.
    // Execute reduces the code to 1 for success and 0 for the rest.
    EXPECT_EQ(calls, sent ? 2 : 0);
    if (sent) {
      EXPECT_EQ(device.GetSenseBuffer()[2], 0x05);
    }
    EXPECT_EQ(device.GetSenseLength(), 256u);
  }
}

TEST(ScsiDevice, AccessMutexHeldByAnotherThreadFailsTheCommandAndIsNotReleased) {
  sim::MmcDrive drive(sim::CdImageSpec::Audio(1, 1));
  InstalledDrives installed(drive);
  // Opens the mutex under the name that the device class uses too, so holding it in another thread
  // blocks the device's commands.
  auto mutex = plat::CreateMutex(false, kAccessMutexName);
  std::atomic<bool> held{false}, release{false};
  std::thread other([&] {
    plat::WaitForSingleObject(*mutex, plat::kInfinite);
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mutex->Release();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  CScsiDevice device(kDriveA);
  device.AllocDataBuffer(36);
  // A timeout of 0 gives up at once: the call returns 0 and no command reaches the drive. The
  // mutex has to stay with its owner, which releases it itself later.
  EXPECT_EQ(device.Inquiry(0), 0);
  EXPECT_TRUE(drive.CdbLog().empty());
  release = true;
  other.join();
  EXPECT_EQ(device.Inquiry(1000), 1);
  EXPECT_FALSE(mutex->IsOwned());
}

TEST(ScsiDevice, InquiryFieldsDescriptionAndDriveSearch) {
  std::vector<uint8_t> inquiry(36, 0);
  inquiry[0] = 0x05;
  inquiry[1] = 0x80;
  inquiry[2] = 0x5A;  // ISO 1, ECMA 3, ANSI 2
  // The literal is split after \x01 because the hex escape would otherwise swallow the C and D
  // that follow. The X and Y after the zero must not turn up in the vendor text.
  std::memcpy(&inquiry[8], "AB\x01" "CD\0XY", 8);
  std::memcpy(&inquiry[16], "DRIVE 16 CHARS!!", 16);
  std::memcpy(&inquiry[32], "1.0\x7F", 4);
  InstalledDrives installed(Answer(inquiry));
  CScsiDevice device;
  EXPECT_EQ(device.FindNextDevice(0), kDriveA);
  EXPECT_EQ(device.FindNextDevice(DriveAddress(1)), kNoDevice);
  EXPECT_EQ(device.FindNextDevice(0x00010203), kNoDevice);  // no other transport
  int value = -1;
  const std::pair<InquiryField, int> numbers[] = {{kDeviceType, 5}, {kRemovable, 1}, {kIsoVersion, 1},
                                                  {kEcmaVersion, 3}, {kAnsiVersion, 2}};
  for (auto [field, expected] : numbers) {
    ASSERT_TRUE(device.GetInquiryField(field, nullptr, &value));
    EXPECT_EQ(value, expected) << field;
  }
  std::string text;
  device.GetInquiryField(kVendor, &text, nullptr);
  EXPECT_EQ(text, "AB.CD");  // '.' for a control byte, the zero ends it
  std::string description;
  ASSERT_TRUE(device.GetDescription(&description, true));
  EXPECT_EQ(description, "SPTI \\\\.\\A: AB.CD DRIVE 16 CHARS!! 1.0.");
  ASSERT_TRUE(device.GetDescription(&description, false));
  EXPECT_EQ(description, "AB.CD DRIVE 16 CHARS!! 1.0.");

  // The letter sits in the low byte: 0x40 is just below 'A' (0x41) and 0x5B just above 'Z' (0x5A),
  // so both give -1, as does an address with another upper part.
  const std::pair<int32_t, int> letters[] = {{DriveAddress(0), 'A'}, {DriveAddress(25), 'Z'},
                                             {static_cast<int32_t>(0xDC000040), -1},
                                             {static_cast<int32_t>(0xDC00005B), -1},
                                             {0x00010203, -1}, {kNoDevice, -1}};
  for (auto [address, letter] : letters) EXPECT_EQ(CScsiDevice::GetDriveLetter(address), letter);
}

TEST(ScsiDevice, ModeSensePages) {
  // The answers start with an 8-byte header whose first two bytes count what follows them. The
  // first case has 20 + 2 = 22 bytes, and the 8 bytes of block descriptor named in bytes 6 and 7
  // put the page at offset 16. Length 5 ends before the header does. The cut-off page needs 8 + 2
  // + 20 = 30 bytes of an answer of 12.
  struct Case {
    const char* name;
    std::vector<uint8_t> answer;
    bool found;
  } cases[] = {
      {"page after a block descriptor",
       {0, 20, 0, 0, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0x2A, 4, 0, 0, 0, 3}, true},
      {"mode data length 5 holds no page", {0, 5, 0, 0, 0, 0, 0, 0, 0x2A, 2, 0, 0}, false},
      {"page cut off by the answer", {0, 10, 0, 0, 0, 0, 0, 0, 0x2A, 20, 0, 0}, false},
      {"another page only", {0, 10, 0, 0, 0, 0, 0, 0, 0x0E, 2, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledDrives installed(Answer(c.answer));
    CScsiDevice device(kDriveA);
    device.AllocDataBuffer(c.answer.size());
    ASSERT_EQ(device.SendModeSense(0x2A, 1000), 1);
    EXPECT_EQ(device.GetModeValue(0x2A) != nullptr, c.found);
  }
  sim::MmcDrive drive(sim::CdImageSpec::Audio(1, 1));
  InstalledDrives installed(drive);
  CScsiDevice device(kDriveA);
  device.AllocDataBuffer(2048);
  ASSERT_EQ(device.SendModeSense(0x2A, 1000), 1);
  const uint8_t* page = device.GetModeValue(0x2A);
  ASSERT_NE(page, nullptr);
  // Bits 0 and 1 of byte 5 are the CD-DA and stream-accurate bits; the emulated drive has both set
  // unless told otherwise.
  EXPECT_EQ(page[5] & 3, 3);
}

TEST(ScsiTransport, SocketReachesTheServedDriveAndSysfsListsDrivesByNumber) {
  sim::MmcDrive drive(sim::CdImageSpec::Audio(2, 1));
  sim::MmcDriveServer server(drive);
  std::string unique = std::to_string(::getpid());
  std::string path = std::string(TAVREL_TEST_OUT_DIR) + "/cd" + unique + ".sock";
  ASSERT_TRUE(server.Start(path));
  plat::SocketScsiTransport transport(path);
  uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
  uint8_t data[36] = {};
  auto r = transport.Execute(cdb, 6, data, sizeof(data), 1000);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(data[0], 5);
  uint8_t bad[6] = {0x4A, 0, 0, 0, 0x10, 0};  // not polled: refused
  r = transport.Execute(bad, 6, data, sizeof(data), 1000);
  EXPECT_EQ(r.code, 2 - 1024);
  EXPECT_EQ(r.sense[2], 0x05);
  server.Stop();
  EXPECT_EQ(transport.Execute(cdb, 6, data, sizeof(data), 1000).code, plat::kScsiNoDevice);

  namespace fs = std::filesystem;
  fs::path root = fs::path(TAVREL_TEST_OUT_DIR) / ("sysblock" + unique);
  fs::remove_all(root);
  // Names other than sr plus a number are left out, and the rest is ordered by number: sr10 comes
  // after sr2, where sorting as text would put it before.
  for (const char* name : {"sr10", "sda", "sr2", "sr", "srx", "sr0"}) fs::create_directories(root / name);
  EXPECT_EQ(plat::ListSysfsCdDrives(root.string()),
            (std::vector<std::string>{"/dev/sr0", "/dev/sr2", "/dev/sr10"}));
  fs::remove_all(root);
}

// The target kind comes before the source kind, as in Convert's arguments; -1 is the answer for an
// address that has no counterpart.
struct ConversionCase {
  const char* name;
  int toKind, fromKind;
  int32_t value, expected;
};

TEST(TocReader, AddressConversions) {
  // Tracks of 200 sectors: track 4 starts at 00:10:00 disc time.
  sim::CdImageSpec spec = sim::CdImageSpec::Audio(12, 2);
  for (auto& t : spec.tracks) t.sectors = 200;
  sim::MmcDrive drive(spec);
  sim::CdImage image = drive.Image();
  InstalledDrives installed(drive);
  CTocReader toc;
  toc.SetAddress(kDriveA);
  const int32_t leadOut = static_cast<int32_t>(image.TrackEnd(12));
  // With 75 frames a second, sector 480 lies 80 sectors into track 3, which starts at 400: 1 s 5
  // frames. Disc time runs 150 frames ahead of the sector number, so 1:01:00 is 4575 - 150 = 4425,
  // or 0:59:00.
  const ConversionCase cases[] = {
      {"disc time 00:02:00 is sector 0", kLba, kDiscTime, PackMsf(0, 2, 0), 0},
      {"sector 0 is disc time 00:02:00", kDiscTime, kLba, 0, PackMsf(0, 2, 0)},
      {"sector to M:S:F", kMsf, kLba, 4500 + 75 * 59 + 74, PackMsf(1, 59, 74)},
      {"M:S:F to sector", kLba, kMsf, PackMsf(1, 59, 74), 4500 + 75 * 59 + 74},
      {"disc time to M:S:F borrows a minute", kMsf, kDiscTime, PackMsf(1, 1, 0), PackMsf(0, 59, 0)},
      {"sector inside track 3", kTrackTime, kLba, 400 + 80, (3 << 24) | PackMsf(0, 1, 5)},
      {"track time back to sector", kLba, kTrackTime, (3 << 24) | PackMsf(0, 1, 5), 480},
      {"last sector of the disc", kTrackTime, kLba, leadOut - 1, (12 << 24) | PackMsf(0, 2, 49)},
      {"the gap after the lead-out", kTrackTime, kLba, leadOut + 10, -1},
      {"unknown kind", 5, kLba, 0, -1},
      {"same kind unchanged", kMsf, kMsf, 0x123456, 0x123456},
      {"track that does not exist", kLba, kTrackTime, (40 << 24), -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toc.Convert(c.toKind, c.fromKind, c.value), c.expected) << c.name;
  }
  EXPECT_EQ(toc.GetFirstTrack(kAnySession), 1);
  EXPECT_EQ(toc.GetLastTrack(kAnySession), 12);
  EXPECT_EQ(toc.GetTrackEndTime(3), PackMsf(0, 9, 74));  // 00:10:00 - 1 frame
  EXPECT_EQ(toc.GetTrackEnd(kLba, 12), leadOut - 1);
  EXPECT_EQ(toc.GetTrackStart(kLba, 7), static_cast<int32_t>(image.TrackStart(7)));
  EXPECT_EQ(toc.GetTrackLength(kLba, 5), 200);
  EXPECT_EQ(toc.GetTrackLength(kMsf, 5), PackMsf(0, 2, 50));
  EXPECT_EQ(toc.GetTrackStart(kLba, 13), -1);
}

TEST(TocReader, SessionsControlBitsAndCutDescriptors) {
  sim::CdImageSpec spec = sim::CdImageSpec::TwoSessions(3, 2);
  spec.tracks[0].control = 0x01;  // pre-emphasis
  spec.tracks[2].control = 0x08;  // four channels: no audio track
  sim::MmcDrive drive(spec);
  sim::CdImage image = drive.Image();
  {
    InstalledDrives installed(drive);
    CTocReader toc;
    toc.SetAddress(kDriveA);
    EXPECT_EQ(toc.GetLastTrack(1), 3);
    EXPECT_EQ(toc.GetFirstTrack(2), 4);
    EXPECT_EQ(toc.GetLastTrack(kAnySession), 4);
    EXPECT_EQ(toc.GetTrackEnd(kLba, 3), static_cast<int32_t>(image.TrackEnd(3)) - 1);
    EXPECT_EQ(toc.GetTrackStart(kLba, 4), static_cast<int32_t>(image.TrackStart(4)));
    // Sectors between the two sessions belong to no track, so they have no track time.
    EXPECT_EQ(toc.Convert(kTrackTime, kLba, static_cast<int32_t>(image.TrackEnd(3)) + 5), -1);
    const struct {
      int track;
      bool audio, emphasis, copy;
    } bits[] = {{1, true, true, false}, {2, true, false, true}, {3, false, false, false},
                {4, false, false, false}, {9, false, false, false}};
    // Control bit 0x01 is pre-emphasis, 0x02 copying permitted, 0x04 data and 0x08 four channels;
    // a track with either of the last two does not count as audio. Track 9 is not on the disc and
    // gets false three times.
    for (auto b : bits) {
      EXPECT_EQ(toc.IsAudioTrack(b.track), b.audio) << b.track;
      EXPECT_EQ(toc.HasPreEmphasis(b.track), b.emphasis) << b.track;
      EXPECT_EQ(toc.IsCopyPermitted(b.track), b.copy) << b.track;
    }
  }
  // The answer ends inside the descriptor of POINT 0xA1.
  std::vector<uint8_t> cut = {0, 2 + 11 + 5, 1, 1, 1, 0x10, 0, 0xA0, 0, 0, 0, 0, 1, 0, 0,
                              1, 0x10, 0, 0xA1, 0};
  // The answer's length bytes say 18, which is two header bytes, one whole 11-byte descriptor and
  // 5 bytes of the next. The whole one gives first track 1; the cut one is ignored, which leaves
  // the last track at 255.
  InstalledDrives installed(Answer(cut));
  CTocReader toc;
  toc.SetAddress(kDriveA);
  EXPECT_EQ(toc.GetFirstTrack(1), 1);
  EXPECT_EQ(toc.GetLastTrack(1), 255);
}

TEST(TocReader, AnswerLongerThanTheBufferIsReadAgainWhole) {
  sim::CdImageSpec spec = sim::CdImageSpec::Audio(99, 1);
  sim::MmcDrive drive(spec);
  InstalledDrives installed(drive);
  CTocReader toc;
  toc.SetAddress(kDriveA);
  EXPECT_EQ(toc.GetLastTrack(1), 99);  // 4 + 102 x 11 bytes do not fit 1024
  EXPECT_EQ(toc.GetTrackStart(kLba, 99), static_cast<int32_t>(drive.Image().TrackStart(99)));
  // The first command finds the answer too long, the second reads it whole, and the query for
  // track 99 needs no third because the table is kept.
  EXPECT_EQ(drive.CdbLog().size(), 2u);
}

std::string Text(CCdTextReader& reader, size_t size, int track, int pack, int language, int* result) {
  // Filled with 'x' so that an answer without a terminator, or bytes left untouched, show in the
  // result; strnlen keeps the reading inside the buffer.
  std::vector<char> buffer(size, 'x');
  *result = reader.GetCdText(buffer.data(), size, track, pack, language);
  return std::string(buffer.data(), strnlen(buffer.data(), size));
}

TEST(CdTextReader, TextsOfBothBlocks) {
  sim::MmcDrive drive(sim::CdImageSpec::Audio(12, 1));
  sim::CdImage image = drive.Image();
  InstalledDrives installed(drive);
  CCdTextReader reader;
  reader.SetAddress(kDriveA);
  uint8_t codes[8];
  ASSERT_TRUE(reader.GetLanguageCodes(codes));
  EXPECT_EQ(codes[0], kLanguageEnglish);
  EXPECT_EQ(codes[1], kLanguageJapanese);
  const struct {
    int track, pack, language, block;
  } cases[] = {{0, kPackTitle, kLanguageEnglish, 0},   {3, kPackTitle, kLanguageEnglish, 0},
               {12, kPackTitle, kLanguageEnglish, 0},  {0, kPackPerformer, kLanguageEnglish, 0},
               {7, kPackPerformer, kLanguageEnglish, 0}, {0, kPackTitle, kLanguageJapanese, 1},
               {11, kPackTitle, kLanguageJapanese, 1}, {5, kPackPerformer, kLanguageJapanese, 1}};
  for (auto c : cases) {
    int result = 0;
    EXPECT_EQ(Text(reader, 256, c.track, c.pack, c.language, &result), image.Text(c.block, c.pack, c.track))
        << c.track << " " << c.pack << " " << c.language;
    EXPECT_EQ(result, 1);
  }
  int result = 1;
  EXPECT_EQ(Text(reader, 256, 1, kPackTitle, 0x0A, &result), "");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Text(reader, 256, 1, 0x86, kLanguageEnglish, &result), "");
  EXPECT_EQ(result, 0);
  // Longer than the buffer: the buffer is filled, the answer is 0.
  std::vector<char> small(4, 'x');
  EXPECT_EQ(reader.GetCdText(small.data(), small.size(), 0, kPackTitle, kLanguageEnglish), 0);
  EXPECT_EQ(std::string(small.data(), 4), "Tone");
}

TEST(CdTextReader, DiscWithoutTextAndBlockZeroWithoutLanguage) {
  sim::CdImageSpec spec = sim::CdImageSpec::Audio(3, 1);
  spec.cdText = false;
  sim::MmcDrive drive(spec);
  {
    InstalledDrives installed(drive);
    CCdTextReader reader;
    reader.SetAddress(kDriveA);
    std::vector<char> buffer(64, 'x');
    EXPECT_EQ(reader.GetCdText(buffer.data(), buffer.size(), 1, kPackTitle, kLanguageEnglish), 0);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 64);
  }
  // One block, no size information; the last pack is cut off by the answer.
  std::vector<uint8_t> answer = {0, 2 + 18 + 10, 0, 0, 0x80, 0, 0, 0x00, 'A', 'B', 'C', 0, 'D', 'E', 0, 'F', 'G', 'H', 'I', 'J', 0, 0,
                                 0x80, 2, 1, 0x05, 'K', 0, 0, 0, 0, 0};
  InstalledDrives installed(Answer(answer));
  CCdTextReader reader;
  reader.SetAddress(kDriveA);
  int result = 0;
  // The 12 text bytes run on from track to track, with a zero ending a text: ABC is track 0, DE
  // track 1, and FGHIJ begins track 2 and would go on with the K of the second pack. That pack has
  // 10 of its 18 bytes, so its text is not used.
  EXPECT_EQ(Text(reader, 64, 0, kPackTitle, kLanguageEnglish, &result), "ABC");
  EXPECT_EQ(Text(reader, 64, 1, kPackTitle, kLanguageEnglish, &result), "DE");
  EXPECT_EQ(Text(reader, 64, 2, kPackTitle, kLanguageEnglish, &result), "FGHIJ");
  EXPECT_EQ(result, 0);  // its end lies in the pack the answer cut off
  EXPECT_EQ(Text(reader, 64, 0, kPackTitle, kLanguageJapanese, &result), "");
  EXPECT_EQ(result, 0);
}

TEST(RingBuffer, HoldsOneByteLessThanItsSizeAndSignalsWatermarks) {
  CPccdRingBuffer ring;
  // One byte stays unused to tell full from empty, so a size of 1 could hold nothing and is
  // refused, while 0 is accepted and leaves the ring without a buffer.
  EXPECT_FALSE(ring.Allocate(1));
  EXPECT_TRUE(ring.Allocate(0));
  EXPECT_FALSE(ring.HasBuffer());
  ASSERT_TRUE(ring.Allocate(10));
  uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(ring.Write(bytes, 10));
  EXPECT_TRUE(ring.Write(bytes, 9));
  EXPECT_EQ(ring.GetFreeSize(), 0u);
  // The events follow the fill level: with 9 bytes stored and none free the data event is set.
  // Taking 3 leaves 6 stored and 3 free, which swaps the two.
  plat::Event* data = ring.SetDataWatermark(9);
  plat::Event* free = ring.SetFreeWatermark(3);
  EXPECT_TRUE(data->IsSet());
  EXPECT_FALSE(free->IsSet());
  uint8_t out[9];
  ASSERT_TRUE(ring.Read(out, 3));
  EXPECT_TRUE(free->IsSet());
  EXPECT_FALSE(data->IsSet());
  ASSERT_TRUE(ring.Write(bytes, 3));  // wraps at the end
  // A request for more than is stored fails without taking anything: the next read still gets the
  // 9 bytes.
  EXPECT_FALSE(ring.Read(out, 10));
  ASSERT_TRUE(ring.Read(out, 9));
  EXPECT_EQ(std::vector<uint8_t>(out, out + 9), (std::vector<uint8_t>{4, 5, 6, 7, 8, 9, 1, 2, 3}));
}

TEST(CddaReader, ReadAheadStopsWhereTheRingIsFullAndAfterFourShortReads) {
  sim::MmcDrive drive(sim::CdImageSpec::Audio(2, 4));
  sim::CdImage image = drive.Image();
  InstalledDrives installed(drive);
  CCddaReader reader;
  reader.SetAddress(kDriveA);
  reader.SetSectorsPerCall(150);
  reader.SetShortReadLimit(4);
  reader.SetPosition(10);
  reader.SetEnd(250);
  CPccdRingBuffer ring;
  // One byte more than 20 sectors, so exactly 20 fit. The first 15 leave room for 5, too little
  // for the next read, and the result is what the call still owes: 150 - 15 = 135.
  ring.Allocate(20 * 2352 + 1);
  EXPECT_EQ(reader.ReadCDDA(ring), 135);  // 15 placed, the next 15 find no room
  EXPECT_EQ(reader.GetPosition(), 25);
  std::vector<uint8_t> got(15 * 2352), want(2352);
  ASSERT_TRUE(ring.Read(got.data(), got.size()));
  for (uint32_t s = 0; s < 15; ++s) {
    image.Sector(10 + s, want.data());
    ASSERT_EQ(0, std::memcmp(got.data() + s * 2352, want.data(), 2352)) << s;
  }
  ring.Allocate(150 * 2352 + 1);
  reader.SetEnd(30);
  EXPECT_EQ(reader.ReadCDDA(ring), 0);  // up to the end sector, inclusive
  EXPECT_EQ(reader.GetPosition(), 31);
  EXPECT_EQ(ring.GetDataSize(), 6u * 2352);

  drive.SetUnreadable(40, 60);
  // From 31 a read of 15 sectors reaches 45 and so hits the bad sector 40. The position does not
  // move on a short read, so the same start is tried again until the limit of 4 ends the call with
  // -1.
  reader.SetPosition(31);
  reader.SetEnd(200);
  drive.ClearCdbLog();
  EXPECT_EQ(reader.ReadCDDA(ring), -1);
  EXPECT_EQ(reader.GetShortReadCount(), 4);
  EXPECT_EQ(reader.GetPosition(), 31);
  EXPECT_EQ(drive.CdbLog().size(), 4u);
  reader.SetSectorsPerCall(0);
  EXPECT_EQ(reader.ReadCDDA(ring), -1);
}

}  // namespace
}  // namespace pcaudio
