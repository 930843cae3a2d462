#pragma once
// A list of handlers that an ad network fires on the frame-loop thread. Handlers are keyed
// by their owner so that removing before adding makes a repeated registration harmless.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  void Add(const void* owner, Handler handler) { handlers_.push_back({owner, std::move(handler)}); }
  void Remove(const void* owner) {
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
  }
  size_t size() const { return handlers_.size(); }

  // A handler may add or remove handlers while it runs; this call sees the list as it was.
  void Fire(const Args&... args) const {
    auto copy = handlers_;
    for (auto& entry : copy) entry.handler(args...);
  }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};
