// Raw pictures the box reads at start-up, made from simple shapes: the boot
// logo, the pointer files and the second display's background pictures.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace kx20pictures {

// Boot logo, 1280 x 720 0xAARRGGBB pixels, top row first: a smooth colour ramp
// (red across, green down, blue along the diagonal) with four solid blocks.
std::vector<uint32_t> BootLogo();
// The four solid blocks of the logo: x, y, width, height and colour.
struct Block {
    int x, y, w, h;
    uint32_t colour;
};
extern const Block kLogoBlocks[4];

// PointerFile bytes (32 x 32 pixels of t, R, G, B; alpha = 254 - 2t): a white
// arrow with a black edge; over_item gives the yellow one.
std::vector<uint8_t> PointerFile(bool over_item);

// Background picture `which` (0 one.pcx, 1 two.pcx, 2 three.pcx) of skin folder
// img<skin>: 1280 x 720, opaque, a vertical ramp in the skin's hue with a
// darker band at the top.
std::vector<uint32_t> Background(int skin, int which);

// Frame of the TV main menu's QR panel, 121 x 115 opaque pixels: a blue card
// with the white 77 x 77 field at (21, 11) where the code is placed, and a
// phone drawn below it.
constexpr int kQrFrameWidth = 121, kQrFrameHeight = 115;
std::vector<uint32_t> QrFrame();
bool WriteQrFrame();  // img_norvo/qr_code_base.pcx

// The Wi-Fi screens' pictures img_norvo/key0..key8.pcx, headerless: key0..key2
// the keyboard in lower-case, upper-case and symbol layout (464 x 124), key3
// a lock (16 x 16), key4..key8 the signal levels weakest to strongest (32 x 32).
constexpr int kKeyboardW = 464, kKeyboardH = 124;
std::vector<uint32_t> KeyPicture(int n);
bool WriteKeyPictures();

// Logo animation LOGO.pcx: 70 frames of 256 x 50 pixels, headerless, frame
// after frame. Frame n (0..69) is LogoFrameColour(n) with a white bar along
// the bottom 8 rows whose length grows with n.
constexpr int kLogoFrames = 70, kLogoFrameW = 256, kLogoFrameH = 50;
uint32_t LogoFrameColour(int n);
std::vector<uint32_t> LogoAnimation();

// Writes the pictures into the current box root (Box_SetRoot) under
// /mnt/vod_tarn/kx20: data/logo_norvo.raw and LOGO.pcx (logo), data/mouse..mouse3 and
// img1..img4/one.pcx, two.pcx, three.pcx. Returns false when a file fails.
bool WriteLogo();
bool WritePointers();  // also img1..img4/mouse_icon.pcx of the touch interface
bool WriteBackgrounds();
bool WriteAll();
// A file of the box root written whole, and a box folder with its parents.
bool WriteBoxFile(const std::string& box_path, const void* data, size_t size);
void MakeBoxDirs(const std::string& box_dir);

// Third-generation screens (language 0 img_norvo, 1 img_norvo_cht, 2
// img_norvo_eng): the seven screen backgrounds (1280 x 720, opaque, a hue per
// screen, the language told by a white mark in the title band), the main
// page's four, the log-out icon (85 x 32), the calibration picture per
// language, the star frames (200 x 200, kStarFrames per type, 8 types), the
// pinyin letter bar (60 x 390 24-bit BMP) and a coordinate file per skin.
constexpr int kStarSide = 200, kStarFrames = 4;
std::vector<uint32_t> ScreenBackground(int language, int index);
std::vector<uint32_t> MainBackground(int index);
// Carousel picture main<n>.pcx (n 1..6) of the 3D main page: 366 x 240 of
// CarouselColour(n), in every language folder and the German skin folders.
uint32_t CarouselColour(int n);
std::vector<uint32_t> CarouselPicture(int n);
std::vector<uint32_t> LogoutIcon();
std::vector<uint32_t> CalibrationPicture(int language);
std::vector<uint32_t> StarFrame(int type, int frame);
std::vector<uint8_t> LetterBarBmp();
std::string CoordinateFile(int skin);
// Writes them: img_norvo*/ backgrounds and zhuxiao.pcx, img_norvo/main_bg01..04.pcx and wuqu_bg_merge.pcx,
// data/{simp,cht,english}/jiaoping.pcx, img1..4/xingxing.pcx and coordinate.txt,
// img1..4_german/zhuxiao.pcx, img3/search_letter.bmp.
bool WriteScreens();
// Colour of the gold lines of wuqu_bg_merge.pcx (rows 108..110 and 600..602, x 40..1239).
constexpr uint32_t kDanceMergeColour = 0xFFD4AF37u;

// The dance page's opening animation, frame n (0..23) of a language folder (as
// ScreenBackground): the dance page (background 3 with the merge lines) and the
// nine first pictures of wuqu_icon.pcx growing from the middle of the screen
// onto their first rectangles, where the last frame holds them whole.
// WriteDanceAnimation writes img_norvo*/wuqu_animation/wuqu_ani00..23.pcx.
constexpr int kDanceFrames = 24;
std::vector<uint32_t> DanceFrame(int language, int n);
bool WriteDanceAnimation();

// Song pictures: JPEG streams of the kinds below packed into song_pic.data,
// the index word of keys[i] pointing at kind i (other keys -1); the four
// default pictures (120 x 130) and the raw cloud picture (99 x 112).
struct Song_Picture {
    const char* what;
    int w, h, seed;
    bool grey, truncated;
    bool shown;  // the reader draws it
};
constexpr int kSongPictureKinds = 5;
extern const Song_Picture kSongPictures[kSongPictureKinds];
extern const char* const kDefaultSongPictures[4];  // dance, movie, revolution, normal
// Pixel (x, y) of the picture of seed: 0xAARRGGBB before JPEG coding (defaults use seeds 10..13, the cloud 20).
uint32_t SongPictureColour(int x, int y, int seed);
std::string EncodeJpeg(int w, int h, int seed, bool grey);
// Any JPEG through libjpeg's compressor. pixel(x, y) gives 0xRRGGBB (a grey
// file takes the red byte, a CMYK file the four bytes of the word); a YCbCr
// file's luma sampling h x v (1 x 1 4:4:4, 2 x 1 4:2:2, 2 x 2 4:2:0).
enum class Jpeg_Space { YCbCr, Grey, Rgb, Cmyk };
struct Jpeg_Options {
    Jpeg_Space space = Jpeg_Space::YCbCr;
    int h_samp = 2, v_samp = 2;
    int quality = 95;
};
std::string EncodeJpegWith(int w, int h, uint32_t (*pixel)(int x, int y, int w), const Jpeg_Options& options);
bool WriteSongPictures(const std::vector<int>& keys);
// Singer pictures (132 x 172 raw) for the codes' files, and the group, male
// and female defaults (drawn for the names "Group_Default" and so on).
constexpr int kSingerPicW = 132, kSingerPicH = 172;
std::vector<uint32_t> SingerPicture(const std::string& code);
bool WriteSingerPictures(const std::vector<std::string>& codes);
// Classic skin set of img<skin>: the ten bar icons (common/common01..10.png,
// ClassicIconColour, and the two replacements common021/041 with green
// flipped), common/base.png (kClassicBaseColour, its lower half alternating
// alpha 0x80 and 0xFF), the motion files below,
// the bar tips (data/tip9.dat, tip91..93.dat, ClassicTipColour), data/nav.dat,
// the pad files, the nine song-row icons, others/collection/singerbase/bar.pcx
// and the masks one_.pcx and two_.pcx, preview_tip.pcx (256 x 32, zone k of
// the three in ClassicTipZoneColour(k)). No xingxing.pcx.
uint32_t ClassicIconColour(int icon);
uint32_t ClassicTipZoneColour(int zone);
// Singer photos singer/0000.pcx .. (count - 1) as the classic list reads them (the
// top 132 x 154 of the 132 x 172 file), photo n in ClassicPhotoColour(n).
uint32_t ClassicPhotoColour(int n);
bool WriteClassicSingerPhotos(int count);
uint32_t ClassicTipColour(int tip);
// The pad sheets (data/spare, bihua, korea, word, num.dat) are frame-coded:
// frame n of a pad is its colour with n in the blue byte.
uint32_t ClassicPadColour(uint32_t pad, int frame);
extern const uint32_t kClassicPadLetters, kClassicPadStrokes, kClassicPadKorean, kClassicPadWords, kClassicPadDigits;
extern const uint32_t kClassicBaseColour;
// The Other pop-up: others.pcx (831 x 120, kClassicOthersColour) and
// data/others<k>.dat (k = 1..6), its icons' normal frames then their lit ones
// (121 x 133 on page 1, 103 x 133 else), frame i of page k a card in
// ClassicOtherIconColour(k, i, lit).
extern const uint32_t kClassicOthersColour;
uint32_t ClassicOtherIconColour(int page, int icon, bool lit);
bool WriteClassicSkin(int skin);
// Motion files of the classic skin, frame-coded: the mode-0 frames
// kClassicRotationFrames (rotation/aa1_00NNN.png, 535 x 300 cards of
// ClassicRotationColour(n) with a transparent 10 px margin; the other frames
// are missing), earth1/earth00..09.png (107 x 111, ClassicEarthColour),
// rotation/firstpath.bin (ClassicIconPath; no icon frames), data/data1.dat and
// data2.dat (ClassicCirclingTrack, ClassicEntryTrack), data/img1.dat (planets
// 0..7, frame f of planet p a card of ClassicPlanetColour(p, f) with a 4 px
// margin; no other planet files), data/fanhui.dat (ClassicBackButtonColour)
// and, in every language folder, data/tip1..7.dat (label i of set k a
// 100 x 25 card of ClassicPlanetLabelColour(k, i)) and tip8.dat (set 8).
constexpr int kClassicRotationW = 535, kClassicRotationH = 300, kClassicRotationFrameCount = 10;
extern const int kClassicRotationFrames[kClassicRotationFrameCount];
extern const int kClassicPlanetsPerSet[7];
uint32_t ClassicRotationColour(int frame);
uint32_t ClassicEarthColour(int frame);
uint32_t ClassicPlanetColour(int planet, int frame);
uint32_t ClassicPlanetLabelColour(int set, int label);
uint32_t ClassicBackButtonColour(int frame);
// x, y pairs.
std::vector<int16_t> ClassicCirclingTrack();
std::vector<int16_t> ClassicEntryTrack();
std::vector<int16_t> ClassicIconPath();

// The song import's page pictures under /mnt/net1/vod_tarn/record: review,
// record_select, fast_record, detail_input, fast_status, detail_status and
// record_list, each as <name>.pd, <name>_cht.pd and <name>_e.pd (640 x 480,
// opaque; a hue per page, a white stripe in the title band at x 400 + 70 n for
// language n: 0 simplified, 1 traditional, 2 English).
constexpr int kRecordPictureCount = 7, kRecordW = 640, kRecordH = 480;
extern const char* const kRecordPictures[kRecordPictureCount];
std::vector<uint32_t> RecordPicture(int page, int language);
bool WriteRecordPictures();

}  // namespace kx20pictures
