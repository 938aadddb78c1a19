// Writes a half-precision image, reads it back rotated under each address mode, and saves the five
// views side by side: clamp_none, clamp, clamp_edge, clamp_repeat, clamp_mirrored_repeat.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <vector>

#include "host.h"

using namespace orvel;

constexpr int image_size = 96;
constexpr int view_size = 192;
constexpr int gap = 8;
constexpr int views = 5;
// No gap follows the last view: 5 * 200 - 8 = 992.
constexpr int picture_width = views * (view_size + gap) - gap;

// An F on a shaded ground, so that every turn and mirror shows.
static float pattern(int x, int y) {
  const auto in = [&](int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
  };
  if (in(32, 24, 42, 72) || in(32, 24, 66, 34) || in(32, 44, 58, 53)) return 1.0f;
  // The ground stays below 0.73, so the F at 1.0 stands out everywhere. The last term lays squares
  // of 12 texels over the slope.
  return 0.15f + 0.25f * (x + y) / image_size + 0.08f * ((x / 12 + y / 12) % 2);
}

// `view` points at the view's top left pixel within the whole picture, so rows are picture_width
// apart.
static void draw(const Tables& tables, const ImageDescriptor& image, AddressMode address_mode,
                 std::uint8_t* view) {
  const Sampler sampler{
      .normalized_coords = true, .filter_mode = FilterMode::linear, .address_mode = address_mode};
  const auto read_row = tables[slots::read_array_2d_ff[sampler]];

  // Under clamp_none it is up to us to stay inside the image, so that view is a close-up.
  const float span = address_mode == AddressMode::clamp_none ? 0.7f : 2.6f;
  const float angle = 0.4f;
  // The step for one pixel, in fractions of the image. With a span of 0.7 the corners lie at most
  // 0.35 * (cos 0.4 + sin 0.4) = 0.46 from the centre on either axis, so they stay inside; with
  // 2.6 the view reaches far beyond the edges.
  const Float4 right = Float4{std::cos(angle), std::sin(angle)} * (span / view_size);
  const Float4 down = {-right[1], right[0]};
  const Float4 centre = {0.5f, 0.5f};

  Float4 pixels[view_size];
  for (int y = 0; y < view_size; ++y) {
    const Float4 origin = centre + down * static_cast<float>(y - view_size / 2);
    // Starting at index -96 makes `origin` the position of the middle column, so the view turns
    // about the image's centre.
    read_row(&image, -view_size / 2, view_size, pixels, origin, right);
    for (int x = 0; x < view_size; ++x) {
      view[y * picture_width + x] = std::lround(pixels[x][0] * 255);
    }
  }
}

int main(int argc, char** argv) try {
  // The tables point into the loaded library, so this object has to outlive them.
  const host::Library library(ORVEL_LIBRARY);
  const Tables tables = library.tables(host::best_build());

  // The descriptor keeps a bare pointer to the texels, so the vector must not be resized from here
  // on.
  std::vector<std::uint16_t> texels(image_size * image_size);
  const ImageDescriptor image =
      host::describe(texels.data(), {.width = image_size, .height = image_size});
  const auto write = tables[slots::write_2d_fi_transposed];
  for (int y = 0; y < image_size; ++y) {
    for (int x = 0; x < image_size; ++x) write(&image, Float4{pattern(x, y)}, Int4{x, y});
  }

  // Starting out white leaves the gaps between the views white.
  std::vector<std::uint8_t> picture(picture_width * view_size, 255);
  for (int view = 0; view < views; ++view) {
    // The view's number is also its address mode, so the views follow the order of the
    // enumeration. The third starts at column 2 * 200 = 400.
    draw(tables, image, static_cast<AddressMode>(view), &picture[view * (view_size + gap)]);
  }

  const auto path = std::filesystem::absolute(argc > 1 ? argv[1] : "rotate.pgm");
  std::ofstream file(path, std::ios::binary);
  file << "P5 " << picture_width << ' ' << view_size << " 255\n";
  file.write(reinterpret_cast<const char*>(picture.data()), picture.size());
  // A stream stays failed once anything has gone wrong, so this one check covers the opening, the
  // header and the pixels. Flushing first brings out errors that buffering would hide.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());

  std::cout << "build: " << host::name_of(tables.build) << "\npicture: " << path.string() << '\n';
} catch (const std::exception& error) {
  std::cerr << "rotate: " << error.what() << '\n';
  return 1;
}
