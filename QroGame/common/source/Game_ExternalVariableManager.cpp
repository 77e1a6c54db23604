#include "Game_ExternalVariableManager.h"

#include "Game_ExternalVariableResource.h"
#include "Game_ExternalVariableString.h"
#include "Game_ResourceStream.h"

#include "Sys_Debug.h"
#include "Sys_ExternalVariable.h"

#include "OgreResourceGroupManager.h"

#include "os/os.h"

#include <cctype>
#include <cstring>

namespace Game
{
namespace
{
// Every byte from 1 to 32 is whitespace; bytes of 128 and above are not.
bool IsSpace(char c)
{
    const unsigned char byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

// Trims [begin, end) in place and returns the new begin; never moves past either end.
char* Trim(char* begin, char* end)
{
    while (begin < end && IsSpace(*begin))
        ++begin;
    while (end > begin && IsSpace(end[-1]))
        --end;
    *end = '\0';
    return begin;
}
} // namespace

ExternalVariableManager::ExternalVariableManager()
{
    mResourceType = RESOURCE_TYPE;
    Ogre::ResourceGroupManager::getSingleton()._registerResourceManager(mResourceType, this);
}

ExternalVariableManager::~ExternalVariableManager()
{
    Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager(mResourceType);
}

void ExternalVariableManager::AddSource(const char* fileName)
{
    SYS_ASSERT(!FindSource(fileName), "External variable source already loaded\n");
    m_sources.push_back(fileName ? fileName : "");
    ParseSource(m_sources.back().c_str());
}

bool ExternalVariableManager::FindSource(const char* fileName) const
{
    if (!fileName)
        return false;
    for (const std::string& source : m_sources)
    {
        if (std::strcmp(source.c_str(), fileName) == 0)
            return true;
    }
    return false;
}

void ExternalVariableManager::Reload()
{
    for (const std::string& source : m_sources)
        ParseSource(source.c_str());
}

bool ExternalVariableManager::ParseSource(const char* fileName)
{
    if (!fileName)
        return false;
    Ogre::DataStreamPtr stream =
        OpenResourceSearchingGroups(fileName, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    if (!stream)
    {
        // The variables keep their values; Reload tries the file again.
        OSReport("ExternalVariableManager: cannot open '%s'\n", fileName);
        return false;
    }
    return ParseSource(stream);
}

bool ExternalVariableManager::ParseSource(Ogre::DataStreamPtr stream)
{
    if (!stream)
        return false;
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "ExternalVariableManager: Parsing source '%s'",
              stream->getName().c_str());

    bool changed = false;
    bool anyText = false;
    char line[LINE_BUFFER_SIZE];
    size_t used = 0;
    char c = 0;
    bool atEnd = stream->eof();
    while (!atEnd)
    {
        // A line ends at a line feed, at the end of the stream or when the buffer is full.
        const bool gotByte = stream->read(&c, 1) == 1;
        atEnd = !gotByte || stream->eof();
        anyText = anyText || (gotByte && c != '\0' && !std::isspace(static_cast<unsigned char>(c)));
        const bool lineFeed = gotByte && c == '\n';
        if (gotByte && !lineFeed)
            line[used++] = c;
        if (!lineFeed && !atEnd && used < LINE_BUFFER_SIZE - 1)
            continue;
        if (used > 0 && line[used - 1] == '\r')
            --used;
        line[used] = '\0';
        if (used > 0 && ApplyLine(line, stream->getName().c_str()))
            changed = true;
        used = 0;
    }
    // A file emptied or zeroed by damage says nothing of its own: the values in force stay.
    if (!anyText)
        OSReport("ExternalVariableManager: tuning file \"%s\" is empty; the game runs with the values in force\n",
                 stream->getName().c_str());
    return changed;
}

bool ExternalVariableManager::ApplyLine(char* line, const char* fileName)
{
    char* const end = line + std::strlen(line);
    char* text = Trim(line, end);
    if (*text == '\0' || *text == '#')
        return false;

    char* equals = std::strchr(text, '=');
    if (!equals)
    {
        SYS_USERBREAK("invalid variable declaration %s", text);
        return false;
    }
    char* const valueEnd = text + std::strlen(text);
    char* name = Trim(text, equals);
    char* value = Trim(equals + 1, valueEnd);
    SYS_ASSERT(*name != '\0', "invalid variable name in line %s", name);
    SYS_ASSERT(*value != '\0', "invalid variable assignment in line %s", value);

    Sys::ExternalVariableBase* variable = Sys::ExternalVariableBase::GetByName(name);
    if (!variable)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "\tunknown variable '%s'", name);
        return false;
    }
    // Read as a number, no value at all would be 0: a number or switch keeps the value in force
    // (a damaged file must not change the game unseen). A text may be empty.
    if (*value == '\0' && !dynamic_cast<ExternalVariableString*>(variable))
    {
        OSReport("ExternalVariableManager: %s in tuning file \"%s\" has no value; it keeps the value in force\n",
                 variable->GetName(), fileName);
        return false;
    }
    if (!variable->SetValue(value))
        return false;
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "\tvariable %s = %s", variable->GetName(), value);
    m_publishSubscribe.Publish(variable, 0);
    return true;
}

Ogre::Resource* ExternalVariableManager::createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                                                    const Ogre::String& group, bool isManual,
                                                    Ogre::ManualResourceLoader* loader,
                                                    const Ogre::NameValuePairList*)
{
    return new ExternalVariableResource(this, name, handle, group, isManual, loader);
}
} // namespace Game
