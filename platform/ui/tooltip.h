#pragma once
// Tool tips: rectangles ("tools") of an owner window, each with a tip text
// that shows in a small window under the pointer once it has rested on the
// tool for the initial delay. The owner hands the control its mouse
// messages (RelayEvent, usually from PreTranslateMessage). A tool without a
// text of its own asks the owner for it when it shows: WM_NOTIFY with a
// ToolTipText record, code TTN_NEEDTEXT, idFrom = the tool id.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace plat {

// Control styles.
constexpr DWORD TTS_ALWAYSTIP = 0x01;  // tips also while the owner is inactive
constexpr DWORD TTS_NOPREFIX = 0x02;   // "&" shown as it is

constexpr int TTN_NEEDTEXT = -520;

// The request of TTN_NEEDTEXT: the owner fills `text` (code-page bytes).
struct ToolTipText {
  NMHDR hdr;
  std::string text;
};

class ToolTip {
 public:
  static constexpr UINT kInitialDelayMs = 500;
  static constexpr UINT kAutoPopMs = 5000;

  ToolTip();
  ~ToolTip();
  ToolTip(const ToolTip&) = delete;
  ToolTip& operator=(const ToolTip&) = delete;

  bool Create(HWND owner, DWORD style = 0);
  void DestroyWindow();
  bool IsWindow() const;
  HWND GetOwner() const;

  // rect in the owner's client coordinates; an empty text is asked of the
  // owner when the tip shows. A second tool with the same id replaces it.
  bool AddTool(UINT_PTR id, const RECT& rect, const std::string& text = {});
  void DelTool(UINT_PTR id);
  void SetToolRect(UINT_PTR id, const RECT& rect);
  void UpdateTipText(UINT_PTR id, const std::string& text);
  bool HasTool(UINT_PTR id) const;
  int GetToolCount() const;
  // Inactive controls show nothing (and hide what shows).
  void Activate(bool on);
  // Mouse moves and button messages of the owner or of its children.
  void RelayEvent(const MSG* msg);
  // Hides the tip now.
  void Pop();

  // Every tool with its rectangle and the text it would show (the owner is
  // asked for those without a text of their own), in id order.
  struct ToolInfo {
    UINT_PTR id;
    RECT rect;
    std::string text;
  };
  std::vector<ToolInfo> Tools();
  // Every tool-tip control that exists now (the screen's texts list their tools).
  static std::vector<ToolTip*> All();

  // The tip window, whether it shows, for which tool and with which text.
  HWND GetTipWindow() const;
  bool IsShown() const;
  UINT_PTR ShownTool() const;
  std::string ShownText() const;

  class TipWindow;

 private:
  friend class TipWindow;
  struct Tool {
    RECT rect;
    std::string text;
  };
  void OnTimer(UINT_PTR timer);
  void Show();
  std::string TextOf(UINT_PTR id, const Tool& tool);

  std::unique_ptr<TipWindow> tip_;
  HWND owner_ = nullptr;
  DWORD style_ = 0;
  bool active_ = true;
  std::map<UINT_PTR, Tool> tools_;
  bool hasCurrent_ = false;
  UINT_PTR current_ = 0;  // the tool under the pointer
  bool shown_ = false;
  UINT_PTR shownTool_ = 0;
  std::string shownText_;
  POINT lastScreen_;
};

}  // namespace plat
