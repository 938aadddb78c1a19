// The slot numbers here are spelled out, not taken from orvel/slots.h: they are what callers rely
// on.
#include <dlfcn.h>
#include <link.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <set>

#include "support/harness.h"

namespace orvel::test {
namespace {

// The names of the library's functions by offset, as a debugger finds them.
std::multimap<std::uintptr_t, std::string> function_names() {
  // Opening at the end makes tellg the size of the file.
  std::ifstream file(ORVEL_LIBRARY, std::ios::binary | std::ios::ate);
  std::vector<char> bytes(file.tellg());
  file.seekg(0).read(bytes.data(), bytes.size());
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(bytes.data());
  const std::span sections(reinterpret_cast<const ElfW(Shdr)*>(&bytes[header->e_shoff]),
                           header->e_shnum);
  std::multimap<std::uintptr_t, std::string> names;
  for (const auto& section : sections) {
    // The full symbol table also lists functions that are not exported, which the dynamic one
    // would leave out. A stripped library gives an empty map, and the checks of the slots then
    // fail.
    if (section.sh_type != SHT_SYMTAB) continue;
    // A symbol table's sh_link is the index of the section with its strings, and st_name counts
    // bytes from the start of that section.
    const char* strings = &bytes[sections[section.sh_link].sh_offset];
    for (const auto& symbol :
         std::span(reinterpret_cast<const ElfW(Sym)*>(&bytes[section.sh_offset]),
                   section.sh_size / section.sh_entsize)) {
      // The type is the low four bits of st_info in 32-bit and 64-bit files alike, so the 32-bit
      // macro serves both.
      if (ELF32_ST_TYPE(symbol.st_info) == STT_FUNC)
        names.emplace(symbol.st_value, strings + symbol.st_name);
    }
  }
  return names;
}

// Trap names carry neither the build nor the layout, so equal names do not mean equal addresses.
const std::string trap_prefix = "__illegal_sampler_mode__";

// Gives the reason why a family rejects a sampler mode, or an empty string if it accepts it. Bits
// 0 to 2 of the mode are the address mode, bit 3 is normalized coordinates, bits 4 and 5 the
// filter, bits 6 and 7 the mip filter. Mode 20 is thus address 4, unnormalized, linear, without
// mip filtering.
std::string trap_reason(const std::string& family, int mode) {
  const int address = mode % 8, filter = mode / 16 % 4, mip = mode / 64;
  const bool normalized = mode & 8, integer_coords = family.ends_with('i');
  // The families ending in ii and ui need no mention here, because the rule on integer coordinates
  // rejects their linear modes first.
  const bool integer_result = family.ends_with("if") || family.ends_with("uf");
  // In these two families mode 20 passes over the rule on integer results and falls to the last
  // one, so its slot names the mirrored repeat instead of the filter.
  const bool odd_slot = mode == 20 && (family == "read_3d_if" || family == "read_2d_arr_if");
  // The order matters, as the first broken rule gives the name. Mode 85 has mip 1, linear filter
  // and address 5, and is reported for its mip filter alone.
  const std::pair<bool, const char*> rules[] = {
      {mip == 1, "linear_mip_filtering_is_not_a_feature_of_OpenCL_1_0"},
      {mip == 2, "anisotropic_mip_filtering_is_not_a_feature_of_OpenCL_1_0"},
      {mip == 3, "unknown_mip_mode"},
      {filter == 2, "anisotropic_filtering_is_not_a_feature_of_OpenCL_1_0"},
      {filter == 3, "unknown_filter_mode"},
      {address > 4, "unknown_address_mode"},
      {integer_coords && address == 3, "integer_coords_may_not_use_clamp_repeat"},
      {integer_coords && address == 4, "integer_coords_may_not_use_clamp_mirrored_repeat"},
      {integer_coords && normalized, "integer_coords_may_not_use_normalized_coords"},
      {integer_coords && filter == 1, "integer_coords_must_use_nearest_filter_mode"},
      {integer_result && filter == 1 && !odd_slot,
       "read_imagei_and_read_imageu_must_use_nearest_filter_mode"},
      {!normalized && address == 3, "clamp_repeat_must_use_normalized_coords"},
      {!normalized && address == 4, "clamp_mirrored_repeat_must_use_normalized_coords"},
  };
  for (const auto& [broken, reason] : rules) {
    if (broken) return reason;
  }
  return "";
}

// The name in every slot of a table whose families come in this order.
std::vector<std::string> expected_names(std::initializer_list<std::string> families,
                                        const std::string& suffix) {
  const char* addresses[] = {"clamp_none", "clamp", "clamp_edge", "clamp_repeat",
                             "clamp_mirrored_repeat"};
  std::vector<std::string> names;
  for (const std::string& family : families) {
    // A family that does not read takes a single slot, while each reading family takes 256, one
    // for each mode. So write4_2d_fi is slot 512 of the pixel-major table and read_array_2d_ff
    // begins at 513.
    if (!family.starts_with("read")) {
      names.push_back("__" + family + (family.starts_with("write") ? "_clamp_none" : "") + suffix);
      continue;
    }
    for (int mode = 0; mode < 256; ++mode) {
      if (const std::string reason = trap_reason(family, mode); !reason.empty()) {
        names.push_back(trap_prefix + reason);
        continue;
      }
      std::string name = "__" + family;
      // Only the linear clamp modes, 17 unnormalized and 25 normalized, have 1D functions of their
      // own. The other slots hold the 2D function, so read_1d_arr_ff becomes read_2d_arr_ff.
      if (family.starts_with("read_1d") && mode != 17 && mode != 25) name[name.find('1')] = '2';
      // Integer coordinates leave only unnormalized nearest modes legal, so their names do not
      // spell these out.
      if (family.ends_with('f')) {
        name += mode & 8 ? "_normalized" : "_unnormalized";
        name += mode & 16 ? "_linear" : "_nearest";
      }
      names.push_back(name + "_" + addresses[mode % 8] + suffix);
    }
  }
  return names;
}

class Slots : public EachBuild {};
ORVEL_SUITE_FOR_EACH_BUILD(Slots);

TEST_P(Slots, EachHoldsTheFunctionOfItsName) {
  const std::string suffix = std::string("_orvel_") + host::name_of(build());
  const std::vector<std::string> pixel_major =
      expected_names({"read4_2d_ff", "read4_3d_ff", "write4_2d_fi", "read_array_2d_ff",
                      "write_array_2d_fi", "read8_2d_ff", "write8_2d_fi"},
                     suffix);
  const std::vector<std::string> transposed =
      expected_names({"read_1d_ff",     "read_2d_fi",       "read_2d_ff",        "read4_2d_ff",
                      "read_3d_fi",     "read_3d_ff",       "read4_3d_ff",       "read_1d_arr_ff",
                      "read_2d_arr_fi", "read_2d_arr_ff",   "write_2d_fi",       "write4_2d_fi",
                      "write_3d_fi",    "read_array_2d_ff", "write_array_2d_fi", "read_2d_ii",
                      "read_2d_if",     "read_3d_ii",       "read_3d_if",        "read_2d_arr_ii",
                      "read_2d_arr_if", "write_2d_ii",      "write_3d_ii",       "read_2d_ui",
                      "read_2d_uf",     "read_3d_ui",       "read_3d_uf",        "read_2d_arr_ui",
                      "read_2d_arr_uf", "write_2d_ui",      "write_3d_ui",       "convert_pixel",
                      "read8_2d_ff",    "write8_2d_fi",     "write8_array_2d_fi"},
                     "_transposed" + suffix);

  Dl_info loaded;
  // Any address inside the library yields its load base. Subtracting that from a slot gives an
  // offset to compare with the symbol values.
  ASSERT_TRUE(dladdr(tables.function_table, &loaded));
  const auto names = function_names();
  // A failed ASSERT leaves only this lambda, so the second table is still checked after the first
  // fails.
  const auto check = [&](std::span<const Entry> slots, const std::vector<std::string>& expected) {
    ASSERT_EQ(slots.size(), expected.size());
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
      const auto offset = reinterpret_cast<std::uintptr_t>(slots[slot]) -
                          reinterpret_cast<std::uintptr_t>(loaded.dli_fbase);
      // Two names at one address would fail here too, so functions with identical code must not be
      // merged.
      ASSERT_EQ(names.count(offset), 1u) << "slot " << slot;
      ASSERT_EQ(names.find(offset)->second, expected[slot]) << "slot " << slot;
    }
  };
  check(tables.function_table->slots, pixel_major);
  check(tables.function_table_transposed->slots, transposed);

  // These exist under their pixel-major names although neither table has a slot for them.
  for (const std::string in_no_table :
       {"__write8_array_2d_fi_clamp_none", "__read_2d_ff_unnormalized_linear_clamp_edge"}) {
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& entry) {
      return entry.second == in_no_table + suffix;
    })) << in_no_table;
  }
}

// The trap entries of a build: these groups between them break every rule.
std::set<Entry> traps_of(const Tables& tables) {
  std::set<Entry> traps;
  const auto collect = [&](const std::string& family, auto group) {
    for (int mode = 0; mode < 256; ++mode) {
      if (!trap_reason(family, mode).empty()) traps.insert(tables.entry(group[mode]));
    }
  };
  collect("read4_2d_ff", slots::read4_2d_ff);
  collect("read_2d_if", slots::read_2d_if_transposed);
  collect("read_2d_ii", slots::read_2d_ii_transposed);
  return traps;
}

TEST_P(Slots, TwentyOneTrapsOfItsOwnEndTheProcessWithSigill) {
  const std::set<Entry> traps = traps_of(tables);
  // The pixel-major group can break 8 of the 13 rules, and the two transposed groups together
  // break all 13. Each table has its own trap for a reason, which makes 8 + 13 = 21.
  EXPECT_EQ(traps.size(), 21u);
  for (const Build other : host::all_builds) {
    for (const Entry trap : traps_of(library().tables(other)))
      EXPECT_EQ(traps.contains(trap), other == build());
  }
  const auto call_without_core_dump = [](Entry trap) {
    const rlimit none{0, 0};
    // The limit is set in the child process that EXPECT_EXIT starts, so the test program keeps its
    // own.
    setrlimit(RLIMIT_CORE, &none);
    trap();
  };
  for (const Entry trap : traps)
    EXPECT_EXIT(call_without_core_dump(trap), testing::KilledBySignal(SIGILL), "");
}

TEST_P(Slots, AWideShapeOfOtherRegistersIsNull) {
  // Eight lanes travel in different registers with and without AVX, so a function of the wrong
  // shape must not be handed out.
  const bool found(tables.wide<Registers::xmm>(slots::write8_2d_fi));
  EXPECT_EQ(found, build() == Build::SSE3 || build() == Build::SSE41);
}

}  // namespace
}  // namespace orvel::test
