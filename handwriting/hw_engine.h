// Handwriting recognition engine: one pen-written character in, up to ten
// ranked GBK candidates out. Pure integer work over the built-in model and a
// few static buffers; not reentrant, main thread only.
#pragma once

#include <stdint.h>

#include <array>

// ---- Model layout ---------------------------------------------------------

constexpr int HS_CODE_COUNT = 10836;       // code indexes of the code table
constexpr int HS_MODEL_HEADER = 20;        // five little-endian section sizes
constexpr int HS_SECTION_HEADER = 256;     // header of sections 3 and 4
constexpr int HS_PROJ_ROWS = 32;           // rows of the pattern projection
constexpr int HS_RAW_LENGTH = 1024;        // raw direction feature values
constexpr int HS_SET_COUNT = 7;            // template sets of section 4
constexpr int HS_MAX_CAND = 100;           // candidates of the pattern list
constexpr int HS_MAX_SEGMENTS = 75;        // segments of one trace
constexpr int HS_MAX_POINTS = 150;         // points of the segment list

// Section-4 header fields (byte offsets).
constexpr int HS_P_DIVISOR = 68;
constexpr int HS_P_TEMPLATE_LEN = 72;
constexpr int HS_P_RAW_LEN = 76;
constexpr int HS_P_PROJ_LEN = 80;
constexpr int HS_P_LIMITS = 84;
constexpr int HS_P_SET_COUNTS = 160;
constexpr int HS_P_SET_BYTES = 188;

// Flag bits of HSCharRecognize.
constexpr int HS_FLAG_DIGITS = 0x0001;
constexpr int HS_FLAG_CAPITALS = 0x0002;
constexpr int HS_FLAG_SMALL = 0x0004;
constexpr int HS_FLAG_PUNCT = 0x0008;
constexpr int HS_FLAG_LEVEL1 = 0x0020;
constexpr int HS_FLAG_LEVEL2 = 0x0040;
constexpr int HS_FLAG_FURTHER = 0x0080;
constexpr int HS_FLAG_USER = 0x1000;

// The built-in model, made at build time by tools/kx20-hwmodel.
extern "C" const unsigned char g_hand_lib_buffer[];
extern "C" const unsigned char g_hand_lib_buffer_end[];

// ---- Engine state ---------------------------------------------------------

struct RecogKernel {
    int32_t status;
    int32_t codeCount;
    int32_t reserved;
    const uint8_t* templates;     // section 3 (structure) or 4 (pattern)
    const uint8_t* auxiliary;     // section 1 (structure) or 2 (pattern)
    const uint8_t* codeTable;     // section 0
    const uint8_t* clusterIndex;  // never attached
    const uint8_t* userModel;     // never attached
};

extern RecogKernel g_KernelStruct;
extern RecogKernel g_KernelPattern;
extern RecogKernel* pRecogSTRUCT;
extern RecogKernel* pRecogPATTERN;
extern const uint8_t* pCodeTab;
extern const uint8_t* g_pCodeTab;
extern const uint8_t* pPATTERNTrans;
extern const uint8_t* pAddress;

// One fusion record in the scratch buffer.
struct HSFusionRecord {
    uint16_t code;
    int64_t score;
};

// Working segment of the structure recogniser.
struct StructSegment {
    int32_t x1, y1, x2, y2;
    int32_t length;
    int32_t angle;
    uint8_t dropped;
};

// The one scratch buffer, used in turn by every stage.
union HSScratch {
    uint8_t bytes[4096];
    int32_t words[1024];
    HSFusionRecord fusion[4096 / sizeof(HSFusionRecord)];
    StructSegment segments[4096 / sizeof(StructSegment)];
};

// Projected pattern feature (first 32 values) and raw direction feature.
union HSFeature {
    int32_t values[1024];
    struct {
        int32_t projected[32];
        int16_t raw[2 * (1024 - 32)];
    } f;
};

extern int16_t g_StrokeBuffer[2048];
extern HSScratch g_pBuffer;
extern HSFeature g_pFeature;

// ---- Interface ------------------------------------------------------------

int HSStartCharRecogEngine(const void* model, int type);
int HSCharRecognize(const int16_t* trace, uint16_t* codes, int32_t* scores, int flags);
int HSEndCharRecogEngine();
int HSGetStrokeBufferLength(const int16_t* trace);
uint16_t HSIndexTransformCode(int index);
uint16_t HSCodeTransformIndex(uint16_t code);
uint16_t HSIsInCodetab(uint16_t code, const uint16_t* table, int count);

// Candidate lists: parallel arrays sorted by ascending distance, one spare slot.
int HSSaveResultWithSameCode(uint16_t code, int32_t distance, uint16_t* codes, int32_t* distances,
                             int count, int capacity);
int HSGetResultIndex(uint16_t code, const uint16_t* codes, int count);
int HSCompareSim(const void* a, const void* b);
int HSFusionRecog(const uint16_t* patternCodes, int32_t* patternDistances, int patternCount,
                  const uint16_t* structCodes, const int32_t* structDistances, int structCount,
                  uint16_t* codes, int32_t* scores);

// ---- Normalisation --------------------------------------------------------

struct HSRect {
    int32_t left, top, right, bottom;
};

void HSLinearNormalization(int16_t* trace, int width, int height, int mode, int ratio, HSRect* rect);
void HSNonLinearNormalization_DotDensity(int16_t* trace, int width, int height, int mode, int ratio,
                                         int base);

// ---- Pattern recogniser ---------------------------------------------------

extern const std::array<int32_t, 511> g_iSquare;  // (k - 255)^2
extern int32_t g_iVectorNum;
extern int32_t g_iMaxCandNum;
extern const uint8_t* g_piMaxLimitValue;

int HSPATTERNRecog(const RecogKernel* kernel, const int16_t* trace, uint16_t* codes, int32_t* distances,
                   int capacity, int flags);
void HSPATTERNComputeFeature(const int16_t* trace, int16_t* raw);
void HSFillOneLine(const uint8_t* grid, int start, int cells, int step, int layers, int16_t* output);
void HSDumpFeatureToBuffer(uint8_t marks, int16_t* output);
void HSPATTERNTransformFeature(const uint8_t* matrix, const uint8_t* header, const int16_t* raw,
                               int32_t* projected);
int HSPATTERNRecogRound(int entries, const uint8_t* first, const int32_t* projected, uint16_t* codes,
                        int32_t* distances, int count, const uint8_t* clusterList);

// ---- Structure recogniser -------------------------------------------------

extern const std::array<int32_t, 4096> g_iSqrt;  // floor(1000 sqrt(i^2 + j^2 + 1)) at i * 64 + j
extern const int8_t g_HSArctgTable[100];         // degrees of atan(r / 100)
extern const int16_t g_HSSecantTable[46];        // 10000 / cos(a degrees)

// One segment of the trace's segment list.
struct HSSegment {
    int32_t x1, y1, x2, y2;
};

// One unpacked structure template: its code index and K points.
struct HSStructTemplate {
    uint16_t code;
    int32_t count;
    uint8_t x[256];
    uint8_t y[256];
};

int HSSTRUCTRecog(const RecogKernel* kernel, const int16_t* trace, uint16_t* codes, int32_t* distances,
                  int capacity, const uint16_t* patternCodes, int flags);
int HSSTRUCTComputeFeature(const int16_t* trace, HSSegment* segments);
int HSSTRUCTReadBuffer(const uint8_t* records, HSStructTemplate* out, int offset);
int HSSTRUCTMatch(const HSStructTemplate* tmpl, const HSSegment* input, int segmentCount);
int HSLineDire(int x1, int y1, int x2, int y2);
int HSGetDistance(int x1, int y1, int x2, int y2);
int HSArctg100(int r);

// Little-endian reads without alignment assumptions.
inline uint32_t HSReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t HSReadI32(const uint8_t* p) { return int32_t(HSReadU32(p)); }
inline uint16_t HSReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline int16_t HSReadI16(const uint8_t* p) { return int16_t(HSReadU16(p)); }
