#pragma once
// Runs a test under a given code page and forgets it afterwards, so that a
// test never depends on the machine's locale or on the test before it.
#include "platform/core/codepage.h"

namespace unittest {

class ScopedCodePage {
 public:
  explicit ScopedCodePage(int codePage) { plat::SetCodePage(codePage); }
  ~ScopedCodePage() { plat::SetCodePage(0); }
  ScopedCodePage(const ScopedCodePage&) = delete;
  ScopedCodePage& operator=(const ScopedCodePage&) = delete;
};

}  // namespace unittest
