// The one place where the program's archive factories take over an archive type that the
// engine's root registered first ("FileSystem", "Zip").
#pragma once

#include "OgreArchiveFactory.h"

namespace Ogre
{
namespace Wii
{
// The engine's ArchiveManager::addArchiveFactory keeps the first factory of a type and
// offers no removal, so this swaps the entry for `type` in the manager's factory map: it
// registers `factory` (or removes the entry when `factory` is null) and returns the factory
// registered before (null when none). The caller swaps that one back before its own
// factory goes away, so the manager never holds a dangling factory.
// The manager destroys an archive through whichever factory holds its type at that time:
// swap before the first location of the type exists and back after the last is removed.
// Main thread; takes no lock. Does nothing and returns null without an ArchiveManager.
ArchiveFactory* swapArchiveFactory(const String& type, ArchiveFactory* factory);
// Undoes a swap: puts `replaced` back for `type` when `ours` is still the registered factory
// there, and leaves a factory someone registered since in place.
void restoreArchiveFactory(const String& type, ArchiveFactory* ours, ArchiveFactory* replaced);
} // namespace Wii
} // namespace Ogre
