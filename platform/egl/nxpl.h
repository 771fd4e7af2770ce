// The Nexus platform layer for EGL: a composited off-screen window whose
// finished frames come back to the program as Nexus surfaces instead of being
// shown. On the host it stands on Mesa's surfaceless EGL (llvmpipe): the
// program's EGL calls go through the platform's front below, which answers a
// window request with an off-screen buffer of the window's size and turns each
// swap into a read-back of the frame into a surface of a small pool.
#pragma once

#include <stdint.h>

// Native types as plain handles (no window system).
#ifndef EGL_NO_X11
#define EGL_NO_X11 1
#endif
#include <EGL/egl.h>

#include "nexus_surface.h"

typedef void* NXPL_PlatformHandle;
typedef void* NXPL_NativeWindow;

// A finished frame: its buffer (never 0), the surface holding its pixels
// (A8R8G8B8, rows top first) and the window it was drawn in. Called on the
// platform's thread; the buffer stays the program's until it hands it back
// through the release function.
typedef void (*NXPL_BufferOnDisplayFunc)(uint32_t buffer, NEXUS_SurfaceHandle surface, NXPL_NativeWindow window);
// Hands a buffer back to the platform.
typedef void (*NXPL_BufferReleaseFunc)(uint32_t buffer);
// The window is no longer shown: frames the program holds are void.
typedef void (*NXPL_WindowUndisplayFunc)(void* unused, NXPL_NativeWindow window);

typedef struct NXPL_DisplayCallbacks {
    NXPL_BufferOnDisplayFunc bufferOnDisplay;
    NXPL_BufferReleaseFunc bufferRelease;  // filled by the platform
    NXPL_WindowUndisplayFunc windowUndisplay;
} NXPL_DisplayCallbacks;

// Registers the program's callbacks (one registration; a later one replaces
// them) and fills the release function.
void NXPL_RegisterNexusCompositedDisplayPlatform(NXPL_PlatformHandle* handle, NXPL_DisplayCallbacks* callbacks);
void NXPL_UnregisterNexusCompositedDisplayPlatform(NXPL_PlatformHandle handle);

typedef struct NXPL_NativeWindowInfo {
    uint32_t x, y, width, height;
    uint32_t stretch;
    uint32_t clientID;
    uint32_t zOrder;
} NXPL_NativeWindowInfo;

// A window of width x height pixels (0 sizes: 1280 x 720); null when it
// cannot be made.
NXPL_NativeWindow NXPL_CreateNativeWindow(const NXPL_NativeWindowInfo* info);
void NXPL_DestroyNativeWindow(NXPL_NativeWindow window);

// The platform's EGL front. Calls the platform does not need to answer itself
// go to the driver unchanged.
EGLDisplay NXPL_eglGetDisplay(EGLNativeDisplayType display);
EGLBoolean NXPL_eglChooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* configs, EGLint size,
                                EGLint* count);
EGLSurface NXPL_eglCreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                       const EGLint* attributes);
EGLBoolean NXPL_eglSwapBuffers(EGLDisplay display, EGLSurface surface);

#define eglGetDisplay NXPL_eglGetDisplay
#define eglChooseConfig NXPL_eglChooseConfig
#define eglCreateWindowSurface NXPL_eglCreateWindowSurface
#define eglSwapBuffers NXPL_eglSwapBuffers
