// The pad remote ordering 11 songs in one datagram (operation 242) over a
// catalogue of 100000 songs, beside 11 plain linear searches for the same
// numbers: the request's checks, the play-list edits and the reply should
// cost little beside the searches themselves (goal: within 2x).
#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "host.h"
#include "host_control.h"
#include "network/palm.h"
#include "player/playlist.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSongs = 100000;
constexpr int kOrdered = 11;

struct Box {
    std::vector<uint8_t> request;
    std::vector<std::string> numbers;
    sockaddr_in phone{};
    int phone_fd = -1;
};

int bound_udp(sockaddr_in* at) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    at->sin_family = AF_INET;
    at->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(at), sizeof *at);
    socklen_t n = sizeof *at;
    getsockname(fd, reinterpret_cast<sockaddr*>(at), &n);
    return fd;
}

Box& box() {
    static Box b = [] {
        Box x;
        boxtest::UseTempRoot("bench-palm");
        Box_mkdir("/etc/kx20", 0755);
        FILE* f = Box_fopen(kPalmPairingFile, "w");
        if (f) {
            fputs("0", f);  // the open remote: no pairing in the way of the timing
            fclose(f);
        }
        boxtest::AllocateCatalogueBuffers();
        for (int i = 0; i < kSongs; ++i) g_SongData[i] = boxtest::NumberedSong(i + 1);
        g_TotalSong = kSongs;
        // Numbers spread over the last tenth: each search walks most of the catalogue.
        std::string text(1, '\x01');
        for (int k = 0; k < kOrdered; ++k) {
            char n[12];
            snprintf(n, sizeof n, "%08d", kSongs - 9000 + k * 800);
            x.numbers.push_back(n);
            text += n;
        }
        x.request.resize(4 + text.size());
        x.request[0] = uint8_t(x.request.size() & 0xFF);
        x.request[1] = uint8_t(x.request.size() >> 8);
        x.request[2] = 0x8A;
        x.request[3] = 242;
        memcpy(x.request.data() + 4, text.data(), text.size());
        x.phone_fd = bound_udp(&x.phone);
        Host_MapPort(kPalmReplyToPort, ntohs(x.phone.sin_port));
        sockaddr_in from{};
        close(bound_udp(&from));
        Host_MapPort(kPalmReplyFromPort, ntohs(from.sin_port));
        return x;
    }();
    return b;
}

// One song listed and playing: the orders append without a cut to wait for.
void one_song_listed() {
    boxtest::ResetPlayList(PLAY_LIST_SLOTS, 0);
    SongData s = boxtest::NumberedSong(1);
    PlayList_Append_Locked(&s);
    first_play = 0;
}

void order_request(benchmark::State& state) {
    Box& b = box();
    uint8_t reply[64];
    for (auto _ : state) {
        one_song_listed();
        auto t = Clock::now();
        proc_data_palm(b.request.data(), int(b.request.size()), &b.phone);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t).count());
        if (OrderSongCount != 1 + kOrdered) state.SkipWithError("not all ordered");
        recv(b.phone_fd, reply, sizeof reply, MSG_DONTWAIT);
    }
}
BENCHMARK(order_request)->UseManualTime()->Unit(benchmark::kMillisecond);

int linear(const std::string& n) {
    for (int i = 0; i < g_TotalSong; ++i)
        if (memcmp(g_SongData[i].number, n.data(), 8) == 0) return i;
    return -1;
}

void order_searches(benchmark::State& state) {
    Box& b = box();
    for (auto _ : state) {
        auto t = Clock::now();
        int found = 0;
        for (const std::string& n : b.numbers) found += linear(n) >= 0;
        benchmark::DoNotOptimize(found);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t).count());
        if (found != kOrdered) state.SkipWithError("a number not found");
    }
}
BENCHMARK(order_searches)->UseManualTime()->Unit(benchmark::kMillisecond);

// The remote's console lines go to /dev/null while it runs; the ratios are
// printed on the console again.
int g_console = -1;

class Report : public RatioReporter {
  public:
    using RatioReporter::RatioReporter;
    void Finalize() override {
        fflush(stdout);
        dup2(g_console, 1);
        RatioReporter::Finalize();
    }
};

}  // namespace

int main(int argc, char** argv) {
    g_console = dup(1);
    if (g_console < 0 || !freopen("/dev/null", "w", stdout)) return 1;
    box();
    benchmark::Initialize(&argc, argv);
    Report report({"order"}, "_request", "_searches", "operation 242 / 11 linear searches", 2.0);
    report.SetOutputStream(&std::cerr);
    report.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
