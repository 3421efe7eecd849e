#pragma once
// An auto-delete window that a test destroys is deleted on the next pump
// turn: with this listener every test ends with its queue handled, so that
// no such window is left over for the next test or for the leak checker.
// The environment that makes the window-layer application appends it.
#include <gtest/gtest.h>

#include "platform/ui/testing.h"

namespace tavtest {

class DrainAfterEachTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo&) override { plat::test::Flush(); }
};

}  // namespace tavtest
