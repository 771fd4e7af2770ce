// The drinks client on arbitrary server datagrams, several per input (cut at
// "#@#"): each is sent to the box's receiving port, from the room server or,
// by bit i of the first byte, from another sender, then handled by
// check_drinks_msg and split as a category reply. Only the server's datagrams
// get answers, and an answer is one of the room answers; a stored message is
// at most 200 bytes ended by CR LF; the categories hold no '#' and no more
// bytes than the reply.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host_control.h"
#include "network/drinks.h"
#include "room_server.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

int g_server = -1, g_stranger = -1, g_box_port = 0;

void set_up() {
    boxtest::UseMemoryRoot("drinks-fuzz");
    Host_SetClockSpeed(100000);
    g_server = roomtest::BindUdp(roomtest::kServerAddress, 0);
    g_stranger = roomtest::BindUdp("127.0.0.1", 0);
    Check(g_server >= 0 && g_stranger >= 0, "no loopback sockets");
    g_box_port = roomtest::FreeUdpPort();
    Host_MapPort(kDrinksSendPort, roomtest::PortOf(g_server));
    Host_MapPort(kDrinksReceivePort, g_box_port);
    Box_mkdir("/mnt/vod", 0755);
    fuzz::WriteBoxFile(kDrinksServerFile, std::string(roomtest::kServerAddress) + "\r\n");
    Check(init_udp_sock() == 0, "the client does not start");
}

// The answers the server got since the last look.
std::vector<std::string> answers() {
    std::vector<std::string> out;
    for (;;) {
        pollfd p{g_server, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return out;
        char buffer[2048];
        const ssize_t n = recv(g_server, buffer, sizeof buffer, 0);
        if (n >= 0) out.emplace_back(buffer, size_t(n));
    }
}

bool room_answer(const std::string& a) {
    const std::string room = g_RoomNO, room4 = room.substr(0, 4);
    return a == "0028#" + room + "#1#" || a == "0030#" + room + "#1#" || a == room4 + "#0078#1#" ||
           a == room4 + "#0078#2#";
}

void check_stored(const char* path) {
    const std::string text = fuzz::ReadBoxFile(path);
    if (text.empty()) return;
    Check(text.size() <= 200, "a stored message over 200 bytes");
    Check(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0, "a stored message without its CR LF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const uint8_t strangers = data[0];
    Box_unlink("/mnt/vod/common.txt");
    Box_unlink("/mnt/vod/msg123456789.txt");
    int i = 0;
    for (std::string_view d : fuzz::Cut(fuzz::Bytes(data + 1, size - 1), 8)) {
        const bool stranger = (strangers >> i++) & 1;
        Box_unlink("/mnt/vod/fire.txt");
        const std::string datagram(d);
        roomtest::SendToBox(stranger ? g_stranger : g_server, g_box_port, datagram);
        check_drinks_msg();
        const std::vector<std::string> got = answers();
        Check(!stranger || got.empty(), "an answer to another sender");
        Check(!stranger || !Box_Exists("/mnt/vod/fire.txt"), "another sender's alarm");
        for (const std::string& a : got) Check(room_answer(a), "an answer that is not a room answer");
        check_stored("/mnt/vod/common.txt");
        check_stored("/mnt/vod/msg123456789.txt");

        size_t bytes = 0;
        for (const std::string& f : Drinks_Split_Categories(datagram.data(), int(datagram.size()))) {
            Check(f.find('#') == std::string::npos, "a category holding a '#'");
            bytes += f.size() + 1;
        }
        Check(bytes <= datagram.size(), "categories longer than the reply");
    }
    return 0;
}
