// Network and Wi-Fi set-up: the adapter's state, the scan, the stored client
// passwords, connecting, the box's address, route mode and the link-check
// thread. The menu's connection steps and the thread's jobs run one at a time
// under Net_Link_Mutex; the names and passwords below are touched only under it.
#pragma once

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

extern char essid_buf[32];       // the selected network (at most 30 characters used)
extern char g_net_passwd[21];    // its client password
extern char security_mode;       // '0' open, '1' WPA, '2' WEP, 0 not in the scan
extern char g_wifi_passwd[9];      // access-point passphrase being edited (main thread)
extern char g_wifi_passwd_bak[9];  // the passphrase hostapd.conf holds
// The network wlan0 is connected to, shown on sub-page 5: under Net_State_Mutex.
extern char essid_buf_bak[32];

std::mutex& Net_Link_Mutex();
std::mutex& Net_State_Mutex();

// A connect command: the words of one program run without a shell; empty: none.
using Net_Command = std::vector<std::string>;

// A network name or password may reach a configuration file or a command's
// argument only when it holds no '"', '\\' and no control byte.
bool Wifi_Text_Ok(const char* text);

// The scan: the scan output into /mnt/wifi/wlan0.txt, edited and reduced to
// the three-line list /mnt/wifi/essidlist.txt.
void Net_Scan();
char Check_Passwd_Mode();
int Check_Islinked(const char* name);
int Link_Get_IP(int flag, const Net_Command& command);
int Auto_Link();
// The connect commands for the network in essid_buf.
Net_Command Net_Open_Command();
Net_Command Net_Wpa_Command();
Net_Command Net_Wep_Command(const char* password);
// Reads the access-point passphrase and its flag from hostapd.conf (first 16
// lines); false when the file cannot be read.
bool Read_Hostapd_Passwd();
// The default passphrase: the setting file (8 digits) or 12345678.
inline constexpr char kApPassphraseFile[] = "/etc/kx20/ap_passphrase";
void Read_Default_Ap_Passphrase();
// Leaving sub-page 5 in route mode with the adapter present.
void Apply_Route_Mode();
// The typed address: applied when it is a valid one (each group 0..254).
bool Net_Address_Valid(const char* text);
void Set_Box_Address(const char* text);
// The red message box (80,250)-(639,305) with a centred 48-pixel text.
void Net_Message_Box(const char* text);
// The scan list's networks: name, encryption line, signal line.
struct Net_Entry {
    std::string name, encryption, signal;
};
std::vector<Net_Entry> Net_Read_List();
