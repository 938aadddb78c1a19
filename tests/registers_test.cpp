// Calls made from assembly, so that a compiler which changes its convention fails here instead of
// agreeing with itself.
#include <cpuid.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "support/harness.h"

namespace orvel::test {

// The registers and argument area of one call. The vectors serve both ways: they hold the
// arguments before the call and what the registers held after it.
struct Machine {
  float vectors[16][8];
  std::uint8_t stack[128];
  std::uintptr_t integers[6];   // rdi, rsi, rdx, rcx, r8, r9
  std::uintptr_t result;        // rax or eax
  std::uintptr_t popped;        // bytes of the argument area
  std::uintptr_t state_in_use;  // if not 0, replaced by XGETBV(1) right after the call
};

// support/machine.S knows these.
static_assert(offsetof(Machine, stack) == 512 && offsetof(Machine, integers) == 640);
// Six integers, the result and the popped count come before this field, so it lies at 704 with
// 8-byte pointers and at 672 with 4-byte ones.
static_assert(offsetof(Machine, state_in_use) == 640 + 8 * sizeof(std::uintptr_t));

extern "C" void call_on_xmm_machine(Machine*, Entry);
extern "C" void call_on_ymm_machine(Machine*, Entry);

namespace {

constexpr bool is_32_bit = sizeof(void*) == 4;

// The processor's record of whether the upper halves of the ymm registers may hold anything.
constexpr std::uintptr_t ymm_upper_state = 1 << 2;

// XGETBV with ECX = 1 faults on a processor that lacks it, so it is requested only if CPUID leaf
// 0xD, subleaf 1, reports it in bit 2 of EAX.
bool can_read_state_in_use() {
  unsigned eax, ebx, ecx, edx;
  constexpr unsigned xgetbv_with_ecx_1 = 1 << 2;
  return __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & xgetbv_with_ecx_1) != 0;
}

// One call, with each argument put where the library's convention has it.
class Call {
 public:
  explicit Call(Build build) : ymm_(registers_of(build) == Registers::ymm) {}

  // The first six integers go to registers on 64-bit; from the seventh on, and for all of them on
  // 32-bit, they go to the argument area.
  Call& integer(std::uintptr_t value) {
    if (!is_32_bit && integers_ < 6) {
      machine_.integers[integers_++] = value;
    } else {
      push(&value, sizeof value);
    }
    return *this;
  }

  Call& pointer(const void* value) { return integer(reinterpret_cast<std::uintptr_t>(value)); }

  // Fills the low 16 bytes of a register. In a ymm build the upper half keeps the zeros that the
  // machine started with.
  Call& four(const void* lanes) { return vector(lanes, 16); }
  Call& four(Float4 lanes) { return four(&lanes); }
  Call& four(Int4 lanes) { return four(&lanes); }

  Call& eight(const void* lanes) {
    // Three conventions meet here: one ymm register, two xmm registers on 32-bit, or 32 bytes in
    // the argument area on 64-bit. The last takes up no vector register, so a later four-wide
    // argument can still get the first one.
    if (ymm_) return vector(lanes, 32);
    if (is_32_bit) return four(lanes).four(static_cast<const float*>(lanes) + 4);
    push(lanes, 32);
    return *this;
  }

  // Junk in the upper half of the last register, which carries no argument, and a request to read
  // the processor's record after the call.
  Call& dirty_upper_halves() {
    // Arguments take at most registers 0 to 3 on 32-bit and 0 to 7 on 64-bit, so neither 7 nor 15
    // can collide with one.
    std::fill_n(machine_.vectors[is_32_bit ? 7 : 15], 8, 1.0f);
    dirty_ = true;
    // Stays 0 where the record cannot be read, and the check after the call is then left out.
    machine_.state_in_use = can_read_state_in_use();
    return *this;
  }
  bool dirty() const { return dirty_; }

  // The returned reference points into this object, so the Call must outlive it. The call replaces
  // the arguments in the vectors with results; to call a second entry with the same arguments,
  // copy the Call first.
  const Machine& to(Entry entry) {
    (ymm_ ? call_on_ymm_machine : call_on_xmm_machine)(&machine_, entry);
    return machine_;
  }

  // From xmm0-xmm3, or ymm0-ymm1.
  std::array<float, 16> sixteen_results() const {
    const int lanes = ymm_ ? 8 : 4;
    std::array<float, 16> values;
    // Value 5 is lane 1 of the second register with xmm, but lane 5 of the first with ymm.
    for (int i = 0; i < 16; ++i) values[i] = machine_.vectors[i / lanes][i % lanes];
    return values;
  }

 private:
  Call& vector(const void* lanes, std::size_t bytes) {
    if (vectors_ < (is_32_bit ? 4 : 8)) {
      std::memcpy(machine_.vectors[vectors_++], lanes, bytes);
    } else {
      push(lanes, bytes);
    }
    return *this;
  }

  void push(const void* value, std::size_t bytes) {
    // Aligns an argument to its own size: after a 4-byte pointer, a 16-byte vector starts at
    // offset 16, not 4. The arguments together must fit into the 128 bytes of the area, which four
    // eight-wide vectors of a 64-bit xmm build fill exactly.
    stack_ = (stack_ + bytes - 1) / bytes * bytes;
    std::memcpy(machine_.stack + stack_, value, bytes);
    stack_ += bytes;
  }

  bool ymm_;
  bool dirty_ = false;
  // Zeroed at the start, so registers that get no argument are clear. The checks of the upper
  // halves depend on this.
  Machine machine_{};
  std::size_t integers_ = 0, vectors_ = 0, stack_ = 0;
};

bool upper_halves_are_clear(const Machine& machine) {
  // Compares bits, since -0.0f would pass a comparison of floats with 0.
  return std::ranges::all_of(machine.vectors, [](const float(&lanes)[8]) {
    return std::all_of(lanes + 4, lanes + 8, [](float v) { return std::bit_cast<int>(v) == 0; });
  });
}

class Convention : public EachBuild {
 protected:
  // The slots of the two layouts have different types, hence the templates; both lookups end in
  // the same Entry type.
  template <class PixelMajor, class ChannelMajor>
  Entry entry(Layout layout, PixelMajor pixel_major, ChannelMajor channel_major) {
    return layout == Layout::pixel_major ? tables.entry(pixel_major) : tables.entry(channel_major);
  }

  static constexpr Sampler sampler = samplers::unnormalized_linear_clamp_edge;
  static constexpr float x[8] = {0.5, 3.5, 2, 7.5, 9.5, 1.5, 4.5, 6.5};
  static constexpr float y[8] = {0.5, 1.5, 2.5, 3.5, 3.5, 0.5, 1, 2.5};
  // Texel (i, j) of slice 0 holds 1 + i + 16 j. Lane 2, at x 2 and y 2.5, lies halfway between
  // texels 1 and 2 of row 2: 1 + 1.5 + 32 = 34.5. Lane 6, at y 1, lies halfway between rows 0 and
  // 1: 1 + 4 + 8 = 13.
  static constexpr float expected[8] = {1, 20, 34.5, 56, 58, 2, 13, 39};

  TestImage image{build(), Geometry::image_3d, {16, 4, 2}, Placement::odd_pitch, numbered_texels()};
};
ORVEL_SUITE_FOR_EACH_BUILD(Convention);

TEST_P(Convention, FourWideReads) {
  for (const Layout layout : layouts) {
    Call flat(build());
    flat.pointer(&image.descriptor).four(x).four(y);
    EXPECT_EQ(
        flat.to(entry(layout, slots::read4_2d_ff[sampler], slots::read4_2d_ff_transposed[sampler]))
            .popped,
        0u);
    EXPECT_TRUE(holds_pixels(flat.sixteen_results().data(), layout, {expected, 4}));

    // A slice adds 256. The last lane has z 1, halfway between the slices: between 56 and 312, so
    // 184.
    Call deep(build());
    deep.pointer(&image.descriptor).four(x).four(y).four(Float4{0.5, 1.5, 0.5, 1});
    deep.to(entry(layout, slots::read4_3d_ff[sampler], slots::read4_3d_ff_transposed[sampler]));
    EXPECT_TRUE(holds_pixels(deep.sixteen_results().data(), layout, Lanes{1, 276, 34.5, 184}));
  }
}

TEST_P(Convention, EightWideReads) {
  for (const Layout layout : layouts) {
    alignas(32) float storage[36];
    // Moves the buffer 16 bytes off the 32-byte boundary for xmm builds, which may rely on no more
    // than 16-byte alignment for it. The four spare floats of the storage make room for that.
    float* const buffer = storage + (registers_of(build()) == Registers::xmm ? 4 : 0);
    Call call(build());
    call.pointer(buffer).pointer(&image.descriptor).eight(x).eight(y);
    const Machine& after =
        call.to(entry(layout, slots::read8_2d_ff[sampler], slots::read8_2d_ff_transposed[sampler]));
    EXPECT_TRUE(holds_pixels(buffer, layout, expected));
    // The eight-wide result returns through memory: the caller passes the buffer's address as a
    // hidden first argument and gets it back as the result.
    EXPECT_EQ(after.result, reinterpret_cast<std::uintptr_t>(buffer));
    // In the 32-bit System V convention the callee pops the hidden pointer, 4 bytes; the other
    // arguments stay for the caller to pop.
    EXPECT_EQ(after.popped, is_32_bit ? 4u : 0u);
  }
}

TEST_P(Convention, FourAndEightPixelWrites) {
  float c[32];
  for (int i = 0; i < 32; ++i) c[i] = i;
  // Reads back the first channel of the pixels that start at column 3, where both writes below
  // begin.
  const auto row = [&](int j, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
      values.push_back(reference::half_to_float(image.stored({3 + i, j}), {}));
    return values;
  };
  for (const Layout layout : layouts) {
    const bool pixels = layout == Layout::pixel_major;
    Call four(build());
    four.pointer(&image.descriptor).four(c).four(c + 4).four(c + 8).four(c + 12).four(Int4{3, 1});
    EXPECT_EQ(four.to(entry(layout, slots::write4_2d_fi, slots::write4_2d_fi_transposed)).popped,
              0u);
    // In pixel-major order a vector is one pixel, so the first channels are values 0, 4, 8 and 12.
    // In channel-major order the first vector is the whole channel.
    EXPECT_EQ(row(1, 4),
              (pixels ? std::vector<float>{0, 4, 8, 12} : std::vector<float>{0, 1, 2, 3}));

    Call eight(build());
    eight.pointer(&image.descriptor)
        .eight(c)
        .eight(c + 8)
        .eight(c + 16)
        .eight(c + 24)
        .four(Int4{3, 2});
    const Machine& after =
        eight.to(entry(layout, slots::write8_2d_fi, slots::write8_2d_fi_transposed));
    EXPECT_EQ(after.popped, 0u);
    // An eight-wide vector holds two pixels: the low halves of the four vectors are pixels 0 to 3,
    // the high halves pixels 4 to 7. Pixel 1 therefore starts at value 8 and pixel 4 at value 4.
    EXPECT_EQ(row(2, 8), (pixels ? std::vector<float>{0, 8, 16, 24, 4, 12, 20, 28}
                                 : std::vector<float>(c, c + 8)));
  }
}

TEST_P(Convention, RunReadsAndCountedWrites) {
  alignas(16) float channels[4][8];
  Call read(build());
  // Starting at index -2 from x 2.5, the eight elements lie at x 0.5 to 7.5 in row 1, which holds
  // 17 to 24. The status is an int, so just the low half of the result register is compared.
  read.pointer(&image.descriptor).integer(-2).integer(8);
  for (float* channel : channels) read.pointer(channel);
  read.four(Float4{2.5, 1.5}).four(Float4{1});
  EXPECT_EQ(
      static_cast<int>(read.to(tables.entry(slots::read_array_2d_ff_transposed[sampler])).result),
      0);
  EXPECT_TRUE(holds_pixels(channels[0], Layout::channel_major,
                           std::array<float, 8>{17, 18, 19, 20, 21, 22, 23, 24}));

  Call write(build());
  // Writes the eight pixels back to row 3 from column 5 on, so element 7, read from texel (7, 1),
  // must end up at (12, 3).
  write.pointer(&image.descriptor).integer(5).integer(3).integer(8);
  for (float* channel : channels) write.pointer(channel);
  const Machine& after = write.to(tables.entry(slots::write_array_2d_fi_transposed));
  EXPECT_EQ(static_cast<int>(after.result), 1);
  EXPECT_EQ(image.stored({12, 3}), image.stored({7, 1}));
}

// Otherwise the caller's SSE code would pay for each instruction after the call. An entry point
// that uses the upper halves clears them. The eight-wide reads, the run reads and the eight-pixel
// writes also clear what the caller left there; the others are called with every register clear
// but for the arguments.
class UpperHalves : public Convention {
 protected:
  void SetUp() override {
    Convention::SetUp();
    if (registers_of(build()) == Registers::xmm) GTEST_SKIP() << "the build has no ymm registers";
  }

  // Returns a copy, because the chained calls hand out a reference to a temporary that ends with
  // this statement.
  Call call() { return Call(build()).pointer(&image.descriptor); }

  // Takes the Call by value, so that running it leaves the caller's arguments intact for the next
  // entry. Zeros in the registers are not enough for a dirty call: the processor may still count
  // the halves as in use, so its record is checked too.
  static void expect_clear(Call call, Entry entry) {
    const Machine& after = call.to(entry);
    EXPECT_TRUE(upper_halves_are_clear(after));
    if (call.dirty() && after.state_in_use != 0) {
      EXPECT_EQ(after.state_in_use & ymm_upper_state, 0u) << "the processor still counts them";
    }
  }

  // One row holds the 16 pixels of the longest run that is written in pixel-major order; with
  // channel arrays a run takes 16 floats of each row.
  alignas(32) float out[4][64] = {{1, 2, 3, 4, 5, 6, 7, 8}};
};
ORVEL_SUITE_FOR_EACH_BUILD(UpperHalves);

TEST_P(UpperHalves, AreClearAfterFloatReads) {
  using namespace slots;
  for (const Sampler sampler : all_samplers()) {
    SCOPED_TRACE(int{sampler_mode(sampler)});
    const Float4 scale =
        sampler.normalized_coords ? 1 / image.descriptor.float_size : Float4{1, 1, 1};
    const bool unchecked = sampler.address_mode == AddressMode::clamp_none;
    // 1.5 is a texel centre and 1.25 is not. 0.25 has a tap left of the image, which clamp_none
    // does not allow, so that mode gets 0.5.
    for (const float x : {1.25f, 1.5f, unchecked ? 0.5f : 0.25f}) {
      const Float4 at = Float4{x, 0.75, 0.75} * scale;
      for (const auto group : {read_1d_ff_transposed, read_2d_ff_transposed, read_3d_ff_transposed,
                               read_1d_arr_ff_transposed, read_2d_arr_ff_transposed}) {
        expect_clear(call().four(at), tables.entry(group[sampler]));
      }
      const Float8 xs = Float8{} + at[0], ys = Float8{} + at[1];
      for (const Layout layout : layouts) {
        expect_clear(Call(build())
                         .dirty_upper_halves()
                         .pointer(out)
                         .pointer(&image.descriptor)
                         .eight(&xs)
                         .eight(&ys),
                     entry(layout, read8_2d_ff[sampler], read8_2d_ff_transposed[sampler]));
        const auto expect_clear_run = [&](std::size_t count, Float4 origin, Float4 step) {
          Call run = call().dirty_upper_halves().integer(0).integer(count);
          for (int c = 0; c < (layout == Layout::pixel_major ? 1 : 4); ++c) run.pointer(out[c]);
          expect_clear(run.four(origin).four(step), entry(layout, read_array_2d_ff[sampler],
                                                          read_array_2d_ff_transposed[sampler]));
        };
        // An empty run returns at once, and a run beside the image only fills.
        for (const std::size_t count : {std::size_t{0}, SIZE_MAX}) {
          expect_clear_run(count, Float4{}, Float4{1});
        }
        for (const float y : {0.75f, -2.5f}) {
          if (unchecked && y < 0) continue;
          for (const Float4 step : {Float4{}, Float4{1}, Float4{2}, Float4{0.5f}, Float4{0.25f},
                                    Float4{0.7f}, Float4{1, 1}, Float4{0.7f, 0.1f}}) {
            // Sixteen elements from x 1.5 with step 1 end at 16.5, beyond the 15.5 that clamp_none
            // allows in 16 texels. With step 0.7 they end at 12.
            if (unchecked && step[0] >= 1) continue;
            expect_clear_run(16, Float4{x * scale[0], y * scale[1]},
                             Float4{step[0] * scale[0], step[1] * scale[1]});
          }
        }
      }
    }
  }
}

TEST_P(UpperHalves, AreClearAfterIntegerReadsAndWrites) {
  using namespace slots;
  // The groups are called with the leading entries of all_samplers, three for integer coordinates
  // and eight for float ones, so the order of that list matters here.
  const auto reads = [&](std::size_t samplers, auto... groups) {
    for (const Sampler sampler : all_samplers().first(samplers)) {
      (expect_clear(call().four(Int4{}), tables.entry(groups[sampler])), ...);
    }
  };
  reads(3, read_2d_fi_transposed, read_3d_fi_transposed, read_2d_arr_fi_transposed,
        read_2d_ii_transposed, read_3d_ii_transposed, read_2d_arr_ii_transposed,
        read_2d_ui_transposed, read_3d_ui_transposed, read_2d_arr_ui_transposed);
  reads(8, read_2d_if_transposed, read_3d_if_transposed, read_2d_arr_if_transposed,
        read_2d_uf_transposed, read_3d_uf_transposed, read_2d_arr_uf_transposed);

  // Each slot gets its own copy of the call, as running one overwrites its vectors.
  const auto writes = [&](Call call, auto... slots) {
    (expect_clear(call, tables.entry(slots)), ...);
  };
  writes(call().four(x).four(Int4{}), write_2d_fi_transposed, write_2d_ii_transposed,
         write_2d_ui_transposed, write_3d_fi_transposed, write_3d_ii_transposed,
         write_3d_ui_transposed);
  writes(call().four(x).four(x).four(x).four(x).four(Int4{}), write4_2d_fi,
         write4_2d_fi_transposed);
  writes(call().dirty_upper_halves().eight(x).eight(x).eight(x).eight(x).four(Int4{}), write8_2d_fi,
         write8_2d_fi_transposed);
  // Fifteen is a multiple of neither four nor eight, so whole groups cannot cover the count.
  writes(
      call().integer(0).integer(0).integer(15).pointer(out).pointer(out).pointer(out).pointer(out),
      write_array_2d_fi, write_array_2d_fi_transposed);
  writes(Call(build()).pointer(x).pointer(out).pointer(image.descriptor.float_to_half_consts),
         convert_pixel_transposed);
}

}  // namespace
}  // namespace orvel::test
