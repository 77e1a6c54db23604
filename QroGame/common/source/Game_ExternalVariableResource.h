// A tuning file as an engine resource: loading it applies the file through the manager that
// created it; unloading changes nothing (the values applied stay in force).
#pragma once

#include "OgreResource.h"

namespace Game
{
class ExternalVariableManager;

class ExternalVariableResource : public Ogre::Resource
{
public:
    ExternalVariableResource(ExternalVariableManager* creator, const Ogre::String& name,
                             Ogre::ResourceHandle handle, const Ogre::String& group, bool isManual,
                             Ogre::ManualResourceLoader* loader);
    // Owners unload first; a resource still loaded is reported, then unloaded.
    ~ExternalVariableResource() override;

protected:
    // Opens its own name in its own group only and applies it.
    void loadImpl() override;
    void unloadImpl() override {}
    size_t calculateSize() const override { return 0; }
};
} // namespace Game
