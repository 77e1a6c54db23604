// The console's implementation of the engine's bulk geometry work: software skinning,
// morphing, bone-palette concatenation, face normals, light facing and shadow extrusion.
#pragma once

#include "OgreOptimisedUtil.h"

namespace Ogre
{
// Skinning blends positions and normals interleaved, 6 floats (24 bytes) a vertex in both the
// source and the destination, both starting on a 32-byte boundary: weights in order, at most
// four, a weight of exactly 0 skipped, normals not renormalised. The installed engine lays its
// skinning buffers out differently (separate or wider vertices, other alignments); such calls go
// to the engine's own implementation instead. The other operations work on the engine's
// layouts. No state: any thread, as the engine calls it.
class OptimisedUtilPairedSingle : public OptimisedUtil
{
public:
    // Vertex layout of the program's skinning path.
    static constexpr size_t SKIN_VERTEX_FLOATS = 6;
    static constexpr size_t SKIN_VERTEX_STRIDE = SKIN_VERTEX_FLOATS * sizeof(float);
    static constexpr size_t SKIN_BUFFER_ALIGNMENT = 32;
    static constexpr size_t MAX_WEIGHTS = 4;

    // Makes the one instance the engine's implementation, keeping the one it replaces; the
    // game core does it once the root exists. Main thread, while nothing is being animated.
    static void install();
    // Puts the replaced implementation back; the game core does it before the root goes.
    static void uninstall();
    static bool isInstalled();
    // What calls in another layout go to: the implementation install() replaced, or the
    // engine's current one before any install.
    static OptimisedUtil* getEngineImplementation();
    // True when a skinning call has the program's layout (see above).
    static bool hasProgramSkinningLayout(const float* srcPosPtr, const float* destPosPtr,
                                         const float* srcNormPtr, const float* destNormPtr,
                                         size_t srcPosStride, size_t destPosStride, size_t srcNormStride,
                                         size_t destNormStride);

    ~OptimisedUtilPairedSingle() override {}

    void softwareVertexSkinning(const float* srcPosPtr, float* destPosPtr, const float* srcNormPtr,
                                float* destNormPtr, const float* blendWeightPtr,
                                const unsigned char* blendIndexPtr, const Affine3* const* blendMatrices,
                                size_t srcPosStride, size_t destPosStride, size_t srcNormStride,
                                size_t destNormStride, size_t blendWeightStride, size_t blendIndexStride,
                                size_t numWeightsPerVertex, size_t numVertices) override;
    // dest = src1 + t × (src2 − src1) for x, y, z of each vertex (strides in floats); with
    // `morphNormals` the normals that follow each position blend the same way and are
    // normalised, as the engine expects of it.
    void softwareVertexMorph(Real t, const float* srcPos1, const float* srcPos2, float* dstPos,
                             size_t pos1VSize, size_t pos2VSize, size_t dstVSize, size_t numVertices,
                             bool morphNormals) override;
    // Each destination is base × source as affine matrices.
    void concatenateAffineMatrices(const Affine3& baseMatrix, const Affine3* srcMatrices,
                                   Affine3* dstMatrices, size_t numMatrices) override;
    // The engine's face normal without normalisation: (v1 − v0) × (v2 − v0) and the plane's
    // distance term.
    void calculateFaceNormals(const float* positions, const EdgeData::Triangle* triangles,
                              Vector4* faceNormals, size_t numTriangles) override;
    // 1 when dot(light, face normal) > 0 over four components, else 0.
    void calculateLightFacing(const Vector4& lightPos, const Vector4* faceNormals, char* lightFacings,
                              size_t numFaces) override;
    // A directional light (w 0) moves every vertex by the same offset, −light direction
    // normalised × distance; a point light (w 1) moves each vertex away from it by the distance.
    void extrudeVertices(const Vector4& lightPos, Real extrudeDist, const float* srcPositions,
                         float* destPositions, size_t numVertices) override;
};

// The one instance, built on first use.
OptimisedUtilPairedSingle* _getOptimisedUtilPairedSingle();
} // namespace Ogre
