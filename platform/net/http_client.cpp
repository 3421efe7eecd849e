/*
 * Fetches http and https addresses through a libcurl loaded at run time. HttpPerform makes one
 * blocking transfer and collects the answer in memory up to a limit. HttpStream::Run drives a
 * transfer by its own loop and hands the data to a sink, which can refuse a block and so pause the
 * transfer until Resume. Both run on the calling thread, where libcurl calls the header and data
 * callbacks; other threads reach them only through atomic flags, plus a wake-up for streams. A
 * callback stops a transfer by returning a wrong byte count, so the code after the transfer must
 * tell such a stop from a real error.
 */
#include "platform/net/http_client.h"

// The library is loaded at the first transfer (its dozen and more
// dependencies would otherwise be mapped and relocated at every start of the
// program): the calls go through the table below, not the header's
// type-checking macros.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <mutex>
#include <string_view>

#include "platform/core/clock.h"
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
  // Set when the functions above were all found; HttpPerform needs no others.
  bool ok = false;
  // The multi interface and pausing, for the streams.
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_poll)(CURLM*, curl_waitfd*, unsigned, int, int*) = nullptr;
  CURLMcode (*multi_wakeup)(CURLM*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLcode (*easy_pause)(CURL*, int) = nullptr;
  bool multiOk = false;
};

template <typename Fn>
bool Bind(void* lib, const char* name, Fn* out) {
  *out = reinterpret_cast<Fn>(::dlsym(lib, name));
  // A missing symbol gives false, which ends the caller's chain of && there.
  return *out != nullptr;
}

// The static local is initialised once even when several threads come first together. The outcome
// is kept, so a failed load is not tried again, and the library is not closed, so the pointers
// stay valid.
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
    // Must come before the first handle is made; inside the static's initialiser it runs just
    // once.
    if (a.ok) a.global_init(CURL_GLOBAL_DEFAULT);
    // Kept apart from ok so that a library without some multi functions still serves HttpPerform;
    // only streams are then refused.
    a.multiOk = a.ok && Bind(lib, "curl_multi_init", &a.multi_init) &&
                Bind(lib, "curl_multi_add_handle", &a.multi_add_handle) &&
                Bind(lib, "curl_multi_remove_handle", &a.multi_remove_handle) &&
                Bind(lib, "curl_multi_perform", &a.multi_perform) && Bind(lib, "curl_multi_poll", &a.multi_poll) &&
                Bind(lib, "curl_multi_wakeup", &a.multi_wakeup) &&
                Bind(lib, "curl_multi_info_read", &a.multi_info_read) &&
                Bind(lib, "curl_multi_cleanup", &a.multi_cleanup) && Bind(lib, "curl_easy_pause", &a.easy_pause);
    return a;
  }();
  return api;
}


// What the callbacks of one HttpPerform call share. It lives on that call's stack, and body points
// into the response being built.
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
  // A count other than n makes libcurl end with CURLE_WRITE_ERROR; HttpPerform looks at the abort
  // flag to report this as aborted.
  if (t->abort != nullptr && t->abort->load()) return 0;
  if (!t->headersOnly) return n;
  const std::string_view line(data, n);
  // "location:" has 9 characters, and header names may come in any case.
  if (line.size() >= 9 && (line[0] == 'L' || line[0] == 'l')) {
    std::string name(line.substr(0, 9));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "location:") t->location = true;
  }
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    Curl().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // Mirrors libcurl's own choice to follow. With one redirect left, a 302 with a Location is
    // passed over and the count drops to 0; a second such 302 is then the final answer and ends
    // the transfer.
    const bool followed = status >= 300 && status < 400 && t->location && t->redirectsLeft > 0;
    // Cleared for the next answer's headers, which come through this same callback.
    t->location = false;
    if (followed) {
      --t->redirectsLeft;
      return n;
    }
    if (status >= 100 && status < 200) return n;  // an interim answer
    // Lets HttpPerform count the write error caused by the 0 below as success.
    t->headersDone = true;
    return 0;  // ends the transfer
  }
  return n;
}

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Checked before appending: with a limit of 100 and 90 bytes held, a block of 20 is refused
  // whole, while a block of 10 still fits.
  if (t->body->size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->body->append(data, n);
  return n;
}

// libcurl calls this also while no data flows, so an abort is noticed during a silent wait. A
// non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->abort != nullptr && t->abort->load() ? 1 : 0;
}


// The scheme in any case ("HTTP://" is an http address).
// The request's headers and proxy on the handle; the header list it returns
// is the caller's to free once the transfer ended.
curl_slist* SetHeadersAndProxy(const CurlApi& api, CURL* curl, const HttpRequest& request) {
  curl_slist* headers = nullptr;
  // slist_append copies the text, so the temporary string may go. libcurl does not copy the list
  // itself, which is why it must outlive the transfer.
  for (const auto& [name, value] : request.headers) headers = api.slist_append(headers, (name + ": " + value).c_str());
  if (headers != nullptr) api.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (!request.proxy.host.empty()) {
    api.easy_setopt(curl, CURLOPT_PROXY, request.proxy.host.c_str());
    // easy_setopt is variadic and reads a long here; an int passed without the cast could be read
    // wrongly.
    api.easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(request.proxy.port));
    api.easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    if (!request.proxy.user.empty()) {
      api.easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxy.user.c_str());
      api.easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxy.password.c_str());
      // Lets libcurl choose among the authentication methods the proxy offers.
      api.easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY));
    }
  } else {
    api.easy_setopt(curl, CURLOPT_PROXY, "");  // not the environment's: the caller decides
  }
  return headers;
}

bool AllowedScheme(const std::string& url) {
  std::string scheme = url.substr(0, url.find(':'));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

}  // namespace

HttpResponse HttpPerform(const HttpRequest& request, const std::atomic<bool>* abort) {
  HttpResponse response;
  // Tested before Curl(), so a refused address does not load the library.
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
  // The values follow the order of Transfer's fields; moving a field there means changing this
  // line.
  Transfer transfer{&response.body, request.maxAnswerBytes, false, abort, curl, request.headersOnly};
  // Must start at the same number as CURLOPT_MAXREDIRS, or OnHeader would take the wrong answer
  // for the final one.
  transfer.redirectsLeft = request.maxRedirects;
  curl_slist* aliases = nullptr;
  if (request.icyStatusLine) {
    // Some radio servers open their answer with this line instead of an HTTP one; the alias makes
    // libcurl read it as a normal 200 answer.
    aliases = api.slist_append(aliases, "ICY 200 OK");
    api.easy_setopt(curl, CURLOPT_HTTP200ALIASES, aliases);
  }
  // With no redirects allowed, a 3xx answer is handed back as it is.
  if (request.maxRedirects > 0) {
    api.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    // AllowedScheme saw only the first address; this holds the redirect targets to the same
    // schemes.
    api.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
  // threads.
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An aborted transfer does not wait for a name lookup still running.
  api.easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  api.easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  api.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  api.easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this OnProgress would not run.
  api.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (request.method == "POST") {
    api.easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so request.body must stay unchanged until the transfer ends.
    // The size is given so that a body holding zero bytes is sent whole.
    api.easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    api.easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  curl_slist* headers = SetHeadersAndProxy(api, curl, request);
  const CURLcode rc = api.easy_perform(curl);
  long status = 0;
  // Stays 0 when no answer came.
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  // The order of these tests matters: stops made by the callbacks arrive as general libcurl
  // errors, so the flags are looked at before the error code is taken at its word.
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
    // A receive error counts as cut short only once a status has arrived; before that it is a
    // plain failure.
    response.outcome = HttpResponse::Outcome::kCutShort;
    response.error = api.easy_strerror(rc);
  } else {
    response.outcome = HttpResponse::Outcome::kFailed;
    response.error = api.easy_strerror(rc);
  }
  if (response.outcome != HttpResponse::Outcome::kOk) {
    // A partial body is not handed out, but the status stays for the caller.
    response.body.clear();
    Trace("http: transfer ended (%d) %s\n", static_cast<int>(response.outcome), response.error.c_str());
  }
  if (headers != nullptr) api.slist_free_all(headers);
  if (aliases != nullptr) api.slist_free_all(aliases);
  api.easy_cleanup(curl);
  return response;
}

// ---------------------------------------------------------------------------
// Streams

struct HttpStream::State {
  // Guards multi only; the flags are atomic. Nothing here sets abort or declared back to false, so
  // an aborted stream stays aborted.
  std::mutex mutex;
  CURLM* multi = nullptr;  // while Run runs
  std::atomic<bool> abort{false};
  std::atomic<bool> resume{false};
  std::atomic<bool> declared{false};

  // Wakes the running transfer's poll.
  void Wake() {
    // Run clears multi under this lock before it destroys the handle, so the wake-up cannot reach
    // a destroyed one.
    std::lock_guard lock(mutex);
    if (multi != nullptr) Curl().multi_wakeup(multi);
  }
};

namespace {

// The longest single wait in Run's loop, and so about how late a stall can be noticed; Wake cuts
// the wait short.
constexpr int kStreamPollMs = 100;

// The state of one Run. The callbacks run inside libcurl calls made by Run's own thread, so plain
// fields are enough.
struct StreamTransfer {
  HttpStream::State* state = nullptr;
  const HttpStream::Sink* sink = nullptr;
  CURL* curl = nullptr;
  int redirectsLeft = 0;
  bool location = false;
  bool final = false;     // the final answer's headers are in
  int status = 0;         // its status
  bool paused = false;    // the sink had no room
  uint64_t lastActivityMs = 0;
};

std::size_t OnStreamHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<StreamTransfer*>(user);
  const std::size_t n = size * count;
  if (t->state->abort.load()) return 0;
  // Headers count as activity too, so a chain of redirects does not add up to a stall.
  t->lastActivityMs = GetTickCount64();
  const std::string_view line(data, n);
  if (line.size() >= 9 && (line[0] == 'L' || line[0] == 'l')) {
    std::string name(line.substr(0, 9));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "location:") t->location = true;
  }
  if (line != "\r\n" && line != "\n") return n;
  long status = 0;
  Curl().easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  const bool followed = status >= 300 && status < 400 && t->location && t->redirectsLeft > 0;
  t->location = false;
  if (followed) {
    --t->redirectsLeft;
    return n;
  }
  if (status >= 100 && status < 200) return n;  // an interim answer
  // From here on OnStreamData passes bytes to the sink. For a 404 the 0 returned below ends the
  // transfer, and Run reports kOk with status 404, so callers must look at the status.
  t->final = true;
  t->status = static_cast<int>(status);
  // Only a 2xx answer's body is the stream.
  return status >= 200 && status < 300 ? n : 0;
}

std::size_t OnStreamData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<StreamTransfer*>(user);
  const std::size_t n = size * count;
  if (t->state->abort.load()) return 0;
  // Returning n counts the bytes as taken, so the transfer goes on to the next answer.
  if (!t->final) return n;  // the body of an answer that is not the stream
  if (!t->state->declared.load()) {
    // libcurl gives -1 when the answer names no length, as with an endless broadcast.
    curl_off_t length = -1;
    Curl().easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0) t->state->declared = true;
  }
  // A refused block is kept by libcurl and delivered again after the pause, so the sink must take
  // a block whole or not at all.
  if (n > 0 && !(*t->sink)(data, n)) {
    t->paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  t->lastActivityMs = GetTickCount64();
  return n;
}

}  // namespace

HttpStream::HttpStream() : state_(std::make_shared<State>()) {}
HttpStream::~HttpStream() = default;

void HttpStream::Abort() {
  // The flag is set before the wake-up; the other way round the loop could wake, see nothing and
  // go back to waiting.
  state_->abort = true;
  state_->Wake();
}

void HttpStream::Resume() {
  // May come before Run has noted the pause. The flag then stays set until the loop sees the
  // pause, so room made in between is not missed; at worst the sink is asked once too often.
  state_->resume = true;
  state_->Wake();
}

bool HttpStream::HadDeclaredLength() const { return state_->declared.load(); }

HttpResponse HttpStream::Run(const HttpRequest& request, const Sink& sink) {
  HttpResponse response;
  if (!AllowedScheme(request.url)) {
    response.outcome = HttpResponse::Outcome::kRefused;
    response.error = "only http and https addresses are fetched";
    return response;
  }
  const CurlApi& api = Curl();
  // Streams need both groups of functions.
  if (!api.ok || !api.multiOk) {
    response.error = "the HTTP library (libcurl) cannot be loaded";
    return response;
  }
  // Covers an Abort that came before Run, which had no transfer to wake.
  if (state_->abort.load()) {
    response.outcome = HttpResponse::Outcome::kAborted;
    return response;
  }
  CURL* curl = api.easy_init();
  CURLM* multi = api.multi_init();
  // Either may fail alone, so the one that was made is released.
  if (curl == nullptr || multi == nullptr) {
    if (curl != nullptr) api.easy_cleanup(curl);
    if (multi != nullptr) api.multi_cleanup(multi);
    response.error = "no transfer handle";
    return response;
  }
  StreamTransfer t;
  t.state = state_.get();
  t.sink = &sink;
  t.curl = curl;
  t.redirectsLeft = request.maxRedirects;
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
  api.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  api.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
  // No limit on the total time is set, since a stream may play for hours; the stall test in the
  // loop takes its place.
  api.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  api.easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnStreamHeader);
  api.easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  api.easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnStreamData);
  api.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_slist* headers = SetHeadersAndProxy(api, curl, request);
  api.multi_add_handle(multi, curl);
  {
    // From here Wake can reach the transfer. An Abort just before this wakes nothing, but the loop
    // tests the flag before its first wait.
    std::lock_guard lock(state_->mutex);
    state_->multi = multi;
  }
  // The clock starts before the connection is made, so connecting counts towards the stall time as
  // well.
  t.lastActivityMs = GetTickCount64();
  bool aborted = false, stalled = false, done = false;
  CURLcode rc = CURLE_OK;
  while (true) {
    if (state_->abort.load()) {
      aborted = true;
      break;
    }
    // paused is tested first so that a resume request is used up only when there is a pause to
    // end.
    if (t.paused && state_->resume.exchange(false)) {
      // Cleared before easy_pause, which may deliver the kept block at once; if the sink refuses
      // again, OnStreamData sets paused and that must not be overwritten.
      t.paused = false;
      t.lastActivityMs = GetTickCount64();
      api.easy_pause(curl, CURLPAUSE_CONT);
    }
    int running = 0;
    api.multi_perform(multi, &running);
    // There is one transfer on this handle, so 0 means it ended; its result comes only through the
    // message queue.
    if (running == 0) {
      int left = 0;
      while (CURLMsg* msg = api.multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
      done = true;
      break;
    }
    // While paused the sink is what holds things up, not the server, so the time does not count. A
    // time-out of 0 or less turns the test off.
    if (request.stallTimeoutMs > 0 && !t.paused &&
        GetTickCount64() - t.lastActivityMs >= static_cast<uint64_t>(request.stallTimeoutMs)) {
      stalled = true;
      break;
    }
    // Returns early on network activity or a wake-up.
    api.multi_poll(multi, nullptr, 0, kStreamPollMs, nullptr);
  }
  {
    // Must happen before multi_cleanup below, so that a late Abort or Resume finds nullptr.
    std::lock_guard lock(state_->mutex);
    state_->multi = nullptr;
  }
  long status = 0;
  api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  response.status = t.final ? t.status : static_cast<int>(status);
  // The flag is read again because a callback that saw the abort ends the transfer through running
  // == 0, with aborted still false.
  if (aborted || state_->abort.load()) {
    response.outcome = HttpResponse::Outcome::kAborted;
  } else if (stalled) {
    response.outcome = HttpResponse::Outcome::kTimedOut;
    char text[64];
    // 15000 gives "15 seconds", 2500 gives "2.5 seconds".
    if (request.stallTimeoutMs % 1000 == 0) {
      std::snprintf(text, sizeof text, "nothing came for %ld seconds", request.stallTimeoutMs / 1000);
    } else {
      std::snprintf(text, sizeof text, "nothing came for %.1f seconds", static_cast<double>(request.stallTimeoutMs) / 1000.0);
    }
    response.error = text;
  } else if (done && (rc == CURLE_OK || (t.final && rc == CURLE_WRITE_ERROR && (t.status < 200 || t.status >= 300)))) {
    // Also reached for a final answer outside 2xx, whose write error OnStreamHeader caused on
    // purpose. After a 2xx answer a write error is a real failure.
    response.outcome = HttpResponse::Outcome::kOk;
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    response.outcome = HttpResponse::Outcome::kTimedOut;
    response.error = api.easy_strerror(rc);
  } else if (rc == CURLE_PARTIAL_FILE || (rc == CURLE_RECV_ERROR && t.final)) {
    response.outcome = HttpResponse::Outcome::kCutShort;
    response.error = api.easy_strerror(rc);
  } else {
    response.outcome = HttpResponse::Outcome::kFailed;
    response.error = api.easy_strerror(rc);
  }
  if (response.outcome != HttpResponse::Outcome::kOk)
    Trace("http: stream ended (%d) %s\n", static_cast<int>(response.outcome), response.error.c_str());
  // The transfer is taken off the multi handle before either is destroyed, as libcurl asks; the
  // lists go last because the handle still points to them.
  api.multi_remove_handle(multi, curl);
  api.easy_cleanup(curl);
  api.multi_cleanup(multi);
  if (headers != nullptr) api.slist_free_all(headers);
  if (aliases != nullptr) api.slist_free_all(aliases);
  return response;
}

// Encodes byte by byte, so a UTF-8 character becomes several escapes: "a b&" gives "a+b%26", and
// "é" gives "%C3%A9".
std::string UrlEncodeForm(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // unsigned matters: as a signed char, a byte above 127 would make c >> 4 negative and index
  // outside kHex.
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
