// The engine resource manager of question databases (resource type "QuestionDatabase"). One
// instance, created by the game core and kept to the end of the run.
#pragma once

#include "Game_QuestionDatabaseResource.h"

#include "Sys_Singleton.h"

#include "OgreResourceManager.h"

namespace Game
{
class QuestionDatabaseResourceManager : public Ogre::ResourceManager,
                                        public Sys::Singleton<QuestionDatabaseResourceManager>
{
public:
    static constexpr const char* RESOURCE_TYPE = "QuestionDatabase";

    // Registers the type with the engine's resource group manager.
    QuestionDatabaseResourceManager();
    // Unregisters it and removes every resource.
    ~QuestionDatabaseResourceManager() override;

protected:
    // Creation parameters are ignored.
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* createParams) override;
};
} // namespace Game
