// The box's small settings and status files on arbitrary bytes. The first
// byte picks the reader; the rest is the file, or several files cut at each
// "#@#". Every reader keeps its values within their ranges whatever the bytes,
// and a file it replaces is written whole.
//  0 basicsetting<SN>.dat       1 setup<SN>.dat          2 setup.dat
//  3 volume<SN>.txt             4 BBE.dat (mode byte)    5 audio_effect.dat, audio<SN>.dat
//  6 /etc/kx20/factory_password 7 the two codes of /etc/kx20
//  8 Version.txt                9 message.txt            10 palmip.txt
//  11 mp3bgdir.txt, mp3bgfile.txt
//  12 /proc/partitions, /etc/mtab, /tmp/mount_count
//  13 the .sha256 file of a flash image
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/flash.h"
#include "core/kx20.h"
#include "host.h"
#include "host_control.h"
#include "network/network.h"
#include "player/bbe.h"
#include "setup/setup.h"
#include "temp_root.h"
#include "tv/tv.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "box_files_fuzz: %s\n", what);
        abort();
    }
}

void write_file(const std::string& box_path, std::string_view bytes) {
    std::ofstream out(Box_Path(box_path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    check(bool(out), "cannot write a box file");
}

std::string read_file(const char* box_path) {
    std::ifstream in(Box_Path(box_path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void remove(const char* box_path) { unlink(Box_Path(box_path).c_str()); }

// The input's files, cut at each "#@#"; missing ones are empty.
std::vector<std::string_view> files(std::string_view in, size_t count) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const size_t cut = in.find("#@#");
        if (cut == std::string_view::npos) break;
        out.push_back(in.substr(0, cut));
        in = in.substr(cut + 3);
    }
    out.push_back(in);
    out.resize(count);
    return out;
}

bool digits(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

const char kBasic[] = "/mnt/vod_tarn/basicsetting123456789.dat";
const char kSetup[] = "/mnt/vod_tarn/setup123456789.dat";
const char kCommonSetup[] = "/mnt/vod_tarn/setup.dat";
const char kMp3Dir[] = "/mnt/vod_tarn/kx20/data/mp3bgdir.txt";
const char kMp3Files[] = "/mnt/vod_tarn/kx20/data/mp3bgfile.txt";

void set_up() {
    boxtest::UseMemoryRoot("box-files-fuzz");
    for (const char* d : {"/etc/kx20", "/mnt/vod_tarn/kx20", "/mnt/vod_tarn/kx20/data", "/mnt/vod_tarn/mp3bg"})
        check(mkdir(Box_Path(d).c_str(), 0755) == 0, "no folder");
    for (const char* clip : {"/mnt/vod_tarn/mp3bg/001.m2v", "/mnt/vod_tarn/mp3bg/abc.m2v"}) write_file(clip, "clip");
    strcpy(SN, "123456789");
    memcpy(PIC_NAME, "R415", 5);
    // Settings reads pause a few milliseconds for the front panel.
    Host_SetClockSpeed(100000);
}

void basic(std::string_view bytes) {
    write_file(kBasic, bytes);
    Read_BasicSetting();
    const BasicSetting& b = g_basic_setting;
    check(b.controler >= '0' && b.controler <= '1' && b.SingerPixFlag >= '0' && b.SingerPixFlag <= '1' &&
              b.Audio_EffectRecordFlag >= '0' && b.Audio_EffectRecordFlag <= '2' && b.peripheral_device >= '0' &&
              b.peripheral_device <= '3',
          "a basic setting out of range");
    check(b.input_device <= 1 && b.basic_choice <= 2 && b.byte17 <= 1 && b.classic_main_mode <= 3 &&
              b.wifi_ap_mode <= 1 && b.bg_video_clock <= 1 && b.TV_format <= 5 &&
              !(b.TV_format >= 1 && b.TV_format <= 3) && b.personal_message <= 1 && b.score_on <= 1 &&
              uint8_t(b.lowest_score) <= 'K',
          "a basic setting byte out of range");
    check(read_file(kBasic).size() == sizeof(BasicSetting), "basic settings file not whole");
    remove("/tmp/format_480i");
}

void check_setup_record(char highest_language) {
    const SetupData& s = g_SetupData;
    check(s.Language >= '0' && s.Language <= highest_language, "setup language out of range");
    for (char c : {s.Beverage_Flag, s.Play99999_Flag, s.VGA_ShowMsg, s.VGA_MonitorProtect, s.VolumeControl, s.ChangeIR,
                   s.Bill_Flag})
        check(c == '0' || c == '1', "a setup switch neither on nor off");
    check(s.VGA_MP_STime >= 1 && s.VGA_MP_STime <= 99 && s.VGA_MP_Delay >= 5 && s.VGA_MP_Delay <= 99,
          "screen saver times out of range");
    check(s.max_volume == '<' || s.max_volume == 'F' || s.max_volume == 'P', "highest volume unknown");
    check((s.ir_type == 1 || s.ir_type == 2) && (s.ShowSongcount == 1 || s.ShowSongcount == 2) && s.Define_787 <= 1,
          "a setup byte out of range");
    check(Hot_Song_Num_Get(s) <= 200, "hot song count out of range");
    check(strlen(HS_Num) <= 3 && digits(HS_Num, strlen(HS_Num)), "hot song count text not a number");
    check(read_file(kSetup).size() == sizeof(SetupData), "setup file not whole");
}

void setup_own(std::string_view bytes) {
    write_file(kSetup, bytes);
    write_file(kCommonSetup, std::string(sizeof(SetupData), '0'));
    Open_Setup();
    check_setup_record('3');
}

void setup_common(std::string_view bytes) {
    remove(kSetup);
    write_file(kCommonSetup, bytes);
    Open_Setup();
    check_setup_record('3');
}

void volume(std::string_view bytes) {
    write_file("/mnt/vod_tarn/volume123456789.txt", bytes);
    Read_SystemVolume();
    check(g_SystemVolume >= 0 && g_SystemVolume <= 100, "system volume out of range");
}

void bbe(std::string_view bytes) {
    if (bytes.empty()) return;
    g_basic_setting.Audio_EffectRecordFlag = char('0' + uint8_t(bytes[0]) % 3);
    write_file("/mnt/vod_tarn/BBE.dat", bytes.substr(1));
    Read_BBESetting();
    check(Bass_Value >= -7 && Bass_Value <= 7 && Treble_Value >= -7 && Treble_Value <= 7, "bass or treble out of range");
    check(BBE_Default_Value == '0' || BBE_Default_Value == '1', "BBE default flag unknown");
    check(read_file("/mnt/vod_tarn/BBE.dat").size() >= sizeof(BBE_Information), "BBE file not whole");
}

void audio_effect(std::string_view bytes) {
    auto f = files(bytes, 2);
    write_file("/mnt/vod_tarn/audio_effect.dat", f[0]);
    write_file("/mnt/vod_tarn/audio123456789.dat", f[1]);
    Read_AudioEffect_Setting();
    check(read_file("/mnt/vod_tarn/audio_effect.dat").size() >= sizeof(AudioEffect_Information),
          "audio effect file not whole");
}

void factory_password(std::string_view bytes) {
    write_file(kFactoryPasswordFile, bytes);
    chmod(Box_Path(kFactoryPasswordFile).c_str(), 0600);
    const int r = Read_Factory_Password();
    check(strlen(Password) == 6 && digits(Password, 6), "factory password not six digits");
    check(r != 0 || memcmp(Password, bytes.data(), 6) == 0, "a usable password not taken");
}

void codes(std::string_view bytes) {
    auto f = files(bytes, 2);
    write_file(kServiceCodeFile, f[0]);
    write_file(kRandomPlayCodeFile, f[1]);
    Read_Service_Codes();
    check(strlen(g_Service_Code) == 8 && digits(g_Service_Code, 8), "service code not eight digits");
    check(strlen(g_Random_Play_Code) == 5 && digits(g_Random_Play_Code, 5), "random play code not five digits");
}

void version(std::string_view bytes) {
    write_file("/mnt/vod_tarn/Version.txt", bytes);
    check(Read_HDD_Ver() == 1, "Version.txt not read");
    check(memchr(HDD_VER, 0, sizeof HDD_VER) != nullptr, "version text unterminated");
    check(memcmp(HDD_VER, bytes.data(), strnlen(HDD_VER, sizeof HDD_VER)) == 0, "version text not the file's");
}

void message(std::string_view bytes) {
    write_file("/mnt/vod_tarn/message.txt", bytes);
    check(Read_Message() == 1, "message.txt not read");
    for (const auto& line : Message) check(memchr(line, 0, sizeof line) != nullptr, "a message line unterminated");
}

void palmip(std::string_view bytes) {
    remove("/tmp/shell.log");
    write_file("/mnt/prog_tarn/palmip.txt", bytes);
    strcpy(host_ip, "0.0.0.0");
    Set_Eth0_From_Palmip();
    check(Is_Dotted_IPv4(host_ip), "host address not a dotted IPv4 address");
    // Every command line the address reached has one address word in it.
    const std::string log = read_file("/tmp/shell.log");
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        if (line.rfind("ifconfig", 0) == 0)
            check(line == "ifconfig 'eth0' " + std::string(host_ip) + " up" ||
                      line == "ifconfig eth0 " + std::string(host_ip) + " up",
                  "an address command line with more than the address");
        at = end + 1;
    }
}

void mp3_lists(std::string_view bytes) {
    auto f = files(bytes, 2);
    write_file(kMp3Dir, f[0]);
    write_file(kMp3Files, f[1]);
    Read_MP3Background();
    check(g_mp3bg_count <= 200 && size_t(g_mp3bg_count) * 9 <= f[1].size(), "background count out of range");
    check(memchr(g_mp3bg_path, 0, sizeof g_mp3bg_path) != nullptr, "background folder unterminated");
}

void disks(std::string_view bytes) {
    remove("/tmp/shell.log");
    auto f = files(bytes, 3);
    write_file("/proc/partitions", f[0]);
    write_file("/etc/mtab", f[1]);
    write_file("/tmp/mount_count", f[2]);
    check_partition = 0;
    mount_count_mtime = {0, 0};
    const int full = Get_MountCount(1);
    check(full >= 0 && full <= 16 && full == g_MountCount, "disk count out of range");
    const int quick = Get_MountCount(0);
    check(quick >= 0 && quick <= 16, "stored disk count out of range");
}

void flash_checksum(std::string_view bytes) {
    write_file("/mnt/vod_tarn/kernel.img.sha256", bytes);
    const std::string sum = Flash_Image_Checksum("/mnt/vod_tarn/kernel.img");
    if (sum.empty()) return;
    check(sum.size() == 64 && bytes.size() >= 64, "a checksum that is not 64 digits");
    for (size_t i = 0; i < 64; ++i) {
        const char c = bytes[i] >= 'A' && bytes[i] <= 'F' ? char(bytes[i] - 'A' + 'a') : bytes[i];
        check(sum[i] == c && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')), "checksum not the file's digits");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), true);
    (void)ready;
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    if (size == 0) return 0;
    void (*const readers[])(std::string_view) = {basic,    setup_own, setup_common, volume,    bbe,
                                                 audio_effect, factory_password, codes, version, message,
                                                 palmip,   mp3_lists, disks,        flash_checksum};
    constexpr size_t kReaders = sizeof readers / sizeof readers[0];
    readers[data[0] % kReaders](std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    return 0;
}
