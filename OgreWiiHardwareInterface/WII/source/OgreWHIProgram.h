// A fragment program written in the "whi" language: compiled at load into GX commands, the
// unchanging ones recorded once into a display list, the others run at every bind through a
// container set on the render system's low-level program.
#pragma once

#include "OgreWHICommand.h"
#include "OgreWHIScriptCompiler.h"

#include <OgreHighLevelGpuProgram.h>

namespace Ogre
{
class WHIProgramFactory;

class WHIProgram : public HighLevelGpuProgram, public WHIScriptCompilerListener
{
public:
    typedef std::vector<GXCommand*> CommandList;

    WHIProgram(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
               bool isManual, ManualResourceLoader* loader, WHIProgramFactory* factory);
    ~WHIProgram();

    bool isSupported() const override;
    const String& getLanguage() const override;

    using WHIScriptCompilerListener::handleEvent;
    // Turns one event into a command; always true.
    bool handleEvent(ScriptCompiler* compiler, const String& name, std::vector<Any>& args, void* result) override;

    // Appends `args` from `first` on to `params`, expanding variable references into
    // placeholders and lookups. False when a reference names no variable.
    bool checkParams(const std::vector<Any>& args, WHICommand::ParamList& params, WHICommand::LookupList& lookups,
                     size_t first);
    // Declares a named constant of `type` (a GpuConstantType) and its single components.
    void addParam(const String& name, int type);

    const CommandList& getStaticCommands() const { return mStaticCommands; }
    const CommandList& getDynamicCommands() const { return mDynamicCommands; }
    const void* getDisplayList() const { return mpDisplayList; }
    unsigned long getDisplayListSize() const { return mDisplayListSize; }
    GXCommand* getContainerCommand() const;

protected:
    void loadFromSource() override;
    void createLowLevelImpl() override;
    void unloadHighLevelImpl() override;
    void buildConstantDefinitions() const override {}
    void prepareImpl() override;
    void loadImpl() override;
    // Releases commands, list and container so that a reload compiles and records once.
    void unloadImpl() override;

private:
    void release();
    // Refuses an event: a compile error at the statement, and the program is unsupported.
    void refuse(ScriptCompiler* compiler, const String& message);

    CommandList mStaticCommands;
    CommandList mDynamicCommands;
    int mNumCoordGens = 0;
    int mNumTEVs = 0;
    int mNumIndirects = 0;
    int mNumColorChannels = 0;
    int mNumMtxs = 0;
    int mNumPostMtxs = 0;
    int mNumIndirectMtxs = 0;
    void* mpDisplayList = nullptr;
    unsigned long mDisplayListSize = 0;
    WHIContainerCommand* mpContainerCommand = nullptr;
    WHIProgramFactory* mpFactory;
    String mMissingVar; // the last reference checkParams did not find
};
} // namespace Ogre
