// The simulated stereo behind its transports: socket pair, USB socket
// pair, pseudo-terminal, and the stereo-sim program.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>

#include "sim/stereo.h"
#include "tests/sim/test_util.h"

// Plays the PC's side of the link against sim::Stereo: a test opens a transport, writes request
// frames to its descriptor and compares the bytes that come back with frames built by the helpers.
// The same attention exchange opens most of the conversations, so a transport that loses, joins or
// reorders bytes shows up early. Simulated time stands still until Advance() or a followed clock
// moves it, while waits on descriptors use real time. Sync() comes between a write and a look at
// the stereo's state, so that the request has been handled first.
extern char** environ;

namespace {

using sim::Bytes;
using simtest::Frame;
using simtest::Req;
using simtest::Write;

// Builds the whole answer to an attention request. A frame's first byte counts the bytes after it,
// so a frame without parameters takes 5 bytes (04 00 60, unit, opcode) and five units give the 25
// bytes the tests read. The order matters, because the result is compared as one run of bytes.
Bytes Attention() {
  Bytes b;
  for (uint8_t a : {0xC8, 0x98, 0xB8, 0xC9, 0xCA}) {
    Bytes f = Frame(a, 0xF0);
    b.insert(b.end(), f.begin(), f.end());
  }
  return b;
}

TEST(SimStereo, SocketPairCarriesRequestsRepliesAndReports) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  int fd = s.OpenSocketPair();
  ASSERT_GE(fd, 0);
  Bytes att = Req(0x0A, 0xF0);
  // Split over two writes: the stereo joins them.
  Write(fd, Bytes(att.begin(), att.begin() + 2));
  Write(fd, Bytes(att.begin() + 2, att.end()));
  EXPECT_EQ(simtest::ReadBytes(fd, 25), Attention());

  // A report caused by the test through Do(): the MD deck's state.
  Write(fd, Req(0xB0, 0x25));
  ASSERT_TRUE(s.Sync());
  Write(fd, Req(0xB0, 0x33, {1, 1, 0}));  // erase track 1
  Bytes reply = Frame(0xB8, 0x33, {0});
  EXPECT_EQ(simtest::ReadBytes(fd, reply.size()), reply);
  ASSERT_TRUE(s.Sync());
  EXPECT_EQ(s.Md(0).Tracks().size(), 6u);
  EXPECT_EQ(s.Md(0).Titles()[0], "Coffee at the Border");
  // The attention request counts once although it came in two writes; 0x25 and 0x33 are the other
  // two.
  EXPECT_EQ(s.FramesHandled(), 3u);

  simtest::Drain(fd);  // the MD's reports of the erase
  // State set directly by the test: a disc put into the empty slot 3.
  s.Do([](sim::System& sys) { sys.cd()->mutable_state().slots[2] = sim::ChangerDisc{}; });
  // The second parameter of the reply has one bit per slot: slots 1, 2, 4 and 5 give 0x1B, and
  // filling slot 3 adds 0x04, which makes 0x1F.
  Write(fd, Req(0x90, 0x72));
  EXPECT_EQ(simtest::ReadBytes(fd, 16), Frame(0x98, 0x72, {1, 0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Time moves only when the test says so.
  Write(fd, Req(0xB0, 0x00));
  ASSERT_TRUE(s.Sync());
  simtest::Drain(fd);  // the status reports of the start
  s.Advance(1000);
  // A time report is 10 bytes here. One second brings two of them, since both ends of the interval
  // are reported.
  Bytes out = simtest::ReadBytes(fd, 2 * 10);
  EXPECT_EQ(simtest::Only(simtest::Cut(out), 0xB8, 0x51).size(), 2u);
  close(fd);
}

TEST(SimStereo, LateAnswerArrivesWhenTheClockPassesIt) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  int fd = s.OpenSocketPair();
  s.InjectFault(sim::Fault::Late(0xC0, 0x6B, 11000));
  Write(fd, Req(0xC0, 0x6B));
  // The request must be handled before the clock moves, because the 11000 ms count from its
  // handling. With 10999 and then 1 the test pins the exact millisecond.
  ASSERT_TRUE(s.Sync());
  EXPECT_FALSE(simtest::Readable(fd));
  s.Advance(10999);
  ASSERT_TRUE(s.Sync());
  EXPECT_FALSE(simtest::Readable(fd));
  s.Advance(1);
  Bytes reply = Frame(0xC8, 0x6B, {7});
  EXPECT_EQ(simtest::ReadBytes(fd, reply.size()), reply);

  // Following a clock the test owns.
  std::atomic<int64_t> clock{s.Now()};
  // The clock starts at s.Now(), so that taking it over makes no jump in time. From here adding to
  // it is enough, and the late answer comes without Advance().
  s.FollowClock([&] { return clock.load(); });
  s.InjectFault(sim::Fault::Late(0xC0, 0x6B, 11000));
  Write(fd, Req(0xC0, 0x6B));
  ASSERT_TRUE(s.Sync());
  clock += 11000;
  EXPECT_EQ(simtest::ReadBytes(fd, reply.size()), reply);
  // The lambda refers to a local declared after s and therefore destroyed before it, so the stereo
  // has to let go of the clock first.
  s.FollowClock(nullptr);
  close(fd);
}

TEST(SimStereo, UsbSocketPairSpeaksTheAdapterFrames) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  int fd = s.OpenUsbSocketPair();
  ASSERT_GE(fd, 0);
  // Takes one packet per call and relies on the socket keeping packet boundaries, since several
  // answers may already be waiting. After 5 s without data it returns an empty packet, so a
  // missing answer fails the comparison instead of blocking the test.
  auto recv_one = [&] {
    Bytes b(64);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) return Bytes{};
    ssize_t n = recv(fd, b.data(), b.size(), 0);
    b.resize(n > 0 ? size_t(n) : 0);
    return b;
  };
  Write(fd, {0x00, 0x60, 0x00});  // reset: the units announce themselves
  for (uint8_t a : {0xC8, 0x98, 0xB8, 0xC9, 0xCA}) EXPECT_EQ(recv_one(), Frame(a, 0xF0));
  Write(fd, {0x00, 0x60, 0x12});
  EXPECT_EQ(recv_one(), (Bytes{0x00, 0x60, 0x13, 0x01, 0x02}));
  Write(fd, Req(0xC0, 0x6B));
  EXPECT_EQ(recv_one(), Frame(0xC8, 0x6B, {7}));
  s.InjectFault(sim::Fault::UsbPause(30));
  // The pause value travels high byte first: 30 is 0x00, 0x1E.
  EXPECT_EQ(recv_one(), (Bytes{0x00, 0x60, 0x11, 0x00, 0x1E}));
  Write(fd, {0x00, 0x60, 0x17, 0x01});
  Write(fd, {0x00, 0x60, 0x02});
  ASSERT_TRUE(s.Sync());
  EXPECT_TRUE(s.PcAudio());
  close(fd);
}

// Returns a descriptor the caller must close, or -1. Raw mode is essential for binary frames:
// otherwise the terminal could echo bytes, translate line ends or hold input back until a newline.
// O_NOCTTY keeps the port from becoming the test's controlling terminal.
int OpenPort(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  cfsetspeed(&tio, B38400);
  tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

TEST(SimStereo, PseudoTerminalWorksLikeAComPort) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  std::string path = s.OpenPty();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  for (int round = 0; round < 2; ++round) {  // the port may be closed and opened again
    int fd = OpenPort(path);
    ASSERT_GE(fd, 0);
    tcflush(fd, TCIFLUSH);
    Write(fd, Req(0x0A, 0xF0));
    EXPECT_EQ(simtest::ReadBytes(fd, 25), Attention()) << "round " << round;
    Write(fd, Req(0xC0, 0x6A));
    Bytes name = simtest::ReadBytes(fd, 21);
    ASSERT_EQ(name.size(), 21u);
    // The name follows the 5 header bytes in a field of 16 padded with zeros, hence 21 bytes in
    // all and 10 letters from offset 5.
    EXPECT_EQ(std::string(name.begin() + 5, name.begin() + 15), "HXR-K704VT");
    close(fd);
  }
}

// A hang-up of the line: the client's terminal hangs up; when it ends a new
// terminal opens, and the link names it, so that a client opening the link
// again talks to the stereo again.
TEST(SimStereo, HangUpClosesTheTerminalAndANewOneOpensUnderTheLink) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  const std::string link = ::testing::TempDir() + "stereo-link-" + std::to_string(getpid());
  std::string reopened;
  std::atomic<int> reopens{0};
  // The path is stored before the atomic counter goes up, so a test that has seen the new count
  // may read the plain string.
  s.OnReopened([&](const std::string& path) {
    reopened = path;
    ++reopens;
  });
  const std::string first = s.OpenPty(link);
  ASSERT_FALSE(first.empty());
  int fd = OpenPort(link);
  ASSERT_GE(fd, 0);
  Write(fd, Req(0x0A, 0xF0));
  EXPECT_EQ(simtest::ReadBytes(fd, 25), Attention());

  s.InjectFault(sim::Fault::HangUp(5000));
  pollfd p{fd, POLLIN, 0};
  // poll() reports POLLHUP even though only POLLIN was asked for.
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  EXPECT_NE(p.revents & POLLHUP, 0);
  EXPECT_EQ(s.PtyPath(), "");
  s.Advance(4999);
  s.Sync();
  EXPECT_EQ(reopens.load(), 0);
  s.Advance(1);
  s.Sync();
  ASSERT_EQ(reopens.load(), 1);
  EXPECT_EQ(s.PtyPath(), reopened);
  close(fd);

  fd = OpenPort(link);
  ASSERT_GE(fd, 0);
  Write(fd, Req(0x0A, 0xF0));
  EXPECT_EQ(simtest::ReadBytes(fd, 25), Attention());
  close(fd);
  s.Close();
  EXPECT_NE(access(link.c_str(), F_OK), 0);  // the link goes with the stereo
}

// The program: first line, a client on its pseudo-terminal, and SIGTERM.
TEST(SimStereo, ProgramPrintsItsPortAndServesIt) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  const char* argv[] = {TAVREL_STEREO_SIM, "--profile", "k704vt", "--fault", "error:c0:6b:0f", nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, TAVREL_STEREO_SIM, &fa, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // Only the child may keep the write end open, or the pipe would not reach its end when the
  // program stops.
  close(out[1]);

  std::string line;
  while (line.find('\n') == std::string::npos) {
    // Reads single bytes because the program keeps running after its first line; a larger read
    // would wait for output that isn't coming.
    Bytes b = simtest::ReadBytes(out[0], 1);
    if (b.empty()) break;
    line.push_back(char(b[0]));
  }
  ASSERT_EQ(line.rfind("stereo-sim: k704vt on /dev/pts/", 0), 0u) << line;
  std::string path = line.substr(line.rfind(' ') + 1);
  path.pop_back();
  int fd = OpenPort(path);
  ASSERT_GE(fd, 0);
  Write(fd, Req(0x0A, 0xF0));
  EXPECT_EQ(simtest::ReadBytes(fd, 25), Attention());
  Write(fd, Req(0xC0, 0x6B));  // the fault from the command line
  // An error reply has the error code in the opcode's place and the refused opcode as its
  // parameter.
  Bytes err = Frame(0xC8, 0x0F, {0x6B});
  EXPECT_EQ(simtest::ReadBytes(fd, err.size()), err);
  close(fd);

  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // WIFEXITED is false for a process killed by a signal, so the program has to catch SIGTERM and
  // exit with 0 by itself.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(out[0]);
}

TEST(SimStereo, ProgramOptions) {
  // Runs the program to its end and returns its exit code, or -1 if it could not be started or did
  // not exit normally. Standard output and error share one pipe, so text from either can be
  // checked.
  auto run = [](std::vector<const char*> args, std::string* output) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    args.insert(args.begin(), TAVREL_STEREO_SIM);
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, TAVREL_STEREO_SIM, &fa, nullptr, const_cast<char**>(args.data()), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) return -1;
    // Reading comes before waitpid(): a child blocked on a full pipe would never exit.
    Bytes b = simtest::ReadBytes(out[0], 1 << 16);
    output->assign(b.begin(), b.end());
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string text;
  EXPECT_EQ(run({"--list-profiles"}, &text), 0);
  for (const std::string& n : sim::Profile::Names()) EXPECT_NE(text.find(n), std::string::npos) << n;
  EXPECT_EQ(run({"--fault", "bogus"}, &text), 2);
  EXPECT_NE(text.find("unknown kind"), std::string::npos) << text;
  EXPECT_EQ(run({"--profile", "nothing"}, &text), 2);
  EXPECT_EQ(run({"--config", "/nonexistent/profile.txt"}, &text), 2);
}

TEST(SimStereo, RemoteKeysGoToThePcAndItsAnswersAreKept) {
  sim::Stereo s(sim::Profile::Named("k704vt"));
  int fd = s.OpenSocketPair();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(s.RemoteKey(22));
  EXPECT_EQ(simtest::ReadBytes(fd, 6), (Bytes{0x05, 0x00, 0x60, 0x02, 0xC0, 22}));
  // The PC's status frame to 0x0A: album 1, track 3, playing.
  Write(fd, Bytes{0x12, 0x00, 0x60, 0x0A, 0x70, 0, 0, 0, 1, 0, 3, 17, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(s.Sync());
  // Parameter 5 is the track: the parameters start after the 5 header bytes as 0, 0, 0, 1, 0, 3.
  EXPECT_EQ(s.PcShows().status.at(5), 3);
  ASSERT_EQ(s.PcAnswers().size(), 1u);
  // PcAnswers() leaves the kept answers in place, while TakePcAnswers() hands them over and
  // empties the list.
  EXPECT_EQ(s.TakePcAnswers().at(0).opcode, 0x70);
  EXPECT_TRUE(s.PcAnswers().empty());
  EXPECT_FALSE(simtest::Readable(fd));  // the PC's answers get no answer
  close(fd);
}

}  // namespace
