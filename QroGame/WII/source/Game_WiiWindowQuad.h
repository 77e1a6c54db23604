// Drawing over the whole render window through the console graphics library, for the screens
// the console core draws itself after the scene (the fade to black, the disc-error screen).
#pragma once

#include "os/os_types.h"

namespace Game
{
// Orthographic projection in window pixels (left 0, right width, top 0, bottom height, depth
// 0 to 500), identity model matrix, no culling.
void SetWindowProjection(f32 width, f32 height);
// One quad over the whole window in a constant colour, blended source-alpha over
// inverse-source-alpha, without depth test or write, no texture, one colour stage.
void DrawWindowQuad(f32 width, f32 height, GXColor colour);
} // namespace Game
