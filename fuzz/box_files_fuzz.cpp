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
//  14 password<SN>.dat of the setup pages
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "fuzz_support.h"
#include "temp_root.h"
#include "tv/tv.h"

namespace {

using fuzz::Check;

// Takes a path on the box and deletes the host file it maps to. Inside this namespace the name
// hides the one from stdio.h, so calls here must pass box paths. The result of unlink is ignored,
// so a file that does not exist is fine.
void remove(const char* box_path) { unlink(Box_Path(box_path).c_str()); }

// Reads exactly n bytes and does not stop at a zero terminator, so callers test the length first.
// With n = 0 it returns true, which lets an empty text pass.
bool digits(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// The 123456789 in these names has to equal the SN that set_up stores; change them together, along
// with the volume, audio and password paths spelled out further down.
const char kBasic[] = "/mnt/vod_tarn/basicsetting123456789.dat";
const char kSetup[] = "/mnt/vod_tarn/setup123456789.dat";
const char kCommonSetup[] = "/mnt/vod_tarn/setup.dat";
const char kMp3Dir[] = "/mnt/vod_tarn/kx20/data/mp3bgdir.txt";
const char kMp3Files[] = "/mnt/vod_tarn/kx20/data/mp3bgfile.txt";

// Runs once per process, so whatever the readers leave in files and globals lives on into the next
// input. That is why several functions below clear state before they read.
void set_up() {
    boxtest::UseMemoryRoot("box-files-fuzz");
    // mkdir makes one level at a time, so kx20 has to come before kx20/data.
    for (const char* d : {"/etc/kx20", "/mnt/vod_tarn/kx20", "/mnt/vod_tarn/kx20/data", "/mnt/vod_tarn/mp3bg"})
        Check(mkdir(Box_Path(d).c_str(), 0755) == 0, "no folder");
    for (const char* clip : {"/mnt/vod_tarn/mp3bg/001.m2v", "/mnt/vod_tarn/mp3bg/abc.m2v"}) fuzz::WriteBoxFile(clip, "clip");
    strcpy(SN, "123456789");
    // Five bytes: the four characters and the terminating zero.
    memcpy(PIC_NAME, "R415", 5);
    // Settings reads pause a few milliseconds for the front panel.
    Host_SetClockSpeed(100000);
}

void basic(std::string_view bytes) {
    fuzz::WriteBoxFile(kBasic, bytes);
    Read_BasicSetting();
    const BasicSetting& b = g_basic_setting;
    // These four fields hold digit characters, while the next check tests fields that hold plain
    // numbers.
    Check(b.controler >= '0' && b.controler <= '1' && b.SingerPixFlag >= '0' && b.SingerPixFlag <= '1' &&
              b.Audio_EffectRecordFlag >= '0' && b.Audio_EffectRecordFlag <= '2' && b.peripheral_device >= '0' &&
              b.peripheral_device <= '3',
          "a basic setting out of range");
    // The two TV_format tests together leave 0, 4 and 5. lowest_score is compared as unsigned so
    // that a byte of 0x80 or more counts as too large instead of negative.
    Check(b.input_device <= 1 && b.basic_choice <= 2 && b.byte17 <= 1 && b.classic_main_mode <= 3 &&
              b.wifi_ap_mode <= 1 && b.bg_video_clock <= 1 && b.TV_format <= 5 &&
              !(b.TV_format >= 1 && b.TV_format <= 3) && b.personal_message <= 1 && b.score_on <= 1 &&
              uint8_t(b.lowest_score) <= 'K',
          "a basic setting byte out of range");
    // The size must be exact for input of any length: an empty or overlong file also has to end up
    // as one whole record.
    Check(fuzz::ReadBoxFile(kBasic).size() == sizeof(BasicSetting), "basic settings file not whole");
    // Deleted after the checks so that a flag file present now cannot influence a later input.
    remove("/tmp/format_480i");
}

// Shared by both setup readers. It looks only at the globals and at the box's own setup file, so
// Open_Setup must have run before it.
void check_setup_record(char highest_language) {
    const SetupData& s = g_SetupData;
    Check(s.Language >= '0' && s.Language <= highest_language, "setup language out of range");
    for (char c : {s.Beverage_Flag, s.Play99999_Flag, s.VGA_ShowMsg, s.VGA_MonitorProtect, s.VolumeControl, s.ChangeIR,
                   s.Bill_Flag})
        Check(c == '0' || c == '1', "a setup switch neither on nor off");
    Check(s.VGA_MP_STime >= 1 && s.VGA_MP_STime <= 99 && s.VGA_MP_Delay >= 5 && s.VGA_MP_Delay <= 99,
          "screen saver times out of range");
    // The three characters have the codes 60, 70 and 80.
    Check(s.max_volume == '<' || s.max_volume == 'F' || s.max_volume == 'P', "highest volume unknown");
    Check((s.ir_type == 1 || s.ir_type == 2) && (s.ShowSongcount == 1 || s.ShowSongcount == 2) && s.Define_787 <= 1,
          "a setup byte out of range");
    Check(Hot_Song_Num_Get(s) <= 200, "hot song count out of range");
    Check(strlen(HS_Num) <= 3 && digits(HS_Num, strlen(HS_Num)), "hot song count text not a number");
    // In setup_common this file was deleted beforehand, so there the check also proves that
    // Open_Setup created it.
    Check(fuzz::ReadBoxFile(kSetup).size() == sizeof(SetupData), "setup file not whole");
}

void setup_own(std::string_view bytes) {
    fuzz::WriteBoxFile(kSetup, bytes);
    // A fixed common file keeps the outcome from depending on what an earlier input left there.
    fuzz::WriteBoxFile(kCommonSetup, std::string(sizeof(SetupData), '0'));
    Open_Setup();
    check_setup_record('3');
}

void setup_common(std::string_view bytes) {
    // Without the box's own file, a record from an earlier input cannot stand in for the common
    // one under test.
    remove(kSetup);
    fuzz::WriteBoxFile(kCommonSetup, bytes);
    Open_Setup();
    check_setup_record('3');
}

void volume(std::string_view bytes) {
    fuzz::WriteBoxFile("/mnt/vod_tarn/volume123456789.txt", bytes);
    Read_SystemVolume();
    Check(g_SystemVolume >= 0 && g_SystemVolume <= 100, "system volume out of range");
}

void bbe(std::string_view bytes) {
    if (bytes.empty()) return;
    // The first byte picks the flag '0' to '2', and the rest is the file: byte 7 gives 7 % 3 = 1,
    // so '1'. The cast matters where char is signed, since 0xFF would otherwise give -1 % 3 = -1
    // and the character before '0'.
    g_basic_setting.Audio_EffectRecordFlag = char('0' + uint8_t(bytes[0]) % 3);
    fuzz::WriteBoxFile("/mnt/vod_tarn/BBE.dat", bytes.substr(1));
    Read_BBESetting();
    Check(Bass_Value >= -7 && Bass_Value <= 7 && Treble_Value >= -7 && Treble_Value <= 7, "bass or treble out of range");
    Check(BBE_Default_Value == '0' || BBE_Default_Value == '1', "BBE default flag unknown");
    Check(fuzz::ReadBoxFile("/mnt/vod_tarn/BBE.dat").size() >= sizeof(BBE_Information), "BBE file not whole");
}

void audio_effect(std::string_view bytes) {
    auto f = fuzz::Cut(bytes, 2);
    fuzz::WriteBoxFile("/mnt/vod_tarn/audio_effect.dat", f[0]);
    fuzz::WriteBoxFile("/mnt/vod_tarn/audio123456789.dat", f[1]);
    Read_AudioEffect_Setting();
    Check(fuzz::ReadBoxFile("/mnt/vod_tarn/audio_effect.dat").size() >= sizeof(AudioEffect_Information),
          "audio effect file not whole");
}

void factory_password(std::string_view bytes) {
    fuzz::WriteBoxFile(kFactoryPasswordFile, bytes);
    chmod(Box_Path(kFactoryPasswordFile).c_str(), 0600);
    const int r = Read_Factory_Password();
    Check(strlen(Password) == 6 && digits(Password, 6), "factory password not six digits");
    // The bytes are compared only when the reader returned 0; for other results just the six-digit
    // form above is required.
    Check(r != 0 || memcmp(Password, bytes.data(), 6) == 0, "a usable password not taken");
}

void codes(std::string_view bytes) {
    auto f = fuzz::Cut(bytes, 2);
    fuzz::WriteBoxFile(kServiceCodeFile, f[0]);
    fuzz::WriteBoxFile(kRandomPlayCodeFile, f[1]);
    Read_Service_Codes();
    Check(strlen(g_Service_Code) == 8 && digits(g_Service_Code, 8), "service code not eight digits");
    Check(strlen(g_Random_Play_Code) == 5 && digits(g_Random_Play_Code, 5), "random play code not five digits");
}

void version(std::string_view bytes) {
    fuzz::WriteBoxFile("/mnt/vod_tarn/Version.txt", bytes);
    Check(Read_HDD_Ver() == 1, "Version.txt not read");
    Check(memchr(HDD_VER, 0, sizeof HDD_VER) != nullptr, "version text unterminated");
    // Compares only as many bytes as the text has, so a version cut short to fit passes, and so
    // does an empty one.
    Check(memcmp(HDD_VER, bytes.data(), strnlen(HDD_VER, sizeof HDD_VER)) == 0, "version text not the file's");
}

void message(std::string_view bytes) {
    fuzz::WriteBoxFile("/mnt/vod_tarn/message.txt", bytes);
    Check(Read_Message() == 1, "message.txt not read");
    // line is a reference to an array, so sizeof gives the full row and the search stays inside
    // it.
    for (const auto& line : Message) Check(memchr(line, 0, sizeof line) != nullptr, "a message line unterminated");
}

void palmip(std::string_view bytes) {
    remove("/tmp/shell.log");
    fuzz::WriteBoxFile("/mnt/prog_tarn/palmip.txt", bytes);
    // A known valid start value: the address check also holds if the reader keeps it, and no
    // address from an earlier input can remain.
    strcpy(host_ip, "0.0.0.0");
    Set_Eth0_From_Palmip();
    Check(Is_Dotted_IPv4(host_ip), "host address not a dotted IPv4 address");
    // Every command line the address reached has one address word in it.
    const std::string log = fuzz::ReadBoxFile("/tmp/shell.log");
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(at, end - at);
        // rfind with position 0 is a prefix test. The whole line is then compared, so one extra
        // word after the address fails.
        if (line.rfind("'ioctl' 'SIOCSIFADDR'", 0) == 0)
            Check(line == "'ioctl' 'SIOCSIFADDR' 'eth0' '" + std::string(host_ip) + "'",
                  "an address request with more than the address");
        at = end + 1;
    }
}

void mp3_lists(std::string_view bytes) {
    auto f = fuzz::Cut(bytes, 2);
    fuzz::WriteBoxFile(kMp3Dir, f[0]);
    fuzz::WriteBoxFile(kMp3Files, f[1]);
    Read_MP3Background();
    // Each counted entry must be backed by nine bytes of the list: a 20-byte file allows at most
    // 2, since 3 * 9 = 27.
    Check(g_mp3bg_count <= 200 && size_t(g_mp3bg_count) * 9 <= f[1].size(), "background count out of range");
    Check(memchr(g_mp3bg_path, 0, sizeof g_mp3bg_path) != nullptr, "background folder unterminated");
}

void disks(std::string_view bytes) {
    remove("/tmp/shell.log");
    auto f = fuzz::Cut(bytes, 3);
    fuzz::WriteBoxFile("/proc/partitions", f[0]);
    fuzz::WriteBoxFile("/etc/mtab", f[1]);
    fuzz::WriteBoxFile("/tmp/mount_count", f[2]);
    // Both are reset so that the full count cannot rest on what the previous input's disks left
    // behind.
    check_partition = 0;
    mount_count_mtime = {0, 0};
    const int full = Get_MountCount(1);
    Check(full >= 0 && full <= 16 && full == g_MountCount, "disk count out of range");
    // Only the range is checked here; the quick count need not equal the full one.
    const int quick = Get_MountCount(0);
    Check(quick >= 0 && quick <= 16, "stored disk count out of range");
}

void flash_checksum(std::string_view bytes) {
    fuzz::WriteBoxFile("/mnt/vod_tarn/kernel.img.sha256", bytes);
    const std::string sum = Flash_Image_Checksum("/mnt/vod_tarn/kernel.img");
    if (sum.empty()) return;
    Check(sum.size() == 64 && bytes.size() >= 64, "a checksum that is not 64 digits");
    for (size_t i = 0; i < 64; ++i) {
        // Capital hex digits are expected in lower case, so 'B' becomes 'b'. A 'G' stays as it is
        // and fails the digit test below.
        const char c = bytes[i] >= 'A' && bytes[i] <= 'F' ? char(bytes[i] - 'A' + 'a') : bytes[i];
        Check(sum[i] == c && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')), "checksum not the file's digits");
    }
}

void private_password(std::string_view bytes) {
    const char path[] = "/mnt/vod_tarn/password123456789.dat";
    fuzz::WriteBoxFile(path, bytes);
    // Cleared so that a password left from an earlier input cannot satisfy the checks.
    memset(Private_Password, 0, sizeof Private_Password);
    Read_Private_Password();
    Check(strlen(Private_Password) == 6 && digits(Private_Password, 6), "setup password not six digits");
    // Only the first six bytes decide: "123456x" is usable, "12345" is not and calls for the
    // current Password instead.
    const bool usable = bytes.size() >= 6 && digits(bytes.data(), 6);
    Check(memcmp(Private_Password, usable ? bytes.data() : Password, 6) == 0, "setup password not the file's or the default");
    Check(fuzz::ReadBoxFile(path).substr(0, 6) == Private_Password, "setup password file not what is used");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    // The position in this table is the number in the list at the top, so keep the two in step.
    // Byte 17 picks 17 % 15 = 2, setup_common. Adding an entry changes the divisor, and with it
    // the reader that saved inputs with a first byte of 15 or more reach.
    void (*const readers[])(std::string_view) = {basic,    setup_own, setup_common, volume,    bbe,
                                                 audio_effect, factory_password, codes, version, message,
                                                 palmip,   mp3_lists, disks,        flash_checksum, private_password};
    constexpr size_t kReaders = sizeof readers / sizeof readers[0];
    readers[data[0] % kReaders](fuzz::Bytes(data + 1, size - 1));
    return 0;
}
