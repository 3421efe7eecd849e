// The real program's files against the world: killed (SIGKILL) at a range
// of moments while it writes them, on a nearly full disk, with a settings
// file it may not read and in homes it cannot write. After each, a restart
// finds every file whole and nothing reset, and the user was told.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/other_user.h"
#include "tests/frame/child_process.h"

namespace {

using namespace std::chrono_literals;
using e2e::Child;
using e2e::ReadFile;
using e2e::StartStereo;
namespace fs = std::filesystem;

// What follows each message box the program showed (TAVREL_BOX_ANSWER
// prints its text): the box's text first, then the trace up to the next.
std::vector<std::string> Boxes(const std::string& err) {
  static const std::string kMark = "message box: ";
  std::vector<std::string> boxes;
  for (auto at = err.find(kMark); at != std::string::npos;) {
    const auto next = err.find(kMark, at + kMark.size());
    boxes.push_back(err.substr(at + kMark.size(), next == std::string::npos ? std::string::npos : next - at - kMark.size()));
    at = next;
  }
  return boxes;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavrel-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    ASSERT_TRUE(testuser::OpenToOthers(m_dir));
    m_home = m_dir + "/home";
  }
  void TearDown() override {
    m_program.reset();
    m_sim.reset();
    if (m_mounted) ::umount2(m_home.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(m_dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_dir, ec);
  }

  // Starts the simulated stereo; its terminal (open to the other user).
  std::string StartSim() {
    const std::string pts = StartStereo(TAVREL_SIM, {}, m_dir, &m_sim);
    EXPECT_FALSE(pts.empty()) << m_sim->Err();
    if (pts.empty()) return {};
    if (testuser::IsRoot()) ::chmod(pts.c_str(), 0666);
    return pts;
  }

  std::unique_ptr<Child> StartProgram(const std::string& name, bool asOtherUser = false) {
    const std::vector<std::string> env = {"TAVREL_HOME=" + m_home, "TAVREL_COM1=" + m_pts, "TAVREL_TRACE=1",
                                          "TAVREL_BOX_ANSWER=1", "TAVREL_CLOCK_SPEED=4", "QT_QPA_PLATFORM=offscreen"};
    const uid_t user = asOtherUser && testuser::IsRoot() ? testuser::kNobody : static_cast<uid_t>(-1);
    return std::make_unique<Child>(std::vector<std::string>{TAVREL_PROGRAM, "--port", "1", "--nosplash"}, env,
                                   m_dir + "/" + name + ".out", m_dir + "/" + name + ".err", user);
  }

  // A start that runs and ends cleanly on the desktop's request; its
  // standard error.
  std::string RunOnce(const std::string& name, bool asOtherUser = false) {
    auto program = StartProgram(name, asOtherUser);
    EXPECT_TRUE(program->WaitErr("started: model HXR-K704VT", 60s)) << program->Err();
    program->Signal(SIGTERM);
    EXPECT_EQ(program->WaitExit(60s), 0) << program->Err();
    return program->Err();
  }

  std::string File(const std::string& name) const { return ReadFile(m_home + "/" + name); }

  // Every file below the home, with its bytes (the locks and the runtime
  // folder left out).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(m_home)) {
      const std::string name = e.path().string().substr(m_home.size() + 1);
      if (!e.is_regular_file() || name.starts_with("run/") || name.ends_with(".lock")) continue;
      files[name] = ReadFile(e.path().string());
    }
    return files;
  }

  // The preset and station files a clean run leaves, the reference for a
  // restart after a kill.
  std::map<std::string, std::string> StationFiles() const {
    std::map<std::string, std::string> files;
    for (const char* name : {"data/FM_Preset.INF", "data/AM_Preset.INF", "data/WebRadio_Preset.INF",
                             "data/WebRadio_def.INF", "data/FM.INF", "data/AREA.INF", "data/genre.ini"})
      files[name] = File(name);
    return files;
  }

  // What a restart must find: every file whole, as a clean run leaves it
  // (no preset reset to 0.00), the settings there, nothing set aside.
  void ExpectWholeAndNothingReset(const std::map<std::string, std::string>& clean, const std::string& what) {
    for (const auto& [name, bytes] : clean) EXPECT_EQ(File(name), bytes) << what << ": " << name;
    const std::string profile = File("profile");
    EXPECT_NE(profile.find("\"ModelName\"=sz:\"HXR-K704VT\""), std::string::npos) << what << "\n" << profile;
    EXPECT_NE(profile.find("\"Port\"=dword:00000001"), std::string::npos) << what;
    for (const auto& [name, bytes] : Files()) EXPECT_EQ(name.find("damaged"), std::string::npos) << what << ": " << name;
  }

  std::string m_dir, m_home, m_pts;
  bool m_mounted = false;
  std::unique_ptr<Child> m_sim;
  std::unique_ptr<Child> m_program;
};

TEST_F(ProgramFiles, AKillAtAnyMomentOfItsSavesLeavesEveryFileWholeAndNothingReset) {
  m_pts = StartSim();
  ASSERT_FALSE(m_pts.empty());
  RunOnce("clean");
  const auto clean = StationFiles();
  ASSERT_NE(clean.at("data/FM_Preset.INF").find("87.60,   "), std::string::npos);  // the stereo's presets
  // Killed when the n-th file is saved (its trace says so), from the first
  // start's own files through the settings written once it runs to the
  // presets and settings saved at its end; the kill lands somewhere in the
  // saves around that one.
  for (int n : {1, 3, 5, 6, 8, 10, 12, 15}) {
    const std::string what = "killed at save " + std::to_string(n);
    SCOPED_TRACE(what);
    fs::remove_all(m_home);
    auto program = StartProgram("killed-" + std::to_string(n));
    const auto saves = [&] { return Count(program->Err(), "\nsaved "); };
    bool asked = false;
    const auto end = std::chrono::steady_clock::now() + 90s;
    while (saves() < n && std::chrono::steady_clock::now() < end && program->Running()) {
      if (!asked && program->Err().find("started: model") != std::string::npos) {
        program->Signal(SIGTERM);  // on to the saves of the end
        asked = true;
      }
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(saves(), n) << program->Err();
    program->Signal(SIGKILL);
    program->WaitExit(20s);
    const std::string again = RunOnce("again-" + std::to_string(n));
    EXPECT_TRUE(Boxes(again).empty()) << again;
    ExpectWholeAndNothingReset(clean, what);
  }
}

TEST_F(ProgramFiles, OnAFullDiskEveryFileIsKeptAndEachFailedSaveIsToldOnce) {
  fs::create_directories(m_home);
  if (::mount("tavrel-test", m_home.c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0)
    GTEST_SKIP() << "no file system of its own can be mounted here: " << std::strerror(errno);
  m_mounted = true;
  m_pts = StartSim();
  ASSERT_FALSE(m_pts.empty());
  RunOnce("first");
  const auto before = Files();
  // The disk fills up to its last byte.
  {
    std::ofstream filler(m_home + "/filler", std::ios::binary);
    const std::string block(1 << 16, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  const std::string err = RunOnce("full");
  fs::remove(m_home + "/filler");
  // Every file as it was, and nothing left beside them.
  const auto after = Files();
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    ASSERT_NE(it, after.end()) << name;
    EXPECT_EQ(it->second, bytes) << name;
  }
  // Each file whose save failed (the trace says which) was told once, which
  // and why; the presets saved at the end among them.
  const auto boxes = Boxes(err);
  for (const std::string& box : boxes) EXPECT_EQ(box.rfind("A file could not be saved:\n", 0), 0u) << box;
  std::vector<std::string> failed;
  static const std::string kFailed = " could not be saved: ";
  for (auto at = err.find("\nsave: "); at != std::string::npos; at = err.find("\nsave: ", at + 1)) {
    const auto end = err.find(kFailed, at);
    if (end != std::string::npos) failed.push_back(err.substr(at + 7, end - at - 7));
  }
  for (const char* name : {"data/FM_Preset.INF", "data/AM_Preset.INF", "data/WebRadio_Preset.INF"})
    EXPECT_NE(std::find(failed.begin(), failed.end(), m_home + "/" + name), failed.end()) << name << "\n" << err;
  for (const std::string& path : failed) {
    int told = 0;
    for (const std::string& box : boxes) told += Count(box, "\n" + path + ": " + std::strerror(ENOSPC) + "\n");
    EXPECT_EQ(told, 1) << path << "\n" << err;
  }
  // With room again, a start finds every file whole.
  EXPECT_TRUE(Boxes(RunOnce("again")).empty());
  std::map<std::string, std::string> clean;
  for (const char* name : {"data/FM_Preset.INF", "data/AM_Preset.INF", "data/WebRadio_Preset.INF"}) clean[name] = before.at(name);
  ExpectWholeAndNothingReset(clean, "after the full disk");
}

TEST_F(ProgramFiles, ASettingsFileTheUserMayNotReadIsNamedAndLeftAsItIs) {
  m_pts = StartSim();
  ASSERT_FALSE(m_pts.empty());
  // Written back as root by one run through sudo: mode 0600, root's (as
  // another user, modes the user cannot read).
  fs::create_directories(m_home);
  const std::string text = "[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n\"Port\"=dword:00000001\n";
  { std::ofstream(m_home + "/profile", std::ios::binary) << text; }
  ASSERT_TRUE(testuser::MakeUnreadable(m_home + "/profile"));
  if (testuser::IsRoot()) {
    ASSERT_EQ(::chown(m_home.c_str(), testuser::kNobody, testuser::kNobody), 0);
  }
  const std::string err = RunOnce("unreadable", true);
  const auto boxes = Boxes(err);
  ASSERT_EQ(boxes.size(), 1u) << err;
  EXPECT_EQ(boxes[0].rfind("The settings file " + m_home + "/profile cannot be read", 0), 0u) << boxes[0];
  ::chmod((m_home + "/profile").c_str(), 0600);
  EXPECT_EQ(File("profile"), text);
  for (const auto& e : fs::directory_iterator(m_home)) EXPECT_EQ(e.path().string().find("damaged"), std::string::npos);
}

TEST_F(ProgramFiles, AHomeItCannotWriteIsNamedOnceWithWhy) {
  struct Case {
    const char* name;
    const char* folder;  // the folder the box must name, below the home
    std::function<void(const std::string& home)> make;
  } cases[] = {
      {"a read-only home (its machine folder cannot be made)", "machine/",
       [](const std::string& home) { testuser::MakeReadOnly(home); }},
      {"a runtime folder of another user's, mode 000", "run/",
       [](const std::string& home) {
         fs::create_directories(home + "/run");
         ::chmod((home + "/run").c_str(), 0);
         if (testuser::IsRoot()) ::chown(home.c_str(), testuser::kNobody, testuser::kNobody);
       }},
      {"a read-only data folder", "data/",
       [](const std::string& home) {
         fs::create_directories(home + "/data");
         testuser::MakeReadOnly(home + "/data");
         if (testuser::IsRoot()) ::chown(home.c_str(), testuser::kNobody, testuser::kNobody);
       }},
  };
  m_pts = "/dev/null";  // no stereo is reached
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_home);
    fs::create_directories(m_home);
    testuser::OpenToOthers(m_home);
    c.make(m_home);
    auto program = StartProgram(std::string("home-") + c.folder[0], true);
    EXPECT_EQ(program->WaitExit(60s), 0) << program->Err();
    const std::string err = program->Err();
    const auto boxes = Boxes(err);
    ASSERT_EQ(boxes.size(), 1u) << err;
    EXPECT_EQ(boxes[0].rfind("Tavrel cannot write in this folder, so it cannot start:\n" + m_home + "/" + c.folder + "\n" +
                                 std::strerror(EACCES) + "\n",
                             0),
              0u)
        << err;
    EXPECT_EQ(err.find("started:"), std::string::npos);
  }
}

}  // namespace
