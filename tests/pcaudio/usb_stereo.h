#pragma once
// The link to a simulated stereo over its USB adapter (a socket pair), for
// the tests of the link's PC-audio flag.
#include <gtest/gtest.h>

#include "link/comm_driver.h"
#include "link/usb_link.h"
#include "sim/stereo.h"

namespace pccdtest {

// Connects the driver to the stereo's USB side and resets the link.
inline void ConnectOverUsb(sim::Stereo& stereo, CCommDriver& driver) {
  const int fd = stereo.OpenUsbSocketPair();
  ASSERT_GE(fd, 0);
  driver.SetUsbPipeFactory([fd] { return MakeSocketPipePair(fd); });
  ASSERT_EQ(driver.Connect(CCommDriver::kPortUsb), 0);
  ASSERT_EQ(driver.ResetLink(), 0);
}

}  // namespace pccdtest
