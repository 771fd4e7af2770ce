// The drinks client: the room server's address from its settings file, the two
// non-blocking UDP sockets, and the server's room, status, alarm and text
// messages with the box's answers.
#include "network/drinks.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "host_port.h"
#include "network/network.h"
#include "network/socket_io.h"
#include "setup/network_setup.h"

volatile int g_proc_drinks_flag;
char g_RoomNO[7] = "9999";
int g_RoomOpenFlag;

#define DRINKS_ERROR() printf("__FILE__=[%s],__LINE__=[%d]:%s\n", __FILE__, __LINE__, strerror(errno))

namespace {

int g_receive_fd = -1, g_send_fd = -1;
struct sockaddr_in g_server;  // valid while the sockets are open

constexpr int kMessageMax = 1024;
constexpr size_t kStoredMax = 200;  // a stored message with its CR LF

// The sending port may be the server's own number on the same host: shared.
int open_bound(int port, bool shared) {
    const int fd = Net_Udp_Socket(port, shared);
    if (fd < 0) {
        DRINKS_ERROR();
        return -1;
    }
    printf("Bind %d Sussess\n", port);
    return fd;
}

// The answer sent up to three times.
void acknowledge(const char* text) {
    for (int i = 0; i < 3; ++i) {
        if (send_to(text) >= 0) return;
        printf("Send failed.\n");
        Host_SleepUs(100);
    }
}

// "<room>#<fields>": for all rooms ("0000") or this one, the fields after the
// room joined by blanks, cut to leave room for the CR LF.
void store_text_message(const std::string& body) {
    const std::vector<std::string> fields = Split_Text(body, '#');
    if (fields.empty()) return;
    const char* path;
    if (fields[0] == "0000") path = "/mnt/vod/common.txt";
    else if (fields[0] == g_RoomNO) path = "/mnt/vod/msg123456789.txt";
    else return;
    std::string text;
    for (size_t i = 1; i < fields.size(); ++i)
        if (!fields[i].empty()) text += (text.empty() ? "" : " ") + fields[i];
    if (text.size() > kStoredMax - 2) text.resize(kStoredMax - 2);
    text += "\r\n";
    save_data(text.c_str(), path);
}

bool starts(const std::string& s, const char* head) { return s.compare(0, strlen(head), head) == 0; }

}  // namespace

bool Drinks_Read_Server(char* address, size_t size) {
    char line[64] = {0};
    if (FILE* f = Fopen_Regular_File(kDrinksServerFile)) {
        if (!fgets(line, sizeof line, f)) line[0] = 0;
        fclose(f);
    }
    char first[16];
    snprintf(first, sizeof first, "%s", line);  // at most 15 characters
    first[strcspn(first, "\r\n")] = 0;
    if (!Net_Address_Valid(first)) {
        printf("drinks_server=%s\n", first);
        printf("__FILE__=[%s],__LINE__=[%d]\n", __FILE__, __LINE__);
        return false;
    }
    snprintf(address, size, "%s", first);
    return true;
}

int init_udp_sock() {
    Drinks_Close();
    char address[16];
    if (!Drinks_Read_Server(address, sizeof address)) return -1;
    struct sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(uint16_t(Box_Port(kDrinksServerPort)));
    if (inet_aton(address, &server.sin_addr) == 0) return -1;
    g_receive_fd = open_bound(kDrinksReceivePort, false);
    if (g_receive_fd < 0) return -1;
    g_send_fd = open_bound(kDrinksSendPort, true);
    if (g_send_fd < 0) {
        Drinks_Close();
        return -1;
    }
    g_server = server;
    return 0;
}

void Drinks_Close() {
    if (g_receive_fd >= 0) close(g_receive_fd);
    if (g_send_fd >= 0) close(g_send_fd);
    g_receive_fd = g_send_fd = -1;
}

int send_to(const char* text) {
    if (g_send_fd < 0 || !text) return -1;
    const ssize_t n = sendto(g_send_fd, text, strlen(text), 0, reinterpret_cast<const struct sockaddr*>(&g_server),
                             sizeof g_server);
    if (n < 0) {
        DRINKS_ERROR();
        return -1;
    }
    printf("send %d bytes\n", int(n));
    return int(n);
}

int recv_from(char* buffer, int size, int wait) {
    if (!buffer || size < 1) return -1;
    memset(buffer, 0, size_t(size));
    if (g_receive_fd < 0) return -1;
    const uint64_t start = Host_MonotonicUs();
    for (;;) {
        struct sockaddr_in sender = {};
        socklen_t length = sizeof sender;
        const ssize_t n = recvfrom(g_receive_fd, buffer, size_t(size - 1), 0,
                                   reinterpret_cast<struct sockaddr*>(&sender), &length);
        if (n >= 0) {
            if (sender.sin_family == AF_INET && sender.sin_addr.s_addr == g_server.sin_addr.s_addr &&
                sender.sin_port == g_server.sin_port) {
                printf("recv %d bytes %lld\n", int(n), (long long)((Host_MonotonicUs() - start) / 1000));
                return int(n);
            }
            printf("drinks: a datagram from %s:%d dropped\n", inet_ntoa(sender.sin_addr), ntohs(sender.sin_port));
            memset(buffer, 0, size_t(size));
        }
        if (!wait) return -1;
        if (Host_MonotonicUs() - start >= 1000000) {
            printf("recv time out\n");
            return -1;
        }
        Host_SleepUs(100);
    }
}

void save_data(const char* text, const char* path) {
    printf("%s\n", path);
    FILE* f = Box_fopen(path, "w+");
    if (!f) {
        DRINKS_ERROR();
        return;
    }
    fputs(text, f);
    fclose(f);
}

void Drinks_Handle_Message(const char* text, int n) {
    if (!text || n <= 0) return;
    const std::string m(text, strnlen(text, size_t(n)));
    printf("test %s\n", m.c_str());
    char answer[64];
    if (starts(m, "0027#")) {
        g_RoomOpenFlag = 1;
        snprintf(answer, sizeof answer, "0028#%s#1#", g_RoomNO);
        acknowledge(answer);
        printf("Open Room Success!\n");
    } else if (starts(m, "0029#")) {
        g_RoomOpenFlag = 0;
        snprintf(answer, sizeof answer, "0030#%s#1#", g_RoomNO);
        acknowledge(answer);
        printf("Close Room Success!\n");
    } else if (starts(m, "0077#")) {
        snprintf(answer, sizeof answer, "%.4s#0078#%s", g_RoomNO, g_RoomOpenFlag ? "1#" : "2#");
        acknowledge(answer);
    } else if (starts(m, "0025#")) {
        save_data("", "/mnt/vod/fire.txt");
    } else if (starts(m, "0023#")) {
        store_text_message(m.substr(5));
    }
}

void check_drinks_msg() {
    char buffer[kMessageMax];
    const int n = recv_from(buffer, sizeof buffer, 0);
    if (n > 0) Drinks_Handle_Message(buffer, n);
}

void send_open_room_request() {
    char scrap[kMessageMax];
    recv_from(scrap, sizeof scrap, 0);
    char request[32];
    snprintf(request, sizeof request, "%s#0032#", g_RoomNO);
    for (int i = 1; i <= 3; ++i) {
        if (send_to(request) >= 0) return;
        printf("Try %d time...\n", i);
    }
    printf("Send Message To Server Time Out\n");
}

std::vector<std::string> Drinks_Split_Categories(const char* reply, int n) {
    if (!reply || n <= 5) return {};
    return Split_Text(std::string(reply + 5, strnlen(reply + 5, size_t(n - 5))), '#');
}
