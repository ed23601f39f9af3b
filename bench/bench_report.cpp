// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_figures.h"
#include "bench/sample_set.h"

// Turns the figures of a benchmark run into a printed table with verdicts, followed by a section
// of details. Small lambdas pick one figure out of a round, with NaN standing for a figure the
// round lacks; helpers drop the NaNs, take medians over the rounds and format the result.
// Comparisons with another program go through PeerRow, those with a fixed limit through LimitRow
// or FixedRow, and they meet in Row, which settles the verdict, and Line, which prints it.
// PrintTable and PrintDetails are the ways in, and both just read the figures. The statistics of
// Series serve both and give NaN for an empty series.
double Series::Percentile(double fraction) const {
  if (values.empty()) return NAN;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  // The wanted rank may fall between two values, and the result is then interpolated. For 10, 20,
  // 30, 40 and a fraction of 0.5 the position is 1.5, which gives 20 * 0.5 + 30 * 0.5 = 25.
  double position = fraction * static_cast<double>(sorted.size() - 1);
  size_t below = static_cast<size_t>(std::floor(position));
  // At fraction 1 `below` is already the last index. The clamp keeps `above` inside the vector,
  // and the weight of 0 then yields the last value itself.
  size_t above = std::min(below + 1, sorted.size() - 1);
  double weight = position - static_cast<double>(below);
  return sorted[below] * (1 - weight) + sorted[above] * weight;
}

double Series::Median() const { return Percentile(0.5); }
double Series::Minimum() const { return Percentile(0.0); }
double Series::Maximum() const { return Percentile(1.0); }

namespace {

constexpr const char* NotMeasured = "n/a";

// The format must hold one conversion for a double and carries the unit too, as in "%.2f ms", so a
// missing figure prints as a bare "n/a" without a unit.
std::string Format(const char* format, double value) {
  if (std::isnan(value)) return NotMeasured;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Gives NaN for an empty vector, so a figure that no round measured reaches Format as "n/a"
// without a check in the callers.
double MedianOf(const std::vector<double>& values) { return Series{values}.Median(); }
double MedianOr(const Series& s) { return s.Empty() ? NAN : s.Median(); }
// For figures that use a negative value as the mark of "not measured". Zero counts as a
// measurement and passes through.
double Known(double value) { return value < 0 ? NAN : value; }

// One figure per round, NaN where the round did not measure it.
using PerRound = std::function<double(const Round&)>;

// The NaNs must go before any median is taken: NaN compares false with every number, which breaks
// the ordering std::sort relies on. The result can be shorter than the list of rounds, so its
// indexes are not round numbers.
std::vector<double> Measured(const Figures& f, const PerRound& figure) {
  std::vector<double> values;
  for (const Round& r : f.rounds) {
    const double v = figure(r);
    if (!std::isnan(v)) values.push_back(v);
  }
  return values;
}

// The median of the per-round ratios, over rounds that measured both.
double RatioOf(const Figures& f, const PerRound& ours, const PerRound& theirs) {
  std::vector<double> ratios;
  for (const Round& r : f.rounds) {
    const double a = ours(r);
    const double b = theirs(r);
    // A zero on the other side would make the ratio infinite, so such a round is left out. With
    // ours 1, 2, 9 and theirs 2, 5, 10 the ratios are 0.5, 0.4 and 0.9, and their median is 0.5.
    if (!std::isnan(a) && !std::isnan(b) && b > 0) ratios.push_back(a / b);
  }
  return MedianOf(ratios);
}

void Line(const std::string& figure, const std::string& ours, const std::string& peer,
          const std::string& theirs, const std::string& ratio, const std::string& limit,
          const std::string& verdict) {
  // The widths here and the dashes in PrintTable belong together: each run of dashes is the column
  // width plus the two spaces around it, as 43 for 41. A longer text is not cut but pushes the
  // columns after it to the right.
  std::printf("| %-41s | %-10s | %-20s | %-10s | %-6s | %-34s | %-6s |\n", figure.c_str(),
              ours.c_str(), peer.c_str(), theirs.c_str(), ratio.c_str(), limit.c_str(),
              verdict.c_str());
}

// A row without a limit (met is never asked) says "info".
void Row(const std::string& figure, const std::string& ours, const std::string& peer,
         const std::string& theirs, double ratio, const std::string& limit, bool met,
         bool limited = true) {
  // The missing ratio is tested first, so a row for comparison also says "n/a" when its peer was
  // not measured, and `met` has no say there.
  const std::string verdict = std::isnan(ratio) ? NotMeasured
                              : !limited        ? "info"
                              : met             ? "met"
                                                : "MISSED";
  Line(figure, ours, peer, theirs, Format("%.2f", ratio), limit, verdict);
}

// A row against a peer: the ratio is the median of per-round ratios.
void PeerRow(const Figures& f, const std::string& figure, const char* format, const PerRound& ours,
             const std::string& peer, const PerRound& theirs, double limit,
             const std::string& limitText) {
  const double ratio = RatioOf(f, ours, theirs);
  // Each printed figure is a median over the rounds that measured that side, while the ratio needs
  // rounds with both, so the ratio column need not equal one printed figure divided by the other.
  // An infinite limit marks a row that is for comparison and gets "info".
  Row(figure, Format(format, MedianOf(Measured(f, ours))), peer,
      Format(format, MedianOf(Measured(f, theirs))), ratio, limitText,
      !std::isnan(ratio) && ratio <= limit, !std::isinf(limit));
}

// A row against a fixed limit, which stands as the second figure: the
// ratio is the figure over the limit.
void FixedRow(const std::string& figure, const char* format, double value, double limit,
              const std::string& limitText) {
  // A limit of zero cannot be divided by, so the value itself then stands in the ratio column. The
  // verdict compares value and limit directly: 4 ms against a limit of 5 ms shows 0.80 and is met.
  const double ratio = limit > 0 ? value / limit : value;
  Row(figure, Format(format, value), "the limit", Format(format, limit), ratio, limitText,
      !std::isnan(value) && value <= limit);
}

void LimitRow(const Figures& f, const std::string& figure, const char* format, const PerRound& ours,
              double limit, const std::string& limitText) {
  FixedRow(figure, format, MedianOf(Measured(f, ours)), limit, limitText);
}

double TransitionSum(const Round& r, size_t count) {
  // A round with more or fewer transitions than there are estimates would compare sums over
  // different steps, so it counts as not measured.
  if (!r.kytcfg.measured || r.kytcfg.transitionBytes.size() != count) return NAN;
  double sum = 0;
  for (double b : r.kytcfg.transitionBytes) sum += b;
  return sum;
}

// The transition of the walk whose median bytes stand furthest above its
// estimate; its index goes to `worst`.
double WorstTransitionRatio(const Figures& f, size_t& worst) {
  // NaN means that no step has given a ratio yet. If it stays so, `worst` is left as the caller
  // set it, which is why ByteRows starts it at 0.
  double most = NAN;
  for (size_t k = 0; k < f.tightBytes.size(); ++k) {
    // The median is taken per step over the rounds that got as far as step k, and divided by the
    // estimate afterwards. This differs from PeerRow, where each round gives its own ratio first.
    const double ours = MedianOf(Measured(f, [k](const Round& r) {
      return k < r.kytcfg.transitionBytes.size() ? r.kytcfg.transitionBytes[k] : NAN;
    }));
    const double ratio = ours / f.tightBytes[k];
    // The first usable ratio is taken as it is, since a comparison with NaN would be false. Of
    // equal ratios the earlier step stays.
    if (!std::isnan(ratio) && (std::isnan(most) || ratio > most)) {
      most = ratio;
      worst = k;
    }
  }
  return most;
}

void ByteRows(const Figures& f) {
  double tight = 0;
  for (double b : f.tightBytes) tight += b;
  const size_t count = f.tightBytes.size();
  // The estimate is the same for each round, so it enters as a lambda that ignores the round. When
  // there are no estimates its sum is 0, RatioOf finds no usable round and the row says "n/a".
  PeerRow(
      f, "bytes, every transition of the walk", "%.0f B",
      [count](const Round& r) { return TransitionSum(r, count); }, "tight estimate",
      [tight](const Round&) { return tight; }, 1.15, "at most 1.15 times");
  size_t worst = 0;
  const double ratio = WorstTransitionRatio(f, worst);
  // Multiplying the ratio by its estimate gives back the median bytes of that step. A ratio that
  // is not NaN also proves that `tightBytes` has an element at `worst`.
  const double ours = std::isnan(ratio) ? NAN : ratio * f.tightBytes[worst];
  Row("bytes, the worst transition (step " + std::to_string(worst) + ")", Format("%.0f B", ours),
      "tight estimate", Format("%.0f B", f.tightBytes.empty() ? NAN : f.tightBytes[worst]), ratio,
      "at most 1.15 times", ratio <= 1.15);
  LimitRow(
      f, "bytes, one typed character echoed", "%.0f B",
      [](const Round& r) { return MedianOr(r.kytcfg.echoBytes); }, 4, "at most 4 bytes");
  // Every press counts: the most any press of a round sent.
  const PerRound noop = [](const Round& r) {
    // The maximum is used because a median would hide a single press that sent bytes: 0, 0, 0, 0,
    // 7 has a median of 0 but must miss the limit of 0 bytes.
    return r.kytcfg.noopBytes.Empty() ? NAN : r.kytcfg.noopBytes.Maximum();
  };
  const double most = Measured(f, noop).empty() ? NAN : Series{Measured(f, noop)}.Maximum();
  // With a limit of zero no ratio makes sense, so the byte count is passed in its place. The
  // figure for dialog is there to compare with and does not affect the verdict.
  Row("bytes, a key that changes nothing (max)", Format("%.0f B", most), "dialog \"9\"",
      Format("%.0f B",
             MedianOf(Measured(f, [](const Round& r) { return MedianOr(r.dialog.noopBytes); }))),
      most, "0 bytes", most == 0);
}

void KeyRows(const Figures& f) {
  const PerRound newScreen = [](const Round& r) { return MedianOr(r.kytcfg.newScreenMs); };
  const PerRound small = [](const Round& r) { return MedianOr(r.kytcfg.smallChangeMs); };
  const PerRound widget = [](const Round& r) { return MedianOr(r.dialog.newWidgetMs); };
  const PerRound highlight = [](const Round& r) { return MedianOr(r.dialog.highlightMs); };
  // The same figure is held against two actions of dialog with separate limits, so one row can be
  // met while the other is missed.
  PeerRow(f, "key to last byte, new screen", "%.3f ms", newScreen, "dialog --and-widget", widget,
          0.5, "at most 0.5 of dialog's new widget");
  PeerRow(f, "key to last byte, new screen", "%.3f ms", newScreen, "dialog highlight", highlight,
          1.0, "no more than dialog's highlight");
  PeerRow(f, "key to last byte, small change", "%.3f ms", small, "dialog highlight", highlight, 0.9,
          "at most 0.9 of dialog's highlight");
  LimitRow(
      f, "processor time per new screen", "%.0f us",
      [](const Round& r) { return Known(r.kytcfg.cpuUsPerScreen); }, 150, "at most 150 us");
}

void StartRows(const Figures& f) {
  const PerRound ours = [](const Round& r) { return Known(r.kytcfg.startupMs); };
  PeerRow(
      f, "start-up to the first screen", "%.2f ms", ours, "dialog --menu",
      [](const Round& r) { return Known(r.dialog.startupMs); }, 0.6, "at most 0.6 of dialog");
  PeerRow(
      f, "start-up to the first screen", "%.2f ms", ours, "whiptail --menu",
      [](const Round& r) { return Known(r.whiptail.startupMs); }, 0.6, "at most 0.6 of whiptail");
  PeerRow(
      f, "start-up to the first screen", "%.2f ms", ours, "nano, a small file",
      [](const Round& r) { return Known(r.nano.startupMs); }, INFINITY, "none: for comparison");
  const PerRound memory = [](const Round& r) {
    // A peak of zero or less means that the memory was not read, unlike the times, where Known
    // lets zero through.
    return r.kytcfg.peakResidentKb > 0 ? static_cast<double>(r.kytcfg.peakResidentKb) : NAN;
  };
  auto peak = [](const PeerRound& p) {
    return p.peakResidentKb > 0 ? static_cast<double>(p.peakResidentKb) : NAN;
  };
  PeerRow(
      f, "peak memory (VmHWM)", "%.0f kB", memory, "dialog --menu",
      [peak](const Round& r) { return peak(r.dialog); }, 0.9, "at most 0.9 of dialog");
  PeerRow(
      f, "peak memory (VmHWM)", "%.0f kB", memory, "whiptail --menu",
      [peak](const Round& r) { return peak(r.whiptail); }, INFINITY, "none: for comparison");
  PeerRow(
      f, "peak memory (VmHWM)", "%.0f kB", memory, "nano, a small file",
      [peak](const Round& r) { return peak(r.nano); }, INFINITY, "none: for comparison");
}

// Each round's start-up of kytcfg and of the floor side by side, so that a
// ratio of the rows can be told from the order the round ran them in: a
// star marks a round where the floor ran before kytcfg.
void StartupPairs(const Figures& f) {
  std::printf("  start-up by round, kytcfg/floor ms (* the floor ran first):\n   ");
  for (const Round& r : f.rounds) {
    if (r.kytcfg.startupMs < 0 || r.floor.startupMs < 0) continue;
    // The order is text, so the position of each name tells which ran first. Without "floor" in
    // it, find gives npos, the largest value, and no star is printed.
    const bool floorFirst = r.order.find("floor") < r.order.find("kytcfg");
    std::printf(" %.2f/%.2f%s", r.kytcfg.startupMs, r.floor.startupMs, floorFirst ? "*" : "");
  }
  std::printf("\n");
}

// kytcfg against the floor program: what our own work costs over the
// bytes alone.
void FloorRows(const Figures& f) {
  struct FloorFigure {
    const char* figure;
    const char* format;
    PerRound ours;
    PerRound floor;
    double limit;
  };
  // The limit is written once per entry and serves both the verdict and the printed text, so the
  // two cannot drift apart: 1.25 becomes "at most 1.25 of the floor".
  const FloorFigure figures[] = {
      {"start-up to the first screen", "%.2f ms",
       [](const Round& r) { return Known(r.kytcfg.startupMs); },
       [](const Round& r) { return Known(r.floor.startupMs); }, 1.25},
      {"processor time of a start-up", "%.0f us",
       [](const Round& r) { return Known(r.kytcfg.startupCpuUs); },
       [](const Round& r) { return Known(r.floor.startupCpuUs); }, 1.5},
      {"key to last byte, new screen (1 and q)", "%.3f ms",
       [](const Round& r) { return MedianOr(r.kytcfg.menuKeyMs); },
       [](const Round& r) { return MedianOr(r.floor.menuKeyMs); }, 1.15},
      {"processor time per new screen", "%.0f us",
       [](const Round& r) { return Known(r.kytcfg.cpuUsPerScreen); },
       [](const Round& r) { return Known(r.floor.cpuUsPerScreen); }, 1.5}};
  for (const FloorFigure& row : figures) {
    char limitText[40];
    std::snprintf(limitText, sizeof limitText, "at most %.2f of the floor", row.limit);
    PeerRow(f, row.figure, row.format, row.ours, "the floor", row.floor, row.limit, limitText);
  }
}

void OtherRows(const Figures& f) {
  // The idle phase is measured once per run rather than per round, so its count goes straight to
  // FixedRow without a median.
  const double wakeups = f.idle.measured ? static_cast<double>(f.idle.wakeups) : NAN;
  FixedRow("wake-ups while idle at the menu", "%.0f", wakeups, 1,
           "at most 1 in " + std::to_string(static_cast<int>(f.idle.seconds + 0.5)) + " s" +
               (f.idle.endedByItself ? ", to the verdict" : ""));
  LimitRow(
      f, "start-up, 100 MB one-line movement file", "%.2f ms",
      [](const Round& r) { return Known(r.kytcfg.bigFileStartupMs); }, 50, "at most 50 ms");
  LimitRow(
      f, "save of the sample set, flushes included", "%.2f ms",
      [](const Round& r) { return Known(r.kytcfg.saveMs); }, 5, "at most 5 ms");
}

void SeriesLine(const std::string& name, const std::vector<double>& values, const char* unit) {
  if (values.empty()) {
    std::printf("  %-44s n/a\n", name.c_str());
    return;
  }
  const Series s{values};
  std::printf("  %-44s n=%-4zu min %.3f  median %.3f  p90 %.3f  max %.3f %s\n", name.c_str(),
              values.size(), s.Minimum(), s.Median(), s.Percentile(0.9), s.Maximum(), unit);
}

// Joins the single samples of the rounds, so a round with more samples weighs more here than in
// the table, where each round first shrinks to one median. The lambdas passed in must spell out
// `const Series&` as their return type: without it they would return a copy, and the reference
// would outlive it.
std::vector<double> Pooled(const Figures& f, const std::function<const Series&(const Round&)>& of) {
  std::vector<double> all;
  for (const Round& r : f.rounds) {
    const Series& s = of(r);
    all.insert(all.end(), s.values.begin(), s.values.end());
  }
  return all;
}

void TransitionDetails(const Figures& f) {
  std::printf("  the walk's transitions (keys:%s), median bytes against the estimate:\n   ",
              f.walkKeys.c_str());
  for (size_t k = 0; k < f.tightBytes.size(); ++k) {
    // A step that no round reached prints as "n/a"-like NaN text from printf, since this line does
    // not pass through Format.
    const double ours = MedianOf(Measured(f, [k](const Round& r) {
      return k < r.kytcfg.transitionBytes.size() ? r.kytcfg.transitionBytes[k] : NAN;
    }));
    std::printf(" %.0f/%.0f", ours, f.tightBytes[k]);
  }
  std::printf("\n");
}

}  // namespace

void PrintTable(const Figures& f) {
  Line("figure", "kytcfg", "peer or yardstick", "its figure", "ratio", "limit", "");
  std::printf("|%s|------------|----------------------|------------|--------|%s|--------|\n",
              std::string(43, '-').c_str(), std::string(36, '-').c_str());
  FloorRows(f);
  ByteRows(f);
  KeyRows(f);
  StartRows(f);
  OtherRows(f);
}

void PrintDetails(const Figures& f) {
  std::printf("\nDetails (ratios are medians of per-round ratios; figures medians of rounds)\n");
  std::printf("  peers: dialog --menu of eight items, Down/Up for the highlight, Enter for the\n"
              "  next of a chain of --and-widget menus; whiptail --menu, the same items, start-up\n"
              "  and memory; nano --ignorercfiles on %s, start-up and memory\n",
              SampleConfiguration().c_str());
  if (f.idle.measured) {
    std::printf("  idle: %.0f s at the main menu%s, %lld wake-ups, %.3f ms on a processor, "
                "%llu bytes written\n",
                f.idle.seconds,
                f.idle.endedByItself ? " until its idle limit said \"Time expired!\"" : "",
                static_cast<long long>(f.idle.wakeups), f.idle.runtimeMs,
                static_cast<unsigned long long>(f.idle.bytesWritten));
  }
  TransitionDetails(f);
  SeriesLine("kytcfg key to last byte, \"1\"",
             Pooled(f, [](const Round& r) -> const Series& { return r.kytcfg.newScreenMs; }), "ms");
  SeriesLine("kytcfg key to last byte, \"a\" and Enter",
             Pooled(f, [](const Round& r) -> const Series& { return r.kytcfg.smallChangeMs; }),
             "ms");
  SeriesLine("kytcfg bytes per echoed character",
             Pooled(f, [](const Round& r) -> const Series& { return r.kytcfg.echoBytes; }), "B");
  SeriesLine("dialog key to last byte, Down and Up",
             Pooled(f, [](const Round& r) -> const Series& { return r.dialog.highlightMs; }), "ms");
  SeriesLine("dialog key to last byte, next widget",
             Pooled(f, [](const Round& r) -> const Series& { return r.dialog.newWidgetMs; }), "ms");
  SeriesLine("dialog bytes per highlight move",
             Pooled(f, [](const Round& r) -> const Series& { return r.dialog.highlightBytes; }),
             "B");
  std::printf("  the floor: a program made from kytcfg's bytes of this run (the start-up, Enter,\n"
              "  \"1\" and \"q\" in turn, the quit key); it enters raw mode, writes the first\n"
              "  screen in one write and for its k-th key the bytes of kytcfg's k-th key\n");
  SeriesLine("floor key to last byte, \"1\" and \"q\"",
             Pooled(f, [](const Round& r) -> const Series& { return r.floor.menuKeyMs; }), "ms");
  StartupPairs(f);
  // Each text is empty unless there is a reason to report, and pointers in the list spare copying
  // the strings.
  for (const std::string* why :
       {&f.dialogWhyNot, &f.whiptailWhyNot, &f.nanoWhyNot, &f.floorWhyNot}) {
    if (!why->empty()) std::printf("  %s\n", why->c_str());
  }
  // The second condition limits the output to the first three rounds, and the number printed
  // starts at 1.
  for (size_t i = 0; i < f.rounds.size() && i < 3; ++i) {
    std::printf("  round %zu order: %s\n", i + 1, f.rounds[i].order.c_str());
  }
  for (const std::string& w : f.warnings) std::printf("  warning: %s\n", w.c_str());
}
