// The box program: brings the box up in its fixed order, then runs the main
// loop on this thread for ever.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/kx20_vga.h"
#include "network/network.h"
#include "nexus_memory.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

// Brings the subsystems up one after another on the main thread, starts the worker threads and
// then hands control to Main_Loop_Turn for good. The order carries the dependencies: settings are
// read before the steps that use them, and the catalogue buffers are allocated before the
// catalogue is opened. A failed I2C start, buffer allocation, song catalogue or marquee thread
// ends the program, while missing shared memory or a missing optical drive is only noted.
void print_heap(int line) {
    int free_bytes = Get_MemoryStatus();
    printf("%s %d : Heap size = %d, free = %d => %d KB *****************************\n", __FILE__, line, 0,
           free_bytes, free_bytes >> 10);
}

// The catalogue buffers live in platform memory for the program's life.
template <typename T>
bool allocate(T*& out, size_t bytes, int line) {
    void* p = nullptr;
    NEXUS_Memory_Allocate(bytes, nullptr, &p);
    // Success is judged by the pointer, which starts as null, and not by the call's return value.
    if (!p) {
        BDBG_P_AssertFailed("main", __FILE__, unsigned(line));
        return false;
    }
    out = static_cast<T*>(p);
    return true;
}

}  // namespace

int main() {
    // Line buffering brings each line out at once even when the output is a pipe or a file.
    setvbuf(stdout, nullptr, _IOLBF, 0);

    Signal_Initial();

    // Comes before KX20_Uart_Init, whose reader opens the same port in blocking mode and needs the
    // carrier check already turned off.
    KX20_SetBoud(2);
    printf("----\n");

    KX20_Uart_Init();
    printf("SN:%s ===================\n", SN);

    // Must precede video_format_switch and KX20_SetBoud(3), which both depend on g_basic_setting.
    Read_BasicSetting();

    Platform_Initial();
    uart_gpio_init();

    Init_GPIO_Detect_I2C_Data_Ready();

    if (QV_I2c_Init() != 0) Host_Exit(-1);

    IrInput_Initial();

    video_format_switch(g_basic_setting.TV_format);

    Create_Surface();
    Show_BootLogo(0);
    RTC_Boot_Synchronise();

    Norvo_Uart_Get_Machine_Type();

    if (Box_Exists("/tmp/restart0")) {
        printf("no hdmi conneted, need restart main .... \n");
        // The marker is removed before the restart is requested, so the next start does not ask
        // again. If nothing ends the program within the 20 seconds, start-up simply goes on.
        Box_unlink("/tmp/restart0");
        Box_System("echo restart > /tmp/restart");
        Host_SleepMs(20000);
    }

    Open_FNT();
    Open_VGA_FNT();
    OpenGBKToBIG5Index();
    OpenBIG5ToGBKIndex();
    VGA_OpenGBKToBIG5Index();
    VGA_bak_OpenGBKToBIG5Index();
    VGA_msg_OpenGBKToBIG5Index();

    Open_Setup();
    // Set after Open_Setup, so 2 holds whatever that call loads; the choice of surfaces further
    // down depends on it.
    g_SetupData.VGA_BG = 2;

    Change_Message();

    Show_BootLogo(1);
    printf("Heap size = %d, free = %d\n", 0, Get_MemoryStatus());

    // Every later step writes through these buffers: without them the box cannot run.
    bool buffers = allocate(g_SongData, 6800000, __LINE__);
    // The call stands left of &&, so every buffer is tried and each failure reported; with the
    // operands swapped, the first failure would skip the rest.
    buffers = allocate(g_SongData_For_Top_Or_Other, 68000, __LINE__) && buffers;
    buffers = allocate(g_SingerData, 525000, __LINE__) && buffers;
    buffers = allocate(Preview_original_OSD, 642600, __LINE__) && buffers;
    if (!buffers) {
        fprintf(stderr, "main: not enough platform memory for the catalogue buffers, stopping\n");
        Host_Exit(-1);
    }

    // IPC_CREAT attaches to a segment that already exists under this key, so it can hold old
    // contents; it is cleared further down, once the song catalogue is open.
    SharedMemoryID = Box_shmget(0x1234, 131072, IPC_CREAT | 0700);
    if (SharedMemoryID < 0) {
        printf("(%s %d) shmget fail\n", __FILE__, __LINE__);
    } else {
        void* addr = Box_shmat(SharedMemoryID);
        // shmat reports failure as -1, not null. KX20_ADDR is then left alone, and the later
        // memset tests it first.
        if (addr == reinterpret_cast<void*>(-1)) printf("(%s %d) shmat fail\n", __FILE__, __LINE__);
        else KX20_ADDR = addr;
    }

    if (Open_Song() == -1) Cleanup();
    Open_Singer();

    if (Marquee_thread_create() == -1) Host_Exit(-1);

    Message_Flag = uint8_t(Read_Message());
    if (Message_Flag == 1) Show_Message = 1;

    if (KX20_ADDR) memset(KX20_ADDR, 0, 131072);

    Read_DIR("/mnt/vod_tarn/kx20");
    ReadVGACoordinate();
    Get_MountCount(0);

    GetKernelVersion(KernelVersion, 25);
    Read_HDD_Ver();
    Roman_ReadDic();

    Read_TopData(0);
    make_pad_NewAddSong_file();

    Open_99999();
    Read_PublicSetting();

    Read_BBESetting();
    Read_AudioEffect_Setting();
    Read_SystemVolume();

    KX20_Create_Mouse_Surface(0);

    Norvo_Uart_Switch_to_I2C();
    // Sets the speed again on the port the reader already has open, this time following the
    // peripheral setting.
    KX20_SetBoud(3);

    // The threads run alongside the rest of start-up, so the buffers and settings above must be
    // complete by now.
    Create_Box_Thread(kx20_player_tv, "Can't create thread", __FILE__, __LINE__);
    Create_Box_Thread(kx20_proc_next_song, "Can't create thread", __FILE__, __LINE__);
    Create_Box_Thread(Ftp_thread_run, "Can't create encoder thread", __FILE__, __LINE__);
    Create_Box_Thread(kx20_usbmouse_data, "Can't create thread", __FILE__, __LINE__);

    print_heap(__LINE__);
    Host_GetTimeOfDay(&system_start);

    KX20_Read_Touch_Data();

    // Read once, so all the later branches agree even if the setting changes meanwhile.
    const bool third = g_SetupData.VGA_BG == 2;
    KX20_Create_Tmp_Vga_Surface(0);
    if (!third) KX20_Create_Vga_Rotation_Surface(0);
    KX20_Create_Vga_Common_Ico_Surface(0);
    if (!third) KX20_Create_Song_List_Surface(0);
    KX20_Create_Singer_List_Surface(0);
    if (!third) {
        KX20_Create_Show_Strings_Surface(0);
        KX20_Create_Show_Page_Surface(0);
    }
    KX20_Create_Vga_Handwrite_Surface(0);

    print_heap(__LINE__);
    Create_Box_Thread(kx20_vga_scolling, "Can't create thread", __FILE__, __LINE__);

    print_heap(__LINE__);
    if (!third) KX20_Create_First(0);
    preview_tip_surface(0);

    init_OpenGL_ES20(0);

    if (third) {
        vga_3th_init(0);
        g_time_mouse[0] = 1;
        g_time_mouse[1] = 0;
    } else {
        KX20_VGA_Init_Main(0);
    }

    g_vga_msg_start_flag = 1;
    print_heap(__LINE__);
    if (!third) KX20_Create_Second(0);

    print_heap(__LINE__);
    if (Multi_PublicPlayFlag == 1) F9_Flag = 1;

    while (g_Marquee_Flag == 3 || g_Marquee_Flag == 4 || g_Marquee_Flag == 5) Host_SleepMs(1);
    print_heap(__LINE__);

    in_single_inpad_service(7779);

    // O_NONBLOCK lets the open succeed on a drive with no disc in it; the descriptor serves only
    // to show that a drive exists.
    int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
    if (fd <= 0) fd = Box_open("/dev/sr1", O_RDONLY | O_NONBLOCK);
    if (fd <= 0) {
        // Here 1 stands for no drive found on either device.
        g_N_Cdrom = 1;
        perror("no optical drive: /dev/sr0, /dev/sr1");
    } else {
        Box_close(fd);
    }

    Set_Eth0_From_Palmip();

    // Set before the first turn, because the loop below never returns.
    JOBStep10 = 0;
    ChangeMainBG_Clean_Sec = 60000;
    JOBFlag11 = 1;
    JOBStep11 = 0;
    JOBFlag10 = 0;
    autoSlideMainPage_Sec = 5000;

    for (;;) Main_Loop_Turn();
}
