#pragma once
// The one way every benchmark reports: each case is a row of a Markdown table with the case, the
// runs, the median and the worst figure, the floor or limit, which figure is judged, its ratio to
// the floor or limit, and the result. A benchmark prints its table when it ends; when
// KORVAN_BENCH_ROWS names a file (scripts/bench does), the rows are appended there as well, after
// the table's head when the file is still empty, so that the rows of every benchmark form one
// table.
#include <string>
#include <vector>

enum class Unit { Milliseconds, PercentOfCore, Mebibytes };
enum class Judged { Median, Worst };

class BenchTable {
public:
    // Figures of several runs against an upper limit.
    void AddLimit(const std::string& name, Unit unit, const std::vector<double>& runs, double limit,
                  Judged judged, const std::string& failure = {});
    // Times of several runs, each against its own floor (the least time the work allows): the
    // median of the ratios is judged against the allowed ratio.
    void AddFloor(const std::string& name, const std::vector<double>& timesMs,
                  const std::vector<double>& floorsMs, double allowedRatio,
                  const std::string& failure = {});

    // Prints the table; the exit code of the benchmark: 0 when every case passed.
    int Finish() const;

private:
    struct Row {
        std::string text;
        bool passed;
    };
    void Add(const std::string& name, Unit unit, const std::vector<double>& runs,
             const std::string& bound, Judged judged, double ratio, bool withinBound,
             const std::string& failure);
    void AddUnmeasured(const std::string& name, const std::string& bound,
                       const std::string& failure);

    std::vector<Row> rows;
};

// The middle value (the upper one of an even count); the values must not be empty.
double Median(std::vector<double> values);
double Worst(const std::vector<double>& values);
