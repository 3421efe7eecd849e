// The music-list panes' part of the program: the PC media tree that the
// track areas show in display mode 2, and the split source views.
#include "app/part_registry.h"
#include "pcaudio/pcm_list_view.h"
#include "pcaudio/pcm_media.h"
#include "panes/track_area_parts.h"

namespace {

class CPcmMediaMaker : public CPcmMediaFactory {
 public:
  CPcmMediaMaker(CAppObjects* objects, CAppFrames* frames) : m_pObjects(objects), m_pFrames(frames) {}
  std::unique_ptr<CMediaBase> NewPcmMedia(FunctionSlot sourceType, plat::Window* view, std::uint32_t flags,
                                          plat::Dc* backBuffer) override {
    return std::make_unique<CPcmMedia>(m_pObjects, m_pFrames, sourceType, view, flags, backBuffer);
  }

 private:
  CAppObjects* m_pObjects;
  CAppFrames* m_pFrames;
};

}  // namespace

void RegisterMusicPaneParts(CPartRegistry& registry) {
  registry.Provide<CPcmMediaFactory>(
      [&registry](const PartContext&) { return std::make_unique<CPcmMediaMaker>(registry.Host(), registry.Host()); });
  // The trees and the source window's split views, by their class names,
  // with the registry's application.
  RegisterSplitSourceViews(registry);
}
