#include "network/pad_service.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "network/network.h"

int sockFd = -1;
pthread_t threadId;
std::atomic<int> runflag{0};

namespace {

// 1 from the start of the thread until do_work has closed everything.
Host_Watched<int> g_pad_live{0};

// Only the service thread touches these.
struct Slot {
    int fd = -1;  // free (0 is a connection where standard input was closed)
    uint32_t since_ms = 0;
};
Slot is_connected[kPadSlots];
uint8_t send_file_cmd[kPadCommandSize];
uint8_t recv_file_cmd[kPadPutHeaderSize];

int32_t get_le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

uint32_t left_ms(uint32_t start, uint32_t span) {
    const uint32_t passed = Host_MonotonicMs() - start;
    return passed >= span ? 0 : span - passed;
}

// Waits for the socket to be ready for events, in slices of at most kPadWaitMs
// of real time (clean-up's bound is real time) with a safe point after each;
// the time-out is box time. False when it passes first or runflag is cleared.
bool wait_ready(int fd, short events, uint32_t time_out_ms) {
    const uint32_t start = Host_MonotonicMs();
    for (;;) {
        const uint32_t left = left_ms(start, time_out_ms);
        if (left == 0 || !runflag.load()) {
            errno = left == 0 ? ETIMEDOUT : ECANCELED;
            return false;
        }
        struct pollfd p = {fd, events, 0};
        const int n = poll(&p, 1, int(std::min(left, kPadWaitMs)));
        Host_SafePoint();
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// Sends all bytes; a client that takes nothing for the idle time ends it.
bool send_bounded(int fd, const uint8_t* data, size_t size) {
    for (size_t at = 0; at < size;) {
        const ssize_t n = send(fd, data + at, size - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            at += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_ready(fd, POLLOUT, kPadIdleMs)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// One receive of at most size bytes: the count, 0 when the client closed, -1
// on an error, an idle client or a stop.
ssize_t recv_bounded(int fd, uint8_t* data, size_t size) {
    for (;;) {
        const ssize_t n = recv(fd, data, size, MSG_DONTWAIT);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        if (!wait_ready(fd, POLLIN, kPadIdleMs)) return -1;
    }
}

// The folder of the upload setting must be a box folder under /mnt that is
// neither the lists' folder (passwords, Wi-Fi files) nor the program's or the
// Wi-Fi's folder.
bool upload_folder_ok(const std::string& f) {
    if (f.size() < 6 || f.size() > 200 || f.compare(0, 5, "/mnt/") != 0 || f.back() == '/') return false;
    if (f.find("..") != std::string::npos || f.find("//") != std::string::npos || f.find("/./") != std::string::npos)
        return false;
    for (char c : f)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    for (const char* no : {"/mnt/vod_tarn", "/mnt/net1/vod_tarn"})
        if (f == no) return false;
    for (const char* no : {"/mnt/prog_tarn", "/mnt/wifi"})
        if (f == no || f.compare(0, strlen(no) + 1, std::string(no) + "/") == 0) return false;
    return true;
}

// Each folder on the way must be a folder and not a link (the box's own
// /mnt/vod_tarn link aside), so the folder is where its name says: each is
// opened without following its name, and the last one is made when missing
// once the ones before it have passed.
bool upload_folder_ready(const char* folder) {
    const std::string path = folder;
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string step = path.substr(0, end);
        if (end == std::string::npos && Box_mkdir(folder, 0755) != 0 && errno != EEXIST) {
            perror(folder);
            return false;
        }
        if (step != kPadListFolder) {
            const int fd = Box_open(step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                perror(step.c_str());
                return false;
            }
            Box_close(fd);
        }
        if (end == std::string::npos) return true;
    }
}

// A file the service may read or add to: a regular file with no second name.
bool plain_file(int fd, bool single_name) {
    struct stat st;
    if (Box_fstat(fd, &st) != 0) return false;
    if (!S_ISREG(st.st_mode) || (single_name && st.st_nlink != 1)) {
        errno = EPERM;
        return false;
    }
    return true;
}

void serve_get(int client, const PadCommand& c) {
    const int index = Pad_Served_File(c.path);
    if (index < 0) {
        printf("pad: \"%s\" is no list of the pad, nothing sent\n", c.path);
        return;
    }
    const std::string path = std::string(kPadListFolder) + "/" + Pad_Served_Files[index];
    const int fd = Box_open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || !plain_file(fd, false)) {
        perror("fopen");
        if (fd >= 0) Box_close(fd);
        return;
    }
    uint8_t buf[kPadChunk];
    for (ssize_t n; (n = Box_read(fd, buf, sizeof buf)) > 0;)
        if (!send_bounded(client, buf, size_t(n))) break;
    Box_close(fd);
}

// Put: the data goes to a new hidden file (no client name starts with '.')
// that replaces the named one only once the client has closed, so a link
// under the name is replaced, never written through, and a broken transfer
// leaves the old file. Append: the file is opened without following a link
// and must be a regular file with one name.
void serve_put(int client, const PadCommand& c, size_t got) {
    memcpy(recv_file_cmd, send_file_cmd, sizeof recv_file_cmd);
    printf("recv_file_cmd.file_name : %s ; %d\n", c.path, c.length);
    if (!Pad_Plain_Name(c.path)) {
        printf("pad: \"%s\" is no plain file name, nothing written\n", c.path);
        return;
    }
    char folder[256];
    Pad_Upload_Folder(folder, sizeof folder);
    if (!upload_folder_ready(folder)) return;
    const std::string path = std::string(folder) + "/" + c.path;
    const std::string part = std::string(folder) + "/." + c.path + ".part";
    const bool append = c.command == kPadAppend;
    int fd;
    if (append) {
        fd = Box_open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0644);
    } else {
        Box_unlink(part.c_str());
        fd = Box_open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0 || !plain_file(fd, true)) {
        perror("fopen");
        if (fd >= 0) Box_close(fd);
        return;
    }
    // Data: what the command's read brought beyond its header, then the rest
    // until the client closes, never past the length the client gave.
    const bool bounded = c.length > int32_t(kPadPutHeaderSize);
    size_t left = bounded ? size_t(c.length) - kPadPutHeaderSize : SIZE_MAX;
    bool ok = true;
    if (c.length != int32_t(kPadPutHeaderSize)) {
        const size_t first = std::min(got > kPadPutHeaderSize ? got - kPadPutHeaderSize : 0, left);
        ok = first == 0 || Box_write(fd, send_file_cmd + kPadPutHeaderSize, first) == ssize_t(first);
        left -= first;
        uint8_t buf[kPadChunk];
        while (ok && left > 0) {
            const ssize_t n = recv_bounded(client, buf, std::min(sizeof buf, left));
            if (n == 0) break;
            ok = n > 0 && Box_write(fd, buf, size_t(n)) == n;
            left -= size_t(std::max<ssize_t>(n, 0));
        }
    }
    if (!ok) perror("pad: transfer");
    ok = Box_close(fd) == 0 && ok;
    if (!append) {
        if (ok && Box_rename(part.c_str(), path.c_str()) == 0) return;
        if (ok) perror("pad: rename");
        Box_unlink(part.c_str());
    }
}

void serve(int slot) {
    const int client = is_connected[slot].fd;
    memset(send_file_cmd, 0, sizeof send_file_cmd);
    const int got = Pad_Read_Header(client, send_file_cmd, kPadHeaderMs);
    if (got <= 0) {
        printf("connect closed\n");
    } else {
        printf("recevied data length : %d, data: %.*s\n", got, int(kPadCommandSize - kPadGetPathAt),
               reinterpret_cast<const char*>(send_file_cmd + kPadGetPathAt));
        PadCommand c;
        if (Pad_Parse_Command(send_file_cmd, size_t(got), &c)) {
            if (c.command == kPadGet) serve_get(client, c);
            else if (c.command == kPadPut || c.command == kPadAppend) serve_put(client, c, size_t(got));
        }
    }
    printf("close : is_connected[%d] is %d\n", slot, client);
    close(client);
    is_connected[slot] = Slot{};
}

void accept_client(int listening) {
    const int fd = accept(listening, nullptr, nullptr);
    if (fd < 0) {
        perror("accept");
        return;
    }
    for (int i = 0; i < kPadSlots; ++i) {
        if (is_connected[i].fd < 0) {
            is_connected[i] = Slot{fd, Host_MonotonicMs()};
            printf("a new sock arrive : %d\n", fd);
            return;
        }
    }
    close(fd);  // all three slots taken
}

void drop_idle() {
    for (int i = 0; i < kPadSlots; ++i) {
        Slot& s = is_connected[i];
        if (s.fd < 0 || Host_MonotonicMs() - s.since_ms < kPadIdleMs) continue;
        printf("pad: idle connection %d dropped\n", s.fd);
        close(s.fd);
        s = Slot{};
    }
}

}  // namespace

size_t Pad_Header_Wanted(const uint8_t* cmd, size_t got) {
    if (got < 4) return kPadCommandSize;
    const int32_t length = get_le32(cmd);
    return length >= 8 && length <= int32_t(kPadCommandSize) ? size_t(length) : kPadCommandSize;
}

int Pad_Read_Header(int fd, uint8_t* cmd, uint32_t time_out_ms) {
    memset(cmd, 0, kPadCommandSize);
    const uint32_t start = Host_MonotonicMs();
    size_t got = 0;
    for (size_t want; got < (want = Pad_Header_Wanted(cmd, got));) {
        // The length field first: nothing past the length it gives is taken.
        const ssize_t n = recv(fd, cmd + got, got < 4 ? 4 - got : want - got, MSG_DONTWAIT);
        if (n > 0) {
            got += size_t(n);
        } else if (n == 0) {
            break;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return got ? int(got) : -1;
        } else if (!wait_ready(fd, POLLIN, left_ms(start, time_out_ms))) {
            break;
        }
    }
    return int(got);
}

bool Pad_Parse_Command(const uint8_t* cmd, size_t got, PadCommand* out) {
    if (got < 8) return false;
    out->length = get_le32(cmd);
    out->command = get_le32(cmd + 4);
    const size_t at = out->command == kPadGet ? kPadGetPathAt : kPadPutPathAt;
    const size_t end = out->command == kPadGet ? kPadCommandSize : kPadPutHeaderSize;
    const size_t n = strnlen(reinterpret_cast<const char*>(cmd + at), end - at);
    memcpy(out->path, cmd + at, n);
    out->path[n] = 0;
    return true;
}

int Pad_Served_File(const char* path) {
    const size_t folder = sizeof kPadListFolder - 1;
    if (strncmp(path, kPadListFolder, folder) == 0 && path[folder] == '/') path += folder + 1;
    for (int i = 0; i < kPadServedFiles; ++i)
        if (strcmp(path, Pad_Served_Files[i]) == 0) return i;
    return -1;
}

bool Pad_Plain_Name(const char* name) {
    const size_t n = strnlen(name, 256);
    if (n == 0 || n > 255 || name[0] == '.' || strstr(name, "..")) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

void Pad_Upload_Folder(char* out, size_t size) {
    std::string folder = kPadDefaultUploadFolder;
    if (FILE* f = Fopen_Regular_File(kPadUploadFolderFile)) {
        char line[256] = {0};
        if (fgets(line, sizeof line, f)) {
            line[strcspn(line, "\r\n")] = 0;
            if (upload_folder_ok(line)) folder = line;
            else printf("%s: \"%s\" is no upload folder, %s is used\n", kPadUploadFolderFile, line, folder.c_str());
        }
        fclose(f);
    }
    snprintf(out, size, "%s", folder.c_str());
}

void* do_work(void* listening_socket) {
    const int listening = int(reinterpret_cast<intptr_t>(listening_socket));
    while (runflag.load()) {
        Host_SafePoint();
        drop_idle();
        struct pollfd p[1 + kPadSlots];
        int count = 0;
        p[count++] = {listening, POLLIN, 0};
        for (const Slot& s : is_connected)
            if (s.fd >= 0) p[count++] = {s.fd, POLLIN, 0};
        const int n = poll(p, nfds_t(count), int(kPadWaitMs));
        Host_SafePoint();
        if (n < 0) {
            if (errno == EINTR) continue;
            perror("select");
            runflag.store(0);
            break;
        }
        if (n == 0) continue;
        if (p[0].revents) {
            accept_client(listening);
            continue;
        }
        // Only the first client in slot order with something to read, this pass.
        for (int k = 1; k < count; ++k) {
            if (!p[k].revents) continue;
            for (int i = 0; i < kPadSlots; ++i)
                if (is_connected[i].fd == p[k].fd) serve(i);
            break;
        }
    }
    close(listening);
    for (Slot& s : is_connected) {
        if (s.fd >= 0) close(s.fd);
        s = Slot{};
    }
    g_pad_live.store(0);
    return nullptr;
}

void in_single_inpad_service(int port) {
    if (g_pad_live.load()) return;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        perror("socket");
        return;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(uint16_t(Box_Port(port)));
    if (bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
        perror("connect");
        close(fd);
        return;
    }
    if (listen(fd, 3) != 0) {
        perror("listen");
        close(fd);
        return;
    }
    printf("## sockFd = %d\n", fd);
    sockFd = fd;
    runflag.store(1);
    g_pad_live.store(1);
    const int rc = Host_CreateThread(&threadId, do_work, reinterpret_cast<void*>(intptr_t(fd)), false);
    if (rc != 0) {
        errno = rc;
        perror("pthread_create");
        runflag.store(0);
        g_pad_live.store(0);
        close(fd);
        sockFd = -1;
    }
}

int out_single_inpad_service() {
    runflag.store(0);
    const bool ended = g_pad_live.Wait([] { return g_pad_live.load() == 0; }, kPadIdleMs);
    if (ended) sockFd = -1;
    return ended ? 0 : -1;
}
