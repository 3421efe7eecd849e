// The music-list panes' part of the program: the PC media tree that the
// track areas show in display mode 2, and the split source views.
#include "app/part_registry.h"
#include "pcaudio/pcm_list_view.h"
#include "pcaudio/pcm_media.h"
#include "panes/track_area_parts.h"

namespace {

class CPcmMediaMaker : public CPcmMediaFactory {
 public:
  explicit CPcmMediaMaker(CAppHost* host) : m_pHost(host) {}
  std::unique_ptr<CMediaBase> NewPcmMedia(int sourceType, plat::Window* view, std::uint32_t flags,
                                          plat::Dc* backBuffer) override {
    return std::make_unique<CPcmMedia>(m_pHost, m_pHost, sourceType, view, flags, backBuffer);
  }

 private:
  CAppHost* m_pHost;
};

}  // namespace

void RegisterMusicPaneParts(CPartRegistry& registry) {
  registry.Provide<CPcmMediaFactory>(
      [&registry](const PartContext&) { return std::make_unique<CPcmMediaMaker>(registry.Host()); });
  // The trees and the source window's split views, by their class names,
  // with the registry's application.
  RegisterSplitSourceViews(registry.Host());
}
