// A pad get of a 17 MB list through the pad file service over loopback, beside
// a floor timed in the same run: a plain server in this process that reads the
// same file and sends it on a new loopback connection per request, in the
// service's 4 KB chunks. All are timed from the client's connect to the close
// after the last byte.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "host.h"
#include "host_control.h"
#include "loopback.h"
#include "network/pad_service.h"
#include "pad_peer.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

constexpr size_t kListBytes = 17u << 20;
const char kList[] = "/mnt/vod_tarn/song_kx20.txt";

// The floor's server: one request per connection, the file read and sent
// with plain calls, in chunks as large as the service's (the floor) or of
// 64 KB (shown beside it: what the service's 4 KB chunks cost).
class PlainServer {
  public:
    explicit PlainServer(size_t chunk) : chunk_(chunk) {
        listen_ = loopback::BindFree(&port_, 3);
        thread_ = std::thread([this] { run(); });
    }
    ~PlainServer() {
        stop_ = true;
        close(padtest::Connect(port_));
        thread_.join();
        close(listen_);
    }
    int port() const { return port_; }

  private:
    void run() {
        const std::string path = Box_Path(kList);
        while (!stop_) {
            int c = accept(listen_, nullptr, nullptr);
            if (c < 0 || stop_) {
                if (c >= 0) close(c);
                continue;
            }
            char cmd[kPadCommandSize];
            size_t got = 0;
            for (ssize_t n; got < sizeof cmd && (n = recv(c, cmd + got, sizeof cmd - got, 0)) > 0;) got += size_t(n);
            int fd = open(path.c_str(), O_RDONLY);
            std::vector<char> buf(chunk_);
            for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;) {
                ssize_t at = 0;
                for (ssize_t w; at < n && (w = send(c, buf.data() + at, size_t(n - at), MSG_NOSIGNAL)) > 0;) at += w;
                if (at < n) break;
            }
            close(fd);
            close(c);
        }
    }
    const size_t chunk_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Box {
    int pad_port = 0;
    std::unique_ptr<PlainServer> plain, plain_64k;
    Box() {
        boxtest::UseTempRoot("bench-pad");
        std::string list(kListBytes, '\0');
        std::mt19937 rng(5);
        for (char& ch : list) ch = char('0' + rng() % 10);
        FILE* f = Box_fopen(kList, "wb");
        fwrite(list.data(), 1, list.size(), f);
        fclose(f);
        pad_port = padtest::FreePort();
        Host_MapPort(kPadServicePort, pad_port);
        in_single_inpad_service(kPadServicePort);
        plain = std::make_unique<PlainServer>(kPadChunk);
        plain_64k = std::make_unique<PlainServer>(size_t(1) << 16);
    }
};

Box& box() {
    static Box b;
    return b;
}

void get_from(benchmark::State& state, int port) {
    const std::string cmd = padtest::GetCommand(kList);
    char buf[1 << 16];
    for (auto _ : state) {
        int fd = padtest::Connect(port);
        padtest::SendAll(fd, cmd);
        size_t total = 0;
        for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;) total += size_t(n);
        close(fd);
        if (total != kListBytes) state.SkipWithError("the list did not arrive whole");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kListBytes));
}

void pad_get_service(benchmark::State& state) { get_from(state, box().pad_port); }
BENCHMARK(pad_get_service)->Unit(benchmark::kMillisecond)->UseRealTime();

void pad_get_floor(benchmark::State& state) { get_from(state, box().plain->port()); }
BENCHMARK(pad_get_floor)->Unit(benchmark::kMillisecond)->UseRealTime();

void pad_get_floor_64k(benchmark::State& state) { get_from(state, box().plain_64k->port()); }
BENCHMARK(pad_get_floor_64k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    box();
    RatioReporter report({"pad_get"}, "_service", "_floor", "service / plain read and send", 1.5);
    RunReportingOnStderr(&argc, argv, report);
    out_single_inpad_service();
    return 0;
}
