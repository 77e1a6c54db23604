/*
 * Checks how Base::RenderSurface and Base::SimpleSurface behave inside a scene manager: when they
 * listen to the render queue, which queue events make them draw, how they share vertex data, and
 * which material and matrix they hold. The fixture builds a fresh probe scene manager for each
 * test, and surfaces take it by raw pointer. Surfaces live in the test bodies, so they are gone
 * before the fixture releases the manager they unregister from. Materials and textures live in
 * process-wide Ogre managers instead, so a test that creates one by name removes it again.
 */
#include "Base_RenderSurface.h"
#include "Base_SimpleSurface.h"

#include "OgreWiiTestRoot.h"

#include "OgreException.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreRenderQueue.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"
#include "OgreTechnique.h"
#include "OgreTextureManager.h"
#include "OgreTextureUnitState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// A scene manager that shows its render-queue listeners and can end a queue group.
class ProbeSceneManager : public Ogre::SceneManager
{
public:
    ProbeSceneManager() : Ogre::SceneManager("RenderSurfaceProbe") {}
    const Ogre::String& getTypeName() const override
    {
        // Static because the caller gets a reference that must outlive the call.
        static const Ogre::String type = "RenderSurfaceProbe";
        return type;
    }
    // Gives a count, not a yes or no, so a surface registered twice shows up as 2 instead of
    // passing as present.
    long registrations(Ogre::RenderQueueListener* listener) const
    {
        return std::count(mRenderQueueListeners.begin(), mRenderQueueListeners.end(), listener);
    }
    // Reads the group array directly because RenderQueue::getQueueGroup() creates a group that is
    // absent, and the check would then come true just by asking.
    bool hasQueueGroup(Ogre::uint8 id) { return getRenderQueue()->_getQueueGroups()[id] != nullptr; }
    // Sends the event straight to the registered listeners, so a test needs no rendered frame to
    // reach them.
    void endQueueGroup(Ogre::uint8 id, const Ogre::String& invocation)
    {
        fireRenderQueueEnded(id, invocation);
    }
};

class RenderSurfaceTest : public ::testing::Test
{
protected:
    // Comes before any SetUp(), since the scene manager and the getSingleton() calls below depend
    // on the Ogre root.
    static void SetUpTestSuite() { OgreWiiTest::Root(); }
    void SetUp() override { m_sceneManager.reset(new ProbeSceneManager()); }

    std::unique_ptr<ProbeSceneManager> m_sceneManager;
};

// Repeating a visibility switch must have no further effect. The queue group follows registration:
// choosing 102 on a hidden surface creates nothing, and the group appears with setVisible(true).
TEST_F(RenderSurfaceTest, VisibilityRegistersOnce)
{
    {
        Base::RenderSurface surface(m_sceneManager.get());
        EXPECT_FALSE(surface.isVisible());
        EXPECT_EQ("BaseWhite", surface.getMaterial()->getName());
        EXPECT_EQ(Ogre::Matrix4::IDENTITY, surface.getTransform());
        surface.setRenderQueueGroup(102);
        EXPECT_FALSE(m_sceneManager->hasQueueGroup(102));

        surface.setVisible(true);
        surface.setVisible(true);
        EXPECT_TRUE(surface.getVisible());
        EXPECT_EQ(1, m_sceneManager->registrations(&surface));
        EXPECT_TRUE(m_sceneManager->hasQueueGroup(102));
        surface.setRenderQueueGroup(103); // registered: the new group is made at once
        EXPECT_TRUE(m_sceneManager->hasQueueGroup(103));

        surface.setVisible(false);
        surface.setVisible(false);
        EXPECT_FALSE(surface.isVisible());
        EXPECT_EQ(0, m_sceneManager->registrations(&surface));
    }
}

TEST_F(RenderSurfaceTest, DestroyedVisibleSurfaceLeavesNoListenerBehind)
{
    Base::RenderSurface* surface = new Base::RenderSurface(m_sceneManager.get());
    surface->setRenderQueueGroup(102);
    surface->setVisible(true);
    delete surface;
    // A listener left behind would be called on freed memory here.
    m_sceneManager->endQueueGroup(102, "");
    // The pointer dangles by now and serves as a bare value to search the listener list for; it
    // must not be dereferenced.
    EXPECT_EQ(0, m_sceneManager->registrations(surface));
}

TEST_F(RenderSurfaceTest, SurfacesShareOneQuadForTheirLifetime)
{
    // Holds only while no surface is alive in the process, so one kept by another test would break
    // this line.
    EXPECT_EQ(nullptr, Base::RenderSurface::getSharedQuad());
    auto first = std::make_unique<Base::RenderSurface>(m_sceneManager.get());
    const Ogre::VertexData* quad = Base::RenderSurface::getSharedQuad();
    ASSERT_NE(nullptr, quad);
    {
        // A SimpleSurface uses the same quad, and its end must not release the quad while `first`
        // lives.
        Base::SimpleSurface second(m_sceneManager.get());
        EXPECT_EQ(quad, Base::RenderSurface::getSharedQuad());
    }
    EXPECT_EQ(quad, Base::RenderSurface::getSharedQuad());

    EXPECT_EQ(0u, quad->vertexStart);
    EXPECT_EQ(4u, quad->vertexCount);
    const Ogre::VertexElement* position = quad->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::VertexElement* uv =
        quad->vertexDeclaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    ASSERT_TRUE(position && uv);
    EXPECT_EQ(Ogre::VET_FLOAT3, position->getType());
    EXPECT_EQ(0u, position->getOffset());
    EXPECT_EQ(Ogre::VET_FLOAT2, uv->getType());
    // The texture coordinates follow three 4-byte position floats, 3 * 4 = 12; their own two
    // floats bring the vertex to 20 bytes.
    EXPECT_EQ(12u, uv->getOffset());
    const Ogre::HardwareVertexBufferSharedPtr buffer = quad->vertexBufferBinding->getBuffer(0);
    EXPECT_EQ(20u, buffer->getVertexSize());
    float vertices[4][5];
    buffer->readData(0, sizeof vertices, vertices);
    const float expected[4][5] = {
        {0, 0, 0.5f, 0, 0}, {0, 1, 0.5f, 0, 1}, {1, 0, 0.5f, 1, 0}, {1, 1, 0.5f, 1, 1}};
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(expected[v][c], vertices[v][c]) << "vertex " << v << " component " << c;

    // Ends the last user, which releases the quad, so `quad` must not be read from here on. The
    // next surface has to build a new one.
    first.reset();
    EXPECT_EQ(nullptr, Base::RenderSurface::getSharedQuad());
    Base::RenderSurface third(m_sceneManager.get());
    EXPECT_NE(nullptr, Base::RenderSurface::getSharedQuad());
}

TEST_F(RenderSurfaceTest, DrawsOnlyAfterItsGroupAndNeverInTheShadowPass)
{
    Base::RenderSurface surface(m_sceneManager.get());
    surface.setRenderQueueGroup(102);
    // Drawing needs both the surface's own group and an invocation other than "SHADOWS"; the
    // neighbours 101 and 103 catch a comparison that is off by one.
    const struct
    {
        Ogre::uint8 group;
        const char* invocation;
        bool draws;
    } cases[] = {
        {102, "", true}, {102, "SHADOWS", false}, {102, "Overlays", true}, {101, "", false}, {103, "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.draws, surface.drawsAfter(c.group, c.invocation)) << int(c.group) << " " << c.invocation;

    // Outside a viewport's rendering there is nothing to draw into: the call does nothing.
    surface.setVisible(true);
    m_sceneManager->endQueueGroup(102, "");
}

TEST_F(RenderSurfaceTest, PixelProjectionMapsTheViewportToClipSpace)
{
    // x becomes 2x/640 - 1 and y becomes 1 - 2y/480, which turns the downward pixel axis upward.
    // For (160, 360) that is 160/320 - 1 = -0.5 and 1 - 360/240 = -0.5. Input depth has no
    // influence: 0, 0.5 and 7 all give -1.
    const Ogre::Matrix4 projection = Base::RenderSurface::makePixelProjection(640, 480);
    const struct
    {
        Ogre::Vector3 pixel;
        Ogre::Vector3 clip;
    } cases[] = {
        {{0, 0, 0.5f}, {-1, 1, -1}},
        {{640, 480, 0.5f}, {1, -1, -1}},
        {{320, 240, 0}, {0, 0, -1}},
        {{160, 360, 7}, {-0.5f, -0.5f, -1}},
    };
    for (const auto& c : cases)
    {
        const Ogre::Vector3 clip = projection * c.pixel;
        EXPECT_TRUE(clip.positionEquals(c.clip, 1e-5f)) << c.pixel << " -> " << clip;
    }
}

TEST_F(RenderSurfaceTest, SetMaterialByNameLoadsItOrThrows)
{
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create("SurfaceTestMaterial", "General");
    Base::RenderSurface surface(m_sceneManager.get());
    surface.setMaterial("SurfaceTestMaterial");
    EXPECT_EQ(material, surface.getMaterial());
    EXPECT_TRUE(material->isLoaded());

    try
    {
        surface.setMaterial("NoSuchMaterial");
        FAIL() << "no exception";
    }
    catch (const Ogre::ItemIdentityException& e)
    {
        EXPECT_EQ("Could not find material NoSuchMaterial", e.getDescription());
        EXPECT_EQ("Base::RenderSurface::setMaterial", e.getSource());
    }
    // A failed lookup must throw before the held material is replaced.
    EXPECT_EQ(material, surface.getMaterial());
    // Lets go of the material before the manager removes it, which also frees the name for another
    // create().
    surface.setMaterial(Ogre::MaterialPtr());
    Ogre::MaterialManager::getSingleton().remove(material);
}

TEST_F(RenderSurfaceTest, SimpleSurfaceOwnsAnAlphaBlendedCopyWithOneTextureSlot)
{
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    std::string name;
    {
        Base::SimpleSurface surface(m_sceneManager.get());
        // The object's address in decimal keeps the names of living surfaces distinct.
        name = "SimpleSurface@" + std::to_string(reinterpret_cast<std::uintptr_t>(&surface));
        EXPECT_EQ(name, surface.getMaterial()->getName());
        EXPECT_EQ(surface.getMaterial(), materials.getByName(name));

        Ogre::Pass* pass = surface.getMaterial()->getTechnique(0)->getPass(0);
        ASSERT_EQ(1u, pass->getNumTextureUnitStates());
        EXPECT_EQ(Ogre::FO_NONE, pass->getTextureUnitState(0)->getTextureFiltering(Ogre::FT_MIP));
        EXPECT_EQ(Ogre::SBF_SOURCE_ALPHA, pass->getSourceBlendFactor());
        EXPECT_EQ(Ogre::SBF_ONE_MINUS_SOURCE_ALPHA, pass->getDestBlendFactor());
        // BaseWhite must still have no texture unit, which shows that the slot was added to the
        // copy and not to the shared material.
        EXPECT_EQ(0u,
                  materials.getByName("BaseWhite")->getTechnique(0)->getPass(0)->getNumTextureUnitStates());

        Ogre::TexturePtr texture =
            Ogre::TextureManager::getSingleton().create("SurfaceTestTexture", "General");
        surface.setTexture(texture);
        Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
        EXPECT_EQ("SurfaceTestTexture", unit->getTextureName());
        EXPECT_EQ(Ogre::TEX_TYPE_2D, unit->getTextureType());
        // An empty pointer blanks the unit but leaves it in the pass, so `unit` can still be
        // queried.
        surface.setTexture(Ogre::TexturePtr());
        EXPECT_TRUE(unit->isBlank());
        Ogre::TextureManager::getSingleton().remove(texture);
    }
    // The surface takes its material out of the manager when it dies; a later surface at the same
    // address would otherwise meet a taken name.
    EXPECT_FALSE(materials.getByName(name));
}

TEST_F(RenderSurfaceTest, SimpleSurfaceTransformCoversThePixelRectangle)
{
    Base::SimpleSurface surface(m_sceneManager.get());
    // The unit quad is scaled by width and height, then moved: corner (1, 1) lands on 1 * 100 + 10
    // = 110 and 1 * 50 + 20 = 70, with depth unchanged.
    surface.setTransform(10, 20, 100, 50);
    const Ogre::Matrix4& m = surface.getTransform();
    EXPECT_EQ(Ogre::Vector3(10, 20, 0), m.getTrans());
    EXPECT_EQ(100, m[0][0]);
    EXPECT_EQ(50, m[1][1]);
    EXPECT_EQ(1, m[2][2]);
    EXPECT_EQ(Ogre::Vector3(110, 70, 0.5f), m * Ogre::Vector3(1, 1, 0.5f));
    surface.setTransform(-5, 0, 1, 1);
    EXPECT_EQ(Ogre::Vector3(-5, 0, 0.5f), surface.getTransform() * Ogre::Vector3(0, 0, 0.5f));
}
} // namespace
