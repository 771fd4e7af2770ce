// 3D operations whose own module is not built yet.
#include "effects3d/effects3d.h"

// The singer page's 3D view is not built: it has no names to recolour.
void Update_SingerPage_NameColor(int, int) {}
