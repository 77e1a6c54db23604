// Ten cursor textures, one per character colour, loaded and unloaded asynchronously on the
// engine's background queue. Main thread only, like every asynchronous object.
#pragma once

#include "Base_AsyncOgreResource.h"
#include "Sys_AsyncObject.h"
#include "Sys_GroupAsyncObject.h"

#include "OgreTexture.h"

#include <string>

namespace Game
{
class CursorPack : public Sys::AsyncObject
{
public:
    static constexpr unsigned int NUM_CURSORS = 10;

    // The game core's default pack, indexed by character colour (default resource group).
    static const char* const DEFAULT_CURSOR_FILES[NUM_CURSORS];

    // `files` points to NUM_CURSORS names and is not copied: it must outlive the pack. A null
    // entry means that cursor has no texture.
    CursorPack(const char* const* files, const char* resourceGroup);
    ~CursorPack() override;

    CursorPack(const CursorPack&) = delete;
    CursorPack& operator=(const CursorPack&) = delete;

    // Texture `id` (a copy of the pointer): null for a cursor without file and before loading.
    // The engine resource exists from BeginLoad on; it is drawable once the pack is loaded.
    // An id of NUM_CURSORS or more is a caller error: reported, null returned.
    Ogre::TexturePtr GetCursor(unsigned int id) const;

    const std::string& GetResourceGroup() const { return m_resourceGroup; }

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    void EndUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    // Exists only while a load or unload runs.
    struct Loader
    {
        Sys::GroupAsyncObject groupLoader;
        Base::AsyncOgreResource resourceLoaders[NUM_CURSORS];
    };

    const char* const* m_cursorFiles;
    Loader* m_loader;
    Ogre::TexturePtr m_textures[NUM_CURSORS];
    std::string m_resourceGroup;
};
} // namespace Game
