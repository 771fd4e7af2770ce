/*
 * Prepares each TV test with a temporary root, cleared surfaces, reset globals, five songs and an
 * empty play list, and gives it helpers to order songs, send keys and count pixels. The platform
 * and its surfaces are brought up once per process, so state left by one test must be reset in
 * SetUp. Tests change the catalogue and list through the fixture, then read results from the play
 * list or the TV surface. The key-taking thread is separate: a test creates it when code under
 * test waits for the key mailbox to empty.
 */
#include "tv_rig.h"

#include <stdlib.h>
#include <unistd.h>

#include "box_test.h"
#include "core/fonts.h"
#include "player/player_internal.h"

namespace tvtest {

// The full generated fonts, made once for all the TV tests of this build (the
// sanitizer build has no font data of its own): written aside, then renamed in.
std::string FontCache() {
    std::string cache = std::string(KX20_BINARY_DIR) + "/tests/tv_fonts";
    if (access((cache + "/fnt32chs.txt").c_str(), F_OK) == 0) return cache;
    char tmp[] = KX20_BINARY_DIR "/tests/tv_fonts.XXXXXX";
    if (!mkdtemp(tmp)) return cache;
    std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-font/kx20-font")) + " " + Box_ShellQuote(tmp) +
                      " >/dev/null";
    // The rename also fails when another process has already put a filled folder there; the copy
    // made here is then deleted and the existing one used.
    if (system(cmd.c_str()) != 0 || rename(tmp, cache.c_str()) != 0) {
        std::string rm = "rm -rf " + Box_ShellQuote(tmp);
        if (system(rm.c_str()) != 0) return cache;
    }
    return cache;
}

// The thread starts in the initialiser list and uses the other members at once, so t_ must stay
// declared after them.
PlayerStandIn::PlayerStandIn()
    : t_([this] {
          while (!stop_) {
              // Zero means an empty mailbox.
              if (uint8_t k = g_ir_key_received) {
                  if (k == KEY_PAUSE) g_paused_flag = !g_paused_flag;
                  {
                      std::lock_guard<std::mutex> hold(lock_);
                      taken_.push_back(k);
                  }
                  g_ir_key_received = 0;
                  Player_Key_Served();  // acted on, as the player reports it
              }
              usleep(100);
          }
      }) {
    Host_SetClockSpeed(20);
}

PlayerStandIn::~PlayerStandIn() {
    stop_ = true;
    t_.join();
    Host_SetClockSpeed(1000);
}

std::vector<uint8_t> PlayerStandIn::taken() {
    boxtest::WaitFor([] { return g_ir_key_received == 0; }, 2000);
    usleep(1000);  // the key taken last is recorded before the mailbox clears
    std::lock_guard<std::mutex> hold(lock_);
    return taken_;
}

// Fields are padded with spaces and carry no terminator: "Seoul" fills 5 bytes of the name and
// blanks follow. The number must supply 8 bytes; a name is cut at 20.
SongData Record(const char* number, const char* name, char language) {
    SongData r;
    memset(&r, ' ', sizeof r);
    memcpy(r.number, number, 8);
    r.language = language;
    memcpy(r.name, name, strnlen(name, 20));
    r.crlf[0] = '\r';
    r.crlf[1] = '\n';
    return r;
}

void TvRig::SetUp() {
    Host_SetClockSpeed(1000);
    Box_mkdir("/sys/kx20", 0755);
    root_.write("/sys/kx20/hdmi_sink", "connected 720p\n");
    // The generated full fonts of the build.
    boxtest::PlaceTree(root_, FontCache(), "/mnt/vod_tarn/font");
    static bool platform_up = false;
    if (!platform_up) {
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        platform_up = true;
    }
    Open_FNT();
    Language('2');
    // The surfaces outlive a test, so the previous test's pixels would otherwise be counted in
    // this one.
    memset(g_TV_surface_addr, 0, 720 * 480 * 4);
    memset(g_VGA_surface_addr, 0, 1280 * 720 * 4);
    g_SetupFlag = 0;
    SetupPageFlag = 0;
    g_pip_status = 0;
    g_TVtoVGA_Fresh = 0;
    TVMenu = 0;
    MainMenu_Flag = 0;
    Enter_Count = 0;
    Enter_NO[0] = 0;
    SongNOInputted = 0;
    set_service_flag = 0;
    g_paused_flag = 0;
    MuteFlag = 0;
    JOBFlag1 = 0;
    JOBFlagEC = 0;
    Show_Message = 0;
    ForService_Flag = 0;
    g_basic_setting.play_list_24 = '2';
    g_SetupData.Play99999_Flag = '0';
    first_play = 1;
    Catalogue({Record("00012345", "Moon River"), Record("12345678", "Yesterday"),
               Record("00031457", "Random Song"), Record("73519864", "Service Song"),
               Record("00077777", "Seoul", '6')});
    ResetList(200, 0);
}

void TvRig::TearDown() {
    Close_FNT();
    Host_SetClockSpeed(1);
}

void TvRig::Catalogue(const std::vector<SongData>& songs) {
    // g_SongData points into songs_, so resizing songs_ elsewhere could leave the pointer and
    // g_TotalSong stale.
    songs_ = songs;
    g_SongData = songs_.data();
    g_TotalSong = int(songs_.size());
}

void TvRig::ResetList(int limit, int cur) {
    boxtest::ResetPlayList(limit, cur);
    g_ir_key_received = 0;
}

// A failed assertion leaves only this helper; the calling test goes on unless it checks for the
// failure.
void TvRig::Order(const std::vector<const char*>& numbers) {
    for (const char* n : numbers) ASSERT_EQ(1, QVSearch_Song(n, 0)) << n;
}

std::vector<std::string> TvRig::Listed() const {
    std::vector<std::string> out;
    int s = g_cur_point;
    for (int i = 0; i < OrderSongCount; ++i) {
        // The length is given because the number field has no terminator.
        out.emplace_back(g_Play_List[s].number, 8);
        s = PlayList_Next(s);
    }
    return out;
}

void TvRig::Language(char byte) {
    g_SetupData.Language = byte;
    Change_Message();
}

int TvRig::Count(int x, int y, int w, int h, uint32_t colour) const {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += Px(xx, yy) == colour;
    return n;
}

int TvRig::Ink(int x, int y, int w, int h) const {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            uint32_t p = Px(xx, yy);
            n += (p >> 24) == 0xFF && (p >> 16 & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
        }
    return n;
}

// The alpha of the wanted colour is ignored. For a channel of 0xFF, 0xCF still counts and 0xCE
// does not.
int TvRig::Near(int x, int y, int w, int h, uint32_t colour) const {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            uint32_t p = Px(xx, yy);
            bool near = (p >> 24) == 0xFF;
            for (int shift = 0; shift < 24; shift += 8)
                near = near && abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 0x30;
            n += near;
        }
    return n;
}

// Opaque black, 0xFF000000, counts as drawn; only an all-zero pixel does not.
int TvRig::Drawn(int x, int y, int w, int h) const {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += Px(xx, yy) != 0;
    return n;
}

// Digits go to number entry, whereas Press feeds the setup menu.
void TvRig::Keys(const char* digits) {
    for (const char* p = digits; *p; ++p) Proc_NOInput(uint8_t(*p));
}

}  // namespace tvtest
