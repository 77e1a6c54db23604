/*
 * Draws small meshes through the shared GX render system and checks the GX calls and the pipeline
 * state that result. The fixture first brings options, lights, fog and textures to a known state;
 * a case then changes what it needs, hands lights and surface colours over through the
 * fixed-function parameter block, and draws. A draw ends in a flush, after which the case reads
 * the recorded calls or the current state. Recorded calls pile up until they are cleared, so a
 * case that counts calls for a second draw clears them in between. The render system keeps its
 * state from one case to the next, so whatever the fixture does not reset has to be put back by
 * the case that changed it.
 */
#include "GXRootHarness.h"
#include "OgreGXCommand.h"
#include "OgreGXGpuProgram.h"
#include "OgreGXHardwareVertexBuffer.h"
#include "OgreGXRenderSystemData.h"
#include "OgreGXSoftwareProcessing.h"

#include <gtest/gtest.h>

#include <OgreFrustum.h>
#include <OgreGpuProgramManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreRenderable.h>

#include <memory>
#include <vector>

namespace
{
// A renderable only for its render-system slot.
class TestRenderable : public Ogre::Renderable
{
public:
    const Ogre::MaterialPtr& getMaterial() const override { return mMaterial; }
    void getRenderOperation(Ogre::RenderOperation&) override {}
    // Writes exactly one matrix, so the caller's array needs room for one.
    void getWorldTransforms(Ogre::Matrix4* xform) const override { *xform = Ogre::Matrix4::IDENTITY; }
    Ogre::Real getSquaredViewDepth(const Ogre::Camera*) const override { return 0; }
    const Ogre::LightList& getLights() const override { return mLights; }

private:
    // Both members exist because the getters return references, which need an object that outlives
    // the call. The material stays null and the light list empty.
    Ogre::MaterialPtr mMaterial;
    Ogre::LightList mLights;
};

// What a test light is made of, as the engine's parameter block carries it.
struct TestLight
{
    // With w = 1 this is a point and not a direction. It lies on the +z side of the test meshes,
    // whose positions are at z = -5 and whose normals point to +z, so it lights their front.
    Ogre::Vector4 position{0, 0, 10, 1};
    Ogre::Vector3 direction{0, 0, -1};
    Ogre::ColourValue diffuse = Ogre::ColourValue::White;
    Ogre::ColourValue specular = Ogre::ColourValue::Black;
    // Range, then the constant, linear and quadratic factors. (1000, 1, 0, 0) gives a light that
    // does not fade with distance.
    Ogre::Vector4 attenuation{1000, 1, 0, 0};
    // Cosine of the inner angle, cosine of the outer angle, falloff, 1. The default (1, 0, 0, 1)
    // is what the engine passes for a light that is not a spotlight.
    Ogre::Vector4 spot{1, 0, 0, 1};
};

class GXDrawTest : public ::testing::Test
{
protected:
    // Cases can run in any order, so nothing is assumed about the state the previous one left.
    // Cull mode, depth settings, blend modes and texture coordinate calculation are not reset
    // here; a case that changes those restores them itself.
    void SetUp() override
    {
        harness = &GXRootHarness::get();
        rs = harness->rs;
        GXControlSetGPMode(GX_GP_AUTO);
        rs->_setViewport(harness->window->getViewport(0));
        rs->_setPolygonMode(Ogre::PM_SOLID);
        rs->setConfigOption("GXRS Manual Culling", "Off");
        rs->setConfigOption("GXRS Num Polys Per Pivot", "Off");
        rs->setConfigOption("GXRS Use DisplayLists", "Off");
        SetSurface(Ogre::ColourValue::Black);
        SetLights({});
        // A unit left enabled by an earlier case would add a texture stage to the draws and shift
        // the results.
        for (size_t unit = 0; unit < 8; ++unit)
            rs->_setTexture(unit, false, Ogre::TexturePtr());
        // Has to come last: the setup above may record GX calls of its own, and cases count from
        // zero.
        GXControlClearCalls();
    }
    // Runs after a failed ASSERT too, which leaves the test body early. That is why the modes and
    // the vertex and index data are taken care of here and not at the end of each case.
    void TearDown() override
    {
        rs->_setPolygonMode(Ogre::PM_SOLID);
        rs->setConfigOption("GXRS Use DisplayLists", "Off");
        rs->setConfigOption("GXRS Manual Culling", "On");
        rs->setConfigOption("GXRS Num Polys Per Pivot", "Off");
        SetLights({});
        for (Ogre::VertexData* v : vertexData)
            delete v;
        for (Ogre::IndexData* i : indexData)
            delete i;
    }

    // A triangle list of `triangles` triangles with the given elements after the position.
    Ogre::VertexData* Mesh(size_t vertices, bool normal, bool diffuse, bool texture,
                           Ogre::VertexElementType positionType = Ogre::VET_FLOAT3)
    {
        auto* data = new Ogre::VertexData();
        // Registered before anything else is done with it, so TearDown frees it however the rest
        // of the case goes.
        vertexData.push_back(data);
        Ogre::VertexDeclaration* decl = data->vertexDeclaration;
        // The running offset is the place of the next element and, at the end, the vertex stride.
        // Position, normal and texture coordinate give offsets 0, 12 and 24 and a stride of 32; a
        // vertex colour would add 4.
        size_t offset = decl->addElement(0, 0, positionType, Ogre::VES_POSITION).getSize();
        if (normal)
            offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
        if (diffuse)
            offset += decl->addElement(0, offset, Ogre::VET_COLOUR_ARGB, Ogre::VES_DIFFUSE).getSize();
        if (texture)
            offset +=
                decl->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0).getSize();
        Ogre::HardwareVertexBufferSharedPtr vb =
            Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
                offset, vertices, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        // Triangles facing the camera (anticlockwise seen from +z).
        auto* bytes = static_cast<uint8_t*>(vb->lock(Ogre::HardwareBuffer::HBL_DISCARD));
        // Positions and normals are the only elements filled in. Colours and texture coordinates
        // are left unwritten, so cases may check how they are sent but not their values.
        for (size_t v = 0; v < vertices; ++v)
        {
            // v % 3 picks the corner and v / 3 moves the triangle along x. Vertex 4 is corner 1 of
            // triangle 1, so it lands at (1 + 1, 0).
            const float corner[3][2] = {{0, 0}, {1, 0}, {0, 1}};
            float* p = reinterpret_cast<float*>(bytes + v * offset);
            p[0] = corner[v % 3][0] + float(v / 3);
            p[1] = corner[v % 3][1];
            if (positionType == Ogre::VET_FLOAT3)
                p[2] = -5; // in front of the eye
            // The normal is written to floats 3 to 5, directly behind a three-float position, so a
            // mesh with normals must keep the default position type.
            if (normal)
                p[3] = 0, p[4] = 0, p[5] = 1;
        }
        vb->unlock();
        data->vertexBufferBinding->setBinding(0, vb);
        data->vertexStart = 0;
        data->vertexCount = vertices;
        return data;
    }

    // Builds a 16-bit index buffer that is released in TearDown. The range covers the whole buffer
    // at first; a case may narrow indexStart and indexCount afterwards.
    Ogre::IndexData* Indices(const std::vector<uint16_t>& values)
    {
        auto* data = new Ogre::IndexData();
        indexData.push_back(data);
        data->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, values.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
        // The length is in bytes, two for each 16-bit index. The last argument lets the buffer
        // drop its old contents.
        data->indexBuffer->writeData(0, values.size() * 2, values.data(), true);
        data->indexStart = 0;
        data->indexCount = values.size();
        return data;
    }

    void Draw(Ogre::VertexData* vertices, Ogre::IndexData* indices = nullptr,
              Ogre::Renderable* renderable = nullptr)
    {
        Ogre::RenderOperation op;
        op.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
        op.vertexData = vertices;
        op.indexData = indices;
        // Without index data the draw runs over vertexStart and vertexCount instead.
        op.useIndexes = indices != nullptr;
        op.srcRenderable = renderable;
        rs->_render(op);
        // Cases read the state as soon as this returns, so the commands of the draw are pushed out
        // first.
        GXFlush();
    }

    // Surface colours and lights as the engine hands them over in its parameter block.
    void Apply(const std::vector<TestLight>& lights, const Ogre::ColourValue& specular, Ogre::FogMode fog,
               const Ogre::Vector4& fogParams = Ogre::Vector4::ZERO, bool orthographic = false)
    {
        const Ogre::GpuProgramParametersPtr& params = rs->getFixedFunctionParams(Ogre::TVC_NONE, fog);
        rs->_useLights(static_cast<unsigned short>(lights.size()));
        // Plays the part of the engine: walks the list of automatic constants, works out a value
        // for each kind the tests care about, and writes it at the place the block assigns to it.
        for (const auto& e : params->getAutoConstantList())
        {
            // Starts at zero for each entry, so components that a case below leaves alone are
            // written as 0.
            float v[16] = {};
            size_t count = 4;
            // For light constants e.data is the light's index. With one light in the list, an
            // entry for index 3 finds none, yet its four zeros are still written and replace what
            // an earlier call put there.
            const TestLight* l = e.data < lights.size() ? &lights[e.data] : nullptr;
            switch (e.paramType)
            {
            case Ogre::GpuProgramParameters::ACT_WORLD_MATRIX:
            case Ogre::GpuProgramParameters::ACT_VIEW_MATRIX:
                // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, which makes both
                // matrices the identity.
                for (int i = 0; i < 4; ++i)
                    v[i * 5] = 1;
                count = 16;
                break;
            case Ogre::GpuProgramParameters::ACT_PROJECTION_MATRIX:
                // The last row alone separates the two projections. With element 14 at -1 a point
                // at z = -5 gets w = 5; with element 15 at 1, w stays 1 at any depth. The fog case
                // relies on this to tell perspective from orthographic.
                for (int i = 0; i < 3; ++i)
                    v[i * 5] = 1;
                if (orthographic)
                    v[15] = 1;
                else
                    v[14] = -1; // w from -z: a perspective projection
                count = 16;
                break;
            case Ogre::GpuProgramParameters::ACT_SURFACE_DIFFUSE_COLOUR:
                v[0] = v[1] = v[2] = v[3] = 1;
                break;
            case Ogre::GpuProgramParameters::ACT_SURFACE_SPECULAR_COLOUR:
                v[0] = specular.r, v[1] = specular.g, v[2] = specular.b, v[3] = 1;
                break;
            case Ogre::GpuProgramParameters::ACT_SURFACE_SHININESS:
                v[0] = 10;
                break;
            case Ogre::GpuProgramParameters::ACT_FOG_PARAMS:
                v[0] = fogParams.x, v[1] = fogParams.y, v[2] = fogParams.z, v[3] = fogParams.w;
                break;
            case Ogre::GpuProgramParameters::ACT_LIGHT_POSITION:
                if (l)
                    v[0] = l->position.x, v[1] = l->position.y, v[2] = l->position.z, v[3] = l->position.w;
                break;
            case Ogre::GpuProgramParameters::ACT_LIGHT_DIRECTION:
                if (l)
                    v[0] = l->direction.x, v[1] = l->direction.y, v[2] = l->direction.z;
                break;
            case Ogre::GpuProgramParameters::ACT_LIGHT_DIFFUSE_COLOUR:
                if (l)
                    v[0] = l->diffuse.r, v[1] = l->diffuse.g, v[2] = l->diffuse.b, v[3] = 1;
                break;
            case Ogre::GpuProgramParameters::ACT_LIGHT_SPECULAR_COLOUR:
                if (l)
                    v[0] = l->specular.r, v[1] = l->specular.g, v[2] = l->specular.b, v[3] = 1;
                break;
            case Ogre::GpuProgramParameters::ACT_LIGHT_ATTENUATION:
                if (l)
                    v[0] = l->attenuation.x, v[1] = l->attenuation.y, v[2] = l->attenuation.z,
                    v[3] = l->attenuation.w;
                break;
            case Ogre::GpuProgramParameters::ACT_SPOTLIGHT_PARAMS:
                if (l)
                    v[0] = l->spot.x, v[1] = l->spot.y, v[2] = l->spot.z, v[3] = l->spot.w;
                break;
            default:
                // Continues the for loop, not the switch, so constants of other kinds skip the
                // write and keep their value.
                continue;
            }
            params->_writeRawConstants(e.physicalIndex, v, count);
        }
        // Comes after the loop so that the render system sees the complete set of values and not a
        // mix of old and new ones.
        rs->applyFixedFunctionParams(params, Ogre::GPV_ALL);
    }
    // Replaces the whole block and not just the lights: the surface specular goes back to black
    // and fog is switched off. A case that needs lights together with a specular surface or fog
    // must call Apply itself.
    void SetLights(const std::vector<TestLight>& lights)
    {
        Apply(lights, Ogre::ColourValue::Black, Ogre::FOG_NONE);
    }
    // Also drops all lights, since it applies an empty list. Calling this after SetLights
    // therefore leaves the scene unlit.
    void SetSurface(const Ogre::ColourValue& specular) { Apply({}, specular, Ogre::FOG_NONE); }

    // The arguments of a record are kept as doubles, here in the order primitive, vertex format,
    // vertex count.
    std::vector<GXCallRecord> Begins() { return GXControlCallsNamed("GXBegin"); }

    // Neither pointer is owned: the render system belongs to the harness, which is fetched and not
    // created in SetUp.
    GXRootHarness* harness = nullptr;
    Ogre::GXRenderSystem* rs = nullptr;
    // Owned by the fixture and deleted in TearDown. Cases may change what these point to but must
    // not delete it.
    std::vector<Ogre::VertexData*> vertexData;
    std::vector<Ogre::IndexData*> indexData;
};

// Position, normal and one texture coordinate match a preset format, so the draw merely selects
// it. A vertex colour on top fits no preset, and format 0 has to be described before it can be
// used.
TEST_F(GXDrawTest, CommonLayoutsUseTheirFixedFormatOthersProgramFormatZero)
{
    Draw(Mesh(3, true, false, true));
    // An ASSERT, because the next line indexes the first record and would read past the end of an
    // empty list.
    ASSERT_EQ(1u, Begins().size());
    EXPECT_EQ((std::vector<double>{GX_TRIANGLES, GX_VTXFMT5, 3}), Begins()[0].args);
    EXPECT_EQ(0u, GXControlCountCalls("GXSetVtxAttrFmtv")) << "preset formats need no format commands";
    EXPECT_EQ(3u, GXControlCountCalls("GXTexCoord1x16"));

    GXControlClearCalls();
    Draw(Mesh(3, true, true, true));
    EXPECT_EQ((std::vector<double>{GX_TRIANGLES, GX_VTXFMT0, 3}), Begins().at(0).args);
    EXPECT_EQ(1u, GXControlCountCalls("GXSetVtxAttrFmtv"));
    EXPECT_EQ(3u, GXControlCountCalls("GXColor1x16"));
    EXPECT_EQ(GX_INDEX16, GXControlState().vtxDesc[GX_VA_CLR0]);
}

// Each triangle a, b, c is sent as the closed outline ab, bc, ca. Five triangles of three edges
// with two ends each make 5 * 3 * 2 = 30 vertices, still within a single GXBegin.
TEST_F(GXDrawTest, WireframeTrianglesBecomeSixLineVerticesEach)
{
    rs->_setPolygonMode(Ogre::PM_WIREFRAME);
    Draw(Mesh(3 * 5, false, false, false));
    ASSERT_EQ(1u, Begins().size());
    EXPECT_EQ((std::vector<double>{GX_LINES, GX_VTXFMT1, 30}), Begins()[0].args);
    const auto sent = GXControlCallsNamed("GXPosition1x16");
    ASSERT_EQ(30u, sent.size());
    const double firstLines[6] = {0, 1, 1, 2, 2, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(firstLines[i], sent[i].args[0]);
}

// Lines have no front or back for the hardware to cull by, so in wireframe a triangle that faces
// away has to be dropped before it is split into lines.
TEST_F(GXDrawTest, ManualCullingDropsTrianglesFacingAwayInWireframe)
{
    rs->setConfigOption("GXRS Manual Culling", "On");
    rs->_setPolygonMode(Ogre::PM_WIREFRAME);
    rs->_setCullingMode(Ogre::CULL_CLOCKWISE);
    Ogre::VertexData* mesh = Mesh(6, false, false, false);
    // The second triangle turned round: 3, 5, 4.
    Draw(mesh, Indices({0, 1, 2, 3, 5, 4}));
    // TearDown does not reset the cull mode, and a failing ASSERT would leave the function, so the
    // mode is restored before the first check.
    rs->_setCullingMode(Ogre::CULL_NONE);
    ASSERT_EQ(1u, Begins().size());
    // Both triangles would give 12 line vertices; the one that is left gives 6.
    const double lines = Begins()[0].args[2];
    EXPECT_EQ(6.0, lines) << "one of the two triangles is culled";
}

TEST_F(GXDrawTest, SpecularLightingBatchesAtThePivot)
{
    // The option counts triangles, not vertices. 300 vertices are 100 triangles, so ten to a batch
    // makes 10 batches of 30 vertices.
    rs->setConfigOption("GXRS Num Polys Per Pivot", "10");
    TestLight light;
    light.specular = Ogre::ColourValue(0.5f, 0.5f, 0.5f);
    Apply({light}, Ogre::ColourValue::White, Ogre::FOG_NONE);
    Draw(Mesh(300, true, false, false));
    const auto begins = Begins();
    ASSERT_EQ(10u, begins.size());
    for (const auto& b : begins)
        EXPECT_EQ(30.0, b.args[2]);

    GXControlClearCalls();
    Ogre::IndexData* indices = Indices(std::vector<uint16_t>(16, 1));
    // 7 + 9 = 16, so the range ends exactly with the buffer. A start that was ignored, or an end
    // computed from the wrong base, would show in the vertex count.
    indices->indexStart = 7;
    indices->indexCount = 9;
    SetSurface(Ogre::ColourValue::Black); // no specular: no batching
    Draw(Mesh(3, true, false, false), indices);
    ASSERT_EQ(1u, Begins().size());
    EXPECT_EQ(9.0, Begins()[0].args[2]) << "one batch from index 7 to its end";
}

// The vertex start goes into the address of the array and not into the indices: the array begins
// at vertex 5, and the indices sent are 0, 1 and 2.
TEST_F(GXDrawTest, ADrawWithoutIndicesCountsFromTheVertexStart)
{
    Ogre::VertexData* mesh = Mesh(8, false, false, false);
    mesh->vertexStart = 5;
    mesh->vertexCount = 3;
    Draw(mesh);
    const GXCallRecord* array = GXControlLastCall("GXSetArray");
    ASSERT_NE(nullptr, array);
    const auto* vb =
        static_cast<Ogre::GXHardwareVertexBuffer*>(mesh->vertexBufferBinding->getBuffer(0).get());
    // Argument 1 is the array's address and argument 2 its stride. A lone three-float position
    // takes 12 bytes, so vertex 5 begins 60 bytes in. The address takes the same route through
    // double as the recorded one, so the two can be compared.
    EXPECT_EQ(double(reinterpret_cast<uintptr_t>(vb->getDataPtr(5 * 12))), array->args[1]);
    EXPECT_EQ(12.0, array->args[2]);
    const auto sent = GXControlCallsNamed("GXPosition1x16");
    ASSERT_EQ(3u, sent.size());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(double(k), sent[k].args[0]) << "number k reads buffer vertex 5 + k";
}

TEST_F(GXDrawTest, DisplayListsReplayUntilTheIndexBufferIsWritten)
{
    rs->setConfigOption("GXRS Use DisplayLists", "On");
    // The same renderable goes into every draw of this case, so that a later draw can find the
    // list an earlier one recorded.
    TestRenderable renderable;
    Ogre::VertexData* mesh = Mesh(6, true, false, true);
    Ogre::IndexData* indices = Indices({0, 1, 2, 3, 4, 5});
    Draw(mesh, indices, &renderable);
    EXPECT_EQ(1u, GXControlCountCalls("GXBeginDisplayList"));
    EXPECT_EQ(6u, GXControlCountCalls("GXPosition1x16"));
    EXPECT_EQ(1u, GXControlCountCalls("GXCallDisplayList")) << "a new list is called once";
    // This counter is not reset when the recorded calls are cleared, which is why the check
    // further down looks at the difference.
    const u32 listsBefore = GXControlGPStatus().displayListsCalled;

    GXControlClearCalls();
    Draw(mesh, indices, &renderable);
    EXPECT_EQ(0u, GXControlCountCalls("GXBeginDisplayList"));
    EXPECT_EQ(0u, GXControlCountCalls("GXPosition1x16"));
    EXPECT_EQ(1u, GXControlCountCalls("GXCallDisplayList"));
    EXPECT_EQ(listsBefore + 1, GXControlGPStatus().displayListsCalled);

    // Nothing is written between lock and unlock. Locking the buffer is enough to make the list
    // stale, whatever its contents.
    indices->indexBuffer->lock(Ogre::HardwareBuffer::HBL_NO_OVERWRITE);
    indices->indexBuffer->unlock();
    GXControlClearCalls();
    Draw(mesh, indices, &renderable);
    EXPECT_EQ(1u, GXControlCountCalls("GXBeginDisplayList")) << "recorded again";
    EXPECT_EQ(6u, GXControlCountCalls("GXPosition1x16"));

    // The renderable has a recorded list by now, but with the option off it is not used: two draws
    // of six vertices send 12 positions.
    rs->setConfigOption("GXRS Use DisplayLists", "Off");
    GXControlClearCalls();
    Draw(mesh, indices, &renderable);
    Draw(mesh, indices, &renderable);
    EXPECT_EQ(12u, GXControlCountCalls("GXPosition1x16")) << "without lists every draw sends its vertices";
    EXPECT_EQ(0u, GXControlCountCalls("GXCallDisplayList"));
}

// The size is two bytes per index, times the attributes, times the vertices from start up to end,
// plus 97, rounded down to a multiple of 32 as GX wants for display lists. Rounding takes away at
// most 31, so at least 66 bytes remain beyond the indices.
TEST_F(GXDrawTest, DisplayListSizeFollowsTheRangeAndAttributes)
{
    // An empty mask still counts one attribute: 200 + 97 = 297, which rounds down to 288.
    EXPECT_EQ((2u * 1 * 100 + 97) & ~31u, Ogre::GXRenderSystemData::listSize(0, 100, 0, Ogre::PM_SOLID));
    // Two mask bits make three attributes, and 10 to 40 is 30 vertices: 180 + 97 = 277, rounded
    // down to 256.
    EXPECT_EQ((2u * 3 * 30 + 97) & ~31u, Ogre::GXRenderSystemData::listSize(10, 40, 1 | 8, Ogre::PM_SOLID));
    // Wireframe turns three vertices into six, hence 4 in place of 2: 240 + 97 = 337, rounded down
    // to 320.
    EXPECT_EQ((4u * 2 * 30 + 97) & ~31u, Ogre::GXRenderSystemData::listSize(10, 40, 1, Ogre::PM_WIREFRAME));
}

TEST_F(GXDrawTest, FogModesMapToTheProcessorsFog)
{
    struct Case
    {
        Ogre::FogMode mode;
        // Without a depth test fog is expected to be off, even though the engine asks for it.
        bool depthTest;
        GXFogType type;
        // Compared only when fog is on; in the rows without fog these two numbers have no effect.
        float start, end;
        bool orthographic;
    };
    // The parameters used below are density 0.5, start 10, end 50 and 1 / (50 - 10). Linear fog
    // takes start and end as they are. The exponential modes start at 0 and derive the end from
    // the density: 8 / 0.5 = 16 for EXP, and the square root of 8 over 0.5, about 5.66, for EXP2.
    const Case cases[] = {{Ogre::FOG_NONE, true, GX_FOG_NONE, 0, 0, false},
                          {Ogre::FOG_LINEAR, true, GX_FOG_PERSP_LIN, 10, 50, false},
                          {Ogre::FOG_EXP, true, GX_FOG_PERSP_EXP, 0, 8.0f / 0.5f, false},
                          {Ogre::FOG_EXP2, true, GX_FOG_PERSP_EXP2, 0, 2.8284271f / 0.5f, false},
                          {Ogre::FOG_LINEAR, false, GX_FOG_NONE, 10, 50, false},
                          {Ogre::FOG_LINEAR, true, GX_FOG_ORTHO_LIN, 10, 50, true},
                          {Ogre::FOG_EXP2, true, GX_FOG_ORTHO_EXP2, 0, 2.8284271f / 0.5f, true}};
    Ogre::VertexData* mesh = Mesh(3, false, false, false);
    for (const Case& c : cases)
    {
        rs->_setDepthBufferParams(c.depthTest, true, Ogre::CMPF_LESS_EQUAL);
        Apply({}, Ogre::ColourValue::Black, c.mode, Ogre::Vector4(0.5f, 10, 50, 1.0f / 40), c.orthographic);
        Draw(mesh);
        const GXFogState& fog = GXControlState().fog;
        EXPECT_EQ(c.type, fog.type) << c.mode << " depth " << c.depthTest;
        if (c.type != GX_FOG_NONE)
        {
            EXPECT_FLOAT_EQ(c.start, fog.startZ) << c.mode;
            EXPECT_FLOAT_EQ(c.end, fog.endZ) << c.mode;
        }
    }
    // The depth settings are not covered by TearDown, and one of the rows switches the test off.
    rs->_setDepthBufferParams(true, true, Ogre::CMPF_LESS_EQUAL);
    Apply({}, Ogre::ColourValue::Black, Ogre::FOG_NONE);
}

TEST_F(GXDrawTest, CullingModesMapWithTheWindingInversion)
{
    struct Case
    {
        Ogre::CullingMode mode;
        bool invert;
        u8 cull;
    };
    // The engine's clockwise faces are front faces for GX. Inverting the winding swaps front and
    // back and leaves CULL_NONE as it is.
    const Case cases[] = {
        {Ogre::CULL_NONE, false, GX_CULL_NONE},          {Ogre::CULL_CLOCKWISE, false, GX_CULL_FRONT},
        {Ogre::CULL_ANTICLOCKWISE, false, GX_CULL_BACK}, {Ogre::CULL_CLOCKWISE, true, GX_CULL_BACK},
        {Ogre::CULL_ANTICLOCKWISE, true, GX_CULL_FRONT}, {Ogre::CULL_NONE, true, GX_CULL_NONE}};
    for (const Case& c : cases)
    {
        // Set before the cull mode, so that the inversion is already in force when the mode is
        // translated.
        rs->setInvertVertexWinding(c.invert);
        rs->_setCullingMode(c.mode);
        GXFlush();
        EXPECT_EQ(c.cull, GXControlState().cullMode) << c.mode << " inverted " << c.invert;
    }
    rs->setInvertVertexWinding(false);
    rs->_setCullingMode(Ogre::CULL_CLOCKWISE);
}

TEST_F(GXDrawTest, ManualBlendFactorsAreQuantisedToEighths)
{
    // The factor goes to the nearest eighth, with halves rounded up: 0.1875 is 1.5 eighths and
    // gives 2, 0.3 is 2.4 eighths and gives 2, 0.3125 is 2.5 eighths and gives 3. The ends are
    // clamped, so 0 becomes 1/8 and 1 becomes 7/8.
    const std::pair<float, GXTevKColorSel> table[] = {
        {0.0f, GX_TEV_KCSEL_1_8},    {0.1875f, GX_TEV_KCSEL_2_8}, {0.3f, GX_TEV_KCSEL_2_8},
        {0.3125f, GX_TEV_KCSEL_3_8}, {0.5f, GX_TEV_KCSEL_4_8},    {0.6f, GX_TEV_KCSEL_5_8},
        {0.7f, GX_TEV_KCSEL_6_8},    {0.8125f, GX_TEV_KCSEL_7_8}, {1.0f, GX_TEV_KCSEL_7_8}};
    for (const auto& t : table)
        EXPECT_EQ(t.second, Ogre::GXRenderSystem::manualBlendSelection(t.first)) << t.first;
}

TEST_F(GXDrawTest, TextureBlendOperationsBecomeStageInputs)
{
    struct Case
    {
        Ogre::LayerBlendOperationEx op;
        // A stage computes d plus or minus (a * (1 - c) + b * c). Modulate sets a and d to zero
        // and keeps b * c; add sets c to one and keeps d + b. The blends use c as the weight: with
        // previous 0.4, texture 0.8 and alpha 0.25 the result is 0.4 * 0.75 + 0.8 * 0.25 = 0.5.
        u8 a, b, c, d;
        // Bias and scale are applied after the operation. ADD_SIGNED takes away one half through
        // the bias, and the X2 and X4 forms of modulate differ from the plain one in the scale
        // alone.
        u8 tevOp, bias, scale;
    };
    // Source 1 is the texture, source 2 the previous stage.
    const Case cases[] = {
        {Ogre::LBX_SOURCE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1},
        {Ogre::LBX_SOURCE2, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1},
        {Ogre::LBX_MODULATE, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1},
        {Ogre::LBX_MODULATE_X2, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_2},
        {Ogre::LBX_MODULATE_X4, GX_CC_ZERO, GX_CC_TEXC, GX_CC_CPREV, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_4},
        {Ogre::LBX_ADD, GX_CC_ZERO, GX_CC_CPREV, GX_CC_ONE, GX_CC_TEXC, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1},
        {Ogre::LBX_ADD_SIGNED, GX_CC_ZERO, GX_CC_CPREV, GX_CC_ONE, GX_CC_TEXC, GX_TEV_ADD, GX_TB_SUBHALF,
         GX_CS_SCALE_1},
        {Ogre::LBX_SUBTRACT, GX_CC_ZERO, GX_CC_CPREV, GX_CC_ONE, GX_CC_TEXC, GX_TEV_SUB, GX_TB_ZERO,
         GX_CS_SCALE_1},
        {Ogre::LBX_BLEND_DIFFUSE_ALPHA, GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASA, GX_CC_ZERO, GX_TEV_ADD,
         GX_TB_ZERO, GX_CS_SCALE_1},
        {Ogre::LBX_BLEND_TEXTURE_ALPHA, GX_CC_CPREV, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO, GX_TEV_ADD,
         GX_TB_ZERO, GX_CS_SCALE_1},
        {Ogre::LBX_BLEND_CURRENT_ALPHA, GX_CC_CPREV, GX_CC_TEXC, GX_CC_APREV, GX_CC_ZERO, GX_TEV_ADD,
         GX_TB_ZERO, GX_CS_SCALE_1},
        {Ogre::LBX_BLEND_MANUAL, GX_CC_CPREV, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO, GX_TEV_ADD, GX_TB_ZERO,
         GX_CS_SCALE_1},
        {Ogre::LBX_BLEND_DIFFUSE_COLOUR, GX_CC_CPREV, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_TEV_ADD,
         GX_TB_ZERO, GX_CS_SCALE_1},
    };
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "BlendTest", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 8, 8, 0,
        Ogre::PF_R8G8B8A8);
    Ogre::VertexData* mesh = Mesh(3, false, false, true);
    for (const Case& c : cases)
    {
        Ogre::LayerBlendModeEx mode;
        mode.blendType = Ogre::LBT_COLOUR;
        mode.operation = c.op;
        mode.source1 = Ogre::LBS_TEXTURE;
        mode.source2 = Ogre::LBS_CURRENT;
        // Set for all operations but checked for the manual blend alone, where 0.5 has to select
        // the constant 4/8.
        mode.factor = 0.5f;
        rs->_setTexture(0, true, texture);
        rs->_setTextureBlendMode(0, mode);
        Draw(mesh);
        const GXTevStageState& stage = GXControlState().tev[1]; // stage 0 is the lighting stage
        // Compares the four inputs at once, so a failure shows the whole combination. They are
        // widened to int so that they print as numbers and not as characters.
        EXPECT_EQ((std::vector<int>{c.a, c.b, c.c, c.d}),
                  (std::vector<int>{stage.colorIn[0], stage.colorIn[1], stage.colorIn[2], stage.colorIn[3]}))
            << "operation " << c.op;
        EXPECT_EQ(c.tevOp, stage.colorOp) << "operation " << c.op;
        EXPECT_EQ(c.bias, stage.colorBias) << "operation " << c.op;
        EXPECT_EQ(c.scale, stage.colorScale) << "operation " << c.op;
        if (c.op == Ogre::LBX_BLEND_MANUAL)
        {
            EXPECT_EQ(GX_TEV_KCSEL_4_8, stage.kColorSel);
        }
    }
    // The unit lets go of the texture before the manager removes it.
    rs->_setTexture(0, false, Ogre::TexturePtr());
    Ogre::TextureManager::getSingleton().remove(texture);
}

TEST_F(GXDrawTest, AManualColourGoesToAKonstantRegister)
{
    Ogre::LayerBlendModeEx mode;
    mode.blendType = Ogre::LBT_COLOUR;
    mode.operation = Ogre::LBX_MODULATE;
    mode.source1 = Ogre::LBS_MANUAL;
    mode.source2 = Ogre::LBS_CURRENT;
    mode.colourArg1 = Ogre::ColourValue(1.0f, 0.5f, 0.0f);
    // The unit is enabled with a null texture. It must still produce a stage, since its blend
    // works on a manual colour and the previous stage.
    rs->_setTexture(0, true, Ogre::TexturePtr()); // a stage without a texture
    rs->_setTextureBlendMode(0, mode);
    Draw(Mesh(3, false, false, false));
    const GXState& s = GXControlState();
    // Modulate puts source 1 into the second input, so the manual colour appears there as the
    // constant.
    EXPECT_EQ(GX_CC_KONST, s.tev[1].colorIn[1]);
    EXPECT_EQ(GX_TEV_KCSEL_K1, s.tev[1].kColorSel);
    EXPECT_EQ(255, s.kColors[1].r);
    // 0.5 * 255 = 127.5 is cut off to 127, not rounded to 128.
    EXPECT_EQ(127, s.kColors[1].g);
    rs->_setTexture(0, false, Ogre::TexturePtr());
    // SetUp disables texture units but leaves their blend modes alone, so source 1 is turned back
    // to the texture for the cases that follow.
    mode.source1 = Ogre::LBS_TEXTURE;
    rs->_setTextureBlendMode(0, mode);
}

// GX can repeat a texture only if its size is a power of two. A width of 100 is not, so the
// requested wrap gives way to clamping in both directions, although the height of 64 would allow
// it.
TEST_F(GXDrawTest, ATextureWhoseSizeIsNoPowerOfTwoIsClamped)
{
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "Odd", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 100, 64, 0,
        Ogre::PF_R8G8B8A8);
    rs->_setTexture(0, true, texture);
    Ogre::Sampler sampler;
    sampler.setAddressingMode(Ogre::TAM_WRAP);
    rs->_setSampler(0, sampler);
    Draw(Mesh(3, false, false, true));
    const GXTexObj& bound = GXControlState().texMaps[0];
    EXPECT_EQ(100, bound.width);
    EXPECT_EQ(GX_CLAMP, bound.wrapS);
    EXPECT_EQ(GX_CLAMP, bound.wrapT);
    // The texture was created with no mipmaps, and the filter expected here has no mipmap part.
    EXPECT_EQ(GX_LINEAR, bound.minFilter);
    rs->_setTexture(0, false, Ogre::TexturePtr());
    Ogre::TextureManager::getSingleton().remove(texture);
}

TEST_F(GXDrawTest, TextureCoordinatesComeFromTheUnitsCalculation)
{
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        "TexGenTest", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, 8, 8, 0,
        Ogre::PF_R8G8B8A8);
    Ogre::Frustum projector;
    struct Case
    {
        Ogre::TexCoordCalcMethod method;
        u8 func, src, normalize;
        u32 postMtx;
    };
    // Without a calculation the mesh's own coordinate is used and no second matrix is needed. The
    // environment map starts from the normal and has the result normalised, the projection starts
    // from the position, and both go through a second matrix.
    const Case cases[] = {{Ogre::TEXCALC_NONE, GX_TG_MTX2x4, GX_TG_TEX0, 0, GX_PTIDENTITY},
                          {Ogre::TEXCALC_ENVIRONMENT_MAP, GX_TG_MTX3x4, GX_TG_NRM, 1, GX_PTTEXMTX0},
                          {Ogre::TEXCALC_PROJECTIVE_TEXTURE, GX_TG_MTX3x4, GX_TG_POS, 0, GX_PTTEXMTX0}};
    // Carries position, normal and texture coordinate, so the source that each row asks for is
    // present.
    Ogre::VertexData* mesh = Mesh(3, true, false, true);
    for (const Case& c : cases)
    {
        rs->_setTexture(0, true, texture);
        rs->_setTextureCoordCalculation(0, c.method, &projector);
        Draw(mesh);
        const GXTexGenState& gen = GXControlState().texGens[0];
        EXPECT_EQ(c.func, gen.func) << c.method;
        EXPECT_EQ(c.src, gen.src) << c.method;
        EXPECT_EQ(c.normalize, gen.normalize) << c.method;
        EXPECT_EQ(u32(GX_TEXMTX0), gen.mtx) << c.method;
        EXPECT_EQ(c.postMtx, gen.postMtx) << c.method;
        EXPECT_EQ(1, GXControlState().numTexGens);
    }
    // The projector lives on this function's stack, so the unit must not keep a pointer to it once
    // the case ends.
    rs->_setTextureCoordCalculation(0, Ogre::TEXCALC_NONE, nullptr);
    rs->_setTexture(0, false, Ogre::TexturePtr());
    Ogre::TextureManager::getSingleton().remove(texture);
}

TEST_F(GXDrawTest, SpotLightsGetTheirAngularCoefficients)
{
    struct Case
    {
        float ci, co, falloff;
        float a0, a1, a2;
    };
    // Brightness is a0 + a1 * x + a2 * x * x, where x is the cosine of the angle to the spot's
    // axis. Row two is (x - 0.5) / 0.4, which is 0 at the outer edge and 1 at the inner one; row
    // three is its square, so x = 0.7 gives 0.25. Equal angles would divide by zero, so row one is
    // a steep line instead, 1000 * (x - 0.5).
    const Case cases[] = {{0.5f, 0.5f, 1.0f, -500.0f, 1000.0f, 0.0f},
                          {0.9f, 0.5f, 1.0f, -0.5f / 0.4f, 1.0f / 0.4f, 0.0f},
                          {0.9f, 0.5f, 2.0f, 0.25f / 0.16f, -1.0f / 0.16f, 1.0f / 0.16f}};
    for (const Case& c : cases)
    {
        TestLight spot;
        spot.spot = Ogre::Vector4(c.ci, c.co, c.falloff, 1);
        // The coefficients are worked out when the parameters are applied, so no draw is needed.
        SetLights({spot});
        ASSERT_EQ(1u, rs->getNumHardwareLights());
        const auto& info = rs->getLightInfo(0);
        EXPECT_TRUE(info.type & Ogre::GXRenderSystem::LIGHT_SPOT);
        EXPECT_NEAR(c.a0, info.a0, 1e-3) << c.ci << " " << c.co << " " << c.falloff;
        EXPECT_NEAR(c.a1, info.a1, 1e-3);
        EXPECT_NEAR(c.a2, info.a2, 1e-3);
    }
}

TEST_F(GXDrawTest, SpecularLightsTakeASecondHardwareLightAndAtMostEightAreUsed)
{
    TestLight light;
    light.specular = Ogre::ColourValue(0.25f, 0.25f, 0.25f);
    // A light with a specular colour takes two hardware lights, so five would need ten and only
    // four fit into eight. The diffuse halves sit at bits 0, 2, 4 and 6 (0x55), the specular ones
    // at 1, 3, 5 and 7 (0xAA). The surface specular is black here, so it is the light's own colour
    // that decides.
    SetLights({light, light, light, light, light});
    EXPECT_EQ(8u, rs->getNumHardwareLights());
    EXPECT_EQ(0x55u, rs->getDiffuseMask());
    EXPECT_EQ(0xAAu, rs->getSpecularMask()) << "diffuse n, specular n + 1; the fifth light is dropped";
    EXPECT_TRUE(rs->getLightingEnabled());

    // The default specular is black, so these lights take one hardware light each.
    TestLight plain;
    SetLights({plain, plain});
    EXPECT_EQ(2u, rs->getNumHardwareLights());
    EXPECT_EQ(0u, rs->getSpecularMask());
    SetLights({});
    EXPECT_FALSE(rs->getLightingEnabled());
}

TEST_F(GXDrawTest, LitDrawsLoadTheirLightsAndChannels)
{
    TestLight light;
    light.diffuse = Ogre::ColourValue(1.0f, 0.5f, 0.0f);
    SetLights({light});
    Draw(Mesh(3, true, false, false));
    const GXState& s = GXControlState();
    // 0.5 * 255 = 127.5 is cut off to 127.
    EXPECT_EQ(127, s.lights[0].color.g);
    EXPECT_EQ(1u, s.chans[GX_COLOR0].lightMask);
    EXPECT_EQ(GX_TRUE, s.chans[GX_COLOR0].enable);
    EXPECT_EQ(GX_DF_CLAMP, s.chans[GX_COLOR0].diffFn);
    EXPECT_EQ(1, s.numChans);
    EXPECT_EQ(GX_CC_KONST, s.tev[0].colorIn[0]);

    GXControlClearCalls();
    // The light is still set and only the mesh has changed, so it is the missing normal that turns
    // lighting off for this draw.
    Draw(Mesh(3, false, false, false));
    EXPECT_EQ(0u, GXControlCountCalls("GXLoadLightObjImm")) << "without normals the draw is unlit";
    EXPECT_EQ(GX_FALSE, GXControlState().chans[GX_COLOR0].enable);
}

// A program command that notes the first float parameter it sees.
class NotingCommand : public Ogre::GXCommand
{
public:
    // Adds one entry per run, so the length of the list tells how often the command ran.
    void execute() override
    {
        // -1 stands for a run without a parameter buffer; the test sets no such value itself.
        seen.push_back(mpFloatBuffer ? mpFloatBuffer[0] : -1.0f);
        // Leaves a mark in the GX state, which unbinding the program is then expected to undo.
        GXSetDither(GX_FALSE);
    }
    std::vector<float> seen;
};

TEST_F(GXDrawTest, ABoundProgramRunsWithTheCurrentParametersAndUnbindingResetsItsState)
{
    Ogre::GpuProgramPtr program = Ogre::GpuProgramManager::getSingleton().createProgramFromString(
        "NotingProgram", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, "",
        Ogre::GPT_FRAGMENT_PROGRAM, "whi");
    program->load();
    auto* gxProgram = dynamic_cast<Ogre::GXGpuProgram*>(program.get());
    ASSERT_NE(nullptr, gxProgram);
    NotingCommand command;
    // The command is a local object passed by pointer, so it is detached again before this
    // function ends.
    gxProgram->setCommand(&command);
    Ogre::GpuProgramParametersSharedPtr params = program->createParameters();
    params->setConstant(0, Ogre::Vector4(1, 0, 0, 0));
    rs->bindGpuProgram(gxProgram);
    // Parameters are bound once. The value changed between the two draws must reach the second one
    // without binding them again.
    rs->bindGpuProgramParameters(Ogre::GPT_FRAGMENT_PROGRAM, params, Ogre::GPV_ALL);
    Ogre::VertexData* mesh = Mesh(3, false, false, false);
    Draw(mesh);
    params->setConstant(0, Ogre::Vector4(2, 0, 0, 0));
    Draw(mesh);
    EXPECT_EQ((std::vector<float>{1, 2}), command.seen);
    EXPECT_EQ(GX_FALSE, GXControlState().dither);

    GXControlClearCalls();
    rs->unbindGpuProgram(Ogre::GPT_FRAGMENT_PROGRAM);
    // No draw takes place between unbinding and the checks: the reset belongs to the unbinding
    // itself.
    GXFlush();
    // One call for each of the 16 TEV stages, because a program may have changed any of them.
    EXPECT_EQ(16u, GXControlCountCalls("GXSetTevDirect"));
    EXPECT_EQ(16u, GXControlCountCalls("GXSetTevSwapMode"));
    EXPECT_EQ(GX_TRUE, GXControlState().dither);
    EXPECT_EQ(0, GXControlState().numIndStages);
    Draw(mesh);
    EXPECT_EQ(2u, command.seen.size()) << "no longer bound";
    gxProgram->setCommand(nullptr);
    Ogre::GpuProgramManager::getSingleton().remove(program);
}

// Calls the CPU culling directly, without the fixture or a render system. The identity matrix
// means the positions are already in eye space, with the triangle in front of an eye that looks
// along -z.
TEST(GXSoftwareProcessing, ClockwiseCullingDropsTrianglesFacingAway)
{
    const float positions[] = {0, 0, -5, 1, 0, -5, 0, 1, -5};
    const uint16_t forward[] = {0, 1, 2};
    // Swapping the last two indices turns the anticlockwise triangle into a clockwise one over the
    // same vertices.
    const uint16_t backward[] = {0, 2, 1};
    const Ogre::Matrix4& mv = Ogre::Matrix4::IDENTITY;
    EXPECT_FALSE(Ogre::GXSoftwareProcessing::cullPolygon(mv, Ogre::CULL_CLOCKWISE, positions,
                                                         Ogre::VET_FLOAT3, 12, forward, 0));
    EXPECT_TRUE(Ogre::GXSoftwareProcessing::cullPolygon(mv, Ogre::CULL_CLOCKWISE, positions, Ogre::VET_FLOAT3,
                                                        12, backward, 0));
    EXPECT_FALSE(Ogre::GXSoftwareProcessing::cullPolygon(mv, Ogre::CULL_NONE, positions, Ogre::VET_FLOAT3, 12,
                                                         backward, 0));
    EXPECT_FALSE(Ogre::GXSoftwareProcessing::cullPolygon(mv, Ogre::CULL_ANTICLOCKWISE, positions,
                                                         Ogre::VET_FLOAT3, 12, backward, 0))
        << "only clockwise culling is done on the CPU";
    // Here the vertices themselves are in clockwise order, and a null index pointer makes the
    // function take them as they come. The stride is 6 bytes, three 16-bit components.
    const int16_t shorts[] = {0, 0, -5, 0, 1, -5, 1, 0, -5};
    EXPECT_TRUE(Ogre::GXSoftwareProcessing::cullPolygon(mv, Ogre::CULL_CLOCKWISE, shorts, Ogre::VET_SHORT3, 6,
                                                        nullptr, 0));
}
} // namespace
