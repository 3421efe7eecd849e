// The address check against a loopback web server: the statuses that pass
// and fail, redirects, a stream server's own status line, cancel, silence
// and addresses that are not web addresses.
#include <gtest/gtest.h>

#include "radio/url_check.h"
#include "tests/radio/stream_server.h"

namespace {

using radiotest::Route;
using Kind = Route::Kind;

struct CheckCase {
  const char* name;
  const char* path;
  int expected;
};

const CheckCase kCheckCases[] = {
    {"Ok", "/ok", 1},
    {"StreamServersOwnStatusLine", "/icy", 1},
    {"FoundThenOk", "/moved", 1},
    {"FiveRedirects", "/r5", 1},
    {"SixRedirects", "/r6", 0},
    {"RedirectToAnotherScheme", "/to-file", 0},
    {"RedirectToNotFound", "/moved-away", 0},
    {"RedirectWithoutTarget", "/no-target", 0},
    {"NotFound", "/missing", 0},
    {"Unavailable", "/busy", 0},
    {"NoContent", "/empty", 1},
};

class UrlCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  static void SetUpTestSuite() {
    server = new radiotest::StreamServer;
    ASSERT_TRUE(server->Start());
    server->Add("/ok", {Kind::kStatus, 200});
    server->Add("/empty", {Kind::kStatus, 204});
    server->Add("/icy", {Kind::kIcy});
    server->Add("/moved", {Kind::kRedirect, 302, server->Url("/ok")});
    for (int i = 1; i <= 6; ++i)
      server->Add("/r" + std::to_string(i), {Kind::kRedirect, 302, server->Url(i == 1 ? "/ok" : "/r" + std::to_string(i - 1))});
    server->Add("/to-file", {Kind::kRedirect, 302, "file:///etc/hostname"});
    server->Add("/moved-away", {Kind::kRedirect, 301, server->Url("/missing")});
    server->Add("/no-target", {Kind::kStatus, 302});
    server->Add("/busy", {Kind::kStatus, 503});
    server->Add("/silent", {Kind::kSilent});
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  static radiotest::StreamServer* server;
};
radiotest::StreamServer* UrlCheckTest::server = nullptr;

TEST_P(UrlCheckTest, JudgesTheFinalAnswer) {
  CUrlCheck check;
  check.SetRounds(300);
  const auto before = server->Requests().size();
  EXPECT_EQ(check.CheckUrl(server->Url(GetParam().path), {}), GetParam().expected);
  // Asked on the address's own port (never 80) and path.
  const auto seen = server->Requests();
  ASSERT_GT(seen.size(), before);
  EXPECT_EQ(seen[before], GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Answers, UrlCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UrlCheckTest, CancelFromATickEndsTheWaitInThatRound) {
  CUrlCheck check;
  int ticks = 0;
  EXPECT_EQ(check.CheckUrl(server->Url("/silent"), [&] {
    if (++ticks == 3) check.CancelCheck();
  }),
            0);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(check.Running());
  // The next check runs normally.
  EXPECT_EQ(check.CheckUrl(server->Url("/ok"), {}), 1);
}

TEST_F(UrlCheckTest, SilenceFailsWhenTheRoundsRunOut) {
  CUrlCheck check;
  check.SetRounds(15);
  int ticks = 0;
  EXPECT_EQ(check.CheckUrl(server->Url("/silent"), [&] { ++ticks; }), 0);
  EXPECT_EQ(ticks, 15);
}

TEST_F(UrlCheckTest, OnlyWebAddressesAreAsked) {
  const int before = server->Connections();
  for (const std::string url : {std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1:") +
                                    std::to_string(server->Port()) + "/ok", std::string(""), std::string("127.0.0.1/ok")}) {
    CUrlCheck check;
    int ticks = 0;
    EXPECT_EQ(check.CheckUrl(url, [&] { ++ticks; }), 0) << url;
    EXPECT_EQ(ticks, 0) << url;
  }
  EXPECT_EQ(server->Connections(), before);
}

}  // namespace

namespace {

TEST_F(UrlCheckTest, ACheckStartedDuringAnotherRunsOnItsOwn) {
  // A new preset chosen while the first check waits: the first is
  // cancelled, the second is judged by its own answer.
  CUrlCheck check;
  int inner = -1;
  bool started = false;
  EXPECT_EQ(check.CheckUrl(server->Url("/silent"), [&] {
    if (started) return;
    started = true;
    check.CancelCheck();
    inner = check.CheckUrl(server->Url("/ok"), {});
  }),
            0);
  EXPECT_EQ(inner, 1);
}

}  // namespace
