#pragma once
// Error boxes of the link ("Cannot start the communication thread.",
// "Device event not found."). The link knows no window: the application
// installs a handler that shows the text in a message box; without one the
// text goes to the trace.
#include <functional>
#include <string_view>

using LinkNoticeHandler = std::function<void(std::string_view text)>;

// Installs the handler for the whole process (nullptr: trace only).
void SetLinkNoticeHandler(LinkNoticeHandler handler);
// Shows `text` through the installed handler.
void ShowLinkNotice(std::string_view text);

namespace linktext {
inline constexpr const char* kSerialThreadStart = "Cannot start the communication thread.";
inline constexpr const char* kUsbThreadStart = "Cannot start the USB communication thread.";
inline constexpr const char* kCommThreadStart = "Cannot start the Comm communication thread.";
inline constexpr const char* kEventNotFound = "Device event not found.";
}  // namespace linktext
