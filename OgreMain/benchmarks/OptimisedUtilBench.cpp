// Skinning throughput of the program's geometry utilities against the engine's implementation
// on a 5,000-vertex mesh with four weights a vertex, in the program's layout.
#include "OgreOptimisedUtilPairedSingle.h"

#include "OgreMatrix4.h"

#include <benchmark/benchmark.h>

#include <new>
#include <vector>

namespace
{
constexpr size_t kVertices = 5000;
constexpr size_t kWeights = 4;
constexpr size_t kBones = 16;

struct Mesh
{
    // A vertex is 24 bytes: three floats of position, then three of normal. Both buffers start on
    // a 32-byte boundary.
    Mesh()
        : src(static_cast<float*>(::operator new(kVertices * 24, std::align_val_t(32)))),
          dest(static_cast<float*>(::operator new(kVertices * 24, std::align_val_t(32)))),
          weights(kVertices * kWeights), indices(kVertices * kWeights), matrices(kBones)
    {
        for (size_t v = 0; v < kVertices; ++v)
        {
            // Spreads the components over 0 to 0.999; vertex 1, component 2 gets (7 + 26) * 0.001
            // = 0.033. The normals are not unit length.
            for (size_t c = 0; c < 6; ++c)
                src[6 * v + c] = 0.001f * float((v * 7 + c * 13) % 1000);
            for (size_t k = 0; k < kWeights; ++k)
            {
                // The weights are 0.1, 0.2, 0.3 and 0.4, which add up to 1; none is zero, so no
                // weight can be skipped cheaply.
                weights[v * kWeights + k] = 0.1f * float(k + 1);
                // Four different bones a vertex: vertex 3 uses 3, 8, 13 and 2.
                indices[v * kWeights + k] = static_cast<unsigned char>((v + k * 5) % kBones);
            }
        }
        for (size_t b = 0; b < kBones; ++b)
        {
            matrices[b].makeTransform(Ogre::Vector3(float(b), 0, 1), Ogre::Vector3::UNIT_SCALE,
                                      Ogre::Quaternion(Ogre::Degree(float(b) * 10), Ogre::Vector3::UNIT_Y));
            // These addresses stay valid because the matrix vector got its full size in the
            // constructor and never grows.
            pointers.push_back(&matrices[b]);
        }
    }
    ~Mesh()
    {
        ::operator delete(src, std::align_val_t(32));
        ::operator delete(dest, std::align_val_t(32));
    }

    void Skin(Ogre::OptimisedUtil* util)
    {
        util->softwareVertexSkinning(src, dest, src + 3, dest + 3, weights.data(), indices.data(),
                                     pointers.data(), 24, 24, 24, 24, kWeights * sizeof(float), kWeights,
                                     kWeights, kVertices);
    }

    float* src;
    float* dest;
    std::vector<float> weights;
    std::vector<unsigned char> indices;
    std::vector<Ogre::Affine3> matrices;
    std::vector<const Ogre::Affine3*> pointers;
};

void Run(benchmark::State& state, Ogre::OptimisedUtil* util)
{
    Mesh mesh;
    for (auto _ : state)
    {
        mesh.Skin(util);
        // Together with the clobber below, this keeps the compiler from dropping skinning whose
        // output nobody reads.
        benchmark::DoNotOptimize(mesh.dest[0]);
        benchmark::ClobberMemory();
    }
    // Items are vertices, so the reported rate is vertices skinned per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kVertices));
}

void BM_SkinningProgram(benchmark::State& state)
{
    Run(state, Ogre::_getOptimisedUtilPairedSingle());
}
BENCHMARK(BM_SkinningProgram);

void BM_SkinningEngine(benchmark::State& state)
{
    // Calls the engine's implementation directly, on a mesh with the same contents as in the other
    // run.
    Run(state, Ogre::OptimisedUtilPairedSingle::getEngineImplementation());
}
BENCHMARK(BM_SkinningEngine);
} // namespace
