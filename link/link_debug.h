#pragma once
// The trace window of the equipment link. Every frame sent and received,
// the attention answers and the transactions' retry and error lines go to
// the log file "SerialLog.txt" in the process's current folder; at debug level
// 2 they are also shown in the window, which keeps at most about 500 lines.
// The window also shows the model name last read from the equipment.
//
// With the window layer running, the window is a modeless dialog ("debug")
// with the log, four buttons that do nothing, and the model name; the
// dialog is made above the link (linkdebug/), through the screen factory.
// Without it (no factory installed, or no user-interface thread) the window
// is only its log and model texts, kept here.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/message.h"

class CLinkDebugDlg {
 public:
  static constexpr const char* kLogFileName = "SerialLog.txt";
  static constexpr int kMaxLines = 500;     // more than this and ...
  static constexpr int kDroppedLines = 100; // ... the first 100 lines go
  static constexpr int kPosX = 0;
  static constexpr int kPosY = 80;
  // The controls of the dialog.
  static constexpr plat::UINT kIdLog = 1005;
  static constexpr plat::UINT kIdMd = 1006;
  static constexpr plat::UINT kIdFade = 1007;
  static constexpr plat::UINT kIdTocEdit = 1008;
  static constexpr plat::UINT kIdSfEdit = 1009;
  static constexpr plat::UINT kIdModel = 1010;

  // The dialog on the screen. Queue* may be called from any thread: the
  // texts reach the dialog through the user-interface thread's queue, in the
  // order of the calls, and a dialog destroyed meanwhile ignores them. The
  // others run on the user-interface thread.
  class Screen {
   public:
    virtual ~Screen() = default;
    virtual void QueueAppend(std::string text) = 0;
    virtual void QueueModelText(std::string text) = 0;
    virtual std::string GetLogText() const = 0;
    virtual std::string GetModelText() const = 0;
    virtual plat::HWND GetSafeHwnd() const = 0;
    virtual void DestroyWindow() = 0;
  };
  // Makes and shows the dialog: false when it could not be created; `out`
  // stays empty where there is no user-interface thread to show it on.
  using ScreenFactory = bool (*)(std::shared_ptr<Screen>* out);
  // Installed once by the program (InstallLinkDebugScreen); null removes it.
  static void SetScreenFactory(ScreenFactory factory);

  // Creates (or empties) the log file in the process's current folder. The
  // file is never opened through a symbolic link; where it cannot be made
  // (a folder that cannot be written) nothing is logged to a file.
  CLinkDebugDlg();
  // On the user-interface thread when the window is on the screen.
  virtual ~CLinkDebugDlg();
  CLinkDebugDlg(const CLinkDebugDlg&) = delete;
  CLinkDebugDlg& operator=(const CLinkDebugDlg&) = delete;

  // Creates the window. With the screen factory installed, on the
  // user-interface thread of a running window layer: the dialog, owned by
  // nobody, at (0, 80) in its own size, shown.
  bool Create();
  // Destroys the window (the log file stays open until destruction).
  void DestroyWindow();
  bool HasWindow() const;
  // The dialog on the screen; null without one.
  plat::HWND GetSafeHwnd() const;

  // Writes `text` to the log file as it is, at once; at a level above 1,
  // when the window exists, also appends it to the window's log. Any
  // thread: the dialog gets the text through the user-interface thread's
  // queue, in the order of the calls.
  void AppendLog(std::string_view text, int level);
  // The model name field. Any thread, as AppendLog.
  void SetModelText(std::string_view text);

  // What the window shows (its log and its model field). With the dialog
  // on the screen: its fields, read on the user-interface thread (the texts
  // queued for it count once the queue has been handled).
  std::string GetLogText() const;
  std::string GetModelText() const;
  // The full path of the log file, empty when it could not be created.
  const std::string& LogPath() const { return m_strLogPath; }
  bool IsLogOpen() const { return m_pLog != nullptr; }

 private:
  mutable std::mutex m_lock;
  std::FILE* m_pLog = nullptr;
  std::string m_strLogPath;
  bool m_bWindow = false;
  std::shared_ptr<Screen> m_pScreen;  // queued texts hold it weakly
  // Without a dialog: the window's texts.
  std::string m_strLog;  // the log edit's text
  int m_nLines = 1;      // its line count as the edit counts them
  std::string m_strModel;
};
