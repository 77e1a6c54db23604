/*
 * Decides on the CPU whether a triangle faces away, by reading its three corners, moving them to
 * view space and testing the normal against the eye.
 */
#include "OgreGXSoftwareProcessing.h"

#include <cstring>

namespace Ogre
{
namespace
{
Vector3 ReadPosition(const void* positions, VertexElementType type, size_t stride, size_t vertex)
{
    // The corner is copied out with memcpy, so the vertex data needs no particular alignment.
    const uint8* p = static_cast<const uint8*>(positions) + stride * vertex;
    float v[3] = {0, 0, 0};
    switch (type)
    {
    case VET_FLOAT2:
        std::memcpy(v, p, 8);
        break;
    case VET_SHORT2:
    case VET_SHORT3:
    case VET_SHORT4:
    {
        int16 s[3] = {0, 0, 0};
        std::memcpy(s, p, type == VET_SHORT2 ? 4 : 6);
        v[0] = s[0];
        v[1] = s[1];
        v[2] = type == VET_SHORT2 ? 0.0f : s[2];
        break;
    }
    default:
        std::memcpy(v, p, 12);
        break;
    }
    return Vector3(v[0], v[1], v[2]);
}
} // namespace

bool GXSoftwareProcessing::cullPolygon(const Matrix4& modelView, CullingMode mode, const void* positions,
                                       VertexElementType positionType, size_t stride, const uint16* indices,
                                       size_t i)
{
    if (mode != CULL_CLOCKWISE)
        return false;
    Vector3 v[3];
    for (size_t k = 0; k < 3; ++k)
        v[k] = modelView * ReadPosition(positions, positionType, stride, indices ? indices[i + k] : i + k);
    const Vector3 e1 = v[2] - v[0];
    const Vector3 e2 = v[2] - v[1];
    const Vector3 n = e1.crossProduct(e2);
    // The eye is at the origin, so a positive product means the normal points away from it.
    // Corners (0,0,-1), (1,0,-1), (0,1,-1) give normal (0,0,1) and product -1, so that triangle is
    // kept, as is one seen edge-on with product 0.
    return v[0].dotProduct(n) > 0;
}
} // namespace Ogre
