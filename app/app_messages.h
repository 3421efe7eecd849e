#pragma once
// The program's private window messages.
#include "platform/ui/message.h"

// The program's private messages.
namespace appmsg {
inline constexpr plat::UINT kDeviceReport = 0x8000;
inline constexpr plat::UINT kDialogReport = 0x8003;
inline constexpr plat::UINT kExitRequest = 0x800D;
inline constexpr plat::UINT kCancelDialog = 0x800F;
inline constexpr plat::UINT kTrayNotify = 0x8016;
inline constexpr plat::UINT kPcConnectionMode = 0x801B;
inline constexpr plat::UINT kOtherProgram = 0x801D;
}  // namespace appmsg
