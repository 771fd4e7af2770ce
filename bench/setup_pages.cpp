// Drawing one basic-settings sub-page of the setup menu (the panel, the title,
// the page number, five rows with their arrows and values, the hint line)
// beside its floor in the same run: one fill of the whole OSD plus the same
// texts drawn alone at the same places. The summary prints page / floor; the
// goal is 1.5x at most.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "font_maker.h"
#include "host.h"
#include "bench_fonts.h"
#include "ratio_reporter.h"
#include "setup/setup.h"
#include "tv/tv.h"

namespace {

struct Setup {
    BenchFontRoot box{"setup_pages", "系统基本设置歌星图片功放音量音效记录恢复下曲提示开关出厂值自订"};
    Setup() {
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        Open_FNT();
        g_SetupData.Language = '0';
        Change_Message();
        snprintf(SN, sizeof SN, "%s", "123456789");
        g_basic_setting.SingerPixFlag = '1';
        g_basic_setting.amplifier_volume = '0';
        g_basic_setting.Audio_EffectFlag = '0';
        g_basic_setting.Audio_EffectRecordFlag = '0';
        g_basic_setting.next_song_message = '1';
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

constexpr uint32_t kPanel = 0xFF0080C0, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF,
                   kRed = 0xFFFF0000, kGrey = 0xFF7F7F7F;

void Page_Draw(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        Need_ReadBasicSettingFlag = 1;  // the record in memory, as after the first drawing
        SetupPageFlag = 4;
        SetupIChoiceCount = 1;
        Show_SystemBasicSetting_Menu(2);
        benchmark::ClobberMemory();
    }
}

// The same texts alone over one fill of the whole screen.
void Page_Floor(benchmark::State& state) {
    setup();
    const char* on = ON_OFF_MSG[0];
    const char* off = ON_OFF_MSG[1];
    for (auto _ : state) {
        TV_FillSurface(0, 0, 720, 480, kPanel);
        const char* title = Main_Setup_Menu[3] + 2;
        show_str48(uint16_t(360 - 12 * int(strlen(title))), 85, kRed, kWhite, title);
        show_str32(580, 95, kBlue, kWhite, "2/5");
        for (int row = 1; row <= 5; ++row) {
            const int y = 140 + 55 * (row - 1);
            const bool grey = row >= 2 && row <= 4;
            show_str48(120, uint16_t(y), row == 1 ? kBlue : grey ? kGrey : kWhite, row == 1 ? kWhite : kBlack,
                       System_BasicSetingMenu[5 + row - 1]);
            show_str48(360, uint16_t(y), grey ? kGrey : kWhite, kBlack, "->");
        }
        show_str48(440, 140, kWhite, kBlack, on);
        show_str48(440, 195, kGrey, kBlack, on);
        show_str48(440, 250, kGrey, kBlack, off);
        show_str48(410, 305, kGrey, kBlack, Audio_Effect[0]);
        show_str48(440, 360, kWhite, kBlack, SetupValue3[1]);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Page_Draw);
BENCHMARK(Page_Floor);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Page"}, "_Draw", "_Floor", "page / floor", 1.5);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
