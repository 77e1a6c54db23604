/*
 * Loads one sound file into an FMOD sample and releases it again through Ogre's resource hooks.
 * loadImpl reads the stream into a FileBuffer, passes that memory to FSOUND_Sample_Load and keeps
 * the handle in m_sample; unloadImpl frees the handle. Both end by tracing how much memory the kit
 * holds.
 */
#include "Base_SoundResource.h"

#include "Base_WiiSound.h"

#include "Sys_Debug.h"

#include "audio/audio.h"

#include "OgreResourceGroupManager.h"

#include <climits>

namespace Base
{
namespace
{
constexpr int KIB_SHIFT = 10;

// Asks only for the current allocation, in bytes; 2048 shifted right by 10 gives 2.
[[maybe_unused]] unsigned int KitMemoryKiB()
{
    unsigned int current = 0;
    FSOUND_GetMemoryStats(&current, nullptr);
    return current >> KIB_SHIFT;
}

// The file buffer lives only while the kit copies the sample out of it.
class FileBuffer
{
public:
    explicit FileBuffer(size_t size) : m_data(SoundResourceAlloc(static_cast<unsigned long>(size))) {}
    ~FileBuffer() { SoundResourceFree(m_data); }
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    char* Data() const { return static_cast<char*>(m_data); }

private:
    void* m_data;
};
} // namespace

SoundResource::SoundResource(Ogre::ResourceManager* creator, const Ogre::String& name,
                             Ogre::ResourceHandle handle, const Ogre::String& group, bool isManual,
                             Ogre::ManualResourceLoader* loader, AudioManager::SoundType type)
    : Ogre::Resource(creator, name, handle, group, isManual, loader), m_type(type)
{
}

SoundResource::~SoundResource()
{
    // Unloading cannot be left to the base destructor: by then the override of unloadImpl is out
    // of reach and the sample would stay allocated.
    SYS_ASSERT_TEXT(getLoadingState() == Ogre::Resource::LOADSTATE_UNLOADED,
                    "getLoadingState() == LOADSTATE_UNLOADED", "SoundResource has not been unloaded!");
}

void SoundResource::loadImpl()
{
    // Only the resource's own group is searched.
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(mName, mGroup, this);
    const size_t size = stream->size();
    FileBuffer buffer(size);
    // An empty file skips the read and goes to the kit with length 0.
    const size_t read = size > 0 ? stream->read(buffer.Data(), size) : 0;
    stream->close();
    // The kit takes lengths as int; a bank that large cannot be a sample of ours.
    const int length = read <= static_cast<size_t>(INT_MAX) ? static_cast<int>(read) : 0;
    // FSOUND_LOADMEMORY makes the second argument the data itself instead of a file name. A null
    // result is stored as it is.
    m_sample = FSOUND_Sample_Load(FSOUND_FREE, buffer.Data(), FSOUND_LOADMEMORY, 0, length);
    SYS_ASSERT(m_sample, "FSOUND_Sample_Load(%s) Failed!", mName.c_str());
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "FSOUND_Sample_Load(%s) done! - %d KB fmod memory allocated",
              mName.c_str(), static_cast<int>(KitMemoryKiB()));
}

void SoundResource::unloadImpl()
{
    SYS_ASSERT(m_sample, "FSOUND_Sample_Free() with NULL pointer!");
    if (m_sample)
        FSOUND_Sample_Free(m_sample);
    // Clearing the handle keeps GetSample from giving out a freed sample.
    m_sample = nullptr;
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "FSOUND_Sample_Free(%s) done! - %d KB fmod memory allocated",
              mName.c_str(), static_cast<int>(KitMemoryKiB()));
}
} // namespace Base
