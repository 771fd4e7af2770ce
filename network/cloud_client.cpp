// The cloud server client. Everything the servers send is outside input: every
// text is ended inside its block, every length is bounded by its field, and the
// deciphered user name and password are never printed.
#include "network/cloud_client.h"
#include "network/socket_io.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "catalogue/list_lines.h"
#include "core/kx20.h"

int cloud_sockfd = -1;
char cloud_ip[16];
uint16_t cloud_port;

namespace {

constexpr uint32_t kLoginCommand = 0x00010000;
constexpr uint32_t kIndexCommand = 0x00000002;
constexpr uint32_t kSongCommand = 0x00011001;
constexpr uint32_t kIndexUpCommand = 0x00000011;
constexpr uint32_t kNetLoginCommand = 0x00010004;
constexpr uint32_t kHeartbeatCommand = 0x00010011;
constexpr uint32_t kSoftVersionCommand = 0x00010001;
constexpr uint32_t kSoftFileCommand = 0x00010002;
constexpr uint32_t kNoFile = 0xFFFFFFFFu;
constexpr int kDirectoryReply = 260;
constexpr int kLoginZeros = 100;

void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }


void close_cloud_socket() {
    if (cloud_sockfd >= 0) close(cloud_sockfd);
    cloud_sockfd = -1;
}

// Reads a whole small settings file (at most `size` bytes; one more tells a
// longer file); -1 when there is none.
int read_setting(const char* path, uint8_t* buf, size_t size) {
    int fd = Open_Regular_File(path);
    if (fd < 0) return -1;
    size_t n = 0;
    ssize_t r;
    while (n < size && (r = Box_read(fd, buf + n, size - n)) > 0) n += size_t(r);
    Box_close(fd);
    return int(n);
}

// Connects a TCP socket to a dotted IPv4 address and a box port: the socket,
// or -1 (printed).
int connect_to(const char* ip, int port, int timeout_s) {
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(Box_Port(port)));
    if (!Is_Dotted_IPv4(ip) || inet_pton(AF_INET, ip, &addr.sin_addr) != 1) {
        printf("cloud: \"%s\" is not an IPv4 address\n", ip);
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        perror("cloud: socket");
        return -1;
    }
    Net_Set_Timeout(fd, SO_SNDTIMEO, timeout_s);
    Net_Set_Timeout(fd, SO_RCVTIMEO, timeout_s);
    if (connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
        printf("cloud: connect %s:%d: %s\n", ip, port, strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

// Sends until all bytes are out or a send fails: the count sent.
int send_all(int fd, const uint8_t* bytes, int length) {
    const int sent = length > 0 ? int(Net_Send_All(fd, bytes, size_t(length))) : 0;
    if (sent < length) perror("cloud: send");
    return sent;
}

// What a send of `length` bytes that got `sent` out gives: 0, -1 or -2.
int sent_result(int sent, int length) {
    if (sent <= 0) return kCloudNoConnection;
    return sent < length ? kCloudShortSend : kCloudOk;
}

// A request's send on the cloud connection: 0, -1 or -2.
int send_request(const uint8_t* bytes, int length) {
    cloud_clear_recv_buffer();
    return sent_result(cloud_send(bytes, length), length);
}

// A request of a command word and u32 fields.
int send_words(uint32_t command, const uint32_t* fields, int count) {
    uint8_t req[16];
    put32(req, command);
    for (int i = 0; i < count; ++i) put32(req + 4 + 4 * i, fields[i]);
    return send_request(req, 4 + 4 * count);
}

// A fixed part of a reply; a part after the first that does not come means
// the reply stopped part way.
int receive(uint8_t* buf, int size, bool first) {
    CloudRecvBuffer b = {size, 0, buf};
    int r = cloud_recv_fixed_len(&b);
    return r == kCloudNoReply && !first ? kCloudBrokenReply : r;
}

// A request of u32 fields and the first fixed part of its reply: 0 or the
// request's failure.
int ask(uint32_t command, const uint32_t* fields, int count, uint8_t* head, int head_size) {
    int r = send_words(command, fields, count);
    return r != kCloudOk ? r : receive(head, head_size, true);
}

// Two size words (both all ones: no such file, -5) and the block pair after
// them, deciphered.
int sized_pair(const uint8_t* sizes, uint32_t* high, uint32_t* low, char* url, char* user, char* password) {
    *high = get32(sizes);
    *low = get32(sizes + 4);
    if (*high == kNoFile && *low == kNoFile) return kCloudNoItem;
    uint8_t pair[512];
    int r = receive(pair, 512, false);
    return r != kCloudOk ? r : get_ftp_down_info(pair, url, user, password);
}

// The 8-byte reply of a login: its result word at bytes 4-7.
int login_reply(int32_t* result) {
    uint8_t reply[8];
    int r = receive(reply, 8, true);
    if (r == kCloudOk) *result = int32_t(get32(reply + 4));
    return r;
}

// A deciphered block as a text: the work area's last byte forced to NUL.
void decipher_text(const CloudTables& tables, const uint8_t* block, char work[257]) {
    Cloud_Decrypt(tables, block, reinterpret_cast<uint8_t*>(work));
    work[256] = 0;
}

}  // namespace

void Cloud_Default_Tables(CloudTables* tables) {
    for (int i = 0; i < 256; ++i) {
        tables->key[i] = uint8_t(i * 73 + 41);
        tables->order[i] = uint8_t(i * 45 + 7);
    }
}

void Cloud_Load_Tables(CloudTables* tables) {
    uint8_t buf[513];
    int n = read_setting(kCloudTablesFile, buf, sizeof buf);
    bool usable = n == 512;
    if (usable) {
        bool seen[256] = {};
        for (int i = 0; i < 256 && usable; ++i) {
            usable = !seen[buf[256 + i]];
            seen[buf[256 + i]] = true;
        }
    }
    if (usable) {
        memcpy(tables->key, buf, 256);
        memcpy(tables->order, buf + 256, 256);
        return;
    }
    if (n >= 0) printf("%s is not 512 bytes with a permutation in its second half, the built-in tables apply\n",
                       kCloudTablesFile);
    Cloud_Default_Tables(tables);
}

void Cloud_Directory_Address(char ip[16]) {
    uint8_t buf[64] = {0};
    int n = read_setting(kCloudDirectoryFile, buf, sizeof buf - 1);
    if (n >= 0) {
        buf[n] = 0;
        char* text = reinterpret_cast<char*>(buf);
        text[strcspn(text, "\r\n")] = 0;
        if (strlen(text) < 16 && Is_Dotted_IPv4(text)) {
            memcpy(ip, text, strlen(text) + 1);
            return;
        }
        printf("%s does not hold an IPv4 address, the directory is at %s\n", kCloudDirectoryFile,
               kCloudDefaultDirectory);
    }
    memcpy(ip, kCloudDefaultDirectory, sizeof kCloudDefaultDirectory);
}

bool Cloud_Url_Host_Ok(const char* url) {
    static const char kScheme[] = "ftp://";
    if (strncmp(url, kScheme, sizeof kScheme - 1) != 0) return false;
    const char* host = url + sizeof kScheme - 1;
    size_t len = strcspn(host, "/");
    if (len > 15) return false;
    char text[16];
    memcpy(text, host, len);
    text[len] = 0;
    return Is_Dotted_IPv4(text);
}

void Cloud_Decrypt(const CloudTables& tables, const uint8_t* in, uint8_t* out) {
    uint8_t mixed[256];
    for (int i = 0; i < 256; ++i) mixed[i] = in[i] ^ tables.key[i];
    for (int i = 0; i < 256; ++i) out[i] = mixed[tables.order[i]];
}

void decrypt(const uint8_t* in, uint8_t* out) {
    CloudTables tables;
    Cloud_Load_Tables(&tables);
    Cloud_Decrypt(tables, in, out);
}

int get_ftp_down_info(const uint8_t* pair, char* url, char* user, char* password) {
    CloudTables tables;
    Cloud_Load_Tables(&tables);
    char link[257], login[257];
    decipher_text(tables, pair, link);
    decipher_text(tables, pair + 256, login);
    int result = kCloudBrokenReply;
    const size_t user_len = strnlen(login, 256);
    const size_t password_len = user_len < 255 ? strnlen(login + user_len + 1, 255 - user_len) : 255;
    if (strnlen(link, 256) == 256) {
        printf("cloud: the URL block holds no text end\n");
    } else if (!Cloud_Url_Host_Ok(link)) {
        printf("cloud: the URL's host is not an IPv4 address\n");
    } else if (user_len >= 64 || user_len + 1 + password_len >= 256 || password_len >= 64) {
        printf("cloud: the login block is malformed\n");
    } else {
        memcpy(url, link, strlen(link) + 1);
        memcpy(user, login, user_len + 1);
        memcpy(password, login + user_len + 1, password_len + 1);
        result = kCloudOk;
    }
    memset(login, 0, sizeof login);
    return result;
}

int cloud_get_login_ip(char* ip, uint16_t* port) {
    char directory[16];
    Cloud_Directory_Address(directory);
    int fd = connect_to(directory, kCloudDirectoryPort, 20);
    if (fd < 0) return kCloudNoConnection;
    const uint8_t ask[4] = {0, 0, 0, 0};
    if (send_all(fd, ask, 4) != 4) {
        close(fd);
        return kCloudNoConnection;
    }
    uint8_t reply[kDirectoryReply];
    int got = 0;
    while (got < kDirectoryReply) {
        ssize_t n = recv(fd, reply + got, size_t(kDirectoryReply - got), 0);
        if (n <= 0) break;
        got += int(n);
    }
    close(fd);
    if (got < kDirectoryReply) {
        printf("cloud: the directory sent %d of %d bytes\n", got, kDirectoryReply);
        return kCloudNoReply;
    }
    CloudTables tables;
    Cloud_Load_Tables(&tables);
    char text[257];
    decipher_text(tables, reply + 4, text);
    char* colon = strchr(text, ':');
    if (!colon) {
        printf("Get ip and port error  recvd %s\n", text);
        return kCloudNoConnection;
    }
    *colon = 0;
    char* end = nullptr;
    errno = 0;
    unsigned long number = strtoul(colon + 1, &end, 10);
    if (end == colon + 1 || errno != 0 || number == 0 || number > 65535) {
        printf("cloud: the directory named no port\n");
        return kCloudNoConnection;
    }
    const size_t ip_len = strnlen(text, 15);  // the address is cut to 15 characters
    memcpy(ip, text, ip_len);
    ip[ip_len] = 0;
    *port = uint16_t(number);
    return kCloudOk;
}

void Cloud_Notes_address(const char* ip, uint16_t port) {
    const size_t len = strnlen(ip, sizeof cloud_ip - 1);
    memcpy(cloud_ip, ip, len);
    cloud_ip[len] = 0;
    cloud_port = port;
}

int Cloud_login(const char* ip, uint16_t port) {
    close_cloud_socket();
    cloud_sockfd = connect_to(ip, port, 20);
    if (cloud_sockfd < 0) return kCloudNoConnection;
    int32_t result = 0;
    int r = cloud_single_machine_login(SN, kCloudModel, &result);
    if (r != kCloudOk) {
        close_cloud_socket();
        return r;
    }
    return result;
}

int Cloud_relogin() {
    close_cloud_socket();
    int r = Cloud_login(cloud_ip, cloud_port);
    if (r != 0) {
        printf("cloud: login to %s:%u gave %d\n", cloud_ip, unsigned(cloud_port), r);
        close_cloud_socket();
    }
    return r;
}

// Sent on the socket just opened, without cloud_send: a login must not log in.
int cloud_single_machine_login(const char* serial, const char* model, int32_t* result) {
    if (cloud_sockfd < 0) return kCloudNoConnection;
    const size_t serial_len = strnlen(serial, 63), model_len = strnlen(model, 63);
    uint8_t req[4 + 64 + 64 + kLoginZeros] = {};
    put32(req, kLoginCommand);
    memcpy(req + 4, serial, serial_len);
    memcpy(req + 4 + serial_len + 1, model, model_len);
    const int length = int(4 + serial_len + 1 + model_len + 1 + kLoginZeros);
    cloud_clear_recv_buffer();
    int r = sent_result(send_all(cloud_sockfd, req, length), length);
    return r != kCloudOk ? r : login_reply(result);
}

int cloud_get_index_file_url_with_version(uint32_t index_id, uint32_t version_held, IndexFileInfo* info) {
    const uint32_t fields[2] = {index_id, version_held};
    uint8_t head[12];
    int r = ask(kIndexCommand, fields, 2, head, 12);
    if (r != kCloudOk) return r;
    IndexFileInfo got = {};
    got.version = get32(head + 8);
    if (got.version == 0) return kCloudNoItem;
    if (got.version > version_held) {
        uint8_t sizes[8];
        if ((r = receive(sizes, 8, false)) != kCloudOk) return r;
        r = sized_pair(sizes, &got.size_high, &got.size_low, got.url, got.user, got.password);
        if (r != kCloudOk) return r;
    }
    *info = got;
    memset(&got, 0, sizeof got);
    return kCloudOk;
}

int get_song_file_info(uint32_t song_number, uint32_t zero, SongFileInfo* info) {
    const uint32_t fields[2] = {song_number, zero};
    uint8_t head[20];
    SongFileInfo got = {};
    int r = ask(kSongCommand, fields, 2, head, 20);
    if (r == kCloudOk) r = sized_pair(head + 12, &got.size_high, &got.size_low, got.url, got.user, got.password);
    if (r != kCloudOk) return r;
    *info = got;
    memset(&got, 0, sizeof got);
    return kCloudOk;
}

bool SocketConnected(int fd) {
    if (fd < 0) return false;
    struct tcp_info tcp = {};
    socklen_t len = sizeof tcp;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &tcp, &len) != 0) return false;
    return tcp.tcpi_state == TCP_ESTABLISHED;
}

int cloud_send(const void* bytes, int length) {
    if (!SocketConnected(cloud_sockfd)) {
        Cloud_relogin();
        if (cloud_sockfd < 0) return -1;
    }
    return send_all(cloud_sockfd, static_cast<const uint8_t*>(bytes), length);
}

void cloud_clear_recv_buffer() {
    if (!SocketConnected(cloud_sockfd)) return;
    uint8_t scrap[4096];
    while (recv(cloud_sockfd, scrap, sizeof scrap, MSG_DONTWAIT) > 0) {
    }
}

int cloud_recv_fixed_len(CloudRecvBuffer* buffer) {
    if (cloud_sockfd < 0) return kCloudNoReply;
    Net_Set_Timeout(cloud_sockfd, SO_RCVTIMEO, 20);
    while (buffer->got < buffer->want) {
        ssize_t n = recv(cloud_sockfd, buffer->buf + buffer->got, size_t(buffer->want - buffer->got), 0);
        if (n <= 0) {
            if (n < 0) perror("cloud: recv");
            return buffer->got == 0 ? kCloudNoReply : kCloudBrokenReply;
        }
        buffer->got += int32_t(n);
    }
    return kCloudOk;
}

int cloud_receive_string_fast(CloudRecvBuffer* buffer) {
    if (cloud_sockfd < 0) return kCloudNoReply;
    Net_Set_Timeout(cloud_sockfd, SO_RCVTIMEO, 5);
    for (;;) {
        if (buffer->got >= buffer->want) return kCloudBrokenReply;
        uint8_t* at = buffer->buf + buffer->got;
        ssize_t n = recv(cloud_sockfd, at, size_t(buffer->want - buffer->got), 0);
        if (n < 0) return kCloudNoReply;
        if (n == 0) return kCloudBrokenReply;
        buffer->got += int32_t(n);
        if (memchr(at, 0, size_t(n))) return kCloudOk;
    }
}

int cloud_receive_string(CloudRecvBuffer* buffer) {
    if (cloud_sockfd < 0) return kCloudNoReply;
    for (;;) {
        if (buffer->got >= buffer->want) return kCloudBrokenReply;
        ssize_t n = recv(cloud_sockfd, buffer->buf + buffer->got, 1, 0);
        if (n < 0) return kCloudNoReply;
        if (n == 0) return kCloudBrokenReply;
        if (buffer->buf[buffer->got++] == 0) return kCloudOk;
    }
}

int cloud_get_index_up_file_url(uint32_t index_id, char* url) {
    uint8_t reply[264];
    int r = ask(kIndexUpCommand, &index_id, 1, reply, 264);
    if (r != kCloudOk) return r;
    CloudTables tables;
    Cloud_Load_Tables(&tables);
    char text[257];
    decipher_text(tables, reply + 8, text);
    if (strnlen(text, 256) == 256 || !Cloud_Url_Host_Ok(text)) return kCloudBrokenReply;
    memcpy(url, text, strlen(text) + 1);
    return kCloudOk;
}

int cloud_net_machine_login(const char* first, const char* second, const char* third, int32_t* result) {
    uint8_t req[4 + 3 * 64 + kLoginZeros] = {};
    put32(req, kNetLoginCommand);
    size_t at = 4;
    for (const char* text : {first, second, third}) {
        const size_t len = strnlen(text, 63);
        memcpy(req + at, text, len);
        at += len + 1;
    }
    int r = send_request(req, int(at + kLoginZeros));
    return r != kCloudOk ? r : login_reply(result);
}

int cloud_heartbeat() {
    uint8_t reply[4];
    return ask(kHeartbeatCommand, nullptr, 0, reply, 4);
}

int cloud_get_soft_version(uint32_t* first, uint32_t* second) {
    uint8_t reply[12];
    int r = ask(kSoftVersionCommand, nullptr, 0, reply, 12);
    if (r != kCloudOk) return r;
    *first = get32(reply + 4);
    *second = get32(reply + 8);
    return kCloudOk;
}

int cloud_get_soft_file_url(uint32_t which, uint32_t* first, uint32_t* second, char* url, char* user, char* password,
                            char* text) {
    uint8_t head[16];
    int r = ask(kSoftFileCommand, &which, 1, head, 16);
    if (r != kCloudOk) return r;
    uint32_t a, b;
    char link[256], name[64], secret[64];
    if ((r = sized_pair(head + 8, &a, &b, link, name, secret)) != kCloudOk) return r;
    uint8_t tail[512];
    CloudRecvBuffer b_tail = {int32_t(sizeof tail), 0, tail};
    r = cloud_receive_string_fast(&b_tail);
    if (r == kCloudNoReply) r = kCloudBrokenReply;
    if (r == kCloudOk) {
        *first = a;
        *second = b;
        memcpy(url, link, strlen(link) + 1);
        memcpy(user, name, strlen(name) + 1);
        memcpy(password, secret, strlen(secret) + 1);
        memcpy(text, tail, strnlen(reinterpret_cast<char*>(tail), sizeof tail) + 1);
    }
    memset(secret, 0, sizeof secret);
    return r;
}
