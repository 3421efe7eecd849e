#pragma once
// The messages between the CD-information manager, its host and the
// selection dialog. The answers to the clients (0x8011, 0x8013, 0x8015)
// are the program's messages of link/program_messages.h.
#include "link/program_messages.h"

namespace cddbmsg {
using appmsg::cddb::kLookup;                                       // manager -> host: wParam lookup mode
inline constexpr plat::UINT kLookupDone = appmsg::kCddbResultReady;  // host -> manager: wParam code
inline constexpr plat::UINT kRegister = appmsg::kCddbNeedDiscInfo;   // host -> manager: wParam code
using appmsg::cddb::kSubmit;                                       // manager -> host
inline constexpr plat::UINT kSubmitDone = appmsg::kCddbLookupOver;   // host -> manager: wParam code
using appmsg::cddb::kCancel;                                       // manager -> host -> selection dialog
using appmsg::cddb::kTransferDone;                                 // worker -> host: wParam transfer number
}  // namespace cddbmsg

namespace cddb {
inline constexpr int kNotReached = -1003;   // no answer of the service, or one it cannot have given
inline constexpr int kNoDisc = -1004;       // no disc chosen
inline constexpr int kNotAccepted = -1007;  // the submission failed or was refused
inline constexpr int kDoubleByte = -1008;   // the answer holds double-byte text
}  // namespace cddb
