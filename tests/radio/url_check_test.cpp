// The address check against a loopback web server: the statuses that pass
// and fail, redirects, a stream server's own status line, cancel, silence
// and addresses that are not web addresses.
#include <gtest/gtest.h>

#include "platform/net/http_client.h"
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
    {"NotModified", "/same", 1},
    {"MultipleChoicesWithoutATarget", "/choices", 1},
};

class UrlCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  static void SetUpTestSuite() {
    server = new radiotest::StreamServer;
    ASSERT_TRUE(server->Start());
    server->Add("/ok", {Kind::kStatus, 200});
    server->Add("/empty", {Kind::kStatus, 204});
    server->Add("/same", {Kind::kStatus, 304});
    server->Add("/choices", {Kind::kStatus, 300});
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

// Why a failed check failed, in the user's words.
TEST_F(UrlCheckTest, AFailedCheckSaysWhy) {
  const struct {
    std::string url;
    const char* says;
  } cases[] = {
      {server->Url("/missing"), "answered with status 404."},
      {server->Url("/no-target"), "status 302 (a redirect that could not be followed)."},
      {"http://127.0.0.1:1/live", "could not be reached ("},
      {"", "The preset has no address."},
      {"javascript:alert(1)", "Only http:// and https:// addresses can be played."},
  };
  for (const auto& c : cases) {
    CUrlCheck check;
    check.SetRounds(300);
    EXPECT_EQ(check.CheckUrl(c.url, {}), 0) << c.url;
    EXPECT_NE(check.FailureText().find(c.says), std::string::npos) << c.url << ": " << check.FailureText();
  }
  CUrlCheck check;
  check.SetRounds(5);
  EXPECT_EQ(check.CheckUrl(server->Url("/silent"), {}), 0);
  EXPECT_EQ(check.FailureText(), "The station's server did not answer within 0 seconds.");
  // A check that passes clears the text; it has the usual rounds to pass
  // in, not the five above, on a busy or sanitized run.
  check.SetRounds(300);
  EXPECT_EQ(check.CheckUrl(server->Url("/ok"), {}), 1);
  EXPECT_EQ(check.FailureText(), "");
}

// What the user is told of an answer that failed the check: a server that
// answered its status line and then let the rest of its headers trickle in
// past the time is not one that "could not be reached".
TEST(UrlCheckFailure, SaysHowTheServerAnswered) {
  using Outcome = plat::HttpResponse::Outcome;
  const struct {
    Outcome outcome;
    int status;
    const char* error;
    const char* says;
  } cases[] = {
      {Outcome::kTimedOut, 200, "Timeout was reached",
       "The station's server answered (status 200), but the rest of its answer did not come within 16 seconds."},
      {Outcome::kTimedOut, 0, "Timeout was reached", "The station's server did not answer within 16 seconds."},
      {Outcome::kCutShort, 200, "Failure when receiving data from the peer",
       "The station's server answered (status 200), but closed the connection before its answer was complete."},
      {Outcome::kFailed, 0, "Couldn't connect to server",
       "The station's server could not be reached (Couldn't connect to server)."},
      {Outcome::kOk, 404, "", "The station's server answered with status 404."},
  };
  for (const auto& c : cases) {
    plat::HttpResponse r;
    r.outcome = c.outcome;
    r.status = c.status;
    r.error = c.error;
    EXPECT_EQ(CheckFailureText(r, 16), c.says);
  }
}

// Play asks the check that storing asked: what is stored may be asked
// (the scheme in any case), and what is refused is refused at Play with the
// same words, without a connection.
TEST_F(UrlCheckTest, PlayChecksAnAddressAsStoringDoes) {
  const std::string port = std::to_string(server->Port());
  const struct {
    std::string url;
    int expected;
  } cases[] = {
      {"HTTP://127.0.0.1:" + port + "/ok", 1},
      {"Http://127.0.0.1:" + port + "/ok", 1},
      {"http://127.0.0.1:" + port + "/a b", 0},
      {"http://127.0.0.1:" + port + "/ok\t", 0},
      {"http://:" + port + "/ok", 0},
      {"http://127.0.0.1:0/ok", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const std::string problem = WebAddressProblem(c.url);
    EXPECT_EQ(problem.empty(), c.expected == 1) << problem;
    const int before = server->Connections();
    CUrlCheck check;
    check.SetRounds(300);
    EXPECT_EQ(check.CheckUrl(c.url, {}), c.expected) << check.FailureText();
    if (!problem.empty()) {
      EXPECT_EQ(check.FailureText(), problem);
      EXPECT_EQ(server->Connections(), before);
    }
  }
}

// What can never play is refused when it is stored, with the reason.
TEST(WebAddress, WhatCanNeverPlayIsNamed) {
  const struct {
    std::string url;
    const char* problem;  // the start of the reason; "" when it may play
  } cases[] = {
      {"", ""},
      {"http://127.0.0.1:8000/live.mp3", ""},
      {"HTTPS://radio.example/stream?x=1#y", ""},
      {"http://user@[::1]:8080/", ""},
      {"http://127.0.0.1:1/", ""},  // nobody there now, but a server may come
      {"file:///etc/passwd", "Only http:// and https://"},
      {"javascript:alert(1)", "Only http:// and https://"},
      {"ftp://host/x", "Only http:// and https://"},
      {"radio.example/live", "Only http:// and https://"},
      {"http://", "The address has no server name."},
      {"http:///path", "The address has no server name."},
      {"http://:80/", "The address has no server name."},
      {"http://host:/", "The address names no port after its colon."},
      {"http://host:0/", "The address's port is not one of 1 to 65535."},
      {"http://host:65536/", "The address's port is not one of 1 to 65535."},
      {"http://host:8o/", "The address's port is not one of 1 to 65535."},
      {"http://host/a b", "The address holds a blank or a control character."},
      {"http://host/\tx", "The address holds a blank or a control character."},
      {"http://host/" + std::string(kMaxWebAddress - 12, 'a'), ""},
      {"http://host/" + std::string(5000, 'a'), "The address is 5012 characters long; at most 2048 can be stored."},
  };
  for (const auto& c : cases) {
    const std::string problem = WebAddressProblem(c.url);
    if (*c.problem == '\0') EXPECT_EQ(problem, "") << c.url;
    else EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.url << ": " << problem;
  }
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
