// Displays, their graphics layers, video windows and video outputs, kept as
// records. The HDMI sink is simulated by a file of the box root (see
// NexusHost_HdmiSinkPath in nexus_host.h).
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "host.h"
#include "nexus_component_output.h"
#include "nexus_composite_output.h"
#include "nexus_display.h"
#include "nexus_hdmi_output.h"
#include "nexus_host.h"
#include "nexus_internal.h"
#include "nexus_video_window.h"

// Models the video side of the platform in memory: two display slots, each with up to two windows,
// and three fixed output connectors that are attached to a display by pointer. The handles given
// to callers are the addresses of these records, and the NEXUS calls check them against the slot
// tables before storing or copying settings. The NexusHost queries read the same records back,
// ending in a snapshot that copies one display's whole picture. The records that change are
// guarded by the one graphics mutex, so helpers ending in _locked and the handle checks expect it
// to be held already. HDMI status is separate: it is parsed from the sink file at each call,
// without the mutex.
struct NEXUS_VideoOutputObject {
    NexusHost_Output kind;
    NEXUS_Display* display;  // the display it drives, or null
};

// The typed handle points at this wrapper, while the display calls take its connector. That lets
// one attach and detach path serve all three kinds of output.
struct NEXUS_HdmiOutput {
    NEXUS_VideoOutputObject connector;
};
struct NEXUS_ComponentOutput {
    NEXUS_VideoOutputObject connector;
    NEXUS_ComponentOutputSettings settings;
};
struct NEXUS_CompositeOutput {
    NEXUS_VideoOutputObject connector;
};

struct NEXUS_VideoWindow {
    NEXUS_Display* display;
    unsigned index;
    NEXUS_VideoWindowSettings settings;
    NEXUS_VideoWindowMadSettings mad;
    // Counts accepted NEXUS_VideoWindow_SetMadSettings calls, including those that store unchanged
    // values.
    unsigned mad_writes;
    // Handles in the order they were added, without duplicates. The window does not own them.
    std::vector<NEXUS_VideoInput> inputs;
};

struct NEXUS_Display {
    unsigned index;
    NEXUS_DisplaySettings settings;
    NEXUS_GraphicsSettings graphics;
    // Borrowed from the caller and may be null. Closing the display does not release the surface.
    NEXUS_SurfaceHandle framebuffer;
    // Owned by the display. The slot number equals the window's index, which window_ok relies on.
    NEXUS_VideoWindow* windows[2];
};

namespace {

NEXUS_HdmiOutput g_hdmi{{NexusHost_Output_Hdmi, nullptr}};
NEXUS_ComponentOutput g_component{{NexusHost_Output_Component, nullptr}, {NEXUS_ComponentOutputType_eYPrPb}};
NEXUS_CompositeOutput g_composite{{NexusHost_Output_Composite, nullptr}};
NEXUS_Display* g_displays[2];

// Each list entry is the same address the connector getters return. An output missing here would
// be refused by output_ok and would keep its display pointer when that display closes.
NEXUS_VideoOutputObject* const g_outputs[] = {&g_hdmi.connector, &g_component.connector, &g_composite.connector};

// A handle counts only if the slot named by its index points back at it. Call it with the graphics
// mutex held, since opening and closing change the slots.
bool display_ok(NEXUS_DisplayHandle d) { return d && d->index < 2 && g_displays[d->index] == d; }

// Checks the owning display first, because the window slot is looked up through it.
bool window_ok(NEXUS_VideoWindowHandle w) {
    return w && display_ok(w->display) && w->index < 2 && w->display->windows[w->index] == w;
}

// Compares addresses only, so the pointer passed in is not dereferenced.
bool output_ok(NEXUS_VideoOutput o) {
    return std::find(std::begin(g_outputs), std::end(g_outputs), o) != std::end(g_outputs);
}

// The caller holds the graphics mutex and has checked the window. The slot is cleared through
// w->display, so this has to run while the display record still exists.
void close_window_locked(NEXUS_VideoWindow* w) {
    w->display->windows[w->index] = nullptr;
    delete w;
}

struct FormatName {
    const char* name;
    NEXUS_VideoFormat format;
};
// The words the sink file may use for its modes. A word outside this table adds no format to the
// status.
const FormatName kFormatNames[] = {{"480i", NEXUS_VideoFormat_eNtsc},
                                   {"480p", NEXUS_VideoFormat_e480p},
                                   {"720p", NEXUS_VideoFormat_e720p},
                                   {"1080i", NEXUS_VideoFormat_e1080i},
                                   {"1080p", NEXUS_VideoFormat_e1080p}};

}  // namespace

void NexusHost_FillVideoOutputs(NEXUS_PlatformConfiguration* config) {
    config->outputs.hdmi[0] = &g_hdmi;
    config->outputs.component[0] = &g_component;
    config->outputs.composite[0] = &g_composite;
}

// Doubles as the test for a supported format: callers pass null for both sizes and look only at
// the result. Interlaced modes report the full frame, so 1080i gives 1920 by 1080 just like 1080p.
// For an unknown format the outputs are left untouched.
bool NexusHost_FormatSize(int format, int* width, int* height) {
    int w = 0, h = 0;
    switch (format) {
    case NEXUS_VideoFormat_eNtsc:
    case NEXUS_VideoFormat_e480p: w = 720, h = 480; break;
    case NEXUS_VideoFormat_e720p: w = 1280, h = 720; break;
    case NEXUS_VideoFormat_e1080i:
    case NEXUS_VideoFormat_e1080p: w = 1920, h = 1080; break;
    default: return false;
    }
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

// ---------------------------------------------------------------------------
// Displays

void NEXUS_Display_GetDefaultSettings(NEXUS_DisplaySettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->format = NEXUS_VideoFormat_e720p;
    settings->background = 0xFF000000u;
}

NEXUS_DisplayHandle NEXUS_Display_Open(unsigned index, const NEXUS_DisplaySettings* settings) {
    if (index >= 2) return nullptr;
    NEXUS_DisplaySettings s;
    if (settings) s = *settings;
    else NEXUS_Display_GetDefaultSettings(&s);
    // Refused before anything is allocated. With the same check in NEXUS_Display_SetSettings, a
    // stored format is one that NexusHost_FormatSize knows.
    if (!NexusHost_FormatSize(s.format, nullptr, nullptr)) return nullptr;
    {
        // The check for a free slot and the filling of it share one lock, so two threads opening
        // the same index cannot both create a display.
        std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
        if (g_displays[index]) return nullptr;
        // The empty braces start the windows and the framebuffer as null.
        auto* d = new NEXUS_Display{};
        d->index = index;
        d->settings = s;
        d->graphics.alpha = 0xFF;
        g_displays[index] = d;
    }
    // Runs after the block above has released the graphics mutex, which is not recursive, so the
    // call is free to take it.
    NexusHost_RegisterScreenshots();
    return g_displays[index];
}

void NEXUS_Display_Close(NEXUS_DisplayHandle display) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!display_ok(display)) return;
    // The connectors are static and outlive the display, so each one still attached must let go
    // before the record is deleted.
    for (NEXUS_VideoOutputObject* o : g_outputs)
        if (o->display == display) o->display = nullptr;
    // Windows go before the display because closing one writes to its slot in the display. The
    // loop variable is a copy of the pointer, so clearing the slot does not disturb it.
    for (NEXUS_VideoWindow* w : display->windows)
        if (w) close_window_locked(w);
    g_displays[display->index] = nullptr;
    delete display;
}

void NEXUS_Display_GetSettings(NEXUS_DisplayHandle display, NEXUS_DisplaySettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // With no error code to return, a bad handle is reported as all-zero settings. The other
    // getters that fill a settings struct do the same.
    if (display_ok(display)) *settings = display->settings;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_Display_SetSettings(NEXUS_DisplayHandle display, const NEXUS_DisplaySettings* settings) {
    if (!settings || !NexusHost_FormatSize(settings->format, nullptr, nullptr)) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!display_ok(display)) return NEXUS_INVALID_PARAMETER;
    display->settings = *settings;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Display_AddOutput(NEXUS_DisplayHandle display, NEXUS_VideoOutput output) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!display_ok(display) || !output_ok(output)) return NEXUS_INVALID_PARAMETER;
    // An output drives one display at a time. If component is on display 0, adding it to display 1
    // fails until display 0 removes it, while adding it to display 0 again succeeds.
    if (output->display && output->display != display) return NEXUS_INVALID_PARAMETER;
    output->display = display;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Display_RemoveOutput(NEXUS_DisplayHandle display, NEXUS_VideoOutput output) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // Removing an output that is idle or on another display is an error, unlike
    // NEXUS_Display_RemoveAllOutputs, which simply skips those.
    if (!display_ok(display) || !output_ok(output) || output->display != display) return NEXUS_INVALID_PARAMETER;
    output->display = nullptr;
    return NEXUS_SUCCESS;
}

void NEXUS_Display_RemoveAllOutputs(NEXUS_DisplayHandle display) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!display_ok(display)) return;
    for (NEXUS_VideoOutputObject* o : g_outputs)
        if (o->display == display) o->display = nullptr;
}

void NEXUS_Display_GetGraphicsSettings(NEXUS_DisplayHandle display, NEXUS_GraphicsSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (display_ok(display)) *settings = display->graphics;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_Display_SetGraphicsSettings(NEXUS_DisplayHandle display, const NEXUS_GraphicsSettings* settings) {
    if (!settings) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!display_ok(display)) return NEXUS_INVALID_PARAMETER;
    display->graphics = *settings;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Display_SetGraphicsFramebuffer(NEXUS_DisplayHandle display, NEXUS_SurfaceHandle framebuffer) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // Null is accepted and detaches the current framebuffer. The surface is only known to be alive
    // at this moment, so NexusHost_SnapshotDisplay asks again before reading pixels.
    if (!display_ok(display) || (framebuffer && !NexusHost_SurfaceAliveLocked(framebuffer)))
        return NEXUS_INVALID_PARAMETER;
    display->framebuffer = framebuffer;
    return NEXUS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Video windows

NEXUS_VideoWindowHandle NEXUS_VideoWindow_Open(NEXUS_DisplayHandle display, unsigned index) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // An index already in use gives null, not the window that is open there.
    if (!display_ok(display) || index >= 2 || display->windows[index]) return nullptr;
    auto* w = new NEXUS_VideoWindow{};
    w->display = display;
    w->index = index;
    w->settings.visible = true;
    // Window 1 therefore sorts after window 0 in a snapshot until a caller changes the order.
    w->settings.zorder = index;
    w->mad.deinterlace = true;
    display->windows[index] = w;
    return w;
}

void NEXUS_VideoWindow_Close(NEXUS_VideoWindowHandle window) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (window_ok(window)) close_window_locked(window);
}

void NEXUS_VideoWindow_GetSettings(NEXUS_VideoWindowHandle window, NEXUS_VideoWindowSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (window_ok(window)) *settings = window->settings;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_VideoWindow_SetSettings(NEXUS_VideoWindowHandle window, const NEXUS_VideoWindowSettings* settings) {
    if (!settings) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!window_ok(window)) return NEXUS_INVALID_PARAMETER;
    window->settings = *settings;
    return NEXUS_SUCCESS;
}

void NEXUS_VideoWindow_GetMadSettings(NEXUS_VideoWindowHandle window, NEXUS_VideoWindowMadSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (window_ok(window)) *settings = window->mad;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_VideoWindow_SetMadSettings(NEXUS_VideoWindowHandle window, const NEXUS_VideoWindowMadSettings* settings) {
    if (!settings) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!window_ok(window)) return NEXUS_INVALID_PARAMETER;
    window->mad = *settings;
    ++window->mad_writes;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_VideoWindow_AddInput(NEXUS_VideoWindowHandle window, NEXUS_VideoInput input) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!window_ok(window) || !input) return NEXUS_INVALID_PARAMETER;
    // Adding an input twice succeeds but keeps one entry, so a single removal is enough to take it
    // out again.
    if (std::find(window->inputs.begin(), window->inputs.end(), input) == window->inputs.end())
        window->inputs.push_back(input);
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_VideoWindow_RemoveInput(NEXUS_VideoWindowHandle window, NEXUS_VideoInput input) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!window_ok(window)) return NEXUS_INVALID_PARAMETER;
    auto it = std::find(window->inputs.begin(), window->inputs.end(), input);
    // An input that was not added is an error here, while clearing an already empty list with
    // NEXUS_VideoWindow_RemoveAllInputs is not.
    if (it == window->inputs.end()) return NEXUS_INVALID_PARAMETER;
    window->inputs.erase(it);
    return NEXUS_SUCCESS;
}

void NEXUS_VideoWindow_RemoveAllInputs(NEXUS_VideoWindowHandle window) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (window_ok(window)) window->inputs.clear();
}

// ---------------------------------------------------------------------------
// Outputs

NEXUS_VideoOutput NEXUS_HdmiOutput_GetVideoConnector(NEXUS_HdmiOutputHandle output) {
    return output == &g_hdmi ? &g_hdmi.connector : nullptr;
}

NEXUS_Error NEXUS_HdmiOutput_GetStatus(NEXUS_HdmiOutputHandle output, NEXUS_HdmiOutputStatus* status) {
    if (output != &g_hdmi || !status) return NEXUS_INVALID_PARAMETER;
    memset(status, 0, sizeof *status);
    // Opened afresh at each call, so changing the file acts as plugging or unplugging a screen. An
    // Open fault armed for this path also looks like an unplugged one.
    FILE* f = Box_fopen(NexusHost_HdmiSinkPath(), "r");
    if (!f) return NEXUS_SUCCESS;  // nothing plugged in
    char line[256] = {0};
    // Only the first line counts, up to 255 characters. An empty file leaves an empty state word
    // and reads as not connected.
    if (!fgets(line, sizeof line, f)) line[0] = 0;
    fclose(f);
    std::istringstream words(line);
    std::string state;
    words >> state;
    // The one sink state that makes the call itself fail. The status has already been zeroed by
    // then.
    if (state == "unreadable") return NEXUS_UNKNOWN;
    if (state != "connected") return NEXUS_SUCCESS;
    status->connected = true;
    status->hdmiDevice = true;
    // The words after the state may come in any order, but the first known mode becomes the
    // preferred one. For "connected dvi 1080p 720p" the result is a connected non-HDMI device that
    // prefers 1080p and supports both modes.
    for (std::string w; words >> w;) {
        if (w == "dvi") status->hdmiDevice = false;
        for (const FormatName& n : kFormatNames) {
            if (w != n.name) continue;
            // Zero, left by the memset, means no preference has been chosen yet.
            if (!status->preferredVideoFormat) status->preferredVideoFormat = n.format;
            status->videoFormatSupported[n.format] = true;
        }
    }
    return NEXUS_SUCCESS;
}

NEXUS_VideoOutput NEXUS_ComponentOutput_GetConnector(NEXUS_ComponentOutputHandle output) {
    return output == &g_component ? &g_component.connector : nullptr;
}

void NEXUS_ComponentOutput_GetSettings(NEXUS_ComponentOutputHandle output, NEXUS_ComponentOutputSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (output == &g_component) *settings = g_component.settings;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_ComponentOutput_SetSettings(NEXUS_ComponentOutputHandle output,
                                              const NEXUS_ComponentOutputSettings* settings) {
    if (output != &g_component || !settings || settings->type >= NEXUS_ComponentOutputType_eMax)
        return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    g_component.settings = *settings;
    return NEXUS_SUCCESS;
}

NEXUS_VideoOutput NEXUS_CompositeOutput_GetConnector(NEXUS_CompositeOutputHandle output) {
    return output == &g_composite ? &g_composite.connector : nullptr;
}

// ---------------------------------------------------------------------------
// Host view

const char* NexusHost_HdmiSinkPath() { return "/sys/kx20/hdmi_sink"; }

int NexusHost_OutputDisplay(NexusHost_Output output) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // An idle output and a kind not in the list both give -1.
    for (NEXUS_VideoOutputObject* o : g_outputs)
        if (o->kind == output) return o->display ? int(o->display->index) : -1;
    return -1;
}

int NexusHost_DisplayFormat(unsigned index) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    return index < 2 && g_displays[index] ? int(g_displays[index]->settings.format) : -1;
}

// Either out pointer may be null when the caller does not need that part. On false neither is
// written.
bool NexusHost_DisplayGraphics(unsigned index, NEXUS_GraphicsSettings* settings, NEXUS_SurfaceHandle* framebuffer) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (index >= 2 || !g_displays[index]) return false;
    if (settings) *settings = g_displays[index]->graphics;
    if (framebuffer) *framebuffer = g_displays[index]->framebuffer;
    return true;
}

bool NexusHost_WindowState(unsigned display, unsigned window, NEXUS_VideoWindowSettings* settings,
                           size_t* input_count) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (display >= 2 || window >= 2 || !g_displays[display] || !g_displays[display]->windows[window]) return false;
    NEXUS_VideoWindow* w = g_displays[display]->windows[window];
    if (settings) *settings = w->settings;
    // Counts distinct inputs, since NEXUS_VideoWindow_AddInput drops duplicates.
    if (input_count) *input_count = w->inputs.size();
    return true;
}

bool NexusHost_WindowMad(unsigned display, unsigned window, NEXUS_VideoWindowMadSettings* settings, unsigned* writes) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (display >= 2 || window >= 2 || !g_displays[display] || !g_displays[display]->windows[window]) return false;
    NEXUS_VideoWindow* w = g_displays[display]->windows[window];
    if (settings) *settings = w->mad;
    if (writes) *writes = w->mad_writes;
    return true;
}

int NexusHost_ComponentType() {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    return int(g_component.settings.type);
}

// Everything is copied during one hold of the mutex, so format, pixels and windows belong to the
// same moment and the caller can work on them without the lock. Returns false, with the snapshot
// untouched, when the output drives no display.
bool NexusHost_SnapshotDisplay(NexusHost_Output carrying, NexusHost_DisplaySnapshot* out) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    NEXUS_Display* d = nullptr;
    for (NEXUS_VideoOutputObject* o : g_outputs)
        if (o->kind == carrying) d = o->display;
    if (!d) return false;
    out->index = d->index;
    out->format = d->settings.format;
    out->graphics = d->graphics;
    // The caller may reuse a snapshot, so old contents are dropped first. A display without a live
    // framebuffer still succeeds, with size 0 by 0 and no pixels.
    out->width = out->height = 0;
    out->pixels.clear();
    out->windows.clear();
    if (NEXUS_SurfaceHandle fb = d->framebuffer; fb && NexusHost_SurfaceAliveLocked(fb)) {
        out->width = fb->settings.width;
        out->height = fb->settings.height;
        // Widened to size_t before multiplying, so the product is not computed in int.
        out->pixels.resize(size_t(out->width) * out->height);
        // Copied row by row because pitch is in bytes and may exceed the visible width, while the
        // snapshot is packed. With width 100 and pitch 512, row 2 is read from byte 1024 and lands
        // at pixel 200; the 112 spare bytes of each row are skipped.
        for (int row = 0; row < out->height; ++row)
            memcpy(&out->pixels[size_t(row) * out->width], static_cast<uint8_t*>(fb->buffer) + size_t(row) * fb->pitch,
                   size_t(out->width) * 4);
    }
    // Hidden windows are left out. A visible window without inputs is kept, with its input flag
    // false.
    for (NEXUS_VideoWindow* w : d->windows)
        if (w && w->settings.visible)
            out->windows.push_back({w->index, w->settings.position, !w->inputs.empty(), w->settings.zorder});
    // Lowest zorder first. The sort is stable, so two windows with equal zorder stay in index
    // order.
    std::stable_sort(out->windows.begin(), out->windows.end(),
                     [](const auto& a, const auto& b) { return a.zorder < b.zorder; });
    return true;
}
