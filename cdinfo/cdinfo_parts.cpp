// The CD-information subsystem's parts: the document's CDDB manager.
#include "app/part_registry.h"
#include "app/api/app_host.h"
#include "app/api/cddb.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/property_dlg.h"
#include "cdinfo/search_dlg.h"
#include "platform/ui/msgbox.h"

namespace {

class CDiscProperties : public CDiscPropertyApi {
 public:
  explicit CDiscProperties(CAppHost* host) : m_pHost(host) {}
  int Run(DiscRecord& record, plat::Window* parent, int kind) override {
    return CPropertyDlg(m_pHost, &record, parent, kind).DoModal();
  }

 private:
  CAppHost* m_pHost;
};

}  // namespace

void RegisterCdinfoParts(CPartRegistry& registry) {
  // The disc panes ask for the property dialog with a context of their own
  // (no host in it): the dialog works with the registry's application.
  registry.Provide<CDiscPropertyApi>(
      [&registry](const PartContext&) { return std::make_unique<CDiscProperties>(registry.Host()); });
  registry.Provide<CCddbManagerApi>([](const PartContext& c) -> std::unique_ptr<CCddbManagerApi> {
    auto manager = std::make_unique<CCddbManagerWnd>(c.host, c.host);
    if (c.host != nullptr) manager->SetGenreFolder(c.host->AppPath());
    return manager;
  });
  // The disc search of the panels: a library or hard-disk search that ends
  // with OK shows its results in the main frame, hard-disk names in the
  // dialog's text variant (the first), whatever the main bar shows.
  registry.RegisterDialog(DialogKind::kDiscSearch, [&registry](int, plat::Window* parent) {
    CAppHost* app = registry.Host();
    const search::Context context = search::Context::FromApp(app);
    CSearchDlg dlg(app, app, app, parent, &context);
    const int result = dlg.DoModal();
    const SearchRequest& request = dlg.GetRequest();
    if (result != plat::IDOK || (request.kind != SearchRequest::kLibrary && request.kind != SearchRequest::kHardDisk))
      return result;
    if (auto* frame = app != nullptr ? dynamic_cast<CDbResultHostApi*>(app->GetMainWnd()) : nullptr)
      frame->ShowDbResultDlg(request.media, request.item, request.keyword, request.textVariant);
    return result;
  });
}
