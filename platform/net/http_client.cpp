#include "platform/net/http_client.h"

// The library is loaded at the first transfer (its dozen and more
// dependencies would otherwise be mapped and relocated at every start of the
// program): the calls go through the table below, not the header's
// type-checking macros.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <mutex>
#include <string_view>

#include "platform/core/trace.h"

namespace plat {
namespace {

// The functions used here, from the library loaded once; null members when
// it could not be loaded.
struct CurlApi {
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  bool ok = false;
};

template <typename Fn>
bool Bind(void* lib, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(::dlsym(lib, name));
  return *out != nullptr;
}

const CurlApi& Curl() {
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return a;
    a.ok = Bind(lib, "curl_global_init", &a.global_init) && Bind(lib, "curl_easy_init", &a.easy_init) &&
           Bind(lib, "curl_easy_setopt", &a.easy_setopt) && Bind(lib, "curl_easy_getinfo", &a.easy_getinfo) &&
           Bind(lib, "curl_easy_perform", &a.easy_perform) && Bind(lib, "curl_easy_cleanup", &a.easy_cleanup) &&
           Bind(lib, "curl_easy_strerror", &a.easy_strerror) && Bind(lib, "curl_slist_append", &a.slist_append) &&
           Bind(lib, "curl_slist_free_all", &a.slist_free_all);
    if (a.ok) a.global_init(CURL_GLOBAL_DEFAULT);
    return a;
  }();
  return api;
}


struct Transfer {
  std::string* body = nullptr;
  std::size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* abort = nullptr;
  CURL* curl = nullptr;
  bool headersOnly = false;
  bool headersDone = false;
  bool location = false;  // the answer being read names a new address
  int redirectsLeft = 0;
};

// In headers-only mode, ends the transfer at the blank line behind the
// headers of the answer that is not followed elsewhere.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->abort != nullptr && t->abort->load()) return 0;
  if (!t->headersOnly) return n;
  const std::string_view line(data, n);
  if (line.size() >= 9 && (line[0] == 'L' || line[0] == 'l')) {
    std::string name(line.substr(0, 9));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "location:") t->location = true;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    Curl().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    const bool followed = status >= 300 && status < 400 && t->location && t->redirectsLeft > 0;
    t->location = false;
    if (followed) {
      --t->redirectsLeft;
      return n;
    }
    if (status >= 100 && status < 200) return n;  // an interim answer
    t->headersDone = true;
    return 0;  // ends the transfer
  }
  return n;
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->body->size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->body->append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort != nullptr && t->abort->load() ? 1 : 0;
}


// The scheme in any case ("HTTP://" is an http address).
bool AllowedScheme(const std::string& url) {
  std::string scheme = url.substr(0, url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

}  // namespace

HttpResponse HttpPerform(const HttpRequest& request, const std::atomic<bool>* abort) {
  HttpResponse response;
  if (!AllowedScheme(request.url)) {
    response.outcome = HttpResponse::Outcome::kRefused;
    response.error = "only http and https addresses are fetched";
    return response;
  }
  const CurlApi& api = Curl();
  if (!api.ok) {
    response.error = "the HTTP library (libcurl) cannot be loaded";
    return response;
  }
  CURL* curl = api.easy_init();
  if (curl == nullptr) {
    response.error = "no transfer handle";
    return response;
  }
  Transfer transfer{&response.body, request.maxAnswerBytes, false, abort, curl, request.headersOnly};
  transfer.redirectsLeft = request.maxRedirects;
  curl_slist* aliases = nullptr;
  if (request.icyStatusLine) {
    aliases = api.slist_append(aliases, "ICY 200 OK");
    api.easy_setopt(curl, CURLOPT_HTTP200ALIASES, aliases);
  }
  if (request.maxRedirects > 0) {
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (request.method == "POST") {
    api.easy_setopt(curl, CURLOPT_POST, 1L);
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = api.slist_append(headers, (name + ": " + value).c_str());
  if (headers != nullptr) api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!request.proxy.host.empty()) {
    api.easy_setopt(curl, CURLOPT_PROXY, request.proxy.host.c_str());
    api.easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(request.proxy.port));
    api.easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    if (!request.proxy.user.empty()) {
      api.easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxy.user.c_str());
      api.easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxy.password.c_str());
      api.easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    }
  } else {
    api.easy_setopt(curl, CURLOPT_PROXY, "");  // not the environment's: the caller decides
  }
  const CURLcode rc = api.easy_perform(curl);
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  if (rc == CURLE_OK || (transfer.headersDone && rc == CURLE_WRITE_ERROR)) {
    response.outcome = HttpResponse::Outcome::kOk;
  } else if (rc == CURLE_ABORTED_BY_CALLBACK || (abort != nullptr && abort->load())) {
    response.outcome = HttpResponse::Outcome::kAborted;
  } else if (transfer.tooLarge) {
    response.outcome = HttpResponse::Outcome::kTooLarge;
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    response.outcome = HttpResponse::Outcome::kTimedOut;
    response.error = api.easy_strerror(rc);
  } else if (rc == CURLE_PARTIAL_FILE || (rc == CURLE_RECV_ERROR && response.status > 0)) {
    response.outcome = HttpResponse::Outcome::kCutShort;
    response.error = api.easy_strerror(rc);
  } else {
    response.outcome = HttpResponse::Outcome::kFailed;
    response.error = api.easy_strerror(rc);
  }
  if (response.outcome != HttpResponse::Outcome::kOk) {
    response.body.clear();
    Trace("http: transfer ended (%d) %s\n", static_cast<int>(response.outcome), response.error.c_str());
  }
  if (headers != nullptr) api.slist_free_all(headers);
  if (aliases != nullptr) api.slist_free_all(aliases);
  api.easy_cleanup(curl);
  return response;
}

std::string UrlEncodeForm(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace plat

// Only this file asked the header to leave out its type checks.
#undef CURL_DISABLE_TYPECHECK
