// Makes "whi" a program language of the engine: installs the program factory with the root.
#pragma once

#include <OgrePlugin.h>

namespace Ogre
{
class WHIProgramFactory;

extern const String sPluginName;

class WHIPlugin : public Plugin
{
public:
    WHIPlugin() = default;
    // The factory is released by uninstall, not here.
    ~WHIPlugin() override = default;

    const String& getName() const override { return sPluginName; }
    void install() override;
    void initialise() override {}
    void shutdown() override {}
    void uninstall() override;

private:
    WHIProgramFactory* mWHIProgramFactory = nullptr;
};
} // namespace Ogre
