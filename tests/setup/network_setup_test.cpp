// Network set-up: the scan list, the security test, stored passwords,
// connecting, the address and the link-check jobs, against the host's
// simulated network tools.
#include <string.h>
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host.h"
#include "network/network.h"
#include "setup/network_setup.h"
#include "setup/setup.h"
#include "vga/vga.h"

namespace fs = std::filesystem;
using boxtest::TempRoot;

namespace {

// The same indent builds the scan input and is searched for in the edited scan text, so the two
// have to stay alike.
const std::string kIndent(20, ' ');

// One cell of the supported adapter's scan output.
std::string cell(const std::string& name, bool encrypted, bool wpa, int level) {
    // Cell number and address do not vary, so joined cells differ only in name, key state, extra
    // line and level.
    std::string s = "          Cell 01 - Address: 00:11:22:33:44:55\n";
    s += kIndent + "ESSID:\"" + name + "\"\n";
    s += kIndent + "Protocol:IEEE 802.11bgn\n";
    s += kIndent + "Mode:Master\n";
    s += kIndent + "Frequency:2.437 GHz (Channel 6)\n";
    s += kIndent + "Encryption key:" + (encrypted ? "on" : "off") + "\n";
    s += kIndent + "Bit Rates:150 Mb/s\n";
    // For an encrypted cell this line decides the security expected later: with the rsn_ie text
    // the mode is '1' (HomeNet2), without it '2' (OldWep).
    s += kIndent + (wpa ? "Extra:rsn_ie=30140100" : "Extra-none") + "\n";
    s += kIndent + "Quality=" + std::to_string(level) + "/100  Signal level=" + std::to_string(level) + "/100\n";
    return s;
}

// A netpasswd entry as the file's layout gives it.
std::string entry(const std::string& name, const std::string& password) {
    // The password field is 20 bytes: the password, blanks up to 19, and a zero. Eight characters
    // get 11 blanks. The password may have at most 19 characters here, as the unsigned subtraction
    // would wrap for a longer one.
    std::string field = password + std::string(19 - password.size(), ' ') + '\0';
    // The zero and the line feed are appended as single characters. Inside a string literal, the
    // zero would end the text early.
    return name + '\0' + '\n' + field + '\n';
}

// Fixture that plays the box's network in a temporary tree. Files under /sim and /sys set what the
// simulated tools answer, the code under test runs its commands, and the tests compare the return
// value, the global variables, the written files and the command log. The globals outlive a test,
// so SetUp gives them known values.
class Network : public ::testing::Test {
  protected:
    TempRoot root;
    void SetUp() override {
        // The box clock is sped up so that waits inside linking and the jobs pass quickly.
        // TearDown sets it back to 1.
        Host_SetClockSpeed(200);
        wlan0_mode = 0;
        // Starts at 1 so that the linking test can see a successful link set it to 0.
        thread_flag = 1;
        security_mode = 0;
        memset(essid_buf, 0, sizeof essid_buf);
        memset(g_net_passwd, 0, sizeof g_net_passwd);
        fs::create_directories(root.path("/mnt/wifi"));
        fs::create_directories(root.path("/mnt/prog_tarn"));
        fs::create_directories(root.path("/sys/class/net/wlan0"));
        // The order of the cells matters: the scan test reads entries 2 and 3 by index, and the
        // job test counts on OpenCafe coming before HomeNet2. The third cell has no name, and the
        // last has a level above its own maximum.
        root.write("/sim/iwlist/wlan0",
                   cell("OpenCafe", false, false, 15) + cell("HomeNet2", true, true, 55) + cell("", true, true, 90) +
                       cell("OldWep", true, false, 101));
    }
    void TearDown() override {
        // A link job still running would go on using the temporary tree and the globals after the
        // test, so the count has to reach zero first. EXPECT lets the clock be set back even if
        // the wait fails.
        EXPECT_TRUE(boxtest::WaitFor([] { return g_link_jobs.load() == 0; }));
        Host_SetClockSpeed(1);
    }
    // A missing log reads as empty, so a test can compare with "" to show that no command was run.
    std::string log() const { return root.exists("/tmp/shell.log") ? root.read("/tmp/shell.log") : ""; }
    // Stands for picking a network from the list: the security test and the linking commands take
    // the name from this buffer. A name that is too long is cut and still ends in a zero.
    void select(const char* name) { snprintf(essid_buf, sizeof essid_buf, "%s", name); }
};

// One scan yields two files: the list with three lines per network (name, key state, level) and
// the edited scan text. The security test then works from the selected name, and the list reader
// turns the three-line groups into entries.
TEST_F(Network, ScanMakesTheThreeLineListAndTellsEachNetworksSecurity) {
    Net_Scan();
    EXPECT_NE(log().find("iwlist wlan0 scan > /mnt/wifi/wlan0.txt\n"), std::string::npos);
    EXPECT_EQ(root.read("/mnt/wifi/essidlist.txt"),
              "OpenCafe\noff\n15/100\nHomeNet2\non\n55/100\n\non\n90/100\nOldWep\non\n101/100\n");
    const std::string edited = root.read("/mnt/wifi/wlan0.txt");
    // In the edited text the key state directly follows the opening quote of an ESSID line, and
    // the label of the signal level is gone.
    EXPECT_NE(edited.find(kIndent + "ESSID:\"off\n"), std::string::npos);
    EXPECT_EQ(edited.find("Signal level="), std::string::npos);
    struct Case {
        const char* name;
        char mode;
    } cases[] = {{"OpenCafe", '0'}, {"HomeNet2", '1'}, {"OldWep", '2'}, {"Elsewhere", 0}, {"", 0}};
    // The modes are digit characters, while no match gives a plain 0. An empty selection gives 0
    // too, although the scan holds a nameless network.
    for (const Case& c : cases) {
        select(c.name);
        EXPECT_EQ(Check_Passwd_Mode(), c.mode) << c.name;
    }
    std::vector<Net_Entry> list = Net_Read_List();
    // ASSERT, because the indexes below would run past a shorter list. The nameless network keeps
    // its place as entry 2, and the level 101/100 is passed on as text without being limited.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[2].name, "");
    EXPECT_EQ(list[3].signal, "101/100");
}

TEST_F(Network, StoredPasswordsGoOnlyToTheNetworkOfThatName) {
    EXPECT_EQ(Check_Islinked("HomeNet"), 0);
    struct stat st;
    ASSERT_EQ(stat(root.path("/mnt/vod_tarn/netpasswd").c_str(), &st), 0) << "created empty at the first lookup";
    EXPECT_EQ(st.st_size, 0);
    // The mask drops the file type and leaves the permission bits: the file holds passwords, so
    // only its owner may read and write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Typed from the file's layout: a field written new has a zero right after the password.
    std::string typed = entry("HomeNet2", "secret22");
    // This field is also 20 bytes, 9 + 1 + 9 + 1, but its first zero comes right after the
    // password. The entry before it has blanks there, so the lookup has to cope with both forms in
    // one file.
    typed += std::string("My Net") + '\0' + '\n' + "two words" + '\0' + std::string(9, ' ') + '\0' + '\n';
    root.write("/mnt/vod_tarn/netpasswd", typed);
    EXPECT_EQ(Check_Islinked("HomeNet"), 0) << "a stored name that only begins with the name is another network";
    EXPECT_STREQ(g_net_passwd, "");
    EXPECT_EQ(Check_Islinked("HomeNet2"), 1);
    // The stored field has 11 blanks between the password and its zero, so the lookup must drop
    // trailing blanks as well as stop at the zero.
    EXPECT_STREQ(g_net_passwd, "secret22");
    EXPECT_EQ(Check_Islinked("My Net"), 1);
    EXPECT_STREQ(g_net_passwd, "two words") << "read to the first zero, inner blanks kept";
}

// Follows a WPA link from the template through the commands to the address and the stored
// password, then links twice more to show how an existing entry is treated.
TEST_F(Network, LinkingRunsTheTearDownThenTheCommandAndRemembersThePassword) {
    // Both placeholders occur twice, in the comment lines and in the network block, and both
    // places must be filled. The first line becomes the security mode, here #1.
    root.write("/mnt/wifi/wpa_supplicant.conf", "01\n#Select_Ssid\n#Passwd\nnetwork={ssid=\"Select_Ssid\" psk=\"Passwd\"}\n");
    root.write("/mnt/vod_tarn/netpasswd", entry("Other", "abc"));
    root.write("/sim/dhcp/wlan0", "192.168.8.20\n");
    root.write("/sys/class/net/wlan0/operstate", "up\n");
    Net_Scan();
    select("HomeNet2");
    security_mode = Check_Passwd_Mode();
    // The password contains the text of a placeholder. The expected file shows it unchanged, so
    // text already filled in must not be replaced again.
    snprintf(g_net_passwd, sizeof g_net_passwd, "new Passwd");
    wlan0_mode = 1;
    // The scan has logged its own command. It is removed because the log is compared as a whole
    // below.
    fs::remove(root.path("/tmp/shell.log"));
    ASSERT_EQ(Link_Get_IP(1, Net_Wpa_Command()), 1);
    // The order is part of the check: the bridge and the wire go down, the access point daemons
    // stop, the adapter comes up, the supplicant starts, and only then is an address requested,
    // since DHCP needs a link. The last command reads the address back.
    EXPECT_EQ(log(),
              "brctl delif br0 wlan0\nifconfig br0 down\nbrctl delbr br0\nifconfig eth0 down\n"
              "'iwconfig' 'wlan0' 'essid' 'kx20-no-network'\nkillall hostapd\nkillall udhcpd\nifconfig wlan0 up\n"
              "'wpa_supplicant' '-Dwext' '-iwlan0' '-c' '/mnt/vod_tarn/wpa_supplicant.conf' '-B'\n"
              "killall udhcpc\n'udhcpc' '-n' '-i' 'wlan0'\nifconfig 'wlan0' > /mnt/wlan0_tmp\n");
    EXPECT_EQ(wlan0_mode, 2);
    EXPECT_EQ(thread_flag, 0);
    EXPECT_STREQ(essid_buf_bak, "HomeNet2");
    {
        // The address is shared between threads, so it is read under its mutex. The block releases
        // the lock before the next link can set the address again.
        std::lock_guard<std::mutex> lock(host_ip_mutex);
        EXPECT_STREQ(host_ip, "192.168.8.20");
    }
    EXPECT_EQ(root.read("/mnt/prog_tarn/palmip.txt"), "192.168.8.20");
    EXPECT_EQ(root.read("/mnt/vod_tarn/wpa_supplicant.conf"),
              "#1\n#HomeNet2\n#new Passwd\nnetwork={ssid=\"HomeNet2\" psk=\"new Passwd\"}\n");
    // A new entry has its zero right after the password: 10 + 1 + 8 + 1 makes the 20 bytes. That
    // is why entry() cannot build it.
    std::string added = "HomeNet2";
    added += '\0';
    added += '\n';
    added += "new Passwd";
    added += '\0';
    added += std::string(8, ' ') + '\0' + '\n';
    EXPECT_EQ(root.read("/mnt/vod_tarn/netpasswd"), entry("Other", "abc") + added);
    struct stat st;
    ASSERT_EQ(stat(root.path("/mnt/vod_tarn/wpa_supplicant.conf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Again with a shorter one: the field is rewritten, the entry stays one.
    snprintf(g_net_passwd, sizeof g_net_passwd, "xy");
    ASSERT_EQ(Link_Get_IP(1, Net_Wpa_Command()), 1);
    // The rewritten field is padded with blanks before its zero, unlike the new one, so entry()
    // fits here. The entry of the other network must stay byte for byte.
    EXPECT_EQ(root.read("/mnt/vod_tarn/netpasswd"), entry("Other", "abc") + entry("HomeNet2", "xy"));
    EXPECT_EQ(Check_Islinked("HomeNet2"), 1);
    EXPECT_STREQ(g_net_passwd, "xy");

    // A 20-character password is used but not kept.
    snprintf(g_net_passwd, sizeof g_net_passwd, "%s", "abcdefghij0123456789");
    // The field has room for 19 characters and a zero. The link still succeeds, and the shorter
    // password stored before remains.
    ASSERT_EQ(Link_Get_IP(1, Net_Wpa_Command()), 1);
    EXPECT_EQ(root.read("/mnt/vod_tarn/netpasswd"), entry("Other", "abc") + entry("HomeNet2", "xy"));
}

// Starting in mode 2, the log shows the old supplicant and DHCP client being stopped first. As the
// link never comes up, the wire is raised again, the supplicant is stopped and the mode returns to
// 0.
TEST_F(Network, ALinkThatStaysDownFallsBackToTheWire) {
    root.write("/sys/class/net/wlan0/operstate", "down\n");
    select("HomeNet2");
    wlan0_mode = 2;
    ASSERT_EQ(Link_Get_IP(0, Net_Wpa_Command()), 0);
    const std::string l = log();
    EXPECT_NE(l.find("killall wpa_supplicant\nkillall udhcpc\nifconfig wlan0 up\n'wpa_supplicant'"), std::string::npos);
    const std::string tail = "'-B'\nifconfig eth0 up\nkillall wpa_supplicant\n";
    // The size is tested first, because the unsigned subtraction would wrap for a log shorter than
    // the expected end.
    EXPECT_TRUE(l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) << l;
    EXPECT_EQ(wlan0_mode, 0);
    EXPECT_EQ(l.find("udhcpc' '-n'"), std::string::npos) << "no address step without a link";
}

TEST_F(Network, OpenAndWepNetworksLinkThroughTheSimulatedIwconfig) {
    // A file here makes a network reachable: its name is the network's and its content the key,
    // empty for an open one. With operstate down at the start, only a matching iwconfig call can
    // bring the link up.
    root.write("/sim/wifi/OpenCafe", "");
    root.write("/sim/wifi/OldWep", "k3y");
    root.write("/sys/class/net/wlan0/operstate", "down\n");
    select("OldWep");
    EXPECT_EQ(Link_Get_IP(0, Net_Wep_Command("wrong")), 0);
    EXPECT_EQ(Link_Get_IP(0, Net_Wep_Command("k3y")), 1);
    EXPECT_NE(log().find("'iwconfig' 'wlan0' 'essid' 'OldWep' 'key' 'k3y'\n"), std::string::npos);
    select("OpenCafe");
    EXPECT_EQ(Link_Get_IP(0, Net_Open_Command()), 1);
}

TEST_F(Network, HostileNamesAreRefusedAndOthersStayOneArgument) {
    for (const char* bad : {"a\";reboot;\"", "back\\slash", "line\nfeed", "cr\r", "tab\there", "del\x7f"})
        EXPECT_FALSE(Wifi_Text_Ok(bad)) << bad;
    EXPECT_TRUE(Wifi_Text_Ok("Caf\xc3\xa9 $(x) ;&|'"));

    // The link is up beforehand, so a result of 0 must come from refusing the text and not from a
    // missing link.
    root.write("/sys/class/net/wlan0/operstate", "up\n");
    select("evil\";reboot");
    EXPECT_EQ(Link_Get_IP(1, Net_Open_Command()), 0);
    EXPECT_EQ(log(), "") << "nothing was run for a refused name";
    select("ok");
    snprintf(g_net_passwd, sizeof g_net_passwd, "pw\n");
    EXPECT_EQ(Link_Get_IP(1, Net_Wep_Command(g_net_passwd)), 0);
    EXPECT_EQ(log(), "");

    memset(g_net_passwd, 0, sizeof g_net_passwd);
    select("a b'$(reboot);x");
    ASSERT_EQ(Link_Get_IP(0, Net_Open_Command()), 1);
    bool seen = false;
    std::string l = log();
    // Splits the log line by line into shell words. The odd name must come back as the single
    // fourth word, with its blank, quote and dollar sign unchanged. The loop relies on each logged
    // line ending in a line feed.
    for (size_t at = 0; at < l.size();) {
        size_t eol = l.find('\n', at);
        std::vector<std::string> words = Box_ShellSplit(l.substr(at, eol - at));
        if (words.size() == 4 && words[0] == "iwconfig" && words[3] == "a b'$(reboot);x") seen = true;
        at = eol + 1;
    }
    EXPECT_TRUE(seen) << l;
}

// Three sources in order: a lease is used and saved to palmip.txt, without one the saved address
// is set by ioctl, and with neither the call returns -1.
TEST_F(Network, AddressByDhcpElseTheStaticOneOfPalmip) {
    root.write("/mnt/prog_tarn/palmip.txt", "192.168.1.50");
    root.write("/sim/dhcp/eth0", "10.0.0.7");
    ASSERT_EQ(Get_Set_Ip("eth0"), 0);
    EXPECT_EQ(root.read("/mnt/prog_tarn/palmip.txt"), "10.0.0.7");
    EXPECT_EQ(log().find("SIOCSIFADDR"), std::string::npos) << "a lease needs no static address";

    fs::remove(root.path("/sim/dhcp/eth0"));
    fs::remove(root.path("/sim/ifconfig/eth0"));
    // Written again because the lease of the first half has replaced its content.
    root.write("/mnt/prog_tarn/palmip.txt", "192.168.1.50");
    ASSERT_EQ(Get_Set_Ip("eth0"), 0);
    EXPECT_NE(log().find("'ioctl' 'SIOCSIFADDR' 'eth0' '192.168.1.50'\n"), std::string::npos);
    {
        std::lock_guard<std::mutex> lock(host_ip_mutex);
        EXPECT_STREQ(host_ip, "192.168.1.50");
    }
    fs::remove(root.path("/mnt/prog_tarn/palmip.txt"));
    EXPECT_EQ(Get_Set_Ip("eth0"), -1) << "nothing to set";
}

TEST_F(Network, TypedAddressIsAppliedOnlyWhenValid) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"192.168.1.25", true}, {"192.168.1.255", false}, {"192.168.1.", false}, {"192.168.1", false},
                 {"0.0.0.0", true},      {"1.2.3.4.5", false},     {"1..2.3", false},     {"1234.1.1.1", false},
                 {"254.254.254.254", true}, {"", false}};
    // In the last part 255 is refused while 254 passes, and four zeros are accepted. Missing,
    // empty, extra and four-digit parts are refused.
    for (const Case& c : cases) EXPECT_EQ(Net_Address_Valid(c.text), c.valid) << c.text;
    // In mode 1 the address goes to the bridge br0, as the logged ioctl shows.
    wlan0_mode = 1;
    Set_Box_Address("192.168.1.255");
    EXPECT_FALSE(root.exists("/mnt/prog_tarn/palmip.txt"));
    // The line end is stripped before the address is checked and saved.
    Set_Box_Address("192.168.1.25\r\n");
    EXPECT_EQ(root.read("/mnt/prog_tarn/palmip.txt"), "192.168.1.25");
    EXPECT_NE(log().find("'ioctl' 'SIOCSIFADDR' 'br0' '192.168.1.25'\n"), std::string::npos);
}

TEST_F(Network, HostapdPassphraseAndFlagAreReadFromTheFirstLines) {
    Read_Default_Ap_Passphrase();
    EXPECT_STREQ(g_wifi_passwd, "12345678");
    root.write(kApPassphraseFile, "87654321\n");
    Read_Default_Ap_Passphrase();
    EXPECT_STREQ(g_wifi_passwd, "87654321");
    EXPECT_FALSE(Read_Hostapd_Passwd());
    EXPECT_STREQ(g_wifi_passwd, "87654321") << "the passphrase in memory stays";
    // Commented lines still give the passphrase, but the flag becomes 0. Without the # marks the
    // flag is 1.
    root.write("/mnt/wifi/hostapd.conf", "ssid=OvaLine_6789\n#wpa=2\n#wpa_passphrase=11223344\n");
    ASSERT_TRUE(Read_Hostapd_Passwd());
    EXPECT_STREQ(g_wifi_passwd, "11223344");
    EXPECT_STREQ(g_wifi_passwd_bak, "11223344");
    EXPECT_EQ(wifi_Passwdflag_bak, 0);
    root.write("/mnt/wifi/hostapd.conf", "ssid=x\nwpa=2\nwpa_passphrase=55667788\n");
    ASSERT_TRUE(Read_Hostapd_Passwd());
    EXPECT_STREQ(g_wifi_passwd, "55667788");
    EXPECT_EQ(wifi_Passwdflag_bak, 1);
}

// The adapter's /proc entry starts the saved-configuration job when it
// arrives in card mode and the wire job when it leaves; the scan job tries
// the networks in range.
TEST_F(Network, LinkCheckJobsStartedByTheAdapterEntry) {
    root.write("/proc/partitions", "major minor  #blocks  name\n   8        1   1000000 sda1\n");
    // The leading comment lines are mode, name and key, the form in which linking saves them. Mode
    // 2 makes the job build a WEP command.
    root.write("/mnt/vod_tarn/wpa_supplicant.conf", "#2\n#OldWep\n#k3y\n");
    root.write("/sim/wifi/OldWep", "k3y");
    root.write("/sys/class/net/wlan0/operstate", "down\n");
    g_basic_setting.wifi_ap_mode = 0;
    wlan_boot_flag = 1;
    // The flag says absent while the /proc entry exists, which Get_MountCount takes as the
    // adapter's arrival. Removing the entry later is its departure.
    wlan_exist_flag = 0;
    root.write("/proc/net/rtl8188eu", "");
    Get_MountCount(1);
    // The wait starts right after the call, so it relies on the job being counted before
    // Get_MountCount returns. Otherwise it could end before the job began.
    ASSERT_TRUE(boxtest::WaitFor([] { return g_link_jobs.load() == 0; }));
    EXPECT_NE(log().find("'iwconfig' 'wlan0' 'essid' 'OldWep' 'key' 'k3y'\n"), std::string::npos);
    EXPECT_EQ(wlan0_mode, 2);
    EXPECT_STREQ(essid_buf_bak, "OldWep");

    fs::remove(root.path("/proc/net/rtl8188eu"));
    Get_MountCount(1);
    ASSERT_TRUE(boxtest::WaitFor([] { return g_link_jobs.load() == 0; }));
    EXPECT_NE(log().find("killall -9 hostapd\nkillall -9 udhcpd\nkillall wpa_supplicant\nifconfig eth0 up\n"
                         "brctl delif br0 eth0\nifconfig br0 down\nkillall udhcpc\n'udhcpc' '-n' '-i' 'eth0'\n"),
              std::string::npos);
    EXPECT_EQ(wlan0_mode, 0);

    // Job 0: the open network is joined at once, a secured one only with a stored password.
    fs::remove(root.path("/tmp/shell.log"));
    root.write("/sim/wifi/OpenCafe", "");
    root.write("/sim/wifi/HomeNet2", "");
    thread_flag = 0;
    ASSERT_EQ(kx20_create_thread_check_link_status(), 0);
    ASSERT_TRUE(boxtest::WaitFor([] { return g_link_jobs.load() == 0; }));
    EXPECT_NE(log().find("'iwconfig' 'wlan0' 'essid' 'OpenCafe'\n"), std::string::npos);
    EXPECT_EQ(log().find("HomeNet2"), std::string::npos) << "the first network that links ends the job";
    EXPECT_EQ(wlan0_mode, 2);
}

}  // namespace
