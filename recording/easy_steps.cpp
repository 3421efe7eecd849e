/*
 * Turns the shape of the system into the ordered step lists of the wizard. The link class picks
 * the case, and the slot counts and capability bits decide which optional steps go in; a disc step
 * needs at least two slots.
 */
#include "recording/easy_steps.h"

#include "units/source_type.h"
#include "units/system_unit.h"

EasySteps BuildEasySteps(const EasySystemShape& s) {
  using namespace easystep;
  EasySteps out;
  const bool cdSeveral = s.cdSlots >= 2;
  const bool mdSeveral = s.mdSlots >= 2;
  const bool tuner = (s.capabilities & caps::kTuner) != 0;
  const bool cdChanger = (s.capabilities & caps::kCd) != 0;
  // A DVD changer holding a CD (kinds 2 and 3 are video discs).
  const bool dvdWithCd =
      (s.capabilities & caps::kDvdChanger) != 0 && s.dvdDiscKind != 2 && s.dvdDiscKind != 3;
  auto add = [](std::vector<int>& list, bool when, int code) {
    if (when) list.push_back(code);
  };
  switch (s.linkClass) {
    case linkclass::kMdDeck:
      out.sourceType = slot::kPcCd;
      out.main = {kSettings, kProgress};
      break;
    case linkclass::kCdMd:
      out.sourceType = slot::kCd;
      add(out.main, cdSeveral, kSourceDisc);
      out.main.insert(out.main.end(), {kSettings, kProgress});
      break;
    case linkclass::kMainUnit:
      // The first match wins: DVD changer with a CD, CD, tuner, and CD again as the fallback.
      out.sourceType = dvdWithCd ? slot::kDvdChanger : cdChanger ? slot::kCd : tuner ? slot::kTuner : slot::kCd;
      // With a tuner, a CD of 5 slots and one MD slot, main becomes source, source disc, settings,
      // progress, and tuner becomes source, station, settings, progress.
      if (dvdWithCd || cdChanger) {
        out.main.push_back(kSource);
        add(out.main, dvdWithCd ? s.dvdSlots >= 2 : cdSeveral, kSourceDisc);
        add(out.main, mdSeveral, kDestDisc);
        out.main.push_back(kSettings);
      }
      out.main.push_back(kProgress);
      if (tuner) {
        // With the tuner as the only source there is nothing to choose, so its list starts at the
        // station.
        add(out.tuner, dvdWithCd || cdChanger, kSource);
        out.tuner.push_back(kStation);
        add(out.tuner, mdSeveral, kDestDisc);
        out.tuner.insert(out.tuner.end(), {kSettings, kProgress});
      }
      break;
    // Only this case sets destType; the others keep its default.
    default:
      out.sourceType = slot::kCd;
      out.destType = slot::kHd;
      if (tuner) {
        out.main.push_back(kSource);
        add(out.main, cdSeveral, kSourceDisc);
        out.tuner = {kSource, kStation, kSettings, kProgress};
      }
      out.main.insert(out.main.end(), {kSettings, kProgress});
      break;
  }
  return out;
}
