/*
 * Answers CDDB commands over HTTP on the loopback interface, with faults that can be chosen per
 * disc id. Start binds the socket and launches the accept thread; Serve gives each connection a
 * worker that runs Handle. Handle reads one request, records it, has Respond build a Reply, sends
 * that and closes the connection. Commands and submissions work on the same entry table, so an
 * accepted submission can be queried afterwards. One mutex guards the table, the chosen answers
 * and the records; it is not recursive, so helpers that lock it must be called with it free.
 */
#include "sim/cddb_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sim {
namespace {

// Handle checks this before each read, so the buffer can end up to 4095 bytes above it. A request
// that reaches the limit is still answered if its head is complete, with whatever body has
// arrived.
constexpr std::size_t kRequestLimit = 256 * 1024;

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, so bytes above 127 go through
  // unsigned char first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Empty pieces are dropped: "a&&b" gives "a" and "b", and an empty string gives no pieces. Callers
// therefore check the count before they index.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string FormDecode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // '+' stands for a space in form encoding, so "cddb+query" becomes "cddb query". An escape
    // such as "%2F" becomes the single byte 0x2F, and a '%' without two characters behind it is
    // copied as it is.
    if (s[i] == '+') out += ' ';
    else if (s[i] == '%' && i + 2 < s.size()) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else out += s[i];
  }
  return out;
}

std::string Base64(const std::string& in) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Three bytes are packed into 24 bits and read back as four 6-bit indexes. "a:b" is 0x613A62,
    // which gives 24, 19, 41 and 34, so "YTpi".
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], k[v & 63]};
  }
  // One byte left over fills two characters and two '=' ("a" gives "YQ=="); two bytes fill three
  // characters and one '='. With nothing left, neither branch runs.
  if (i + 1 == in.size()) {
    const unsigned v = static_cast<unsigned char>(in[i]) << 16;
    out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
  } else if (i + 2 == in.size()) {
    const unsigned v = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
    out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
  }
  return out;
}

std::string DTitle(const CddbEntry& e) { return e.artist + " / " + e.title; }

// The fields of an xmcd text ("KEY=value" lines; repeated keys join).
std::map<std::string, std::string> XmcdFields(const std::string& body) {
  std::map<std::string, std::string> f;
  std::istringstream in(body);
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the '\n', so the '\r' of a CRLF ending would otherwise stay at the end
    // of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so a value may hold more of them. Appending lets a long value
    // run over several lines: "TTITLE0=Long " and "TTITLE0=name" give "Long name".
    f[line.substr(0, eq)] += line.substr(eq + 1);
  }
  return f;
}

}  // namespace

CddbResponder::CddbResponder() = default;
CddbResponder::~CddbResponder() { Stop(); }

// Call it only while the responder is stopped, because acceptThread_ must not be joinable when it
// is assigned. The socket and port are set before the thread starts, so Serve and its workers see
// them complete.
bool CddbResponder::Start(int port) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  // With port 0 the system picks the port, so the bound address is read back; the URLs are built
  // from this number.
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  stopping_ = false;
  acceptThread_ = std::thread([this] { Serve(); });
  return true;
}

// Returns at once when nothing is listening, so the destructor may run after an explicit Stop.
// Otherwise it returns only when the accept thread and the workers have ended.
void CddbResponder::Stop() {
  if (listenFd_ < 0) return;
  stopping_ = true;
  {
    // stopping_ is set before this lock is taken. A worker about to wait holds the mutex from its
    // test until it sleeps, so it either sees the change or gets the notification below.
    std::lock_guard<std::mutex> lock(mutex_);
    slowReleased_ = true;
  }
  slowCv_.notify_all();
  // The accept thread goes first because it alone appends to workers_, which has no lock. Once it
  // is joined, the list can be walked and cleared, and no poll is left on the socket closed below.
  if (acceptThread_.joinable()) acceptThread_.join();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
  ::close(listenFd_);
  listenFd_ = -1;
}

std::string CddbResponder::QueryUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/~cddb/cddb.cgi"; }
std::string CddbResponder::SubmitUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/~cddb/submit.cgi";
}

void CddbResponder::Add(const CddbEntry& entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  table_.push_back(entry);
}

void CddbResponder::SetAnswer(const std::string& discId, Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[discId] = answer;
}

void CddbResponder::SetAcceptSubmissions(bool accept) {
  std::lock_guard<std::mutex> lock(mutex_);
  acceptSubmissions_ = accept;
}

void CddbResponder::RequireProxyCredentials(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Respond compares the whole header value with this string, so user "a" and password "b" demand
  // exactly "Basic YTpi". Even two empty strings give "Basic Og==", so a call here always turns
  // the check on.
  proxyAuth_ = "Basic " + Base64(user + ":" + password);
}

void CddbResponder::ReleaseSlow() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag stays set, so slow queries that arrive later are not held either.
    slowReleased_ = true;
  }
  slowCv_.notify_all();
}

// Returns a copy made under the lock, so the caller can walk it while workers go on recording.
std::vector<CddbResponder::Seen> CddbResponder::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

std::vector<CddbEntry> CddbResponder::Submissions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return submissions_;
}

// False means the file could not be opened, a "disc" line has fewer than two words, a line comes
// before the first "disc", or an answer name is unknown. Entries read before a bad line stay in
// the table.
bool CddbResponder::LoadTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  CddbEntry* cur = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Only the first space separates, so "track Blue Sky" gives the key "track" and the value
    // "Blue Sky". A line without a space is a key with an empty value.
    const auto sp = line.find(' ');
    const std::string key = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    if (key == "disc") {
      const auto parts = Split(rest, ' ');
      if (parts.size() < 2) return false;
      table_.push_back(CddbEntry{parts[0], parts[1], "", "", "", {}});
      // push_back may move the entries, so the pointer is taken anew after each one. The lock held
      // over the whole loop keeps Add and submissions from moving them in between.
      cur = &table_.back();
    } else if (cur == nullptr) {
      return false;
    } else if (key == "artist") cur->artist = rest;
    else if (key == "title") cur->title = rest;
    else if (key == "genre") cur->genre = rest;
    else if (key == "track") cur->tracks.push_back(rest);
    else if (key == "answer") {
      static const std::map<std::string, Answer> kNames = {{"table", Answer::kTable},
                                                           {"inexact", Answer::kInexact},
                                                           {"slow", Answer::kSlow},
                                                           {"error", Answer::kError},
                                                           {"badcode", Answer::kBadCode},
                                                           {"barecode", Answer::kBareCode},
                                                           {"huge", Answer::kHuge},
                                                           {"garbage", Answer::kGarbage},
                                                           {"redirect", Answer::kRedirect},
                                                           {"cut", Answer::kCutShort},
                                                           {"unended", Answer::kUnended}};
      auto it = kNames.find(rest);
      if (it == kNames.end()) return false;
      // Answers are kept by disc id alone, so entries with the same id in different categories
      // share one, and the last one set counts.
      answers_[cur->discId] = it->second;
    }
  }
  return true;
}

void CddbResponder::Serve() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The wait ends after 50 ms so that stopping_ is looked at again even when no client connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // With a thread per connection, a query held as slow does not keep other clients waiting.
    // Finished threads stay in the list until Stop joins them.
    workers_.emplace_back([this, fd] { Handle(fd); });
  }
}

void CddbResponder::Handle(int fd) {
  std::string data;
  char buf[4096];
  std::size_t headerEnd = std::string::npos;
  std::size_t contentLength = 0;
  while (!stopping_ && data.size() < kRequestLimit) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    // The head is parsed once, as soon as its blank line has arrived. Until then contentLength is
    // 0 and the size test below cannot end the loop.
    if (headerEnd == std::string::npos) {
      headerEnd = data.find("\r\n\r\n");
      if (headerEnd != std::string::npos) {
        const std::string lower = Lower(data.substr(0, headerEnd));
        const auto cl = lower.find("content-length:");
        // 15 is the length of "content-length:", and strtoul skips the blanks after it. Without
        // the header the length stays 0 and the request ends with its head.
        if (cl != std::string::npos) contentLength = std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
      }
    }
    if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
  }
  // A connection that ends before the blank line is closed without an answer and does not appear
  // in Requests.
  if (headerEnd == std::string::npos) {
    ::close(fd);
    return;
  }
  Seen request;
  std::istringstream head(data.substr(0, headerEnd));
  std::string line;
  std::getline(head, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const auto parts = Split(line, ' ');
  if (parts.size() >= 2) {
    request.method = parts[0];
    request.target = parts[1];
  }
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value[0] == ' ') value.erase(0, 1);
    // Names are stored in lower case because Respond and SubmitAnswer look them up as
    // "proxy-authorization", "category" and "discid".
    request.headers[Lower(line.substr(0, colon))] = value;
  }
  request.body = data.substr(headerEnd + 4, contentLength);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the answer is built, so a query still held as slow, or one refused with 407,
    // already shows in Requests.
    seen_.push_back(request);
  }
  const Reply answer = Respond(request);
  const int status = answer.status;
  if (status == 0) {  // dropped while held
    ::close(fd);
    return;
  }
  const char* reason = status == 200 ? "OK" : status == 302 ? "Found"
                     : status == 407 ? "Proxy Authentication Required" : "Error";
  std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + reason +
                      "\r\nContent-Type: text/plain; charset=UTF-8\r\nConnection: close\r\n";
  if (status == 407) reply += "Proxy-Authenticate: Basic realm=\"loopback\"\r\n";
  if (!answer.location.empty()) reply += "Location: " + answer.location + "\r\n";
  if (!answer.unsized) reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
  // For a cut answer the length above still counts the whole body: 300 bytes are announced and 150
  // sent, so the client sees the connection end early.
  reply += "\r\n" + (answer.cut ? answer.body.substr(0, answer.body.size() / 2) : answer.body);
  std::size_t off = 0;
  while (off < reply.size()) {
    // send may take only part of the data, hence the offset. MSG_NOSIGNAL makes a client that has
    // gone away an error return instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
    if (n <= 0) break;
    off += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

CddbResponder::Answer CddbResponder::AnswerFor(const std::string& discId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = answers_.find(discId);
  return it != answers_.end() ? it->second : Answer::kTable;
}

// CDDB codes such as 202 or 401 travel in the body of an HTTP 200 answer; only the proxy check,
// kError, kRedirect and a stop while held change the HTTP status.
CddbResponder::Reply CddbResponder::Respond(const Seen& request) {
  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool proxyForm = request.target.rfind("http://", 0) == 0;
    if (!proxyAuth_.empty()) {
      auto it = request.headers.find("proxy-authorization");
      // Once credentials are set, a request in direct form is refused too, even with the right
      // header.
      if (!proxyForm || it == request.headers.end() || it->second != proxyAuth_) {
        reply.status = 407;
        reply.body = "proxy credentials needed\n";
        return reply;
      }
    }
  }
  std::string target = request.target;
  if (target.rfind("http://", 0) == 0) {
    const auto slash = target.find('/', 7);
    target = slash == std::string::npos ? "/" : target.substr(slash);
  }
  if (request.method == "POST" && target.find("submit") != std::string::npos) {
    reply.body = SubmitAnswer(request);
    return reply;
  }
  const auto q = target.find('?');
  const std::string query = q == std::string::npos ? std::string() : target.substr(q + 1);
  std::string cmd;
  for (const std::string& pair : Split(query, '&'))
    if (pair.rfind("cmd=", 0) == 0) cmd = FormDecode(pair.substr(4));
  const auto args = Split(cmd, ' ');
  if (args.size() >= 2 && args[0] == "cddb" && args[1] == "query" && args.size() >= 3) {
    const Answer answer = AnswerFor(args[2]);
    if (answer == Answer::kError) {
      reply.status = 500;
      reply.body = "server fault\n";
      return reply;
    }
    if (answer == Answer::kRedirect) {
      reply.status = 302;
      reply.location = "http://127.0.0.1:" + std::to_string(port_) + "/elsewhere/cddb.cgi";
      reply.body = "moved\n";
      return reply;
    }
    // The literal holds zero bytes, so its length of 18 is given; without it the string would end
    // at the first zero.
    if (answer == Answer::kGarbage) {
      // Bytes of a picture where the answer belongs.
      reply.body = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18) + std::string(64, '\x07');
      return reply;
    }
    if (answer == Answer::kBadCode) {
      reply.body = "403 Database entry is corrupt.\r\n";
      return reply;
    }
    if (answer == Answer::kBareCode) {
      reply.body = "200\r\n";
      return reply;
    }
    if (answer == Answer::kHuge) {
      reply.body = "211 Found inexact matches\r\n" + std::string(3u << 20, 'x') + "\r\n.\r\n";
      return reply;
    }
    if (answer == Answer::kSlow) {
      // wait gives the mutex up while it sleeps. The lock ends with this block, which it must,
      // since QueryAnswer below takes the same mutex.
      std::unique_lock<std::mutex> lock(mutex_);
      ++slowWaiting_;
      slowCv_.wait(lock, [this] { return slowReleased_ || stopping_.load(); });
      --slowWaiting_;
      if (stopping_) {
        reply.status = 0;
        return reply;
      }
    }
    reply.body = QueryAnswer(args);
    return reply;
  }
  if (args.size() >= 4 && args[0] == "cddb" && args[1] == "read") {
    reply.body = ReadAnswer(args);
    // Only kCutShort and kUnended change a read; with any other kind the entry is read as usual.
    const Answer answer = AnswerFor(args[3]);
    if (answer == Answer::kCutShort) {
      reply.cut = true;
    } else if (answer == Answer::kUnended) {
      reply.unsized = true;
      // A found entry ends in "PLAYORDER=\r\n.\r\n", so the last match is the closing line, and
      // the text then stops after PLAYORDER.
      const auto end = reply.body.rfind(".\r\n");
      if (end != std::string::npos) reply.body.erase(end);
    }
    return reply;
  }
  reply.body = "500 Command syntax error.\r\n";
  return reply;
}

std::string CddbResponder::QueryAnswer(const std::vector<std::string>& args) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<const CddbEntry*> found;
  for (const CddbEntry& e : table_)
    if (e.discId == args[2]) found.push_back(&e);
  auto it = answers_.find(args[2]);
  const bool inexact = it != answers_.end() && it->second == Answer::kInexact;
  if (found.empty()) return "202 No match found.\r\n";
  if (found.size() == 1 && !inexact)
    return "200 " + found[0]->category + " " + found[0]->discId + " " + DTitle(*found[0]) + "\r\n";
  std::string out = inexact ? "211 Found inexact matches, list follows (until terminating `.')\r\n"
                            : "210 Found exact matches, list follows (until terminating `.')\r\n";
  for (const CddbEntry* e : found) out += e->category + " " + e->discId + " " + DTitle(*e) + "\r\n";
  return out + ".\r\n";
}

std::string CddbResponder::ReadAnswer(const std::vector<std::string>& args) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const CddbEntry& e : table_) {
    // Category and id must both match, and the first such entry wins; a later duplicate shows up
    // in query lists but is not read.
    if (e.category != args[2] || e.discId != args[3]) continue;
    std::string out = "210 " + e.category + " " + e.discId + " CD database entry follows (until terminating `.')\r\n";
    out += "# xmcd\r\n#\r\nDISCID=" + e.discId + "\r\nDTITLE=" + DTitle(e) + "\r\nDYEAR=\r\nDGENRE=" + e.genre + "\r\n";
    for (std::size_t i = 0; i < e.tracks.size(); ++i) out += "TTITLE" + std::to_string(i) + "=" + e.tracks[i] + "\r\n";
    out += "EXTD=\r\n";
    for (std::size_t i = 0; i < e.tracks.size(); ++i) out += "EXTT" + std::to_string(i) + "=\r\n";
    return out + "PLAYORDER=\r\n.\r\n";
  }
  return "401 " + args[2] + " " + args[3] + " No such CD entry in database.\r\n";
}

std::string CddbResponder::SubmitAnswer(const Seen& request) {
  const auto fields = XmcdFields(request.body);
  CddbEntry e;
  auto header = [&](const char* name) {
    auto it = request.headers.find(name);
    return it == request.headers.end() ? std::string() : it->second;
  };
  e.category = header("category");
  e.discId = header("discid");
  auto get = [&](const std::string& k) {
    auto it = fields.find(k);
    return it == fields.end() ? std::string() : it->second;
  };
  const std::string dtitle = get("DTITLE");
  const auto sep = dtitle.find(" / ");
  // Splits at the first " / ": "A / B / C" gives artist "A" and title "B / C". Without a separator
  // the whole text serves as both.
  e.artist = sep == std::string::npos ? dtitle : dtitle.substr(0, sep);
  e.title = sep == std::string::npos ? dtitle : dtitle.substr(sep + 3);
  e.genre = get("DGENRE");
  // Tracks count from 0 and end at the first missing number, so TTITLE0, TTITLE1 and TTITLE3 give
  // two tracks.
  for (int i = 0; fields.count("TTITLE" + std::to_string(i)) != 0; ++i) e.tracks.push_back(get("TTITLE" + std::to_string(i)));
  std::lock_guard<std::mutex> lock(mutex_);
  if (!acceptSubmissions_ || e.discId.empty() || e.category.empty()) return "501 Entry rejected.\r\n";
  submissions_.push_back(e);
  // Appended without looking for an older entry, so submitting a known id again makes its next
  // query answer with a list.
  table_.push_back(e);
  return "200 OK, submission has been sent.\r\n";
}

}  // namespace sim
