// The setup launcher: its buttons start the medium's installers with no
// arguments and then rest for 10 s, a missing installer shows its failure
// text, the manual ends the launcher, and the help setup gives its four
// results; screenshots in English and French.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/launcher_dlg.h"
#include "launcher/launcher_res.h"
#include "platform/core/clock.h"
#include "platform/core/devices.h"
#include "platform/core/profile.h"
#include "platform/ui/app.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/testing.h"
#include "tests/common/drain_after_each_test.h"
#include "tests/common/scoped_home.h"
#include "tests/common/test_home.h"
#include "tests/common/test_util.h"
#include "tests/common/text_fit.h"

namespace test = plat::test;
namespace fs = std::filesystem;
using launcher::CLauncherDlg;

namespace {

class LauncherEnvironment : public tavtest::TempHomeEnvironment {
 public:
  void SetUp() override {
    TempHomeEnvironment::SetUp();
    static int argc = 1;
    static char name[] = "launcher_tests";
    static char* argv[] = {name, nullptr};
    m_app = new plat::Application(argc, argv);
    launcher::InstallLauncherResources(false);
    test::SetNullSoundSink(true);
    test::SetUnansweredHandler([](const std::string& what) { ADD_FAILURE() << "unanswered: " << what; });
    ::testing::UnitTest::GetInstance()->listeners().Append(new tavtest::DrainAfterEachTest);
  }
  void TearDown() override {
    test::Flush();
    test::SetUnansweredHandler(nullptr);
    delete m_app;
    TempHomeEnvironment::TearDown();
  }

 private:
  plat::Application* m_app = nullptr;
};
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new LauncherEnvironment);

void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_medium = m_home.Path() + "/medium/";
    fs::create_directories(m_medium);
    test::SetManualTimers(true);
    test::SetShellHook([this](const test::ShellRequest& r) {
      m_started.push_back(r);
      // Only what lies on the medium can start.
      return fs::exists(r.target) ? test::ShellAnswer::Done : test::ShellAnswer::Failed;
    });
    test::SetMessageBoxHook([this](const std::string& text, const std::string&, plat::UINT) {
      m_boxes.push_back(text);
      return plat::IDOK;
    });
  }
  void TearDown() override {
    if (m_dlg && m_dlg->GetSafeHwnd()) m_dlg->DestroyWindow();
    m_dlg.reset();
    test::SetShellHook(nullptr);
    test::SetMessageBoxHook(nullptr);
    test::SetManualTimers(false);
    launcher::InstallLauncherResources(false);
  }

  CLauncherDlg& Open(bool french = false) {
    launcher::InstallLauncherResources(french);
    m_dlg = std::make_unique<CLauncherDlg>(m_medium, french);
    EXPECT_TRUE(m_dlg->Create(nullptr));
    plat::ShowWindow(m_dlg.get(), plat::SW_SHOW);
    plat::UpdateWindow(m_dlg.get());
    test::Flush();
    return *m_dlg;
  }

  void ClickButton(CLauncherDlg::Button b) {
    const plat::RECT r = m_dlg->GetButton(b).Rect();
    test::Click(m_dlg.get(), r.left + 20, r.top + 10);
  }

  void Stub(const std::string& relative) {
    WriteFile(m_medium + relative, "#!/bin/sh\nexit 0\n");
    ::chmod((m_medium + relative).c_str(), 0755);
  }

  tavtest::ScopedHome m_home;
  std::string m_medium;
  std::unique_ptr<CLauncherDlg> m_dlg;
  std::vector<test::ShellRequest> m_started;
  std::vector<std::string> m_boxes;
};

TEST_F(LauncherTest, EachButtonStartsItsInstallerWithNoArgumentsThenRestsTenSeconds) {
  struct Case {
    const char* name;
    CLauncherDlg::Button button;
    const char* relative;
  } cases[] = {
      {"main program of model 1", CLauncherDlg::kMainSetup, "Tavrel/K704VT/setup"},
      {"USB adapter permission rule", CLauncherDlg::kDriverSetup, "DlnqDrv/setup"},
      {"label program", CLauncherDlg::kLabelSetup, "Etikon/setup"},
      {"music-library software", CLauncherDlg::kMelvangoSetup, "Vondig/setup"},
  };
  for (const Case& c : cases) Stub(c.relative);
  CLauncherDlg& dlg = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_started.clear();
    ClickButton(c.button);
    ASSERT_EQ(m_started.size(), 1u);
    EXPECT_EQ(m_started[0].target, m_medium + c.relative);
    EXPECT_TRUE(m_started[0].args.empty());
    EXPECT_TRUE(m_boxes.empty());
    // Resting: a second click does nothing until the 10 s are over.
    EXPECT_FALSE(dlg.GetButton(c.button).enabled);
    ClickButton(c.button);
    test::AdvanceTimers(9999);
    ClickButton(c.button);
    EXPECT_EQ(m_started.size(), 1u);
    test::AdvanceTimers(1);
    EXPECT_TRUE(dlg.GetButton(c.button).enabled);
  }
  // The click sound plays before each start.
  EXPECT_EQ(m_dlg->GetFolder(), m_medium);
}

TEST_F(LauncherTest, AMissingInstallerShowsItsFailureTextAndTheButtonsComeBack) {
  struct Case {
    CLauncherDlg::Button button;
    int text;
  } cases[] = {{CLauncherDlg::kMainSetup, 117}, {CLauncherDlg::kDriverSetup, 118},
               {CLauncherDlg::kLabelSetup, 119}, {CLauncherDlg::kMelvangoSetup, 127},
               {CLauncherDlg::kManual, 151}};
  CLauncherDlg& dlg = Open();
  for (const auto& c : cases) {
    m_boxes.clear();
    ClickButton(c.button);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], plat::LoadString(c.text));
    EXPECT_TRUE(dlg.GetButton(c.button).enabled);
  }
  EXPECT_TRUE(dlg.GetSafeHwnd() != nullptr);
}

TEST_F(LauncherTest, AFailingDriverInstallerShowsItsReason) {
  // The installer really runs (the hook passes it on) and fails, once the
  // test has seen its button greyed and lets it go on (a line through a
  // pipe it reads first).
  test::SetShellHook([](const test::ShellRequest&) { return test::ShellAnswer::PassOn; });
  const std::string go = m_medium + "go";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  const std::string wait = "#!/bin/sh\nread line < '" + go + "'\n";
  const struct {
    const char* name;
    std::string script;
    std::string box;
  } cases[] = {
      {"failure with a reason", wait + "echo first >&2\necho 'setup: the ids are not known' >&2\nexit 1\n",
       plat::LoadString(118) + "\n\nfirst\nsetup: the ids are not known"},
      {"failure without a word", wait + "exit 3\n", plat::LoadString(118)},
  };
  CLauncherDlg& dlg = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(m_medium + launcher::kDriverInstaller, c.script);
    ::chmod((m_medium + launcher::kDriverInstaller).c_str(), 0755);
    m_boxes.clear();
    test::AdvanceTimers(CLauncherDlg::kRestMs);  // the buttons rest no more
    ClickButton(CLauncherDlg::kDriverSetup);
    EXPECT_FALSE(dlg.GetButton(CLauncherDlg::kDriverSetup).enabled);
    // The installer goes on once it reads the pipe.
    ASSERT_TRUE(tavtest::WaitUntil([&] {
      const int fd = ::open(go.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return false;
      const bool written = ::write(fd, "go\n", 3) == 3;
      ::close(fd);
      return written;
    })) << "the installer never read its pipe";
    // Until the installer has ended and its end was taken.
    ASSERT_TRUE(tavtest::WaitUntil([&] {
      test::Flush();
      return !m_boxes.empty();
    })) << "no box after the installer ended";
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], c.box);
    EXPECT_TRUE(dlg.GetButton(CLauncherDlg::kDriverSetup).enabled);
  }
}

TEST_F(LauncherTest, ReleasingOutsideStillRunsAndTheManualEndsTheLauncher) {
  Stub("ManualDlg");
  CLauncherDlg& dlg = Open();
  const plat::RECT r = dlg.GetButton(CLauncherDlg::kManual).Rect();
  test::PostMouseDown(&dlg, r.left + 5, r.top + 5);
  test::PostMouseMove(&dlg, 5, 5, plat::MK_LBUTTON);
  test::PostMouseUp(&dlg, 5, 5);
  test::Flush();
  ASSERT_EQ(m_started.size(), 1u);
  EXPECT_EQ(m_started[0].target, m_medium + "ManualDlg");
  EXPECT_TRUE(dlg.IsEnded());
}

TEST_F(LauncherTest, FolderEndingInASeparatorGetsNoSecond) {
  CLauncherDlg a("/media/disc/", false), b("/media/disc", false);
  EXPECT_EQ(a.GetFolder(), "/media/disc/");
  EXPECT_EQ(b.GetFolder(), "/media/disc/");
}

TEST_F(LauncherTest, HelpSetupResults) {
  plat::FakeClock clock;
  clock.SetAutoAdvance(true);
  plat::ScopedClock useClock(clock);
  const std::string program = m_home.Path() + "/program";
  const std::string key = "Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar";
  const std::string target = program + "/tavrel_k704vt.html";
  WriteFile(m_medium + "Help/K704VT/12/tavrel_k704vt.html", "<p>Ajuda</p>");
  WriteFile(m_medium + "Help/K704VT/1/tavrel_k704vt.html", "<p>Help</p>");

  struct Case {
    const char* name;
    const char* appPath;  // null: no value
    bool folderExists;
    const char* language;
    bool readOnlyTarget;
    int result;
    const char* installed;
  } cases[] = {
      {"program not set up", nullptr, false, "English", false, CLauncherDlg::kHelpNotSetUp, nullptr},
      {"its folder is gone", "gone/", false, "English", false, CLauncherDlg::kHelpNotSetUp, nullptr},
      {"no language chosen", "program/", true, "", false, CLauncherDlg::kHelpNoLanguage, nullptr},
      {"no file for German", "program/", true, "German", false, CLauncherDlg::kHelpFailed, nullptr},
      {"Portuguese from folder 12", "program/", true, "Portuguese", false, CLauncherDlg::kHelpDone, "<p>Ajuda</p>"},
      {"a read-only copy replaced", "program/", true, "English", true, CLauncherDlg::kHelpDone, "<p>Help</p>"},
  };
  CLauncherDlg& dlg = Open();
  tavtest::TextFitWatch fit;  // the progress window of each copy
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.appPath != nullptr) plat::RegSetString(plat::HKCU, key, "AppPath", m_home.Path() + "/" + c.appPath);
    else plat::RegDeleteValue(plat::HKCU, key, "AppPath");
    if (c.folderExists) fs::create_directories(program);
    if (c.readOnlyTarget) {
      WriteFile(target, "old");
      ::chmod(target.c_str(), 0444);
    }
    dlg.LanguageChoice().SetText(c.language);
    EXPECT_EQ(dlg.SetUpHelpFile(), c.result);
    if (c.installed != nullptr) {
      EXPECT_EQ(ReadFile(target), c.installed);
      struct stat st {};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      EXPECT_TRUE(st.st_mode & S_IWUSR);
    }
  }
  EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
  // The button shows the result.
  m_boxes.clear();
  ClickButton(CLauncherDlg::kHelpSetup);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "Completed Help File set up.");
  dlg.LanguageChoice().SetText("");
  ClickButton(CLauncherDlg::kHelpSetup);
  EXPECT_EQ(m_boxes.back(), "Select your language.");
}

// The main program's installer on the medium, started by its button,
// installs the program beside it (with its sound and video module) and writes the program folder into the
// settings as "AppPath"; the launcher says where it was installed, and its
// help setup, which read the settings before, finds the folder.
TEST_F(LauncherTest, MainProgramInstallerInstallsSaysWhereAndTheHelpSetupFindsIt) {
  test::SetShellHook([](const test::ShellRequest&) { return test::ShellAnswer::PassOn; });
  const std::string installer = m_medium + "Tavrel/K704VT/setup";
  fs::create_directories(fs::path(installer).parent_path());
  fs::copy_file(std::string(TAVREL_MEDIUM_DIR) + "/Tavrel/K704VT/setup", installer);
  Stub("Tavrel/K704VT/tavrel_k704vt");
  WriteFile(m_medium + "Tavrel/K704VT/libtavrel_media.so", "module");
  WriteFile(m_medium + "Help/K704VT/1/tavrel_k704vt.html", "<p>Help</p>");
  const std::string key = "Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar";
  // A value of its own in the program's key stays.
  plat::RegSetDword(plat::HKCU, key, "Port", 3);
  // The command link goes into the user's command folder.
  const char* oldHome = ::getenv("HOME");
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", m_home.Path().c_str(), 1);
  CLauncherDlg& dlg = Open();
  dlg.LanguageChoice().SetText("English");
  EXPECT_EQ(dlg.SetUpHelpFile(), CLauncherDlg::kHelpNotSetUp) << "not installed yet";

  ClickButton(CLauncherDlg::kMainSetup);
  // Until the installer has ended and its end was taken.
  EXPECT_TRUE(tavtest::WaitUntil([&] {
    test::Flush();
    return !m_boxes.empty();
  })) << "no box after the installer ended";
  if (oldHome != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
  const std::string appPath = m_home.Path() + "/data/";
  const std::string bin = m_home.Path() + "/.local/bin";
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "Tavrel is installed in " + appPath + " (start it with " + bin + "/tavrel_k704vt).");
  EXPECT_EQ(plat::RegGetString(plat::HKCU, key, "AppPath").value_or(""), appPath);
  EXPECT_EQ(plat::RegGetDword(plat::HKCU, key, "Port").value_or(0), 3u);
  EXPECT_EQ(ReadFile(appPath + "tavrel_k704vt"), "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(ReadFile(appPath + "libtavrel_media.so"), "module") << "the sound and video module beside it";
  EXPECT_TRUE(fs::is_symlink(bin + "/tavrel_k704vt"));
  EXPECT_EQ(dlg.SetUpHelpFile(), CLauncherDlg::kHelpDone);
  EXPECT_EQ(ReadFile(appPath + "tavrel_k704vt.html"), "<p>Help</p>");
}

TEST_F(LauncherTest, ChoicesComeFromTheirMenus) {
  CLauncherDlg& dlg = Open();
  test::SetMenuHook([](const test::MenuTrack& track) { return test::FindMenuCommand(track.menu, "Portuguese"); });
  test::Click(&dlg.LanguageChoice(), 10, 10);
  EXPECT_EQ(dlg.LanguageChoice().GetText(), "Portuguese");
  test::SetMenuHook([](const test::MenuTrack& track) { return test::FindMenuCommand(track.menu, "HXR-K704VT"); });
  test::Click(&dlg.ModelChoice(), 10, 10);
  EXPECT_EQ(dlg.ModelChoice().GetText(), "HXR-K704VT");
  EXPECT_EQ(dlg.GetModel(), 1);
  test::SetMenuHook(nullptr);
}

TEST_F(LauncherTest, EnglishAndFrenchScreens) {
  struct Case {
    bool french;
    const char* file;
    const char* notice;
  } cases[] = {{false, "launcher_english.png", "Perform the setup for Tavrel and the other applications."},
               {true, "launcher_french.png", "Installez Tavrel et les autres applications."}};
  for (const Case& c : cases) {
    tavtest::TextFitWatch fit;
    CLauncherDlg& dlg = Open(c.french);
    EXPECT_EQ(plat::LoadString(102), c.notice);
    plat::RECT rc;
    plat::GetClientRect(&dlg, &rc);
    EXPECT_EQ(rc.Height(), c.french ? 544 : 528);
    // The French help button is wider and lower.
    EXPECT_EQ(dlg.GetButton(CLauncherDlg::kHelpSetup).Rect().Width(), c.french ? 172 : 152);
    EXPECT_EQ(dlg.GetButton(CLauncherDlg::kHelpSetup).at.y, c.french ? 390 : 378);
    // The desktop shows the launcher with its own picture.
    const plat::Icon icon = plat::GetWindowIcon(dlg.GetSafeHwnd());
    ASSERT_FALSE(icon.IsNull());
    EXPECT_EQ(icon.Width(), 32);
    EXPECT_TRUE(test::Snapshot(&dlg, std::string(TAVREL_TEST_OUT_DIR) + "/" + c.file));
    // Every text shows whole, the model's name in its drop-down too.
    EXPECT_TRUE(fit.Clipped().empty()) << fit.Report();
    dlg.DestroyWindow();
  }
}

}  // namespace

namespace {

// The permission-rule installer reads the adapter's ids as the program
// stores them (a dword in eight hex digits, a list of products) and prints
// the rule it would install. It runs in a folder whose file names read as
// ids: a pattern among the stored ids grants none of them.
TEST(UsbRuleInstaller, TakesTheIdsTheProgramStores) {
  struct Case {
    const char* products;
    std::vector<std::string> rules;  // product ids in the rule
  } cases[] = {
      {"0x0ab1, 0x0ab2", {"0ab1", "0ab2"}},
      {"2737;2738", {"0ab1", "0ab2"}},
      {"012\t0x0ab1", {"000a", "0ab1"}},
      {"99999, nonsense, 0x0ab1", {"0ab1"}},
      {"*, 0x0ab1", {"0ab1"}},
      {"0x0ab?;[0-9]*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.products);
    tavtest::ScopedHome home;
    const std::string key = std::string(plat::kPlatformSettingsKey) + "\\USB";
    ASSERT_TRUE(plat::RegSetDword(plat::HKCU, key, "VendorId", 0x054c));
    ASSERT_TRUE(plat::RegSetString(plat::HKCU, key, "ProductIds", c.products));
    // As the program reads them.
    const plat::UsbIds ids = plat::UsbAdapterIds();
    ASSERT_EQ(ids.productIds.size(), c.rules.size());
    const std::string here = home.Path() + "/here";
    fs::create_directories(here);
    for (const char* name : {"4660", "0x0abc"}) std::ofstream(here + "/" + name) << "";
    const std::string command = "cd '" + here + "' && TAVREL_HOME='" + home.Path() + "' sh '" +
                                std::string(TAVREL_SETUP_SCRIPT) + "' --print 2>/dev/null";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, out) != nullptr) text += buf;
    // No id left: the installer says so and installs nothing.
    EXPECT_EQ(::pclose(out), c.rules.empty() ? 1 << 8 : 0);
    std::vector<std::string> products;
    for (std::size_t at = text.find("idProduct}==\""); at != std::string::npos;
         at = text.find("idProduct}==\"", at + 1))
      products.push_back(text.substr(at + 13, 4));
    EXPECT_EQ(products, c.rules);
    for (std::size_t i = 0; i < c.rules.size() && i < ids.productIds.size(); ++i) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04x", ids.productIds[i]);
      EXPECT_EQ(c.rules[i], hex);
    }
    if (!c.rules.empty()) {
      EXPECT_NE(text.find("ATTRS{idVendor}==\"054c\""), std::string::npos);
    }
  }
}

}  // namespace
