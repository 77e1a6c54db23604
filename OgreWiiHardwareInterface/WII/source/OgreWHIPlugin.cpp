/*
 * Registers the program factory with the high-level program manager on install and takes it back
 * on uninstall.
 */
#include "OgreWHIPlugin.h"

#include "OgreWHIProgramFactory.h"

#include <OgreHighLevelGpuProgramManager.h>

namespace Ogre
{
const String sPluginName = "Wii Hardware Interface";

void WHIPlugin::install()
{
    mWHIProgramFactory = OGRE_NEW WHIProgramFactory();
    HighLevelGpuProgramManager::getSingleton().addFactory(mWHIProgramFactory);
}

void WHIPlugin::uninstall()
{
    if (!mWHIProgramFactory)
        return;
    // Unregister before deleting; the manager may already be gone.
    if (HighLevelGpuProgramManager* manager = HighLevelGpuProgramManager::getSingletonPtr())
        manager->removeFactory(mWHIProgramFactory);
    OGRE_DELETE mWHIProgramFactory;
    mWHIProgramFactory = nullptr;
}
} // namespace Ogre
