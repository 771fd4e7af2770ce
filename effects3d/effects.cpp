// What the render thread draws in one frame: the page slides of the song,
// singer and top lists and the main page's carousel.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

#include <GLES2/gl2.h>

#include "effects3d/opengl_es20.h"
#include "kx20_vga/draw_3th.h"
#include "vga/vga.h"

// The bak_save pair is where a drag began, the bak_mouse pair where it stands. They keep their
// values after the release, and the effects then move bak_mouse on by themselves.
int bak_mousex, bak_mousey, bak_savex, bak_savey;
// The way page_slide last saw the pages move: 0 right, 1 left, 2 down, 3 up. After the release it
// tells which way to step on.
int dir;

namespace {

struct Point3 {
    float x, y, z;
};
// Carousel slots 0..5 (slot 2 the front centre) and the points where a
// picture leaves or enters on the left and on the right.
constexpr Point3 kSlot[6] = {{-750, -170, -200}, {-500, 60, -90}, {-120, 160, 10},
                             {200, 120, -160},   {500, 0, -200},  {880, -120, -300}};
constexpr Point3 kLeftOff{-2000, -2000, -1000}, kRightOff{2000, -2000, -1000};
// Outer slots first on both sides and the front centre last, so that a nearer picture blends over
// those behind it.
constexpr int kDrawOrder[6] = {5, 4, 3, 0, 1, 2};
constexpr Rect16 kCarouselPicture{457, 240, 366, 240};

// Wraps an index onto the six pictures: -1 gives 5 and 7 gives 1. The result is null when the
// object could not be created.
EffectObject* object(int i) { return GL_Object[((i % 6) + 6) % 6]; }

// Starts from the view matrix on each call, so positions do not add up from frame to frame. The
// picture turns about its own upright axis first and is moved afterwards.
void place(const RenderContext* context, EffectObject* o, Point3 at, float angle) {
    if (!o) return;
    o->model_view = context->view;
    esTranslate(&o->model_view, at.x, at.y, at.z);
    if (angle != 0.0f) esRotate(&o->model_view, angle, 0.0f, 1.0f, 0.0f);
}

void draw(RenderContext* context, EffectObject* o, int texture_set) {
    if (o) DrawObject(context, o, texture_set, GL_LINEAR);
}

Point3 between(Point3 from, Point3 to, float f) {
    return Point3{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
}

// Must run on the thread that holds the GL context. GL ignores texture name 0, so an object
// without a picture needs no test.
void free_objects() {
    for (EffectObject*& o : GL_Object) {
        if (!o) continue;
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &o->texture);
        glDeleteBuffers(1, &o->vertex_buffer);
        glDeleteBuffers(1, &o->index_buffer);
        free(o);
        o = nullptr;
    }
}

// Object 1 comes in from the left or top, object 2 from the right or bottom. During a drag the
// pages follow the pointer; afterwards they run on by a fixed step per frame.
void page_slide(RenderContext* context, const Rect16& area, bool drag) {
    EffectObject *p0 = GL_Object[0], *p1 = GL_Object[1], *p2 = GL_Object[2];
    // A missing page stands where the area is.
    const float ax = float(area.x - 640 + area.w / 2), ay = float(360 - area.y - area.h / 2);
    const float c0x = p0 ? p0->centre_x : ax, c0y = p0 ? p0->centre_y : ay;
    const int w0 = p0 ? p0->w : area.w, h0 = p0 ? p0->h : area.h;
    int cx, cy;
    if (drag) {
        cx = std::min(std::max(bak_mousex, int(area.x)), area.x + area.w);
        cy = std::min(std::max(bak_mousey, int(area.y)), area.y + area.h);
    } else {
        switch (dir) {
        case 0: bak_mousex += 80; break;
        case 1: bak_mousex -= 80; break;
        case 2: bak_mousey += 40; break;
        case 3: bak_mousey -= 40; break;
        default: break;
        }
        const bool across = dir == 0 || dir == 1;
        const int moved = across ? abs(bak_mousex - bak_savex) : abs(bak_mousey - bak_savey);
        const int full = across ? w0 : h0;
        // A step may overshoot, so the end is put exactly one page from the start. For a page 800
        // wide, steps of 80 reach 800 and go on; the next gives 880 and is set back to 800.
        if (moved > full) {
            // The slide's last frame: the incoming page at home.
            if (across) bak_mousex = bak_savex + (dir == 0 ? full : -full);
            else bak_mousey = bak_savey + (dir == 2 ? full : -full);
            render_3d_on = 0;
            frame_count = -3;
        } else if (render_3d_on == 0) {
            frame_count = -3;
        }
        cx = bak_mousex;
        cy = bak_mousey;
    }
    const int dx = cx - bak_savex, dy = cy - bak_savey;
    EffectObject* incoming;
    float ix, iy, x0 = c0x, y0 = c0y;
    int set;
    if (direction < 2) {
        const float d = float(abs(dx));
        if (bak_savex < cx) {
            dir = 0;
            x0 = c0x + d;
            incoming = p1;
            // With pages 800 wide and d 200, the incoming centre is 600 left of home and the
            // current one 200 right of it: 800 apart, so their edges touch.
            ix = p1 ? p1->centre_x - p1->w + d : 0;
        } else {
            dir = 1;
            x0 = c0x - d;
            incoming = p2;
            ix = p2 ? p2->centre_x + p2->w - d : 0;
        }
        iy = c0y;
        set = kTextureSetA;
    } else {
        const float d = float(abs(dy));
        if (bak_savey < cy) {
            dir = 2;
            y0 = c0y - d;
            incoming = p1;
            iy = p1 ? p1->centre_y + p1->h - d : 0;
        } else {
            dir = 3;
            y0 = c0y + d;
            incoming = p2;
            iy = p2 ? p2->centre_y - p2->h + d : 0;
        }
        ix = c0x;
        set = kTextureSetB;
    }
    glDisable(GL_BLEND);
    if (render_3d_on == 1) {
        place(context, p0, Point3{x0, y0, 0}, 0);
        draw(context, p0, set);
    }
    place(context, incoming, Point3{ix, iy, 0}, 0);
    draw(context, incoming, set);
    // Tells Render_3D_ES20 that a final page is due. It comes after render_3d_on and frame_count
    // are reset; a slide still held by the pointer does not report.
    if (!drag && frame_count == -3) slide_direction = direction.load();
}

// Direction 0 draws the resting pictures once and stops. Direction 1 turns them by one slot, moved
// by the timer, by the pointer or, after its release, by 100 a frame.
void carousel(RenderContext* context, bool drag) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    context->face = 0;
    const int turn = icon_pos_index;
    if (direction == 0) {
        for (int t : kDrawOrder) {
            place(context, object(t + turn), kSlot[t], 0);
            draw(context, object(t + turn), kTextureSetA);
        }
        render_3d_on = 0;
        return;
    }
    if (direction != 1) return;
    float f;
    bool right;
    const bool timer = triggerFromTimer == 1;
    if (timer) {
        autoSlideStep += 100;
        if (autoSlideStep > 1280) render_3d_on = 0;
        // From step 0 the timer needs 13 frames: the twelfth stands at 1200, the thirteenth at
        // 1300 ends the turn, with f held at 1 so that the pictures stop on their slots.
        f = std::min(float(autoSlideStep) / 1280.0f, 1.0f);
        right = false;
    } else {
        if (!drag) bak_mousex += bak_savex < bak_mousex ? 100 : -100;
        const int d = abs(bak_mousex - bak_savex);
        if (!drag && d > 1280) render_3d_on = 0;
        f = std::min(float(d) / 1280.0f, 1.0f);
        right = bak_savex < bak_mousex;
    }
    if (right) {
        for (int k = 0; k < 6; ++k) {
            place(context, object(k + turn), between(kSlot[k], k == 5 ? kRightOff : kSlot[k + 1], f), -360.0f * f);
            // This picture is seen twice in the frame, leaving and entering. It has one matrix, so
            // it must be drawn here before the call after the loop places it anew.
            if (k == 5) draw(context, object(k + turn), kTextureSetA);
        }
        // The picture that leaves on the right comes in on the left.
        place(context, object(turn + 5), between(kLeftOff, kSlot[0], f), -360.0f * f);
        // Here t is the slot a picture is moving to, and the one bound for slot t is t - 1 + turn,
        // so the order suits the end of the move.
        for (int t : kDrawOrder) draw(context, object(t - 1 + turn), kTextureSetA);
    } else {
        for (int i = 0; i < 6; ++i) {
            place(context, object(i + turn), between(kSlot[i], i == 0 ? kLeftOff : kSlot[i - 1], f), 360.0f * f);
            if (i == 0) draw(context, object(i + turn), kTextureSetA);
        }
        place(context, object(turn), between(kRightOff, kSlot[5], f), 360.0f * f);
        for (int t : kDrawOrder) draw(context, object(t + 1 + turn), kTextureSetA);
    }
    if (render_3d_on == 0) {
        if (timer) {
            triggerFromTimer = 0;
            icon_pos_index = (turn + 1) % 6;
        } else {
            // Slot k shows item k + icon_pos_index, so a move to the right lowers the index: 2
            // becomes (2 + 5) % 6 = 1, and 0 becomes 5.
            icon_pos_index = (turn + (right ? 5 : 1)) % 6;
        }
    }
}

}  // namespace

// Builds a quad textured from a page's pixels or, in mode 10, from picture file number image.
// Returns null when memory or buffers fail; with no page or an empty source the object has no
// texture. free_objects releases the result.
EffectObject* CreatOject(RenderContext* context, VGA_Surface* page, const Rect16* place, const Rect16* source,
                         int image) {
    auto* o = static_cast<EffectObject*>(calloc(1, sizeof(EffectObject)));
    if (!o) return nullptr;
    o->x = uint16_t(place->x);
    o->y = uint16_t(place->y);
    o->w = uint16_t(place->w);
    o->h = uint16_t(place->h);
    // Screen pixels from the top left become units about the screen's centre with y upwards: the
    // carousel picture gives 457 - 640 + 183 = 0 and 360 - 240 - 120 = 0.
    o->centre_x = float(place->x - 640 + place->w / 2);
    o->centre_y = float(360 - place->y - place->h / 2);
    o->index_count = 12;
    // On the back face set A mirrors u, which suits a turn about the vertical axis, and set B
    // mirrors v, which suits one about the horizontal axis; on the front both are alike.
    const float hw = float(place->w) / 2, hh = float(place->h) / 2;
    // x, y, z, set A (u, v), set B (u, v): the front face at z 0, the back at -10.
    const float vertices[8][7] = {
        {hw, -hh, 0, 1, 1, 1, 1},   {hw, hh, 0, 1, 0, 1, 0},   {-hw, -hh, 0, 0, 1, 0, 1},   {-hw, hh, 0, 0, 0, 0, 0},
        {hw, -hh, -10, 0, 1, 1, 0}, {hw, hh, -10, 0, 0, 1, 1}, {-hw, -hh, -10, 1, 1, 0, 0}, {-hw, hh, -10, 1, 0, 0, 1},
    };
    static const uint16_t kIndices[12] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
    static_assert(sizeof vertices == 224 && sizeof kIndices == 24);
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    if (!buffers[0] || !buffers[1]) {
        glDeleteBuffers(2, buffers);
        free(o);
        return nullptr;
    }
    o->vertex_buffer = buffers[0];
    o->index_buffer = buffers[1];
    glBindBuffer(GL_ARRAY_BUFFER, o->vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o->index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kIndices, kIndices, GL_STATIC_DRAW);
    const bool carousel_picture = render_mode == 10;
    if ((page || carousel_picture) && source->w > 0 && source->h > 0) {
        NEXUS_SurfaceCreateSettings s;
        NEXUS_Surface_GetDefaultCreateSettings(&s);
        s.pixelFormat = NEXUS_PixelFormat_eA8_B8_G8_R8;
        s.width = uint16_t(source->w);
        s.height = uint16_t(source->h);
        NEXUS_SurfaceHandle texture = NEXUS_Surface_Create(&s);
        NEXUS_SurfaceMemory mem{};
        if (texture && NEXUS_Surface_GetMemory(texture, &mem) == 0) {
            if (carousel_picture) {
                load_Image(image, mem.buffer);
                NEXUS_Surface_Flush(texture);
            } else {
                KX20_Graphics2Dx(__FILE__, __LINE__, &page->surface, source->x, source->y, uint16_t(source->w),
                                 uint16_t(source->h), nullptr, 0, 0, 0, 0, &texture, 0, 0, uint16_t(source->w),
                                 uint16_t(source->h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
            }
            glGenTextures(1, &o->texture);
            glBindTexture(GL_TEXTURE_2D, o->texture);
            // Page and picture sizes are no powers of two: GLES2 samples them only clamped.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, source->w, source->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, mem.buffer);
        }
        NEXUS_Surface_Destroy(texture);
    }
    o->model_view = context->view;
    return o;
}

void init_Object_Es2(RenderContext* context) {
    const int mode = int8_t(render_mode.load());
    printf("%s(%d): render_mode=%d\n", "init_Object_Es2", 925, mode);
    printf("%s(%d): Max_Object=%d\n", "init_Object_Es2", 926, kMaxObjects);
    free_objects();
    switch (mode) {
    case 0:
    case 1:
    case 9:
        for (int i = 0; i < 3; ++i) {
            Rect16 place{0, 0, 0, 0}, source{0, 0, 0, 0};
            VGA_Surface* surface = get_object_surface(i, &place, &source);
            GL_Object[i] = CreatOject(context, surface, &place, &source, i);
        }
        if (mode == 9) printf("create top song list ok \n");
        break;
    case 10:
        for (int i = 0; i < 6; ++i) GL_Object[i] = CreatOject(context, nullptr, &kCarouselPicture, &kCarouselPicture, i + 1);
        icon_pos_index = 0;
        break;
    default: break;
    }
    // One below the total, so that Es2_Effect does not build the objects again on the next frame:
    // 50 becomes 49.
    frame_count = totalDrawCount - 1;
}

int Es2_Effect(RenderContext* context) {
    // Set_Direction_Mode and Change_Render_Mode ask for new objects by making the two counts
    // equal; building them here keeps the GL calls on the render thread.
    if (frame_count == totalDrawCount) init_Object_Es2(context);
    Rect16 area{0, 0, 0, 0}, source{0, 0, 0, 0};
    get_object_surface(-1, &area, &source);
    if (area.w == 0 || area.h == 0) area = Rect16{0, 0, 1280, 720};
    const bool drag = g_save_mousex != -1 && g_save_mousey != -1;
    if (drag) {
        bak_mousex = g_cur_mousex;
        bak_mousey = g_cur_mousey;
        bak_savex = g_save_mousex;
        bak_savey = g_save_mousey;
    }
    switch (render_mode.load()) {
    case 0:
    case 1:
    case 9: page_slide(context, area, drag); break;
    case 10: carousel(context, drag); break;
    default: break;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    return 0;
}
