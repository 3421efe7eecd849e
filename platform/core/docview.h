#pragma once
// The document/view half of the framework, without windows: a document keeps
// its views and broadcasts change hints to them; a view reacts in OnUpdate.
//
// UpdateAllViews is synchronous and re-entrant: it returns when every view
// (but the sender, when one is given) has handled the hint, and a view that
// broadcasts again from inside its handler has that hint delivered to every
// view in full before the outer broadcast goes on to the next view. A view
// removed during a broadcast gets nothing more from it; a view added during
// a broadcast gets the broadcasts that start after it was added.
//
// The hint object is borrowed for the call: a receiver must not keep it.
// User-interface thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The root of the objects the framework passes around by pointer (the hint
// records): a virtual destructor and run-time type information, so that a
// receiver finds the kind with dynamic_cast.
class CObject {
 public:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
  virtual ~CObject();
};

class CDocument;

class CView {
 public:
  CView() = default;
  // A view still attached to a document leaves it.
  virtual ~CView();
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  CDocument* GetDocument() const { return m_pDocument; }

  // One hint of the document's broadcast. pSender is the view that
  // broadcast it (null for the models), lHint the hint number, pHint the
  // hint object (may be null).
  virtual void OnUpdate(CView* pSender, std::intptr_t lHint, const CObject* pHint) = 0;

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

class CDocument {
 public:
  CDocument() = default;
  // Views still attached are detached (they are not deleted).
  virtual ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // Attaches a view (a view of another document leaves that one first).
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  bool HasView(const CView* pView) const;
  std::size_t GetViewCount() const { return m_views.size(); }

  // Calls OnUpdate of every attached view except pSender, in the order the
  // views were added.
  void UpdateAllViews(CView* pSender, std::intptr_t lHint = 0, const CObject* pHint = nullptr);

 private:
  std::vector<CView*> m_views;
};

}  // namespace plat
