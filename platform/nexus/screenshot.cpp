// Screenshots of the displays to PNG files, on request through the control port.
#include <pixman.h>
#include <png.h>
#include <stdio.h>
#include <string.h>

#include <mutex>
#include <sstream>

#include "host.h"
#include "nexus_host.h"
#include "nexus_internal.h"

namespace {

// Answers two text commands about the displays: one writes pictures as PNG files, the other lists
// video windows. A picture starts as a snapshot of the display behind the requested output, and is
// then written either as its raw frame buffer or composed with the windows at the display format's
// size. Pixels stay 0xAARRGGBB words until the PNG writer reorders them. Results travel as text,
// and a reply that starts with "error" is how a failure is passed up. PngFile closes its file on
// every return from the writer.
struct PngFile {
    FILE* f = nullptr;
    ~PngFile() {
        if (f) fclose(f);
    }
};

// The viewer's picture of a display: black, the visible video windows marked,
// the graphics layer (its clip rectangle) scaled over the display by its alpha.
std::vector<uint32_t> compose(const NexusHost_DisplaySnapshot& s, int* width, int* height) {
    int w = 0, h = 0;
    NexusHost_FormatSize(s.format, &w, &h);
    std::vector<uint32_t> canvas(size_t(w) * h, 0xFF000000u);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, canvas.data(), w * 4);
    // Each fill replaces what lies under it, so a later window in the list covers an earlier one.
    // Index 0 gets a green frame, other windows a blue one.
    for (const auto& win : s.windows) {
        NEXUS_Rect r = win.position;
        if (r.width == 0 && r.height == 0) r = NEXUS_Rect{0, 0, uint16_t(w), uint16_t(h)};
        pixman_color_t frame = win.index == 0 ? pixman_color_t{0, 0xC000, 0, 0xFFFF} : pixman_color_t{0, 0, 0xE000, 0xFFFF};
        pixman_color_t inside = {0x4000, 0x4000, 0x4000, 0xFFFF};
        pixman_rectangle16_t outer = {r.x, r.y, r.width, r.height};
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &frame, 1, &outer);
        // The frame takes 2 pixels on each side, so a 100x50 window has a 96x46 inside. A window
        // of 4 pixels or less in either direction has no room for an inside and stays all frame
        // colour.
        if (r.width > 4 && r.height > 4) {
            pixman_rectangle16_t inner = {int16_t(r.x + 2), int16_t(r.y + 2), uint16_t(r.width - 4),
                                          uint16_t(r.height - 4)};
            pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &inside, 1, &inner);
        }
    }
    if (s.graphics.enabled && s.width > 0) {
        NEXUS_Rect clip = s.graphics.clip;
        if (clip.width == 0 || clip.height == 0) clip = NEXUS_Rect{0, 0, uint16_t(s.width), uint16_t(s.height)};
        // pixman reads straight from the snapshot, so the clip is cut at the frame buffer's right
        // edge: with 1280 pixels a row, a clip at x 1000 and 400 wide becomes 280 wide.
        clip.width = uint16_t(std::min<int>(clip.width, s.width - std::max<int>(clip.x, 0)));
        clip.height = uint16_t(std::min<int>(clip.height, s.height - std::max<int>(clip.y, 0)));
        NEXUS_Rect pos = s.graphics.position;
        if (pos.width == 0 || pos.height == 0) pos = NEXUS_Rect{0, 0, uint16_t(w), uint16_t(h)};
        // The clip is selected by moving the start address while the stride stays a full frame
        // buffer row. pixman takes a non-const pointer, but both images made on it are only read.
        uint32_t* origin = const_cast<uint32_t*>(s.pixels.data()) + size_t(std::max<int>(clip.y, 0)) * s.width +
                           std::max<int>(clip.x, 0);
        // Non-premultiplied pixels over an opaque canvas: colour read as x8r8g8b8
        // through the pixels' own alpha (times the layer alpha).
        pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, clip.width, clip.height, origin, s.width * 4);
        pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, clip.width, clip.height, origin, s.width * 4);
        pixman_transform_t t;
        // A pixman transform maps destination to source, so a 1280 wide clip shown 1920 wide gives
        // about 0.667. Colour and mask share it, or alpha would no longer fit its pixels.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(clip.width) / pos.width),
                                    pixman_double_to_fixed(double(clip.height) / pos.height));
        for (pixman_image_t* img : {src, mask}) {
            pixman_image_set_transform(img, &t);
            pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            // Samples past the edge repeat the edge pixel; otherwise the bilinear filter would mix
            // in transparent black and fade the layer's border.
            pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
        }
        pixman_image_t* layer = nullptr;
        if (s.graphics.alpha != 0xFF) {
            // Widens 8 bits to pixman's 16: 0x80 becomes 0x8080.
            pixman_color_t a = {0, 0, 0, uint16_t(s.graphics.alpha * 0x101)};
            layer = pixman_image_create_solid_fill(&a);
        }
        if (layer) {
            // Layer alpha below 255: blend in two steps through a temporary.
            std::vector<uint32_t> tmp(size_t(pos.width) * pos.height);
            pixman_image_t* t_img = pixman_image_create_bits(PIXMAN_a8r8g8b8, pos.width, pos.height, tmp.data(),
                                                             pos.width * 4);
            // Multiplies pixel alpha by layer alpha at the final size: 0x80 under a layer of 0x80
            // leaves about 0x40. The result then serves as an unscaled mask for the colours.
            pixman_image_composite32(PIXMAN_OP_SRC, mask, layer, t_img, 0, 0, 0, 0, 0, 0, pos.width, pos.height);
            pixman_image_composite32(PIXMAN_OP_OVER, src, t_img, dst, 0, 0, 0, 0, pos.x, pos.y, pos.width,
                                     pos.height);
            pixman_image_unref(t_img);
            pixman_image_unref(layer);
        } else {
            pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, pos.x, pos.y, pos.width, pos.height);
        }
        pixman_image_unref(mask);
        pixman_image_unref(src);
    }
    pixman_image_unref(dst);
    *width = w;
    *height = h;
    return canvas;
}

std::string shoot(NexusHost_Output which, bool composed, const std::string& box_path) {
    NexusHost_DisplaySnapshot snap;
    if (!NexusHost_SnapshotDisplay(which, &snap))
        return std::string("error: no display drives the ") + (which == NexusHost_Output_Hdmi ? "HDMI" : "VGA") +
               " output";
    std::string host_path = Box_Path(box_path);
    if (composed) {
        int w = 0, h = 0;
        std::vector<uint32_t> pic = compose(snap, &w, &h);
        if (!NexusHost_WritePng(host_path, pic.data(), w, h)) return "error: cannot write " + host_path;
    } else {
        // Only the raw picture needs a frame buffer; a composed one can still show windows on
        // black.
        if (snap.width == 0) return "error: no frame buffer on that display";
        if (!NexusHost_WritePng(host_path, snap.pixels.data(), snap.width, snap.height))
            return "error: cannot write " + host_path;
    }
    return host_path;
}

}  // namespace

// Expects rows packed without gaps, width * height words in all. After a failure past the open,
// the file may be left incomplete.
bool NexusHost_WritePng(const std::string& host_path, const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    PngFile file;
    file.f = fopen(host_path.c_str(), "wb");
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Also reached when png itself is null, which libpng accepts here.
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Constructed before setjmp, so a jump back from a libpng error does not bypass its lifetime
    // and the buffer is freed on return.
    std::vector<uint8_t> row(size_t(width) * 4);
    // An error in the libpng calls below jumps back here with a non-zero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.f);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint32_t* p = pixels + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            // Shifts give the R, G, B, A order PNG needs whatever the host's byte order:
            // 0x80112233 becomes 11 22 33 80.
            row[size_t(x) * 4 + 0] = uint8_t(p[x] >> 16);
            row[size_t(x) * 4 + 1] = uint8_t(p[x] >> 8);
            row[size_t(x) * 4 + 2] = uint8_t(p[x]);
            row[size_t(x) * 4 + 3] = uint8_t(p[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes still buffered are written here, so a full disk may show only now; the destructor's
    // fclose does not report it.
    return fflush(file.f) == 0;
}

// The outputs are set only on success, and each pointer may be null.
bool NexusHost_ReadPng(const std::string& host_path, std::vector<uint32_t>* pixels, int* width, int* height) {
    png_image img;
    memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, host_path.c_str())) return false;
    img.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: the 0xAARRGGBB word on this host
    std::vector<uint32_t> out(size_t(img.width) * img.height);
    // Stride 0 means tightly packed rows, which is how out is sized.
    if (!png_image_finish_read(&img, nullptr, out.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    if (width) *width = int(img.width);
    if (height) *height = int(img.height);
    if (pixels) pixels->swap(out);
    return true;
}

std::string NexusHost_Screenshot(const std::string& args) {
    std::istringstream in(args);
    std::string which, word, file;
    in >> which;
    bool composed = false;
    // The word "composed" may stand before or after the file name; a second file name is a usage
    // error.
    while (in >> word) {
        if (word == "composed") composed = true;
        else if (file.empty()) file = word;
        else return "error: usage: shot tv|vga|both [composed] [FILE]";
    }
    if (which != "tv" && which != "vga" && which != "both") return "error: usage: shot tv|vga|both [composed] [FILE]";
    // With no name, "tv" gives /tmp/shot_tv.png once the suffix is added; a relative name also
    // goes under /tmp.
    if (file.empty()) file = "/tmp/shot_" + which;
    else if (file[0] != '/') file = "/tmp/" + file;
    auto with_png = [](std::string base) {
        if (base.size() < 4 || base.compare(base.size() - 4, 4, ".png") != 0) base += ".png";
        return base;
    };
    std::string reply = "ok";
    if (which == "both") {
        std::string base = file;
        // The ending is removed so the suffix goes before it: a.png becomes a_tv.png and
        // a_vga.png.
        if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".png") == 0) base.resize(base.size() - 4);
        for (auto [output, suffix] : {std::pair{NexusHost_Output_Hdmi, "_tv.png"},
                                      std::pair{NexusHost_Output_Component, "_vga.png"}}) {
            std::string r = shoot(output, composed, base + suffix);
            // The first failure ends the command, though the HDMI picture may already be written
            // when the VGA one fails.
            if (r.rfind("error", 0) == 0) return r;
            reply += " " + r;
        }
        return reply;
    }
    std::string r = shoot(which == "tv" ? NexusHost_Output_Hdmi : NexusHost_Output_Component, composed, with_png(file));
    return r.rfind("error", 0) == 0 ? r : reply + " " + r;
}

// The visible video windows of a display, bottom first, as "index:x,y,w,h".
std::string NexusHost_Windows(const std::string& args) {
    std::istringstream in(args);
    std::string which;
    in >> which;
    if (which != "tv" && which != "vga") return "error: usage: windows tv|vga";
    NexusHost_DisplaySnapshot snap;
    if (!NexusHost_SnapshotDisplay(which == "tv" ? NexusHost_Output_Hdmi : NexusHost_Output_Component, &snap))
        return "error: no display drives that output";
    std::string reply = "ok";
    // Positions are reported as set, so a window covering the whole display through a zero size
    // shows width and height 0, unlike in compose.
    for (const auto& w : snap.windows)
        reply += " " + std::to_string(w.index) + ":" + std::to_string(w.position.x) + "," +
                 std::to_string(w.position.y) + "," + std::to_string(w.position.width) + "," +
                 std::to_string(w.position.height);
    return reply;
}

void NexusHost_RegisterScreenshots() {
    static std::once_flag once;
    // Repeated or concurrent calls register the commands once.
    std::call_once(once, [] {
        Host_Control_Register("shot", NexusHost_Screenshot);
        Host_Control_Register("windows", NexusHost_Windows);
    });
}
