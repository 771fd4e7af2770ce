// The drinks client: UDP texts to and from the venue's room server, fields
// separated by '#'. The box sends from its port 7600 to the server's port 7600
// and receives on its port 7011; only datagrams from the server's own address
// and port are taken. Main thread only.
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

constexpr int kDrinksReceivePort = 7011;
constexpr int kDrinksSendPort = 7600;    // the box's sending port
constexpr int kDrinksServerPort = 7600;  // where the server listens and answers from
constexpr const char* kDrinksServerFile = "/mnt/vod/managementserver.txt";

// Room number heading most messages (up to 6 characters).
extern char g_RoomNO[7];
// 1 while the server holds the room open.
extern int g_RoomOpenFlag;
// Address of br0 (get_local_ip).
extern char g_local_ip_address[16];

// The server's address of the first line of managementserver.txt; false (after
// the refusal lines) when it is not four dotted numbers of up to 254.
bool Drinks_Read_Server(char* address, size_t size);
// Reads the server address and opens both sockets; -1 leaves the client off.
int init_udp_sock();
// Closes both sockets (the client is off until init_udp_sock again).
void Drinks_Close();
// The text to the server: bytes sent, or -1.
int send_to(const char* text);
// One datagram from the server into buffer (cleared first; at most size - 1
// bytes, so the text ends). wait: retried every 100 us for up to 1000 ms.
int recv_from(char* buffer, int size, int wait);
// The text written to the box file (replacing it).
void save_data(const char* text, const char* path);
// One waiting server message handled: room open and close, status, fire
// alarm, text messages.
void check_drinks_msg();
// The handling of one received message of n bytes.
void Drinks_Handle_Message(const char* text, int n);
void send_open_room_request();
// br0's address into g_local_ip_address, "255.255.255.255" when it has none.
const char* get_local_ip();

// A category reply of n bytes: the '#'-separated fields after its first 5
// bytes (none for a reply of 5 bytes or less).
std::vector<std::string> Drinks_Split_Categories(const char* reply, int n);
