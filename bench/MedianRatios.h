#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs the registered benchmarks with repetitions and then prints, for each pair, the ratio of
// the two medians measured in this same run: "name / floor = 1.23x (target <= 1.5x)".
struct RatioOfMedians {
    std::string name;
    std::string floor;
    double target = 0;
};

int RunWithRatios(int argc, char** argv, const std::vector<RatioOfMedians>& ratios);
