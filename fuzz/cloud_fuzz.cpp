// The cloud client's answers on arbitrary server bytes, sent by a loopback peer
// that reads the box's request, writes the input and closes its sending side.
// The first byte picks what the rest is:
//  0 the directory reply (cloud_get_login_ip);
//  1 an enciphered block pair handed to get_ftp_down_info (cut or padded to 512);
//  2 the song information reply;   3 the index reply;
//  4 the index update reply;       5 the software file reply;
//  6 the login reply (Cloud_relogin); 7 the software version reply.
// The built-in tables apply (no settings file). Results stay within 0..-5, a
// failure leaves its outputs untouched and a success hands out only texts ended
// inside their fields and a URL whose host is a dotted IPv4 address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz_support.h"
#include "network/cloud_client.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

constexpr int kCloudBoxPort = 7000;
constexpr uint8_t kUntouched = 0x55;

pthread_mutex_t reply_mutex = PTHREAD_MUTEX_INITIALIZER;
std::string reply;  // under reply_mutex
int listen_fd = -1;

// One connection after the other: reads the request, sends the reply of the
// input in force and waits for the box to close.
void* peer(void*) {
    for (;;) {
        int fd = accept(listen_fd, nullptr, nullptr);
        if (fd < 0) continue;
        uint8_t scrap[512];
        (void)recv(fd, scrap, sizeof scrap, 0);
        pthread_mutex_lock(&reply_mutex);
        const std::string bytes = reply;
        pthread_mutex_unlock(&reply_mutex);
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += size_t(n);
        }
        shutdown(fd, SHUT_WR);
        while (recv(fd, scrap, sizeof scrap, 0) > 0) {
        }
        close(fd);
    }
    return nullptr;
}

void set_up() {
    boxtest::UseMemoryRoot("cloud-fuzz");
    strcpy(SN, "123456789");
    listen_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Check(bind(listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(listen_fd, 8) == 0,
          "no loopback listener");
    socklen_t len = sizeof addr;
    getsockname(listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    Host_MapPort(kCloudDirectoryPort, ntohs(addr.sin_port));
    Host_MapPort(kCloudBoxPort, ntohs(addr.sin_port));
    pthread_t thread;
    Check(Host_CreateThread(&thread, peer, nullptr, false, HostThreadKind::Service) == 0, "no peer thread");
    Cloud_Notes_address("127.0.0.1", kCloudBoxPort);
}

// The cloud connection without a login: the request under test is the first.
void connect_cloud() {
    cloud_sockfd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(Box_Port(kCloudBoxPort)));
    Check(connect(cloud_sockfd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "no loopback connection");
}

void close_cloud() {
    if (cloud_sockfd >= 0) close(cloud_sockfd);
    cloud_sockfd = -1;
}

bool ended(const char* text, size_t size) { return memchr(text, 0, size) != nullptr; }

bool untouched(const void* p, size_t size) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < size; ++i)
        if (b[i] != kUntouched) return false;
    return true;
}

void check_result(int r) { Check(r <= 0 && r >= -5, "a result outside 0..-5"); }

void check_login(int r, const char* url, const char* user, const char* password) {
    check_result(r);
    if (r != 0) {
        Check(untouched(url, 256) && untouched(user, 64) && untouched(password, 64), "a failure wrote its outputs");
        return;
    }
    Check(ended(url, 256) && ended(user, 64) && ended(password, 64), "a text not ended in its field");
    Check(Cloud_Url_Host_Ok(url), "a URL handed out without a dotted IPv4 host");
}

struct Outputs {
    IndexFileInfo index;
    SongFileInfo song;
    char url[256], user[64], password[64], text[512];
    uint32_t a, b;
    int32_t result;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    pthread_mutex_lock(&reply_mutex);
    reply = body;
    pthread_mutex_unlock(&reply_mutex);
    Outputs o;
    memset(&o, kUntouched, sizeof o);
    int r;
    switch (data[0] % 8) {
        case 0: {
            char ip[16];
            uint16_t port = 0x5555;
            memset(ip, kUntouched, sizeof ip);
            r = cloud_get_login_ip(ip, &port);
            Check(r == 0 || r == -1 || r == -3, "a directory result other than 0, -1, -3");
            if (r == 0) Check(ended(ip, 16) && port != 0, "an address without its end or a port 0");
            else Check(untouched(ip, sizeof ip) && port == 0x5555, "a failed directory exchange wrote its outputs");
            if (body.size() < 260) Check(r == -3, "a directory reply under 260 bytes taken");
            break;
        }
        case 1: {
            uint8_t pair[512] = {0};
            memcpy(pair, body.data(), body.size() < 512 ? body.size() : 512);
            r = get_ftp_down_info(pair, o.url, o.user, o.password);
            check_login(r, o.url, o.user, o.password);
            break;
        }
        case 2:
            connect_cloud();
            r = get_song_file_info(12345678, 0, &o.song);
            check_login(r, o.song.url, o.song.user, o.song.password);
            if (r == 0) Check(!(o.song.size_high == 0xFFFFFFFFu && o.song.size_low == 0xFFFFFFFFu), "a missing song taken");
            break;
        case 3:
            connect_cloud();
            r = cloud_get_index_file_url_with_version(1, 0, &o.index);
            check_login(r, o.index.url, o.index.user, o.index.password);
            if (r == 0) Check(o.index.version != 0, "an index of version 0 taken");
            break;
        case 4:
            connect_cloud();
            r = cloud_get_index_up_file_url(1, o.url);
            check_result(r);
            if (r == 0) Check(ended(o.url, 256) && Cloud_Url_Host_Ok(o.url), "a bad update URL handed out");
            else Check(untouched(o.url, 256), "a failure wrote its URL");
            break;
        case 5:
            connect_cloud();
            r = cloud_get_soft_file_url(1, &o.a, &o.b, o.url, o.user, o.password, o.text);
            check_login(r, o.url, o.user, o.password);
            Check(r == 0 ? ended(o.text, 512) : untouched(o.text, 512), "the software text handed out wrong");
            break;
        case 6:
            r = Cloud_relogin();
            Check((r == 0) == (cloud_sockfd >= 0), "a login result other than 0 kept the socket");
            break;
        default:
            connect_cloud();
            r = cloud_get_soft_version(&o.a, &o.b);
            check_result(r);
            if (r != 0) Check(o.a == 0x55555555u && o.b == 0x55555555u, "a failure wrote the versions");
            break;
    }
    close_cloud();
    return 0;
}
