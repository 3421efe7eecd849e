// The recording subsystem's parts: the document's recording job for a
// stereo with the MD-A deck, the recording window's view, and the easy main
// bar with its step-by-step recording.
#include "app/part_registry.h"
#include "recording/dubbing_view.h"
#include "recording/easy_view.h"
#include "recording/rec_job.h"

void RegisterRecordingParts(CPartRegistry& registry) {
  registry.ProvideKind<CAppRecJob>(CAppRecJob::kKindMd, [](const PartContext& c) -> std::unique_ptr<CAppRecJob> {
    return std::make_unique<CRecJob>(c.mainUnit, CAppRecJob::kKindMd);
  });
  RegisterDubbingView(registry);
  registry.RegisterWindow(WindowKind::kEasyView,
                          [&registry](int) -> CAppFrameApi* { return new CEasyView(registry.Host()); });
}
