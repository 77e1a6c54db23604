/*
 * Checks the program's geometry utilities against results worked out independently: a plain
 * double-precision blend for skinning, hand-computed values for morphing, face normals, light
 * facing and extrusion, and 4x4 products for matrix concatenation. SkinFixture supplies skinning
 * input in exactly sized blocks, and single tests overwrite the weights, bones or normals they
 * care about. Calls in another vertex layout are compared with the engine's own implementation.
 * The last two tests install the utilities globally and uninstall them again, since the install
 * test expects to start with the engine's implementation active.
 */
#include "OgreOptimisedUtilPairedSingle.h"
#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "OgreEntity.h"
#include "OgreAnimationState.h"
#include "OgreMatrix4.h"
#include "OgreMesh.h"
#include "OgreMeshManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreSkeletonInstance.h"
#include "OgreSubEntity.h"
#include "OgreSubMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
using Ogre::Affine3;
using Ogre::OptimisedUtilPairedSingle;

// A block of exactly `bytes` bytes on a 32-byte boundary, so that the address checker sees any
// read past its end.
struct Block
{
    // A fixture with no vertices asks for 0 bytes and gets a block of 1. The contents start
    // uninitialised.
    explicit Block(size_t bytes)
        : p(static_cast<char*>(::operator new(bytes ? bytes : 1, std::align_val_t(32))))
    {
    }
    ~Block() { ::operator delete(p, std::align_val_t(32)); }
    // The block owns its memory, so a copy would free it twice. This also makes SkinFixture
    // uncopyable, which its pointers into its own matrices need.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    template <class T> T* as() { return reinterpret_cast<T*>(p); }
    char* p;
};

// The transform scales first, then rotates about the axis, then moves.
Affine3 Transform(float degrees, const Ogre::Vector3& axis, const Ogre::Vector3& move, float scale = 1.0f)
{
    Affine3 m;
    m.makeTransform(move, Ogre::Vector3(scale), Ogre::Quaternion(Ogre::Degree(degrees), axis));
    return m;
}

// The plain scalar blend: a weighted sum over the vertex's weights, in double precision.
void ReferenceSkin(const float* src, float* dest, const float* weights, const unsigned char* indices,
                   const Affine3* const* matrices, size_t numWeights)
{
    double p[3] = {0, 0, 0}, n[3] = {0, 0, 0};
    for (size_t k = 0; k < numWeights; ++k)
    {
        // The test comes before the index is used, so the bone of a zero weight may be a null
        // pointer here as well.
        if (weights[k] == 0)
            continue;
        const Affine3& m = *matrices[indices[k]];
        for (int r = 0; r < 3; ++r)
        {
            // Positions take the translation in column 3; normals, below, use only the 3x3 part.
            // Neither sum is divided by the total weight, and the normal keeps whatever length the
            // blend gives it.
            p[r] += weights[k] * (double(m[r][0]) * src[0] + double(m[r][1]) * src[1] +
                                  double(m[r][2]) * src[2] + m[r][3]);
            n[r] +=
                weights[k] * (double(m[r][0]) * src[3] + double(m[r][1]) * src[4] + double(m[r][2]) * src[5]);
        }
    }
    for (int r = 0; r < 3; ++r)
    {
        dest[r] = float(p[r]);
        dest[3 + r] = float(n[r]);
    }
}

// Vertices, weights and indices of a skinning call in the program's layout, each in a block of
// its exact size.
struct SkinFixture
{
    SkinFixture(size_t count, size_t weightsPerVertex)
        : vertices(count), numWeights(weightsPerVertex), src(count * 24), dest(count * 24),
          weights(count * weightsPerVertex * sizeof(float)), indices(count * weightsPerVertex)
    {
        for (size_t v = 0; v < count; ++v)
        {
            float* s = src.as<float>() + 6 * v;
            // The normal (0.6, 0, 0.8) has length 1, while the position changes with the vertex
            // number so that mixed-up vertices show.
            const float values[6] = {1.0f + v, -2.0f + 0.5f * v, 0.25f * v, 0.6f, 0.0f, 0.8f};
            std::memcpy(s, values, sizeof values);
            float sum = 0;
            for (size_t k = 0; k < weightsPerVertex; ++k)
            {
                // Puts a zero weight at changing places. With four weights, vertex 0 gets 0, 2, 3,
                // 0, which the division below turns into 0, 0.4, 0.6, 0.
                const float w = (v + k) % 3 == 0 ? 0.0f : float(k + 1);
                weights.as<float>()[v * weightsPerVertex + k] = w;
                sum += w;
                // With four weights a bone comes up twice in a vertex: vertex 1 uses bones 1, 3,
                // 1, 3.
                indices.as<unsigned char>()[v * weightsPerVertex + k] =
                    static_cast<unsigned char>((v + 2 * k) % 4);
            }
            // Scales the weights to add up to 1. With one weight a vertex, vertices 0 and 3 have a
            // sum of 0; they are left at zero instead of dividing 0 by 0, and both blends must
            // then give all zeros.
            for (size_t k = 0; k < weightsPerVertex && sum > 0; ++k)
                weights.as<float>()[v * weightsPerVertex + k] /= sum;
        }
        matrices[0] = Transform(30, Ogre::Vector3::UNIT_Y, Ogre::Vector3(1, 2, 3));
        matrices[1] = Transform(-45, Ogre::Vector3::UNIT_X, Ogre::Vector3(0, -1, 0), 1.5f);
        // The only scaled bone. Its normals grow by 1.5 as well, so a blend that normalised them
        // or left the scale out would differ from the reference.
        matrices[2] = Transform(90, Ogre::Vector3::UNIT_Z, Ogre::Vector3(5, 0, 0));
        matrices[3] = Affine3::IDENTITY;
        for (int i = 0; i < 4; ++i)
            pointers[i] = &matrices[i];
    }

    void Run(Ogre::OptimisedUtil& util)
    {
        float* s = src.as<float>();
        float* d = dest.as<float>();
        // The four 24s are byte strides of positions and normals, source and destination. Weights
        // are numWeights floats apart from vertex to vertex, and indices numWeights bytes.
        util.softwareVertexSkinning(s, d, s + 3, d + 3, weights.as<float>(), indices.as<unsigned char>(),
                                    pointers, 24, 24, 24, 24, numWeights * sizeof(float), numWeights,
                                    numWeights, vertices);
    }

    size_t vertices, numWeights;
    Block src, dest, weights, indices;
    Affine3 matrices[4];
    const Affine3* pointers[4];
};

TEST(OptimisedUtilPairedSingleTest, SkinsEveryVertexCountLikeThePlainBlendReadingNothingPastTheLast)
{
    // Counts 0 to 5 cover the empty call as well as odd and even numbers of vertices, so a loop
    // handling several at a time has to get its remainder right.
    for (size_t weightsPerVertex : {1u, 2u, 4u})
        for (size_t count = 0; count <= 5; ++count)
        {
            SkinFixture f(count, weightsPerVertex);
            f.Run(*Ogre::_getOptimisedUtilPairedSingle());
            for (size_t v = 0; v < count; ++v)
            {
                float expected[6];
                ReferenceSkin(
                    f.src.as<float>() + 6 * v, expected, f.weights.as<float>() + v * weightsPerVertex,
                    f.indices.as<unsigned char>() + v * weightsPerVertex, f.pointers, weightsPerVertex);
                // The tolerance leaves room for single-precision rounding against the
                // double-precision reference.
                for (int c = 0; c < 6; ++c)
                    EXPECT_NEAR(expected[c], f.dest.as<float>()[6 * v + c], 1e-5f)
                        << "vertex " << v << " of " << count << ", " << weightsPerVertex
                        << " weights, component " << c;
            }
        }
}

TEST(OptimisedUtilPairedSingleTest, AZeroWeightIsSkippedWithoutLookingAtItsBone)
{
    // The fixture gives one vertex with two weights. The whole weight goes to bone 2, so the
    // result must be that bone's transform alone.
    SkinFixture f(1, 2);
    f.weights.as<float>()[0] = 0.0f;
    f.weights.as<float>()[1] = 1.0f;
    f.indices.as<unsigned char>()[0] = 0;
    f.indices.as<unsigned char>()[1] = 2;
    f.pointers[0] = nullptr; // a skipped weight never reaches its matrix
    f.Run(*Ogre::_getOptimisedUtilPairedSingle());
    const float* s = f.src.as<float>();
    // Bone 2 turns 90 degrees about z and moves by 5 in x: position (1, -2, 0) becomes (7, 1, 0)
    // and normal (0.6, 0, 0.8) becomes (0, 0.6, 0.8).
    const Affine3& m = f.matrices[2];
    for (int r = 0; r < 3; ++r)
    {
        EXPECT_FLOAT_EQ(m[r][0] * s[0] + m[r][1] * s[1] + m[r][2] * s[2] + m[r][3], f.dest.as<float>()[r]);
        EXPECT_FLOAT_EQ(m[r][0] * s[3] + m[r][1] * s[4] + m[r][2] * s[5], f.dest.as<float>()[3 + r]);
    }
}

TEST(OptimisedUtilPairedSingleTest, OneWeightPerVertexReadsOnlyTheFirstIndexAndWeight)
{
    // Index and weight buffers hold exactly one entry a vertex; a second read would leave them.
    SkinFixture f(3, 1);
    // Replaces the fixture's weights, which would leave vertex 0 with no weight at all.
    for (int v = 0; v < 3; ++v)
    {
        f.weights.as<float>()[v] = 1.0f;
        f.indices.as<unsigned char>()[v] = 1;
    }
    // Only bone 1 is left, so an index taken from anywhere else would most likely hit a null
    // matrix.
    f.pointers[0] = f.pointers[2] = f.pointers[3] = nullptr;
    f.Run(*Ogre::_getOptimisedUtilPairedSingle());
    // Float 12 is where vertex 2 starts, the last one, with position (3, -1, 0.5).
    const Ogre::Vector3 moved = f.matrices[1] * Ogre::Vector3(f.src.as<float>() + 12);
    EXPECT_NEAR(moved.x, f.dest.as<float>()[12], 1e-5f);
    EXPECT_NEAR(moved.y, f.dest.as<float>()[13], 1e-5f);
    EXPECT_NEAR(moved.z, f.dest.as<float>()[14], 1e-5f);
}

TEST(OptimisedUtilPairedSingleTest, ANormalBlendedFromTwoRotationsIsNotRenormalised)
{
    SkinFixture f(1, 2);
    // Turned by 60 and -60 degrees about y, the normal (1, 0, 0) becomes (0.5, 0, -0.866) and
    // (0.5, 0, 0.866). At half weight each, the z parts cancel and (0.5, 0, 0) remains.
    f.matrices[0] = Transform(60, Ogre::Vector3::UNIT_Y, Ogre::Vector3::ZERO);
    f.matrices[1] = Transform(-60, Ogre::Vector3::UNIT_Y, Ogre::Vector3::ZERO);
    f.weights.as<float>()[0] = f.weights.as<float>()[1] = 0.5f;
    f.indices.as<unsigned char>()[0] = 0;
    f.indices.as<unsigned char>()[1] = 1;
    const float normal[3] = {1, 0, 0};
    std::memcpy(f.src.as<float>() + 3, normal, sizeof normal);
    f.Run(*Ogre::_getOptimisedUtilPairedSingle());
    const Ogre::Vector3 blended(f.dest.as<float>() + 3);
    EXPECT_NEAR(0.5f, blended.length(), 1e-5f) << "cos 60 degrees: the two rotated normals half cancel";
}

TEST(OptimisedUtilPairedSingleTest, CallsInAnotherLayoutGoToTheEnginesImplementation)
{
    // Position, normal and texture coordinates in 32-byte vertices, as the engine's meshes have them.
    const size_t count = 5;
    // Both outputs start at -1, so the final comparison also covers the two texture floats of each
    // vertex, which the call is given no pointer to.
    std::vector<float> src(count * 8), ours(count * 8, -1), engine(count * 8, -1);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = 0.1f * float(i % 11) - 0.3f;
    std::vector<float> weights(count * 2, 0.5f);
    std::vector<unsigned char> indices(count * 2);
    // The indices run 0, 1, 2, 0 and so on, so vertex 0 blends bones 0 and 1, and vertex 1 bones 2
    // and 0.
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<unsigned char>(i % 3);
    const Affine3 m[3] = {Transform(10, Ogre::Vector3::UNIT_X, Ogre::Vector3(1, 0, 0)),
                          Transform(20, Ogre::Vector3::UNIT_Y, Ogre::Vector3(0, 1, 0)), Affine3::IDENTITY};
    const Affine3* pointers[3] = {&m[0], &m[1], &m[2]};
    auto run = [&](Ogre::OptimisedUtil* util, std::vector<float>& dest)
    {
        // Vertices are 32 bytes apart, the two weights of a vertex take 8 bytes and its two
        // indices 2 bytes.
        util->softwareVertexSkinning(src.data(), dest.data(), src.data() + 3, dest.data() + 3, weights.data(),
                                     indices.data(), pointers, 32, 32, 32, 32, 8, 2, 2, count);
    };
    // Makes sure the data really is outside the program's layout; otherwise the comparison would
    // not exercise the hand-over to the engine.
    ASSERT_FALSE(OptimisedUtilPairedSingle::hasProgramSkinningLayout(src.data(), ours.data(), src.data() + 3,
                                                                     ours.data() + 3, 32, 32, 32, 32));
    run(Ogre::_getOptimisedUtilPairedSingle(), ours);
    run(OptimisedUtilPairedSingle::getEngineImplementation(), engine);
    // Exact equality is right here, because both buffers should come from the same code given the
    // same input.
    EXPECT_EQ(engine, ours);
}

TEST(OptimisedUtilPairedSingleTest, MorphsPositionsAndNormalsBetweenTwoBuffers)
{
    // Positions only (3 floats), then positions with normals (6 floats a vertex).
    const float a3[6] = {0, 0, 0, 1, 2, 3}, b3[6] = {10, -10, 4, 3, 2, 1};
    float out3[6];
    // The strides count floats here, not bytes as in the skinning calls. Each component is a + t *
    // (b - a): the first x is 0 + 0.25 * 10 = 2.5, the second vertex's x is 1 + 0.25 * 2 = 1.5.
    Ogre::_getOptimisedUtilPairedSingle()->softwareVertexMorph(0.25f, a3, b3, out3, 3, 3, 3, 2, false);
    const float expected3[6] = {2.5f, -2.5f, 1, 1.5f, 2, 2.5f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(expected3[i], out3[i]) << i;

    const float a6[6] = {0, 0, 0, 1, 0, 0}, b6[6] = {2, 2, 2, 0, 1, 0};
    float out6[6];
    Ogre::_getOptimisedUtilPairedSingle()->softwareVertexMorph(0.5f, a6, b6, out6, 6, 6, 6, 1, true);
    EXPECT_FLOAT_EQ(1, out6[0]);
    EXPECT_FLOAT_EQ(1, out6[2]);
    // Halfway between (1, 0, 0) and (0, 1, 0) lies (0.5, 0.5, 0), which morphing brings back to
    // length 1 as about (0.707, 0.707, 0). Skinning, by contrast, leaves a blended normal short.
    EXPECT_NEAR(std::sqrt(0.5f), out6[3], 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), out6[4], 1e-6f);
    EXPECT_FLOAT_EQ(0, out6[5]);
}

TEST(OptimisedUtilPairedSingleTest, ConcatenatesAffineMatricesAroundTheBase)
{
    const Affine3 base = Transform(30, Ogre::Vector3::UNIT_Z, Ogre::Vector3(1, 2, 3), 2.0f);
    const Affine3 sources[2] = {Transform(45, Ogre::Vector3::UNIT_X, Ogre::Vector3(-1, 0, 4)),
                                Affine3::IDENTITY};
    Affine3 out[2];
    Ogre::_getOptimisedUtilPairedSingle()->concatenateAffineMatrices(base, sources, out, 2);
    for (int i = 0; i < 2; ++i)
    {
        // The base stands on the left, so a source matrix is applied to a point first and the base
        // after it. Swapping the two would change the result for the first source.
        const Ogre::Matrix4 expected = Ogre::Matrix4(base) * Ogre::Matrix4(sources[i]);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(expected[r][c], out[i][r][c], 1e-5f) << i << " " << r << " " << c;
    }
    // The second source is the identity, which must give the base back exactly, without a
    // tolerance.
    EXPECT_EQ(base, out[1]);
}

TEST(OptimisedUtilPairedSingleTest, FaceNormalsAndLightFacing)
{
    // Two triangles: one in z = 0 facing +z, one in z = 2 facing -z.
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 2, 2, 2, 0, 2};
    Ogre::EdgeData::Triangle triangles[2];
    triangles[0].vertIndex[0] = 0, triangles[0].vertIndex[1] = 1, triangles[0].vertIndex[2] = 2;
    triangles[1].vertIndex[0] = 3, triangles[1].vertIndex[1] = 4, triangles[1].vertIndex[2] = 5;
    Ogre::Vector4 normals[2];
    // For the second triangle the edges from its first vertex are (0, 2, 0) and (2, 0, 0), whose
    // cross product is (0, 0, -4). The fourth component is -(-4 * 2) = 8, so the plane equation
    // gives 0 for points on the triangle.
    Ogre::_getOptimisedUtilPairedSingle()->calculateFaceNormals(positions, triangles, normals, 2);
    EXPECT_EQ(Ogre::Vector4(0, 0, 1, 0), normals[0]);
    EXPECT_EQ(Ogre::Vector4(0, 0, -4, 8), normals[1])
        << "not normalised: twice the area, distance term -n.v0";

    const struct
    {
        Ogre::Vector4 light;
        char facing[2];
    } cases[] = {{{0, 0, 1, 1}, {1, 1}},  // point light between the planes
                 {{0, 0, 5, 1}, {1, 0}},  // above both
                 {{0, 0, -1, 0}, {0, 1}}, // directional, pointing down (w 0)
                 {{0, 0, 0, 1}, {0, 1}}}; // in the first plane: not facing
    // A face counts as facing when the four-component dot product of light and plane is above 0.
    // For the light at z = 5 the products are 5 and -20 + 8 = -12; for the one at z = 0 they are 0
    // and 8, and the 0 does not count.
    for (const auto& c : cases)
    {
        // 7 is neither of the two results, so an entry that was never written fails the check.
        char facing[2] = {7, 7};
        Ogre::_getOptimisedUtilPairedSingle()->calculateLightFacing(c.light, normals, facing, 2);
        EXPECT_EQ(c.facing[0], facing[0]) << c.light;
        EXPECT_EQ(c.facing[1], facing[1]) << c.light;
    }
}

TEST(OptimisedUtilPairedSingleTest, ExtrudesAwayFromDirectionalAndPointLights)
{
    const float src[6] = {0, 0, 0, 3, 4, 0};
    float out[6];
    // Directional: the same offset for all, against the light's direction.
    Ogre::_getOptimisedUtilPairedSingle()->extrudeVertices(Ogre::Vector4(0, 2, 0, 0), 10, src, out, 2);
    // The light vector has length 2 but is normalised first, so the offset is 10 units along -y,
    // and (3, 4, 0) goes to (3, -6, 0).
    const float directional[6] = {0, -10, 0, 3, -6, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(directional[i], out[i]) << i;
    // Point light at the origin's left: each vertex moves away along its own direction.
    Ogre::_getOptimisedUtilPairedSingle()->extrudeVertices(Ogre::Vector4(-3, 0, 0, 1), 5, src, out, 2);
    // The second vertex lies (6, 4, 0) from the light, a distance of sqrt(52), about 7.21. Moving
    // 5 units along that line adds about 4.16 and 2.77, which gives (7.16, 6.77, 0).
    const float point[6] = {5, 0, 0, 3 + 5 * 6.0f / std::sqrt(52.0f), 4 + 5 * 4.0f / std::sqrt(52.0f), 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(point[i], out[i], 1e-5f) << i;
}

TEST(OptimisedUtilPairedSingleTest, InstallsAsTheEnginesImplementationAndGoesBack)
{
    // Taken before installing, as the reference for what uninstall has to restore.
    Ogre::OptimisedUtil* engine = Ogre::OptimisedUtil::getImplementation();
    ASSERT_FALSE(OptimisedUtilPairedSingle::isInstalled());
    OptimisedUtilPairedSingle::install();
    // A repeated install must not remember the program's own implementation as the engine's; the
    // checks on the engine pointer below would then fail.
    OptimisedUtilPairedSingle::install();
    EXPECT_EQ(Ogre::_getOptimisedUtilPairedSingle(), Ogre::OptimisedUtil::getImplementation());
    EXPECT_EQ(engine, OptimisedUtilPairedSingle::getEngineImplementation());
    OptimisedUtilPairedSingle::uninstall();
    EXPECT_EQ(engine, Ogre::OptimisedUtil::getImplementation());
}

// The sample disc's figure with four weights a vertex, animated through the installed
// implementation in the engine's own buffer layout, against the plain blend of its bones.
TEST(OptimisedUtilPairedSingleTest, TheSampleFigureAnimatesThroughTheInstalledImplementation)
{
    const std::string& disc = QroTest::SampleDisc();
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("SkinnedSample", false);
    groups.addResourceLocation(disc + "/Data/Samples", "FileSystem", "SkinnedSample");
    groups.initialiseResourceGroup("SkinnedSample");

    // Installed before the figure is animated, so that the engine's blending during
    // _updateAnimation goes through it.
    OptimisedUtilPairedSingle::install();
    Ogre::SceneManager* scene = OgreWiiTest::SceneManager();
    Ogre::Entity* figure = scene->createEntity("figure", "skinned_four.mesh", "SkinnedSample");
    Ogre::AnimationState* bend = figure->getAnimationState("bend");
    bend->setEnabled(true);
    bend->setTimePosition(1.0f);
    figure->_updateAnimation();
    EXPECT_EQ(Ogre::_getOptimisedUtilPairedSingle(), Ogre::OptimisedUtil::getImplementation());

    Ogre::SubMesh* sub = figure->getMesh()->getSubMesh(0);
    Ogre::SkeletonInstance* skeleton = figure->getSkeleton();
    std::vector<Affine3> bones(skeleton->getNumBones());
    // These matrices already contain the inverse of the bind pose, so they apply directly to the
    // mesh's unposed vertices.
    skeleton->_getBoneMatrices(bones.data());

    Ogre::VertexData* source = sub->vertexData;
    Ogre::VertexData* blended = figure->getSubEntity(0)->_getSkelAnimVertexData();
    ASSERT_NE(nullptr, blended);
    // The position is looked up separately in the source and the blended data, because the engine
    // may give the two a different buffer, offset and vertex size.
    const Ogre::VertexElement* srcPos = source->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* dstPos = blended->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    Ogre::HardwareVertexBufferSharedPtr srcBuffer =
        source->vertexBufferBinding->getBuffer(srcPos->getSource());
    Ogre::HardwareVertexBufferSharedPtr dstBuffer =
        blended->vertexBufferBinding->getBuffer(dstPos->getSource());
    Ogre::HardwareBufferLockGuard srcLock(srcBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    Ogre::HardwareBufferLockGuard dstLock(dstBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);

    ASSERT_EQ(96u, source->vertexCount);
    float largestMove = 0;
    for (size_t v = 0; v < source->vertexCount; ++v)
    {
        float* p;
        srcPos->baseVertexPointerToElement(static_cast<char*>(srcLock.pData) + v * srcBuffer->getVertexSize(),
                                           &p);
        const Ogre::Vector3 bind(p);
        Ogre::Vector3 expected = Ogre::Vector3::ZERO;
        int assignments = 0;
        // Bone assignments are keyed by vertex number, so this range holds the bones and weights
        // of vertex v.
        for (auto range = sub->getBoneAssignments().equal_range(v); range.first != range.second;
             ++range.first)
        {
            expected += range.first->second.weight * (bones[range.first->second.boneIndex] * bind);
            ++assignments;
        }
        EXPECT_EQ(4, assignments);
        // Reuses p for the blended vertex; the bind position was copied out of the buffer before.
        dstPos->baseVertexPointerToElement(static_cast<char*>(dstLock.pData) + v * dstBuffer->getVertexSize(),
                                           &p);
        const Ogre::Vector3 actual(p);
        EXPECT_LT(expected.distance(actual), 1e-4f) << "vertex " << v;
        largestMove = std::max(largestMove, actual.distance(bind));
    }
    // Without this the test would also pass if the animation never took effect, since expected and
    // actual positions would both equal the bind pose.
    EXPECT_GT(largestMove, 0.1f) << "the bend moved the figure";

    // Unlocked by hand because the guards would otherwise hold the buffers until the end of the
    // test, after the figure has been destroyed.
    srcLock.unlock();
    dstLock.unlock();
    // The figure goes before the resource group that its mesh was loaded from.
    scene->destroyEntity(figure);
    OptimisedUtilPairedSingle::uninstall();
    groups.destroyResourceGroup("SkinnedSample");
}
} // namespace
