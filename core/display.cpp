// Platform start-up, the two displays and their outputs, the 2D engine and the
// display surfaces, the boot logo, chip register access, and their clean-up.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_component_output.h"
#include "nexus_composite_output.h"
#include "nexus_hdmi_output.h"
#include "tv/tv.h"
#include "vga/vga.h"

NEXUS_PlatformConfiguration platformConfig;
NEXUS_DisplayHandle g_display_TV, g_display_VGA;
NEXUS_VideoWindowHandle g_window_TV, g_window_VGA;
NEXUS_Graphics2DHandle g_graphics2d;
BKNI_MutexHandle g_graphics2d_mutex;
NEXUS_SurfaceHandle g_surface_VGA, g_surface_tbuf, g_surface_TV;
uint32_t* g_VGA_surface_addr;
uint32_t* g_tbuf;
uint32_t* g_TV_surface_addr;

namespace {

// TV output format by byte 22 of BasicSetting.
const NEXUS_VideoFormat kTvFormats[6] = {
    NEXUS_VideoFormat_e1080p,  // 0 "Auto" (before the HDMI check)
    NEXUS_VideoFormat_e1080p,  // 1 "HDMI(1080p)"
    NEXUS_VideoFormat_e1080i,  // 2 "HDMI(1080i)"
    NEXUS_VideoFormat_e480p,   // 3 "HDMI(480p)"
    NEXUS_VideoFormat_e720p,   // 4 "HDMI(720p)"
    NEXUS_VideoFormat_eNtsc,   // 5 "AV(480i)"
};

int g_format_index = -1;  // index of the previous set-up; -1 before the first

void check(NEXUS_Error rc, int line) {
    if (rc) BDBG_P_AssertFailed("!rc", __FILE__, unsigned(line));
}


NEXUS_DisplayHandle open_display(unsigned index, NEXUS_VideoFormat format, int line) {
    NEXUS_DisplaySettings settings;
    NEXUS_Display_GetDefaultSettings(&settings);
    settings.format = format;
    NEXUS_DisplayHandle d = NEXUS_Display_Open(index, &settings);
    if (!d) BDBG_P_AssertFailed("display", __FILE__, unsigned(line));
    return d;
}

void enable_graphics(NEXUS_DisplayHandle display, uint16_t width, uint16_t height, unsigned zorder,
                     NEXUS_SurfaceHandle framebuffer, int line) {
    NEXUS_GraphicsSettings g;
    NEXUS_Display_GetGraphicsSettings(display, &g);
    g.enabled = true;
    g.chromakeyEnabled = false;
    g.zorder = zorder;
    g.clip = NEXUS_Rect{0, 0, width, height};
    check(NEXUS_Display_SetGraphicsSettings(display, &g), line);
    if (framebuffer) check(NEXUS_Display_SetGraphicsFramebuffer(display, framebuffer), line);
}

void open_window(NEXUS_VideoWindowHandle* window, NEXUS_DisplayHandle display, unsigned index, bool lines_480,
                 int line) {
    *window = NEXUS_VideoWindow_Open(display, index);
    if (!*window) {
        BDBG_P_AssertFailed("window", __FILE__, unsigned(line));
        return;
    }
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(*window, &ws);
    ws.sdScaling = lines_480;
    ws.letterBoxDetect = false;
    check(NEXUS_VideoWindow_SetSettings(*window, &ws), line);
}

void close_window(NEXUS_VideoWindowHandle* window) {
    if (!*window) return;
    NEXUS_VideoWindow_RemoveAllInputs(*window);
    NEXUS_VideoWindow_Close(*window);
    *window = nullptr;
}

void close_display(NEXUS_DisplayHandle* display) {
    if (!*display) return;
    NEXUS_Display_RemoveAllOutputs(*display);
    NEXUS_Display_Close(*display);
    *display = nullptr;
}

// One fill of a whole surface under the engine lock, waited for.
void fill_surface(NEXUS_SurfaceHandle surface, uint32_t colour, int line) {
    NEXUS_Graphics2DFillSettings fs;
    NEXUS_Graphics2D_GetDefaultFillSettings(&fs);
    fs.surface = surface;
    fs.color = colour;
    BKNI_AcquireMutex(g_graphics2d_mutex);
    check(NEXUS_Graphics2D_Fill(g_graphics2d, &fs), line);
    while (NEXUS_Graphics2D_Checkpoint(g_graphics2d, nullptr) == NEXUS_GRAPHICS2D_QUEUED) BKNI_Delay(1);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
}

NEXUS_SurfaceHandle create_surface(uint16_t width, uint16_t height, uint32_t** pixels, int line) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = width;
    cs.height = height;
    NEXUS_SurfaceHandle s = NEXUS_Surface_Create(&cs);
    NEXUS_SurfaceMemory mem{};
    if (!s || NEXUS_Surface_GetMemory(s, &mem) != NEXUS_SUCCESS) BDBG_P_AssertFailed("surface", __FILE__, unsigned(line));
    *pixels = static_cast<uint32_t*>(mem.buffer);
    return s;
}

void set_bits(uint32_t reg, int shift, uint32_t width_mask, uint32_t value) {
    uint32_t v = Read_REG(reg);
    v = (v & ~(width_mask << shift)) | ((value & width_mask) << shift);
    Write_REG(reg, v);
}

}  // namespace

void Platform_Initial() {
    NEXUS_PlatformSettings settings;
    NEXUS_Platform_GetDefaultSettings(&settings);
    settings.openFrontend = false;  // no tuner on this box
    check(NEXUS_Platform_Init(&settings), __LINE__);
}

uint32_t Read_REG(uint32_t reg) {
    uint32_t value = 0;
    check(NEXUS_Platform_ReadRegister(reg, &value), __LINE__);
    return value;
}

void Write_REG(uint32_t reg, uint32_t value) { NEXUS_Platform_WriteRegister(reg, value); }

void uart_gpio_init() {
    set_bits(0x404130, 8, 0xF, 4);   // GPIO 101: UART2 transmit
    set_bits(0x404130, 20, 0xF, 4);  // GPIO 104: UART2 receive
    printf("=============> End Setting GPIO_101(Uart2_Tx) GPIO_104(Uart2_Rx) ");
}

void vga_init() {
    set_bits(0x408504, 0, 0xF, 5);
    set_bits(0x40413C, 16, 0xF, 2);
    set_bits(0x408500, 20, 0xF, 0);
    set_bits(0x408C08, 3, 0x1, 1);
    Write_REG(0x3B1024, 2265071680u);
    Write_REG(0x3B106C, 0x8087C03F);
    Write_REG(0x3B1078, 0x0299E041);
    Write_REG(0x3B107C, 0x0299E042);
    Write_REG(0x3B1140, 0x00212018);
    Write_REG(0x3B11E8, 0x80000043);
    Write_REG(0x404128, 0x11133311);
    Write_REG(0x404134, 0x51111000);
    Write_REG(0x40412C, 0x11112222);
    Write_REG(0x683208, 0x00B6C090);
}

int video_format_switch(int index) {
    printf("g_basic_setting.TV_format=%d \n", g_basic_setting.TV_format);
    NEXUS_Platform_GetConfiguration(&platformConfig);
    if (index < 0) return g_format_index;

    if (g_format_index >= 0) {
        close_window(&g_window_TV);
        close_window(&g_window_VGA);
        close_display(&g_display_TV);
        close_display(&g_display_VGA);
    }
    if (index >= 6) index = 0;

    NEXUS_VideoOutput hdmi = NEXUS_HdmiOutput_GetVideoConnector(platformConfig.outputs.hdmi[0]);
    NEXUS_VideoOutput component = NEXUS_ComponentOutput_GetConnector(platformConfig.outputs.component[0]);
    NEXUS_VideoOutput composite = NEXUS_CompositeOutput_GetConnector(platformConfig.outputs.composite[0]);
    const uint8_t stored = g_basic_setting.TV_format;

    NEXUS_VideoFormat format = kTvFormats[index];
    if (Box_Exists("/tmp/format_480i")) {
        index = 5;
        format = NEXUS_VideoFormat_eNtsc;
    }

    unsigned vga_display = 1;
    if (format != NEXUS_VideoFormat_eNtsc) {
        g_display_TV = open_display(0, NEXUS_VideoFormat_e720p, __LINE__);
        printf("Set Output Hdmi");
        Host_SleepMs(200);
        check(NEXUS_Display_AddOutput(g_display_TV, hdmi), __LINE__);
        NEXUS_HdmiOutputStatus status;
        NEXUS_Error rc = NEXUS_HdmiOutput_GetStatus(platformConfig.outputs.hdmi[0], &status);
        if (rc == NEXUS_SUCCESS) KX20_LOG(2, "hdmi preferred format %d", int(status.preferredVideoFormat));

        if (rc == NEXUS_SUCCESS && (status.connected || (stored != 0 && stored != 5))) {
            if (status.connected && stored == 0 && Box_Exists("/tmp/format_480i")) {
                Box_unlink("/tmp/format_480i");
                Box_System("echo restart > /tmp/restart0");
            }
            if (status.connected) {
                if (status.videoFormatSupported[NEXUS_VideoFormat_e720p]) {
                    format = NEXUS_VideoFormat_e720p;
                    index = 4;
                } else if (index == 0) {
                    format = NEXUS_VideoFormat_e720p;
                    index = 3;
                } else {
                    format = kTvFormats[index];
                }
            } else {
                format = kTvFormats[index];
                if (index == 0) {
                    format = NEXUS_VideoFormat_e480p;
                    index = 4;
                }
            }
            NEXUS_DisplaySettings ds;
            NEXUS_Display_GetSettings(g_display_TV, &ds);
            ds.format = format;
            check(NEXUS_Display_SetSettings(g_display_TV, &ds), __LINE__);
            NEXUS_Display_RemoveOutput(g_display_TV, hdmi);
            printf("%s(%d): format_index = %d tv_format = %d \n", __func__, 411, index, int(format));
        } else {
            if (!Box_Exists("/tmp/format_480i")) {
                if (FILE* f = Box_fopen("/tmp/format_480i", "w")) fclose(f);
                Box_System("echo restart > /tmp/restart0");
            }
            NEXUS_Display_RemoveOutput(g_display_TV, hdmi);
            close_display(&g_display_TV);
            index = 5;
            format = NEXUS_VideoFormat_eNtsc;
        }
    }
    if (!g_display_TV) {
        printf("%s(%d): format_index = %d tv_format = %d \n", __func__, 411, index, int(format));
        g_display_TV = open_display(1, NEXUS_VideoFormat_eNtsc, __LINE__);
        vga_display = 0;
    }

    g_display_VGA = open_display(vga_display, NEXUS_VideoFormat_e720p, __LINE__);
    NEXUS_ComponentOutputSettings cs;
    NEXUS_ComponentOutput_GetSettings(platformConfig.outputs.component[0], &cs);
    cs.type = NEXUS_ComponentOutputType_eRGB;
    NEXUS_Error rc = NEXUS_ComponentOutput_SetSettings(platformConfig.outputs.component[0], &cs);
    check(rc, __LINE__);
    rc = NEXUS_Display_AddOutput(g_display_VGA, component);
    check(rc, __LINE__);
    printf("Set Output VGA");
    vga_init();
    enable_graphics(g_display_VGA, 1280, 720, 2, g_surface_VGA, __LINE__);
    printf("Set Output CVBS, rc = %d\n", int(rc));

    rc = NEXUS_SUCCESS;
    if (format == NEXUS_VideoFormat_eNtsc) {
        rc = NEXUS_Display_AddOutput(g_display_TV, composite);
        check(rc, __LINE__);
    }
    printf("Set Output Hdmi, rc = %d\n", int(rc));
    Host_SleepMs(200);
    check(NEXUS_Display_AddOutput(g_display_TV, hdmi), __LINE__);
    printf("Set Output Hdmi");

    enable_graphics(g_display_TV, 720, 480, 1, g_surface_TV, __LINE__);

    const bool lines_480 = format == NEXUS_VideoFormat_eNtsc || format == NEXUS_VideoFormat_e480p;
    open_window(&g_window_TV, g_display_TV, 0, lines_480, __LINE__);
    open_window(&g_window_VGA, g_display_VGA, 1, lines_480, __LINE__);

    g_format_index = index;
    return index;
}

void Create_Surface() {
    NEXUS_Graphics2DSettings gs;
    g_graphics2d = NEXUS_Graphics2D_Open(0, nullptr);
    if (!g_graphics2d) BDBG_P_AssertFailed("g_graphics2d", __FILE__, __LINE__);
    NEXUS_Graphics2D_GetSettings(g_graphics2d, &gs);
    gs.pollingCheckpoint = true;
    check(NEXUS_Graphics2D_SetSettings(g_graphics2d, &gs), __LINE__);
    if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);

    g_surface_VGA = create_surface(1280, 720, &g_VGA_surface_addr, __LINE__);
    g_surface_tbuf = create_surface(1280, 720, &g_tbuf, __LINE__);
    fill_surface(g_surface_VGA, 0, __LINE__);
    enable_graphics(g_display_VGA, 1280, 720, 2, g_surface_VGA, __LINE__);

    g_surface_TV = create_surface(720, 480, &g_TV_surface_addr, __LINE__);
    KX20_LOG(3, "g_surface_TV = %d x %d, g_TV_surface_addr = %p", 720, 480, (void*)g_TV_surface_addr);
    fill_surface(g_surface_TV, 0, __LINE__);
    enable_graphics(g_display_TV, 720, 480, 1, g_surface_TV, __LINE__);
}

void Show_BootLogo(int mode) {
    if (mode == 1) {
        if (g_SetupData.Language < '3')
            show_str48(240, 400, 0xff0000ff, 0xffffffff, G_Stings_Booting[0]);
        else
            Show_System_Message(240, 400, 0xff0000ff, 0xffffffff, G_Stings_Booting[0], 1, __FILE__, __LINE__,
                                __func__);
    } else if (mode == 0) {
        if (FILE* f = Fopen_Regular_File("/mnt/vod_tarn/kx20/data/logo_norvo.raw")) {
            NEXUS_SurfaceMemory mem{};
            NEXUS_Surface_GetMemory(g_surface_tbuf, &mem);
            for (int row = 0; row < 720 && mem.buffer; ++row) {
                uint8_t* line = static_cast<uint8_t*>(mem.buffer) + size_t(row) * mem.pitch;
                if (fread(line, 4, 1280, f) != 1280) break;
            }
            fclose(f);
            NEXUS_Surface_Flush(g_surface_tbuf);
        }
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &g_surface_TV, 0,
                         0, 720, 480, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_TV, 0, 0, 720, 480, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0, 0,
                     1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void Close_Graphics2D() {
    if (g_graphics2d_mutex) BKNI_AcquireMutex(g_graphics2d_mutex);
    if (g_graphics2d) NEXUS_Graphics2D_Close(g_graphics2d);
    g_graphics2d = nullptr;
    if (g_graphics2d_mutex) BKNI_ReleaseMutex(g_graphics2d_mutex);
}

void Close_Video_Windows() {
    close_window(&g_window_TV);
    close_window(&g_window_VGA);
}

void Close_Displays() {
    close_display(&g_display_TV);
    close_display(&g_display_VGA);
}

void Destroy_Surface_TV() {
    if (g_surface_TV) NEXUS_Surface_Destroy(g_surface_TV);
    g_surface_TV = nullptr;
    g_TV_surface_addr = nullptr;
}

void Destroy_Surface_VGA() {
    if (g_surface_VGA) NEXUS_Surface_Destroy(g_surface_VGA);
    if (g_surface_tbuf) NEXUS_Surface_Destroy(g_surface_tbuf);
    g_surface_VGA = g_surface_tbuf = nullptr;
    g_VGA_surface_addr = g_tbuf = nullptr;
}
