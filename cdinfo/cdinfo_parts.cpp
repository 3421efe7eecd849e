// The CD-information subsystem's parts: the document's CDDB manager.
#include "app/part_registry.h"
#include "app/main_frame.h"
#include "app/quenday_app.h"
#include "cdinfo/cddb_manager.h"
#include "cdinfo/property_dlg.h"
#include "cdinfo/search_dlg.h"
#include "platform/ui/msgbox.h"

namespace {

class CDiscProperties : public CDiscPropertyApi {
 public:
  int Run(DiscRecord& record, plat::Window* parent, int kind) override {
    return CPropertyDlg(&record, parent, kind).DoModal();
  }
};

}  // namespace

void RegisterCdinfoParts(CPartRegistry& registry) {
  registry.Provide<CDiscPropertyApi>([](const PartContext&) { return std::make_unique<CDiscProperties>(); });
  registry.Provide<CCddbManagerApi>([](const PartContext&) -> std::unique_ptr<CCddbManagerApi> {
    return std::make_unique<CCddbManagerWnd>();
  });
  // The disc search of the panels: a library or hard-disk search that ends
  // with OK shows its results in the main frame, hard-disk names in the
  // dialog's text variant (the first), whatever the main bar shows.
  registry.RegisterDialog(DialogKind::kDiscSearch, [](int, plat::Window* parent) {
    const search::Context context = search::Context::FromApp();
    CSearchDlg dlg(parent, &context);
    const int result = dlg.DoModal();
    const SearchRequest& request = dlg.GetRequest();
    if (result != plat::IDOK || (request.kind != SearchRequest::kLibrary && request.kind != SearchRequest::kHardDisk))
      return result;
    CQuendayApp* app = CQuendayApp::Get();
    if (auto* frame = app != nullptr ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr)
      frame->ShowDbResultDlg(request.media, request.item, request.keyword, request.textVariant);
    return result;
  });
}
