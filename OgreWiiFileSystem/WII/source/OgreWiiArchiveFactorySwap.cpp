#include "OgreWiiArchiveFactorySwap.h"

#include "OgreArchiveManager.h"

namespace Ogre
{
namespace Wii
{
namespace
{
// Reaches the manager's protected factory map through a pointer to member taken in a
// derived class; no engine member is defined and no object of this class is made.
struct ArchiveFactoryMapAccess : ArchiveManager
{
    static ArchiveFactoryMap& of(ArchiveManager& manager)
    {
        return manager.*(&ArchiveFactoryMapAccess::mArchFactories);
    }
};
} // namespace

ArchiveFactory* swapArchiveFactory(const String& type, ArchiveFactory* factory)
{
    ArchiveManager* manager = ArchiveManager::getSingletonPtr();
    if (!manager)
        return nullptr;
    auto& factories = ArchiveFactoryMapAccess::of(*manager);
    const auto found = factories.find(type);
    ArchiveFactory* previous = found == factories.end() ? nullptr : found->second;
    if (factory)
        factories[type] = factory;
    else if (found != factories.end())
        factories.erase(found);
    return previous;
}

void restoreArchiveFactory(const String& type, ArchiveFactory* ours, ArchiveFactory* replaced)
{
    ArchiveFactory* current = swapArchiveFactory(type, replaced);
    if (current != ours)
        swapArchiveFactory(type, current);
}
} // namespace Wii
} // namespace Ogre
