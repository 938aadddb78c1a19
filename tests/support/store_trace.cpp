/*
 * Records which watched bytes change at each step of a call. trace_stores copies the bytes,
 * installs the SIGTRAP handler and sets `active` before stepping begins; on_step then compares,
 * records and updates the copy. The state is static, so traces must not overlap or nest.
 */
#include "support/store_trace.h"

#include <signal.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

extern "C" void single_stepped(void (*body)(void*), void* context);

namespace orvel::test {
namespace {

// What the handler works with. It may not allocate, so the records have a fixed room.
struct Trace {
  std::span<const std::byte> watched;
  std::byte copy[4096];
  Store stores[4096];
  std::size_t count = 0;
  std::size_t steps = 0;
};

Trace* active = nullptr;

void on_step(int, siginfo_t*, void*) {
  Trace& trace = *active;
  ++trace.steps;
  const std::size_t size = trace.watched.size();
  for (std::size_t at = 0; at < size;) {
    if (trace.watched[at] == trace.copy[at]) {
      ++at;
      continue;
    }
    // Each unbroken run of changed bytes is one record: changes at 4 to 7 and 10 to 11 give {4, 4}
    // and {10, 2}.
    const std::size_t first = at;
    for (; at < size && trace.watched[at] != trace.copy[at]; ++at)
      trace.copy[at] = trace.watched[at];
    if (trace.count < std::size(trace.stores)) trace.stores[trace.count] = {first, at - first};
    // Counts past the room too, so that trace_stores can throw once the handler is gone.
    ++trace.count;
  }
}

}  // namespace

std::optional<std::vector<Store>> trace_stores(std::span<const std::byte> watched,
                                               const std::function<void()>& call) {
  static Trace trace;
  if (watched.size() > sizeof trace.copy) throw std::length_error("too much to watch");
  trace.watched = watched;
  std::copy(watched.begin(), watched.end(), trace.copy);
  trace.count = trace.steps = 0;

  struct sigaction stepping = {}, before;
  stepping.sa_sigaction = on_step;
  stepping.sa_flags = SA_SIGINFO;
  if (sigaction(SIGTRAP, &stepping, &before) != 0) {
    throw std::system_error(errno, std::generic_category(), "sigaction");
  }
  active = &trace;
  single_stepped([](void* body) { (*static_cast<const std::function<void()>*>(body))(); },
                 const_cast<std::function<void()>*>(&call));
  active = nullptr;
  sigaction(SIGTRAP, &before, nullptr);

  // No steps means no tracing, unlike an empty list, which means no visible change.
  if (trace.steps == 0) return std::nullopt;
  if (trace.count > std::size(trace.stores)) throw std::length_error("too many stores");
  return std::vector<Store>(trace.stores, trace.stores + trace.count);
}

}  // namespace orvel::test
