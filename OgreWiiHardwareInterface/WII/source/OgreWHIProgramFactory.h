// Creates "whi" programs for the engine's high-level program manager and owns the scratch in
// which every program records its display list.
#pragma once

#include "OgreWHIScriptTranslator.h"

#include <OgreHighLevelGpuProgramManager.h>

namespace Ogre
{
class WHIProgramFactory : public HighLevelGpuProgramFactory
{
public:
    static const String sLanguageName;
    static constexpr uint32 DISPLAY_LIST_BYTES = 4064;

    WHIProgramFactory();
    ~WHIProgramFactory();

    const String& getLanguage() const override { return sLanguageName; }
    GpuProgram* create(ResourceManager* creator, const String& name, ResourceHandle handle, const String& group,
                       bool isManual, ManualResourceLoader* loader) override;
    void destroy(GpuProgram* program) override;

    // The scratch's first 32-byte boundary.
    void* getCurrentDisplayList() const;
    // Records the following GX calls into the scratch. Only one program records at a time,
    // with the engine lock held, so no other graphics work lands in the list.
    void startDisplayList();
    // The recorded size (a multiple of 32; 0 when the commands did not fit).
    unsigned long endDisplayList();

private:
    unsigned char* mpDisplayListBuffer;
    WHIScriptTranslatorManager mScriptManager;
};
} // namespace Ogre
