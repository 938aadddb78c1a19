// Nanoseconds per pixel on one thread, for each build that this processor has, beside OpenCV.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <opencv2/imgproc.hpp>

#include "host.h"
#include "loops.h"
#include "report.h"

namespace orvel::bench {
namespace {

constexpr int image_size = 1536;
constexpr int view_size = 1024;
constexpr std::size_t view_pixels = view_size * view_size;
constexpr Sampler edge = samplers::unnormalized_linear_clamp_edge;
// Indexed by the flag channel_major, in the same order as the pairs in Loops.
const char* const layout_names[] = {"pixel-major", "channel-major"};

// One image as floats for OpenCV and as halves for the library.
struct Picture {
  // The slices of a volume are stacked in one tall matrix, so they lie one after another in memory
  // without padding, as a shape without pitches implies. The descriptor points into `halves`, so
  // it can be made only after the conversion has allocated them, and they must not be reallocated
  // later.
  explicit Picture(const host::ImageShape& shape)
      : floats(shape.height * shape.depth, shape.width, CV_32F) {
    cv::randu(floats, 0.1, 1.0);
    floats.convertTo(halves, CV_16F);
    descriptor = host::describe(halves.data, shape);
  }

  cv::Mat floats, halves;
  ImageDescriptor descriptor;
};

// Both take a position in the view to one in the image, as fractions of their sizes.
using Mapping = Float4(float u, float v);

// For u and v from 0 to 1, x and y stay within 0.11 and 0.89 and z within 0.2 and 0.8, so these
// reads keep clear of the edges.
Float4 smooth_warp(float u, float v) {
  return Float4{0.15f + 0.7f * u + 0.04f * std::sin(7 * v + 3 * u),
                0.15f + 0.7f * v + 0.04f * std::sin(9 * u), 0.2f + 0.3f * (u + v * v)};
}

// Widens the range of x and y to about -0.2 to 1.2, so that part of the view falls outside on
// every side.
Float4 beyond_the_edges(float u, float v) { return smooth_warp(u, v) * 1.8f - 0.4f; }

// The coordinates of a square view, scaled and perhaps moved onto texel centres.
struct Warp {
  // `scale` decides the units: an image's size gives texels, and ones leave the fractions that
  // normalized samplers take.
  Warp(int side, Mapping* mapping, Float4 scale, bool on_centres = false)
      : x(side, side, CV_32F), y(side, side, CV_32F), z(side, side, CV_32F) {
    for (int j = 0; j < side; ++j) {
      for (int i = 0; i < side; ++i) {
        Float4 at = mapping(static_cast<float>(i) / side, static_cast<float>(j) / side) * scale;
        // 37.2 becomes 37.5, the centre of texel 37, where a linear read gives its neighbours no
        // weight.
        for (int axis = 0; axis < 3 && on_centres; ++axis) at[axis] = std::floor(at[axis]) + 0.5f;
        x.at<float>(j, i) = at[0];
        y.at<float>(j, i) = at[1];
        z.at<float>(j, i) = at[2];
        vectors.push_back(at);
      }
    }
  }

  // Newly allocated matrices have no gaps between rows, so each can pass as one flat array, in the
  // same order as `vectors`. The pointers are good only while this Warp lives.
  Points points() const {
    return {x.ptr<float>(), y.ptr<float>(), z.ptr<float>(), vectors.data(), vectors.size()};
  }

  cv::Mat x, y, z;
  std::vector<Float4> vectors;
};

// The words of the README's speed table.
const char* const plain_sampler = "plain C++ bilinear sampler, for comparison";

std::string step_of(Float4 step) {
  char text[64];
  std::snprintf(text, sizeof text, "run, step (%g, %g)", step[0], step[1]);
  return text;
}

// The address words must follow the order of the AddressMode values, which index them.
std::string words_of(Sampler sampler) {
  const char* addresses[] = {"clamp_none", "clamp", "clamp_edge", "clamp_repeat",
                             "clamp_mirrored_repeat"};
  return std::string(sampler.normalized_coords ? "normalized" : "unnormalized") +
         (sampler.filter_mode == FilterMode::linear ? " linear " : " nearest ") +
         addresses[static_cast<int>(sampler.address_mode)];
}

// Registers every measurement while it is being constructed, and times nothing itself. The
// registered lambdas keep `this` and pointers into the pictures and warps, so the object has to
// stay alive and in place until the benchmarks have run. Everything but the row writes puts its
// output into view_, which can be shared because the benchmarks run one after another.
class Bench {
 public:
  explicit Bench(Report& report) : report_(report) {
    for (const Build build : host::all_builds) {
      if (host::processor_supports(build)) builds_.push_back(library_.tables(build));
    }
    single_reads();
    writes();
    warp();
    wide_reads();
    runs();
    run_lengths();
  }

 private:
  // The order must be that of the Build values, as in host::name_of.
  static const Loops& loops_of(const Tables& tables) {
    const Loops* loops[] = {&loops_SSE3, &loops_SSE41, &loops_AVX10, &loops_F16C};
    return *loops[static_cast<int>(tables.build)];
  }

  void measure_loop(const Cell& cell, Loop* loop, const Tables& tables, Sampler sampler,
                    const Picture& picture, const Warp& warp, const std::string& baseline = "") {
    // The lambda holds copies of the tables and of the pointers in `points`, but only a reference
    // to the picture, so no temporary picture or warp may be passed. The warp may have at most as
    // many points as view_ has floats.
    const Points points = warp.points();
    report_.measure(
        cell, points.count,
        [=, this, &picture] {
          loop(tables, sampler, &picture.descriptor, points, view_.ptr<float>());
        },
        baseline);
  }

  void single_reads() {
    for (const Tables& tables : builds_) {
      const char* build = host::name_of(tables.build);
      const Loops& loops = loops_of(tables);
      measure_loop({"single bilinear read", plain_sampler, build}, loops.plain_scalar, tables, edge,
                   large_, large_warp_);
      measure_loop({"single bilinear read", "single read", build}, loops.single_2d, tables, edge,
                   large_, large_warp_, plain_sampler);
    }
  }

  void writes() {
    const float* colours = large_.floats.ptr<float>();
    const ImageDescriptor* row = &written_.descriptor;
    // Channel-major writes take 4096 floats from the large image and pixel-major writes 4 * 4096.
    // Both run on over the ends of its 1536-wide rows, which are contiguous.
    constexpr int count = 4096;
    report_.measure({"write a row", "counted write, channel-major", "OpenCV"}, count, [this] {
      // The temporary matrix is only a header over the existing floats. convertTo keeps the
      // destination's buffer when size and type already match, and they must, because the
      // descriptor that the other writes use points there.
      cv::Mat(1, count, CV_32F, large_.floats.data).convertTo(written_.halves, CV_16F);
    });
    for (const Tables& tables : builds_) {
      const auto measure = [&](const char* what, std::function<void()> work) {
        // Only the channel-major counted write has an OpenCV cell in its row. For the other rows
        // text_of finds no baseline and prints the bare time.
        report_.measure({"write a row", what, host::name_of(tables.build)}, count, work, "OpenCV");
      };
      const auto* pixels = reinterpret_cast<const Float4*>(colours);
      measure("counted write, channel-major", [=] {
        tables[slots::write_array_2d_fi_transposed](row, 0, 0, count, colours, colours, colours,
                                                    colours);
      });
      measure("counted write, pixel-major",
              [=] { tables[slots::write_array_2d_fi](row, 0, 0, count, pixels); });
      // The table is consulted once, when the lambda is made, so the loop times nothing but the
      // calls. Int4{x} leaves the other coordinates at zero, which is the only row.
      measure("single write", [=, write = tables[slots::write_2d_fi_transposed]] {
        for (int x = 0; x < count; ++x) write(row, pixels[x], Int4{x});
      });
    }
  }

  void warp() {
    const char* row = "four-wide read, channel-major";
    report_.measure({"warp", row, "OpenCV"}, view_pixels, [this] {
      cv::remap(large_.floats, view_, large_warp_.x, large_warp_.y, cv::INTER_LINEAR,
                cv::BORDER_REPLICATE);
    });
    for (const Tables& tables : builds_) {
      measure_loop({"warp", row, host::name_of(tables.build)}, loops_of(tables).four_2d[1], tables,
                   edge, large_, large_warp_, "OpenCV");
    }
  }

  // Small enough to stay in the cache, so that the reads themselves are compared.
  void wide_reads(const Tables& tables, const std::string& row, Sampler sampler, const Warp& warp) {
    const Loops& loops = loops_of(tables);
    const std::string table = std::string("wide reads ") + host::name_of(tables.build);
    const auto measure = [&](const char* column, Loop* loop, const Picture& picture,
                             const char* baseline) {
      measure_loop({table, row, column}, loop, tables, sampler, picture, warp, baseline);
    };
    // The single reads are what the others are compared with, so they name no baseline themselves.
    // The names given here must match the column names exactly, or the ratios vanish from the
    // table.
    measure("single", loops.single_2d, small_, "");
    measure("four", loops.four_2d[0], small_, "single");
    measure("four T", loops.four_2d[1], small_, "single");
    measure("eight", loops.eight_2d[0], small_, "single");
    measure("eight T", loops.eight_2d[1], small_, "single");
    // The same warp serves both pictures, since volume_ is as wide and high as small_ and the 2D
    // loops ignore z.
    measure("3D single", loops.single_3d, volume_, "");
    measure("3D four", loops.four_3d[0], volume_, "3D single");
    measure("3D four T", loops.four_3d[1], volume_, "3D single");
  }

  void wide_reads() {
    constexpr Sampler border = samplers::unnormalized_linear_clamp;
    for (const Tables& tables : builds_) {
      for (const Sampler sampler : host::all_samplers()) {
        // Normalized samplers expect fractions of the image, so they get the warp that was scaled
        // by one.
        wide_reads(tables, words_of(sampler), sampler,
                   sampler.normalized_coords ? normalized_warp_ : small_warp_);
      }
      wide_reads(tables, "linear clamp_edge, on centres", edge, centres_);
      wide_reads(tables, "linear clamp_edge, partly outside", edge, partly_outside_);
      wide_reads(tables, "linear clamp, partly outside", border, partly_outside_);
    }
  }

  // Element i of run r is read at origin + r * next_origin + i * step.
  struct Line {
    Float4 origin, step, next_origin;
  };

  // `rows` runs of `count` elements, each into the same output.
  void measure_runs(const Cell& cell, const Tables& tables, Sampler sampler, bool channel_major,
                    const Picture& picture, Line line, int rows, std::size_t count,
                    const std::string& baseline) {
    const ImageDescriptor* image = &picture.descriptor;
    float* out = view_.ptr<float>();
    // The last of the four arrays ends at 4 * count + 48 floats, which view_ must be able to hold.
    // For runs of 1024 that is 4144.
    const std::size_t apart = count + 16;  // keeps the four arrays out of one another's cache sets
    // Both entries are looked up before timing; the layout then selects one for each run.
    const auto pixels = tables[slots::read_array_2d_ff[sampler]];
    const auto channels = tables[slots::read_array_2d_ff_transposed[sampler]];
    const auto work = [=] {
      for (int row = 0; row < rows; ++row) {
        const Float4 origin = line.origin + line.next_origin * static_cast<float>(row);
        channel_major ? channels(image, 0, count, out, out + apart, out + 2 * apart,
                                 out + 3 * apart, origin, line.step)
                      : pixels(image, 0, count, reinterpret_cast<Float4*>(out), origin, line.step);
      }
    };
    report_.measure(cell, rows * count, work, baseline);
  }

  // The fill writes 16 bytes per pixel, as much as a run does, and shows how much of a run's time
  // the output alone can take. ClobberMemory makes the compiler assume that the memory is read, or
  // it could drop fills that the next one overwrites.
  void runs() {
    report_.measure({"runs, " + words_of(edge), "bare fill of the output", "memset"}, view_pixels,
                    [this] {
                      for (int row = 0; row < view_size; ++row) {
                        std::memset(view_.data, row, view_size * sizeof(Float4));
                        benchmark::ClobberMemory();
                      }
                    });
    // With 1024 runs of 1024 elements, all four lines stay inside the 1536-wide image, as
    // clamp_none needs. The rotation, for example, reaches x from about 560.3 - 0.5 * 1023 = 48.8
    // to 560.3 + 0.866 * 1023 = 1446.2. Check this again when changing an origin, a step or the
    // sizes.
    const Line shift{{100.3f, 100.8f}, {1, 0}, {0, 1}};
    const Line scale{{100.3f, 100.8f}, {0.7f, 0}, {0, 0.7f}};
    const Line rotate{{560.3f, 60.8f}, {0.866f, 0.5f}, {-0.5f, 0.866f}};
    const Line diagonal{{10.3f, 500.8f}, {1, 1}, {0.45f, -0.45f}};
    const std::pair<Line, Sampler> cases[] = {
        {shift, edge},
        {scale, edge},
        {rotate, edge},
        {diagonal, edge},
        {shift, samplers::unnormalized_linear_clamp},
        {scale, samplers::unnormalized_linear_clamp},
        {rotate, samplers::unnormalized_linear_clamp},
        {shift, samplers::unnormalized_nearest_clamp},       // the unit row
        {rotate, samplers::unnormalized_linear_clamp_none},  // forwarding
    };
    for (const auto& [line, sampler] : cases) {
      for (const bool channel_major : {false, true}) {
        const std::string table = "runs, " + words_of(sampler);
        const std::string row = step_of(line.step) + ", " + layout_names[channel_major];
        // OpenCV puts texel centres at whole numbers and the library puts them at halves, so an
        // origin of 100.3 becomes 99.8. The first column is the step along a run and the second
        // the step between runs; WARP_INVERSE_MAP says that the matrix leads from the view to the
        // image.
        const cv::Matx23d to_image(line.step[0], line.next_origin[0], line.origin[0] - 0.5,
                                   line.step[1], line.next_origin[1], line.origin[1] - 0.5);
        const int filter =
            sampler.filter_mode == FilterMode::linear ? cv::INTER_LINEAR : cv::INTER_NEAREST;
        report_.measure({table, row, "OpenCV"}, view_pixels, [=, this] {
          cv::warpAffine(large_.floats, view_, to_image, view_.size(),
                         filter | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        });
        for (const Tables& tables : builds_) {
          measure_runs({table, row, host::name_of(tables.build)}, tables, sampler, channel_major,
                       large_, line, view_size, view_size, "OpenCV");
        }
      }
    }
  }

  void run_lengths() {
    const Line lines[] = {{{1.3f, 1.8f}, {1, 0}, {}},
                          {{1.3f, 1.8f}, {0.7f, 0}, {}},
                          {{1.3f, 1.8f}, {0.866f, 0.0001f}, {}}};
    for (const Line& line : lines) {
      for (const Tables& tables : builds_) {
        // The lengths are 256, 1024, 4096, 16384 and 65536, with fewer runs as they grow, so each
        // measurement covers 65536 pixels. next_origin is zero here, so the runs of one
        // measurement all repeat the same line.
        for (std::size_t count = 256; count <= 65536; count *= 4) {
          measure_runs(
              {"run length, " + words_of(edge),
               step_of(line.step) + ", " + host::name_of(tables.build), std::to_string(count)},
              tables, edge, false, long_, line, 65536 / count, count, "");
        }
      }
    }
  }

  Report& report_;
  // The tables in builds_ point into this library, so it has to stay loaded as long as they are
  // used.
  const host::Library library_{ORVEL_LIBRARY};
  std::vector<Tables> builds_;

  // Members are initialized in the order of declaration, so the pictures must stay above the
  // warps, which take their scale from the descriptors.
  const Picture large_{{.width = image_size, .height = image_size}};
  const Picture small_{{.width = 96, .height = 96}};
  const Picture volume_{{.kind = host::ImageKind::image_3d, .width = 96, .height = 96, .depth = 8}};
  // The longest run ends near x = 1.3 + 65535, and the slightly tilted one near y = 1.8 + 6.6, so
  // both stay inside.
  const Picture long_{{.width = 65600, .height = 16}};
  Picture written_{{.width = 4096}};
  const Warp large_warp_{view_size, smooth_warp, large_.descriptor.float_size};
  const Warp small_warp_{64, smooth_warp, volume_.descriptor.float_size};
  const Warp normalized_warp_{64, smooth_warp, Float4{1, 1, 1}};
  const Warp centres_{64, smooth_warp, volume_.descriptor.float_size, true};
  const Warp partly_outside_{64, beyond_the_edges, volume_.descriptor.float_size};
  cv::Mat view_ = cv::Mat(view_size, view_size, CV_32F);
};

}  // namespace
}  // namespace orvel::bench

int main(int argc, char** argv) try {
  // Many short repetitions in random order, of which the fastest counts. Arguments override these.
  std::string defaults[] = {"--benchmark_min_time=0.01", "--benchmark_repetitions=15",
                            "--benchmark_enable_random_interleaving=true"};
  std::vector<char*> arguments(argv, argv + argc);
  // Each default goes in right behind the program's name and so ahead of the user's flags. Flags
  // are parsed from left to right and the last one counts. The strings must outlive the parsing,
  // since only their pointers are stored.
  for (std::string& flag : defaults) arguments.insert(arguments.begin() + 1, flag.data());
  argc = arguments.size();
  benchmark::Initialize(&argc, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(argc, arguments.data())) return 2;

  // Zero makes OpenCV run its functions sequentially, so its times are for one thread too.
  cv::setNumThreads(0);
  orvel::bench::Report report;
  // Constructing it registers the benchmarks, so this has to come before they are run, and after
  // the flags are parsed.
  const orvel::bench::Bench bench(report);
  benchmark::RunSpecifiedBenchmarks(&report);
} catch (const std::exception& error) {
  std::cerr << "orvel_bench: " << error.what() << '\n';
  return 1;
}
