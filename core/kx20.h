// The chief header of the box program: the input record, the key values and the
// global flags that every subsystem shares, and the core runtime's operations.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <atomic>
#include <mutex>

#include "bdbg.h"
#include "bkni.h"
#include "host_port.h"

// ---------------------------------------------------------------------------
// Logging. Every module logs through dprintf_impl; the sink discards it all, so
// only the plain console prints of the system appear.
void dprintf_impl(const char* file, int line, const char* function, int level, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
#define KX20_LOG(level, ...) dprintf_impl(__FILE__, __LINE__, __func__, (level), __VA_ARGS__)

// ---------------------------------------------------------------------------
// A program mutex held for a scope: waited for in a try-lock loop with a sleep
// of pause_us box microseconds between tries (a safe point), or with pause_us
// 0 by an ordinary blocking lock, and counted as held, so that no thread stops
// holding it.
class Box_Mutex_Hold {
  public:
    Box_Mutex_Hold(pthread_mutex_t* mutex, uint32_t pause_us) : mutex_(mutex) {
        if (pause_us == 0) pthread_mutex_lock(mutex_);
        else
            while (pthread_mutex_trylock(mutex_) != 0) Host_SleepUs(pause_us);
        Host_LockTaken();
    }
    ~Box_Mutex_Hold() {
        pthread_mutex_unlock(mutex_);
        Host_LockReleased();
    }
    Box_Mutex_Hold(const Box_Mutex_Hold&) = delete;
    Box_Mutex_Hold& operator=(const Box_Mutex_Hold&) = delete;

  private:
    pthread_mutex_t* mutex_;
};

// ---------------------------------------------------------------------------
// Input record: what the IR callback, the serial parsers and the I2C data-ready
// handler write, and the input snapshot copies and clears once per turn.
#pragma pack(push, 1)
struct KernelToUser {
    int16_t touch_x;          // 0-1   -1 when no sample was taken this turn
    int16_t touch_y;          // 2-3
    uint8_t touch_flag81;     // 4
    uint8_t touch_flag82;     // 5
    uint8_t touch_flag84;     // 6
    uint8_t sound_box[2];     // 7-8   serial 0x90
    uint8_t key_board;        // 9     front-panel key
    uint8_t box_mouse[3];     // 10-12 buttons, dx, dy
    uint8_t wall_board;       // 13
    uint8_t serial_key;       // 14    serial 0x97
    uint8_t fire;             // 15
    uint8_t study_data[4];    // 16-19 learned amplifier-remote code; [3] != 0: present
    uint8_t service_reset;    // 20
    uint8_t ir_key;           // 21
    uint8_t reserved[11];     // 22-32
    uint8_t machine_type;     // 33
    uint8_t sn_block[13];     // 34-46
    uint8_t clock[7];         // 47-53 (byte 52, clock[5], is the month)
};
#pragma pack(pop)
static_assert(sizeof(KernelToUser) == 54, "KernelToUser is 54 bytes");
static_assert(offsetof(KernelToUser, ir_key) == 21, "IR key at byte 21");
static_assert(offsetof(KernelToUser, machine_type) == 33, "machine type at byte 33");
static_assert(offsetof(KernelToUser, clock) == 47, "clock at byte 47");

#define TOUCH_RING_SIZE 16

extern KernelToUser g_Kernel_To_User;
extern KernelToUser g_Tmp;
extern int16_t DataX_Buf[TOUCH_RING_SIZE];
extern int16_t DataY_Buf[TOUCH_RING_SIZE];
extern uint8_t DataFlag_Buf[TOUCH_RING_SIZE];
extern uint8_t DataFlag1_Buf[TOUCH_RING_SIZE];
extern uint8_t DataFlag2_Buf[TOUCH_RING_SIZE];
extern int g_current_save_index;
extern int g_current_read_index;

// Producers (IR callback, serial reader, I2C handler, USB mouse) hold this lock
// for one store into g_Kernel_To_User or the ring; the snapshot for its copy-and-clear.
void Input_Lock();
void Input_Unlock();
// Stores one touch sample into the ring at the write index (under the lock).
void Input_PushTouch(int16_t x, int16_t y, uint8_t f81, uint8_t f82, uint8_t f84);

// Published by the snapshot.
extern std::atomic<uint8_t> Box_IR;
extern uint8_t Box_Key_Borad;
extern uint8_t Box_SN[2];
extern volatile uint8_t Box_Mouse[3];
extern uint8_t Box_Wall_Borad;
extern uint8_t Box_Study_Data[4];
extern uint8_t Box_Fire;
extern uint8_t Box_Reset_Flag;
extern int16_t DataX, DataY;
extern uint8_t DataFlag, DataFlag1, DataFlag2;
extern uint8_t PIC_Magic[13];
extern uint8_t RTC_TIME[7];
// USB mouse sample: buttons, dx, dy, wheel, ready flag.
extern volatile uint8_t Usb_Mouse[5];

// Set once the microcontroller runs in I2C mode; the IR receiver drops keys before.
extern std::atomic<int> I2C_ConnectFlag;
// Service call pending (set by the service pop-up).
extern volatile int ForService_Flag;

// Machine serial number: 9 ASCII digits and a terminator; firmware name and version.
extern char SN[10];
extern char PIC_NAME[5];
extern uint8_t g_PICMajorVersion, g_PICMinorVersion;

void KX20_Uart_Read_Datax(const char* file, int line, int pop);
void Copy(KernelToUser* destination, int pop);
int IrInput_Initial();
void irCallback(void* context, int param);
void kx20_proc_kb();

// Translation tables (exposed for the tests and the simulator).
struct KeyPair {
    uint8_t from;
    uint8_t to;
};
extern const KeyPair IR_F20D_Table[43];
extern const KeyPair WallBoardToNormallKey[23];

// ---------------------------------------------------------------------------
// KeyCode values of Box_IR.
enum KeyCode : uint8_t {
    KEY_NONE = 0,
    KEY_ORDERED_LIST = 1,
    KEY_MAIN_MENU = 2,
    KEY_MUTE = 4,
    KEY_VOCAL = 5,
    KEY_RIGHT = 7,
    KEY_PAGE_UP = 8,
    KEY_ENTER = 10,
    KEY_RETURN = 12,
    KEY_PAUSE = 13,
    KEY_DANCE_MENU = 15,
    KEY_MEDIA_MODE = 16,
    KEY_REPLAY = 17,
    KEY_NOTHING = 22,
    KEY_PAGE_DOWN = 26,
    KEY_SONGTYPE_MENU = 30,
    KEY_SERVICE_DONE = 39,
    KEY_SPELL_MENU = 64,
    KEY_LANGUAGE_MENU = 66,
    KEY_LEFT = 68,
    KEY_DOWN = 69,
    KEY_VOLUME_DOWN = 70,
    KEY_SINGER_MENU = 71,
    KEY_UP = 72,
    KEY_PRIORITY = 73,
    KEY_VOLUME_UP = 74,
    KEY_SETUP_PASSWORD = 75,
    KEY_EJECT = 77,
    KEY_DELETE = 79,
    KEY_INPUT_METHOD = 93,
    KEY_NEXT_SONG = 95,
    KEY_MIC_UP = 119,
    KEY_MIC_DOWN = 120,
    KEY_DISC_EJECT = 210,
    KEY_DISC_MODE = 215,
};

// ---------------------------------------------------------------------------
// Start-up, main loop, clean-up.
extern char KernelVersion[25];
extern struct timeval system_start;
extern uint8_t Message_Flag;
extern std::atomic<int> Show_Message;  // the player thread sets it at each new song; the TV reads and clears it
extern int g_N_Cdrom;
extern char host_ip[16];
// host_ip is set by the link-check thread too: read and written under this lock.
extern std::mutex host_ip_mutex;
extern int SharedMemoryID;
extern void* KX20_ADDR;
extern uint8_t* g_SongData_For_Top_Or_Other;
extern uint8_t* Preview_original_OSD;
extern int JOBFlag10, JOBStep10, JOBFlag11, JOBStep11;
extern uint32_t ChangeMainBG_Clean_Sec, autoSlideMainPage_Sec;
extern uint32_t g_time_mouse[2];

int GetKernelVersion(char* buffer, int size);
int Get_MemoryStatus();
void Main_Loop_Turn();
// True for a dotted IPv4 address of four numbers 0..255.
bool Is_Dotted_IPv4(const char* text);

void Signal_Initial();
void sig_handler(int signal);
[[noreturn]] void Cleanup();

// Creates a box thread with real-time round-robin scheduling, or ends the
// program as start-up requires ("Can't create thread", file, line, error).
void Create_Box_Thread(void* (*body)(void*), const char* failure_text, const char* file, int line);
