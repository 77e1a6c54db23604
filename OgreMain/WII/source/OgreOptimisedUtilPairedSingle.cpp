/*
 * Runs the engine's bulk vertex and matrix work as plain loops and swaps itself in as the engine's
 * implementation. install() points msImplementation at the single instance and remembers the
 * previous one in g_replaced. Skinning tests the buffer layout first: matching calls are blended
 * by SkinOneVertex(), one vertex after another, and others are handed to the remembered
 * implementation. The remaining operations run here whenever they are called. The planes that
 * calculateFaceNormals() writes are in the form calculateLightFacing() takes.
 */
#include "OgreOptimisedUtilPairedSingle.h"

#include "OgreMath.h"
#include "OgreMatrix4.h"
#include "OgreVector.h"

#include "os/os.h"

#include <cstdint>

namespace Ogre
{
namespace
{
// The implementation install() replaced; null before the first install.
OptimisedUtil* g_replaced = nullptr;

bool Aligned(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) % OptimisedUtilPairedSingle::SKIN_BUFFER_ALIGNMENT == 0;
}

// One vertex: the weighted sum of its bones' transforms, weights in order, a weight of exactly
// 0 skipped, the normal blended by the bones' 3×3 parts and left unnormalised. Reads the whole
// vertex before writing, so source and destination may be the same.
void SkinOneVertex(const float* src, float* dest, const float* weights, const unsigned char* indices,
                   const Affine3* const* matrices, size_t numWeights)
{
    const float px = src[0], py = src[1], pz = src[2];
    const float nx = src[3], ny = src[4], nz = src[5];
    // The sums start at zero, so a vertex whose weights are all 0 ends at the origin with a zero
    // normal.
    float pos[3] = {0, 0, 0};
    float nrm[3] = {0, 0, 0};
    for (size_t k = 0; k < numWeights; ++k)
    {
        const float w = weights[k];
        // Leaving before the matrix lookup means that the index beside a zero weight is not used
        // and need not name a valid bone.
        if (w == 0.0f)
            continue;
        const Affine3& m = *matrices[indices[k]];
        for (int r = 0; r < 3; ++r)
        {
            // Column 3 holds the translation. Two bones without rotation, weighted 0.5 each and
            // moving x by 2 and 4, take x = 1 to 0.5 × 3 + 0.5 × 5 = 4. The normal's sum leaves
            // column 3 out, because moving a bone must not change a direction.
            pos[r] += w * (m[r][0] * px + m[r][1] * py + m[r][2] * pz + m[r][3]);
            nrm[r] += w * (m[r][0] * nx + m[r][1] * ny + m[r][2] * nz);
        }
    }
    dest[0] = pos[0];
    dest[1] = pos[1];
    dest[2] = pos[2];
    dest[3] = nrm[0];
    dest[4] = nrm[1];
    dest[5] = nrm[2];
}
} // namespace

OptimisedUtilPairedSingle* _getOptimisedUtilPairedSingle()
{
    // The static object keeps ownership, so callers must not delete what they get.
    static OptimisedUtilPairedSingle instance;
    return &instance;
}

void OptimisedUtilPairedSingle::install()
{
    OptimisedUtilPairedSingle* self = _getOptimisedUtilPairedSingle();
    // Without this check a second install would record this instance as the replaced one, and
    // uninstall() would have lost the implementation to go back to.
    if (msImplementation == self)
        return;
    g_replaced = msImplementation;
    msImplementation = self;
}

void OptimisedUtilPairedSingle::uninstall()
{
    // Restores only while this instance is the current one, so an implementation set by someone
    // else in the meantime stays. g_replaced keeps its value, and the next effective install
    // overwrites it.
    if (msImplementation == _getOptimisedUtilPairedSingle() && g_replaced)
        msImplementation = g_replaced;
}

bool OptimisedUtilPairedSingle::isInstalled()
{
    return msImplementation == _getOptimisedUtilPairedSingle();
}

OptimisedUtil* OptimisedUtilPairedSingle::getEngineImplementation()
{
    return g_replaced ? g_replaced : msImplementation;
}

bool OptimisedUtilPairedSingle::hasProgramSkinningLayout(const float* srcPosPtr, const float* destPosPtr,
                                                         const float* srcNormPtr, const float* destNormPtr,
                                                         size_t srcPosStride, size_t destPosStride,
                                                         size_t srcNormStride, size_t destNormStride)
{
    // Only the positions' alignment needs testing, since each normal must start exactly 3 floats
    // later. Source positions at address 64 pass with normals at 76; positions at 80 fail, as 80 %
    // 32 is 16.
    return srcNormPtr == srcPosPtr + 3 && destNormPtr == destPosPtr + 3 &&
           srcPosStride == SKIN_VERTEX_STRIDE && destPosStride == SKIN_VERTEX_STRIDE &&
           srcNormStride == SKIN_VERTEX_STRIDE && destNormStride == SKIN_VERTEX_STRIDE &&
           Aligned(srcPosPtr) && Aligned(destPosPtr);
}

void OptimisedUtilPairedSingle::softwareVertexSkinning(
    const float* srcPosPtr, float* destPosPtr, const float* srcNormPtr, float* destNormPtr,
    const float* blendWeightPtr, const unsigned char* blendIndexPtr, const Affine3* const* blendMatrices,
    size_t srcPosStride, size_t destPosStride, size_t srcNormStride, size_t destNormStride,
    size_t blendWeightStride, size_t blendIndexStride, size_t numWeightsPerVertex, size_t numVertices)
{
    if (!hasProgramSkinningLayout(srcPosPtr, destPosPtr, srcNormPtr, destNormPtr, srcPosStride, destPosStride,
                                  srcNormStride, destNormStride))
    {
        OptimisedUtil* engine = getEngineImplementation();
        // The comparison keeps the call from recursing into itself without end should the lookup
        // return this same object.
        if (engine != this)
            engine->softwareVertexSkinning(srcPosPtr, destPosPtr, srcNormPtr, destNormPtr, blendWeightPtr,
                                           blendIndexPtr, blendMatrices, srcPosStride, destPosStride,
                                           srcNormStride, destNormStride, blendWeightStride, blendIndexStride,
                                           numWeightsPerVertex, numVertices);
        return;
    }
    // The console streams groups of four vertices through its scratch-pad cache; here every
    // vertex is blended in place in memory, which reads exactly the vertices given.
    const size_t numWeights = numWeightsPerVertex < MAX_WEIGHTS ? numWeightsPerVertex : MAX_WEIGHTS;
    for (size_t i = 0; i < numVertices; ++i)
    {
        // Weights are applied as given and not rescaled to a sum of 1, so the caller has to supply
        // them normalised.
        SkinOneVertex(srcPosPtr, destPosPtr, blendWeightPtr, blendIndexPtr, blendMatrices, numWeights);
        srcPosPtr += SKIN_VERTEX_FLOATS;
        destPosPtr += SKIN_VERTEX_FLOATS;
        // These two strides count bytes, while the vertex pointers above step in floats: a weight
        // stride of 16 moves on by four floats.
        advanceRawPointer(blendWeightPtr, static_cast<ptrdiff_t>(blendWeightStride));
        advanceRawPointer(blendIndexPtr, static_cast<ptrdiff_t>(blendIndexStride));
    }
}

void OptimisedUtilPairedSingle::softwareVertexMorph(Real t, const float* srcPos1, const float* srcPos2,
                                                    float* dstPos, size_t pos1VSize, size_t pos2VSize,
                                                    size_t dstVSize, size_t numVertices, bool morphNormals)
{
    for (size_t i = 0; i < numVertices; ++i)
    {
        // Each component is blended on its own: with t = 0.25, values 2 and 6 give 2 + 0.25 × 4 =
        // 3.
        for (int c = 0; c < 3; ++c)
            dstPos[c] = srcPos1[c] + t * (srcPos2[c] - srcPos1[c]);
        // Floats 3 to 5 of a vertex are touched only in this branch, so without normals the
        // buffers may hold bare positions.
        if (morphNormals)
        {
            Vector3 normal(srcPos1[3] + t * (srcPos2[3] - srcPos1[3]),
                           srcPos1[4] + t * (srcPos2[4] - srcPos1[4]),
                           srcPos1[5] + t * (srcPos2[5] - srcPos1[5]));
            // Blending shortens unit normals: halfway between two perpendicular ones the length is
            // only about 0.71.
            normal.normalise();
            dstPos[3] = normal.x;
            dstPos[4] = normal.y;
            dstPos[5] = normal.z;
        }
        srcPos1 += pos1VSize;
        srcPos2 += pos2VSize;
        dstPos += dstVSize;
    }
}

void OptimisedUtilPairedSingle::concatenateAffineMatrices(const Affine3& baseMatrix,
                                                          const Affine3* srcMatrices, Affine3* dstMatrices,
                                                          size_t numMatrices)
{
    const Affine3& b = baseMatrix;
    for (size_t i = 0; i < numMatrices; ++i)
    {
        const Affine3& s = srcMatrices[i];
        // The destination must overlap neither the source nor the base matrix. Row 0 is written
        // before rows 1 and 2 are computed, and those still read row 0 of the source.
        Affine3& d = dstMatrices[i];
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                d[r][c] = b[r][0] * s[0][c] + b[r][1] * s[1][c] + b[r][2] * s[2][c];
            // The base's own translation is added once, since an affine matrix has an implied last
            // row of 0 0 0 1. A base that scales by 2 and moves by 1 turns a source translation of
            // 3 into 2 × 3 + 1 = 7.
            d[r][3] = b[r][0] * s[0][3] + b[r][1] * s[1][3] + b[r][2] * s[2][3] + b[r][3];
        }
    }
}

void OptimisedUtilPairedSingle::calculateFaceNormals(const float* positions,
                                                     const EdgeData::Triangle* triangles,
                                                     Vector4* faceNormals, size_t numTriangles)
{
    for (size_t i = 0; i < numTriangles; ++i)
    {
        const EdgeData::Triangle& t = triangles[i];
        // Positions are packed three floats to a vertex without gaps, so index 4 starts at float
        // 12. Indices are not checked against the buffer.
        const float* a = positions + 3 * t.vertIndex[0];
        const float* b = positions + 3 * t.vertIndex[1];
        const float* c = positions + 3 * t.vertIndex[2];
        faceNormals[i] = Math::calculateFaceNormalWithoutNormalize(
            Vector3(a[0], a[1], a[2]), Vector3(b[0], b[1], b[2]), Vector3(c[0], c[1], c[2]));
    }
}

void OptimisedUtilPairedSingle::calculateLightFacing(const Vector4& lightPos, const Vector4* faceNormals,
                                                     char* lightFacings, size_t numFaces)
{
    // Only the sign counts, which is why the face normals need no normalising. A light at (0, 0,
    // 5, 1) against the plane (0, 0, 2, -4) gives 10 - 4 = 6, so the face is lit; a face exactly
    // edge-on gives 0 and counts as unlit.
    for (size_t i = 0; i < numFaces; ++i)
        lightFacings[i] = lightPos.dotProduct(faceNormals[i]) > 0 ? 1 : 0;
}

void OptimisedUtilPairedSingle::extrudeVertices(const Vector4& lightPos, Real extrudeDist,
                                                const float* srcPositions, float* destPositions,
                                                size_t numVertices)
{
    // With w 0 there is no light position to measure from, so one offset computed before the loop
    // serves the whole buffer.
    if (lightPos.w == 0.0f)
    {
        // x, y and z point towards the light, hence the minus sign: light (0, 2, 0, 0) with
        // distance 10 gives the offset (0, -10, 0).
        const Vector3 offset = -Vector3(lightPos.x, lightPos.y, lightPos.z).normalisedCopy() * extrudeDist;
        for (size_t i = 0; i < numVertices; ++i, srcPositions += 3, destPositions += 3)
        {
            destPositions[0] = srcPositions[0] + offset.x;
            destPositions[1] = srcPositions[1] + offset.y;
            destPositions[2] = srcPositions[2] + offset.z;
        }
        return;
    }
#ifdef QRO_DEBUG
    // With QRO_DEBUG defined, a w other than 0 or 1 stops the program. Otherwise x, y and z are
    // used as they are, without dividing by w.
    if (lightPos.w != 1.0f)
        OSPanic(__FILE__, __LINE__, "Failed assertion lightPos.w == 1.0f");
#endif
    const Vector3 light(lightPos.x, lightPos.y, lightPos.z);
    for (size_t i = 0; i < numVertices; ++i, srcPositions += 3, destPositions += 3)
    {
        // The copy is taken before the writes, so the vertices may be extruded in place.
        const Vector3 v(srcPositions[0], srcPositions[1], srcPositions[2]);
        // The direction differs for each vertex: from a light at the origin, (0, 3, 0) with
        // distance 10 moves to (0, 13, 0).
        const Vector3 offset = (v - light).normalisedCopy() * extrudeDist;
        destPositions[0] = v.x + offset.x;
        destPositions[1] = v.y + offset.y;
        destPositions[2] = v.z + offset.z;
    }
}
} // namespace Ogre
