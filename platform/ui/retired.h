#pragma once
// Objects taken out of use while a call into them may still be on the
// stack: a pane replaced by a hint that its own click sent, or whose tool
// tip asked its window for a text. Each is kept until the pump's first
// turn outside every handler (RunOutsideHandlers), then deleted there,
// unless `busy` says it still runs a loop of its own (it waits for the
// next such turn). What is left when the list goes goes with it.
// User-interface thread only.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/app.h"

namespace plat {

template <class T>
class RetiredObjects {
 public:
  explicit RetiredObjects(std::function<bool(const T&)> busy = nullptr) : m_busy(std::move(busy)) {}
  RetiredObjects(const RetiredObjects&) = delete;
  RetiredObjects& operator=(const RetiredObjects&) = delete;
  ~RetiredObjects() { Clear(); }

  void Add(std::unique_ptr<T> object) {
    if (!object) return;
    m_objects.push_back(std::move(object));
    Schedule();
  }
  bool Holds(const T* object) const {
    for (const auto& o : m_objects)
      if (o.get() == object) return true;
    return false;
  }
  std::size_t Count() const { return m_objects.size(); }
  // Deletes every one now: the owner goes, and what it retired with it.
  void Clear() {
    std::vector<std::unique_ptr<T>> gone;
    gone.swap(m_objects);
  }

 private:
  void Schedule() {
    if (m_scheduled) return;
    m_scheduled = true;
    RunOutsideHandlers([this, life = std::weak_ptr<char>(m_life)] {
      if (life.expired()) return;
      m_scheduled = false;
      Reap();
    });
  }
  void Reap() {
    std::vector<std::unique_ptr<T>> gone;
    std::vector<std::unique_ptr<T>> kept;
    for (auto& o : m_objects) (m_busy && m_busy(*o) ? kept : gone).push_back(std::move(o));
    m_objects.swap(kept);
    gone.clear();  // a destructor may retire more: they wait for the next turn
    if (!m_objects.empty()) Schedule();
  }

  std::function<bool(const T&)> m_busy;
  std::vector<std::unique_ptr<T>> m_objects;
  bool m_scheduled = false;
  std::shared_ptr<char> m_life = std::make_shared<char>();
};

}  // namespace plat
