/*
 * Checks the on-screen pointer and the pack of cursor textures it draws, in a headless engine. The
 * fixture prepares textures under the names the pack asks for, and the tests then drive a pointer
 * either by setting its axes directly or through a scripted remote, whose text must be set before
 * the fixture starts the remotes. Results are read back from the pointer's surface: its texture
 * unit, its transform and its visibility. Calls to the movie mouse are recorded in m_services. The
 * last test needs no pointer and reads the default cursor files as real textures.
 */
#include "Game_CursorPack.h"
#include "Game_Pointer.h"

#include "Game_GuiTestSupport.h"

#include "Base_GFx_MouseHandler.h"
#include "Base_RenderSurface.h"
#include "Sys_DebugControl.h"

#include "OgreGXTexture.h"
#include "gx/gx.h"
#include "OgreHardwarePixelBuffer.h"
#include "OgreImage.h"
#include "OgreImage.h"
#include "OgreMaterialManager.h"
#include "OgreResourceGroupManager.h"
#include "OgrePass.h"
#include "OgreRoot.h"
#include "OgreTechnique.h"
#include "OgreTextureManager.h"
#include "OgreTextureUnitState.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
using GameGuiTest::COMMON_GROUP;

// The place in this table is the cursor index, so the order matters: 0 is "cursor_grau.psd" and 9
// is "cursor_weiss.psd". The null at index 2 gives a cursor without a texture, on which the
// pointer and the pack tests both rely.
const char* const PACK_FILES[Game::CursorPack::NUM_CURSORS] = {
    "cursor_grau.psd",   "cursor_gruen.psd",    nullptr,
    "cursor_blau.psd",   "cursor_tuerkies.psd", "cursor_gelb.psd",
    "cursor_orange.psd", "cursor_braun.psd",    "cursor_schwarz.psd",
    "cursor_weiss.psd",
};

// The headless engine's textures cannot read image files (loading one needs a render system).
// The packs of these tests find their textures made beforehand, 64-pixel squares in a group of
// their own, marked as render targets, which the engine loads without reading a file.
const char* const CURSOR_GROUP = "GuiTestCursors";

class PointerTest : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // m_script is read here, so a derived fixture has to fill it before it calls this SetUp.
        // Without that it is empty.
        StartRemotes(m_script);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // TearDown clears the group but does not destroy it, so from the second test on it is
        // already there, and creating it again would throw. The false keeps its textures out of
        // the global pool, so they are found by naming the group.
        if (!groups.resourceGroupExists(CURSOR_GROUP))
            groups.createResourceGroup(CURSOR_GROUP, false);
        for (const char* file : PACK_FILES)
        {
            // Index 2 has no file name, so no texture is made for it.
            if (!file)
                continue;
            // The third argument marks the texture as manual, so Ogre does not expect a file
            // behind the name.
            Ogre::TexturePtr texture = Ogre::static_pointer_cast<Ogre::Texture>(
                Ogre::TextureManager::getSingleton().create(file, CURSOR_GROUP, true));
            // Usage and size have to be set before the pack loads the texture, because loading
            // builds the buffers from them. The 64 pixels return below as the size of the cursor's
            // quad.
            texture->setUsage(Ogre::TU_RENDERTARGET);
            texture->setWidth(64);
            texture->setHeight(64);
        }
    }
    void TearDown() override
    {
        // Clearing also removes the textures from their manager, so the next SetUp can create the
        // same names again without a duplicate error.
        Ogre::ResourceGroupManager::getSingleton().clearResourceGroup(CURSOR_GROUP);
        GuiFixture::TearDown();
    }

    // The cursor's texture shows in the first unit of the first pass. Not to be called after Quit,
    // when GetSurface returns null.
    Ogre::TextureUnitState* Unit(const Game::Pointer& pointer)
    {
        return pointer.GetSurface()->getMaterial()->getTechnique(0)->getPass(0)->getTextureUnitState(0);
    }

    Ogre::Vector3 Translation(const Game::Pointer& pointer)
    {
        return pointer.GetSurface()->getTransform().getTrans();
    }
    // Reads the diagonal of the matrix, which equals the scale only as long as the transform holds
    // no rotation.
    Ogre::Vector3 Scale(const Game::Pointer& pointer)
    {
        const Ogre::Matrix4& m = pointer.GetSurface()->getTransform();
        return Ogre::Vector3(m[0][0], m[1][1], m[2][2]);
    }

    std::string m_script;
};

TEST_F(PointerTest, InitBindsTheDiscsPointerZeroAndMakesAHiddenSurfaceWithItsOwnMaterial)
{
    Game::Pointer pointer;
    pointer.Init();
    ASSERT_NE(nullptr, pointer.GetSurface());
    const int axes[] = {1, 2};
    EXPECT_EQ(axes[0], pointer.GetPointerHorizontal()->GetAxisID());
    EXPECT_EQ(axes[1], pointer.GetPointerVertical()->GetAxisID());
    const WeakPtr<Button> buttons[] = {pointer.GetButtonLeft(),    pointer.GetButtonRight(),
                                       pointer.GetButtonPause(),   pointer.GetButtonSkip(),
                                       pointer.GetButtonConfirm(), pointer.GetButtonConfirm2()};
    // The buttons are listed in the order of their identifiers, from 3 for the left one to 8 for
    // the second confirm button, so the index gives the expected number.
    for (int i = 0; i < 6; ++i)
    {
        ASSERT_FALSE(buttons[i].IsNull()) << i;
        EXPECT_EQ(3 + i, buttons[i]->GetApplicationID());
    }
    EXPECT_FALSE(pointer.GetVisible());
    EXPECT_EQ(Game::Pointer::RENDER_QUEUE_GROUP, pointer.GetSurface()->getRenderQueueGroup());
    EXPECT_EQ(102, Game::Pointer::RENDER_QUEUE_GROUP);

    // The material's name ends in the address of the pointer object as a decimal number, so two
    // pointers alive at the same time do not share a material.
    const std::string copy =
        "Game/Pointer/Material/" + std::to_string(reinterpret_cast<std::uintptr_t>(&pointer));
    EXPECT_EQ(copy, pointer.GetSurface()->getMaterial()->getName());
    EXPECT_EQ(COMMON_GROUP, pointer.GetSurface()->getMaterial()->getGroup());
    // No cursor pack has been set yet, so there is no texture to show.
    EXPECT_TRUE(Unit(pointer)->isBlank());

    // A second Init replaces the copy; Quit removes it.
    pointer.Init();
    // The address has not changed, so the new copy bears the same name as the old one. Ogre
    // refuses two materials of one name in a group, so the old copy has to go first.
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists(copy, COMMON_GROUP));
    pointer.Quit();
    EXPECT_EQ(nullptr, pointer.GetSurface());
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(copy, COMMON_GROUP));
}

TEST_F(PointerTest, ConfigureBindsThePointerNumbersIdentifiers)
{
    Game::Pointer pointer;
    pointer.Init();
    // Pointer numbers lie ten identifiers apart: pointer 2 gets the axes 21 and 22 and the buttons
    // 23 to 26.
    for (unsigned long p = 0; p < Game::Pointer::MAX_POINTERS; ++p)
    {
        pointer.Configure(p, 7);
        const long base = 10 * long(p);
        EXPECT_EQ(p, pointer.GetPointerId());
        EXPECT_EQ(base + 1, pointer.GetPointerHorizontal()->GetAxisID());
        EXPECT_EQ(base + 2, pointer.GetPointerVertical()->GetAxisID());
        EXPECT_EQ(base + 3, pointer.GetButtonLeft()->GetApplicationID());
        EXPECT_EQ(base + 4, pointer.GetButtonRight()->GetApplicationID());
        EXPECT_EQ(base + 5, pointer.GetButtonPause()->GetApplicationID());
        EXPECT_EQ(base + 6, pointer.GetButtonSkip()->GetApplicationID());
        // After Configure the confirm button is the same object as the left one, whereas after
        // Init alone it has its own identifier 7. The second confirm button is 8 for whichever
        // pointer number.
        EXPECT_EQ(pointer.GetButtonLeft(), pointer.GetButtonConfirm());
        EXPECT_EQ(8, pointer.GetButtonConfirm2()->GetApplicationID());
    }
    Sys::DebugControl::ScopedAssertionRecorder reports;
    pointer.Configure(4, 0); // no such pointer: refused
    // A refused call changes nothing: number and axes are still those of pointer 3 from the last
    // round of the loop, whose horizontal axis is 30 + 1.
    EXPECT_EQ(3u, pointer.GetPointerId());
    EXPECT_EQ(31, pointer.GetPointerHorizontal()->GetAxisID());
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, reports.Count());
}

TEST_F(PointerTest, PositionInPixelsOfTheViewport)
{
    // The viewport is 640 by 480 and deflection 0, 0 is its centre. Vertical deflection grows
    // upwards while pixel rows count downwards: -0.25 gives (1 - 0.25) / 2 * 640 = 240, and 0.75
    // gives (1 - 0.75) / 2 * 480 = 60.
    struct Case
    {
        float horizontal, vertical;
        unsigned x, y;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 320, 240},  {1.0f, 1.0f, 640, 0},     {-1.0f, -1.0f, 0, 480},
        {0.5f, -0.5f, 480, 360}, {-0.25f, 0.75f, 240, 60},
    };
    Game::Pointer pointer;
    pointer.Init();
    for (const Case& c : cases)
    {
        // Deflections are integers in which AXIS_ONE stands for 1.0.
        pointer.GetPointerHorizontal()->SetDeflection(long(c.horizontal * Game::Pointer::AXIS_ONE));
        pointer.GetPointerVertical()->SetDeflection(long(c.vertical * Game::Pointer::AXIS_ONE));
        // Starting from 1 keeps a call that writes nothing from passing in the cases that expect
        // 0.
        unsigned x = 1, y = 1;
        pointer.GetPositionPixels(x, y);
        EXPECT_EQ(c.x, x) << c.horizontal << " " << c.vertical;
        EXPECT_EQ(c.y, y) << c.horizontal << " " << c.vertical;
    }
    // Without a viewport there is no size to scale by. Both outputs are then set to 0, not left at
    // their old values.
    m_services.hasViewport = false;
    unsigned x = 1, y = 1;
    pointer.GetPositionPixels(x, y);
    EXPECT_EQ(0u, x);
    EXPECT_EQ(0u, y);
}

class PointerScriptTest : public PointerTest
{
protected:
    void SetUp() override
    {
        // Remote 1 points at the centre (the sensor bar offset cancels), then at the far right.
        m_script = "0 remote 1 pointer 0 -0.1\n3 remote 1 pointer 1.5 -0.1\n";
        // Has to come after the assignment, since the base starts the remotes from m_script.
        PointerTest::SetUp();
    }
};

TEST_F(PointerScriptTest, TheCursorIsCentredOnTheScriptedPointingPositionAtItsOwnSize)
{
    Game::CursorPack pack(PACK_FILES, CURSOR_GROUP);
    ASSERT_TRUE(LoadAsync(pack));
    ASSERT_TRUE(pack.GetCursor(0));

    Game::Pointer pointer;
    pointer.Init();
    pointer.SetCursorPack(&pack);
    EXPECT_EQ("cursor_grau.psd", Unit(pointer)->getTextureName());
    pointer.SetVisible(1);
    // The frame brings the scripted position to the axes, and the Update after it turns that into
    // the surface's transform.
    NextFrame();
    pointer.Update(1.0f / 60.0f);
    // The translation is the top left corner of the quad: the centre 320, 240 less half of the
    // 64-pixel cursor gives 288, 208.
    EXPECT_EQ(Ogre::Vector3(288, 208, 0), Translation(pointer));
    EXPECT_EQ(Ogre::Vector3(64, 64, 1), Scale(pointer));
    unsigned x = 0, y = 0;
    pointer.GetPositionPixels(x, y);
    EXPECT_EQ(320u, x);
    EXPECT_EQ(240u, y);

    // A cursor without texture is a 128-pixel quad.
    pointer.SetCursorIndex(2);
    EXPECT_TRUE(Unit(pointer)->isBlank());
    pointer.Update(1.0f / 60.0f);
    // Half of 128 is 64, so the same centre now gives 256, 176.
    EXPECT_EQ(Ogre::Vector3(256, 176, 0), Translation(pointer));
    EXPECT_EQ(Ogre::Vector3(128, 128, 1), Scale(pointer));

    // Three more frames bring the script to its second line.
    for (int i = 0; i < 3; ++i)
        NextFrame();
    pointer.Update(1.0f / 60.0f);
    pointer.GetPositionPixels(x, y);
    // The scripted 1.5 lies beyond the edge and is held at 640. The quad stays centred on that
    // point, so its corner is at 640 - 64 = 576 and half of the cursor hangs over the edge.
    EXPECT_EQ(640u, x);
    EXPECT_EQ(Ogre::Vector3(576, 176, 0), Translation(pointer));

    // A hidden cursor is not placed.
    pointer.SetVisible(0);
    // Axis and cursor index both change, which would move a visible cursor. An unchanged
    // translation therefore shows that Update skipped the placement.
    pointer.GetPointerHorizontal()->SetDeflection(0);
    pointer.SetCursorIndex(0);
    const Ogre::Vector3 before = Translation(pointer);
    pointer.Update(0.0f);
    EXPECT_EQ(before, Translation(pointer));
    pointer.Quit();
    EXPECT_TRUE(UnloadAsync(pack));
}

TEST_F(PointerTest, ShowingAPointerEnablesTheMovieMouseOfItsNumber)
{
    Game::Pointer pointer;
    pointer.Init();
    pointer.Configure(2, 0);
    // Forgets whatever Init and Configure caused, so that the list compared below holds just the
    // calls made by SetVisible.
    m_services.mouseCalls.clear();
    pointer.SetVisible(1);
    EXPECT_TRUE(pointer.GetVisible());
    EXPECT_TRUE(pointer.GetSurface()->getVisible());
    EXPECT_EQ(1, m_core->GetMouseHandler(2).IsEnabled());
    EXPECT_EQ(0, m_core->GetMouseHandler(0).IsEnabled());
    pointer.SetVisible(0);
    EXPECT_EQ(0, m_core->GetMouseHandler(2).IsEnabled());
    // A pair is the mouse number and the state it was switched to, in the order of the calls.
    EXPECT_EQ((std::vector<std::pair<unsigned, int>>{{2, 1}, {2, 0}}), m_services.mouseCalls);

    // Before Init there is nothing to show.
    Game::Pointer bare;
    bare.SetVisible(1);
    EXPECT_FALSE(bare.GetVisible());
}

TEST_F(PointerTest, APackLoadsItsTexturesAndLeavesANullEntryEmpty)
{
    Game::CursorPack pack(PACK_FILES, CURSOR_GROUP);
    EXPECT_FALSE(pack.GetCursor(0));
    pack.BeginLoad();
    // The engine resources exist from the start of the load.
    ASSERT_TRUE(pack.GetCursor(9));
    EXPECT_EQ("cursor_weiss.psd", pack.GetCursor(9)->getName());
    // Loading is asynchronous, so frames have to run until the pack reports that it is done.
    ASSERT_TRUE(FramesUntil([&] { return pack.IsLoaded(); }));
    for (unsigned i = 0; i < Game::CursorPack::NUM_CURSORS; ++i)
    {
        if (!PACK_FILES[i])
            EXPECT_FALSE(pack.GetCursor(i));
        else
            EXPECT_TRUE(pack.GetCursor(i) && pack.GetCursor(i)->isLoaded()) << i;
    }
    {
        Sys::DebugControl::ScopedAssertionRecorder reports;
        // The first index past the end gives an empty pointer, and where reports are enabled it
        // also raises one assertion.
        EXPECT_FALSE(pack.GetCursor(Game::CursorPack::NUM_CURSORS));
        if (Sys::DebugControl::kReportsEnabled)
        {
            ASSERT_EQ(1u, reports.Count());
            EXPECT_EQ("_id < NUM_CURSORS", reports.Reports()[0].expression);
        }
    }
    // A shared pointer here would count as a reference and keep the sweep at the end of the frame
    // from unloading the texture.
    Ogre::Texture* white = pack.GetCursor(9).get(); // stays in its manager, holds no reference
    ASSERT_TRUE(UnloadAsync(pack));
    EndFrame(); // the unreferenced sweep
    EXPECT_FALSE(pack.GetCursor(9));
    EXPECT_FALSE(white->isLoaded());
}

TEST(SampleDiscCursors, TheTenDefaultCursorsAreTexturePalettesTheConsoleTexturesRead)
{
    // No fixture is used here, so the test has to ask for the resource groups itself.
    GameGuiTest::RequireGroups();
    for (const char* file : Game::CursorPack::DEFAULT_CURSOR_FILES)
    {
        // As the console's texture manager loads it, without one installed in this root.
        Ogre::GXTexture texture(nullptr, file, 0, COMMON_GROUP, false, nullptr);
        texture.load();
        ASSERT_TRUE(texture.isLoaded()) << file;
        EXPECT_EQ(64u, texture.getWidth()) << file;
        EXPECT_EQ(64u, texture.getHeight()) << file;
        EXPECT_EQ(u32(GX_TF_RGBA8), texture.getGXFormat()) << file;
        // The image takes a plain RGBA copy, so that single pixels can be looked up by x and y
        // whatever the layout of the texture's own data.
        Ogre::Image image(Ogre::PF_R8G8B8A8, 64, 64);
        texture.getBuffer()->blitToMemory(image.getPixelBox());
        EXPECT_EQ(0.0f, image.getColourAt(63, 0, 0).a) << file; // transparent beside the arrow
        EXPECT_EQ(1.0f, image.getColourAt(2, 10, 0).a) << file;
        texture.unload();
    }
}
} // namespace
