// Settings files under /mnt/vod_tarn named with the serial number: the basic
// settings, SetupData with the box-wide setup.dat fallback, the system volume,
// the factory reset, the skin directories and the MP3 background list.
#include <dirent.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "player/player.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

SetupData g_SetupData;
BasicSetting g_basic_setting;

int max_volume = 'F';
int ir_type = 1;
int ShowSongcount = 2;
uint8_t use787 = 0;
char HS_Num[4] = "200";
char MP_Start[3] = "03";
char MP_Delay[3] = "05";
int VGA_TimeOut = 60000;
int VGA_MP_Delay = 5000;

int g_SystemVolume = 100;
std::atomic<int> g_org_volume{100};

uint8_t VGA_BG[128];
uint8_t g_VGA_BG_Count;
char g_mp3bg_path[256];
char g_mp3_save_name[600];
uint16_t g_mp3bg_count;

std::mutex g_settings_lock;

Settings_View Settings_Read_View() {
    std::lock_guard<std::mutex> hold(g_settings_lock);
    const BasicSetting& b = g_basic_setting;
    return Settings_View{g_SetupData.VGA_ShowMsg, b.wifi_ap_mode, b.bg_video_clock,
                         b.play_list_24,          b.score_on,     b.lowest_score};
}

namespace {

// Whole-record reloads go in under the settings lock (the strip thread reads).
void publish_basic(const BasicSetting& b) {
    std::lock_guard<std::mutex> hold(g_settings_lock);
    g_basic_setting = b;
}
void set_audio_effect(char effect) {
    std::lock_guard<std::mutex> hold(g_settings_lock);
    g_basic_setting.Audio_EffectFlag = effect;
}

const char kDataDir[] = "/mnt/vod_tarn";

void settings_path(char* out, size_t size, const char* name, const char* ext) {
    snprintf(out, size, "%s/%s%s%s", kDataDir, name, SN, ext);
}

// ---- BasicSetting ------------------------------------------------------------

// The values of a newly made file; bytes 18 and 23 keep what memory holds.
void basic_defaults(BasicSetting& b) {
    b.system_language = '2';
    b.controler = '1';
    b.SingerPixFlag = '1';
    b.Audio_EffectFlag = '0';
    b.Audio_EffectRecordFlag = '0';
    b.next_song_message = '1';
    b.play_list_24 = '0';
    b.byte7 = 'c';
    b.song_volume_mode = '0';
    b.peripheral_device = '1';
    b.amplifier_volume = '0';
    b.input_device = 0;
    b.basic_choice = 1;
    b.personal_message = 0;
    b.score_on = 0;
    b.lowest_score = 'K';
    b.wifi_password_flag = 1;
    b.byte17 = 1;
    b.wifi_ap_mode = 1;
    b.bg_video_clock = 1;
    b.bg_video_choice = 0;
    b.TV_format = 0;
    b.cloud_songs = 0;
}

// The checks of a read, in the order the bytes are checked.
void check_basic(BasicSetting& b) {
    if (b.controler < '0' || b.controler > '1') {
        printf("error controler\n");
        b.controler = '1';
    }
    if (b.SingerPixFlag < '0' || b.SingerPixFlag > '1') {
        printf("error SingerPixFlag\n");
        b.SingerPixFlag = '1';
    }
    if (b.Audio_EffectRecordFlag < '0' || b.Audio_EffectRecordFlag > '2') {
        printf("error Audio_EffectRecordFlag\n");
        b.Audio_EffectRecordFlag = '0';
    }
    if (b.peripheral_device < '0' || b.peripheral_device > '3') {
        printf("error peripheral_device\n");
        b.peripheral_device = '1';
    }
    b.amplifier_volume = '0';
    if (b.input_device > 1) b.input_device = 0;
    if (b.basic_choice > 2) b.basic_choice = 1;
    if (b.byte17 > 1) b.byte17 = 1;
    if (b.classic_main_mode > 3) b.classic_main_mode = 0;
    if (b.wifi_ap_mode > 1) b.wifi_ap_mode = 0;
    if (b.bg_video_clock > 1) b.bg_video_clock = 1;
    if (b.TV_format > 5) b.TV_format = 0;
    else if (b.TV_format >= 1 && b.TV_format <= 3) b.TV_format = 4;
    if (b.personal_message > 1) b.personal_message = 0;
    if (b.score_on > 1) b.score_on = 0;
    if (uint8_t(b.lowest_score) > 'K') b.lowest_score = 'K';
}

uint8_t volume_mode_command(const BasicSetting& b) { return uint8_t(102 + uint8_t(b.song_volume_mode)); }

// ---- SetupData ---------------------------------------------------------------

void bad_value(const char* name, unsigned value, const char* then) {
    printf("Error g_SetupData.%s(%x)\n", name, value);
    if (then) printf("%s\n", then);
}

void check_on_off(char& field, const char* name) {
    if (field != '0' && field != '1') {
        bad_value(name, uint8_t(field), "Set to OFF");
        field = '0';
    }
}

void check_setup(SetupData& s, char highest_language) {
    if (s.Language < '0' || s.Language > highest_language) {
        bad_value("Language", uint8_t(s.Language), "Set to Simplified Chinese");
        s.Language = '0';
    }
    check_on_off(s.Beverage_Flag, "Beverage_Flag");
    if (s.Play99999_Flag != '0' && s.Play99999_Flag != '1') s.Play99999_Flag = '1';
    check_on_off(s.VGA_ShowMsg, "VGA_ShowMsg");
    check_on_off(s.VGA_MonitorProtect, "VGA_MonitorProtect");
    if (s.VGA_MP_STime > 99) {
        bad_value("VGA_MP_STime", s.VGA_MP_STime, "Set to 99");
        s.VGA_MP_STime = 99;
    } else if (s.VGA_MP_STime == 0) {
        bad_value("VGA_MP_STime", s.VGA_MP_STime, nullptr);
        s.VGA_MP_STime = 3;
    }
    if (s.VGA_MP_Delay > 99) {
        bad_value("VGA_MP_Delay", s.VGA_MP_Delay, "Set to 99");
        s.VGA_MP_Delay = 99;
    } else if (s.VGA_MP_Delay < 5) {
        bad_value("VGA_MP_Delay", s.VGA_MP_Delay, nullptr);
        s.VGA_MP_Delay = 5;
    }
    check_on_off(s.VolumeControl, "VolumeControl");
    check_on_off(s.ChangeIR, "ChangeIR");
    check_on_off(s.Bill_Flag, "Bill_Flag");
    if (s.max_volume != '<' && s.max_volume != 'F' && s.max_volume != 'P') {
        bad_value("max_volume", uint8_t(s.max_volume), "Set to default ");
        s.max_volume = 'F';
    }
    if (s.ir_type != 1 && s.ir_type != 2) {
        bad_value("ir_type", s.ir_type, "Set to default ");
        s.ir_type = 1;
    }
    if (s.ShowSongcount != 1 && s.ShowSongcount != 2) {
        bad_value("ShowSongcount", s.ShowSongcount, "Set to default ");
        s.ShowSongcount = 1;
    }
    if (s.Define_787 > 1) {
        bad_value("Define_787", s.Define_787, "Set to default ");
        s.Define_787 = 0;
    }
    uint32_t hot = Hot_Song_Num_Get(s);
    if (hot > 200) {
        printf("Error g_SetupData.Hot_Song_Num %u\n", hot);
        printf("Set to default \n");
        Hot_Song_Num_Set(s, 200);
    }
}

void companions_from_record(const SetupData& s) {
    max_volume = uint8_t(s.max_volume);
    ir_type = s.ir_type;
    ShowSongcount = s.ShowSongcount;
    use787 = s.Define_787;
    snprintf(HS_Num, sizeof HS_Num, "%.3u", Hot_Song_Num_Get(s) % 1000);
    snprintf(MP_Start, sizeof MP_Start, "%.2d", s.VGA_MP_STime % 100);
    snprintf(MP_Delay, sizeof MP_Delay, "%.2d", s.VGA_MP_Delay % 100);
}

// Bytes 5, 6 and 16-19 from the texts of the setup pages.
void times_from_companions(SetupData& s) {
    if (strcmp(MP_Start, "00") == 0) strcpy(MP_Start, "03");
    Hot_Song_Num_Set(s, uint32_t(atoi(HS_Num)));
    s.VGA_MP_STime = uint8_t(atoi(MP_Start));
    int delay = atoi(MP_Delay);
    if (delay < 5) {
        delay = 5;
        strcpy(MP_Delay, "05");
    }
    s.VGA_MP_Delay = uint8_t(delay);
}

// ---- Skins -------------------------------------------------------------------

bool is_skin_name(const char* name) {
    if (strlen(name) < 4 || strncmp(name, "img", 3) != 0) return false;
    for (const char* p = name + 3; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

}  // namespace

// ---- BasicSetting ------------------------------------------------------------

int Read_BasicSetting() {
    char path[256];
    settings_path(path, sizeof path, "basicsetting", ".dat");
    const char audio_effect = g_basic_setting.Audio_EffectFlag;
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("can't find %s file, create default\n", path);
        BasicSetting b = g_basic_setting;
        basic_defaults(b);
        b.wifi_password_flag = 0;
        b.classic_main_mode = 0;
        if (Write_File_Atomic(path, &b, sizeof b) != 0) {
            printf("create default %s fail!!\n", path);
            return -1;
        }
        publish_basic(b);
        Write_COM2(volume_mode_command(b));
        Host_SleepMs(2);
        f = Fopen_Regular_File(path);
        if (!f) {
            printf("read %s fail !!!\n", path);
            return -1;
        }
    }
    struct stat st;
    if (Box_fstat(fileno(f), &st) != 0 || st.st_size != long(sizeof(BasicSetting))) {
        fclose(f);
        Create_DefaultBasicSetting();
        set_audio_effect(audio_effect);
        return 0;
    }
    BasicSetting b;
    if (fread(&b, 1, sizeof b, f) != sizeof b) {
        fclose(f);
        printf("read %s fail !!!\n", path);
        return -1;
    }
    check_basic(b);
    publish_basic(b);
    Write_COM2(volume_mode_command(b));
    Host_SleepMs(2);
    fclose(f);
    set_audio_effect(audio_effect);
    if (g_basic_setting.TV_format >= 5) Write_File_Atomic("/tmp/format_480i", "", 0);
    Read_BoxK5RKeyValue();
    return 0;
}

int Create_DefaultBasicSetting() {
    char path[256];
    settings_path(path, sizeof path, "basicsetting", ".dat");
    BasicSetting b = g_basic_setting;
    basic_defaults(b);
    if (Write_File_Atomic(path, &b, sizeof b) != 0) {
        printf("create default %s fail!!\n", path);
        return -1;
    }
    publish_basic(b);
    return 0;
}

int Save_BasicSetting() {
    char path[256];
    settings_path(path, sizeof path, "basicsetting", ".dat");
    // The audio-effect switch lives in memory only.
    BasicSetting b = g_basic_setting;
    b.Audio_EffectFlag = '0';
    if (Write_File_Atomic(path, &b, sizeof b) != 0) {
        KX20_LOG(1, "save %s fail", path);
        return -1;
    }
    return 0;
}

// ---- SetupData ---------------------------------------------------------------

namespace {
int open_setup(SetupData& s);
}  // namespace

// The record is made in a copy and put in place in one step under the settings
// lock, so the strip thread never reads it half made.
int Open_Setup() {
    SetupData s = g_SetupData;
    const int r = open_setup(s);
    std::lock_guard<std::mutex> hold(g_settings_lock);
    g_SetupData = s;
    return r;
}

namespace {

int open_setup(SetupData& s) {
    // The basic settings' language byte is not checked where it is read.
    s.Language = g_basic_setting.system_language;
    if (s.Language < '0' || s.Language > '3') {
        bad_value("Language", uint8_t(s.Language), "Set to Simplified Chinese");
        s.Language = '0';
    }
    s.Beverage_Flag = '0';
    s.Play99999_Flag = '0';
    s.VGA_ShowMsg = '1';
    s.VGA_MonitorProtect = '1';
    s.VGA_MP_STime = 3;
    s.VGA_MP_Delay = 5;
    s.VGA_BG = 2;
    s.VolumeControl = '1';
    s.ChangeIR = '0';
    s.Bill_Flag = '0';
    s.max_volume = char(max_volume);
    s.ir_type = uint8_t(ir_type);
    s.ShowSongcount = s.ChangeIR == '1' ? 1 : 2;
    s.Define_787 = use787;
    Hot_Song_Num_Set(s, uint32_t(atoi(HS_Num)));
    strcpy(MP_Start, "03");
    strcpy(MP_Delay, "05");

    char path[256];
    settings_path(path, sizeof path, "setup", ".dat");
    bool recreate = true;
    FILE* f = Fopen_Regular_File(path);
    if (f) {
        struct stat st;
        if (Box_fstat(fileno(f), &st) != 0 || st.st_size != long(sizeof(SetupData))) {
            printf("aaa=%s format unknown\n", path);
        } else {
            SetupData r;
            if (fread(&r, 1, sizeof r, f) == sizeof r) {
                printf("Use %s\n", path);
                s = r;
                check_setup(s, '3');
                s.VGA_BG = s.Language == '0' ? 2 : 0;
                companions_from_record(s);
                fclose(f);
                return 0;
            }
            // A damaged file is kept; setup.dat serves this start.
            printf("Error while reading %s\n", path);
            recreate = false;
        }
        fclose(f);
    }
    if (recreate) {
        times_from_companions(s);
        s.Define_787 = use787;
        s.max_volume = char(max_volume);
        s.ir_type = uint8_t(ir_type);
        ShowSongcount = s.ChangeIR == '1' ? 1 : 2;
        s.ShowSongcount = uint8_t(ShowSongcount);
        s.VGA_BG = 2;
        if (Write_File_Atomic(path, &s, sizeof s) != 0) printf("Error while writing %s\n", path);
    }

    char common[256];
    snprintf(common, sizeof common, "%s/setup.dat", kDataDir);
    f = Fopen_Regular_File(common);
    if (!f) {
        if (Write_File_Atomic(common, &s, sizeof s) != 0) {
            printf("Can't create %s\n", common);
            return -1;
        }
        printf("%s created\n", common);
        return 0;
    }
    SetupData r;
    if (fread(&r, 1, sizeof r, f) == sizeof r) {
        s = r;
        check_setup(s, '2');
        s.VGA_BG = 2;
        companions_from_record(s);
    }
    fclose(f);
    return 0;
}

}  // namespace

int Save_Setup() {
    SetupData& s = g_SetupData;
    times_from_companions(s);
    VGA_TimeOut = s.VGA_MP_STime * 60000;
    VGA_MP_Delay = s.VGA_MP_Delay * 1000;
    s.Define_787 = use787;
    s.max_volume = char(max_volume);
    s.ir_type = uint8_t(ir_type);
    if (s.ChangeIR == '1') {
        s.ShowSongcount = 1;
        ShowSongcount = 1;
    } else {
        s.ShowSongcount = uint8_t(ShowSongcount);
    }
    char path[256];
    settings_path(path, sizeof path, "setup", ".dat");
    int rc = 0;
    if (Write_File_Atomic(path, &s, sizeof s) != 0) {
        printf("Error while writing %s\n", path);
        rc = -1;
    }

    // The language may have changed: fonts, then the notices that are up.
    Close_FNT();
    Open_FNT();
    if (F9_Flag == 1 || Multi_PublicPlayFlag) QVShow_Public();
    if (ForService_Flag) {
        TV_FillSurface(470, 110, 124, 38, 0xff00fe00);
        show_str32(475, 113, 0xFFFFFFFF, 0xFF000000, Tvset_service[0] ? Tvset_service[0] : "");
    }
    if (g_paused_flag) QVShow_Pause();
    if (MuteFlag == 1) QVShow_Mute();
    return rc;
}

// ---- System volume -----------------------------------------------------------

int Read_SystemVolume() {
    char path[256];
    settings_path(path, sizeof path, "volume", ".txt");
    FILE* f = Fopen_Regular_File(path);
    if (f) {
        // A number is a few characters: a huge file is not scanned to its end.
        char text[32] = {0};
        size_t got = fread(text, 1, sizeof text - 1, f);
        text[got] = 0;
        int v;
        if (sscanf(text, "%d", &v) == 1) {
            if (v < 0) v = 0;
            else if (v > 100) v = 100;
            else if (v % 5) v = 5 * (v % 5);
            g_SystemVolume = v;
        }
        fclose(f);
        g_BBEVolume = Multi_PublicPlayFlag == 1 ? Multi_PublicPlayVolume : g_SystemVolume;
        g_org_volume = g_SystemVolume;
        return 0;
    }
    g_SystemVolume = 100;
    char text[8];
    snprintf(text, sizeof text, "%.3d", g_SystemVolume);
    int rc = Write_File_Atomic(path, text, strlen(text));
    if (rc == -1) printf("Can't create %s\n", path);
    else if (rc != 0) printf("Error while updating volume setting file\n");
    g_org_volume = 100;
    return rc == 0 ? 0 : -1;
}

void setup_BBE_Volume_control_dummy() {
    Uart_Set_BBE_Volume_dummy(g_BBEVolume / 5);
    KX20_LOG(3, "[Use volume %d] BBE-VOL = %d", g_BBEVolume.load(), g_BBEVolume / 5);
    Host_SleepMs(10);
}

// ---- Factory reset -----------------------------------------------------------

void QVReset_System_Setting() {
    char path[256];

    const char play_list_24 = g_basic_setting.play_list_24;
    settings_path(path, sizeof path, "basicsetting", ".dat");
    Box_unlink(path);
    Read_BasicSetting();
    {
        std::lock_guard<std::mutex> hold(g_settings_lock);
        g_basic_setting.play_list_24 = play_list_24;
    }

    PlayList_Set_Limit_From_Settings();
    Write_COM2(146);
    Host_SleepMs(2);
    Write_COM2(play_list_24 == '1' ? 170 : 187);
    Save_BasicSetting();

    settings_path(path, sizeof path, "setup", ".dat");
    Box_unlink(path);
    Open_Setup();

    settings_path(path, sizeof path, "volume", ".txt");
    Box_unlink(path);
    g_SystemVolume = 100;
    if (Write_File_Atomic(path, "", 0) != 0) printf("Can't create %s\n", path);
    g_BBEVolume = 100;
    g_org_volume = 100;

    // The playing entry, read under the play-list lock.
    PlayList_Lock();
    uint8_t own = 0x20;
    if (F9_Flag == 0 && g_cur_point >= 0 && g_cur_point < PLAY_LIST_SLOTS) own = g_Play_List[g_cur_point].private_volume;
    PlayList_Unlock();
    if (own != 0x20 && own < g_BBEVolume) g_BBEVolume = own;
    if (g_BBEVolume > 100) g_BBEVolume = 100;
    setup_BBE_Volume_control_dummy();

    Box_unlink("/mnt/vod_tarn/BBE.dat");
    Read_BBESetting();

    settings_path(path, sizeof path, "password", ".dat");
    Box_unlink(path);
    Read_Factory_Password();

    ReadVGACoordinate();

    Multi_PublicPlayFlag = 1;
    Multi_PublicPlayVolume = 100;
    Save_PublicSetting(1);
}

// ---- Skins and MP3 backgrounds -----------------------------------------------

int Read_DIR(const char* directory) {
    g_VGA_BG_Count = 0;
    DIR* d = Box_opendir(directory);
    if (!d) {
        printf("Can't read %s directory information\n", directory);
        return -1;
    }
    while (g_VGA_BG_Count < 128) {
        struct dirent* e = readdir(d);
        if (!e) break;
        if (!is_skin_name(e->d_name)) continue;
        char path[512];
        snprintf(path, sizeof path, "%s/%s", directory, e->d_name);
        struct stat st;
        if (Box_stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        ++g_VGA_BG_Count;
    }
    // The skins are numbered from 1 without gaps.
    for (int i = 0; i < g_VGA_BG_Count; ++i) VGA_BG[i] = uint8_t(i + 1);
    if (g_VGA_BG_Count == 0 || g_SetupData.VGA_BG >= g_VGA_BG_Count) g_SetupData.VGA_BG = 0;
    closedir(d);
    Read_MP3Background();
    return 0;
}

int Read_MP3Background() {
    const char fallback[] = "/mnt/vod_tarn/mp3bg";
    FILE* f = Fopen_Regular_File("/mnt/vod_tarn/kx20/data/mp3bgdir.txt");
    if (f) {
        size_t n = fread(g_mp3bg_path, 1, sizeof g_mp3bg_path - 1, f);
        g_mp3bg_path[n] = 0;
        fclose(f);
    } else {
        snprintf(g_mp3bg_path, sizeof g_mp3bg_path, "%s", fallback);
    }
    g_mp3bg_count = 0;
    f = Fopen_Regular_File("/mnt/vod_tarn/kx20/data/mp3bgfile.txt");
    if (!f) {
        snprintf(g_mp3bg_path, sizeof g_mp3bg_path, "%s", fallback);
        return 0;
    }
    char line[9];
    for (int lines = 0; lines < 200 && fread(line, 1, sizeof line, f) == sizeof line; ++lines) {
        char clip[300];
        snprintf(clip, sizeof clip, "%s/%.3s.m2v", g_mp3bg_path, line);
        if (!Box_Exists(clip)) continue;
        memcpy(g_mp3_save_name + 3 * g_mp3bg_count, line, 3);
        ++g_mp3bg_count;
    }
    fclose(f);
    return 0;
}
