// EventList: an ordered list of callbacks without arguments. Callbacks bound when the scene is
// built come first, those added at run time after, in the order added. Invoke runs them all
// synchronously; callbacks added while it runs wait for the next Invoke.
#pragma once
#include <functional>
#include <vector>

namespace hr {

class EventList {
 public:
  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t Count() const { return listeners_.size(); }
  void Invoke() {
    const auto snapshot = listeners_;
    for (const auto& fn : snapshot)
      if (fn) fn();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace hr
