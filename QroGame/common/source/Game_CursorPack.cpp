/*
 * Keeps the ten cursor textures in m_textures and streams them in and out through a temporary
 * Loader. BeginLoadImpl and BeginUnloadImpl each build a fresh Loader, the IsLoadedImpl and
 * IsUnloadedImpl polls read its group, and the matching End call frees it. The polls dereference
 * m_loader unchecked, so they are valid only between a Begin and its End.
 */
#include "Game_CursorPack.h"

#include "Sys_Debug.h"

#include "OgreTextureManager.h"

namespace Game
{
const char* const CursorPack::DEFAULT_CURSOR_FILES[NUM_CURSORS] = {
    "cursor_grau.psd", "cursor_gruen.psd",  "cursor_lila.psd",  "cursor_blau.psd",    "cursor_tuerkies.psd",
    "cursor_gelb.psd", "cursor_orange.psd", "cursor_braun.psd", "cursor_schwarz.psd", "cursor_weiss.psd",
};

CursorPack::CursorPack(const char* const* files, const char* resourceGroup)
    : m_cursorFiles(files), m_loader(nullptr), m_resourceGroup(resourceGroup ? resourceGroup : "")
{
}

CursorPack::~CursorPack()
{
    delete m_loader;
}

Ogre::TexturePtr CursorPack::GetCursor(unsigned int id) const
{
    SYS_ASSERT_TEXT(id < NUM_CURSORS, "_id < NUM_CURSORS", "Invalid cursor id %u", id);
    // Still needed behind the assertion: if execution continues after the report, this keeps a bad
    // id from indexing past m_textures.
    if (id >= NUM_CURSORS)
        return Ogre::TexturePtr();
    return m_textures[id];
}

void CursorPack::BeginLoadImpl()
{
    delete m_loader;
    m_loader = new Loader();
    const Ogre::String& textureType = Ogre::TextureManager::getSingleton().getResourceType();
    for (unsigned int i = 0; i < NUM_CURSORS; ++i)
    {
        const char* file = m_cursorFiles ? m_cursorFiles[i] : nullptr;
        if (!file)
        {
            m_textures[i].reset();
            continue;
        }
        Base::AsyncOgreResource& resource = m_loader->resourceLoaders[i];
        resource.SetResource(textureType, file, m_resourceGroup);
        // The handle is stored before the background load starts, so GetCursor can return a
        // texture whose data is not there yet.
        m_textures[i] = Ogre::static_pointer_cast<Ogre::Texture>(resource.GetResource());
        m_loader->groupLoader.AddObject(&resource);
    }
    m_loader->groupLoader.BeginLoad();
}

bool CursorPack::IsLoadedImpl()
{
    return m_loader->groupLoader.IsLoaded();
}

void CursorPack::EndLoadImpl()
{
    delete m_loader;
    m_loader = nullptr;
}

void CursorPack::BeginUnloadImpl()
{
    delete m_loader;
    m_loader = new Loader();
    for (unsigned int i = 0; i < NUM_CURSORS; ++i)
    {
        if (!m_textures[i])
            continue;
        Base::AsyncOgreResource& resource = m_loader->resourceLoaders[i];
        resource.SetResource(m_textures[i]);
        m_loader->groupLoader.AddObject(&resource);
        // The loader's resource has taken over the texture, so the pack drops its own reference
        // and GetCursor returns null from here on.
        m_textures[i].reset();
    }
    // This new group never ran a load itself, so it is marked as loaded before its unload starts.
    m_loader->groupLoader.SetLoaded(1);
    m_loader->groupLoader.BeginUnload();
}

bool CursorPack::IsUnloadedImpl()
{
    return m_loader->groupLoader.IsUnloaded();
}

void CursorPack::EndUnloadImpl()
{
    delete m_loader;
    m_loader = nullptr;
}
} // namespace Game
