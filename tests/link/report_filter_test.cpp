// The report filters and the posting of device events, driven through
// CCommDriver::DispatchReport without any transport.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "link/program_messages.h"
#include "link/comm_driver.h"
#include "link/link_notice.h"
#include "tests/link/link_test_util.h"

using linktest::Bytes;
using linktest::Message;
using linktest::MessageCatcher;

namespace {

class ReportFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    catcher.Attach(driver);
    driver.SetEventMode(1);
    driver.SetEventMask(0x7FF);
    SetLinkNoticeHandler([this](std::string_view t) { notices.emplace_back(t); });
  }
  void TearDown() override { SetLinkNoticeHandler(nullptr); }

  void Dispatch(std::uint8_t addr, std::uint8_t op, const Bytes& params = {}) {
    Bytes p{static_cast<std::uint8_t>(params.size() + 3), addr, op};
    p.insert(p.end(), params.begin(), params.end());
    p.resize(65, 0);
    driver.DispatchReport(p.data());
  }
  Bytes Take(plat::LPARAM seq) {
    std::uint8_t out[33] = {};
    const int n = driver.TakeDeviceEvent(static_cast<std::uint16_t>(seq), out);
    return n < 0 ? Bytes{} : Bytes(out, out + n);
  }

  CCommDriver driver;
  MessageCatcher catcher;
  std::vector<std::string> notices;
};

Bytes Seq(int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(0x10 + i));
  return b;
}

}  // namespace

TEST_F(ReportFilterTest, PostsListedReportsWithTheirTableLength) {
  // Expected length: -1 not posted, 0..4 in lParam, 5 and more stored.
  struct Case {
    std::uint8_t addr, op;
    int sent;
    int length;
  };
  const Case cases[] = {
      {0x98, 0x52, 2, 2},   {0x98, 0xD1, 4, 4},  {0x98, 0x70, 10, 10}, {0x98, 0x71, 11, 11},
      {0x9D, 0x00, 0, 0},   // 0x95 is a CD changer address too
      {0x90, 0x00, 0, -1},  // no reply bit
      {0x98, 0x99, 1, -1},  // not listed
      {0x48, 0x50, 6, 6},   {0x48, 0x0F, 1, 1},  {0xB8, 0x91, 3, 3},   {0xB9, 0x70, 13, 13},
      {0xB8, 0xD1, 4, 4},   {0xC8, 0x70, 4, 4},  {0xC8, 0x61, 6, 6},   {0xC8, 0xC2, 1, -1},
      {0xAC, 0x70, 3, 3},   {0xC9, 0xDD, 1, 1},  {0xC9, 0x70, 6, 6},   {0xCA, 0xD2, 4, 4},
      {0xCA, 0xD0, 5, 5},   {0xCA, 0x63, 9, 9},  {0xCA, 0xD3, 12, 12}, {0x02, 0xC0, 1, 1},
      {0x02, 0xE8, 13, 13}, {0x0A, 0xC0, 1, -1},  // the PC function's requests come from 0x02 only
      {0x68, 0x98, 12, 12}, {0x68, 0xA2, 27, 27}, {0x68, 0x61, 29, 29}, {0x68, 0x31, 2, 2},
      {0xD8, 0x00, 0, -1},  // no unit there
  };
  for (const auto& c : cases) {
    catcher.Clear();
    const Bytes params = Seq(c.sent);
    Dispatch(c.addr, c.op, params);
    const auto msgs = catcher.All();
    const std::string what = "report " + std::to_string(c.addr) + ":" + std::to_string(c.op);
    if (c.length < 0) {
      EXPECT_TRUE(msgs.empty()) << what;
      continue;
    }
    ASSERT_EQ(msgs.size(), 1u) << what;
    EXPECT_EQ(msgs[0].msg, appmsg::kDeviceReport);
    EXPECT_EQ(msgs[0].wParam, MakeDeviceEventCode(c.addr, c.op)) << what;
    if (c.length <= 4) {
      EXPECT_EQ(msgs[0].lParam, static_cast<plat::LPARAM>(wire::PackParams(params.data(), c.length))) << what;
    } else {
      EXPECT_EQ(Take(msgs[0].lParam), params) << what;
    }
  }
}

TEST_F(ReportFilterTest, ShortReportsArePostedZeroFilled) {
  Dispatch(0x98, 0xD1, {0x09, 0x08});  // table length 4
  Dispatch(0x98, 0x70, {0x01, 0x02, 0x03});  // table length 10
  ASSERT_EQ(catcher.Count(), 2u);
  const auto msgs = catcher.All();
  EXPECT_EQ(msgs[0].lParam, 0x0809);
  EXPECT_EQ(Take(msgs[1].lParam), (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ReportFilterTest, HardDiskSelectionReportOnlyWithFirstParameterOne) {
  Bytes one = Seq(14), zero = Seq(14);
  one[0] = 1;
  zero[0] = 0;
  Dispatch(0x68, 0x72, zero);
  Dispatch(0x68, 0x72, {});  // no parameters: the first counts as 0
  EXPECT_EQ(catcher.Count(), 0u);
  Dispatch(0x68, 0x72, one);
  ASSERT_EQ(catcher.Count(), 1u);
  EXPECT_EQ(Take(catcher.All()[0].lParam), one);
}

TEST_F(ReportFilterTest, EventMaskAndEventModeGatePosting) {
  driver.SetEventMask(0x10);  // main unit only
  Dispatch(0x98, 0x52, {1, 2});
  Dispatch(0xB8, 0x91, {1, 2, 3});
  Dispatch(0xC8, 0x70, {1, 2, 3, 4});
  Dispatch(0x02, 0xC0, {5});  // the PC function has no mask bit
  ASSERT_EQ(catcher.Count(), 2u);
  EXPECT_EQ(catcher.All()[0].wParam, 0xC870u);
  EXPECT_EQ(catcher.All()[1].wParam, 0x02C0u);

  driver.SetEventMask(0x002);  // both MD decks
  catcher.Clear();
  Dispatch(0xB9, 0x91, {1, 2, 3});
  EXPECT_EQ(catcher.Count(), 1u);

  driver.SetEventMode(0);
  catcher.Clear();
  Dispatch(0xB8, 0x91, {1, 2, 3});
  EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(ReportFilterTest, LongReportIsTakenOnceThenNotFound) {
  const Bytes params = Seq(10);
  Dispatch(0x98, 0x70, params);
  ASSERT_EQ(catcher.Count(), 1u);
  const plat::LPARAM seq = catcher.All()[0].lParam;
  EXPECT_EQ(Take(seq), params);
  EXPECT_TRUE(notices.empty());
  std::uint8_t out[33];
  std::memset(out, 0xCC, sizeof out);
  EXPECT_EQ(driver.TakeDeviceEvent(static_cast<std::uint16_t>(seq), out), -1);
  EXPECT_EQ(out[0], 0xCC);  // left as it was
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Device event not found.");
}

TEST_F(ReportFilterTest, SequenceNumbersWrapAndUntakenEntriesNeverBlockTheStore) {
  // 32001 long reports nobody takes: the store keeps the newest 256, every
  // number hands out its own event's parameters, and numbers wrap to 0.
  std::vector<plat::LPARAM> seqs;
  for (int i = 0; i <= 32000; ++i) {
    Dispatch(0x98, 0x70, {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8), 0, 0, 0, 0, 0, 0, 0, 0});
  }
  const auto msgs = catcher.All();
  ASSERT_EQ(msgs.size(), 32001u);
  EXPECT_EQ(msgs[0].lParam, 0);
  EXPECT_EQ(msgs[31999].lParam, 31999);
  EXPECT_EQ(msgs[32000].lParam, 0);  // wrapped
  EXPECT_EQ(Take(0), (Bytes{0x00, 0x7D, 0, 0, 0, 0, 0, 0, 0, 0}));  // event 32000, not event 0
  EXPECT_EQ(Take(31999), (Bytes{0xFF, 0x7C, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Take(100), Bytes{});  // long evicted
}

TEST_F(ReportFilterTest, MainUnitOffBlocksAllFurtherPosting) {
  Dispatch(0xC8, 0x2F);
  ASSERT_EQ(catcher.Count(), 1u);
  EXPECT_EQ(catcher.All()[0], (Message{appmsg::kDeviceReport, 0xC82F, 0, false}));
  EXPECT_TRUE(driver.IsUnitOff());
  Dispatch(0xC8, 0x70, {1, 2, 3, 4});
  Dispatch(0x98, 0x52, {1, 2});
  EXPECT_EQ(catcher.Count(), 1u);
}

TEST_F(ReportFilterTest, UnitLeaveReportCancelsTheDialogAndRequestsExit) {
  Dispatch(0xB8, 0xD8, {0x01});
  auto msgs = catcher.All();
  ASSERT_EQ(msgs.size(), 2u);  // the MD report itself is not posted
  EXPECT_EQ(msgs[0], (Message{appmsg::kCancelDialog, 0, 0, true}));
  EXPECT_EQ(msgs[1], (Message{appmsg::kExitRequest, 0, 0, false}));

  catcher.Clear();
  Dispatch(0x68, 0xD8, {0x01});
  msgs = catcher.All();
  ASSERT_EQ(msgs.size(), 3u);  // the hard-disk one is posted, without parameters
  EXPECT_EQ(msgs[2], (Message{appmsg::kDeviceReport, 0x68D8, 0, false}));
}

TEST_F(ReportFilterTest, OnlyAUnitOffBeforeEventModeIsActedOnOnceEventModeIsSet) {
  // Reports arriving while start-up still holds the events back: nothing is
  // posted then. The main unit that turned off is told once start-up sets
  // the event mode, as the same report arriving later is; an MD deck or the
  // hard-disk unit leaving is only echoed to the adapter (over USB) and
  // never acted on later, or the program would end right after start-up.
  struct Case {
    const char* name;
    std::uint8_t addr, op;
    std::vector<Message> later;  // what setting the event mode brings
  };
  const Case cases[] = {
      {"main unit off", 0xC8, 0x2F, {{appmsg::kDeviceReport, 0xC82F, 0, false}}},
      {"MD leaves", 0xB8, 0xD8, {}},
      {"hard disk leaves", 0x68, 0xD8, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCommDriver early;
    MessageCatcher caught;
    caught.Attach(early);
    early.SetEventMask(0x7FF);
    Bytes p{3, c.addr, c.op};
    p.resize(65, 0);
    early.DispatchReport(p.data());
    EXPECT_EQ(caught.Count(), 0u);
    early.SetEventMode(1);
    EXPECT_EQ(caught.All(), c.later);
    early.SetEventMode(1);  // once only
    EXPECT_EQ(caught.All(), c.later);
  }
}

TEST_F(ReportFilterTest, DiscardListsAreSortedCopies) {
  const std::uint8_t ops[] = {0xFF, 0x0F, 0xC0, 0x2E};
  EXPECT_TRUE(driver.SetReportFilter(0xC8, ops, 4));
  for (std::uint8_t op : ops) EXPECT_TRUE(driver.IsFiltered(0xC8, op));
  EXPECT_FALSE(driver.IsFiltered(0xC8, 0x70));
  EXPECT_FALSE(driver.IsFiltered(0xC0, 0x0F));  // per received address byte
  EXPECT_FALSE(driver.SetReportFilter(0xC8, nullptr, 0));
  EXPECT_FALSE(driver.IsFiltered(0xC8, 0x0F));
}
