// Core runtime operations that start-up, the main loop and clean-up call:
// platform and displays, serial link and microcontroller, clock, mouse, fonts.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "bkni.h"
#include "nexus_display.h"
#include "nexus_graphics2d.h"
#include "nexus_ir_input.h"
#include "nexus_platform.h"
#include "nexus_surface.h"
#include "nexus_video_window.h"

extern NEXUS_IrInputHandle irHandle;

// Platform, displays, surfaces and boot logo.
extern NEXUS_PlatformConfiguration platformConfig;
extern NEXUS_DisplayHandle g_display_TV, g_display_VGA;
extern NEXUS_VideoWindowHandle g_window_TV, g_window_VGA;
extern NEXUS_Graphics2DHandle g_graphics2d;
extern BKNI_MutexHandle g_graphics2d_mutex;  // every 2D operation, fills included
extern NEXUS_SurfaceHandle g_surface_VGA, g_surface_tbuf, g_surface_TV;
extern uint32_t* g_VGA_surface_addr;  // pixels of g_surface_VGA (1280 x 720)
extern uint32_t* g_tbuf;              // pixels of g_surface_tbuf (1280 x 720)
extern uint32_t* g_TV_surface_addr;   // pixels of g_surface_TV (720 x 480)
// Carries the TV content to the second display after a drawing on the TV; the
// TV interface provides it (its modes decide whether the second display shows it).
void Shwo_TVContentOnHDSurface();
void Platform_Initial();
void uart_gpio_init();
// Sets up both displays for a TV format index 0..5; returns the index in force.
// A negative index only returns the index of the previous set-up.
int video_format_switch(int format_index);
void vga_init();
void Create_Surface();
void Show_BootLogo(int mode);
uint32_t Read_REG(uint32_t reg);
void Write_REG(uint32_t reg, uint32_t value);
// Clean-up of the display objects, in the order clean-up needs them.
void Close_Graphics2D();
void Close_Video_Windows();
void Close_Displays();
void Destroy_Surface_TV();
void Destroy_Surface_VGA();

// BMP loader: an uncompressed 24- or 32-bit BMP file as a new ARGB8888 surface
// (the caller destroys it), or null. The file and info headers, little-endian.
#pragma pack(push, 1)
struct BMP_Header {
    uint16_t type;  // "BM"
    uint32_t file_size;
    uint16_t reserved[2];
    uint32_t offset;  // of the pixel rows from the start of the file
    uint32_t info_size;
    int32_t width;
    int32_t height;  // rows stored bottom-up; negative: top-down
    uint16_t planes;
    uint16_t bits;
    uint32_t compression;
    uint32_t image_size;
    int32_t x_pixels_per_metre, y_pixels_per_metre;
    uint32_t colours_used, colours_important;
};
#pragma pack(pop)
static_assert(sizeof(BMP_Header) == 54, "BMP headers are 54 bytes");
NEXUS_SurfaceHandle bmp_to_surface(const char* path);
NEXUS_SurfaceHandle bmp_buf_to_surface(const uint8_t* pixel_data, size_t size, const BMP_Header* header);
int bmp_buf_to_pixel(uint32_t* surface_memory, const uint8_t* pixel_data, size_t size, const BMP_Header* header);
int bmp_buf_to_pixel24(uint32_t* surface_memory, const uint8_t* pixel_data, size_t size, const BMP_Header* header);
int bmp_buf_to_pixel25(uint32_t* surface_memory, const uint8_t* pixel_data, size_t size, const BMP_Header* header);
int bmp_buf_to_pixel32(uint32_t* surface_memory, const uint8_t* pixel_data, size_t size, const BMP_Header* header);
NEXUS_PixelFormat bitlen_to_pixel(int bits_per_pixel);
// The header checks of every BMP reader: "BM", uncompressed, the file size the
// real one, 24 or 32 bits, width above 0, height not 0 (negative: rows top
// first), one row not beyond the file.
enum BMP_Check { BMP_OK, BMP_NOT_BITMAP, BMP_WRONG_SIZE, BMP_WRONG_BITS, BMP_WRONG_DIMENSIONS };
BMP_Check BMP_Check_Header(const BMP_Header& header, uint64_t real_size);
uint64_t BMP_Row_Bytes(const BMP_Header& header);  // padded to a multiple of 4
uint32_t BMP_Rows(const BMP_Header& header);

// Serial link and microcontroller.
int KX20_SetBoud(int mode);
int KX20_Uart_Init();
void Norvo_Uart_Get_Machine_Type();
void Norvo_Uart_Switch_to_I2C();
int Init_GPIO_Detect_I2C_Data_Ready();
int QV_I2c_Init();
void QV_I2c_CleanUp();

// One command byte to the microcontroller on /dev/ttyS2, then a 5 ms pause.
void Write_COM2(uint8_t byte);

// Clock.
void RTC_Boot_Synchronise();
void show_system_time(int force);

// USB mouse thread body.
void* kx20_usbmouse_data(void* argument);
// One 4-byte wheel-protocol packet of the mouse as the latest sample.
void Usb_Mouse_Take_Packet(const uint8_t packet[4]);

// Flash maintenance.
void Flash_MAC_set();
void Flash_MAC_get(uint8_t* buffer);  // the first 24 bytes of the MAC record
void Get_BCM_Driver_VER();

// Fonts, code tables and text drawing.
#include "core/fonts.h"
