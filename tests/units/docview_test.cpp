// The document's update-all-views: every view gets every hint, in order,
// synchronously; a broadcast from inside a handler is delivered in full
// before the outer one goes on; views that leave are not called again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/docview.h"
#include "units/update_hint.h"

namespace {

using Log = std::vector<std::string>;

class LogView : public plat::CView {
 public:
  LogView(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
  void OnUpdate(plat::CView*, std::intptr_t lHint, const plat::CObject* pHint) override {
    const auto* h = dynamic_cast<const CUpdateHint*>(pHint);
    m_log->push_back(m_name + ":" + std::to_string(lHint) + ":" + (h ? std::to_string(hint::Number(h->m_nCode)) : "-"));
    if (onUpdate) onUpdate(h);
  }
  std::function<void(const CUpdateHint*)> onUpdate;

 private:
  std::string m_name;
  Log* m_log;
};

TEST(DocView, EveryViewButTheSenderGetsEveryHintInOrder) {
  Log log;
  plat::CDocument doc;
  LogView a("a", &log), b("b", &log), c("c", &log);
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&c);
  doc.AddView(&b);  // once only
  EXPECT_EQ(doc.GetViewCount(), 3u);
  EXPECT_EQ(b.GetDocument(), &doc);

  const CUpdateHint h(hint::kCategoryAll, HintCode::kFunctionChanged, 7);
  doc.UpdateAllViews(nullptr, 1, &h);
  doc.UpdateAllViews(&b, 2, nullptr);
  EXPECT_EQ(log, (Log{"a:1:22", "b:1:22", "c:1:22", "a:2:-", "c:2:-"}));
}

TEST(DocView, NestedBroadcastIsDeliveredInFullBeforeTheOuterGoesOn) {
  Log log;
  plat::CDocument doc;
  LogView a("a", &log), b("b", &log), c("c", &log);
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&c);
  // b changes a model while it reacts: the model broadcasts again.
  b.onUpdate = [&](const CUpdateHint* h) {
    if (h != nullptr && h->m_nCode == HintCode::kUnitState) {
      const CUpdateHint inner(hint::kCategoryAll, HintCode::kPlayMode2);
      doc.UpdateAllViews(nullptr, 1, &inner);
    }
  };
  const CUpdateHint outer(hint::kCategoryAll, HintCode::kUnitState);
  doc.UpdateAllViews(nullptr, 1, &outer);
  EXPECT_EQ(log, (Log{"a:1:1", "b:1:1", "a:1:2", "b:1:2", "c:1:2", "c:1:1"}));
}

TEST(DocView, ViewsLeavingDuringABroadcastAreNotCalledAgain) {
  Log log;
  plat::CDocument doc;
  LogView a("a", &log), c("c", &log);
  auto b = std::make_unique<LogView>("b", &log);
  LogView late("late", &log);
  doc.AddView(&a);
  doc.AddView(b.get());
  doc.AddView(&c);
  a.onUpdate = [&](const CUpdateHint*) {
    b.reset();             // a view destroyed by a handler leaves the document
    doc.RemoveView(&c);    // and one removed
    doc.AddView(&late);    // one added gets the next broadcast
  };
  doc.UpdateAllViews(nullptr, 1, nullptr);
  EXPECT_EQ(log, (Log{"a:1:-"}));
  EXPECT_EQ(c.GetDocument(), nullptr);
  a.onUpdate = nullptr;
  doc.UpdateAllViews(nullptr, 1, nullptr);
  EXPECT_EQ(log, (Log{"a:1:-", "a:1:-", "late:1:-"}));
}

TEST(DocView, DocumentDestroyedFirstDetachesItsViews) {
  Log log;
  LogView a("a", &log);
  {
    plat::CDocument doc;
    doc.AddView(&a);
  }
  EXPECT_EQ(a.GetDocument(), nullptr);  // and a's destructor does not touch the document
}

}  // namespace
