// The real program against the simulated stereo on a pseudo-terminal, on
// the offscreen platform: start, connection, report routing, the single
// instance and the ends of the program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/frame/child_process.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using e2e::ReadFile;
using e2e::StartStereo;

class ProgramE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavrel-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    m_program.reset();
    m_sim.reset();
    std::string cmd = "rm -rf '" + m_dir + "'";
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << cmd;
  }

  // Starts the simulated stereo with the faults; returns its terminal.
  std::string StartSim(const std::vector<std::string>& faults) {
    std::vector<std::string> more;
    for (const std::string& f : faults) {
      more.push_back("--fault");
      more.push_back(f);
    }
    const std::string pts = StartStereo(TAVREL_SIM, more, m_dir, &m_sim);
    EXPECT_FALSE(pts.empty()) << m_sim->Err();
    return pts;
  }

  std::vector<std::string> Env(const std::string& pts) const {
    return {"TAVREL_HOME=" + m_dir + "/home", "TAVREL_COM1=" + pts, "TAVREL_TRACE=1", "TAVREL_BOX_ANSWER=1",
            "TAVREL_CLOCK_SPEED=4", "QT_QPA_PLATFORM=offscreen"};
  }

  std::unique_ptr<Child> StartProgram(const std::string& pts, const std::string& name) {
    return std::make_unique<Child>(std::vector<std::string>{TAVREL_PROGRAM, "--port", "1", "--nosplash"}, Env(pts),
                                   m_dir + "/" + name + ".out", m_dir + "/" + name + ".err");
  }

  std::string Profile() const { return ReadFile(m_dir + "/home/profile"); }

  std::string m_dir;
  std::unique_ptr<Child> m_sim;
  std::unique_ptr<Child> m_program;
};

// The line of the route of the first report `code`, or empty.
std::string RouteOf(const std::string& err, const std::string& code) {
  const auto at = err.find("route " + code + ":");
  if (at == std::string::npos) return {};
  return err.substr(at, err.find('\n', at) - at);
}

TEST_F(ProgramE2e, ConnectsRoutesReportsRefusesASecondInstanceAndEndsOnTheUnitsExitRequest) {
  // Status reports of the main unit and MD-A from the time the program
  // should run (repeated, for a loaded machine), then the stereo switches
  // off (MD-A sends 0xD8: the unit's exit request).
  std::vector<std::string> faults;
  for (int at : {7000, 9000, 12000, 16000, 20000}) {
    faults.push_back("burst:main:1@" + std::to_string(at));
    faults.push_back("burst:md-a:1@" + std::to_string(at));
  }
  faults.push_back("off@26000");
  const std::string pts = StartSim(faults);
  ASSERT_FALSE(pts.empty());
  m_program = StartProgram(pts, "first");
  ASSERT_TRUE(m_program->WaitErr("started: model HXR-K704VT", 30s)) << m_program->Err();

  // A second instance is refused and ends; the first runs on.
  Child second({TAVREL_PROGRAM, "--port", "1", "--nosplash"}, Env(pts), m_dir + "/second.out",
               m_dir + "/second.err");
  EXPECT_EQ(second.WaitExit(20s), 0);
  EXPECT_NE(second.Err().find("message box: Already running."), std::string::npos) << second.Err();
  EXPECT_EQ(second.Err().find("started:"), std::string::npos);
  EXPECT_TRUE(m_program->Running());

  // The reports reach their models in the routing order: the main unit
  // first, the recording job (idle: it takes nothing), then the decks and
  // the PC side (the music files, the PC function, the music library), then
  // the web radio and the tuner; each is taken by its own model.
  ASSERT_TRUE(m_program->WaitErr("route C870:", 20s)) << m_program->Err();
  ASSERT_TRUE(m_program->WaitErr("route B870:", 20s)) << m_program->Err();
  const std::string err = m_program->Err();
  EXPECT_EQ(RouteOf(err, "C870"), "route C870: main+ recording-job- cd- files- md-a- pcfunc- library- webradio- tuner-");
  EXPECT_EQ(RouteOf(err, "B870"), "route B870: main- recording-job- cd- files- md-a+ pcfunc- library- webradio- tuner-");

  // The stereo switches off: the program ends by itself, cleanly, with its
  // values saved.
  EXPECT_EQ(m_program->WaitExit(40s), 0) << m_program->Err();
  const std::string profile = Profile();
  EXPECT_NE(profile.find("\"ModelName\"=sz:\"HXR-K704VT\""), std::string::npos) << profile;
  EXPECT_NE(profile.find("\"Position\"=sz:\"0,"), std::string::npos) << profile;
  EXPECT_NE(profile.find("\"EasyMode\"="), std::string::npos) << profile;
  EXPECT_NE(profile.find("\"EasyWinPos\"="), std::string::npos) << profile;
}

TEST_F(ProgramE2e, EndsCleanlyOnAnExitRequestFromTheDesktop) {
  const std::string pts = StartSim({});
  ASSERT_FALSE(pts.empty());
  m_program = StartProgram(pts, "first");
  ASSERT_TRUE(m_program->WaitErr("started: model HXR-K704VT", 30s)) << m_program->Err();
  m_program->Signal(SIGTERM);
  EXPECT_EQ(m_program->WaitExit(20s), 0) << m_program->Err();
  EXPECT_NE(Profile().find("\"ModelName\"=sz:\"HXR-K704VT\""), std::string::npos);
  // The single-instance lock went with the process: a new start connects.
  m_program = StartProgram(pts, "again");
  EXPECT_TRUE(m_program->WaitErr("started: model HXR-K704VT", 30s)) << m_program->Err();
  m_program->Signal(SIGTERM);
  EXPECT_EQ(m_program->WaitExit(20s), 0);
}

}  // namespace
