// Network and Wi-Fi set-up: scan, stored passwords, connecting, the address,
// route mode and the link-check thread. The network tools run through the
// shell hook; a network name or password never reaches a command line (it is
// one argument of a command run without a shell) and the files that carry
// them are written by the program itself, owner-only.
#include "setup/network_setup.h"

#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/kx20.h"
#include "network/network.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

char essid_buf[32];
char essid_buf_bak[32];
char g_net_passwd[21];
char security_mode;
char g_wifi_passwd[9];
char g_wifi_passwd_bak[9];

namespace {

constexpr char kScanFile[] = "/mnt/wifi/wlan0.txt";
constexpr char kListFile[] = "/mnt/wifi/essidlist.txt";
constexpr char kPasswdFile[] = "/mnt/vod_tarn/netpasswd";
constexpr char kTemplate[] = "/mnt/wifi/wpa_supplicant.conf";
constexpr char kClientConf[] = "/mnt/vod_tarn/wpa_supplicant.conf";
constexpr char kHostapd[] = "/mnt/wifi/hostapd.conf";
constexpr char kAddressTmp[] = "/mnt/wlan0_tmp";
constexpr char kPalmip[] = "/mnt/prog_tarn/palmip.txt";
constexpr char kOperstate[] = "/sys/class/net/wlan0/operstate";
// Matches no network: setting it drops any association.
constexpr char kDummyEssid[] = "kx20-no-network";
constexpr char kDefaultPassphrase[] = "12345678";
constexpr size_t kFieldSize = 20;  // password field of netpasswd
constexpr size_t kReadLimit = 1 << 20;

bool read_file(const char* path, std::string& out) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    char buf[4096];
    size_t n;
    while (out.size() < kReadLimit && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return true;
}

std::vector<std::string> lines_of(const std::string& text) { return Split_Text(text, '\n'); }

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool starts(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

void sh(const char* line) { Box_System(line); }

void stop_access_point() {
    sh("killall hostapd");
    sh("killall udhcpd");
}

bool operstate_up() {
    std::string state;
    return read_file(kOperstate, state) && starts(state, "up");
}

void set_bak(const char* name) {
    std::lock_guard<std::mutex> lock(Net_State_Mutex());
    snprintf(essid_buf_bak, sizeof essid_buf_bak, "%s", name);
}

// netpasswd: entries of a name line (name, NUL, LF) and a 20-byte field line.
struct Stored {
    std::string name, field;
    bool has_field = false;
};

std::vector<Stored> parse_passwd(const std::string& text) {
    std::vector<Stored> out;
    std::vector<std::string> ls = lines_of(text);
    for (size_t i = 0; i < ls.size(); i += 2) {
        Stored s;
        s.name = ls[i].substr(0, ls[i].find('\0'));
        if (i + 1 < ls.size()) {
            s.field = ls[i + 1];
            s.has_field = true;
        }
        out.push_back(s);
    }
    return out;
}

std::string field_password(const std::string& field) {
    std::string p = field.substr(0, std::min(field.find('\0'), kFieldSize));
    while (!p.empty() && p.back() == ' ') p.pop_back();
    return p;
}

// Remembers the password of the network in essid_buf (flag 1 of Link_Get_IP).
// A 20-character password does not fit the field with its zero byte: it was
// used, it is not kept.
void remember_password() {
    const std::string name = essid_buf, password = g_net_passwd;
    if (password.size() >= kFieldSize) return;
    std::string text;
    if (!read_file(kPasswdFile, text)) return;
    std::vector<Stored> entries = parse_passwd(text);
    std::string out;
    bool found = false;
    for (auto& e : entries) {
        std::string field = e.field;
        if (!found && e.name == name) {
            field = password + std::string(kFieldSize - 1 - password.size(), ' ') + '\0';
            found = true;
        }
        out += e.name + '\0' + '\n';
        if (e.has_field) out += field + '\n';
    }
    if (!found) {
        std::string field = std::string(kFieldSize - 1, ' ') + '\0';
        field.replace(0, password.size() + 1, password + '\0');
        out += name + '\0' + '\n' + field.substr(0, kFieldSize) + '\n';
    }
    Write_File_Atomic(kPasswdFile, out.data(), out.size(), 0600);
}

// The client configuration from the template, name and password put in as
// literal text in one pass (a name holding "Passwd" stays as it is).
void write_client_conf() {
    std::string templ;
    if (!read_file(kTemplate, templ)) return;
    const std::string name = essid_buf, password = g_net_passwd;
    std::string out;
    for (size_t i = 0; i < templ.size();) {
        if (templ.compare(i, 11, "Select_Ssid") == 0) {
            out += name;
            i += 11;
        } else if (templ.compare(i, 6, "Passwd") == 0) {
            out += password;
            i += 6;
        } else {
            out += templ[i++];
        }
    }
    Write_File_Atomic(kClientConf, out.data(), out.size(), 0600);
}

void mark_client_conf(char mode) {
    std::string conf;
    if (!read_file(kClientConf, conf) || conf.size() < 2) return;
    conf[0] = '#';
    conf[1] = mode;
    Write_File_Atomic(kClientConf, conf.data(), conf.size(), 0600);
}

// The name of one list entry, trailing line ends removed.
void take_name(const std::string& name) {
    snprintf(essid_buf, sizeof essid_buf, "%.30s", name.c_str());
    essid_buf[strcspn(essid_buf, "\r\n")] = 0;
}

// Job 0: every listed network in turn, the first that links ends it.
void scan_and_try() {
    Net_Scan();
    Net_Command command;
    for (const Net_Entry& e : Net_Read_List()) {
        take_name(e.name);
        Host_SleepMs(3000);
        if (!Wifi_Text_Ok(essid_buf) || !essid_buf[0]) continue;
        security_mode = Check_Passwd_Mode();
        if (security_mode == '0') {
            command = Net_Open_Command();
        } else {
            if (!Check_Islinked(essid_buf)) continue;
            if (security_mode == '1') command = Net_Wpa_Command();
            else if (security_mode == '2') command = Net_Wep_Command(g_net_passwd);
            // Security unknown: the previous network's command again.
        }
        if (Link_Get_IP(1, command)) return;
    }
}

void fall_back_to_eth0() {
    sh("killall -9 hostapd");
    sh("killall -9 udhcpd");
    sh("killall wpa_supplicant");
    sh("ifconfig eth0 up");
    sh("brctl delif br0 eth0");
    sh("ifconfig br0 down");
    Get_Set_Ip("eth0");
}

}  // namespace

std::mutex& Net_Link_Mutex() {
    static std::mutex m;
    return m;
}

std::mutex& Net_State_Mutex() {
    static std::mutex m;
    return m;
}

bool Wifi_Text_Ok(const char* text) {
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p)
        if (*p == '"' || *p == '\\' || *p < 0x20 || *p == 0x7f) return false;
    return true;
}

void Net_Scan() {
    sh("iwlist wlan0 scan > /mnt/wifi/wlan0.txt");
    std::string scan;
    if (!read_file(kScanFile, scan)) return;
    replace_all(scan, "Signal level=", "ESSID:\"");
    replace_all(scan, "Encryption key:", "ESSID:\"");
    Write_File_Atomic(kScanFile, scan.data(), scan.size());
    std::string list;
    for (const std::string& line : lines_of(scan)) {
        size_t at = line.find("ESSID:");
        if (at == std::string::npos) continue;
        size_t q1 = line.find('"');
        std::string text;
        if (q1 != std::string::npos) {
            size_t q2 = line.find('"', q1 + 1);
            text = line.substr(q1 + 1, q2 == std::string::npos ? std::string::npos : q2 - q1 - 1);
        }
        list += text + "\n";
    }
    Write_File_Atomic(kListFile, list.data(), list.size());
}

std::vector<Net_Entry> Net_Read_List() {
    std::vector<Net_Entry> out;
    std::string text;
    if (!read_file(kListFile, text)) return out;
    std::vector<std::string> ls = lines_of(text);
    for (size_t i = 0; i < ls.size(); i += 3) {
        Net_Entry e;
        e.name = ls[i];
        if (i + 1 < ls.size()) e.encryption = ls[i + 1];
        if (i + 2 < ls.size()) e.signal = ls[i + 2];
        out.push_back(e);
    }
    return out;
}

char Check_Passwd_Mode() {
    std::string scan;
    if (!essid_buf[0] || !read_file(kScanFile, scan)) return 0;
    const std::string indent(20, ' ');
    const std::string head = indent + "ESSID:\"" + essid_buf + "\"";
    std::vector<std::string> ls = lines_of(scan);
    for (size_t i = 0; i < ls.size(); ++i) {
        if (!starts(ls[i], head.c_str())) continue;
        if (i + 4 < ls.size() && starts(ls[i + 4], (indent + "ESSID:\"off").c_str())) return '0';
        return i + 6 < ls.size() && starts(ls[i + 6], (indent + "Extra:").c_str()) ? '1' : '2';
    }
    return 0;
}

int Check_Islinked(const char* name) {
    std::string text;
    if (!read_file(kPasswdFile, text)) {
        if (!Box_Exists(kPasswdFile)) Write_File_Atomic(kPasswdFile, "", 0, 0600);
    }
    for (const Stored& e : parse_passwd(text)) {
        if (e.name != name || !e.has_field) continue;
        snprintf(g_net_passwd, sizeof g_net_passwd, "%s", field_password(e.field).c_str());
        return 1;
    }
    memset(g_net_passwd, 0, sizeof g_net_passwd);
    return 0;
}

Net_Command Net_Open_Command() { return {"iwconfig", "wlan0", "essid", essid_buf}; }
Net_Command Net_Wpa_Command() {
    return {"wpa_supplicant", "-Dwext", "-iwlan0", "-c", "/mnt/vod_tarn/wpa_supplicant.conf", "-B"};
}
Net_Command Net_Wep_Command(const char* password) {
    return {"iwconfig", "wlan0", "essid", essid_buf, "key", password};
}

int Link_Get_IP(int flag, const Net_Command& command) {
    if (!Wifi_Text_Ok(essid_buf) || !Wifi_Text_Ok(g_net_passwd)) {
        printf("network name or password holds a quote, a backslash or a control byte: not used\n");
        return 0;
    }
    sh("brctl delif br0 wlan0");
    sh("ifconfig br0 down");
    sh("brctl delbr br0");
    sh("ifconfig eth0 down");
    Box_System_Argv({"iwconfig", "wlan0", "essid", kDummyEssid});
    if (wlan0_mode == 1) {
        stop_access_point();
    } else if (wlan0_mode == 2) {
        sh("killall wpa_supplicant");
        sh("killall udhcpc");
    }
    sh("ifconfig wlan0 up");
    if (flag == 1) write_client_conf();
    if (!command.empty()) Box_System_Argv(command);
    Host_SleepMs(3000);
    if (!operstate_up()) {
        wlan0_mode = 0;
        sh("ifconfig eth0 up");
        sh("killall wpa_supplicant");
        return 0;
    }
    wlan0_mode = 2;
    set_bak(essid_buf);
    Get_Set_Ip("wlan0");
    if (flag == 1) {
        if (security_mode != '0') remember_password();
        mark_client_conf(security_mode);
    }
    thread_flag = 0;
    return 1;
}

int Auto_Link() {
    std::string conf;
    if (!read_file(kClientConf, conf)) return 0;
    std::vector<std::string> ls = lines_of(conf);
    while (ls.size() < 3) ls.emplace_back();
    auto after_first = [](const std::string& s, size_t cap) {
        std::string t = s.empty() ? "" : s.substr(1);
        while (!t.empty() && t.back() == '\r') t.pop_back();
        return t.substr(0, cap);
    };
    const std::string name = after_first(ls[1], 30), password = after_first(ls[2], 20);
    if (!Wifi_Text_Ok(name.c_str()) || !Wifi_Text_Ok(password.c_str())) return 0;
    snprintf(essid_buf, sizeof essid_buf, "%s", name.c_str());
    snprintf(g_net_passwd, sizeof g_net_passwd, "%s", password.c_str());
    Net_Command command;
    if (starts(ls[0], "#1")) command = Net_Wpa_Command();
    else if (starts(ls[0], "#2")) command = Net_Wep_Command(g_net_passwd);
    else if (starts(ls[0], "#0")) command = Net_Open_Command();
    return Link_Get_IP(0, command);
}

int Get_Set_Ip(const char* interface_name) {
    if (!interface_name) return -1;
    sh("killall udhcpc");
    Box_System_Argv({"udhcpc", "-n", "-i", interface_name});
    const std::string ifconfig = "ifconfig " + Box_ShellQuote(interface_name) + " > " + kAddressTmp;
    sh(ifconfig.c_str());
    std::string text, first;
    read_file(kAddressTmp, text);
    for (const std::string& line : lines_of(text))
        if (line.find("addr:") != std::string::npos) {
            first = line.substr(0, 127);
            break;
        }
    if (starts(first, "          inet addr:")) {
        size_t colon = first.find(':');
        std::string address = first.substr(colon + 1, first.find(' ', colon + 1) - colon - 1);
        if (Is_Dotted_IPv4(address.c_str())) {
            {
                std::lock_guard<std::mutex> lock(host_ip_mutex);
                snprintf(host_ip, sizeof host_ip, "%s", address.c_str());
            }
            Write_File_Atomic(kPalmip, address.data(), address.size());
            return 0;
        }
    }
    std::string stat;
    if (!read_file(kPalmip, stat)) return -1;
    char address[16];
    snprintf(address, sizeof address, "%.15s", stat.c_str());
    {
        std::lock_guard<std::mutex> lock(host_ip_mutex);
        memcpy(host_ip, address, sizeof address);
    }
    return SetLocalIp(address, interface_name) == 0 ? 0 : -1;
}

std::atomic<int> g_link_jobs;

void* Check_Link_Status(void* argument) {
    printf("Check_Link_Status PID: %ld \n", long(getpid()));
    const int job = argument ? int(reinterpret_cast<intptr_t>(argument) - 1) : thread_flag.load();
    {
        std::lock_guard<std::mutex> lock(Net_Link_Mutex());
        switch (job) {
            case 0: scan_and_try(); break;
            case 2: Auto_Link(); break;
            case 3: fall_back_to_eth0(); break;
            default: break;
        }
    }
    --g_link_jobs;
    return nullptr;
}

// ---- Access point ----------------------------------------------------------

void Read_Default_Ap_Passphrase() {
    std::string text;
    bool ok = read_file(kApPassphraseFile, text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    ok = ok && text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
    memcpy(g_wifi_passwd, ok ? text.c_str() : kDefaultPassphrase, 8);
    g_wifi_passwd[8] = 0;
}

bool Read_Hostapd_Passwd() {
    std::string text;
    if (!read_file(kHostapd, text)) return false;
    std::vector<std::string> ls = lines_of(text);
    for (size_t i = 0; i < ls.size() && i < 16; ++i) {
        size_t at;
        if (starts(ls[i], "wpa_passphrase")) at = 15, wifi_Passwdflag_bak = 1;
        else if (starts(ls[i], "#wpa_passphrase")) at = 16, wifi_Passwdflag_bak = 0;
        else continue;
        std::string p = ls[i].size() > at ? ls[i].substr(at, 8) : "";
        snprintf(g_wifi_passwd, sizeof g_wifi_passwd, "%s", p.c_str());
        snprintf(g_wifi_passwd_bak, sizeof g_wifi_passwd_bak, "%s", p.c_str());
        break;
    }
    return true;
}

void Net_Message_Box(const char* text) {
    QVBox(80, 250, 639, 305, setuposd::kRed);
    if (text) setuposd::Text48(setuposd::Centre48(text), 250, setuposd::kWhite, setuposd::kBlack, text);
}

void Apply_Route_Mode() {
    bool changed = false;
    std::string conf;
    const bool have_conf = read_file(kHostapd, conf);
    const uint8_t flag = g_basic_setting.wifi_password_flag;
    if (flag != wifi_Passwdflag_bak) {
        wifi_Passwdflag_bak = flag;
        if (flag == 1) replace_all(conf, "#wpa", "wpa");
        else replace_all(conf, "wpa", "#wpa");
        changed = true;
    }
    if (strlen(g_wifi_passwd_bak) == 8 && strlen(g_wifi_passwd) == 8 && strcmp(g_wifi_passwd_bak, g_wifi_passwd) != 0) {
        replace_all(conf, g_wifi_passwd_bak, g_wifi_passwd);
        memcpy(g_wifi_passwd_bak, g_wifi_passwd, sizeof g_wifi_passwd_bak);
        changed = true;
    }
    if (changed && have_conf) Write_File_Atomic(kHostapd, conf.data(), conf.size(), 0600);
    if (!changed && wlan0_mode == 1) return;
    Net_Message_Box(WifiMsg[17]);
    std::lock_guard<std::mutex> lock(Net_Link_Mutex());
    sh("killall udhcpc");
    sh("brctl addbr br0");
    if (wlan0_mode == 1) {
        stop_access_point();
    } else if (wlan0_mode == 2) {
        sh("killall wpa_supplicant");
        sh("ifconfig eth0 up");
        sh("ifconfig wlan0 down");
        Get_Set_Ip("eth0");
    }
    sh(". /mnt/wifi/wifi.sh");
    wlan0_mode = 1;
}

// ---- The box's address -------------------------------------------------------

bool Net_Address_Valid(const char* text) {
    int groups = 0;
    const char* p = text;
    for (;;) {
        int digits = 0, value = 0;
        while (*p >= '0' && *p <= '9') {
            if (++digits > 3) return false;
            value = value * 10 + (*p++ - '0');
        }
        if (digits == 0 || value > 254) return false;
        ++groups;
        if (*p == 0) return groups == 4;
        if (*p != '.' || groups == 4) return false;
        ++p;
    }
}

void Set_Box_Address(const char* text) {
    char address[16];
    snprintf(address, sizeof address, "%s", text);
    address[strcspn(address, "\r\n")] = 0;
    if (!Net_Address_Valid(address)) return;
    Write_File_Atomic(kPalmip, address, strlen(address));
    {
        std::lock_guard<std::mutex> lock(host_ip_mutex);
        memcpy(host_ip, address, sizeof address);
    }
    const uint8_t mode = wlan0_mode;
    SetLocalIp(address, mode == 1 ? "br0" : mode == 2 ? "wlan0" : "eth0");
}
