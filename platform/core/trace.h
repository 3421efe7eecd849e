#pragma once
// Debug trace lines. Nothing is written unless a sink is installed (tests,
// or a debug run with TAVREL_TRACE set in the environment, which sends the
// lines to standard error).
#include <functional>
#include <string_view>

namespace plat {

using TraceSink = std::function<void(std::string_view line)>;

// Installs the sink (nullptr turns tracing off).
void SetTraceSink(TraceSink sink);
bool TraceEnabled();
// printf-style; formats only when a sink is installed.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// For a catch (...) where an exception must not go further (a message
// handler, a thread's body): says on standard error and in the trace that
// the exception being handled ended `where`, with its text when it has one.
void ReportCaughtException(std::string_view where) noexcept;

}  // namespace plat
