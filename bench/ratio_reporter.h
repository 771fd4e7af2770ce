// A console reporter that ends with the ratio of each measured pair of runs
// (OP + first suffix over OP + second suffix) and whether it is within a goal.
#pragma once

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter(std::vector<std::string> ops, std::string measured, std::string floor, std::string label,
                  double goal)
        : ops_(std::move(ops)), measured_(std::move(measured)), floor_(std::move(floor)), label_(std::move(label)),
          goal_(goal) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool ok = true;
        for (const std::string& op : ops_) {
            auto a = times_.find(op + measured_), b = times_.find(op + floor_);
            if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
            double ratio = a->second / b->second;
            printf("%-10s %s = %.3f%s\n", op.c_str(), label_.c_str(), ratio, ratio <= goal_ ? "" : "  (over the goal)");
            ok = ok && ratio <= goal_;
        }
        printf("%s %.1f x\n", ok ? "all within" : "not all within", goal_);
    }

  private:
    std::vector<std::string> ops_;
    std::string measured_, floor_, label_;
    double goal_;
    std::map<std::string, double> times_;
};
