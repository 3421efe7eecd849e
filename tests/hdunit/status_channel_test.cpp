// The status channel against the simulated stereo over a pseudo-terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "link/program_messages.h"
#include "hdunit/hd_i2c_manager.h"
#include "link/comm_driver.h"
#include "platform/core/clock.h"
#include "sim/stereo.h"
#include "tests/common/scripted_port.h"
#include "tests/common/test_util.h"
#include "tests/hdunit/sim_rig.h"

namespace {

using hdtest::ClockDriver;
using hdtest::Posted;
using hdtest::Rig;


struct StartCase {
  const char* name;
  int answerFrom;  // the unit's count of requests: each ask is sent twice
  int result;
  int pauses;
};

TEST(HdStatusChannel, StartAsksUntilTheUnitAnswers) {
  const StartCase cases[] = {
      {"answers at once", 1, 0, 0},
      {"answers at the 21st ask", 41, 0, 20},
      {"silent until the last ask's resend", 42, 0, 20},
      {"never answers", 0, -1, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(std::string(hdtest::kHdProfile) + "  answer-from " + std::to_string(c.answerFrom) + "\n");
    ASSERT_TRUE(rig.ok);
    ClockDriver clock;
    std::vector<Posted> posted;
    CHdI2cManager i2c([&](unsigned m, std::uintptr_t w) { posted.emplace_back(m, w); }, CHdI2cManager::kAddress,
                      &rig.driver);
    // The rig's clock runs ten times as fast as the real one: a second of it
    // still leaves a loaded machine's simulated unit time to answer.
    i2c.Command()->SetTimeout(1000);
    std::mutex lock;
    std::vector<std::string> asked54;  // the parameters of each 0x54 request
    rig.stereo->SetTrace([&](const std::string& line) {
      const auto at = line.find(" rx ");
      if (at == std::string::npos || line.compare(at + 4 + 6, 4, "6054") != 0) return;
      std::lock_guard<std::mutex> g(lock);
      asked54.push_back(line.substr(at + 4 + 10, 4));
    });
    int pauses = 0;
    std::uint64_t paused = 0;
    i2c.SetWaiter([&](std::uint32_t ms) {
      ++pauses;
      paused += ms;
      clock.Clock().Advance(ms);
    });
    EXPECT_EQ(i2c.Start(), c.result);
    EXPECT_EQ(pauses, c.pauses);
    EXPECT_EQ(paused, c.pauses * 3000ULL);
    if (c.result == 0) {
      EXPECT_EQ(i2c.State().state, PlayState::kStop);
      EXPECT_EQ(i2c.State().position.album, 1);
      EXPECT_EQ(i2c.State().range.firstPlayList, 501);
      EXPECT_EQ(i2c.State().IsAlbumPresent(2), 1);
      EXPECT_EQ(i2c.State().IsAlbumPresent(3), 0);
      EXPECT_NE(std::find(posted.begin(), posted.end(), Posted{hdmsg::kPresenceRead, 0}), posted.end());
      // The time left for recording in both of its forms (a resend repeats
      // its ask).
      rig.stereo->Sync();
      std::lock_guard<std::mutex> g(lock);
      asked54.erase(std::unique(asked54.begin(), asked54.end()), asked54.end());
      EXPECT_EQ(asked54, (std::vector<std::string>{"0004", "0010"}));
      // 100 hours less 9'20" recorded: 5990 whole minutes in the last form.
      EXPECT_EQ((std::vector<int>{i2c.State().range.leftHours, i2c.State().range.leftMinutes,
                                  i2c.State().range.leftSeconds}),
                (std::vector<int>{99, 50, 0}));
    }
    rig.stereo->SetTrace(nullptr);
  }
}

TEST(HdStatusChannel, ReportsPostTheirMessages) {
  Rig rig(hdtest::kHdProfile);
  ASSERT_TRUE(rig.ok);
  std::vector<Posted> posted;
  CHdI2cManager i2c([&](unsigned m, std::uintptr_t w) { posted.emplace_back(m, w); }, CHdI2cManager::kAddress,
                    &rig.driver);
  ASSERT_EQ(i2c.Start(), 0);
  posted.clear();

  // Play: the state changes, the unit stands on track 1, the counter runs.
  ASSERT_EQ(i2c.PlayItem(1, 2, 0), 0);
  rig.stereo->Advance(1000);
  EXPECT_TRUE(rig.RouteUntil(i2c, [&] { return i2c.State().state == PlayState::kPlay && i2c.State().position.track == 2; }));
  EXPECT_NE(std::find(posted.begin(), posted.end(), Posted{hdmsg::kStateChanged, 0}), posted.end());
  bool trackMoved = false;
  for (const auto& p : posted) trackMoved = trackMoved || p.first == hdmsg::kTrackMoved || p.first == hdmsg::kAlbumMoved;
  EXPECT_TRUE(trackMoved);

  // A title written through 0x98 reaches the unit, which reports 0xC4.
  posted.clear();
  ASSERT_EQ(i2c.WriteText("New Evening", 2, 0, 0, 1), 0);
  EXPECT_TRUE(rig.RouteUntil(i2c, [&] {
    return std::find(posted.begin(), posted.end(), Posted{hdmsg::kAlbumChanged, 2}) != posted.end();
  }));
  rig.stereo->Sync();
  const auto hd = rig.stereo->Hd();
  ASSERT_NE(hd.Album(2), nullptr);
  EXPECT_EQ(hd.Album(2)->title, "New Evening");
}

TEST(HdStatusChannel, MergedReports) {
  CCommDriver driver;
  std::vector<Posted> posted;
  CHdI2cManager i2c([&](unsigned m, std::uintptr_t w) { posted.emplace_back(m, w); }, CHdI2cManager::kAddress,
                    &driver);
  struct Case {
    const char* name;
    std::uint16_t code;
    std::uint32_t param;
    Posted message;
  };
  const Case cases[] = {
      {"album changed", 0x68C4, 0x0700 | 0x01, {hdmsg::kAlbumChanged, 0x0107}},
      {"album changed, other address bit", 0x69C4, 0x0200, {hdmsg::kAlbumChanged, 0x0002}},
      {"0x46 with its four bytes as they came", 0x6846, 0x78563412, {hdmsg::kReport46, 0x78563412}},
      {"notice flag", 0x6831, 0x0001, {hdmsg::kNoticeChanged, 0}},
      {"source", 0x6836, 0x0003, {hdmsg::kSourceChanged, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    posted.clear();
    EXPECT_TRUE(i2c.OnDeviceEvent(c.code, c.param));
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(posted[0], c.message);
  }
  EXPECT_FALSE(i2c.OnDeviceEvent(0x6899, 0));
  EXPECT_FALSE(i2c.OnDeviceEvent(0x1870, 0));
}

TEST(HdStatusChannel, CounterWithoutValueReadsMinusOne) {
  CCommDriver driver;
  driver.SetEventMode(1);
  std::vector<Posted> posted;
  CHdI2cManager i2c([&](unsigned m, std::uintptr_t w) { posted.emplace_back(m, w); }, CHdI2cManager::kAddress,
                    &driver);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> params;
    int seconds;
    bool posts;
  };
  const Case cases[] = {
      {"running", {1, 0, 2, 5, 0}, 125, true},
      {"same again", {1, 0, 2, 5, 0}, 125, false},
      {"no value", {1, 250, 250, 250, 0}, -1, true},
      {"remaining time word", {16, 0, 1, 44, 0}, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    posted.clear();
    // A long report keeps its parameters in the driver under a sequence number.
    std::uint32_t sequence = 0;
    LinkMessageSink sink;
    sink.post = [&](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM l) {
      sequence = static_cast<std::uint32_t>(l);
      return true;
    };
    sink.send = [](plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{0}; };
    driver.SetMessageSink(sink);
    driver.SetNotifyWnd(reinterpret_cast<plat::HWND>(std::uintptr_t{0x3000}));
    driver.PostDeviceEvent(0x68, 0x51, c.params.data(), static_cast<int>(c.params.size()));
    EXPECT_TRUE(i2c.OnDeviceEvent(0x6851, sequence));
    EXPECT_EQ(i2c.State().counter.RunningSeconds(), c.seconds);
    EXPECT_EQ(posted.size(), c.posts ? 1U : 0U);
  }
  EXPECT_EQ(i2c.State().counter.word, 300);
}

// The record of an album: a reply that names another album answered a
// request the program sent from inside this one's wait, and the album is
// asked again; its track count is never another album's.
TEST(HdStatusChannel, AnAlbumRecordIsTheOneOfTheAlbumAsked) {
  using tavtest::ScriptedPort;
  constexpr std::uint8_t kAskRecord = 0x0E, kRecord = 0x71;
  // [present, 0xC6, album, 0, track, count, time]; words most significant first.
  auto record = [](int album, int count) {
    return ScriptedPort::Reply{kRecord, {1, 0xC6, static_cast<std::uint8_t>(album >> 8),
                                         static_cast<std::uint8_t>(album), 0, 0, 0,
                                         static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count),
                                         0, 0, 0x3D, 0x67}};
  };
  struct Case {
    const char* name;
    int album;
    std::vector<std::vector<ScriptedPort::Reply>> replies;  // to each request in turn, the last repeated
    int result, album2, count, asks;
  };
  const Case cases[] = {
      {"the unit answers at once", 2, {{record(2, 1)}}, 0, 2, 1, 1},
      {"an earlier request's reply comes first", 2, {{record(1, 2), record(2, 1)}, {record(2, 1)}}, 0, 2, 1, 2},
      {"no reply names the album", 2, {{record(1, 2)}}, lres::kNoResponse, 0, 0, CHdI2cManager::kRecordAsks},
      {"the current album is whichever the unit names", 0, {{record(1, 2)}}, 0, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCommDriver driver;  // never connected: the port answers
    ScriptedPort port(driver);
    auto turn = std::make_shared<std::size_t>(0);
    port.On(CHdI2cManager::kAddress, kAskRecord, [&c, turn](const ScriptedPort::Bytes&) {
      return c.replies[std::min((*turn)++, c.replies.size() - 1)];
    });
    CHdI2cManager i2c([](unsigned, std::uintptr_t) {}, CHdI2cManager::kAddress, &driver);
    HdItemRecord item{};
    EXPECT_EQ(i2c.AskAlbumRecord(c.album, &item), c.result);
    EXPECT_EQ(item.w2, c.album2);
    EXPECT_EQ(item.w7, c.count);
    EXPECT_EQ(port.CountRequests("600E"), c.asks);
  }
}

}  // namespace
