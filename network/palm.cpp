// The phone/pad remote's datagrams: checks, pairing, dispatch and replies.
// Everything runs on the main thread, one datagram per main-loop turn.
#include "network/palm.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "core/fonts.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/download_queue.h"
#include "network/hard_disk.h"
#include "network/network.h"
#include "network/socket_io.h"
#include "kx20_vga/cloud_order_3th.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"

char CAPTCHA_str[6];
int socket_receive_palm = -1;

namespace {

bool g_palm_started;
int g_pairing = -1;  // -1 not read yet, 0 off, 1 on
uint32_t g_code_shown_ms;
int g_code_tries;
struct in_addr g_paired[kPalmPairedMax];
int g_paired_count, g_paired_next;

#define PALM_ERROR() printf("__FUNCTION__=[%s],__LINE__=[%d]:%s\n", __FUNCTION__, __LINE__, strerror(errno))

void read_pairing_setting() {
    g_pairing = 1;
    int fd = Open_Regular_File(kPalmPairingFile);
    if (fd < 0) return;
    char c = 0;
    if (Box_read(fd, &c, 1) == 1 && c == '0') g_pairing = 0;
    Box_close(fd);
}

// Five digits from one draw of the system's random source; false (and
// "00000") when it cannot be read: no code is made from anything weaker.
bool draw_code(char out[6]) {
    uint32_t r = 0;
    const bool ok = Host_RandomBytes(&r, sizeof r) == 0;
    if (!ok) r = 0;
    for (int k = 0; k < 5; ++k) out[k] = char('0' + ((r >> (4 * k)) & 15) % 10);
    out[5] = 0;
    if (!ok) printf("palm: no random source, no pairing code\n");
    return ok;
}

void new_code() {
    char code[6];
    if (draw_code(code)) memcpy(CAPTCHA_str, code, sizeof code);
    else CAPTCHA_str[0] = 0;
    g_code_shown_ms = Host_MonotonicMs();
    g_code_tries = 0;
}

void show_code() {
    TV_FillSurface(470, 110, 170, 38, 0);
    TV_FillSurface(470, 110, 138, 38, 0xFF00FE00);
    show_str32(507, 113, 0xFFFFFFFF, 0xFF000000, CAPTCHA_str);
    Clean_SecEC = 10000;
    JOBStepEC = 0;
    JOBFlagEC = 1;
}

void pair(const struct in_addr& address) {
    if (Palm_Is_Paired(address)) return;
    g_paired[g_paired_next] = address;
    g_paired_next = (g_paired_next + 1) % kPalmPairedMax;
    if (g_paired_count < kPalmPairedMax) ++g_paired_count;
}

// Operation 12: 1 when the five bytes are the code in force.
uint8_t check_code(const uint8_t* given, const struct sockaddr_in* sender) {
    if (!CAPTCHA_str[0]) return 2;
    if (Palm_Pairing_Enforced() && Host_MonotonicMs() - g_code_shown_ms > kPalmCodeLifeMs) {
        CAPTCHA_str[0] = 0;
        return 2;
    }
    if (memcmp(given, CAPTCHA_str, 5) != 0) {
        // Guessing is cut short: a few wrong tries void the code.
        if (Palm_Pairing_Enforced() && ++g_code_tries >= kPalmCodeTries) CAPTCHA_str[0] = 0;
        return 2;
    }
    if (Palm_Pairing_Enforced()) {
        pair(sender->sin_addr);
        CAPTCHA_str[0] = 0;  // one code pairs one phone
    }
    return 1;
}

bool answered_unpaired(uint8_t op) { return op == 10 || op == 11 || op == 12 || op == 248; }

void put_u16_be(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void put_u32_be(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

struct Reply {
    uint8_t b[kPalmReplyMax];
    void set(uint8_t op, int length) {
        b[0] = uint8_t(length & 0xFF);
        b[1] = uint8_t(length >> 8);
        b[2] = kPalmReplyMarker;
        b[3] = op;
    }
    int length() const { return b[0] | (b[1] << 8); }
    char* text() { return reinterpret_cast<char*>(b + 4); }
};

void key_reply(Reply& r, uint8_t op, uint8_t key) {
    Box_IR = key;
    r.set(op, 4);
}

void status_reply(Reply& r, uint8_t op, uint8_t key, int status, const char* print) {
    if (print) printf("%s\n", print);
    Box_IR = key;
    r.set(op, 5);
    r.b[4] = uint8_t(get_status_palm(status));
}

void download_status(Reply& r) {
    const uint32_t total = Ftp_Downloading_Mesg.total_kb;
    if (total > 100) {
        uint32_t percent = Ftp_Downloading_Mesg.received_kb / (total / 100);
        if (percent > 100) percent = 100;
        Ftp_Downloading_Mesg.percent = percent;
    }
    r.set(17, 11);
    r.b[4] = uint8_t(get_status_palm(12));
    r.b[5] = uint8_t(Ftp_Downloading_Mesg.percent);
    put_u16_be(r.b + 6, uint32_t(hard_msg.free_mib / 1024));
    put_u16_be(r.b + 8, uint32_t(hard_msg.total_gib));
    r.b[10] = Ftp_Pause_Start_Flag;
}

void box_status(Reply& r) {
    r.set(241, 13);
    r.b[4] = uint8_t(get_status_palm(7));
    r.b[5] = uint8_t(get_status_palm(8));
    r.b[6] = uint8_t(get_status_palm(9));
    r.b[7] = uint8_t(get_status_palm(4));
    r.b[8] = uint8_t(OrderSongCount & 0xFF);
    r.b[9] = 0xFF;
    r.b[10] = 0xFF;
    put_u16_be(r.b + 11, FtpDownSongCount);
}

void favourites(Reply& r, const uint8_t* q) {
    printf("Palm_Collect\n");
    if (q[4] != 1) {
        r.set(245, 4);
        r.b[4] = q[4];
        return;
    }
    char member[kPalmReceiveMax + 1];
    snprintf(member, sizeof member, "%s", reinterpret_cast<const char*>(q + 5));
    int n = get_collect_number(reinterpret_cast<char*>(r.b + 5), member);
    r.set(245, 5 + n);
    r.b[4] = q[4];
}

// Operations 252-254: the ordered list as it was, then the edit.
void list_then_edit(Reply& r, const uint8_t* payload, void (*edit)(const uint8_t*)) {
    r.set(242, 4 + get_inquery_number(r.text(), 0));
    edit(payload);
}

// Fills the reply for one checked request; the reply stays 0 long for none.
void dispatch(const uint8_t* q, int length, const struct sockaddr_in* sender, Reply& r) {
    const uint8_t op = q[3];
    const uint8_t* payload = q + 4;
    switch (op) {
        case 2: status_reply(r, 2, 74, 5, "Palm_VolumeUp"); break;
        case 3: status_reply(r, 3, 70, 6, "Palm_VolumeDn"); break;
        case 4: key_reply(r, 4, 126); break;
        case 5: key_reply(r, 5, 125); break;
        case 6: key_reply(r, 6, 124); break;
        case 10: {
            // The broadcast's digits: with pairing on they are not the code.
            char digits[6];
            if (Palm_Pairing_Enforced()) draw_code(digits);
            else {
                new_code();
                memcpy(digits, CAPTCHA_str[0] ? CAPTCHA_str : "00000", 6);
            }
            r.set(10, 9);
            memcpy(r.b + 4, digits, 5);
            break;
        }
        case 11:
            new_code();
            if (CAPTCHA_str[0]) show_code();
            r.set(11, 4);
            break;
        case 12:
            r.set(12, 5);
            r.b[4] = check_code(payload, sender);
            break;
        case 14: palm_cloud_down_order(payload, 0); r.set(14, 4); break;
        case 15: palm_cloud_down_priority(payload, length); r.set(15, 4); break;
        case 16: palm_cloud_down_del(payload, length); r.set(16, 4); break;
        case 17: download_status(r); break;
        case 18: palm_cloud_down_order(payload, 1); r.set(18, 4); break;
        case 19:
            printf("Palm_cloud_download_Send\n");
            r.set(19, 4 + get_cloud_download_number(r.text()));
            break;
        case 20:
            Ftp_Pause_Start_Flag = payload[0];
            VGA_3th_Cloud_Down_Pause_fun(payload[0]);
            r.set(20, 4);
            break;
        case 21:
            r.set(21, 40);
            for (int i = 0; i < 9; ++i) put_u32_be(r.b + 4 + 4 * i, uint32_t(palm_get_file_size(i + 1)));
            break;
        case 24: status_reply(r, 24, 5, 3, "Palm_Audio"); break;
        case 25: printf("Palm_Stop\n"); key_reply(r, 247, 95); break;
        case 27: printf("Palm_Repeat\n"); key_reply(r, 225, 17); break;
        case 32: key_reply(r, 32, 113); break;
        case 33: key_reply(r, 33, 114); break;
        case 34: key_reply(r, 34, 115); break;
        case 37: key_reply(r, 37, 116); break;
        case 38: key_reply(r, 38, 117); break;
        case 48: case 49: case 50: case 51: case 52:
            Palm_Scene_Step(op);
            r.set(op, 4);
            break;
        case 53:
            if (KX20_CUR_INIT_PROC == VGA_3th_CHANGJING_init) VGA_3th_CHANGJING_esc(0);
            r.set(53, 4);
            break;
        case 76: status_reply(r, 76, 4, 2, "Palm_Mute"); break;
        case 89: status_reply(r, 89, 13, 1, "Palm_Pause"); break;
        case 106: case 107: case 108: case 109: case 110: case 111: case 112: case 113: case 114: case 115:
            Palm_Level_Step(op);
            r.set(op == 108 || op == 109 ? 107 : op, 4);
            break;
        case 134: case 135: case 136:
            // Without the amplifier box the key does it.
            if (g_basic_setting.peripheral_device != '3') Box_IR = op == 134 ? 80 : op == 135 ? 76 : 112;
            else Palm_Amplifier_Step(op);
            r.set(op, 4);
            break;
        case 128: case 129: case 138: case 139:
            if (g_basic_setting.peripheral_device == '3') Palm_Amplifier_Step(op);
            r.set(op, 4);
            break;
        case 144: case 145: r.set(op, 4); break;
        case 241: box_status(r); break;
        case 242:
            printf("Palm_Select\n");
            palm_select_song(reinterpret_cast<const char*>(payload), length - 4);
            r.set(247, 5);
            r.b[4] = 0;
            break;
        case 243:
            printf("Palm_Inquery\n");
            r.set(242, 4 + get_inquery_number(r.text(), 0));
            break;
        case 244:
            printf("Palm_Played\n");
            r.set(243, 4 + get_played_number(r.text()));
            break;
        case 245:
            printf("Palm_Top\n");
            r.set(244, 4 + get_top_number(r.text(), payload[0]));
            break;
        case 246: favourites(r, q); break;
        case 247: r.set(246, 4); break;
        case 248:
            r.set(248, 8);
            memcpy(r.b + 4, "TARN", 4);
            break;
        case 252: list_then_edit(r, payload, palm_repeat_order_song); break;
        case 253: list_then_edit(r, payload, palm_del_order_song); break;
        case 254: list_then_edit(r, payload, palm_prior_song); break;
        default: printf("default\n"); break;
    }
}

}  // namespace

bool Palm_Pairing_Enforced() {
    if (g_pairing < 0) read_pairing_setting();
    return g_pairing != 0;
}

bool Palm_Is_Paired(const struct in_addr& address) {
    for (int i = 0; i < g_paired_count; ++i)
        if (g_paired[i].s_addr == address.s_addr) return true;
    return false;
}

void Palm_Reset() {
    g_pairing = -1;
    CAPTCHA_str[0] = 0;
    g_code_tries = 0;
    g_paired_count = 0;
    g_paired_next = 0;
}

int get_status_palm(int n) {
    const int volume = g_org_volume;
    const int audio = g_audio_flag;
    switch (n) {
        case 1: return g_paused_flag ? 1 : 2;
        case 2: return MuteFlag ? 1 : 2;
        case 3: return audio == 1 ? 2 : audio == 2 ? 3 : 1;
        case 4: return volume;
        case 5: return volume + 5 > 100 ? 100 : volume + 5;
        case 6: return volume > 5 ? volume - 5 : volume;
        case 7: return g_paused_flag ? 2 : 1;
        case 8: return MuteFlag ? 2 : 1;
        case 9: return audio == 1 ? 1 : audio == 2 ? 2 : 3;
        case 12: return Ftp_Palm_DownComplete_Flag.exchange(0);
        default: return -1;
    }
}

void proc_data_palm(const uint8_t* request, int length, const struct sockaddr_in* sender) {
    if (!request || !sender || length < 1 || length > kPalmReceiveMax) return;
    // A copy behind zeros: a payload text always ends, whatever the datagram.
    uint8_t q[kPalmReceiveMax + 1] = {};
    memcpy(q, request, size_t(length));
    const int said = q[0] | (q[1] << 8);
    if (said != length) {
        printf("[%x %x]\n", said, length);
        return;
    }
    if (q[2] != kPalmRequestMarker) return;
    if (Palm_Pairing_Enforced() && !answered_unpaired(q[3]) && !Palm_Is_Paired(sender->sin_addr)) {
        printf("palm: operation %d from an unpaired sender dropped\n", q[3]);
        return;
    }
    static Reply reply;  // main thread only; 8 KB off the stack
    memset(reply.b, 0, sizeof reply.b);
    dispatch(q, length, sender, reply);
    if (reply.length() != 0) send_udp_data_palm(reply.b, reply.length(), sender);
}

void send_udp_data_palm(const uint8_t* bytes, int length, const struct sockaddr_in* sender) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        PALM_ERROR();
        return;
    }
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_ANY);
    from.sin_port = htons(uint16_t(Box_Port(kPalmReplyFromPort)));
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&from), sizeof from) < 0) PALM_ERROR();
    struct sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr = sender->sin_addr;
    to.sin_port = htons(uint16_t(Box_Port(kPalmReplyToPort)));
    if (sendto(fd, bytes, size_t(length), 0, reinterpret_cast<struct sockaddr*>(&to), sizeof to) < 0) PALM_ERROR();
    close(fd);
}

int init_udp_sock_palm() {
    const int fd = Net_Udp_Socket(kPalmBoxPort, false);
    if (fd < 0) {
        PALM_ERROR();
        return -1;
    }
    printf("Bind %d Sussess\n", kPalmBoxPort);
    socket_receive_palm = fd;
    return fd;
}

void receive_udp_data_palm() {
    if (socket_receive_palm < 0) return;
    uint8_t buf[kPalmReceiveMax + 1] = {};
    struct sockaddr_in sender = {};
    socklen_t size = sizeof sender;
    const ssize_t n = recvfrom(socket_receive_palm, buf, kPalmReceiveMax, 0,
                               reinterpret_cast<struct sockaddr*>(&sender), &size);
    if (n >= 1 && sender.sin_family == AF_INET) proc_data_palm(buf, int(n), &sender);
    Host_SleepUs(100);
}

void palm() {
    if (!g_palm_started) {
        g_palm_started = true;
        read_pairing_setting();
        init_udp_sock_palm();
    }
    receive_udp_data_palm();
}

void check_and_set_ip() {}

void poll_read_palm(int socket) {
    for (;;) {
        struct pollfd p = {socket, POLLIN, 0};
        if (poll(&p, 1, 6000) <= 0) {
            Host_SafePoint();
            continue;
        }
        uint8_t buf[kPalmReceiveMax + 1] = {};
        struct sockaddr_in sender = {};
        socklen_t size = sizeof sender;
        const ssize_t n =
            recvfrom(socket, buf, kPalmReceiveMax, 0, reinterpret_cast<struct sockaddr*>(&sender), &size);
        if (n < 1 || sender.sin_family != AF_INET) continue;
        proc_data_palm(buf, int(n), &sender);
        // The echo goes only where pairing allows an answer at all.
        if (!Palm_Pairing_Enforced() || Palm_Is_Paired(sender.sin_addr)) send_udp_data_palm(buf, int(n), &sender);
    }
}
