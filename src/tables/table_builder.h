// Fills a table while compiling, so that nothing has to run when the library is loaded.
#pragma once

#include "core/names.h"
#include "orvel/tables.h"
#include "tables/traps.h"

namespace orvel::ORVEL_BUILD {

template <class Table, class Shape>
consteval void place(Table& table, Slot<Table, Shape> slot, Entry entry) {
  table.slots[slot.index] = entry;
}

template <class Table, class Shape>
consteval void place_traps(Table& table, SamplerGroup<Table, Shape> group, GroupKind kind) {
  for (int mode = 0; mode < sampler_group_size; ++mode) {
    table.slots[group.first + mode] = trap_for(kind, mode);
  }
}

template <class Table>
consteval bool is_complete(const Table& table) {
  for (const Entry entry : table.slots) {
    if (entry == nullptr) return false;
  }
  return true;
}

}  // namespace orvel::ORVEL_BUILD

// A table only needs addresses, and a constant expression cannot cast one, so every entry point is
// declared here as a bare Entry.
#define ORVEL_SYMBOL(name) #name
#define ORVEL_PLACE_AS(slot, name)       \
  {                                      \
    void name() asm(ORVEL_SYMBOL(name)); \
    place(table, slots::slot, name);     \
  }
#define ORVEL_PLACE(slot, name) ORVEL_PLACE_AS(slot, name)

#define ORVEL_PLACE_MEMBER(words, group, family, suffix) \
  ORVEL_PLACE(group[samplers::words], ORVEL_MEMBER(family, words, suffix))

// A whole sampler group, and a single slot, that carry the name of their family.
#define ORVEL_GROUP(family, suffix, kind, SAMPLERS)           \
  place_traps(table, slots::family##suffix, GroupKind::kind); \
  SAMPLERS(ORVEL_PLACE_MEMBER, family##suffix, family, suffix)
#define ORVEL_WRITE_SLOT(family, suffix) \
  ORVEL_PLACE(family##suffix, ORVEL_MEMBER(family, clamp_none, suffix))
