/*
 * Checks that the installed plugin takes over the "FileSystem" archive type and that uninstalling
 * it gives the type back. The same host folder serves first as the disc and then as an ordinary
 * location, so only the registered factory decides which archive class opens it. The plugin must
 * be in place before the location is added.
 */
#include "DiscFixture.h"

#include "OgreWiiFileSystemArchive.h"
#include "OgreWiiFileSystemPlugin.h"
#include "OgreWiiTestRoot.h"

#include "OgreArchiveManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"

namespace
{
class WiiFileSystemPluginTest : public DiscTest::DiscFixture
{
protected:
    void SetUp() override
    {
        DiscFixture::SetUp();
        // The engine's singletons used by the test need a root.
        OgreWiiTest::Root();
        AddFile("Data/Common/Model.mesh", "mesh");
        AddFile("Data/Common/Sub/deep.material", "material");
        ASSERT_TRUE(DVDControlSetDiscRoot(m_root.string()));
    }
};

TEST_F(WiiFileSystemPluginTest, InstalledPluginServesFileSystemLocationsFromTheDisc)
{
    Ogre::ArchiveManager& archives = Ogre::ArchiveManager::getSingleton();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    {
        // A local object that the root refers to by pointer, so it has to be uninstalled before
        // this scope ends.
        Ogre::WiiFileSystemPlugin plugin;
        EXPECT_EQ("FileSystem", plugin.getName());
        Ogre::Root::getSingleton().installPlugin(&plugin);
        plugin.initialise(); // the root does it only when it is initialised with a window

        groups.createResourceGroup("DiscTest", false);
        groups.addResourceLocation("Data/Common", "FileSystem", "DiscTest", true);
        // The location above already loaded this name, so the manager answers with the archive the
        // group uses.
        Ogre::Archive* archive = archives.load("Data/Common", "FileSystem", true);
        EXPECT_NE(nullptr, dynamic_cast<Ogre::WiiFileSystemArchive*>(archive));
        // The engine's groups match names case-sensitively; the archive itself does not.
        EXPECT_TRUE(groups.resourceExists("DiscTest", "Model.mesh"));
        EXPECT_EQ("mesh", groups.openResource("Model.mesh", "DiscTest")->getAsString());
        EXPECT_EQ("mesh", archive->open("MODEL.MESH")->getAsString());
        EXPECT_EQ("material", groups.openResource("Sub/deep.material", "DiscTest")->getAsString());

        // The group goes while the plugin that serves its location is still installed.
        groups.destroyResourceGroup("DiscTest");
        Ogre::Root::getSingleton().uninstallPlugin(&plugin);
    }
    // The engine's own factory is back: a location of a host folder opens as before.
    Ogre::Archive* host = archives.load(m_root.string(), "FileSystem", true);
    EXPECT_EQ(nullptr, dynamic_cast<Ogre::WiiFileSystemArchive*>(host));
    EXPECT_TRUE(host->exists("Data/Common/Model.mesh"));
    archives.unload(host);
}
} // namespace
