// The public operations of the 3D object library. The effect layer does not use
// them; each only reports that it was called and returns at once (0, or null
// for an object), ignoring its arguments.
#pragma once

typedef struct GFX3D_Object* GFX3D_ObjectHandle;

#define GFX3D_OPERATIONS(X)                                                                            \
    X(Display_Create) X(Display_Convert) X(Display_Clear2D) X(Display_ClearAlpha2D) X(Display_Clear3D) \
    X(Display_ClearAlpha3D) X(Display_SetBackgroundColor) X(Display_SetStereo3D) X(Display_Show)       \
    X(Display_GetInput) X(Display_DrawNumber) X(Display_DrawString) X(Display_SetStringColor)          \
    X(Display_SetBufferCount) X(Decode_Start) X(Decode_Stop) X(Decode_Capture) X(Decode_Display)       \
    X(Decode_GetChannels) X(Image_Create) X(Image_CreateWithPalette) X(Image_CyclePalette)             \
    X(Image_Create_From_Surface) X(Object_AddPrimitivesToMesh) X(Object_Draw2D) X(Object_Draw3D)       \
    X(Object_Update) X(Object_Color) X(Object_Move) X(Object_Scale) X(Object_Rotate) X(Object_Swap)    \
    X(Object_Fade) X(Object_Reflect) X(Object_Outline) X(Object_Colors) X(Object_Lighting)             \
    X(Object_AntiAlias)
#define GFX3D_DECLARE(name) int GFX3D_##name(...);
GFX3D_OPERATIONS(GFX3D_DECLARE)
#undef GFX3D_DECLARE

GFX3D_ObjectHandle GFX3D_Object_Create(...);
void GFX3D_Display_Destroy(...);
void GFX3D_Image_Destroy(...);
void GFX3D_Object_Destroy(...);
// Sets the native layer's join flag; prints nothing.
void GFX3D_Display_Join();
// The join flag (0 until GFX3D_Display_Join).
int GFX3D_Native_JoinFlag();
