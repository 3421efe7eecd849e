/*
 * Keeps the two ends of the document/view link in step: a view is in its document's list exactly
 * while its m_pDocument points there. Both destructors undo the link, so neither side keeps a
 * dangling pointer.
 */
#include "platform/core/docview.h"

#include <algorithm>

namespace plat {

CObject::~CObject() = default;

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CDocument::~CDocument() {
  for (CView* v : m_views) v->m_pDocument = nullptr;
  m_views.clear();
}

void CDocument::AddView(CView* pView) {
  if (pView == nullptr || pView->m_pDocument == this) return;
  // Leaves the old document first, so that a view is never in two lists.
  if (pView->m_pDocument != nullptr) pView->m_pDocument->RemoveView(pView);
  m_views.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  const auto it = std::find(m_views.begin(), m_views.end(), pView);
  if (it == m_views.end()) return;
  m_views.erase(it);
  pView->m_pDocument = nullptr;
}

bool CDocument::HasView(const CView* pView) const {
  return std::find(m_views.begin(), m_views.end(), pView) != m_views.end();
}

void CDocument::UpdateAllViews(CView* pSender, std::intptr_t lHint, const CObject* pHint) {
  // The views as they are now: a handler may add or remove views, or
  // broadcast again, while this loop runs.
  const std::vector<CView*> views = m_views;
  for (CView* v : views) {
    // HasView compares pointers without following them, so a view deleted by an earlier handler is
    // skipped and not touched.
    if (v == pSender || !HasView(v)) continue;
    v->OnUpdate(pSender, lHint, pHint);
  }
}

}  // namespace plat
