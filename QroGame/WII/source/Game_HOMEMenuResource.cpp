/*
 * Reads five data files of the HOME menu into memory in one load and gives them up together.
 * loadImpl fetches them one by one through ReadFile, which throws on failure; the catch then
 * releases those already read, so the getters return five blocks or five nulls. FreeBuffers is
 * shared by loading, unloading and destruction.
 */
#include "Game_HOMEMenuResource.h"

#include "Game_ResourceStream.h"

#include "Base_WiiMemory.h"
#include "Sys_Debug.h"

#include "sc/sc.h"

#include <cstring>
#include <stdexcept>

namespace Game
{
namespace
{
constexpr long BUFFER_ALIGNMENT = 32;

// Reads the file whole into a block of the second heap (one zero byte after it); throws
// std::runtime_error naming the file when it cannot be found or read.
void* ReadFile(const std::string& name, const Ogre::String& group, unsigned int* size)
{
    Ogre::DataStreamPtr stream = OpenResourceSearchingGroups(name, group);
    if (!stream)
        throw std::runtime_error("HOME menu file \"" + name + "\" not found");
    const size_t length = stream->size();
    char* buffer = static_cast<char*>(
        Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, static_cast<unsigned long>(length + 1), BUFFER_ALIGNMENT));
    // A short read counts as a failure. The block is freed here because the caller has no pointer
    // to it yet.
    if (!buffer || stream->read(buffer, length) != length)
    {
        if (buffer)
            Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, buffer);
        throw std::runtime_error("HOME menu file \"" + name + "\" could not be read");
    }
    buffer[length] = 0;
    // The reported size leaves out the added zero: a 100-byte file takes 101 bytes and reports
    // 100.
    if (size)
        *size = static_cast<unsigned int>(length);
    return buffer;
}
} // namespace

const char* const HOMEMenuResource::ms_namePostfix[10] = {"",     "_ENG", "_GER", "_FRA", "_SPA",
                                                          "_ITA", "_NED", "_CHN", "_CHN", "_KOR"};

HOMEMenuResource::HOMEMenuResource(Ogre::ResourceManager* creator, const Ogre::String& name,
                                   Ogre::ResourceHandle handle, const Ogre::String& group, bool isManual,
                                   Ogre::ManualResourceLoader* loader)
    : Ogre::Resource(creator, name, handle, group, isManual, loader), m_layoutBuf(nullptr), m_spkSeBuf(nullptr),
      m_msgBuf(nullptr), m_configBuf(nullptr), m_configBufSize(0), m_soundData(nullptr)
{
}

HOMEMenuResource::~HOMEMenuResource()
{
    // The base destructor can no longer reach the unloadImpl override, so the blocks are freed
    // here.
    FreeBuffers();
}

std::string HOMEMenuResource::LayoutFileName()
{
    const u8 language = SCGetLanguage();
    // Code 2 gives homeBtn_GER.arc; a code of 10 or more falls back to homeBtn.arc instead of
    // indexing past the table.
    return std::string("homeBtn") + (language < 10 ? ms_namePostfix[language] : "") + ".arc";
}

void HOMEMenuResource::loadImpl()
{
    // A repeated load would otherwise overwrite the pointers and leak their blocks.
    FreeBuffers();
    m_error.clear();
    try
    {
        m_layoutBuf = ReadFile(LayoutFileName(), mGroup, nullptr);
        m_spkSeBuf = ReadFile("SpeakerSe.arc", mGroup, nullptr);
        m_msgBuf = ReadFile("home_nosave.csv", mGroup, nullptr);
        m_configBuf = ReadFile("config.txt", mGroup, &m_configBufSize);
        m_soundData = ReadFile("HomeButtonSe.arc", mGroup, nullptr);
    }
    catch (const std::runtime_error& e)
    {
        // Thrown on the loader thread it would end the program: the menu reports it instead.
        FreeBuffers();
        m_error = e.what();
    }
}

void HOMEMenuResource::unloadImpl()
{
    FreeBuffers();
}

void HOMEMenuResource::FreeBuffers()
{
    for (void** buffer : {&m_layoutBuf, &m_spkSeBuf, &m_msgBuf, &m_configBuf, &m_soundData})
    {
        // Nulling through the member's address makes a second call harmless.
        if (*buffer)
            Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, *buffer);
        *buffer = nullptr;
    }
    m_configBufSize = 0;
}
} // namespace Game
