// Start-up helpers, the main-loop turn, the log sink, the kernel version and the
// heap report.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "effects3d/effects3d.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "network/network.h"
#include "nexus_memory.h"
#include "nexus_platform.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

char KernelVersion[25];
struct timeval system_start;
uint8_t Message_Flag;
std::atomic<int> Show_Message;
int g_N_Cdrom;
char host_ip[16] = "192.168.1.1";
std::mutex host_ip_mutex;
int SharedMemoryID = -1;
void* KX20_ADDR;
uint8_t* g_SongData_For_Top_Or_Other;
uint8_t* Preview_original_OSD;
int JOBFlag10, JOBStep10, JOBFlag11, JOBStep11;
uint32_t ChangeMainBG_Clean_Sec, autoSlideMainPage_Sec;
uint32_t g_time_mouse[2];

void dprintf_impl(const char*, int, const char*, int, const char*, ...) {}

int GetKernelVersion(char* buffer, int size) {
    if (!buffer || size <= 0) return -2;
    FILE* f = Box_fopen("/proc/version", "r");
    if (!f) {
        KX20_LOG(2, "Can't open /proc/version");
        return -1;
    }
    char line[256];
    if (!fgets(line, sizeof line, f)) {
        fclose(f);
        return -2;
    }
    fclose(f);
    line[strcspn(line, "\n")] = 0;
    const char* smp = strstr(line, "SMP ");
    if (!smp || !line[0]) return 0;
    // Skip "SMP " and the weekday with its blank.
    const char* from = strlen(smp) >= 8 ? smp + 8 : smp + strlen(smp);
    snprintf(buffer, size_t(size), "%s", from);
    if (char* cst = strstr(buffer, "CST ")) memmove(cst, cst + 4, strlen(cst + 4) + 1);
    return 1;
}

int Get_MemoryStatus() {
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    NEXUS_MemoryStatus status{};
    NEXUS_Error rc = NEXUS_Heap_GetStatus(config.heap[0], &status);
    if (rc) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
    int size = int(status.size), free_bytes = int(status.free);
    printf("memory: size = %d = %d KB = %d MB, free = %d = %d KB = %d MB\n", size, size >> 10, size >> 20,
           free_bytes, free_bytes >> 10, free_bytes >> 20);
    return free_bytes;
}

bool Is_Dotted_IPv4(const char* text) {
    if (!text) return false;
    int parts = 0;
    const char* p = text;
    while (parts < 4) {
        if (*p < '0' || *p > '9') return false;
        int value = 0, digits = 0;
        while (*p >= '0' && *p <= '9') {
            value = value * 10 + (*p - '0');
            if (++digits > 3) return false;
            ++p;
        }
        if (value > 255) return false;
        ++parts;
        if (parts < 4) {
            if (*p != '.') return false;
            ++p;
        }
    }
    return *p == 0;
}

void Create_Box_Thread(void* (*body)(void*), const char* failure_text, const char* file, int line) {
    pthread_t thread;
    int rc = Host_CreateThread(&thread, body, nullptr, true);
    if (rc != 0) {
        printf("%s\n", failure_text);
        fprintf(stderr, "[%s,%d]", file, line);
        errno = rc;
        perror("");
        Host_Exit(-1);
    }
}

void Main_Loop_Turn() {
    TV_DrawLogoAnimation();
    QVCheck_Job();
    QVCheck_Timer();
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    kx20_proc_ir();
    if (g_WaitForTouchScreenData) KX20_Modifytouchsreen();
    show_system_time(0);
    if (g_SetupFlag || g_USB_Mode || g_DVD_Mode) Disp_tv_vga();
    else kx20_proc_mouse();
    if (g_needed_show_flag && g_pip_status != 2 && g_SetupData.VGA_BG != 2) KX20_ReShow_Vga_Status();
    Render_3D_ES20();
    palm();
    if (JOBFlag10 == 0) {
        JOBStep10 = 0;
        ChangeMainBG_Clean_Sec = 60000;
    }
    if (JOBFlag11 == 0) {
        JOBFlag11 = 1;
        JOBStep11 = 0;
        autoSlideMainPage_Sec = 5000;
    }
    Host_LoopTurn();
    Host_SleepMs(1);
}
