// Clipboard text in the code page, dropped files, addresses, the help file
// and program starts.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/codepage.h"
#include "platform/core/trace.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/shell.h"
#include "tests/platform/ui/ui_env.h"

using namespace plat;
using namespace std::chrono_literals;
using uitest::Probe;
using uitest::ScopeExit;

namespace {

// Makes a fresh directory under /tmp. The template has to be a writable array because mkdtemp puts
// the chosen name over the X's in place. On failure the result is an empty string, so callers
// assert on that before building paths from it, and they remove the directory themselves.
std::string TempDir() {
  char tmpl[] = "/tmp/tavrel-shell-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? std::string(d) : std::string();
}

}  // namespace

TEST(Clipboard, RoundTripsAShiftJisTitleAsUnicodeOnTheDesktop) {
  SetCodePage(kCodePageJapanese);
  // The code page is shared by the whole process, so it goes back to 0 even when an ASSERT leaves
  // the test early.
  ScopeExit cp{[] { SetCodePage(0); }};
  const std::string title = FromUtf8("ロック＆ロール\r\n二曲目\r\n");
  // Checks the conversion alone first, so that a later mismatch points at the clipboard and not at
  // the code page.
  ASSERT_EQ(ToUtf8(title), "ロック＆ロール\r\n二曲目\r\n");
  Probe view;
  ASSERT_TRUE(view.Popup(0, 0, 10, 10));

  EXPECT_FALSE(SetClipboardText(title));  // not open
  ASSERT_TRUE(OpenClipboard(&view));
  EXPECT_FALSE(OpenClipboard(nullptr));   // one at a time
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardText(title));
  ASSERT_TRUE(CloseClipboard());
  // Other programs see Unicode with the desktop's line ends.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "ロック＆ロール\n二曲目\n");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  std::string back;
  ASSERT_TRUE(OpenClipboard(&view));
  ASSERT_TRUE(GetClipboardText(&back));
  // The "\r\n" pairs are back, although the desktop was given bare "\n".
  EXPECT_EQ(back, title);
  // The clipboard is still open for the view here and stays so on purpose: destroying the window
  // below has to release it without a CloseClipboard.
  EmptyClipboard();
  EXPECT_FALSE(GetClipboardText(&back));
  // A failed read also clears the string, which still held the title from the read before.
  EXPECT_TRUE(back.empty());
  // The window that had it open is gone: the clipboard is free again.
  view.DestroyWindow();
  EXPECT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

TEST(DroppedFiles, ArriveAsLocalPathsWithTheDropPoint) {
  struct Receiver : Probe {
    std::vector<std::string> files;
    POINT pt{-1, -1};
    UINT count = 0;
    Receiver() {
      // The hook keeps a pointer to this object, so a copy of a Receiver would write its results
      // into the original.
      hook = [this](UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        if (msg != WM_DROPFILES) return false;
        auto drop = reinterpret_cast<HDROP>(wp);
        // Index 0xFFFFFFFF asks for the number of files instead of a name.
        count = DragQueryFile(drop, 0xFFFFFFFF, nullptr);
        for (UINT i = 0; i < count; ++i) {
          std::string p;
          DragQueryFile(drop, i, &p);
          files.push_back(p);
        }
        DragQueryPoint(drop, &pt);
        DragFinish(drop);
        EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFF, nullptr), 0u);  // freed
        return true;
      };
    }
  } w;
  ASSERT_TRUE(w.Popup(0, 0, 200, 100));
  // Not accepting files: nothing arrives.
  test::DropUrls(&w, 5, 5, {"file:///tmp/x.wav"});
  test::Flush();
  EXPECT_EQ(w.Count(WM_DROPFILES), 0);

  DragAcceptFiles(&w, true);
  test::DropUrls(&w, 30, 40,
                 {"file:///home/user/My%20Music/01%20Intro.wav", "http://example.com/a.mp3",
                  "file:///tmp/%E6%9B%B2.mp3"});
  test::Flush();
  ASSERT_EQ(w.Count(WM_DROPFILES), 1);
  // Three addresses were dropped, but the http one is left out of the count and the list. The two
  // file addresses arrive with their escapes decoded, %20 as a space and %E6%9B%B2 as one
  // character.
  EXPECT_EQ(w.count, 2u);
  EXPECT_EQ(w.files, (std::vector<std::string>{"/home/user/My Music/01 Intro.wav", "/tmp/曲.mp3"}));
  EXPECT_EQ(w.pt, (POINT{30, 40}));

  // Nothing local in the drag: refused.
  test::DropUrls(&w, 5, 5, {"https://example.com/x"});
  test::Flush();
  EXPECT_EQ(w.Count(WM_DROPFILES), 1);
  DragAcceptFiles(&w, false);
  test::DropUrls(&w, 5, 5, {"file:///tmp/x.wav"});
  test::Flush();
  EXPECT_EQ(w.Count(WM_DROPFILES), 1);
}

TEST(Shell, OnlyWebAddressesAreOpened) {
  std::vector<test::ShellRequest> asked;
  test::SetShellHook([&](const test::ShellRequest& r) {
    asked.push_back(r);
    return test::ShellAnswer::Done;
  });
  std::vector<std::string> trace;
  SetTraceSink([&](std::string_view l) { trace.emplace_back(l); });
  // Declared after the two vectors, so it runs before they are destroyed: the hook and the sink
  // hold references to them.
  ScopeExit reset{[] {
    test::SetShellHook(nullptr);
    SetTraceSink(nullptr);
  }};
  // The second address shows that the scheme is matched without regard to case.
  for (const char* ok : {"http://www.example.com/support/", "HTTPS://example.com/a?b=c"}) {
    EXPECT_TRUE(OpenUrl(ok)) << ok;
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, test::ShellRequest::OpenUrl);
  EXPECT_EQ(asked[0].target, "http://www.example.com/support/");
  // Besides other schemes, this covers http without a host, a bare path, the empty string and a
  // space inside the host.
  for (const char* bad : {"mailto:someone@example.com", "file:///etc/passwd", "javascript:alert(1)",
                          "ftp://example.com/", "http://", "/usr/bin/xterm", "", "http://exa mple.com/"}) {
    EXPECT_FALSE(OpenUrl(bad)) << bad;
  }
  EXPECT_EQ(asked.size(), 2u);  // refused before anything was asked of the desktop
  int refusals = 0;
  for (auto& l : trace) refusals += l.find("refused") != std::string::npos;
  // One trace line for each of the eight bad addresses; the two good ones add none.
  EXPECT_EQ(refusals, 8);
}

TEST(Shell, HelpFileOnlyFromTheProgramFolder) {
  const std::string home = TempDir();
  ASSERT_FALSE(home.empty());
  setenv("TAVREL_HOME", home.c_str(), 1);
  std::vector<std::string> opened;
  test::SetShellHook([&](const test::ShellRequest& r) {
    EXPECT_EQ(r.kind, test::ShellRequest::OpenFile);
    opened.push_back(r.target);
    return test::ShellAnswer::Done;
  });
  ScopeExit reset{[&] {
    test::SetShellHook(nullptr);
    unsetenv("TAVREL_HOME");
    std::filesystem::remove_all(home);
  }};
  std::filesystem::create_directories(home + "/data/help");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // asked for.
  std::ofstream(home + "/data/help/tavrel.html") << "<html></html>";
  // This file exists, and "../secret.html" leads to it from the data folder, so the refusals below
  // are not for want of a file.
  std::ofstream(home + "/secret.html") << "x";
  EXPECT_TRUE(OpenHelpFile("help/tavrel.html"));
  EXPECT_TRUE(OpenHelpFile("help\\tavrel.html"));
  EXPECT_FALSE(OpenHelpFile("../secret.html"));
  EXPECT_FALSE(OpenHelpFile(home + "/secret.html"));
  EXPECT_FALSE(OpenHelpFile("help/missing.html"));
  // Both spellings, with slash and with backslash, give the same full path; the three refused
  // names never reached the hook.
  EXPECT_EQ(opened, (std::vector<std::string>(2, home + "/data/help/tavrel.html")));
}

TEST(Shell, StartedProgramGetsItsArgumentsUnsplit) {
  const std::string dir = TempDir();
  ASSERT_FALSE(dir.empty());
  ScopeExit clean{[&] { std::filesystem::remove_all(dir); }};
  const std::string spaced = dir + "/a file with spaces.txt";
  const std::string quoted = dir + "/it's \"quoted\" $HOME;x.txt";
  ASSERT_TRUE(StartProgram("touch", {spaced, quoted}));
  // StartProgram does not wait for the program to finish, so the files have to be waited for.
  ASSERT_TRUE(PumpWaitUntil(
      [&] { return std::filesystem::exists(spaced) && std::filesystem::exists(quoted); }, 20s));
  size_t entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 2u);  // no "a", "file", ... and no shell at work
  EXPECT_FALSE(StartProgram(dir + "/no such program", {}));
  EXPECT_FALSE(StartProgram("", {}));

  // A hook sees the request and may answer for the desktop.
  test::SetShellHook([](const test::ShellRequest& r) {
    EXPECT_EQ(r.args, (std::vector<std::string>{"/x y/Label5.INF"}));
    return r.target == "etikon" ? test::ShellAnswer::Failed : test::ShellAnswer::Done;
  });
  // Set only now, since the starts above had to reach the real system without a hook.
  ScopeExit reset{[] { test::SetShellHook(nullptr); }};
  EXPECT_FALSE(StartProgram("etikon", {"/x y/Label5.INF"}));
  EXPECT_TRUE(StartProgram("other", {"/x y/Label5.INF"}));
}

// A watched program's end is told with its status and its last error
// output, from the queue once the process's own callback has returned: the
// program may show a box then, whose loop would otherwise delete the process
// under its own signal. The callbacks are the socket activations the
// process's end arrives by; a filter delivers them itself to count them.
TEST(Shell, AWatchedProgramsEndIsToldOutsideTheProcesssCallback) {
  struct SocketCallbacks : QObject {
    int running = 0;
    bool eventFilter(QObject* target, QEvent* e) override {
      if (e->type() != QEvent::SockAct) return false;
      // Counts up around the delivery, so the value is above 0 for as long as code called from a
      // socket activation runs, nested loops included.
      ++running;
      target->event(e);
      --running;
      // The event was delivered by hand above; returning true keeps Qt from delivering it a second
      // time.
      return true;
    }
  } callbacks;
  qApp->installEventFilter(&callbacks);
  ScopeExit unfilter{[&] { qApp->removeEventFilter(&callbacks); }};
  struct Case {
    const char* script;
    int status;
    std::string errors;
  };
  // A normal end gives its exit code, with error output kept to its last newline; the shell that
  // kills itself by a signal gives -1.
  for (const Case& c : {Case{"exit 0", 0, ""}, Case{"echo 'no driver here' >&2; exit 3", 3, "no driver here\n"},
                        Case{"kill -SEGV $$", -1, ""}}) {
    bool told = false;
    // The starting values match no expected result, so a pass means the callback wrote them.
    int status = -2, inCallback = -1;
    std::string errors;
    ASSERT_TRUE(StartWatchedProgram("/bin/sh", {"-c", c.script}, {}, [&](int s, const std::string&, const std::string& e) {
      told = true;
      status = s;
      errors = e;
      inCallback = callbacks.running;
    }));
    ASSERT_TRUE(PumpWaitUntil([&] { return told; }, 20s)) << c.script;
    EXPECT_EQ(status, c.status) << c.script;
    EXPECT_EQ(errors, c.errors) << c.script;
    EXPECT_EQ(inCallback, 0) << c.script;
  }
}

// The open dialog for several files is answered by its own hook; a test that
// only set the single-file hook gets that one path back.
TEST(FileDialogs, SeveralFilesComeFromTheirHookOrFromTheSingleFileHook) {
  ScopeExit reset{[] {
    test::SetOpenFilesHook(nullptr);
    test::SetFileDialogHook(nullptr);
  }};
  FileDialogRequest request;
  request.save = false;
  request.filter = "Audio (*.wav;*.mp3)|*.wav;*.mp3||";
  std::string seenFilter;
  // The return type is spelled out because the body returns a plain vector while the hook's answer
  // is optional.
  test::SetOpenFilesHook([&](const FileDialogRequest& r) -> std::optional<std::vector<std::string>> {
    seenFilter = r.filter;
    return std::vector<std::string>{"/tmp/a.wav", "/tmp/b.mp3"};
  });
  auto many = RunOpenFilesDialog(nullptr, request);
  ASSERT_TRUE(many);
  EXPECT_EQ(*many, (std::vector<std::string>{"/tmp/a.wav", "/tmp/b.mp3"}));
  EXPECT_EQ(seenFilter, request.filter);

  // With this hook gone, the request falls through to the single-file hook, whose one path comes
  // back as a list of one.
  test::SetOpenFilesHook(nullptr);
  test::SetFileDialogHook([](const FileDialogRequest&) { return std::optional<std::string>("/tmp/one.wav"); });
  many = RunOpenFilesDialog(nullptr, request);
  ASSERT_TRUE(many);
  EXPECT_EQ(*many, std::vector<std::string>{"/tmp/one.wav"});

  // An empty answer from the single-file hook comes out as no result at all, not as an empty list.
  test::SetFileDialogHook([](const FileDialogRequest&) { return std::optional<std::string>(); });
  EXPECT_FALSE(RunOpenFilesDialog(nullptr, request));
}
