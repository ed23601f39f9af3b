// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/bench_figures.h"

double Series::Percentile(double fraction) const {
  if (values.empty()) return NAN;
  std::vector<double> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  double position = fraction * static_cast<double>(sorted.size() - 1);
  size_t below = static_cast<size_t>(std::floor(position));
  size_t above = std::min(below + 1, sorted.size() - 1);
  double weight = position - static_cast<double>(below);
  return sorted[below] * (1 - weight) + sorted[above] * weight;
}

double Series::Median() const { return Percentile(0.5); }
double Series::Minimum() const { return Percentile(0.0); }
double Series::Maximum() const { return Percentile(1.0); }

namespace {

constexpr const char* NotMeasured = "n/a";

std::string Format(const char* format, double value) {
  if (std::isnan(value)) return NotMeasured;
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Ms(const Series& s) { return s.Empty() ? NotMeasured : Format("%.2f ms", s.Median()); }
std::string Bytes(double b) { return Format("%.0f B", b); }
std::string Kb(int64_t kb) { return kb <= 0 ? NotMeasured : std::to_string(kb) + " kB"; }

std::string Ratio(double ours, double theirs) {
  if (std::isnan(ours) || std::isnan(theirs) || ours <= 0 || theirs <= 0) return NotMeasured;
  return Format("%.2f", ours / theirs);
}

std::string Verdict(bool measured, bool met) {
  if (!measured) return NotMeasured;
  return met ? "met" : "MISSED";
}

double MedianOr(const Series& s) { return s.Empty() ? NAN : s.Median(); }

void Row(const std::string& figure, const std::string& ours, const std::string& theirs,
         const std::string& ratio, const std::string& limit, const std::string& verdict) {
  std::printf("| %-36s | %-22s | %-14s | %-6s | %-40s | %-6s |\n", figure.c_str(), ours.c_str(),
              theirs.c_str(), ratio.c_str(), limit.c_str(), verdict.c_str());
}

void IdleRows(const IdleFigures& idle) {
  std::string cpu = NotMeasured;
  if (idle.measured) {
    cpu = Format("%.4f %%", idle.cpuPercent);
    if (idle.runtimePercent >= 0) cpu += Format(" (%.5f %%)", idle.runtimePercent);
  }
  Row("processor while idle", cpu, "", "", "at most 0.01 % of one core",
      Verdict(idle.measured,
              idle.cpuPercent <= 0.01 && (idle.runtimePercent < 0 || idle.runtimePercent <= 0.01)));
  Row("wake-ups while idle",
      idle.measured ? Format("%.2f /min", idle.wakeupsPerMinute) : NotMeasured, "", "",
      "at most 2 per minute", Verdict(idle.measured, idle.wakeupsPerMinute <= 2));
}

void ByteRows(const Figures& f) {
  const ProgramFigures& k = f.kytcfg;
  const ProgramFigures& d = f.dialog;
  // Every press counts: the first after start-up may differ from the rest.
  double noop = MedianOr(k.noopKeyBytes);
  double noopMost = k.noopKeyBytes.Empty() ? NAN : k.noopKeyBytes.Maximum();
  Row("bytes to the terminal, no-op key", Bytes(noop) + " (max " + Bytes(noopMost) + ")",
      Bytes(MedianOr(d.noopKeyBytes)), Ratio(noop, MedianOr(d.noopKeyBytes)),
      "at most 64 bytes (every press)", Verdict(!k.noopKeyBytes.Empty(), noopMost <= 64));
  double change = MedianOr(k.screenChangeBytes);
  double full = static_cast<double>(f.fullRepaintMenu + f.fullRepaintEditor);
  Row("bytes to the terminal, screen change", Bytes(change) + " of " + Bytes(full),
      Bytes(MedianOr(d.changeKeyBytes)), Ratio(change, full),
      "at most half of a full repaint (ratio)",
      Verdict(!k.screenChangeBytes.Empty() && full > 0, change <= full / 2));
}

void SpeedRows(const Figures& f) {
  const ProgramFigures& k = f.kytcfg;
  const ProgramFigures& d = f.dialog;
  bool both = d.measured;
  Row("key to screen, new screen", Ms(k.keyMs), Ms(d.keyMs),
      Ratio(MedianOr(k.keyMs), MedianOr(d.keyMs)), "no slower than dialog",
      Verdict(both && !k.keyMs.Empty() && !d.keyMs.Empty(),
              MedianOr(k.keyMs) <= MedianOr(d.keyMs)));
  Row("key to screen, small change", Ms(k.smallKeyMs), Ms(d.keyMs),
      Ratio(MedianOr(k.smallKeyMs), MedianOr(d.keyMs)), "no slower than dialog",
      Verdict(both && !k.smallKeyMs.Empty() && !d.keyMs.Empty(),
              MedianOr(k.smallKeyMs) <= MedianOr(d.keyMs)));
  Row("start-up (median)", Ms(k.startupMs), Ms(d.startupMs),
      Ratio(MedianOr(k.startupMs), MedianOr(d.startupMs)), "no slower than dialog --menu",
      Verdict(both && !k.startupMs.Empty() && !d.startupMs.Empty(),
              MedianOr(k.startupMs) <= MedianOr(d.startupMs)));
  Row("memory (VmHWM)", Kb(k.peakResidentKb), Kb(d.peakResidentKb),
      Ratio(static_cast<double>(k.peakResidentKb), static_cast<double>(d.peakResidentKb)),
      "no more than dialog --menu",
      Verdict(both && k.peakResidentKb > 0 && d.peakResidentKb > 0,
              k.peakResidentKb <= d.peakResidentKb));
  Row("save (median)", Ms(f.saveMs), "", "", "at most 50 ms, flushes included",
      Verdict(!f.saveMs.Empty(), MedianOr(f.saveMs) <= 50));
}

void SeriesLine(const char* name, const Series& s, const char* unit) {
  if (s.Empty()) {
    std::printf("  %-34s n/a\n", name);
    return;
  }
  std::printf("  %-34s n=%-4zu min %.2f  median %.2f  p90 %.2f  max %.2f %s\n", name,
              s.values.size(), s.Minimum(), s.Median(), s.Percentile(0.9), s.Maximum(), unit);
}

}  // namespace

void PrintTable(const Figures& f) {
  Row("figure", "kytcfg", "dialog --menu", "ratio", "limit", "");
  std::printf("|--------------------------------------|------------------------|----------------|"
              "--------|------------------------------------------|--------|\n");
  IdleRows(f.idle);
  ByteRows(f);
  SpeedRows(f);
}

void PrintDetails(const Figures& f) {
  std::printf("\nDetails\n");
  if (f.idle.measured) {
    std::printf("  idle: %.0f s at the main menu, %lld context switches, %llu bytes written\n",
                f.idle.seconds, static_cast<long long>(f.idle.contextSwitches),
                static_cast<unsigned long long>(f.idle.bytesWritten));
  }
  std::printf("  full repaint: main menu %zu B, main configuration editor %zu B\n",
              f.fullRepaintMenu, f.fullRepaintEditor);
  SeriesLine("kytcfg start-up", f.kytcfg.startupMs, "ms");
  SeriesLine(("kytcfg key to screen, " + f.kytcfg.keyDescription).c_str(), f.kytcfg.keyMs, "ms");
  SeriesLine("kytcfg key to screen, \"a\" and Enter", f.kytcfg.smallKeyMs, "ms");
  SeriesLine("kytcfg bytes per \"a\" or Enter", f.kytcfg.smallKeyBytes, "B");
  SeriesLine("kytcfg bytes per no-op key", f.kytcfg.noopKeyBytes, "B");
  SeriesLine("kytcfg bytes per screen-change key", f.kytcfg.changeKeyBytes, "B");
  SeriesLine("kytcfg bytes, \"1\" and \"q\"", f.kytcfg.screenChangeBytes, "B");
  SeriesLine("kytcfg save, quit key to exit", f.saveMs, "ms");
  if (f.dialog.measured) {
    SeriesLine("dialog start-up", f.dialog.startupMs, "ms");
    SeriesLine(("dialog key to screen, " + f.dialog.keyDescription).c_str(), f.dialog.keyMs, "ms");
    SeriesLine("dialog bytes per no-op key", f.dialog.noopKeyBytes, "B");
    SeriesLine("dialog bytes per highlight move", f.dialog.changeKeyBytes, "B");
  } else {
    std::printf("  dialog: not measured (%s)\n", f.dialog.whyNot.c_str());
  }
  if (!f.kytcfg.measured) std::printf("  kytcfg: not measured (%s)\n", f.kytcfg.whyNot.c_str());
  for (const std::string& w : f.warnings) std::printf("  warning: %s\n", w.c_str());
}
