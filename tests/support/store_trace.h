// Which bytes each instruction of a call changed, to tell how wide the stores were and in what
// order they came. The processor stops after every instruction, and each stop compares the watched
// bytes with their copy.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

namespace orvel::test {

// Bytes changed by one instruction, counted from the start of the watched range.
struct Store {
  std::size_t offset;
  std::size_t bytes;

  friend bool operator==(const Store&, const Store&) = default;
  friend void PrintTo(const Store& store, std::ostream* out) {
    *out << store.bytes << " bytes at " << store.offset;
  }
};

// A byte that a store leaves as it was goes unseen, so fill the range with values that no store
// writes. Nothing if the processor does not stop after each instruction, as emulators may not.
std::optional<std::vector<Store>> trace_stores(std::span<const std::byte> watched,
                                               const std::function<void()>& call);

}  // namespace orvel::test
