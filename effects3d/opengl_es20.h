// The GLES2 effect layer: its render context, objects and the state its render
// thread, the effects and the platform's callbacks share.
#pragma once

#include <pthread.h>
#include <stdint.h>

#include <atomic>

#include "effects3d/effects3d.h"
#include "effects3d/esutil.h"
#include "nexus_surface.h"
#include "nxpl.h"

struct EffectObject {
    uint16_t x, y, w, h;      // rectangle on the screen, origin top left
    float centre_x, centre_y;  // its centre in GL units (origin mid-screen, y up)
    uint32_t index_count;
    uint32_t texture, vertex_buffer, index_buffer;
    ESMatrix model_view;
};

struct RenderContext {
    pthread_t thread;
    uint32_t finished_buffer;              // under context_mutex
    NEXUS_SurfaceHandle finished_surface;  // under surface_mutex
    NXPL_NativeWindow native_window;
    ESMatrix projection, view, mvp;
    int32_t u_mvpMatrix, a_position, a_color, u_alpha, a_texCoord;
    uint32_t program;
    int face;  // 0 front face, 1 back face, 2 both
};

constexpr int kMaxObjects = 27;
constexpr int kWindowWidth = 1280, kWindowHeight = 720;

extern RenderContext windowThread;
extern std::atomic<uint8_t> run_3d_flag;
extern std::atomic<int> draw_fram;
extern std::atomic<bool> g_egl_ready;  // InitEGL succeeded: frames can come
extern EffectObject* GL_Object[kMaxObjects];
extern NXPL_BufferReleaseFunc bufferOnDisplayFunc;

// Effect state the render thread reads (its setters run on the main thread).
extern std::atomic<uint8_t> direction;
extern std::atomic<int> totalDrawCount;

// 0 no layer (not started, or EGL failed: effects end at once), 1 starting,
// 2 frames come.
int Effects3D_LayerState();
// Puts the main background under the main page's transparent composition.
void Main_Page_Background();
void* Run3D(void* arg);
int InitEGL(NXPL_NativeWindow window);
void InitGLState(RenderContext* context);
void DrawObject(RenderContext* context, EffectObject* object, int texture_set, int filter);
void load_Image(int n, void* pixels);
int GetTimeNowMs();
void DisplayBuffer(uint32_t buffer, NEXUS_SurfaceHandle surface, NXPL_NativeWindow window);
void WindowUndisplay(void* unused, NXPL_NativeWindow window);

// Effects (render thread).
struct Rect16;
EffectObject* CreatOject(RenderContext* context, struct VGA_Surface* page, const Rect16* place, const Rect16* source,
                         int image);
void init_Object_Es2(RenderContext* context);
int Es2_Effect(RenderContext* context);
// The effect's drag memory and the way of the last slide frame.
extern int bak_mousex, bak_mousey, bak_savex, bak_savey;
extern int dir;
// Texture sets: float offset of a vertex's texture coordinates.
constexpr int kTextureSetA = 3, kTextureSetB = 5;
