#pragma once
// The window-kind words the tests open windows and build panes with, made
// of their named bits (dispflag::, units/source_type.h) as the program
// makes them: the window, the side of the recording window, the display
// mode.
#include <cstdint>

#include "units/source_type.h"

namespace kindword {
inline constexpr std::uint32_t kSourceDevice = dispflag::kSourceWindow | dispflag::kModeDevice;
inline constexpr std::uint32_t kSourceFiles = dispflag::kSourceWindow | dispflag::kModeFiles;
inline constexpr std::uint32_t kSourceList = dispflag::kSourceWindow | dispflag::kModeList;
inline constexpr std::uint32_t kSourceInfo = dispflag::kSourceWindow | dispflag::kModeInfo;
inline constexpr std::uint32_t kDubbingDevice = dispflag::kDubbingWindow | dispflag::kModeDevice;
inline constexpr std::uint32_t kDubbingInfo = dispflag::kDubbingWindow | dispflag::kModeInfo;
inline constexpr std::uint32_t kDubbingSourceDevice = kDubbingDevice | dispflag::kDubbingSource;
inline constexpr std::uint32_t kDubbingTargetDevice = kDubbingDevice | dispflag::kDubbingTarget;
}  // namespace kindword
