// Work the CPU does for the processor: the back-face test of points and wireframe draws,
// which the processor does not cull.
#pragma once

#include <OgreCommon.h>
#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwareVertexBuffer.h>
#include <OgreMatrix4.h>

namespace Ogre
{
class GXSoftwareProcessing
{
public:
    // True when triangle `i` (vertices indices[i..i+2], or i..i+2 without indices) faces away
    // under clockwise culling; other modes cull nothing. Positions are floats (float2 with z 0,
    // float3) or 16-bit signed integers (z 0 unless short3), `stride` bytes apart.
    static bool cullPolygon(const Matrix4& modelView, CullingMode mode, const void* positions,
                            VertexElementType positionType, size_t stride, const uint16* indices, size_t i);
};
} // namespace Ogre
