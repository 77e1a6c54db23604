// A ".qdb" file as an engine resource of type "QuestionDatabase": loading reads the whole file
// into one buffer, checks it and binds the question-database view set beforehand to it.
//
// Threads: the engine calls loadImpl and unloadImpl on the loader thread (through the
// background queue, engine lock held); SetQuestionDatabase runs on the main thread before the
// load is queued.
#pragma once

#include "Sys_WeakPtr.h"

#include "OgreResource.h"
#include "OgreSharedPtr.h"

#include <cstddef>

namespace Game
{
class QuestionDatabase;

class QuestionDatabaseResource : public Ogre::Resource
{
public:
    QuestionDatabaseResource(Ogre::ResourceManager* creator, const Ogre::String& name,
                             Ogre::ResourceHandle handle, const Ogre::String& group, bool isManual = false,
                             Ogre::ManualResourceLoader* loader = nullptr);
    // The engine's base destructor cannot reach unloadImpl any more.
    ~QuestionDatabaseResource() override;

    // The view that loadImpl binds; set before the resource loads.
    void SetQuestionDatabase(WeakPtr<QuestionDatabase> db) { m_db = db; }

    // The file image (null while unloaded) and its size.
    const unsigned char* GetData() const { return m_data; }
    size_t GetSize() const { return m_size; }

protected:
    // Reads the file (its own group, else any group). A file that fails the check is refused
    // with the engine's invalid-parameters exception naming the file, the record and the byte
    // offset; the resource stays unloaded and the view is left as it was.
    void loadImpl() override;
    // Frees the image; the view is not cleared.
    void unloadImpl() override;
    size_t calculateSize() const override { return m_size; }

private:
    unsigned char* m_data;
    size_t m_size;
    WeakPtr<QuestionDatabase> m_db;
};

// The typed shared pointer of the resource type; converts from the engine's generic pointer.
class QuestionDatabaseResourcePtr : public Ogre::SharedPtr<QuestionDatabaseResource>
{
public:
    QuestionDatabaseResourcePtr() {}
    QuestionDatabaseResourcePtr(const Ogre::ResourcePtr& resource)
        : Ogre::SharedPtr<QuestionDatabaseResource>(
              std::static_pointer_cast<QuestionDatabaseResource>(resource))
    {
    }
    QuestionDatabaseResourcePtr& operator=(const Ogre::ResourcePtr& resource)
    {
        if (get() != resource.get())
            Ogre::SharedPtr<QuestionDatabaseResource>::operator=(
                std::static_pointer_cast<QuestionDatabaseResource>(resource));
        return *this;
    }
};
} // namespace Game
