#pragma once
// The balance run's outputs: one CSV row a battle, a Markdown report and an SVG chart.
#include <string>
#include <vector>

#include "simulate/battle_run.hpp"

namespace simulate {

std::string csv_header();
std::string csv_row(const Battle_result& r);
// Reads a row written by csv_row; false when it is not one.
bool parse_csv_row(const std::string& line, Battle_result& out);

// Speed of the run, in game seconds per wall second.
struct Run_speed {
    double per_process = 0;  // the mean over the worker processes
    double total = 0;        // every battle's game time over the run's wall time
    int processes = 0;
};

// Wilson's 95 % interval of a share of `wins` in `n`.
struct Interval {
    double low = 0, high = 0;
};
Interval wilson(int wins, int n);
double median(std::vector<double> v);

std::string report_md(const std::vector<Battle_result>& results, const Run_speed& speed);
std::string report_svg(const std::vector<Battle_result>& results);

}  // namespace simulate
