// Conversion between the engine's linear texel rows and the graphics processor's tiles:
// tile rows top to bottom, tiles left to right, each tile's texels row by row.
#pragma once

#include "gx/gx.h"

// Bits per texel (1 marks the compressed format, 0 an unsupported one) and tile size.
u32 GetGXBitsPerPixel(GXTexFmt format);
u32 GetGXTileWidth(GXTexFmt format);
u32 GetGXTileHeight(GXTexFmt format);

// Linear source to tiled destination (sized for whole tiles). Texels of partial tiles that
// lie outside the image are skipped, so their places keep what they held. Returns nonzero
// on success, 0 for a null buffer, an unsupported format or the compressed format (which
// cannot be tiled here).
int SwizzleTexture(u8* p_pDstTexBuffer, const u8* p_pSrcTexBuffer, u16 width, u16 height, GXTexFmt format);
// Tiled source to linear destination. The compressed format becomes DXT1 blocks in their
// own byte order.
int DeSwizzleTexture(u8* p_pDstTexBuffer, const u8* p_pSrcTexBuffer, u16 width, u16 height, GXTexFmt format);
