// The engine as the game sets it up, for the harnesses whose parsers create what only a render
// system makes (textures, render targets): a root on the console render system with its window.
#pragma once

#include "OgreGXRenderSystem.h"

#include "sc/sc_control.h"

#include "OgreLogManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"

#include <cstdlib>
#include <string>

namespace QroFuzz
{
// Made once, for the whole run (after Start()); `plugin` is loaded from the engine's folder.
inline Ogre::Root& ConsoleRenderRoot(const char* plugin = nullptr)
{
    if (Ogre::Root* existing = Ogre::Root::getSingletonPtr())
        return *existing;
    SCControlReset();
    Ogre::LogManager* log = new Ogre::LogManager();
    log->createLog("", true, false, true); // listeners only
    Ogre::Root* root = new Ogre::Root("", "", "");
    Ogre::GXRenderSystem* renderSystem = new Ogre::GXRenderSystem();
    renderSystem->setConfigOption("GXRS Use DisplayLists", "Off");
    root->addRenderSystem(renderSystem);
    root->setRenderSystem(renderSystem);
    root->initialise(true, "QroGame");
    Ogre::ResourceGroupManager::getSingleton().initialiseAllResourceGroups();
    if (plugin)
    {
        const char* dir = std::getenv("QRO_OGRE_PLUGIN_DIR");
        root->loadPlugin(std::string(dir && *dir ? dir : "/usr/lib/x86_64-linux-gnu/OGRE") + "/" + plugin);
    }
    return *root;
}
} // namespace QroFuzz
