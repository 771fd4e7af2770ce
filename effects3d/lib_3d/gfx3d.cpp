// The 3D object library's public operations: each writes "<source> <line> : "
// and its marker to the console and returns. The display, surface, blit and
// decoding layers beneath them are not built: no operation reaches them.
#include "effects3d/lib_3d/gfx3d.h"

#include <stdio.h>

#include <atomic>

namespace {
std::atomic<int> join_flag{0};
void report(int line) { printf("%s %d : %s", "lib_3d/gfx3d", line, "GFX3D not supported"); }
}  // namespace

// Each on its own line: the line is the operation's mark in the report.
#define GFX3D_EMPTY(name) \
    int GFX3D_##name(...) { \
        report(__LINE__);   \
        return 0;           \
    }
GFX3D_EMPTY(Display_Create)
GFX3D_EMPTY(Display_Convert)
GFX3D_EMPTY(Display_Clear2D)
GFX3D_EMPTY(Display_ClearAlpha2D)
GFX3D_EMPTY(Display_Clear3D)
GFX3D_EMPTY(Display_ClearAlpha3D)
GFX3D_EMPTY(Display_SetBackgroundColor)
GFX3D_EMPTY(Display_SetStereo3D)
GFX3D_EMPTY(Display_Show)
GFX3D_EMPTY(Display_GetInput)
GFX3D_EMPTY(Display_DrawNumber)
GFX3D_EMPTY(Display_DrawString)
GFX3D_EMPTY(Display_SetStringColor)
GFX3D_EMPTY(Display_SetBufferCount)
GFX3D_EMPTY(Decode_Start)
GFX3D_EMPTY(Decode_Stop)
GFX3D_EMPTY(Decode_Capture)
GFX3D_EMPTY(Decode_Display)
GFX3D_EMPTY(Decode_GetChannels)
GFX3D_EMPTY(Image_Create)
GFX3D_EMPTY(Image_CreateWithPalette)
GFX3D_EMPTY(Image_CyclePalette)
GFX3D_EMPTY(Image_Create_From_Surface)
GFX3D_EMPTY(Object_AddPrimitivesToMesh)
GFX3D_EMPTY(Object_Draw2D)
GFX3D_EMPTY(Object_Draw3D)
GFX3D_EMPTY(Object_Update)
GFX3D_EMPTY(Object_Color)
GFX3D_EMPTY(Object_Move)
GFX3D_EMPTY(Object_Scale)
GFX3D_EMPTY(Object_Rotate)
GFX3D_EMPTY(Object_Swap)
GFX3D_EMPTY(Object_Fade)
GFX3D_EMPTY(Object_Reflect)
GFX3D_EMPTY(Object_Outline)
GFX3D_EMPTY(Object_Colors)
GFX3D_EMPTY(Object_Lighting)
GFX3D_EMPTY(Object_AntiAlias)
#undef GFX3D_EMPTY

GFX3D_ObjectHandle GFX3D_Object_Create(...) {
    report(__LINE__);
    return nullptr;
}
void GFX3D_Display_Destroy(...) { report(__LINE__); }
void GFX3D_Image_Destroy(...) { report(__LINE__); }
void GFX3D_Object_Destroy(...) { report(__LINE__); }
void GFX3D_Display_Join() { join_flag = 1; }
int GFX3D_Native_JoinFlag() { return join_flag; }
