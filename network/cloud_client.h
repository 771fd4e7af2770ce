// The cloud server client: the directory exchange that names the cloud server,
// the login with the machine's serial number and the requests for the FTP
// location of index files and songs. Only the download thread calls it, so
// the connection globals are not locked.
//
// Results of the requests: 0 success, -1 no connection or send failed, -2 fewer
// bytes sent than the request holds, -3 nothing received before the time-out or
// the peer closed, -4 the reply stopped part way or a block pair was malformed,
// -5 no such item. A failed request never leaves a partly filled result.
#pragma once

#include <stddef.h>
#include <stdint.h>

inline constexpr int kCloudOk = 0;
inline constexpr int kCloudNoConnection = -1;
inline constexpr int kCloudShortSend = -2;
inline constexpr int kCloudNoReply = -3;
inline constexpr int kCloudBrokenReply = -4;
inline constexpr int kCloudNoItem = -5;

inline constexpr int kCloudDirectoryPort = 9980;
inline constexpr char kCloudModel[] = "RX-415.013";

// Box settings: the directory server's dotted IPv4 address (first line), and
// the two 256-byte deciphering tables (512 bytes: key table, then reorder
// table, which must be a permutation of 0..255).
inline constexpr char kCloudDirectoryFile[] = "/etc/kx20/cloud_directory";
inline constexpr char kCloudTablesFile[] = "/etc/kx20/cloud_tables";
inline constexpr char kCloudDefaultDirectory[] = "127.0.0.1";

extern int cloud_sockfd;  // -1 when there is no connection
extern char cloud_ip[16];
extern uint16_t cloud_port;

struct CloudRecvBuffer {
    int32_t want;  // bytes wanted
    int32_t got;   // bytes received so far
    uint8_t* buf;
};

struct IndexFileInfo {
    uint32_t version;
    uint32_t size_high;
    uint32_t size_low;
    char url[256];
    char user[64];
    char password[64];
};

struct SongFileInfo {
    uint32_t size_high;
    uint32_t size_low;
    char url[256];
    char user[64];
    char password[64];
};

struct CloudTables {
    uint8_t key[256];    // XORed onto the enciphered byte at the same position
    uint8_t order[256];  // output byte i is XORed byte order[i]
};

// The built-in tables: key[i] = (i * 73 + 41) mod 256, order[i] = (i * 45 + 7) mod 256.
void Cloud_Default_Tables(CloudTables* tables);
// The tables in force: the settings file when it holds 512 bytes whose reorder
// half is a permutation, else the built-in ones (with a console line when a
// file was there but unusable).
void Cloud_Load_Tables(CloudTables* tables);
// The directory server's address in force (the setting, else the default).
void Cloud_Directory_Address(char ip[16]);
// True when the URL is "ftp://" + a dotted IPv4 host, ended by '/' or the end
// of the text: the only host a downloaded item may come from.
bool Cloud_Url_Host_Ok(const char* url);

// Deciphers one 256-byte block with the tables in force.
void decrypt(const uint8_t* in, uint8_t* out);
void Cloud_Decrypt(const CloudTables& tables, const uint8_t* in, uint8_t* out);
// The enciphered block pair into URL, user and password: 0, or -4 when a text
// does not end inside its block, does not fit its field or the URL's host is
// not a dotted IPv4 address (nothing is written then).
int get_ftp_down_info(const uint8_t* pair, char* url, char* user, char* password);

// Directory exchange: the cloud server's address and port (0, -1 or -3).
int cloud_get_login_ip(char* ip, uint16_t* port);
void Cloud_Notes_address(const char* ip, uint16_t port);
int Cloud_login(const char* ip, uint16_t port);
int Cloud_relogin();
int cloud_single_machine_login(const char* serial, const char* model, int32_t* result);
int cloud_get_index_file_url_with_version(uint32_t index_id, uint32_t version_held, IndexFileInfo* info);
int get_song_file_info(uint32_t song_number, uint32_t zero, SongFileInfo* info);

// Sends all bytes on the cloud connection, logging in again first when it has
// dropped: the count sent, or -1 without a connection.
int cloud_send(const void* bytes, int length);
// True when the descriptor is an established TCP connection.
bool SocketConnected(int fd);

void cloud_clear_recv_buffer();
int cloud_recv_fixed_len(CloudRecvBuffer* buffer);
int cloud_receive_string_fast(CloudRecvBuffer* buffer);
int cloud_receive_string(CloudRecvBuffer* buffer);

// Requests the box does not use, kept for the protocol.
int cloud_get_index_up_file_url(uint32_t index_id, char* url);
int cloud_net_machine_login(const char* first, const char* second, const char* third, int32_t* result);
int cloud_heartbeat();
int cloud_get_soft_version(uint32_t* first, uint32_t* second);
// text: at most 512 bytes with its NUL.
int cloud_get_soft_file_url(uint32_t which, uint32_t* first, uint32_t* second, char* url, char* user, char* password,
                            char* text);
