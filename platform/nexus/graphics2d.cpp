// The 2D engine, in software over pixman. Surfaces hold non-premultiplied
// 0xAARRGGBB pixels, so every operation is built from pixman operations whose
// arithmetic on such pixels is the one fixed in graphics2d_rounding.h:
//  - copies are PIXMAN_OP_SRC (exact; scaled ones bilinear);
//  - "source over destination by source alpha" is PIXMAN_OP_OVER of the source
//    read as x8r8g8b8 through a component-alpha mask (k, a, a, a) built from the
//    source alpha a: colour = s*a + d*(1-a) per channel, and the mask's alpha
//    byte k = 0 leaves the destination alpha alone, k = 255 makes it opaque;
//  - other alpha results are set afterwards with component-alpha masks that
//    touch only the alpha byte.
// The engine is synchronous: an operation has finished when its call returns.
#include <pixman.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "nexus_graphics2d.h"
#include "nexus_striped_surface.h"
#include "nexus_internal.h"

struct NEXUS_Graphics2D {
    NEXUS_Graphics2DSettings settings;
    std::vector<uint32_t> scratch_src, scratch_dest, mask;
};

namespace {

NEXUS_Graphics2D* g_engine = nullptr;  // the one engine while open (under the gfx lock)

struct Area {
    uint32_t* pixels;  // first pixel of the area
    int stride;        // bytes per row
    int width, height;
};

// A rectangle resolved against its surface: false when it does not lie inside.
// Both sizes 0 mean the whole surface; a single 0 size is an empty area.
bool resolve(NEXUS_SurfaceHandle s, const NEXUS_Rect& r, Area* out, bool* empty) {
    int x = r.x, y = r.y, w = r.width, h = r.height;
    int sw = s->settings.width, sh = s->settings.height;
    *empty = false;
    if (w == 0 && h == 0) {
        x = y = 0;
        w = sw;
        h = sh;
    } else if (w == 0 || h == 0) {
        *empty = true;
    }
    if (x < 0 || y < 0 || x + w > sw || y + h > sh) return false;
    out->pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->buffer) + size_t(y) * s->pitch) + x;
    out->stride = int(s->pitch);
    out->width = w;
    out->height = h;
    return true;
}

bool overlaps(const Area& a, const Area& b, NEXUS_SurfaceHandle sa, NEXUS_SurfaceHandle sb) {
    if (sa != sb) return false;
    const uint8_t* a0 = reinterpret_cast<const uint8_t*>(a.pixels);
    const uint8_t* a1 = a0 + size_t(a.height - 1) * a.stride + size_t(a.width) * 4;
    const uint8_t* b0 = reinterpret_cast<const uint8_t*>(b.pixels);
    const uint8_t* b1 = b0 + size_t(b.height - 1) * b.stride + size_t(b.width) * 4;
    return a0 < b1 && b0 < a1;
}

// A copy of an area in a scratch buffer, so a blit may read and write one surface.
Area copy_to(std::vector<uint32_t>& buf, const Area& a) {
    buf.resize(size_t(a.width) * a.height);
    for (int row = 0; row < a.height; ++row)
        memcpy(&buf[size_t(row) * a.width], reinterpret_cast<const uint8_t*>(a.pixels) + size_t(row) * a.stride,
               size_t(a.width) * 4);
    return Area{buf.data(), a.width * 4, a.width, a.height};
}

pixman_image_t* image(const Area& a, pixman_format_code_t format) {
    return pixman_image_create_bits(format, a.width, a.height, a.pixels, a.stride);
}

pixman_image_t* solid(uint8_t a, uint8_t r, uint8_t g, uint8_t b, bool component) {
    pixman_color_t c = {uint16_t(r * 0x101), uint16_t(g * 0x101), uint16_t(b * 0x101), uint16_t(a * 0x101)};
    pixman_image_t* img = pixman_image_create_solid_fill(&c);
    if (component) pixman_image_set_component_alpha(img, 1);
    return img;
}

// Source images read bilinearly when the output has another size.
void set_scaling(pixman_image_t* img, const Area& from, const Area& to) {
    if (from.width == to.width && from.height == to.height) return;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(from.width) / to.width),
                                pixman_double_to_fixed(double(from.height) / to.height));
    pixman_image_set_transform(img, &t);
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
}

void composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, const Area& out) {
    pixman_image_t* dst = image(out, PIXMAN_a8r8g8b8);
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, out.width, out.height);
    pixman_image_unref(dst);
}

// Plain copy of an area (scaled to the output's size), alpha included.
void copy_area(const Area& from, const Area& out, pixman_format_code_t read_as = PIXMAN_a8r8g8b8) {
    if (read_as == PIXMAN_a8r8g8b8 && from.width == out.width && from.height == out.height &&
        pixman_blt(from.pixels, out.pixels, from.stride / 4, out.stride / 4, 32, 32, 0, 0, 0, 0, out.width,
                   out.height))
        return;
    pixman_image_t* src = image(from, read_as);
    set_scaling(src, from, out);
    composite(PIXMAN_OP_SRC, src, nullptr, out);
    pixman_image_unref(src);
}

// Alpha byte := a, colours kept.
void set_alpha(const Area& out, uint8_t a) {
    pixman_image_t* alpha_only = solid(255, 0, 0, 0, true);
    if (a == 255) {
        pixman_image_t* s = solid(255, 0, 0, 0, false);
        composite(PIXMAN_OP_OVER, s, alpha_only, out);
        pixman_image_unref(s);
    } else {
        pixman_image_t* s = solid(255, 0, 0, 0, false);
        composite(PIXMAN_OP_OUT_REVERSE, s, alpha_only, out);  // alpha 0
        pixman_image_unref(s);
        if (a) {
            s = solid(a, 0, 0, 0, false);
            composite(PIXMAN_OP_ADD, s, alpha_only, out);
            pixman_image_unref(s);
        }
    }
    pixman_image_unref(alpha_only);
}

// Alpha byte := the alpha of an area of the output's size, colours kept.
void copy_alpha(const Area& from, const Area& out) {
    set_alpha(out, 0);
    pixman_image_t* alpha_only = solid(255, 0, 0, 0, true);
    pixman_image_t* s = image(from, PIXMAN_a8r8g8b8);
    composite(PIXMAN_OP_ADD, s, alpha_only, out);
    pixman_image_unref(s);
    pixman_image_unref(alpha_only);
}

// Colour := source over output by source alpha; output alpha := k when k is 0
// (kept) or 255 (opaque). Only those two values are exact, see the file head.
void blend(NEXUS_Graphics2D* e, const Area& from, const Area& out, uint8_t k) {
    e->mask.resize(size_t(from.width) * from.height);
    const uint32_t top = uint32_t(k) << 24;
    for (int row = 0; row < from.height; ++row) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(from.pixels) +
                                                              size_t(row) * from.stride);
        uint32_t* m = &e->mask[size_t(row) * from.width];
        for (int i = 0; i < from.width; ++i) m[i] = top | (s[i] >> 24) * 0x010101u;
    }
    Area mask_area{e->mask.data(), from.width * 4, from.width, from.height};
    pixman_image_t* src = image(from, PIXMAN_x8r8g8b8);
    pixman_image_t* mask = image(mask_area, PIXMAN_a8r8g8b8);
    pixman_image_set_component_alpha(mask, 1);
    set_scaling(src, from, out);
    set_scaling(mask, mask_area, out);
    composite(PIXMAN_OP_OVER, src, mask, out);
    pixman_image_unref(mask);
    pixman_image_unref(src);
}

bool engine_ok(NEXUS_Graphics2DHandle h) { return h && h == g_engine; }

}  // namespace

NEXUS_Graphics2DHandle NEXUS_Graphics2D_Open(unsigned index, const NEXUS_Graphics2DSettings* settings) {
    if (index != 0) return nullptr;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (g_engine) return nullptr;
    g_engine = new NEXUS_Graphics2D;
    memset(&g_engine->settings, 0, sizeof g_engine->settings);
    if (settings) g_engine->settings = *settings;
    return g_engine;
}

void NEXUS_Graphics2D_Close(NEXUS_Graphics2DHandle handle) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return;
    delete g_engine;
    g_engine = nullptr;
}

void NEXUS_Graphics2D_GetSettings(NEXUS_Graphics2DHandle handle, NEXUS_Graphics2DSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (engine_ok(handle)) *settings = handle->settings;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_Graphics2D_SetSettings(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DSettings* settings) {
    if (!settings) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return NEXUS_INVALID_PARAMETER;
    handle->settings = *settings;
    return NEXUS_SUCCESS;
}

void NEXUS_Graphics2D_GetDefaultBlitSettings(NEXUS_Graphics2DBlitSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->colorOp = NEXUS_BlitColorOp_eCopySource;
    settings->alphaOp = NEXUS_BlitAlphaOp_eCopySource;
    settings->constantColor = 0xFF000000u;
}

NEXUS_Error NEXUS_Graphics2D_Blit(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DBlitSettings* bs) {
    if (!bs) return NEXUS_INVALID_PARAMETER;
    const bool blend_colour = bs->colorOp == NEXUS_BlitColorOp_eUseSourceAlpha;
    if ((bs->colorOp != NEXUS_BlitColorOp_eCopySource && !blend_colour) ||
        (bs->alphaOp != NEXUS_BlitAlphaOp_eCopySource && bs->alphaOp != NEXUS_BlitAlphaOp_eCopyConstant &&
         bs->alphaOp != NEXUS_BlitAlphaOp_eCopyDest))
        return NEXUS_NOT_SUPPORTED;

    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return NEXUS_INVALID_PARAMETER;
    NEXUS_SurfaceHandle ss = bs->source.surface, ds = bs->dest.surface, os = bs->output.surface;
    if (!NexusHost_SurfaceAliveLocked(ss) || !NexusHost_SurfaceAliveLocked(os) ||
        (ds && !NexusHost_SurfaceAliveLocked(ds)))
        return NEXUS_INVALID_PARAMETER;
    for (NEXUS_SurfaceHandle s : {ss, ds, os})
        if (s && s->settings.pixelFormat != NEXUS_PixelFormat_eA8_R8_G8_B8) return NEXUS_NOT_SUPPORTED;

    Area src{}, dst{}, out{};
    bool e1 = false, e2 = false, e3 = false;
    if (!resolve(ss, bs->source.rect, &src, &e1) || !resolve(os, bs->output.rect, &out, &e3) ||
        (ds && !resolve(ds, bs->dest.rect, &dst, &e2)))
        return NEXUS_INVALID_PARAMETER;
    if (e3) return NEXUS_SUCCESS;        // nothing to write
    if (e1 || (ds && e2)) return NEXUS_INVALID_PARAMETER;  // nothing to read from

    const bool need_dest = blend_colour || bs->alphaOp == NEXUS_BlitAlphaOp_eCopyDest;
    const uint8_t k = uint8_t(bs->constantColor >> 24);

    // Inputs that the output would overwrite before they are read go to scratch.
    if (overlaps(src, out, ss, os) && !(ss == os && src.pixels == out.pixels && src.width == out.width &&
                                        src.height == out.height && !need_dest))
        src = copy_to(handle->scratch_src, src);
    if (need_dest) {
        if (!ds) {
            memset(&dst, 0, sizeof dst);
            for (int row = 0; row < out.height; ++row)
                memset(reinterpret_cast<uint8_t*>(out.pixels) + size_t(row) * out.stride, 0, size_t(out.width) * 4);
        } else if (!(ds == os && dst.pixels == out.pixels && dst.width == out.width && dst.height == out.height)) {
            if (overlaps(dst, out, ds, os)) dst = copy_to(handle->scratch_dest, dst);
            copy_area(dst, out);
        }
    }
    // From here the output area holds the destination; the source is unchanged by writes to it.

    // Alpha results other than "keep" and "opaque" are put in afterwards; with
    // scaling they need the scaled source, made first.
    const bool alpha_after = bs->alphaOp == NEXUS_BlitAlphaOp_eCopySource ||
                             (bs->alphaOp == NEXUS_BlitAlphaOp_eCopyConstant && k != 255);
    if (blend_colour) {
        if (alpha_after && (src.width != out.width || src.height != out.height)) {
            std::vector<uint32_t> scaled(size_t(out.width) * out.height);
            Area tmp{scaled.data(), out.width * 4, out.width, out.height};
            copy_area(src, tmp);
            handle->scratch_src.swap(scaled);
            src = Area{handle->scratch_src.data(), out.width * 4, out.width, out.height};
        }
        blend(handle, src, out, bs->alphaOp == NEXUS_BlitAlphaOp_eCopyDest ? 0 : 255);
        if (bs->alphaOp == NEXUS_BlitAlphaOp_eCopySource) copy_alpha(src, out);
        else if (bs->alphaOp == NEXUS_BlitAlphaOp_eCopyConstant && k != 255) set_alpha(out, k);
        return NEXUS_SUCCESS;
    }
    switch (bs->alphaOp) {
    case NEXUS_BlitAlphaOp_eCopySource:
        if (src.pixels != out.pixels) copy_area(src, out);
        break;
    case NEXUS_BlitAlphaOp_eCopyConstant:
        copy_area(src, out, PIXMAN_x8r8g8b8);  // alpha 255
        if (k != 255) set_alpha(out, k);
        break;
    default: {  // colour from the source, alpha kept
        pixman_image_t* s = image(src, PIXMAN_x8r8g8b8);
        pixman_image_t* colour_only = solid(0, 255, 255, 255, true);
        set_scaling(s, src, out);
        composite(PIXMAN_OP_OVER, s, colour_only, out);
        pixman_image_unref(colour_only);
        pixman_image_unref(s);
        break;
    }
    }
    return NEXUS_SUCCESS;
}

void NEXUS_Graphics2D_GetDefaultFillSettings(NEXUS_Graphics2DFillSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->colorOp = NEXUS_FillOp_eCopy;
    settings->alphaOp = NEXUS_FillOp_eCopy;
}

NEXUS_Error NEXUS_Graphics2D_Fill(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DFillSettings* fs) {
    if (!fs) return NEXUS_INVALID_PARAMETER;
    if (fs->colorOp >= NEXUS_FillOp_eMax || fs->alphaOp == NEXUS_FillOp_eBlend || fs->alphaOp >= NEXUS_FillOp_eMax)
        return NEXUS_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return NEXUS_INVALID_PARAMETER;
    if (!NexusHost_SurfaceAliveLocked(fs->surface)) return NEXUS_INVALID_PARAMETER;
    if (fs->surface->settings.pixelFormat != NEXUS_PixelFormat_eA8_R8_G8_B8) return NEXUS_NOT_SUPPORTED;
    Area out{};
    bool empty = false;
    if (!resolve(fs->surface, fs->rect, &out, &empty)) return NEXUS_INVALID_PARAMETER;
    if (empty) return NEXUS_SUCCESS;

    const uint32_t c = fs->color;
    const uint8_t a = uint8_t(c >> 24), r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
    if (fs->colorOp == NEXUS_FillOp_eCopy && fs->alphaOp == NEXUS_FillOp_eCopy) {
        pixman_fill(out.pixels, out.stride / 4, 32, 0, 0, out.width, out.height, c);
        return NEXUS_SUCCESS;
    }
    if (fs->colorOp != NEXUS_FillOp_eIgnore) {
        // Colour by a component-alpha mask whose alpha byte 0 keeps the alpha.
        uint8_t m = fs->colorOp == NEXUS_FillOp_eCopy ? 255 : a;
        pixman_image_t* s = solid(255, r, g, b, false);
        pixman_image_t* colour_only = solid(0, m, m, m, true);
        composite(PIXMAN_OP_OVER, s, colour_only, out);
        pixman_image_unref(colour_only);
        pixman_image_unref(s);
    }
    if (fs->alphaOp == NEXUS_FillOp_eCopy) set_alpha(out, a);
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Graphics2D_Checkpoint(NEXUS_Graphics2DHandle handle, const void*) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    return engine_ok(handle) ? NEXUS_SUCCESS : NEXUS_INVALID_PARAMETER;
}

NEXUS_Error NEXUS_Graphics2D_Destripe(NEXUS_Graphics2DHandle handle, NEXUS_StripedSurfaceHandle striped,
                                      NEXUS_SurfaceHandle target) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle) || !NexusHost_SurfaceAliveLocked(target)) return NEXUS_INVALID_PARAMETER;
    if (target->settings.pixelFormat != NEXUS_PixelFormat_eA8_R8_G8_B8) return NEXUS_NOT_SUPPORTED;
    std::vector<uint32_t> picture;
    unsigned w = 0, h = 0;
    if (!NexusHost_DestripeLocked(striped, &picture, &w, &h)) return NEXUS_INVALID_PARAMETER;
    Area from{picture.data(), int(w) * 4, int(w), int(h)}, out{};
    bool empty = false;
    resolve(target, NEXUS_Rect{0, 0, 0, 0}, &out, &empty);
    copy_area(from, out);
    return NEXUS_SUCCESS;
}
