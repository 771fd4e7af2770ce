// The pad remote on arbitrary datagrams, several per input (cut at "#@#"), each
// handed whole to proc_data_palm with pairing off, so that every operation is
// reached: the play-list ring stays whole (counts, points and no slot past
// the limit), the download queue stays within its slots, and a reply, when
// there is one, is a reply datagram no longer than its buffer. A datagram
// whose length field is not its size gets none.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "network/download_queue.h"
#include "network/palm.h"
#include "player/playlist.h"
#include "box_state.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

int g_phone = -1;
sockaddr_in g_sender;
std::vector<SongData> g_songs;

int bound_udp(sockaddr_in* at) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    at->sin_family = AF_INET;
    at->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at->sin_port = 0;
    Check(bind(fd, reinterpret_cast<sockaddr*>(at), sizeof *at) == 0, "cannot bind the phone");
    socklen_t n = sizeof *at;
    getsockname(fd, reinterpret_cast<sockaddr*>(at), &n);
    return fd;
}

void set_up() {
    boxtest::UseMemoryRoot("palm-fuzz");
    Host_SetClockSpeed(100000);  // the waits for a player that is not there pass at once
    Box_mkdir("/etc/kx20", 0755);
    fuzz::WriteBoxFile(kPalmPairingFile, "0");
    for (int i = 1; i <= 30; ++i) g_songs.push_back(boxtest::NumberedSong(i));
    g_SongData = g_songs.data();
    g_TotalSong = int(g_songs.size());
    std::string diff;
    for (int i = 31; i <= 40; ++i) {
        SongData s = boxtest::NumberedSong(i);
        diff.append(reinterpret_cast<const char*>(&s), sizeof s);
    }
    fuzz::WriteBoxFile("/mnt/vod_tarn/song_kx20_diff_app.txt", diff);
    g_phone = bound_udp(&g_sender);
    Host_MapPort(kPalmReplyToPort, ntohs(g_sender.sin_port));
    sockaddr_in from;
    close(bound_udp(&from));
    Host_MapPort(kPalmReplyFromPort, ntohs(from.sin_port));
}

// The reply the last datagram got, if any.
bool take_reply(std::vector<uint8_t>* out) {
    pollfd p{g_phone, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    out->resize(kPalmReplyMax + 16);
    ssize_t n = recv(g_phone, out->data(), out->size(), 0);
    out->resize(n > 0 ? size_t(n) : 0);
    return true;
}

void check_lists() {
    const int limit = SONG_LIMIT, count = OrderSongCount, cur = g_cur_point, save = g_save_point;
    Check(count <= limit, "more ordered songs than slots");
    Check(cur >= 0 && cur < limit && save >= 0 && save < limit, "a point outside the ring");
    Check((cur + count) % limit == save || count == limit, "count and points disagree");
    for (int s = limit; s < PLAY_LIST_SLOTS; ++s) Check(g_Play_List[s].number[0] == 0, "a slot past the limit written");
    Check(FtpDownSongCount <= kDownQueueSlots, "queue past its slots");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    // The first byte: the ring's size and where the list starts.
    const int limit = data[0] & 1 ? 24 : 200;
    boxtest::ResetPlayList(limit, (data[0] >> 1) % limit);
    Down_Queue_Load_File();
    for (std::string_view d : fuzz::Cut(fuzz::Bytes(data + 1, size - 1), 8)) {
        if (d.empty()) continue;
        std::vector<uint8_t> q(d.begin(), d.end());
        // The code on the TV needs the displays; the tests cover it.
        if (q.size() > 3 && (q[3] == 11)) q[3] = 247;
        proc_data_palm(q.data(), int(q.size()), &g_sender);
        std::vector<uint8_t> reply;
        const bool replied = take_reply(&reply);
        const bool well_formed = q.size() >= 3 && (q[0] | (q[1] << 8)) == int(q.size()) && q[2] == 0x8A;
        Check(!replied || well_formed, "a reply to a malformed datagram");
        if (replied) {
            Check(reply.size() >= 4 && reply.size() <= size_t(kPalmReplyMax), "reply size");
            Check((reply[0] | (reply[1] << 8)) == int(reply.size()) && reply[2] == 0x8B, "reply header");
        }
        check_lists();
    }
    if (FtpDownSongCount > 0) Down_Queue_Load_File();
    return 0;
}
