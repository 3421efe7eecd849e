#pragma once
// The desktop's proxy for plain HTTP: the `http_proxy` environment value
// (or `HTTP_PROXY`), read by the rules of a browser proxy setting:
// - a list of per-protocol entries ("http=gate:8080;ftp=other:21") gives
//   the text after "http=" up to the next ";"; without an http entry there
//   is no proxy;
// - the text is host ":" port; without ":" there is no proxy.
// A leading "scheme://", user information ("user:pw@") and a trailing path
// of an environment address are taken off first; the user information is
// never kept.
#include <string>
#include <string_view>

namespace plat {

struct DesktopProxy {
  int enable = 0;
  std::string host;
  int port = 0;
};

DesktopProxy ParseProxySetting(std::string_view text);
DesktopProxy ReadDesktopProxy();

}  // namespace plat
