// Core runtime operations that start-up, the main loop and clean-up call:
// platform and displays, serial link and microcontroller, clock, mouse, fonts.
#pragma once

#include <stdint.h>

#include "nexus_ir_input.h"

extern NEXUS_IrInputHandle irHandle;

// Platform, displays, surfaces and boot logo.
void Platform_Initial();
void uart_gpio_init();
void video_format_switch(int format_index);
void Create_Surface();
void Show_BootLogo(int mode);
// Clean-up of the display objects, in the order clean-up needs them.
void Close_Graphics2D();
void Close_Video_Windows();
void Close_Displays();
void Destroy_Surface_TV();
void Destroy_Surface_VGA();

// Serial link and microcontroller.
int KX20_SetBoud(int mode);
int KX20_Uart_Init();
void Norvo_Uart_Get_Machine_Type();
void Norvo_Uart_Switch_to_I2C();
int Init_GPIO_Detect_I2C_Data_Ready();
int QV_I2c_Init();
void QV_I2c_CleanUp();

// Clock.
void RTC_Boot_Synchronise();
void show_system_time(int force);

// USB mouse thread body.
void* kx20_usbmouse_data(void* argument);

// Flash maintenance.
void Flash_MAC_set();
void Flash_MAC_get(uint8_t* buffer);  // the first 24 bytes of the MAC record
void Get_BCM_Driver_VER();

// Fonts and code tables.
void Open_FNT();
void Open_VGA_FNT();
void OpenGBKToBIG5Index();
void OpenBIG5ToGBKIndex();
void VGA_OpenGBKToBIG5Index();
void VGA_bak_OpenGBKToBIG5Index();
void VGA_msg_OpenGBKToBIG5Index();
void Close_FNT();
