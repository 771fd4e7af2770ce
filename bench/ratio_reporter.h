// A console reporter that ends with the ratio of each measured pair of runs
// (OP + first suffix over OP + second suffix) and whether it is within a goal.
// The ratio comes from the mean of the repetitions when there are aggregates,
// else from the runs; without both times of a pair nothing is claimed.
#pragma once

#include <benchmark/benchmark.h>
#include <stdio.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter(std::vector<std::string> ops, std::string measured, std::string floor, std::string label,
                  double goal)
        : ops_(std::move(ops)), measured_(std::move(measured)), floor_(std::move(floor)), label_(std::move(label)),
          goal_(goal) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) times_[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean")
                means_[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool ok = true;
        int compared = 0;
        for (const std::string& op : ops_) {
            double a = time_of(op + measured_), b = time_of(op + floor_);
            if (a <= 0 || b <= 0) {
                printf("%-10s not measured\n", op.c_str());
                continue;
            }
            double ratio = a / b;
            ++compared;
            printf("%-10s %s = %.3f%s\n", op.c_str(), label_.c_str(), ratio, ratio <= goal_ ? "" : "  (over the goal)");
            ok = ok && ratio <= goal_;
        }
        if (compared == 0) printf("nothing compared\n");
        else printf("%s %g x\n", ok ? "all within" : "not all within", goal_);
    }

  private:
    double time_of(const std::string& name) const {
        auto m = means_.find(name);
        if (m != means_.end()) return m->second;
        auto t = times_.find(name);
        return t == times_.end() ? 0 : t->second;
    }
    std::vector<std::string> ops_;
    std::string measured_, floor_, label_;
    double goal_;
    std::map<std::string, double> times_, means_;
};

// Runs the benchmarks chosen on the command line with the reporter on standard
// error, for benchmarks whose box code prints on standard output.
inline void RunReportingOnStderr(int* argc, char** argv, RatioReporter& report) {
    benchmark::Initialize(argc, argv);
    report.SetOutputStream(&std::cerr);
    report.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
}

// Runs each reporter over the benchmarks its filter picks, all reporting on
// standard error.
inline void RunFilteredReportingOnStderr(int* argc, char** argv,
                                         const std::vector<std::pair<RatioReporter*, std::string>>& runs) {
    benchmark::Initialize(argc, argv);
    for (const auto& [report, filter] : runs) {
        report->SetOutputStream(&std::cerr);
        report->SetErrorStream(&std::cerr);
        benchmark::RunSpecifiedBenchmarks(report, filter);
    }
    benchmark::Shutdown();
}
