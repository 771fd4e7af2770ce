// The icon packs of the touch interface, written from a layout description:
// per pack its file, directory rule, header lines and pixel blocks. Every
// block is a picture of its own colour (BlockColour) with its pack file and
// index written across it, so a block read into the wrong surface shows.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace kx20packs {

struct Rect {
    int x, y, w, h;
};

// How a block of a search panel pack is painted inside its two-pixel edge of
// BlockColour: a fill and, with ink not 0, its label centred in that ink.
struct BlockFace {
    uint32_t fill, ink;
    std::string label;
};

struct Pack {
    std::string file;   // under the rule's directory, may hold a folder ("button1/3_0.pcx")
    char rule;          // 'E' edition, 'e' edition without English, 'K' skin, 'O' order, 'N' img_norvo, '3' img3,
                        // 'G' edition with German in img_new/german, 'g' img_norvo with German in
                        // img_new/german, 'H' message board (img<skin>/hw_msg)
    std::vector<std::string> header;  // text lines, each written with a newline
    std::vector<Rect> rects;          // every rectangle of the header in line order (pairs: both)
    std::vector<std::pair<int, int>> blocks;  // w, h in file order
    std::vector<std::vector<uint8_t>> runs;   // byte runs after the blocks (skin top pack)
    int id;                                    // the pack's number in BlockColour
    std::vector<std::pair<int, Rect>> insides;  // block index, its transparent inside (a frame)
    std::vector<BlockFace> faces;               // per block, search panel packs only
};

// Every pack of a language byte ('0'..'3'); the English common-bar buttons differ.
std::vector<Pack> Layout(char language);
// Colour of block `index` of pack `id`: opaque, unique per (id, index).
uint32_t BlockColour(int id, int index);
// Pixels of a block (w x h, 0xAARRGGBB): BlockColour with the label in white.
std::vector<uint32_t> BlockPicture(int id, int index, int w, int h, const std::string& label);
// Pixels of block `index` of a pack as written: its BlockPicture, a frame's inside transparent.
std::vector<uint32_t> PackBlock(const Pack& p, int index);
// The song row's picture frame, block 1 of song_base.pcx: the row loader sizes it
// by the first row rectangle, and it is drawn scaled over each row's 99 x 112
// picture area; its border is thicker across than down so that it comes out
// about 3 pixels wide on every side.
constexpr int kSongFrameBlock = 1, kSongFrameSide = 12, kSongFrameTop = 1;
// Pack number of the order list's button pictures in their on state: kOrderOnId + kind.
constexpr int kOrderOnId = 70;
// Search panel packs (rule 'E', a folder each): line 1 the entry count N, N
// lines of display and touch rectangle (entry 0 the frame on the screen, the
// others from its corner), then look 0 of every entry and looks 1 and 2 of
// entries 1..N-1, each block sized by its entry's display rectangle.
// File order of look `look` of entry `entry`:
constexpr int PanelBlock(int n, int look, int entry) { return look == 0 ? entry : look * n + entry - look; }
// Look 0 of a key is its colour, look 1 (pressed or greyed) grey with a grey label,
// look 2 a colour of its own; fields and the writing box are plain in every look
// (look 0 is what their text and ink are erased with); decorations keep their
// colour in look 1, the look they are always drawn in.
constexpr int kPinyinId = 61, kWordCountId = 62, kHandwriteId = 63, kStrokeId = 64;
// The super search's results panel (supersearch/super_result_icon.pcx), same form, every
// rectangle absolute: 0 frame, 1 spare list area, 2 singers, 3 songs, 6 and 7 the page bars
// of singers and songs, 12..15 previous and next of singers and songs (look 0 pressed).
constexpr int kSuperResultId = 65;
constexpr uint32_t kGreyFill = 0xFF3C3C3Cu, kGreyInk = 0xFF8C8C8Cu, kLabelInk = 0xFFFFFFFFu;
// Box directory of a rule for a language and skin, under /mnt/vod_tarn/kx20.
std::string Directory(char rule, char language, int skin);
// Pop-icon frames: 240 x 160, series "pop_close" and "fpop_close", 8 frames each.
constexpr int kFrameW = 240, kFrameH = 160, kFrames = 8;
uint32_t FrameColour(bool favourites, int frame);

// Writes every pack for every language folder and skins 1..4 into the box root.
bool WriteAll();

}  // namespace kx20packs
