/*
 * Sends printf-style debug lines to a replaceable sink and reports caught exceptions. One mutex
 * guards the sink pointer; a caller takes its own reference under it, then formats and writes with
 * the lock released, so a sink replaced meanwhile stays alive until that line is out. The
 * environment is looked at once, before the sink is first read or set.
 */
#include "platform/core/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <exception>
#include <string>

namespace plat {
namespace {

std::mutex g_sinkLock;
std::shared_ptr<TraceSink> g_sink;
std::once_flag g_envOnce;

void FromEnvironment() {
  std::call_once(g_envOnce, [] {
    const char* v = std::getenv("TAVREL_TRACE");
    if (v && *v && !g_sink) {
      g_sink = std::make_shared<TraceSink>([](std::string_view line) {
        std::fprintf(stderr, "%.*s%s", static_cast<int>(line.size()), line.data(),
                     line.empty() || line.back() != '\n' ? "\n" : "");
      });
    }
  });
}

std::shared_ptr<TraceSink> CurrentSink() {
  std::lock_guard<std::mutex> g(g_sinkLock);
  FromEnvironment();
  return g_sink;
}

}  // namespace

void SetTraceSink(TraceSink sink) {
  std::lock_guard<std::mutex> g(g_sinkLock);
  // Using up the one environment check here keeps a later CurrentSink from installing the
  // standard-error sink after nullptr was set.
  FromEnvironment();
  g_sink = sink ? std::make_shared<TraceSink>(std::move(sink)) : nullptr;
}

bool TraceEnabled() { return CurrentSink() != nullptr; }

void Trace(const char* format, ...) {
  auto sink = CurrentSink();
  if (!sink) return;
  va_list ap;
  va_start(ap, format);
  // The measuring pass uses up ap, so the writing pass needs its own copy.
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  std::string text;
  if (n > 0) {
    // One byte more for the terminator vsnprintf writes; the resize below drops it again.
    text.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, ap2);
    text.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  (*sink)(text);
}

void ReportCaughtException(std::string_view where) noexcept {
  std::string what = "an exception";
  try {
    if (const std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  std::fprintf(stderr, "tavrel: %.*s ended by an exception: %s\n", static_cast<int>(where.size()), where.data(),
               what.c_str());
  Trace("%.*s ended by an exception: %s", static_cast<int>(where.size()), where.data(), what.c_str());
}

}  // namespace plat
