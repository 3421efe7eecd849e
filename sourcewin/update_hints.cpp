/*
 * Decides whether a pane takes an update hint, by hint number and category first and then by the
 * display flags some codes name.
 */
#include "sourcewin/update_hints.h"
#include "units/update_hint.h"

namespace srchint {

long long TargetFlagsOf(const CUpdateHint& hint) {
  for (const FlagTarget& t : kFlagTargeted) {
    if (t.code != hint.m_nCode) continue;
    const int v = hint.ValueAt(t.value);
    // Going through unsigned keeps flags with the top bit set positive, so they can't pass for -1,
    // no target.
    return static_cast<unsigned>(v);
  }
  return -1;
}

bool PaneAcceptsHint(int windowCategory, unsigned displayFlags, int hintNumber, const CUpdateHint& hint) {
  if (hintNumber != hint::kHintNumber) return false;
  if (hint.m_nCategory != windowCategory && hint.m_nCategory != hint::kCategoryAll) {
    bool foreign = false;
    for (HintCode code : kForeignCodes) foreign = foreign || code == hint.m_nCode;
    if (!foreign) return false;
  }
  const long long target = TargetFlagsOf(hint);
  return target < 0 || target == static_cast<long long>(displayFlags);
}

}  // namespace srchint
