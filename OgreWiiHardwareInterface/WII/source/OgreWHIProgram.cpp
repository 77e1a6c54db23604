/*
 * Compiles a script into GX commands and attaches them to a low-level fragment program.
 * loadFromSource clears the constants and runs the compiler, which reports statements back to
 * handleEvent; that builds commands and sorts them into a static and a dynamic list.
 * createLowLevelImpl then records the static ones into a display list, puts a call to it in front
 * of the dynamic ones and wraps them in a container. An error at any step sets mCompileError,
 * which makes the program unsupported and leaves it without a low-level program. release undoes
 * the building and resets the counters for the next load.
 */
#include "OgreWHIProgram.h"

#include "OgreGXAssert.h"
#include "OgreGXGpuProgram.h"
#include "OgreGXMappings.h"
#include "OgreGXSecondArena.h"
#include "OgreWHIProgramFactory.h"
#include "OgreWiiEngineLock.h"
#include "gx/gx.h"

#include <OgreGpuProgramManager.h>
#include <OgreLogManager.h>
#include <OgreResourceGroupManager.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace Ogre
{
namespace
{
// The parameters each command reads, counted with the id the program puts in front.
struct EventRule
{
    const char* name;
    size_t params;
    // Makes params a minimum, for matrices that may have two or three rows.
    bool atLeast;
    std::function<WHICommand*(WHICommand::ParamList, WHICommand::LookupList)> make;
};

// The returned function allocates the command with new; the program's lists own it and release
// deletes it.
template <typename C>
std::function<WHICommand*(WHICommand::ParamList, WHICommand::LookupList)> Make()
{
    return [](WHICommand::ParamList p, WHICommand::LookupList l) { return new C(std::move(p), std::move(l)); };
}

// The number of consecutive buffer places a variable takes: rows times columns for a matrix, so 12
// for a 3 x 4 one, and one for types not listed.
size_t Components(int type)
{
    switch (type)
    {
    case GCT_FLOAT1: case GCT_INT1: return 1;
    case GCT_FLOAT2: case GCT_INT2: return 2;
    case GCT_FLOAT3: case GCT_INT3: return 3;
    case GCT_FLOAT4: case GCT_INT4: return 4;
    case GCT_MATRIX_2X2: return 4;
    case GCT_MATRIX_2X3: case GCT_MATRIX_3X2: return 6;
    case GCT_MATRIX_2X4: case GCT_MATRIX_4X2: return 8;
    case GCT_MATRIX_3X3: return 9;
    case GCT_MATRIX_3X4: case GCT_MATRIX_4X3: return 12;
    case GCT_MATRIX_4X4: return 16;
    default: return 1;
    }
}
} // namespace

WHIProgram::WHIProgram(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
                       bool isManual, ManualResourceLoader* loader, WHIProgramFactory* factory)
    : HighLevelGpuProgram(creator, name, handle, group, isManual, loader), mpFactory(factory)
{
    // createLowLevelImpl passes this type on to the low-level program.
    mType = GPT_FRAGMENT_PROGRAM;
}

WHIProgram::~WHIProgram()
{
    // Not unloaded through the engine here: its unload removes the low-level program from its
    // manager, which may be iterating its resources at shutdown. The low-level program only
    // loses the container that is about to go.
    if (GXGpuProgram* low = dynamic_cast<GXGpuProgram*>(mAssemblerProgram.get()))
        low->setCommand(nullptr);
    mAssemblerProgram.reset();
    release();
}

bool WHIProgram::isSupported() const
{
    // Neither release nor loadFromSource clears the flag, so a refused program stays unsupported.
    return !mCompileError;
}

const String& WHIProgram::getLanguage() const
{
    return WHIProgramFactory::sLanguageName;
}

GXCommand* WHIProgram::getContainerCommand() const
{
    return mpContainerCommand;
}

// Can run twice, as after an unload followed by destruction, because the lists are emptied and the
// pointers set to null. The low-level program must have dropped the container before this.
void WHIProgram::release()
{
    for (GXCommand* c : mStaticCommands)
        delete c;
    // This list also owns the display list command that createLowLevelImpl put in front.
    for (GXCommand* c : mDynamicCommands)
        delete c;
    mStaticCommands.clear();
    mDynamicCommands.clear();
    delete mpContainerCommand;
    mpContainerCommand = nullptr;
    GXFreeToSecondArena(mpDisplayList);
    mpDisplayList = nullptr;
    mDisplayListSize = 0;
    // The ids of stages, coordinates and matrices are derived from these counts, so a reload has
    // to start again from zero.
    mNumCoordGens = mNumTEVs = mNumIndirects = mNumColorChannels = 0;
    mNumMtxs = mNumPostMtxs = mNumIndirectMtxs = 0;
}

void WHIProgram::unloadImpl()
{
    // Done before the base unload, which lets go of the low-level program; the container it points
    // to is deleted by release.
    if (GXGpuProgram* low = dynamic_cast<GXGpuProgram*>(mAssemblerProgram.get()))
        low->setCommand(nullptr);
    HighLevelGpuProgram::unloadImpl();
    release();
}

// Empty because unloadImpl does the cleaning up through release.
void WHIProgram::unloadHighLevelImpl() {}

void WHIProgram::prepareImpl()
{
    // The engine reads the source file here; a file that cannot be opened makes the program
    // unsupported instead of failing the material's load.
    try
    {
        HighLevelGpuProgram::prepareImpl();
    }
    catch (const Exception& e)
    {
        mCompileError = true;
        LogManager::getSingleton().logMessage(e.getDescription(), LML_CRITICAL);
    }
}

void WHIProgram::loadImpl()
{
    if (mCompileError)
    {
        createLowLevelImpl(); // an empty list and no low-level program
        return;
    }
    HighLevelGpuProgram::loadImpl();
}

void WHIProgram::loadFromSource()
{
    // The constants are declared afresh by the script's "var" statements.
    createParameterMappingStructures(true);
    mFloatLogicalToPhysical->bufferSize = 0;
    mIntLogicalToPhysical->bufferSize = 0;
    // addParam takes these sizes as the next free index, so they must restart together with the
    // map.
    mConstantDefs->floatBufferSize = 0;
    mConstantDefs->intBufferSize = 0;
    mConstantDefs->map.clear();

    WHIScriptCompiler compiler;
    compiler.setListener(this);
    // handleEvent is called from within this call, so the counts below are final when it returns.
    compiler.compile(mSource, mFilename.empty() ? mName : mFilename, mGroup);

    WHICommand::ParamList counts{Any(mNumCoordGens), Any(mNumTEVs), Any(mNumIndirects), Any(mNumColorChannels)};
    // Added last, so the stage and generator counts are set after the other bind-time commands.
    mDynamicCommands.push_back(new WHIGenModeCommand(counts, {}));
}

// Marks the program and reports the error, but does not stop the compiler, so later statements can
// still be checked.
void WHIProgram::refuse(ScriptCompiler* compiler, const String& message)
{
    mCompileError = true;
    const WHIScriptCompiler* whi = dynamic_cast<WHIScriptCompiler*>(compiler);
    compiler->addError(ScriptCompiler::CE_INVALIDPARAMETERS, whi ? whi->getEventFile() : mFilename,
                       whi ? whi->getEventLine() : 0, message);
}

// Returns true on every path, also for events without a rule and for refused statements.
bool WHIProgram::handleEvent(ScriptCompiler* compiler, const String& name, std::vector<Any>& args, void*)
{
    if (name == "var")
    {
        if (args.size() != 2 || args[0].type() != typeid(int) || args[1].type() != typeid(String))
            refuse(compiler, "var needs a type and a name");
        else
            addParam(any_cast<String>(args[1]), any_cast<int>(args[0]));
        return true;
    }
    if (name == "addTEVStage")
    {
        // Statements of a stage read this count without advancing it, so several of them share one
        // stage id.
        ++mNumTEVs;
        return true;
    }

    // Built once and shared by all programs. "tevOrder" has 4: the stage id and three script
    // values. "register" has no id in front, so its 5 all come from the script.
    static const EventRule rules[] = {
        {"tevColorParam", 5, false, Make<WHITEVColorParamCommand>()},
        {"tevColorOP", 6, false, Make<WHITEVColorOpCommand>()},
        {"tevAlphaParam", 5, false, Make<WHITEVAlphaParamCommand>()},
        {"tevAlphaOP", 6, false, Make<WHITEVAlphaOpCommand>()},
        {"tevOrder", 4, false, Make<WHITEVOrderCommand>()},
        {"tevSwap", 3, false, Make<WHITEVSwapCommand>()},
        {"tevIndirectOn", 10, false, Make<WHITEVIndirectOnCommand>()},
        {"tevIndirectOff", 1, false, Make<WHITEVIndirectOffCommand>()},
        {"tevKonstColorSelect", 2, false, Make<WHITEVKonstColorSelectCommand>()},
        {"tevKonstAlphaSelect", 2, false, Make<WHITEVKonstAlphaSelectCommand>()},
        {"texCoordGen", 6, false, Make<WHICoordGenCommand>()},
        {"texMtx", 10, true, Make<WHITexMtxCommand>()},
        {"texPostMtx", 10, true, Make<WHITexMtxCommand>()},
        {"indirectStage", 5, false, Make<WHIIndirectCommand>()},
        {"indirectMtx", 8, false, Make<WHIIndirectMtxCommand>()},
        {"register", 5, false, Make<WHIRegisterCommand>()},
        {"konstRegister", 5, false, Make<WHIKonstRegisterCommand>()},
        {"dither", 1, false, Make<WHIDitherCommand>()},
    };
    const EventRule* rule = nullptr;
    for (const EventRule& r : rules)
        if (name == r.name)
            rule = &r;
    if (!rule)
        return true;

    WHICommand::ParamList params;
    WHICommand::LookupList lookups;
    const bool tev = name.compare(0, 3, "tev") == 0;
    const bool noId = name == "register" || name == "konstRegister" || name == "dither";
    // The id is derived from the running count of its kind, which then moves on: the first
    // "texCoordGen" uses count 0 and leaves 1 for the gen mode command.
    if (!noId)
    {
        int id;
        if (tev)
            id = GXMappings::getTEVID(mNumTEVs);
        else if (name == "texCoordGen")
            id = GXMappings::getCoordStage(mNumCoordGens++);
        else if (name == "texMtx")
            id = static_cast<int>(GXMappings::getTexMtx(mNumMtxs++));
        else if (name == "texPostMtx")
            id = static_cast<int>(GXMappings::getPTTexMtx(mNumPostMtxs++));
        else if (name == "indirectStage")
            id = GXMappings::getIndTexStageID(mNumIndirects++);
        else
            id = GXMappings::getIndirectMtx(mNumIndirectMtxs++);
        params.push_back(Any(id));
    }
    // The last argument is the number of parameters already in the list, so that lookup positions
    // agree with it.
    if (!checkParams(args, params, lookups, noId ? 0 : 1))
    {
        refuse(compiler, "variable " + mMissingVar + " not found!");
        return true;
    }
    // Counted after variables are expanded: "konstRegister" with a register and a four-component
    // variable has 1 + 4 = 5. The numbers in the message include the id put in front.
    if (rule->atLeast ? params.size() < rule->params : params.size() != rule->params)
    {
        refuse(compiler, name + " needs " + StringConverter::toString(rule->params) + " parameters, not " +
                             StringConverter::toString(params.size()));
        return true;
    }
    // Static commands are recorded once and their list is called first at bind, so a dynamic
    // command runs after them even if it stands earlier in the script.
    WHICommand* command = rule->make(std::move(params), std::move(lookups));
    (command->isDynamic() ? mDynamicCommands : mStaticCommands).push_back(command);
    return true;
}

// Copies literal values and expands variables into placeholders plus lookups. Stops at the first
// unknown name, leaving it in mMissingVar and the two lists partly filled.
bool WHIProgram::checkParams(const std::vector<Any>& args, WHICommand::ParamList& params,
                             WHICommand::LookupList& lookups, size_t first)
{
    // Stays equal to the size of params, so a lookup points at the placeholder pushed with it.
    size_t position = first;
    for (const Any& arg : args)
    {
        if (arg.type() != typeid(String))
        {
            params.push_back(arg);
            ++position;
            continue;
        }
        // A string argument has to be the name of a declared variable.
        const String& text = any_cast<String>(arg);
        const auto& map = mConstantDefs->map;
        const auto it = map.find(text);
        if (it == map.end())
        {
#ifdef QRO_DEBUG
            for (const auto& entry : map)
                std::printf("%s\n", entry.first.c_str());
#endif
            // Reported by the caller as a compile error; the command is not built.
            mMissingVar = text;
            return false;
        }
        const GpuConstantDefinition& def = it->second;
        // A name with a bracket is a single component entered by addParam; a plain name brings in
        // all its components.
        const size_t n = text.find('[') != String::npos ? 1 : def.elementSize * def.arraySize;
        for (size_t i = 0; i < n; ++i)
        {
            // The position is stored in eight bits, so lookups can reach parameters 0 to 255.
            lookups.push_back(WHICommand::DynParam{def.isFloat() ? 1 : 0, static_cast<uint8>(position + i),
                                                   static_cast<unsigned long>(def.physicalIndex + i)});
            // The placeholder has the type that execute will store, and it makes the parameter
            // count right at compile time.
            params.push_back(def.isFloat() ? Any(0.0f) : Any(0));
        }
        position += n;
    }
    return true;
}

void WHIProgram::addParam(const String& name, int type)
{
    const size_t n = Components(type);
    GpuConstantDefinition def;
    def.constType = static_cast<GpuConstantType>(type);
    def.arraySize = 1;
    def.logicalIndex = 0;
    def.elementSize = n;
    // Types that are not integers go to the float buffer. With 3 floats in use, a four-component
    // "c" gets index 3, "c[2]" gets index 5, and the size becomes 7.
    size_t& bufferSize = def.isInt() ? mConstantDefs->intBufferSize : mConstantDefs->floatBufferSize;
    def.physicalIndex = bufferSize;
    bufferSize += n;
    mConstantDefs->map[name] = def;
    // Each component addressable on its own, as the engine's array entries are.
    GpuConstantDefinition component = def;
    component.elementSize = 1;
    for (size_t i = 0; i < n; ++i)
    {
        mConstantDefs->map[name + "[" + StringConverter::toString(i) + "]"] = component;
        ++component.physicalIndex;
    }
}

void WHIProgram::createLowLevelImpl()
{
    {
        // Every GX call goes into the list while it records: nothing else may issue one.
        Wii::EngineLock::Scope lock;
        // Static commands have no lookups, so they can run here without variable buffers.
        mpFactory->startDisplayList();
        for (GXCommand* command : mStaticCommands)
            command->execute();
        mDisplayListSize = mpFactory->endDisplayList();
    }
    // The graphics processor takes display lists in units of 32 bytes, aligned to 32; the doubled
    // percent signs are for the message's format string.
    QRO_GX_ASSERT(mDisplayListSize % 32 == 0, "mDisplayListSize %% 32 == 0");
    if (mDisplayListSize)
    {
        mpDisplayList = GXAllocFromSecondArena(mDisplayListSize, 32);
        // Sets up the cache lines as zeros without reading the old memory, since the copy
        // overwrites the whole range.
        DCZeroRange(mpDisplayList, static_cast<u32>(mDisplayListSize));
        std::memcpy(mpDisplayList, mpFactory->getCurrentDisplayList(), mDisplayListSize);
        // The graphics processor reads main memory, not the cache, so the copy must be written
        // back before the list is called.
        DCFlushRange(mpDisplayList, static_cast<u32>(mDisplayListSize));
    }
    // Inserted at the front so that the recorded state is set before the dynamic commands change
    // it. Without static commands the list is null with size 0, which the command skips.
    mDynamicCommands.insert(mDynamicCommands.begin(), new WHIDisplayListCommand(mpDisplayList, mDisplayListSize));
    // The container points to the member vector itself, so it sees later changes and must not
    // outlive this program.
    mpContainerCommand = new WHIContainerCommand(&mDynamicCommands);

    if (mCompileError)
        return;
    // A low-level program left by an earlier program of this name (destroyed programs leave
    // theirs to the manager) goes first.
    GpuProgramManager& manager = GpuProgramManager::getSingleton();
    if (ResourcePtr stale = manager.ResourceManager::getResourceByName(mName, mGroup))
        manager.remove(stale);
    // Created from empty source, as its work is done by the container set below. The program here
    // keeps ownership of that container.
    mAssemblerProgram = manager.createProgramFromString(mName, mGroup, "", mType, "");
    if (GXGpuProgram* low = dynamic_cast<GXGpuProgram*>(mAssemblerProgram.get()))
        low->setCommand(mpContainerCommand);
}
} // namespace Ogre
