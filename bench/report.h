// Collects measurements into Markdown tables of nanoseconds per pixel.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvel::bench {

struct Cell {
  std::string table;
  std::string row;
  std::string column;
};

class Report : public benchmark::BenchmarkReporter {
 public:
  // Registers the work as a benchmark. If its row, or else its column, has a cell under the name
  // `baseline`, the table also says how many times faster the work is than that.
  void measure(const Cell& cell, std::size_t pixels, std::function<void()> work,
               const std::string& baseline = "");

  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  struct Measurement {
    Cell cell;
    std::size_t pixels;
    std::string baseline;
    double nanoseconds = 0;  // per pixel, in the fastest repetition; 0 if it was filtered out
  };

  double nanoseconds(const Cell& cell) const;
  std::string text_of(const Cell& cell) const;
  std::string brackets_of(const std::string& table) const;

  std::vector<std::string> order_;
  std::map<std::string, Measurement> measurements_;
};

}  // namespace orvel::bench
