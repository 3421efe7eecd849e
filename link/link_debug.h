#pragma once
// The trace window of the equipment link. Every frame sent and received,
// the attention answers and the transactions' retry and error lines go to
// the log file "SerialLog.txt" in the program's data folder; at debug level
// 2 they are also shown in the window, which keeps at most about 500 lines.
// The window also shows the model name last read from the equipment.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

class CLinkDebugDlg {
 public:
  static constexpr const char* kLogFileName = "SerialLog.txt";
  static constexpr int kMaxLines = 500;     // more than this and ...
  static constexpr int kDroppedLines = 100; // ... the first 100 lines go
  static constexpr int kPosX = 0;
  static constexpr int kPosY = 80;

  // Creates (or empties) the log file in the program's data folder. The file
  // is never opened through a symbolic link.
  CLinkDebugDlg();
  virtual ~CLinkDebugDlg();
  CLinkDebugDlg(const CLinkDebugDlg&) = delete;
  CLinkDebugDlg& operator=(const CLinkDebugDlg&) = delete;

  // Creates the window at (0, 80) and shows it. The window is its log and
  // model texts; the screen view of them comes with the window layer's
  // dialogs and edit fields.
  bool Create();
  // Closes the window (the log file stays open until destruction).
  void DestroyWindow();
  bool HasWindow() const;

  // Writes `text` to the log file as it is; at a level above 1, when the
  // window exists, also appends it to the window's log. Any thread.
  void AppendLog(std::string_view text, int level);
  // The model name field.
  void SetModelText(std::string_view text);

  // What the window shows (its log and its model field).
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
  std::string m_strLog;  // the log edit's text
  int m_nLines = 1;      // its line count as the edit counts them
  std::string m_strModel;
};
