/*
 * Draws one plane with four sample materials in turn and checks the GX calls that the control
 * layer records. Each material must load, be supported and own a non-empty display list before it
 * is drawn. The record is cleared ahead of a frame and read after it, so what is found belongs to
 * that frame. A last frame with the tinted material compares exact arguments instead of counts.
 */
#include "OgreWHIProgram.h"
#include "QroTestFiles.h"
#include "WHITestRoot.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ogre;

struct Sample
{
    const char* material;
    const char* program;
    std::vector<const char*> bindCalls; // calls each draw must issue besides the list
};

// The sample disc's shader-script materials compile from their files and draw: each frame
// calls the program's display list and runs its bind-time commands with the material's values.
TEST(WHISampleScene, EveryProgramRendersItsListAndBindTimeCommands)
{
    WHITestRoot& root = WHITestRoot::get();
    ResourceGroupManager& groups = ResourceGroupManager::getSingleton();
    // The location has to be in the group before the group is initialised, because initialising is
    // what parses the scripts found there.
    groups.addResourceLocation(QroTest::SampleDisc() + "/Data/WhiSamples", "FileSystem", "WHISampleDisc");
    groups.initialiseResourceGroup("WHISampleDisc");

    const Sample samples[] = {
        {"WhiSamples/Modulate", "WhiSamples/ModulateFP", {"GXSetTevOrder", "GXSetTexCoordGen2", "GXSetDither"}},
        {"WhiSamples/Tinted", "WhiSamples/TintedFP",
         {"GXSetTevColorS10", "GXSetTevKColor", "GXSetTevKColorSel", "GXSetTevKAlphaSel", "GXSetTevSwapMode"}},
        {"WhiSamples/Bumped", "WhiSamples/BumpedFP",
         {"GXLoadTexMtxImm", "GXSetIndTexOrder", "GXSetIndTexCoordScale", "GXSetNumIndStages"}},
        {"WhiSamples/FourStages", "WhiSamples/FourStagesFP", {"GXSetTevColorS10", "GXSetTevColorOp"}},
    };

    Entity* plane = root.scene->createEntity(SceneManager::PT_PLANE);
    SceneNode* node = root.scene->getRootSceneNode()->createChildSceneNode();
    node->attachObject(plane);
    for (const Sample& s : samples)
    {
        SCOPED_TRACE(s.material);
        HighLevelGpuProgramPtr program =
            HighLevelGpuProgramManager::getSingleton().getByName(s.program, "WHISampleDisc");
        ASSERT_TRUE(program);
        MaterialPtr material = MaterialManager::getSingleton().getByName(s.material, "WHISampleDisc");
        ASSERT_TRUE(material);
        // Loading compiles the material, which fills its list of supported techniques; the checks
        // below depend on it.
        material->load();
        ASSERT_TRUE(program->isSupported());
        ASSERT_FALSE(material->getSupportedTechniques().empty());
        const auto* whi = static_cast<WHIProgram*>(program.get());
        ASSERT_GT(whi->getDisplayListSize(), 0u);

        plane->setMaterialName(s.material, "WHISampleDisc");
        for (int frame = 0; frame < 2; ++frame)
        {
            // Without this, calls left from the previous frame would satisfy the checks. The
            // second frame shows that the commands are issued again and not just when the material
            // is first bound.
            GXControlClearCalls();
            ASSERT_TRUE(root.root->renderOneFrame(1.0f / 60.0f));
            bool listCalled = false;
            // Arguments are recorded as doubles, so the list's address is converted the same way.
            // A call to some other display list does not count.
            for (const GXCallRecord& call : GXControlCalls())
                if (call.name == "GXFastCallDisplayList" && call.args[0] == double(reinterpret_cast<uintptr_t>(whi->getDisplayList())))
                    listCalled = true;
            EXPECT_TRUE(listCalled);
            for (const char* call : s.bindCalls)
                EXPECT_GT(GXControlCountIssued(call), 0u) << call;
        }
    }
    // The material's values reached the bind-time commands.
    plane->setMaterialName("WhiSamples/Tinted", "WHISampleDisc");
    GXControlClearCalls();
    root.root->renderOneFrame(1.0f / 60.0f);
    // The first argument selects the register and the other four are its colour components.
    EXPECT_EQ(GXControlLastCall("GXSetTevColorS10")->args, (std::vector<double>{GX_TEVREG0, 255, 127, 63, 255}));
    EXPECT_EQ(GXControlLastCall("GXSetTevKColor")->args, (std::vector<double>{GX_KCOLOR1, 127, 127, 127, 191}));
    EXPECT_EQ(GXControlLastCall("GXSetTevSwapMode")->args, (std::vector<double>{GX_TEVSTAGE1, 0, 2}));

    // The root and its scene are shared with other tests, so the plane and node are removed again.
    node->detachAllObjects();
    root.scene->destroyEntity(plane);
    root.scene->destroySceneNode(node);
}
} // namespace
