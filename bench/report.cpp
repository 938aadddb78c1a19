/*
 * Registers pieces of work with Google Benchmark, keeps the fastest time of each and prints them
 * as Markdown tables. Cells are registered through measure() before the benchmarks run; the
 * library then passes the timings to ReportRuns and calls Finalize at the end, which prints. The
 * name made of a cell's three parts ties the steps together, as both the benchmark's name and the
 * key in measurements_. A map sorts its keys, so order_ remembers the order of registration for
 * the output.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace orvel::bench {
namespace {

std::string name_of(const Cell& cell) { return cell.table + "/" + cell.row + "/" + cell.column; }

void add_once(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void Report::measure(const Cell& cell, std::size_t pixels, std::function<void()> work,
                     const std::string& baseline) {
  order_.push_back(name_of(cell));
  measurements_[name_of(cell)] = {cell, pixels, baseline};
  benchmark::RegisterBenchmark(name_of(cell).c_str(), [work](benchmark::State& state) {
    for (auto _ : state) work();
  });
}

bool Report::ReportContext(const Context& context) {
  // The context goes to stderr, so that stdout holds only the tables. Returning false would stop
  // the run.
  PrintBasicContext(&std::cerr, context);
  return true;
}

void Report::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // With repetitions the library also reports aggregates such as the mean and median, which are
    // no timings of their own.
    if (run.run_type != Run::RT_Iteration) continue;
    Measurement& measurement = measurements_.at(run.run_name.function_name);
    // The adjusted time is for one iteration, that is one call of the work, in nanoseconds by
    // default. 2048 ns for 4096 pixels gives 0.5.
    const double time = run.GetAdjustedRealTime() / measurement.pixels;
    if (measurement.nanoseconds == 0 || time < measurement.nanoseconds)
      measurement.nanoseconds = time;
  }
}

double Report::nanoseconds(const Cell& cell) const {
  const auto found = measurements_.find(name_of(cell));
  return found == measurements_.end() ? 0 : found->second.nanoseconds;
}

std::string Report::text_of(const Cell& cell) const {
  const double time = nanoseconds(cell);
  if (time == 0) return "";
  const std::string& name = measurements_.at(name_of(cell)).baseline;
  // The baseline is sought in the same row first, then in the same column. An empty name matches
  // no cell and leaves 0. With a baseline of 1.2 and a time of 0.4 the text is "0.400 (3.00x)";
  // without one, the format ignores the extra argument.
  double baseline = nanoseconds({cell.table, cell.row, name});
  if (baseline == 0) baseline = nanoseconds({cell.table, name, cell.column});
  char text[64];
  std::snprintf(text, sizeof text, baseline == 0 ? "%.3f" : "%.3f (%.2fx)", time, baseline / time);
  return text;
}

// What the ratios in a table's brackets compare with: a column of the same row, or else a row of
// the same column, as text_of looks for them.
std::string Report::brackets_of(const std::string& table) const {
  std::vector<std::string> columns, rows;
  for (const std::string& name : order_) {
    const Measurement& measurement = measurements_.at(name);
    if (measurement.cell.table != table || measurement.baseline.empty()) continue;
    const Cell& cell = measurement.cell;
    if (nanoseconds({table, cell.row, measurement.baseline}) != 0) {
      add_once(columns, measurement.baseline);
    } else if (nanoseconds({table, measurement.baseline, cell.column}) != 0) {
      add_once(rows, measurement.baseline);
    }
  }
  const auto list = [](const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : " or ") + names[i];
    return text;
  };
  std::string text;
  if (!columns.empty()) text = "the same row's " + list(columns);
  // For baselines `single` and `3D single` in the same rows this gives "the same row's single or
  // 3D single".
  if (!rows.empty()) text += (text.empty() ? "" : ", else ") + ("the same column's " + list(rows));
  return text.empty() ? "" : "Brackets: times as fast as " + text + ".\n";
}

void Report::Finalize() {
  std::vector<std::string> tables;
  std::map<std::string, std::vector<std::string>> rows, columns;
  for (const std::string& name : order_) {
    const Cell& cell = measurements_.at(name).cell;
    // Cells that a filter left out are skipped, so a row or column appears only if something in it
    // was timed. Gaps that remain are printed empty by text_of.
    if (nanoseconds(cell) == 0) continue;
    add_once(tables, cell.table);
    add_once(rows[cell.table], cell.row);
    add_once(columns[cell.table], cell.column);
  }
  for (const std::string& table : tables) {
    std::cout << '\n' << brackets_of(table) << "\n| " << table << ", ns per pixel |";
    for (const std::string& column : columns[table]) std::cout << ' ' << column << " |";
    std::cout << "\n|---|";
    for (std::size_t i = 0; i < columns[table].size(); ++i) std::cout << "---|";
    for (const std::string& row : rows[table]) {
      std::cout << "\n| " << row << " |";
      for (const std::string& column : columns[table])
        std::cout << ' ' << text_of({table, row, column}) << " |";
    }
    std::cout << '\n';
  }
}

}  // namespace orvel::bench
