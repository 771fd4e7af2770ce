// The GLES2 effect layer: its render thread, the EGL and GL set-up, the drawing
// of one object, the carousel's texture files and the hand-over of finished
// frames from the platform to the second display.
#include "effects3d/opengl_es20.h"

#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include <GLES2/gl2.h>

#include "bkni.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_graphics2d.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/top_3th.h"
#include "vga/vga.h"

// Shared by threads: the render thread uses the GL part, while finished_buffer and
// finished_surface pass a frame from the platform's callback to the main loop. Once the layer
// runs, that pair is changed with both mutexes held.
RenderContext windowThread;
std::atomic<uint8_t> run_3d_flag{0};
// Frames drawn but not yet handed over: Run3D adds one, DisplayBuffer takes one off. At 0 the last
// frame of a slide has arrived and its final page may be drawn.
std::atomic<int> draw_fram{0};
EffectObject* GL_Object[kMaxObjects];
NXPL_BufferReleaseFunc bufferOnDisplayFunc;
// Where both are needed surface_mutex is taken first; the other order could deadlock.
// surface_mutex keeps a held frame in place while it is blended, context_mutex covers just the
// reading or changing of the pair.
BKNI_MutexHandle context_mutex, surface_mutex;
int Now_MainBG_Count;

namespace {

NXPL_PlatformHandle platform_handle;
constexpr int kBarIcons = 16;  // icons of the command bar
// 0 no layer (never started, or EGL failed), 1 starting, 2 frames can come.
std::atomic<int> layer_state{0};

const char kVertexShader[] =
    "uniform mat4   u_mvpMatrix;    \n"
    "uniform float  u_alpha;        \n"
    "attribute vec4 a_position;     \n"
    "attribute vec4 a_color;        \n"
    "varying vec4   v_color;        \n"
    "attribute vec2 a_texCoord;     \n"
    "varying vec2   v_texCoord;     \n"
    "                               \n"
    "void main()                    \n"
    "{                              \n"
    "  gl_Position = u_mvpMatrix *  \n"
    "                a_position;    \n"
    "  v_color = a_color;           \n"
    "  v_color.a = u_alpha;         \n"
    "  v_texCoord  = a_texCoord;    \n"
    "}                              \n";
// Pins the source at 512 characters without its closing zero; an edit that changes the length must
// change this number.
static_assert(sizeof kVertexShader - 1 == 512);

const char kFragmentShader[] =
    "precision mediump float;    \n"
    "varying vec4 v_color;       \n"
    "                            \n"
    "varying vec2 v_texCoord;                            \n"
    "uniform sampler2D s_texture0;                       \n"
    "void main()                 \n"
    "{                           \n"
    "  gl_FragColor = texture2D(s_texture0, v_texCoord); \n"
    "}                           \n";
static_assert(sizeof kFragmentShader - 1 == 333);

// A shader that does not compile stops the program, as a failed assertion.
[[noreturn]] void shader_failed(GLuint shader, int line) {
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    fprintf(stderr, "%s\n", log);
    fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", "OpenGL_ES20", line, "InitGLState", "0");
    abort();
}

// Returns a compiled shader or does not return at all. The line goes into the failure message and
// has no other use.
GLuint compile(GLenum kind, const char* source, int line) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) shader_failed(shader, line);
    return shader;
}

// The effect area is composed over the screen's background: per-pixel alpha of
// the frame over g_tmp_tbuf[0] into the output surface.
void blend_frame(NEXUS_SurfaceHandle frame, const Rect16& a, NEXUS_SurfaceHandle* output) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &frame, a.x, a.y, uint16_t(a.w), uint16_t(a.h), &g_tmp_tbuf[0].surface, a.x,
                     a.y, uint16_t(a.w), uint16_t(a.h), output, a.x, a.y, uint16_t(a.w), uint16_t(a.h),
                     KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

Rect16 effect_area() {
    Rect16 area{0, 0, 0, 0}, source{0, 0, 0, 0};
    get_object_surface(-1, &area, &source);
    return area;
}

// The main page's composition is transparent where the page has drawn
// nothing; the carousel stands on main background Now_MainBG_Count there (the
// page's own pixels stay, made opaque). The bar's video window stays clear.
void main_background_under_page() {
    // Needs both page surfaces; without them, or without memory for the background, the page stays
    // as it is.
    if (!g_surface_tbuf || !g_tmp_tbuf[0].surface) return;
    VGA_Surface* bg = vga_3th_new_surface(1280, 720);
    if (bg) {
        Load_MainBG_Image_To_Framebuffer(Now_MainBG_Count, bg->mem.buffer, bg);
        NEXUS_SurfaceMemory work;
        NEXUS_Surface_GetMemory(g_surface_tbuf, &work);
        // The pixels are written directly: no blit may read them meanwhile.
        BKNI_AcquireMutex(g_graphics2d_mutex);
        for (const NEXUS_SurfaceMemory* page : {&g_tmp_tbuf[0].mem, &work}) {
            for (int y = 0; y < 720; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(page->buffer) + size_t(y) * page->pitch);
                const auto* under =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(bg->mem.buffer) + size_t(y) * bg->mem.pitch);
                // A pixel counts as empty when all four bytes are 0: 0x00000000 takes the
                // background, 0x80123456 becomes 0xFF123456. An opaque black, 0xFF000000, stays
                // black.
                for (int x = 0; x < 1280; ++x) row[x] = row[x] == 0 ? under[x] : row[x] | 0xFF000000u;
            }
        }
        BKNI_ReleaseMutex(g_graphics2d_mutex);
        // The pixels were written by the processor, so they are flushed before the blitter works
        // on these surfaces.
        NEXUS_Surface_Flush(g_tmp_tbuf[0].surface);
        NEXUS_Surface_Flush(g_surface_tbuf);
        // Must follow the loop, which would have filled the video window with background.
        for (NEXUS_SurfaceHandle* page : {&g_tmp_tbuf[0].surface, &g_surface_tbuf})
            KX20_Fill2D(__FILE__, __LINE__, page, 89, 633, 106, 80, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    }
    vga_3th_free_surface(&bg);
}

// Gives the finished buffer back to the platform; surface_mutex is held.
void release_finished() {
    BKNI_AcquireMutex(context_mutex);
    const uint32_t buffer = windowThread.finished_buffer;
    // The pair is cleared before the buffer goes back, so the same buffer cannot be released twice
    // or blended afterwards.
    windowThread.finished_buffer = 0;
    windowThread.finished_surface = nullptr;
    if (buffer && bufferOnDisplayFunc) bufferOnDisplayFunc(buffer);
    BKNI_ReleaseMutex(context_mutex);
}

// Without a 3D layer an effect that is asked for ends at once: a slide's final
// page is drawn by the 2D pages, the carousel stays at rest.
void end_effect_without_layer() {
    // Does what the render thread would do at the end of an effect. For a slide it sets
    // slide_direction, so the same call of Render_3D_ES20 can go on to draw the final page.
    if (render_3d_on != 1) return;
    const int mode = render_mode;
    if ((mode == 0 || mode == 1 || mode == 9) && frame_count != -3) {
        frame_count = -3;
        slide_direction = direction.load();
    } else if (mode == 10) {
        triggerFromTimer = 0;
    }
    render_3d_on = 0;
}

}  // namespace

int Effects3D_LayerState() { return layer_state; }

void Main_Page_Background() { main_background_under_page(); }

// draw runs with surface_mutex held, so DisplayBuffer and WindowUndisplay wait and the frame
// cannot be swapped or taken away meanwhile. Before the layer is started there is no mutex and the
// answer is false.
bool Effects3D_DrawOnFrame(void (*draw)(NEXUS_Surface** frame, void* arg), void* arg) {
    if (!surface_mutex) return false;
    BKNI_AcquireMutex(surface_mutex);
    NEXUS_SurfaceHandle frame = windowThread.finished_surface;
    if (frame) draw(&frame, arg);
    BKNI_ReleaseMutex(surface_mutex);
    return frame != nullptr;
}

int GetTimeNowMs() {
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    // Wraps round in 32 bits, so callers should use differences taken as unsigned, as Run3D does.
    // 5 s and 250000 us give 5250.
    return int(uint32_t(tv.tv_sec) * 1000u + uint32_t(tv.tv_usec) / 1000u);
}

// A value other than 0 does nothing. The thread is started last because it relies on the
// callbacks, the mutexes and the flags set before it.
void init_OpenGL_ES20(int stop) {
    if (stop != 0) return;
    memset(&windowThread, 0, sizeof windowThread);
    windowThread.face = 2;
    NXPL_DisplayCallbacks callbacks{DisplayBuffer, nullptr, WindowUndisplay};
    NXPL_RegisterNexusCompositedDisplayPlatform(&platform_handle, &callbacks);
    bufferOnDisplayFunc = callbacks.bufferRelease;
    BKNI_CreateMutex(&context_mutex);
    BKNI_CreateMutex(&surface_mutex);
    run_3d_flag = 1;
    draw_fram = 0;
    // Set before the thread starts, since Run3D itself moves the state on to 2 or back to 0 and a
    // later write here would undo that.
    layer_state = 1;
    if (Host_CreateThread(&windowThread.thread, Run3D, nullptr, false) != 0) layer_state = 0;
}

// Returns 1 with the context current on the calling thread, or 0 after printing the reason. GL
// calls work only on that thread, so Run3D calls this itself.
int InitEGL(NXPL_NativeWindow window) {
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        printf("eglInitialize() failed\n");
        return 0;
    }
    const EGLint attributes[] = {EGL_RED_SIZE,        8, EGL_GREEN_SIZE,      8,
                                 EGL_BLUE_SIZE,       8, EGL_ALPHA_SIZE,      8,
                                 EGL_DEPTH_SIZE,      24, EGL_STENCIL_SIZE,   8,
                                 EGL_SURFACE_TYPE,    EGL_PIXMAP_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                 EGL_SAMPLE_BUFFERS,  1, EGL_SAMPLES,         4,
                                 EGL_NONE};
    EGLint total = 0;
    if (!eglGetConfigs(display, nullptr, 0, &total)) {
        printf("eglGetConfigs() failed\n");
        return 0;
    }
    std::vector<EGLConfig> configs(size_t(total > 0 ? total : 1));
    EGLint chosen = 0;
    if (!eglChooseConfig(display, attributes, configs.data(), total, &chosen) || chosen < 1) {
        printf("eglChooseConfig() failed\n");
        return 0;
    }
    // The first with 8-bit red, green and blue; without one, the first chosen.
    EGLConfig config = configs[0];
    // The sizes asked for are minimums and EGL lists deeper colours first, so a config with 10-bit
    // channels could lead the list; this looks for exactly 8.
    for (EGLint i = 0; i < chosen; ++i) {
        EGLint r = 0, g = 0, b = 0;
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_RED_SIZE, &r);
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_GREEN_SIZE, &g);
        eglGetConfigAttrib(display, configs[size_t(i)], EGL_BLUE_SIZE, &b);
        if (r == 8 && g == 8 && b == 8) {
            config = configs[size_t(i)];
            break;
        }
    }
    EGLSurface surface =
        eglCreateWindowSurface(display, config, reinterpret_cast<EGLNativeWindowType>(window), nullptr);
    if (surface == EGL_NO_SURFACE) {
        printf("eglCreateWindowSurface() failed\n");
        return 0;
    }
    const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context == EGL_NO_CONTEXT) {
        printf("eglCreateContext() failed\n");
        return 0;
    }
    eglMakeCurrent(display, surface, surface, context);
    eglSwapInterval(display, 1);
    return 1;
}

void InitGLState(RenderContext* context) {
    glClearDepthf(1.0f);
    glEnable(GL_DEPTH_TEST);
    // Culling must stay off: the two triangles of a face in CreatOject wind in opposite
    // directions, and the carousel pictures show their reverse while they turn.
    glDisable(GL_CULL_FACE);
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, 291);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader, 300);
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    context->program = program;
    context->a_position = glGetAttribLocation(program, "a_position");
    context->a_color = glGetAttribLocation(program, "a_color");
    context->a_texCoord = glGetAttribLocation(program, "a_texCoord");
    context->u_mvpMatrix = glGetUniformLocation(program, "u_mvpMatrix");
    context->u_alpha = glGetUniformLocation(program, "u_alpha");
    esMatrixLoadIdentity(&context->projection);
    esMatrixLoadIdentity(&context->view);
    esMatrixLoadIdentity(&context->mvp);
}

// Owns the GL context: sets it up, then draws frames while render_3d_on is 1 and waits otherwise.
// The objects are built and drawn on this thread, through Es2_Effect.
void* Run3D(void*) {
    RenderContext* context = &windowThread;
    NXPL_NativeWindowInfo info{};
    info.width = kWindowWidth;
    info.height = kWindowHeight;
    context->native_window = NXPL_CreateNativeWindow(&info);
    if (!context->native_window || !InitEGL(context->native_window)) {
        // 3D is off: effects end at once on the main loop's turn.
        layer_state = 0;
        return nullptr;
    }
    InitGLState(context);
    glViewport(0, 0, kWindowWidth, kWindowHeight);
    esPerspective(&context->projection, 90.0f, float(kWindowWidth) / float(kWindowHeight), 1.0f, 5000.0f);
    esMatrixLoadIdentity(&context->view);
    // At 90 degrees the visible half height equals the distance. With the eye 360 back, z 0 shows
    // y from -360 to 360, so one unit is one line of the 720-line screen that CreatOject measures
    // in.
    esTranslate(&context->view, 0.0f, 0.0f, -360.0f);
    esScale(&context->view, 1.0f, 1.0f, 1.0f);
    layer_state = 2;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    while (run_3d_flag != 0) {
        if (render_3d_on == 1 && g_pip_status != 2) {
            const uint32_t t = uint32_t(GetTimeNowMs());
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // Counted before the effect can end the slide, so that the main loop
            // never sees the slide ended with its last frame uncounted.
            draw_fram += 1;
            Es2_Effect(context);
            eglSwapBuffers(display, surface);
            // Unsigned: a clock set backwards gives a long frame, not a long sleep.
            const uint32_t spent = uint32_t(GetTimeNowMs()) - t;
            // Holds a frame to about 34 ms or more: after 10 ms of work it sleeps 24. The effects
            // move by a fixed step per frame, so this sets their speed.
            if (spent < 34) Host_SleepMs(34 - spent);
        } else {
            // Idle until an effect wants frames; the full-screen video is not
            // watched, so the wait looks again now and then.
            render_3d_on.Wait([] { return render_3d_on == 1 && g_pip_status != 2; }, 50);
        }
    }
    return nullptr;
}

void DrawObject(RenderContext* context, EffectObject* object, int texture_set, int filter) {
    GLsizei count = 0;
    uintptr_t offset = 0;
    // An object has 12 indices, the front face's six first. Face 0 draws those, face 1 starts 12
    // bytes in, past six 16-bit indices, and face 2 draws both; another value leaves count at 0
    // and draws nothing.
    switch (context->face) {
    case 0: count = GLsizei(object->index_count / 2); break;
    case 1:
        count = GLsizei(object->index_count / 2);
        offset = 12;
        break;
    case 2: count = GLsizei(object->index_count); break;
    default: break;
    }
    // With row vectors the left matrix acts first, so the object is placed before it is projected.
    esMatrixMultiply(&context->mvp, &object->model_view, &context->projection);
    glUseProgram(context->program);
    glBindTexture(GL_TEXTURE_2D, object->texture);
    glBindBuffer(GL_ARRAY_BUFFER, object->vertex_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, object->index_buffer);
    // A vertex is 7 floats, 28 bytes: the position, then two u, v pairs. texture_set counts
    // floats, so the pair that begins at float 3 is 12 bytes in.
    glVertexAttribPointer(GLuint(context->a_texCoord), 2, GL_FLOAT, GL_FALSE, 28,
                          reinterpret_cast<const void*>(uintptr_t(texture_set) * 4));
    glEnableVertexAttribArray(GLuint(context->a_texCoord));
    glVertexAttribPointer(GLuint(context->a_position), 3, GL_FLOAT, GL_FALSE, 28, nullptr);
    glEnableVertexAttribArray(GLuint(context->a_position));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // GLES2's default minifying filter reads mipmaps, which these textures lack; without a plain
    // filter such as GL_LINEAR they would sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glUniformMatrix4fv(context->u_mvpMatrix, 1, GL_FALSE, &context->mvp.m[0][0]);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
    sched_yield();  // the main thread gets the processor between draws
}

// Fills the buffer with carousel picture n in the set-up language. The buffer must hold 366 x 240
// pixels of 4 bytes, 351360 bytes in all, the size CreatOject allocates for kCarouselPicture.
void load_Image(int n, void* pixels) {
    if (render_mode != 10 || n <= 0 || !pixels) return;
    char path[256] = {0};
    // Language is a character digit, not a number; values other than '1' to '3' use the default
    // set.
    switch (g_SetupData.Language) {
    case '1': snprintf(path, sizeof path, "%s/kx20/img_norvo_cht/main%d.pcx", "/mnt/vod_tarn", n); break;
    case '2': snprintf(path, sizeof path, "%s/kx20/img_norvo_eng/main%d.pcx", "/mnt/vod_tarn", n); break;
    case '3':
        snprintf(path, sizeof path, "%s/kx20/img%d_german/main%d.pcx", "/mnt/vod_tarn", VGA_BG[g_SetupData.VGA_BG], n);
        break;
    default: snprintf(path, sizeof path, "%s/kx20/img_norvo/main%d.pcx", "/mnt/vod_tarn", n); break;
    }
    constexpr size_t kPixels = 366 * 240;
    FILE* f = Box_fopen(path, "rb");
    if (f) {
        // The data is taken as raw 4-byte pixels from the first byte on, in spite of the .pcx
        // name: no header is skipped or decoded.
        if (fread(pixels, 4, kPixels, f) == 0) {}
        fclose(f);
    }
    // B, G, R, A in the file; R, G, B, A for the texture.
    auto* p = static_cast<uint8_t*>(pixels);
    for (size_t i = 0; i < kPixels; ++i, p += 4) {
        const uint8_t b = p[0];
        p[0] = p[2];
        p[2] = b;
    }
}

// Called by the platform with a finished frame. The newest one replaces a frame that is still
// waiting, so the main loop composes the latest.
void DisplayBuffer(uint32_t buffer, NEXUS_SurfaceHandle surface, NXPL_NativeWindow window) {
    if (window != windowThread.native_window) return;
    int frames = draw_fram.load();
    // Counts down but never below 0. Set_Direction_Mode may reset the count while a frame is on
    // its way; at -1 the test for 0 in Render_3D_ES20 would fail.
    while (frames > 0 && !draw_fram.compare_exchange_weak(frames, frames - 1)) {}
    // Buffer and surface are one pair; a frame never composed goes back.
    BKNI_AcquireMutex(surface_mutex);
    BKNI_AcquireMutex(context_mutex);
    const uint32_t replaced = windowThread.finished_buffer;
    windowThread.finished_buffer = buffer;
    windowThread.finished_surface = surface;
    // If the same buffer is handed over again it is the one now held, so it must not go back.
    if (replaced && replaced != buffer && bufferOnDisplayFunc) bufferOnDisplayFunc(replaced);
    BKNI_ReleaseMutex(context_mutex);
    BKNI_ReleaseMutex(surface_mutex);
    Host_StepSeen("3d frame shown", int(buffer), draw_fram, 0);
}

// The pair is dropped without calling bufferOnDisplayFunc. Taking surface_mutex first waits for a
// blend in progress, so the surface is not withdrawn in the middle of it.
void WindowUndisplay(void*, NXPL_NativeWindow window) {
    if (window != windowThread.native_window) return;
    BKNI_AcquireMutex(surface_mutex);
    BKNI_AcquireMutex(context_mutex);
    windowThread.finished_buffer = 0;
    windowThread.finished_surface = nullptr;
    BKNI_ReleaseMutex(context_mutex);
    BKNI_ReleaseMutex(surface_mutex);
}

void Render_3D_ES20() {
    if (layer_state == 0) end_effect_without_layer();
    if (surface_mutex) {
        BKNI_AcquireMutex(surface_mutex);
        BKNI_AcquireMutex(context_mutex);
        const bool held = windowThread.finished_surface && windowThread.finished_buffer;
        // surface_mutex stays held until the frame is composed, so the surface cannot be replaced
        // after this check.
        BKNI_ReleaseMutex(context_mutex);
        if (held) {
            // A frame that comes in after the slide is over and its final page is drawn would
            // cover that page with an old picture, so it goes back unused.
            if (render_mode == 0 && slide_direction == 255 && render_3d_on == 0) {
                release_finished();
                BKNI_ReleaseMutex(surface_mutex);
                return;
            }
            const Rect16 area = effect_area();
            if (render_mode == 10) {
                blend_frame(windowThread.finished_surface, area, &g_surface_tbuf);
                if (render_mode != 10 && singer.back_count >= 1 && singer.back_image[0].surface) {
                    // The page that has just opened keeps its go-back icon.
                    const Rect_3th r = singer.back.a;
                    KX20_Graphics2Dx(__FILE__, __LINE__, &singer.back_image[0].surface, 0, 0, uint16_t(r.w),
                                     uint16_t(r.h), &g_surface_tbuf, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                                     uint16_t(r.h), &g_surface_tbuf, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                                     uint16_t(r.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
                }
                update_disp(area.x, area.y, area.w, area.h);
            } else {
                blend_frame(windowThread.finished_surface, area, &g_surface_VGA);
            }
            release_finished();
        }
        BKNI_ReleaseMutex(surface_mutex);
    }
    // The final page of an ended slide, once its last frame is on the screen.
    if (slide_direction < 4 && render_3d_on == 0 && draw_fram == 0) {
        // Right and down (0, 2) give 1, left and up (1, 3) give 2: direction 3 makes (3 & 1) + 1 =
        // 2.
        const int a = (slide_direction & 1) + 1;
        slide_direction = uint8_t(a);
        switch (render_mode.load()) {
        case 0: Show_SongList_3th(a); break;
        case 1: update_display_and_wait_next_page(a); break;
        case 9: Show_TopSong_list_3th(a); break;
        default: break;
        }
        slide_direction = 255;
    }
}

// Ignores its argument and works in layers: background, main page, icons and volume, then the
// carousel's frame on top, since the full-screen copies in between wipe it out.
void Change_Main_Background(int) {
    Load_MainBG_Image_To_Framebuffer(Now_MainBG_Count, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]);
    Change_Display_BG_Image();
    if (KX20_CUR_INIT_PROC == vga_3th_init_main) main_background_under_page();
    norvo_VGA_update_Logo();
    if (surface_mutex) BKNI_AcquireMutex(surface_mutex);
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                     &g_surface_tbuf, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                     &g_surface_VGA, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    if (surface_mutex) BKNI_ReleaseMutex(surface_mutex);
    g_need_chang_msg = 1;
    for (int i = 0; i < kBarIcons; ++i) show_comm_icon(i);
    vga_3th_comm_vol(0);
    if (surface_mutex) {
        BKNI_AcquireMutex(surface_mutex);
        // The carousel stands on the new background: the frame held now, or,
        // when the last one is composed already, a resting frame drawn afresh.
        if (windowThread.finished_surface) {
            // The frame is blended but not released here; Render_3D_ES20 still finds it and gives
            // it back.
            const Rect16 area = effect_area();
            blend_frame(windowThread.finished_surface, area, &g_surface_tbuf);
            blend_frame(windowThread.finished_surface, area, &g_surface_VGA);
        } else if (render_mode == 10 && render_3d_on == 0 && layer_state == 2) {
            // Set before render_3d_on, whose change wakes the render thread; the new frame must
            // already find direction 0.
            direction = 0;
            render_3d_on = 1;
        }
        BKNI_ReleaseMutex(surface_mutex);
    }
    KX20_show_mouse();
}
