// The network set-up and system update readers on arbitrary bytes. The first
// byte picks the reader; the rest is the file:
//  0 the scan output (iwlist), its list and each network's security
//  1 /mnt/vod_tarn/netpasswd, looked up by the name before "#@#"
//  2 the saved client configuration /mnt/vod_tarn/wpa_supplicant.conf
//  3 /mnt/wifi/hostapd.conf
//  4 one instruction line of the system update
// A name or password never leaves its buffer's size, and one that reaches a
// command is free of quotes, backslashes and control bytes.
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "host.h"
#include "host_control.h"
#include "setup/network_setup.h"
#include "setup/system_update.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("network-setup-fuzz");
    for (const char* d : {"/mnt/wifi", "/mnt/prog_tarn", "/sim", "/sim/iwlist", "/sys", "/sys/class", "/sys/class/net", "/sys/class/net/wlan0",
                          "/mnt/net2", "/mnt/vod_tarn/up"})
        mkdir(Box_Path(d).c_str(), 0755);
    Host_SetClockSpeed(100000);  // the 3 s link waits
}

// Every command the shell hook saw carries only clean network names.
void check_log() {
    const std::string log = fuzz::ReadBoxFile("/tmp/shell.log");
    for (size_t at = 0; at < log.size();) {
        size_t eol = log.find('\n', at);
        if (eol == std::string::npos) eol = log.size();
        for (const std::string& w : Box_ShellSplit(log.substr(at, eol - at)))
            Check(Wifi_Text_Ok(w.c_str()), "a command word holds a quote, backslash or control byte");
        at = eol + 1;
    }
    unlink(Box_Path("/tmp/shell.log").c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size < 1) return 0;
    const std::string_view in = fuzz::Bytes(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0: {
            fuzz::WriteBoxFile("/sim/iwlist/wlan0", in);
            Net_Scan();
            for (const Net_Entry& e : Net_Read_List()) {
                Check(e.name.find('\n') == std::string::npos, "a list line holds a line end");
                snprintf(essid_buf, sizeof essid_buf, "%.30s", e.name.c_str());
                const char mode = Check_Passwd_Mode();
                Check(mode == 0 || mode == '0' || mode == '1' || mode == '2', "security outside its values");
            }
            break;
        }
        case 1: {
            auto parts = fuzz::Cut(in, 2);
            fuzz::WriteBoxFile("/mnt/vod_tarn/netpasswd", parts[1]);
            const std::string name(parts[0].substr(0, 30));
            memset(g_net_passwd, 'x', sizeof g_net_passwd);
            const int found = Check_Islinked(name.c_str());
            Check(found == 0 || found == 1, "lookup result");
            Check(memchr(g_net_passwd, 0, sizeof g_net_passwd) != nullptr, "password not terminated");
            if (!found) Check(g_net_passwd[0] == 0, "a password without an entry");
            break;
        }
        case 2: {
            fuzz::WriteBoxFile("/mnt/vod_tarn/wpa_supplicant.conf", in);
            fuzz::WriteBoxFile("/sys/class/net/wlan0/operstate", "up\n");
            const int linked = Auto_Link();
            Check(linked == 0 || linked == 1, "link result");
            Check(strlen(essid_buf) <= 30 && strlen(g_net_passwd) <= 20, "name or password too long");
            check_log();
            break;
        }
        case 3: {
            fuzz::WriteBoxFile("/mnt/wifi/hostapd.conf", in);
            Read_Hostapd_Passwd();
            Check(strlen(g_wifi_passwd) <= 8 && strlen(g_wifi_passwd_bak) <= 8, "passphrase too long");
            break;
        }
        default: {
            std::string line(in.substr(0, 4095));
            line = line.c_str();
            Update_Run_Line(line.c_str(), "/mnt/net2/");
            // Nothing leaves the box paths: every target stays beneath the root by the seam.
            unlink(Box_Path("/tmp/shell.log").c_str());
            break;
        }
    }
    return 0;
}
