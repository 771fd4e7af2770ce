// SearchDirectory over a stick of 100,000 files that are not media (so the
// list stays empty and the whole tree is walked) beside a plain recursive
// readdir and stat of the same tree, in the same run; the summary prints
// scan / plain walk (goal 1.5).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>

#include "host.h"
#include "import/import.h"
#include "import/usb_media.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

struct Setup {
    Setup() {
        boxtest::UseTempRoot("bench-usb-scan");
        Box_mkdir("/mnt", 0755);
        Box_mkdir("/mnt/net2", 0755);
        Box_mkdir("/tmp", 0755);
        FILE* c = Box_fopen("/tmp/mount_count", "w");
        fputs("2", c);
        fclose(c);
        for (int d = 0; d < 100; ++d) {
            const std::string dir = "/mnt/net2/d" + std::to_string(d);
            Box_mkdir(dir.c_str(), 0755);
            for (int i = 0; i < 1000; ++i) {
                FILE* f = Box_fopen((dir + "/file" + std::to_string(i) + ".txt").c_str(), "w");
                fclose(f);
            }
        }
        g_USB_Mode = 4;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

long walk(const std::string& path) {
    long n = 0;
    DIR* dir = Box_opendir(path.c_str());
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
        const std::string full = path + "/" + e->d_name;
        struct stat st;
        if (Box_stat(full.c_str(), &st) != 0) continue;
        n += S_ISDIR(st.st_mode) ? walk(full) : 1;
    }
    closedir(dir);
    return n;
}

void Scan_Search(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        SearchDirectory("/mnt/net2");
        benchmark::DoNotOptimize(g_USB_file_count.load());
    }
}
void Scan_Plain(benchmark::State& state) {
    setup();
    for (auto _ : state) benchmark::DoNotOptimize(walk("/mnt/net2"));
}

BENCHMARK(Scan_Search)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Scan_Plain)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Scan"}, "_Search", "_Plain", "scan / plain walk", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
