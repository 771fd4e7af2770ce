// The input record, the touch ring and the input snapshot that folds every raw
// input of the box into one key per main-loop turn.
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>

#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_ir_input.h"
#include "tv/tv.h"

KernelToUser g_Kernel_To_User;
KernelToUser g_Tmp;
int16_t DataX_Buf[TOUCH_RING_SIZE];
int16_t DataY_Buf[TOUCH_RING_SIZE];
uint8_t DataFlag_Buf[TOUCH_RING_SIZE];
uint8_t DataFlag1_Buf[TOUCH_RING_SIZE];
uint8_t DataFlag2_Buf[TOUCH_RING_SIZE];
int g_current_save_index;
int g_current_read_index;

std::atomic<uint8_t> Box_IR;
uint8_t Box_Key_Borad;
uint8_t Box_SN[2];
volatile uint8_t Box_Mouse[3];
uint8_t Box_Wall_Borad;
uint8_t Box_Study_Data[4];
uint8_t Box_Fire;
uint8_t Box_Reset_Flag;
int16_t DataX = -1, DataY = -1;
uint8_t DataFlag, DataFlag1, DataFlag2;
uint8_t PIC_Magic[13];
uint8_t RTC_TIME[7];
volatile uint8_t Usb_Mouse[5];
std::atomic<int> I2C_ConnectFlag;
volatile int ForService_Flag;

char SN[10];
char PIC_NAME[5];
uint8_t g_PICMajorVersion, g_PICMinorVersion;

NEXUS_IrInputHandle irHandle;

// Remotes with custom code 0xF20D: data byte -> KeyCode.
const KeyPair IR_F20D_Table[43] = {
    {2, 74},  {3, 70},  {8, '8'},  {9, '9'},  {10, 30}, {11, '7'}, {12, '5'}, {13, '6'}, {14, 23},
    {15, '4'}, {16, '2'}, {17, '3'}, {19, '1'}, {20, 8},  {21, 73}, {22, 1},   {23, 26},  {24, 5},
    {25, 95}, {27, 17}, {28, 68},  {29, 69},  {30, 13}, {31, 64}, {64, 12},  {66, 2},   {67, 80},
    {68, 72}, {69, 76}, {71, 75},  {72, 7},   {73, 71}, {75, 120}, {76, 16}, {77, '0'}, {79, 119},
    {80, 4},  {81, 10}, {84, 66},  {85, 79},  {88, 77}, {89, 13}, {92, 93},
};

// Wall-mounted key board: code -> KeyCode, searched in this order.
const KeyPair WallBoardToNormallKey[23] = {
    {68, 14}, {79, 25}, {84, 4},   {17, 2},   {19, 3},   {9, 79},  {11, 75}, {69, 124},
    {71, 69}, {78, 89}, {64, 27},  {65, 24},  {66, 126}, {67, 125}, {39, 39}, {5, 123},
    {21, 80}, {139, 112}, {12, 113}, {10, 114}, {6, 115}, {7, 116},  {8, 117},
};

namespace {
std::mutex g_input_mutex;
}

void Input_Lock() { g_input_mutex.lock(); }
void Input_Unlock() { g_input_mutex.unlock(); }

void Input_PushTouch(int16_t x, int16_t y, uint8_t f81, uint8_t f82, uint8_t f84) {
    std::lock_guard<std::mutex> lock(g_input_mutex);
    int i = g_current_save_index;
    DataX_Buf[i] = x;
    DataY_Buf[i] = y;
    DataFlag_Buf[i] = f81;
    DataFlag1_Buf[i] = f82;
    DataFlag2_Buf[i] = f84;
    // The writer does not look at the read index: overtaking it empties the ring.
    g_current_save_index = (i + 1) % TOUCH_RING_SIZE;
}

void Copy(KernelToUser* destination, int pop) {
    std::lock_guard<std::mutex> lock(g_input_mutex);
    g_Kernel_To_User.touch_x = -1;
    g_Kernel_To_User.touch_y = -1;
    if (pop > 0 && g_current_read_index != g_current_save_index) {
        int i = g_current_read_index;
        g_Kernel_To_User.touch_x = DataX_Buf[i];
        g_Kernel_To_User.touch_y = DataY_Buf[i];
        g_Kernel_To_User.touch_flag81 = DataFlag_Buf[i];
        g_Kernel_To_User.touch_flag82 = DataFlag1_Buf[i];
        g_Kernel_To_User.touch_flag84 = DataFlag2_Buf[i];
        DataFlag_Buf[i] = 0;
        DataFlag1_Buf[i] = 0;
        DataFlag2_Buf[i] = 0;
        g_current_read_index = (i + 1) % TOUCH_RING_SIZE;
    }
    memcpy(destination, &g_Kernel_To_User, sizeof g_Kernel_To_User);
    memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
}

void KX20_Uart_Read_Datax(const char* file, int line, int pop) {
    KX20_LOG(3, "snapshot for %s:%d", file, line);
    const uint8_t pending = Box_IR;
    Copy(&g_Tmp, pop);

    DataX = g_Tmp.touch_x;
    DataY = g_Tmp.touch_y;
    DataFlag = g_Tmp.touch_flag81;
    DataFlag1 = g_Tmp.touch_flag82;
    DataFlag2 = g_Tmp.touch_flag84;
    memcpy(Box_SN, g_Tmp.sound_box, 2);
    Box_Key_Borad = g_Tmp.key_board;

    if (g_Tmp.service_reset && ForService_Flag) {
        ForService_Flag = 0;
        TV_FillSurface(470, 110, 154, 38, 0xff00fe00);  // over the service-call label
    }

    if (Box_Mouse[0] == 0) {
        for (int i = 0; i < 3; ++i) Box_Mouse[i] = g_Tmp.box_mouse[i];
    }

    Box_Wall_Borad = g_Tmp.wall_board;
    if (Box_Wall_Borad) {
        for (const KeyPair& p : WallBoardToNormallKey) {
            if (p.from == Box_Wall_Borad) {
                Box_IR = p.to;  // replaces a key still pending
                break;
            }
        }
    }
    // Precedence: wall board, a key still unconsumed, the serial key, the IR key.
    if (Box_IR == 0) {
        Box_IR = g_Tmp.serial_key;
        if (Box_IR == 0) Box_IR = g_Tmp.ir_key;
    }
    if (Box_IR != 0 && Box_IR != pending) Host_KeyGiven(Box_IR);

    memcpy(Box_Study_Data, g_Tmp.study_data, 4);
    Box_Fire = g_Tmp.fire;
    Box_Reset_Flag = g_Tmp.service_reset;

    if (SN[0] == 0) memcpy(PIC_Magic, g_Tmp.sn_block, 13);
    if (g_Tmp.clock[5]) memcpy(RTC_TIME, g_Tmp.clock, 7);

    // The mouse thread writes the sample and its ready flag under the same lock.
    std::lock_guard<std::mutex> usb_lock(g_input_mutex);
    if (Usb_Mouse[4] == 1 && Box_Mouse[0] == 0) {
        Usb_Mouse[4] = 0;
        if (Usb_Mouse[3]) {
            // 92 marks a wheel step; the third byte is 1 or 255.
            Box_Mouse[0] = 92;
            Box_Mouse[1] = 0;
            Box_Mouse[2] = Usb_Mouse[3];
        } else {
            Box_Mouse[0] = Usb_Mouse[0];
            Box_Mouse[1] = Usb_Mouse[1];
            Box_Mouse[2] = Usb_Mouse[2];
        }
    }
}

void irCallback(void* context, int) {
    NEXUS_IrInputHandle handle = *static_cast<NEXUS_IrInputHandle*>(context);
    if (!handle) return;
    for (;;) {
        NEXUS_IrInputEvent ev;
        size_t n = 0;
        bool overflow = false;
        if (NEXUS_IrInput_GetEvents(handle, &ev, 1, &n, &overflow) != NEXUS_SUCCESS || n == 0) break;
        if (I2C_ConnectFlag != 1) continue;  // the microcontroller is not in I2C mode yet

        uint16_t custom = ev.code & 0xFFFF;
        uint8_t data = (ev.code >> 16) & 0xFF;
        uint8_t inverted = (ev.code >> 24) & 0xFF;
        if (custom != 0xF708 && custom != 0xF20D) continue;
        if (data + inverted != 0xFF || ev.repeat || Box_IR != 0) continue;

        uint8_t key = data;
        if (custom == 0xF20D) {
            for (const KeyPair& p : IR_F20D_Table) {
                if (p.from == data) {
                    key = p.to;
                    break;
                }
            }
        }
        Input_Lock();
        g_Kernel_To_User.ir_key = key;
        Input_Unlock();
    }
}

int IrInput_Initial() {
    NEXUS_IrInputSettings settings;
    NEXUS_IrInput_GetDefaultSettings(&settings);
    settings.mode = 16;  // NEC codes with their repeat flag
    settings.dataReady.callback = irCallback;
    settings.dataReady.context = &irHandle;
    irHandle = NEXUS_IrInput_Open(0, &settings);
    KX20_LOG(4, "======== IrInput_Initial ========");
    return irHandle ? 0 : -1;
}

void kx20_proc_kb() {
    if (Box_Key_Borad) {
        printf("Box_Key_Borad=%x\n", Box_Key_Borad);
        Box_Key_Borad = 0;
    }
}
