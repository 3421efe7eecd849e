/*
 * Works out the host and port of the HTTP proxy from the environment. ReadDesktopProxy picks the
 * variable, and ParseProxySetting cuts the text down to host and port; a result with enable 0
 * means no proxy.
 */
#include "platform/net/desktop_proxy.h"

#include <cstdlib>

namespace plat {

DesktopProxy ParseProxySetting(std::string_view text) {
  if (const auto scheme = text.find("://"); scheme != std::string_view::npos) {
    text.remove_prefix(scheme + 3);
    if (const auto slash = text.find('/'); slash != std::string_view::npos) text = text.substr(0, slash);
    if (const auto at = text.rfind('@'); at != std::string_view::npos) text.remove_prefix(at + 1);
  }
  if (text.find('=') != std::string_view::npos) {
    const auto http = text.find("http=");
    if (http == std::string_view::npos) return {};
    text.remove_prefix(http + 5);
    if (const auto end = text.find(';'); end != std::string_view::npos) text = text.substr(0, end);
  }
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  DesktopProxy proxy;
  proxy.host = std::string(text.substr(0, colon));
  proxy.port = std::atoi(std::string(text.substr(colon + 1)).c_str());
  proxy.enable = 1;
  return proxy;
}

DesktopProxy ReadDesktopProxy() {
  const char* value = std::getenv("http_proxy");
  // An empty lower-case value counts as unset.
  if (value == nullptr || *value == '\0') value = std::getenv("HTTP_PROXY");
  if (value == nullptr) return {};
  return ParseProxySetting(value);
}

}  // namespace plat
