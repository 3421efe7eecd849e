#pragma once
// The program's private window messages, in one place for every layer: the
// link posts the first ones, the unit models and the windows the rest.
#include "platform/core/message.h"

namespace appmsg {
inline constexpr plat::UINT kDeviceReport = 0x8000;      // a unit's report, routed to the models
inline constexpr plat::UINT kDialogReport = 0x8003;      // a report passed on to the open dialog
inline constexpr plat::UINT kStationChanged = 0x800A;    // sent to the tuner window: the station changed
inline constexpr plat::UINT kExitRequest = 0x800D;       // posted: end the program's use of the link
inline constexpr plat::UINT kCancelDialog = 0x800F;      // sent: cancel the modal dialog first
inline constexpr plat::UINT kCddbResultReady = 0x8011;   // disc lookup: a result for the client
inline constexpr plat::UINT kCddbNeedDiscInfo = 0x8013;  // disc lookup: the manager asks for the disc's own texts
inline constexpr plat::UINT kCddbLookupOver = 0x8015;    // disc lookup: the client is let go
inline constexpr plat::UINT kTrayNotify = 0x8016;
inline constexpr plat::UINT kPcConnectionMode = 0x801B;  // an MD deck reported the PC connection mode
inline constexpr plat::UINT kOtherProgram = 0x801D;      // another device program started or ended
}  // namespace appmsg
