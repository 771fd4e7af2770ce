// The FTP client of the download thread. Server text is outside input: replies
// are assembled line by line into a bounded buffer, and no login text or path
// holding a line break reaches the control line.
#include "network/ftp_client.h"
#include "network/socket_io.h"
#include "network/cloud_merge.h"
#include "catalogue/catalogue.h"

#include <arpa/inet.h>
#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "core/kx20.h"
#include "host_port.h"
#include "network/download_state.h"

int sockfd_ctrl = -1;
int sockfd_data = -1;
struct sockaddr_in Ftp_Server_ctrl_addr;
struct sockaddr_in Ftp_Server_data_addr;
char ServerIP[64];
char User[64];
char Passwd[64];
uint16_t ServerPort;
char MsgBuffer[1024];
char DataBuffer[1024];

namespace {

constexpr int kTimeoutSeconds = 20;
constexpr size_t kReceiveBuffer = 256 * 1024;
// The buffer goes to the disk before it would pass 255 KB, so every write is
// at most that.
constexpr size_t kWriteAt = 261120;
// A reply longer than this is not an FTP reply; the server is dropped.
constexpr size_t kReplyLimit = 64 * 1024;

// Bytes of the control connection received but not yet part of a reply.
char g_ctrl_in[1024];
size_t g_ctrl_in_pos, g_ctrl_in_len;
int g_last_code;  // of the last GetReplyMsg

void set_timeouts(int fd) {
    Net_Set_Timeout(fd, SO_RCVTIMEO, kTimeoutSeconds);
    Net_Set_Timeout(fd, SO_SNDTIMEO, kTimeoutSeconds);  // also bounds connect()
}

void close_socket(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

int connect_to(const struct sockaddr_in* addr, int* out, const char* failed) {
    close_socket(out);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        printf("Error: %s\n", "Create socket failed!");
        return -1;
    }
    set_timeouts(fd);
    if (connect(fd, reinterpret_cast<const struct sockaddr*>(addr), sizeof *addr) != 0) {
        printf("Error: %s (%s)\n", failed, strerror(errno));
        close(fd);
        return -1;
    }
    printf("Successfully connect to server\n");
    *out = fd;
    return 0;
}

bool send_all(int fd, const char* p, size_t size) { return Net_Send_All(fd, p, size) == size; }

bool write_all(int fd, const char* p, size_t size) { return Box_Write_All(fd, p, size); }

ssize_t receive(int fd, char* p, size_t size) {
    for (;;) {
        ssize_t n = recv(fd, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The line's code when it begins with a reply code (three digits, the first
// 1 to 5) and no fourth digit.
int line_code(const char* head, size_t seen) {
    if (seen < 4 || head[0] < '1' || head[0] > '5' || !is_digit(head[1]) || !is_digit(head[2]) || is_digit(head[3]))
        return -1;
    return (head[0] - '0') * 100 + (head[1] - '0') * 10 + (head[2] - '0');
}

}  // namespace

bool Ftp_Text_Safe(const char* text, size_t size) {
    if (!text) return false;
    const void* end = memchr(text, 0, size);
    if (!end) return false;
    return strcspn(text, "\r\n") == size_t(static_cast<const char*>(end) - text);
}

void Ftp_Reply_Reset(FtpReplyReader* r) {
    memset(r, 0, sizeof *r);
    r->first_code = -1;
}

size_t Ftp_Reply_Feed(FtpReplyReader* r, const char* data, size_t size) {
    size_t i = 0;
    while (i < size && !r->done) {
        const char c = data[i++];
        ++r->total;
        if (r->length < sizeof r->text - 1) {
            r->text[r->length++] = c;
            r->text[r->length] = 0;
        }
        if (r->line_pos < sizeof r->head) r->head[r->line_pos] = c;
        ++r->line_pos;
        if (c == '\n') {
            const int code = line_code(r->head, r->line_pos);
            const char fourth = r->line_pos > 4 ? r->head[3] : '\n';
            if (r->first_code < 0) {
                r->first_code = code < 0 ? 0 : code;
                r->multi = code >= 0 && fourth == '-';
                if (!r->multi) {
                    r->done = true;
                    r->code = r->first_code;
                }
            } else if (code == r->first_code && fourth != '-') {
                // The last line of a multi-line reply: its code and a space.
                r->done = true;
                r->code = code;
            }
            r->line_pos = 0;
        }
        if (!r->done && r->total >= kReplyLimit) {
            r->done = true;
            r->code = 0;
        }
    }
    return i;
}

int Ftp_Pasv_Port(const char* reply) {
    if (!reply) return 0;
    int port = 0;
    // The numbers of the group being read: how many, whether all fit a byte,
    // and the last two.
    int count = 0;
    bool bytes = true;
    long before = 0, last = 0;
    const char* p = reply;
    const char* group_end = nullptr;
    while (*p) {
        if (!is_digit(*p)) {
            ++p;
            continue;
        }
        const char* start = p;
        long v = 0;
        while (is_digit(*p)) {
            if (v <= 255) v = v * 10 + (*p - '0');
            ++p;
        }
        const bool joined = group_end && *group_end == ',' && group_end + 1 == start;
        if (!joined) {
            count = 0;
            bytes = true;
        }
        ++count;
        bytes = bytes && v <= 255;
        before = last;
        last = v;
        group_end = p;
        // h1,h2,h3,h4,p1,p2 and nothing joined after it.
        const bool group_ends = !(*p == ',' && is_digit(p[1]));
        if (group_ends && count == 6) port = bytes ? int(before * 256 + last) : 0;
    }
    return port;
}

int SendControlCommand(const char* command, const char* argument) {
    if (!command) return 0;
    if (!Ftp_Text_Safe(command, strlen(command) + 1) || (argument && !Ftp_Text_Safe(argument, strlen(argument) + 1)))
        return -1;
    char line[1024 + 1];
    const int n = argument ? snprintf(line, sizeof line, "%s %s\r\n", command, argument)
                           : snprintf(line, sizeof line, "%s\r\n", command);
    if (n < 0 || size_t(n) >= sizeof line) return -1;
    if (sockfd_ctrl < 0 || !send_all(sockfd_ctrl, line, size_t(n))) return -1;
    return n;
}

int GetReplyMsg() {
    memset(MsgBuffer, 0, sizeof MsgBuffer);
    g_last_code = 0;
    if (sockfd_ctrl < 0) return 0;
    set_timeouts(sockfd_ctrl);
    FtpReplyReader r;
    Ftp_Reply_Reset(&r);
    for (;;) {
        g_ctrl_in_pos += Ftp_Reply_Feed(&r, g_ctrl_in + g_ctrl_in_pos, g_ctrl_in_len - g_ctrl_in_pos);
        if (r.done) break;
        g_ctrl_in_pos = g_ctrl_in_len = 0;
        const ssize_t n = receive(sockfd_ctrl, g_ctrl_in, sizeof g_ctrl_in);
        if (n <= 0) break;
        g_ctrl_in_len = size_t(n);
    }
    memcpy(MsgBuffer, r.text, r.length + 1);
    g_last_code = r.done ? r.code : 0;
    return g_last_code;
}

void FillServerAddr(const char* ip, uint16_t port, struct sockaddr_in* out) {
    memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons(port);
    if (!ip || inet_pton(AF_INET, ip, &out->sin_addr) != 1) out->sin_addr.s_addr = htonl(INADDR_NONE);
}

int CreateControlConnection() {
    g_ctrl_in_pos = g_ctrl_in_len = 0;
    return connect_to(&Ftp_Server_ctrl_addr, &sockfd_ctrl, "control connect failed!");
}

int CreateDataConnection() { return connect_to(&Ftp_Server_data_addr, &sockfd_data, "data connect failed!"); }

int passive() {
    if (SendControlCommand("PASV", nullptr) < 0) return 0;
    if (GetReplyMsg() != 227) return 0;
    // Past the code: its digits are no part of the address.
    return Ftp_Pasv_Port(MsgBuffer + 3);
}

int Ftp_Cmd_Start(const FtpLoginRecord* login) {
    memset(ServerIP, 0, sizeof ServerIP);
    memset(User, 0, sizeof User);
    memset(Passwd, 0, sizeof Passwd);
    if (!login || !Ftp_Text_Safe(login->host, sizeof login->host) || !Is_Dotted_IPv4(login->host) ||
        !Ftp_Text_Safe(login->user, sizeof login->user) || !Ftp_Text_Safe(login->password, sizeof login->password)) {
        printf("Can't login: the login record is not usable\n");
        return 1;
    }
    memcpy(ServerIP, login->host, strlen(login->host));
    memcpy(User, login->user, strlen(login->user));
    memcpy(Passwd, login->password, strlen(login->password));
    ServerPort = uint16_t(Box_Port(uint16_t(login->port)));
    FillServerAddr(ServerIP, ServerPort, &Ftp_Server_ctrl_addr);
    if (CreateControlConnection() != 0) {
        memset(Passwd, 0, sizeof Passwd);
        return 1;
    }
    GetReplyMsg();
    SendControlCommand("USER", User);
    GetReplyMsg();
    const int sent = SendControlCommand("PASS", Passwd);
    memset(Passwd, 0, sizeof Passwd);
    if (sent > 0 && GetReplyMsg() == 230) return 0;
    printf("Can't login\n");
    return 1;
}

int Ftp_Cmd_Download(const char* local_path, const char* remote_path, uint32_t size_low, uint32_t size_high,
                     int type) {
    if (!local_path || !remote_path || !Ftp_Text_Safe(remote_path, strlen(remote_path) + 1) ||
        strlen(remote_path) > 1000) {
        printf("Error: %s\n", "the remote path cannot be sent");
        return 1;
    }
    SendControlCommand("TYPE", "I");
    GetReplyMsg();
    const int port = passive();
    if (port == 0) return 1;
    FillServerAddr(ServerIP, uint16_t(port), &Ftp_Server_data_addr);
    // Connected before RETR: a server sends its 150 only once the data
    // connection is there.
    if (CreateDataConnection() != 0) {
        printf("Creat Data Connection False\n");
        return 1;
    }

    int fd;
    uint64_t offset = 0;
    if (Ftp_DownLoad_Continue_Flag.load() == 1) {
        fd = Box_open(local_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
        struct stat st;
        if (Box_fstat(fd, &st) != 0) {
            Box_close(fd);
            return 1;
        }
        offset = uint64_t(st.st_size);
        Ftp_DownLoad_Continue_Flag = 0;
        char number[24];
        snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(offset));
        if (SendControlCommand("REST", number) < 0 || GetReplyMsg() != 350) {
            Box_close(fd);
            return 1;
        }
    } else {
        fd = Box_open(local_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
    }
    const int retr = SendControlCommand("RETR", remote_path) < 0 ? 0 : GetReplyMsg();
    if (retr != 125 && retr != 150) {
        Box_close(fd);
        return 1;
    }

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kReceiveBuffer]);
    if (!buffer) {
        Box_close(fd);
        return 1;
    }
    set_timeouts(sockfd_data);
    size_t held = 0;
    uint64_t received = 0;
    for (;;) {
        const ssize_t n = receive(sockfd_data, DataBuffer, sizeof DataBuffer);
        const bool ended = n <= 0;
        bool ok = true;
        if (!ended) {
            if (held + size_t(n) > kWriteAt) {
                ok = write_all(fd, buffer.get(), held);
                held = 0;
            }
            memcpy(buffer.get() + held, DataBuffer, size_t(n));
            held += size_t(n);
            received += uint64_t(n);
        } else if (held > 0) {
            ok = write_all(fd, buffer.get(), held);
            held = 0;
        }
        if (!ok) {
            printf("Error: writing %s failed (%s)\n", local_path, strerror(errno));
            Box_close(fd);
            return 1;
        }
        // Cleared first: a request made while the comparison runs is kept.
        if (Cloud_Contrast_SongList_Flag.exchange(0)) Ftp_SongList_Contrast();
        const uint32_t kb = uint32_t((offset + received) >> 10);
        Ftp_Downloading_Mesg.received_kb = kb;
        Host_StepSeen("ftp block", int(kb), type, int(held));
        if (type == 1) {
            if (Ftp_Pause_Start_Flag.load()) break;
            if (Ftp_Del_First_Song.load()) {
                Box_close(fd);
                if (Box_unlink(local_path) == 0) printf("Removed %s.\n", local_path);
                else printf("remove: %s\n", strerror(errno));
                Box_sync();
                return 3;
            }
        }
        if (ended) break;
    }

    struct stat st;
    const bool ok = Box_fsync(fd) == 0 && Box_fstat(fd, &st) == 0;
    if (Box_close(fd) != 0 || !ok) {
        printf("Error: writing %s failed (%s)\n", local_path, strerror(errno));
        return 1;
    }
    Box_sync();
    const uint64_t size = uint64_t(st.st_size);
    Ftp_Downloading_Mesg.received_kb = uint32_t(size >> 10);
    const uint64_t announced = (uint64_t(size_high) << 32) | size_low;
    if (size < announced) {
        Ftp_DownLoad_Continue_Flag = 1;
        return 2;
    }
    close_socket(&sockfd_data);
    GetReplyMsg();  // the transfer's own end
    return 0;
}

void Ftp_Cmd_Quit() {
    SendControlCommand("QUIT", nullptr);
    GetReplyMsg();
    close_socket(&sockfd_ctrl);
}

int Ftp_Cmd_Upload(const char* local_path, const char* remote_name, int size_kb) {
    if (!local_path || !remote_name || !Ftp_Text_Safe(remote_name, strlen(remote_name) + 1) ||
        strlen(remote_name) > 1000) {
        printf("Error: %s\n", "the remote name cannot be sent");
        return 0;
    }
    const int fd = Box_open(local_path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        printf("Unable to open file '%s' for writing\n", local_path);
        return 0;
    }
    SendControlCommand("TYPE", "I");
    GetReplyMsg();
    const int port = passive();
    int last = g_last_code;
    if (port == 0) {
        Box_close(fd);
        return last;
    }
    FillServerAddr(ServerIP, uint16_t(port), &Ftp_Server_data_addr);
    if (CreateDataConnection() != 0) {
        printf("Creat Data Connection False\n");
        Box_close(fd);
        return last;
    }
    last = SendControlCommand("STOR", remote_name) < 0 ? 0 : GetReplyMsg();
    if (last != 125 && last != 150) {
        Box_close(fd);
        close_socket(&sockfd_data);
        return last;
    }
    char block[1024];
    uint64_t sent = 0;
    for (;;) {
        const ssize_t n = Box_read(fd, block, sizeof block);
        if (n <= 0 || !send_all(sockfd_data, block, size_t(n))) break;
        const uint64_t before = sent >> 10;
        sent += uint64_t(n);
        const int kb = int(sent >> 10);
        if (kb / 100 != int(before / 100))
            printf("%d/%d KB receive|| Present : %d%% \n\r", kb, size_kb, size_kb > 0 ? kb * 100 / size_kb : 0);
    }
    Box_close(fd);
    close_socket(&sockfd_data);
    return GetReplyMsg();
}

int ErrorExit(const char* text) {
    printf("Error: %s\n", text);
    return -1;
}

void Ftp_Close_Sockets() {
    close_socket(&sockfd_data);
    close_socket(&sockfd_ctrl);
    g_ctrl_in_pos = g_ctrl_in_len = 0;
}
