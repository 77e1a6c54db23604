// One headless engine root for the whole test program: the engine cannot be set up a
// second time after a shutdown. No render system, the engine's default buffer and texture
// managers. A root that another fixture of the program made first is used as it is.
#pragma once

#include "OgreLogManager.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

#include <functional>
#include <string>

namespace OgreWiiTest
{
// Created on first use, destroyed after the last test (when this support made it).
Ogre::Root& Root();
// The test program's one scene manager.
Ogre::SceneManager* SceneManager();
// Runs `hook` after the last test, before the engine goes (hooks in the reverse order of
// registration): for what a fixture installed into the program's engine.
void BeforeShutdown(std::function<void()> hook);
// A fresh empty folder under the system's temporary folder, removed when the program ends.
std::string MakeTempFolder(const std::string& name);
// Writes a small one-triangle mesh file "<name>" into the folder.
void WriteMesh(const std::string& folder, const std::string& name);
} // namespace OgreWiiTest
