// The phone remote's sound operations: effect levels, scene sounds and the
// external amplifier box driven with the learned amplifier-remote codes.
#include <stdint.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "network/palm.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

struct Scene {
    int op, scene, item, icon;
};
constexpr Scene kScenes[5] = {{48, 1, 13, 0}, {49, 5, 17, 4}, {50, 4, 16, 3}, {51, 3, 15, 2}, {52, 2, 14, 1}};

struct Amplifier {
    int op, code, tip, width, text_x;
    uint8_t key;  // written into Box_IR when the box cannot be used; 0 none
};
constexpr Amplifier kAmplifier[7] = {
    {128, 0, 21, 154, 475, 0}, {129, 1, 24, 154, 475, 0}, {138, 2, 30, 138, 507, 0}, {139, 3, 33, 138, 507, 0},
    {134, 4, 36, 138, 507, 80}, {136, 5, 39, 138, 507, 112}, {135, 6, 42, 138, 507, 76},
};
constexpr int kTipVolumeOff = 27;

}  // namespace

void Palm_Scene_Step(int op) {
    if (g_pip_status == 2) return;
    for (const Scene& s : kScenes) {
        if (s.op != op) continue;
        if (g_SetupData.VGA_BG == 2) {
            VGA_3th_CHANGJING_init(0);
            VGA_3th_ChangJing_deal(s.scene);
        } else {
            // Opened only when closed: the toggle would close a main page on show.
            if (g_other_pop_flag == 0) KX20_VGA_Init_Other(0);
            g_other_pop_flag = 4;
            g_item_range = 1;
            g_item_index = s.item;
            KX20_Show_Light_Other_Ico(4, s.icon);
            KX20_VGA_Proc_Other();
        }
        return;
    }
}

void Palm_Level_Step(int op) {
    if (op < 106 || op > 115) return;
    Sound_Level_Step((op - 106) / 2, op % 2 == 0);
}

void Palm_Amplifier_Step(int op) {
    const Amplifier* a = nullptr;
    for (const Amplifier& x : kAmplifier)
        if (x.op == op) a = &x;
    if (!a) return;
    if (g_basic_setting.peripheral_device != '3') {
        if (a->key) Box_IR = a->key;
        return;
    }
    const bool volume = op == 128 || op == 129;
    {
        // The probe, the answer's wait and the code are one sequence on the port.
        Serial_Sequence seq(Serial_Port::Amplifier);
        const bool answered = Amplifier_Probe(seq);
        if (a->key && !answered) {
            Box_IR = a->key;
            return;
        }
        if (volume && g_basic_setting.amplifier_volume == '0') {
            Show_Sound_Tip(170, a->text_x, VGA_Tip1_Text(kTipVolumeOff));
            return;
        }
        Host_SleepUs(1);
        Amplifier_Write_Code(seq, a->code);
    }
    Show_Sound_Tip(a->width, a->text_x, VGA_Tip1_Text(a->tip));
}
