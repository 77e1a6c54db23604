// The HOME menu's data files as one engine resource: read whole on the loader thread, each into
// a 32-byte aligned block of the second heap with a zero byte after it. A file that is missing
// or cannot be read leaves every buffer empty and names the file in GetError, so the menu
// reports it and never opens. Its buffers are only read on the main thread once it is loaded.
#pragma once

#include "OgreResource.h"

#include <string>

namespace Game
{
class HOMEMenuResource : public Ogre::Resource
{
public:
    // The layout file's language name by the console's language code (0..9).
    static const char* const ms_namePostfix[10];

    HOMEMenuResource(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                     const Ogre::String& group, bool isManual = false, Ogre::ManualResourceLoader* loader = nullptr);
    ~HOMEMenuResource() override;

    // "homeBtn" with the language postfix of the console's language and ".arc".
    static std::string LayoutFileName();

    void* GetLayoutBuf() const { return m_layoutBuf; }
    void* GetSpkSeBuf() const { return m_spkSeBuf; }
    void* GetMsgBuf() const { return m_msgBuf; }
    void* GetConfigBuf() const { return m_configBuf; }
    unsigned int GetConfigBufSize() const { return m_configBufSize; }
    void* GetSoundData() const { return m_soundData; }
    // Empty unless a file failed; then which and why.
    const std::string& GetError() const { return m_error; }

protected:
    void loadImpl() override;
    void unloadImpl() override;
    size_t calculateSize() const override { return 0; }

private:
    void FreeBuffers();

    void* m_layoutBuf;
    void* m_spkSeBuf;
    void* m_msgBuf;
    void* m_configBuf;
    unsigned int m_configBufSize;
    void* m_soundData;
    std::string m_error;
};
} // namespace Game
