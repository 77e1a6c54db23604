/*
 * Reads a question file whole into a heap buffer that the resource owns, has
 * QuestionDatabase::Check test it, and only then binds the view to it. The view keeps raw pointers
 * into that buffer, so nobody may read questions through it once unloadImpl has freed the image.
 */
#include "Game_QuestionDatabaseResource.h"

#include "Game_QuestionDatabase.h"
#include "Game_ResourceStream.h"

#include "Sys_Debug.h"

#include "OgreException.h"

#include <string>

namespace Game
{
QuestionDatabaseResource::QuestionDatabaseResource(Ogre::ResourceManager* creator, const Ogre::String& name,
                                                   Ogre::ResourceHandle handle, const Ogre::String& group,
                                                   bool isManual, Ogre::ManualResourceLoader* loader)
    : Ogre::Resource(creator, name, handle, group, isManual, loader), m_data(nullptr), m_size(0)
{
}

QuestionDatabaseResource::~QuestionDatabaseResource()
{
    unload();
}

void QuestionDatabaseResource::loadImpl()
{
    SYS_ASSERT_TEXT(!m_db.IsNull(), "m_db", "A QuestionDatabase must be set with the resource beforehand!");
    Ogre::DataStreamPtr stream = OpenResourceSearchingGroups(mName, mGroup);
    if (!stream)
        OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Cannot find question database '" + mName + "'",
                    "QuestionDatabaseResource::loadImpl");
    const size_t size = stream->size();
    // An empty file still gets a one-byte buffer, so the pointer handed to Check is a real
    // allocation even with size 0.
    unsigned char* data = new unsigned char[size ? size : 1];
    const size_t read = size ? stream->read(data, size) : 0;
    stream->close();
    std::string error;
    if (read != size)
        error = "read " + std::to_string(read) + " of its " + std::to_string(size) + " bytes";
    else
        QuestionDatabase::Check(data, size, error);
    // The message alone marks a fault, since the result of Check is not looked at.
    if (!error.empty())
    {
        // The buffer is not yet a member here, so unloadImpl could not free it after the throw.
        delete[] data;
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Question database '" + mName + "': " + error,
                    "QuestionDatabaseResource::loadImpl");
    }
    m_data = data;
    m_size = size;
    if (!m_db.IsNull())
        m_db->Init(m_data);
}

void QuestionDatabaseResource::unloadImpl()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
}
} // namespace Game
