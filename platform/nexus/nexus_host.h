// Host-side view of the simulated platform, for tests and the control port.
// The program itself never includes this header.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "nexus_ir_input.h"

// Main heap size in bytes (default 256 MiB, or KX20_HEAP_SIZE); set before use.
void NexusHost_SetHeapSize(size_t bytes);
// Register writes in the order they were made.
std::vector<std::pair<uint32_t, uint32_t>> NexusHost_RegisterWrites();
void NexusHost_ClearRegisterWrites();
void NexusHost_SetRegister(uint32_t address, uint32_t value);
// Queues an IR event on receiver 0 and fires its data-ready callback.
// Returns false when no receiver is open.
bool NexusHost_InjectIr(uint32_t code, bool repeat);
// Settings the receiver was opened with (mode etc.); false when none is open.
bool NexusHost_IrSettings(NEXUS_IrInputSettings* out);
bool NexusHost_PlatformInitialised();

// Striped pictures of the video decoders: eight vertical bars over the width
// (white, yellow, cyan, green, magenta, red, blue, black) and a grey 0x808080
// band h/12 rows high (even) whose top is at 4 * picture number modulo h.
// The next count destripes fail; the number of striped surfaces not given back.
void NexusHost_FailDestripes(unsigned count);
size_t NexusHost_LiveStripedSurfaces();

// ---------------------------------------------------------------------------
// Displays.
#include "nexus_display.h"
#include "nexus_video_window.h"

enum NexusHost_Output { NexusHost_Output_Hdmi, NexusHost_Output_Component, NexusHost_Output_Composite };

// The simulated HDMI sink is the box file NexusHost_HdmiSinkPath() ("/sys/kx20/hdmi_sink"),
// one line of words, read at every status request:
//   (no file)               nothing plugged in: status read, not connected
//   disconnected            the same
//   connected F1 F2 ...     a sink that supports the formats named (480i 480p 720p 1080i
//                           1080p); the first one named is its preferred format;
//                           the word dvi makes it a DVI sink
//   unreadable              the status request itself fails
const char* NexusHost_HdmiSinkPath();
// Display index (0 or 1) the output drives, -1 when none.
int NexusHost_OutputDisplay(NexusHost_Output output);
// NEXUS_VideoFormat of an open display, -1 when it is closed.
int NexusHost_DisplayFormat(unsigned index);
// Pixel size of a video format; false for an unknown one.
bool NexusHost_FormatSize(int format, int* width, int* height);
bool NexusHost_DisplayGraphics(unsigned index, NEXUS_GraphicsSettings* settings, NEXUS_SurfaceHandle* framebuffer);
bool NexusHost_WindowState(unsigned display, unsigned window, NEXUS_VideoWindowSettings* settings,
                           size_t* input_count);
// A window's deinterlacer settings and how often they were written.
bool NexusHost_WindowMad(unsigned display, unsigned window, NEXUS_VideoWindowMadSettings* settings, unsigned* writes);
int NexusHost_ComponentType();

// Surfaces created and not yet destroyed (leak checks).
size_t NexusHost_LiveSurfaceCount();

// Screenshots, also the control port verb "shot":
//   shot tv|vga|both [composed] [FILE]
// tv is the display that drives HDMI, vga the one that drives the component
// output. Plain shots are the frame buffer with its alpha; "composed" shots are
// the whole display as a viewer sees it: black, the visible video windows (not
// those of alpha 0) by z-order, lowest first, as grey rectangles framed in
// green (window 0) or blue (window 1), the graphics
// layer scaled over them. FILE is a box path (default /tmp/shot_<which>.png; a
// relative name goes under /tmp); "both" writes FILE_tv.png and FILE_vga.png.
// Answers "ok HOSTPATH..." or "error: ...".
std::string NexusHost_Screenshot(const std::string& args);
std::string NexusHost_Windows(const std::string& args);
// PNG files of 0xAARRGGBB pixels (8-bit RGBA); false on failure.
bool NexusHost_WritePng(const std::string& host_path, const uint32_t* pixels, int width, int height);
bool NexusHost_ReadPng(const std::string& host_path, std::vector<uint32_t>* pixels, int* width, int* height);
