/*
 * Collects one formatted Markdown row per benchmark case, each with a pass flag, and prints them
 * under one head when the benchmark ends. AddLimit and AddFloor reduce a case's runs to a judged
 * figure and a ratio, then hand the row to Add, or to AddUnmeasured when no run finished. Finish
 * joins the rows, prints them, appends them to the shared file and turns the flags into the exit
 * code.
 */
#include "BenchTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

const char tableHead[] =
    "| case | runs | median | worst | floor or limit | judged | ratio | result |\n"
    "|---|---|---|---|---|---|---|---|\n";

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string WithUnit(double value, Unit unit) {
    switch (unit) {
    case Unit::Milliseconds:
        if (value >= 1000)
            return Printed(value >= 10000 ? "%.1f s" : "%.2f s", value / 1000);
        return Printed(value >= 100 ? "%.0f ms" : value >= 1 ? "%.1f ms" : "%.2f ms", value);
    case Unit::PercentOfCore:
        return Printed("%.2f %% of a core", value);
    case Unit::Mebibytes:
        return Printed("%.1f MiB", value);
    }
    return {};
}

// A floor or limit without the zeros its value does not need: "2 s", "3.2 s", "50 ms".
std::string Bound(double value, Unit unit) {
    std::string text = WithUnit(value, unit);
    const size_t numberEnd = text.find(' ');
    const size_t point = text.find('.');
    // Trims back from the space: "3.20 s" drops one zero to "3.2 s", and "2.00 s" drops both zeros
    // and then the point to "2 s". Text with no point before the space, such as "150 ms", comes
    // back whole.
    if (point == std::string::npos || point > numberEnd)
        return text;
    size_t keep = numberEnd;
    while (text[keep - 1] == '0')
        --keep;
    if (text[keep - 1] == '.')
        --keep;
    return text.substr(0, keep) + text.substr(numberEnd);
}

// The rows of this run go after those of the benchmarks before it, under one head.
void AppendToSharedTable(const std::string& rows) {
    // Nothing is appended when the variable is unset or empty.
    const char* path = std::getenv("KORVAN_BENCH_ROWS");
    if (!path || !*path)
        return;
    std::ofstream file(path, std::ios::app);
    if (file.tellp() == 0)
        file << tableHead;
    file << rows;
}

} // namespace

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void BenchTable::AddLimit(const std::string& name, Unit unit, const std::vector<double>& runs,
                          double limit, Judged judged, const std::string& failure) {
    // Median and Worst need at least one value, so an empty run list becomes an unmeasured row
    // instead.
    if (runs.empty())
        return AddUnmeasured(name, "limit " + Bound(limit, unit), failure);
    // The judged figure is the median or the worst run, and its ratio to the limit is reported:
    // runs 40, 45, 60 against a limit of 50 judge 45 (0.900, pass) by median and 60 (1.200, fail)
    // by worst.
    const double figure = judged == Judged::Median ? Median(runs) : Worst(runs);
    Add(name, unit, runs, "limit " + Bound(limit, unit), judged, figure / limit, figure <= limit,
        failure);
}

void BenchTable::AddFloor(const std::string& name, const std::vector<double>& timesMs,
                          const std::vector<double>& floorsMs, double allowedRatio,
                          const std::string& failure) {
    if (timesMs.empty())
        return AddUnmeasured(name, Printed("%.2f", allowedRatio) + " × floor", failure);
    std::vector<double> ratios;
    for (size_t run = 0; run < timesMs.size(); ++run)
        ratios.push_back(floorsMs[run] > 0 ? timesMs[run] / floorsMs[run] : 0);
    // Times 120, 130, 110 over floors of 100 give ratios 1.2, 1.3, 1.1, whose median 1.2 passes an
    // allowed ratio of 1.25; the bound column shows the median floor.
    const double ratio = Median(ratios);
    Add(name, Unit::Milliseconds, timesMs,
        Printed("%.2f", allowedRatio) + " × floor " +
            WithUnit(Median(floorsMs), Unit::Milliseconds),
        Judged::Median, ratio, ratio > 0 && ratio <= allowedRatio, failure);
}

void BenchTable::Add(const std::string& name, Unit unit, const std::vector<double>& runs,
                     const std::string& bound, Judged judged, double ratio, bool withinBound,
                     const std::string& failure) {
    // A failure text fails the row even when the figure is within its bound, and it is shown after
    // the result.
    const bool passed = withinBound && failure.empty();
    std::string result = passed ? "pass" : "**FAIL**";
    if (!failure.empty())
        result += ": " + failure;
    const std::string text = "| " + name + " | " + std::to_string(runs.size()) + " | " +
                             WithUnit(Median(runs), unit) + " | " + WithUnit(Worst(runs), unit) +
                             " | " + bound + " | " +
                             (judged == Judged::Median ? "median" : "worst") + " | " +
                             Printed("%.3f", ratio) + " | " + result + " |\n";
    rows.push_back({text, passed});
}

void BenchTable::AddUnmeasured(const std::string& name, const std::string& bound,
                               const std::string& failure) {
    // The row has no figures and always counts as failed; without a failure text it says that no
    // run finished.
    const std::string why = failure.empty() ? "no run finished" : failure;
    rows.push_back(
        {"| " + name + " | 0 | | | " + bound + " | | | **FAIL**: " + why + " |\n", false});
}

int BenchTable::Finish() const {
    std::string table;
    bool allPassed = true;
    for (const Row& row : rows) {
        table += row.text;
        // With no rows added, the table is only its head and Finish returns 0.
        allPassed &= row.passed;
    }
    std::printf("\n%s%s", tableHead, table.c_str());
    // The printed table reaches stdout before the rows are appended to the shared file.
    std::fflush(stdout);
    AppendToSharedTable(table);
    return allPassed ? 0 : 1;
}
