// The phone/pad remote over UDP: requests on the box's port 7603, each reply
// from a fresh socket bound to 12345 to the sender's address at 7013. Only a
// phone the owner paired may drive the box: the code that operation 11 shows
// on the TV pairs the sender's address through operation 12; unpaired senders
// get answers only to the broadcast, the code, the control request and the
// model request. A box setting turns pairing off (every sender is answered).
#pragma once

#include <netinet/in.h>
#include <stdint.h>

constexpr int kPalmBoxPort = 7603;
constexpr int kPalmReplyFromPort = 12345;
constexpr int kPalmReplyToPort = 7013;
constexpr int kPalmReceiveMax = 1023;  // bytes of one request; a NUL follows
constexpr int kPalmReplyMax = 8192;
constexpr uint8_t kPalmRequestMarker = 0x8A;
constexpr uint8_t kPalmReplyMarker = 0x8B;
// Box setting: its first byte '0' turns pairing off; missing or anything else keeps it.
inline constexpr char kPalmPairingFile[] = "/etc/kx20/palm_pairing";
// A paired code is good for the time it is shown and a few wrong tries.
constexpr uint32_t kPalmCodeLifeMs = 10000;
constexpr int kPalmCodeTries = 3;
constexpr int kPalmPairedMax = 8;  // addresses kept; the oldest goes first

// The pairing code: 5 ASCII digits and a NUL, "" while none is in force.
extern char CAPTCHA_str[6];
extern int socket_receive_palm;  // -1 until made

int init_udp_sock_palm();
void receive_udp_data_palm();
// One request of `length` bytes from `sender`: checked, acted on, answered.
void proc_data_palm(const uint8_t* request, int length, const struct sockaddr_in* sender);
void send_udp_data_palm(const uint8_t* bytes, int length, const struct sockaddr_in* sender);
int get_status_palm(int n);
void check_and_set_ip();
// Serves the socket on its own, echoing each request to a paired sender; never returns.
void poll_read_palm(int socket);

// Pairing state. Palm_Reset forgets the code, the paired addresses and the
// socket's setting read (tests and a restart of the service).
bool Palm_Pairing_Enforced();
bool Palm_Is_Paired(const struct in_addr& address);
void Palm_Reset();

// ---- Lists (each fills `out` with 8-character song numbers; bytes written).
int get_cloud_download_number(char* out);
int get_inquery_number(char* out, int mode);
int get_played_number(char* out);
int get_top_number(char* out, int list);
int get_collect_number(char* out, const char* member);
// Size in bytes of remote list file n (1..16), 0 when missing or empty.
long palm_get_file_size(int n);

// ---- Editors. Play-list payloads: byte 0 the position counted from the
// playing entry, bytes 1-8 the number expected there. Queue payloads: the number.
void palm_del_order_song(const uint8_t* payload);
void palm_repeat_order_song(const uint8_t* payload);
void palm_prior_song(const uint8_t* payload);
void palm_cloud_down_order(const uint8_t* number, int priority);
void palm_cloud_down_priority(const uint8_t* number, int length);
void palm_cloud_down_del(const uint8_t* number, int length);
// At most this many songs are ordered from one text.
constexpr int kPalmOrderMax = 11;

// ---- Sound, scene and amplifier steps of the remote (palm_sound.cpp).
void Palm_Scene_Step(int op);
void Palm_Level_Step(int op);
void Palm_Amplifier_Step(int op);
