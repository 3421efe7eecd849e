#pragma once
// A program home of its own (profile, data and runtime folders) for the
// lifetime of the object: TAVREL_HOME points at a fresh folder and the
// profile is read from there; the previous home comes back at the end.
#include <stdlib.h>

#include <string>

#include "platform/core/profile.h"
#include "tests/common/test_home.h"

namespace tavtest {

class ScopedHome {
 public:
  ScopedHome() : m_path(MakeTempHome()) {
    if (const char* old = ::getenv("TAVREL_HOME")) m_previous = old;
    ::setenv("TAVREL_HOME", m_path.c_str(), 1);
    plat::ProfileReload();
  }
  ~ScopedHome() {
    if (m_previous.empty()) ::unsetenv("TAVREL_HOME");
    else ::setenv("TAVREL_HOME", m_previous.c_str(), 1);
    plat::ProfileReload();
    RemoveTempHome(m_path);
  }
  ScopedHome(const ScopedHome&) = delete;
  ScopedHome& operator=(const ScopedHome&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::string m_previous;
};

}  // namespace tavtest
