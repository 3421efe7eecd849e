#pragma once
// The clip windows' gate for held keys: a fresh press always passes and
// restarts the time; an auto-repeat (bit 14 of the key flags) passes only
// when 500 ms have gone by since the last key that passed.
#include <cstdint>

#include "platform/core/clock.h"

class CClipKeyGate {
 public:
  static constexpr std::uint32_t kRepeatMs = 500;
  static bool IsRepeat(std::uint32_t flags) { return (flags & (1u << 14)) != 0; }

  bool Accept(std::uint32_t flags) {
    const std::uint32_t now = plat::GetTickCount();
    if (IsRepeat(flags) && now - m_last < kRepeatMs) return false;
    m_last = now;
    return true;
  }

 private:
  std::uint32_t m_last = 0;
};
