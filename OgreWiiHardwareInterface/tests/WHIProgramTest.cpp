/*
 * Compiles whole whi scripts through the high-level program manager and checks what comes out.
 * Load() creates and loads a program, after which the tests look at its static commands, which are
 * recorded into a display list, its dynamic commands, which run at each bind, its constant
 * definitions and its low-level program. Some go on to bind with parameters and read the recorded
 * GX calls, and others feed in faulty or missing sources and expect no binding delegate. Loaded
 * programs stay registered in the shared manager, so each needs a name of its own unless the
 * earlier one is removed first.
 */
#include "OgreGXGpuProgram.h"
#include "OgreWHIProgram.h"
#include "QroTestFiles.h"
#include "WHITestRoot.h"

#include "gx/gx_indirect.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
using namespace Ogre;

const String GROUP = ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;

// A program compiled from `source` (or from the file `file`).
WHIProgram* Load(const String& name, const String& source, const String& file = "")
{
    WHITestRoot::get();
    HighLevelGpuProgramPtr p =
        HighLevelGpuProgramManager::getSingleton().createProgram(name, GROUP, "whi", GPT_FRAGMENT_PROGRAM);
    if (file.empty())
        p->setSource(source);
    else
        p->setSourceFile(file);
    p->load();
    return static_cast<WHIProgram*>(p.get());
}

// Finds the nth command, counted from zero, whose exact type is `kind`; a derived type would not
// match. The count goes down only on a match, because && stops before `nth--` otherwise: with nth
// = 1 the first match lowers it to 0 and the second is returned. Gives null when there are too
// few.
const WHICommand* Command(const WHIProgram::CommandList& list, const std::type_info& kind, size_t nth = 0)
{
    for (GXCommand* c : list)
        if (typeid(*c) == kind && nth-- == 0)
            return static_cast<const WHICommand*>(c);
    return nullptr;
}

int IntParam(const WHICommand* c, size_t i)
{
    // `c` must not be null. An index past the end and a parameter that isn't an int both throw,
    // which fails the test.
    return any_cast<int>(c->getParams().at(i));
}

// Collects the engine log's critical lines.
struct CriticalLines : LogListener
{
    std::vector<String> lines;
    // The last argument would let a listener suppress the message; it is left alone, so the log is
    // still written.
    void messageLogged(const String& message, LogMessageLevel level, bool, const String&, bool&) override
    {
        if (level == LML_CRITICAL)
            lines.push_back(message);
    }
};

TEST(WHIProgram, TevBlocksGetConsecutiveStagesAndTheBindListRunsFromDisplayListToGenMode)
{
    // The second block has a `color_op` and the first doesn't, so the stage found on that command
    // shows that stages are counted by block and not by statement kind.
    WHIProgram* p = Load("TwoStages", "whi_program\n{\n"
                                      "tev\n{\ncolor_param zero zero zero ras_color\norder 0 0 color_0\n}\n"
                                      "tev\n{\ncolor_param zero tex_color prev_color zero\n"
                                      "color_op add 0 1 on reg_prev\norder 1 1 color_null\n}\n}\n");
    ASSERT_TRUE(p->isSupported());
    const auto& statics = p->getStaticCommands();
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITEVColorParamCommand), 0), 0), GX_TEVSTAGE0);
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITEVColorParamCommand), 1), 0), GX_TEVSTAGE1);
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITEVColorOpCommand)), 0), GX_TEVSTAGE1);
    // Neither block has an `indirect` statement, yet each one gets an indirect-off command for its
    // own stage.
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITEVIndirectOffCommand), 1), 0), GX_TEVSTAGE1);

    const auto& dynamics = p->getDynamicCommands();
    // The display list call, one `order` for each of the two stages, and the gen mode.
    ASSERT_EQ(dynamics.size(), 4u);
    EXPECT_EQ(typeid(*dynamics.front()), typeid(WHIDisplayListCommand));
    EXPECT_EQ(typeid(*dynamics[1]), typeid(WHITEVOrderCommand)); // "order" always runs at bind
    EXPECT_EQ(IntParam(static_cast<WHICommand*>(dynamics[2]), 0), GX_TEVSTAGE1);
    const WHICommand* gen = static_cast<WHICommand*>(dynamics.back());
    EXPECT_EQ(typeid(*gen), typeid(WHIGenModeCommand));
    // Parameter 1 of the gen mode is the number of TEV stages, one for each `tev` block.
    EXPECT_EQ(IntParam(gen, 1), 2);
    EXPECT_GT(p->getDisplayListSize(), 0u);
    // GX takes display lists in units of 32 bytes, so both the size and the start address must be
    // multiples of 32.
    EXPECT_EQ(p->getDisplayListSize() % 32, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p->getDisplayList()) % 32, 0u);

    GXGpuProgram* low = dynamic_cast<GXGpuProgram*>(p->_getBindingDelegate());
    ASSERT_NE(low, nullptr);
    // Binding goes through the low-level program, so it must hold this program's container and not
    // a separate one.
    EXPECT_EQ(low->getCommand(), p->getContainerCommand());
}

TEST(WHIProgram, MatrixStatementsCountTheirOwnKinds)
{
    WHIProgram* p = Load("Matrices", "whi_program\n{\ntex_postmtx 3x4 1 0 0 0 0 1 0 0 0 0 1 0\n"
                                     "tex_postmtx 2x4 1 0 0 0 0 1 0 0\ntex_mtx 2x4 1 0 0 0 0 1 0 0\n"
                                     "indirect_mtx 0 0.5 0 0 0 0.5 0\nindirect_mtx 1 1 0 0 0 1 0\n}\n");
    const auto& statics = p->getStaticCommands();
    // One command for each statement: with no `tev` block there are no indirect-off commands to
    // add to the list.
    ASSERT_EQ(statics.size(), 5u);
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITexMtxCommand), 0), 0), GX_PTTEXMTX0);
    // Post matrix ids are three apart, so the second one is GX_PTTEXMTX0 + 3. The `tex_mtx` that
    // follows starts at its own first id, untouched by the two before it.
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITexMtxCommand), 1), 0), GX_PTTEXMTX0 + 3);
    EXPECT_EQ(IntParam(Command(statics, typeid(WHITexMtxCommand), 2), 0), GX_TEXMTX0);
    EXPECT_EQ(IntParam(Command(statics, typeid(WHIIndirectMtxCommand), 1), 0), GX_ITM_1);
}

TEST(WHIProgram, VariablesBecomeConstantsAndBindTimeLookups)
{
    WHIProgram* p = Load("Variables", "whi_program\n{\nvar float4 tint\nvar float1 amount\nvar int1 swapSel\nvar int1 scaleSel\n"
                                      "register 1 tint\n"
                                      "tev\n{\ncolor_op add 0 1 on reg_prev\n}\n"
                                      "tev\n{\ncolor_op add 0 scaleSel on reg_prev\nswap swapSel 0\n}\n}\n");
    ASSERT_TRUE(p->isSupported());
    const GpuNamedConstants& defs = p->getConstantDefinitions();
    // Floats and ints are laid out in separate buffers, each in order of declaration: `tint` takes
    // floats 0 to 3 and `amount` float 4, five in all, while `swapSel` and `scaleSel` take ints 0
    // and 1.
    EXPECT_EQ(defs.map.at("tint").physicalIndex, 0u);
    // Components have entries of their own beside the whole variable.
    EXPECT_EQ(defs.map.at("tint[3]").physicalIndex, 3u);
    EXPECT_EQ(defs.map.at("amount").physicalIndex, 4u);
    EXPECT_EQ(defs.map.at("swapSel").physicalIndex, 0u);
    EXPECT_EQ(defs.floatBufferSize, 5u);
    EXPECT_EQ(defs.map.at("scaleSel").physicalIndex, 1u);
    EXPECT_EQ(defs.intBufferSize, 2u);

    const WHICommand* reg = Command(p->getDynamicCommands(), typeid(WHIRegisterCommand));
    ASSERT_NE(reg, nullptr);
    // The register id and four components. The id is a constant, so there are only four lookups,
    // and they start at parameter 1.
    ASSERT_EQ(reg->getParams().size(), 5u);
    ASSERT_EQ(reg->getLookups().size(), 4u);
    for (unsigned i = 0; i < 4; ++i)
    {
        EXPECT_EQ(reg->getLookups()[i].isFloat, 1);
        EXPECT_EQ(reg->getLookups()[i].paramIdx, i + 1);
        EXPECT_EQ(reg->getLookups()[i].idx, i);
    }
    // The same operation is recorded without a variable and runs at bind with one.
    EXPECT_NE(Command(p->getStaticCommands(), typeid(WHITEVColorOpCommand)), nullptr);
    const WHICommand* op = Command(p->getDynamicCommands(), typeid(WHITEVColorOpCommand));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(IntParam(op, 0), GX_TEVSTAGE1);

    // At bind, the pass's parameters reach the bind-time commands; the static ones only
    // through the display list.
    GpuProgramParametersSharedPtr params = p->createParameters();
    params->setNamedConstant("tint", Vector4(1.0f, 0.5f, 0.0f, 2.0f));
    params->setNamedConstant("scaleSel", int(GX_CS_SCALE_4));
    // This value stands in the `swap` of the second block, so it must arrive together with
    // GX_TEVSTAGE1.
    params->setNamedConstant("swapSel", 2);
    GXGpuProgram* low = static_cast<GXGpuProgram*>(p->_getBindingDelegate());
    // Drops the calls made while compiling, so that the counts below cover a single bind.
    GXControlClearCalls();
    low->setupProgram(params);
    const GXCallLog& calls = GXControlCalls();
    ASSERT_GT(calls.size(), 0u);
    // The recorded static commands are replayed before any bind-time command runs.
    EXPECT_EQ(calls[0].name, "GXFastCallDisplayList");
    // Each component is multiplied by 255 and truncated: 0.5 gives 127, and 2.0 gives 510 without
    // clamping.
    EXPECT_EQ(GXControlLastCall("GXSetTevColorS10")->args, (std::vector<double>{GX_TEVREG1, 255, 127, 0, 510}));
    EXPECT_EQ(GXControlLastCall("GXSetTevSwapMode")->args, (std::vector<double>{GX_TEVSTAGE1, 2, 0}));
    // The script has two `color_op` statements, but the one without a variable is inside the
    // display list, which shows up as the single GXFastCallDisplayList call.
    EXPECT_EQ(GXControlCountCalls("GXSetTevColorOp"), 1u);
    EXPECT_EQ(GXControlLastCall("GXSetTevColorOp")->args,
              (std::vector<double>{GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, 1, GX_TEVPREV}));
    EXPECT_EQ(GXControlLastCall("GXSetNumTevStages")->args, std::vector<double>{2});

    // A second bind with other values and no recompile: the lookups must fetch the new tint, so
    // blue and alpha become 255 and the rest 0.
    params->setNamedConstant("tint", Vector4(0.0f, 0.0f, 1.0f, 1.0f));
    GXControlClearCalls();
    low->setupProgram(params);
    EXPECT_EQ(GXControlLastCall("GXSetTevColorS10")->args, (std::vector<double>{GX_TEVREG1, 0, 0, 255, 255}));
    EXPECT_EQ(GXControlCountCalls("GXSetTevColorOp"), 1u); // only the one with a variable
}

TEST(WHIProgram, AMissingSourceGivesAnUnsupportedProgramAndACriticalLine)
{
    WHITestRoot::get();
    CriticalLines critical;
    LogManager::getSingleton().getDefaultLog()->addListener(&critical);
    WHIProgram* p = Load("Missing", "", "no_such_program.whi");
    // The listener is a local object and the log keeps only a pointer to it, so it must be taken
    // off before the test ends.
    LogManager::getSingleton().getDefaultLog()->removeListener(&critical);
    EXPECT_FALSE(p->isSupported());
    EXPECT_EQ(p->_getBindingDelegate(), nullptr);
    EXPECT_FALSE(critical.lines.empty());
}

TEST(WHIProgram, FaultyStatementsMakeTheProgramUnsupportedNeverHalfRecorded)
{
    // One fault in each source. `tint[4]` is out of range because the components run from 0 to 3.
    // `color_param` has three inputs where a valid one has four. A float4 in `swap` stands for
    // four values where one is expected, and `indirect_mtx 0 1 2` gives two matrix values instead
    // of six.
    const char* sources[] = {
        "whi_program\n{\nvar float4 tint\nregister 0 tint[4]\n}\n", // component beyond the variable
        "whi_program\n{\nvar float1\ntev\n{\ncolor_op add 0 1 on reg_prev\n}\n}\n", // "var" with one value
        "whi_program\n{\ntev\n{\ncolor_param zero zero zero\n}\n}\n",            // event without arguments
        "whi_program\n{\nvar float4 tint\ntev\n{\nswap tint 0\n}\n}\n",          // too many parameters
        "whi_program\n{\nindirect_mtx 0 1 2\n}\n",                                // too few matrix values
    };
    int n = 0;
    for (const char* source : sources)
    {
        SCOPED_TRACE(source);
        // The number makes each name unique, since the earlier programs are still registered.
        WHIProgram* p = Load("Faulty" + std::to_string(n++), source);
        EXPECT_FALSE(p->isSupported());
        // With no delegate there is nothing to bind, so commands translated before the fault was
        // met cannot reach GX.
        EXPECT_EQ(p->_getBindingDelegate(), nullptr);
    }
    // A material that uses one still loads; its technique is not supported.
}

TEST(WHIProgram, AReloadCompilesAndRecordsOnce)
{
    WHIProgram* p = Load("Reload", "whi_program\n{\ntev\n{\ncolor_op add 0 1 on reg_prev\n}\n}\n");
    // The sizes after the first load are kept for comparison; a reload that added to old lists
    // would come out larger.
    const size_t statics = p->getStaticCommands().size();
    const size_t dynamics = p->getDynamicCommands().size();
    p->unload();
    EXPECT_TRUE(p->getStaticCommands().empty());
    // Cleared after the unload, so that just the display list of the second load is counted.
    GXControlClearCalls();
    p->load();
    EXPECT_EQ(GXControlCountCalls("GXBeginDisplayList"), 1u);
    EXPECT_EQ(p->getStaticCommands().size(), statics);
    EXPECT_EQ(p->getDynamicCommands().size(), dynamics);
    EXPECT_TRUE(p->isSupported());
    ASSERT_NE(p->_getBindingDelegate(), nullptr);
    // The delegate must point at the container that belongs to the reloaded program, not at one
    // from before the unload.
    EXPECT_EQ(static_cast<GXGpuProgram*>(p->_getBindingDelegate())->getCommand(), p->getContainerCommand());
}
} // namespace

namespace
{
using namespace Ogre;

TEST(WHIProgram, AProgramMadeAgainUnderADestroyedOnesNameGetsItsOwnLowLevelProgram)
{
    const String source = "whi_program\n{\ndither off\n}\n";
    WHIProgram* first = Load("Again", source);
    ASSERT_NE(first->_getBindingDelegate(), nullptr);
    // `first` must not be used from here on, because the manager held the program for it.
    HighLevelGpuProgramManager::getSingleton().remove("Again", GROUP);
    WHIProgram* second = Load("Again", source);
    ASSERT_TRUE(second->isSupported());
    GXGpuProgram* low = dynamic_cast<GXGpuProgram*>(second->_getBindingDelegate());
    ASSERT_NE(low, nullptr);
    // A low-level program left over under the same name would still carry the first program's
    // command, and this comparison would catch it.
    EXPECT_EQ(low->getCommand(), second->getContainerCommand());
}

TEST(WHIPlugin, InstallsTheLanguage)
{
    WHITestRoot::get();
    EXPECT_EQ(WHIPlugin().getName(), "Wii Hardware Interface");
    EXPECT_TRUE(HighLevelGpuProgramManager::getSingleton().isLanguageSupported("whi"));
    WHIPlugin never;
    never.uninstall(); // nothing installed, nothing released
}
} // namespace

namespace
{
using namespace Ogre;

// Keeps lines of every level, unlike CriticalLines, because the test searches for a message by its
// text.
struct AllLines : LogListener
{
    std::vector<String> lines;
    void messageLogged(const String& message, LogMessageLevel, bool, const String&, bool&) override
    {
        lines.push_back(message);
    }
};

// A faulty program in a material file: its error names the file and line, its material has no
// supported technique, and the file's other material loads and binds its program.
TEST(WHIProgram, AFaultyProgramLeavesTheFilesOtherMaterialsWorking)
{
    WHITestRoot::get();
    QroTest::TempFolder folder("whi-faulty");
    QroTest::WriteFile(folder / "Good.whi", "whi_program\n{\ntev\n{\ncolor_op add 0 1 on reg_prev\n}\n}\n");
    QroTest::WriteFile(folder / "Bad.whi", "whi_program\n{\nvar float2 uv\n\nregister 0 uv[5]\n}\n");
    QroTest::WriteFile(folder / "Faulty.material",
                       "fragment_program Faulty/GoodFP whi\n{\nsource Good.whi\n}\n"
                       "fragment_program Faulty/BadFP whi\n{\nsource Bad.whi\n}\n"
                       "material Faulty/Good\n{\ntechnique\n{\npass\n{\nfragment_program_ref Faulty/GoodFP\n{\n}\n}\n}\n}\n"
                       "material Faulty/Bad\n{\ntechnique\n{\npass\n{\nfragment_program_ref Faulty/BadFP\n{\n}\n}\n}\n}\n");
    AllLines log;
    // Attached before the group is initialised, so that messages from parsing the script and from
    // loading the materials are both collected.
    LogManager::getSingleton().getDefaultLog()->addListener(&log);
    ResourceGroupManager& groups = ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.Path(), "FileSystem", "WHIFaulty");
    groups.initialiseResourceGroup("WHIFaulty");
    MaterialPtr good = MaterialManager::getSingleton().getByName("Faulty/Good", "WHIFaulty");
    MaterialPtr bad = MaterialManager::getSingleton().getByName("Faulty/Bad", "WHIFaulty");
    ASSERT_TRUE(good && bad);
    // Loading works out which techniques are supported, so both materials are loaded before they
    // are asked. The faulty one must get through load() without an exception.
    good->load();
    bad->load();
    LogManager::getSingleton().getDefaultLog()->removeListener(&log);

    EXPECT_FALSE(good->getSupportedTechniques().empty());
    EXPECT_TRUE(bad->getSupportedTechniques().empty());
    auto* badProgram = static_cast<WHIProgram*>(
        HighLevelGpuProgramManager::getSingleton().getByName("Faulty/BadFP", "WHIFaulty").get());
    EXPECT_FALSE(badProgram->isSupported());
    EXPECT_EQ(badProgram->_getBindingDelegate(), nullptr);
    bool named = false;
    // File, line number and variable have to appear in the same log line; finding them spread over
    // several would not do.
    for (const String& line : log.lines)
        if (line.find("Bad.whi") != String::npos && line.find("Bad.whi(5)") != String::npos &&
            line.find("variable uv[5] not found!") != String::npos)
            named = true;
    EXPECT_TRUE(named);
    // These pointers would otherwise keep both materials alive after their group is destroyed.
    good.reset();
    bad.reset();
    groups.destroyResourceGroup("WHIFaulty");
}
} // namespace
