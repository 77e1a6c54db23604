/*
 * Exercises disc archives three ways: straight from the factory, through the engine's resource
 * groups with the plug-in installed, and through a scene on the sample disc. The fixture builds
 * one image in memory from a fixed member list and adds it to its disc; list and image then supply
 * the expected names, sizes and bytes. Damaged files are copies of that image, cut short or
 * overwritten in one place. Archives made by an installed plug-in are released before it is
 * uninstalled.
 */
#include "DiscFixture.h"
#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "OgreMaxScene.h"
#include "OgreWiiArchiveFactorySwap.h"
#include "OgreWiiArchiverArchive.h"
#include "OgreWiiArchiverArchiveFactory.h"
#include "OgreWiiArchiverPlugin.h"
#include "arc/arc_control.h"

#include "OgreArchiveManager.h"
#include "OgreEntity.h"
#include "OgreMaterialManager.h"
#include "OgreMesh.h"
#include "OgreMeshManager.h"
#include "OgreSubMesh.h"
#include "OgreResourceGroupManager.h"
#include "OgreSubEntity.h"
#include "OgreTechnique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <unistd.h>

namespace
{
using DiscTest::DiscFixture;

std::vector<u8> Bytes(const std::string& text)
{
    return std::vector<u8>(text.begin(), text.end());
}

// Goes by iterators, not as a C string, so the zero bytes inside an image survive the trip into a
// disc file.
std::string Text(const std::vector<u8>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Members of the archives in these tests: files at the root, a zero-length one, and a folder
// with a sub-folder.
const std::vector<ARCControlMember>& Members()
{
    // The order decides the node numbers the corruption test relies on: folders get nodes too, so
    // the image holds root 0, Model.mesh 1, readme.txt 2, empty.txt 3, Sub 4, deep.material 5,
    // More 6 and notes.txt 7.
    static const std::vector<ARCControlMember> members = {
        {"Model.mesh", Bytes("mesh bytes")},
        {"readme.txt", Bytes("read me")},
        {"empty.txt", {}},
        {"Sub/deep.material", Bytes("material text")},
        {"Sub/More/notes.txt", Bytes(DiscTest::Pattern(1000))},
    };
    return members;
}

class WiiArchiverTest : public DiscFixture
{
protected:
    void SetUp() override
    {
        DiscFixture::SetUp();
        ARCControlReset();
        OgreWiiTest::Root();
        m_image = ARCControlMakeImage(Members());
        AddFile("Data/pack.arc", Text(m_image));
    }

    // The factory without the plug-in: one archive on a disc file.
    std::unique_ptr<Ogre::Archive> Make(const std::string& path)
    {
        // The archive manager is bypassed, so load has to be called here to set up the handle; the
        // unique_ptr's delete does the same as destroyInstance.
        std::unique_ptr<Ogre::Archive> archive(m_factory.createInstance(path, true));
        archive->load();
        return archive;
    }

    // Listings are compared in byte order, so the tests do not depend on the order of nodes in the
    // image; capitals come first, which puts Sub/More before Sub/deep.
    static std::vector<std::string> Sorted(const Ogre::StringVectorPtr& names)
    {
        std::vector<std::string> sorted(names->begin(), names->end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

    std::vector<u8> m_image;
    Ogre::WiiArchiverArchiveFactory m_factory;
};

TEST_F(WiiArchiverTest, TheImageIsTheWholeFileZeroPaddedOnAnAlignedBlock)
{
    InsertDisc();
    auto archive = Make("Data/pack.arc");
    const auto* arc = static_cast<Ogre::WiiArchiverArchive*>(archive.get());
    EXPECT_EQ("Zip", archive->getType());
    EXPECT_EQ("Data/pack.arc", archive->getName());
    EXPECT_FALSE(archive->isCaseSensitive());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(arc->getImage()) % 32);
    // Rounds up to a multiple of 32: 100 bytes would give 131 / 32 = 4 blocks, 128 bytes, while
    // 128 stays 128 and leaves the padding loop below nothing to check.
    EXPECT_EQ((m_image.size() + 31) / 32 * 32, arc->getImageSize());
    EXPECT_EQ(0, std::memcmp(arc->getImage(), m_image.data(), m_image.size()));
    for (size_t i = m_image.size(); i < arc->getImageSize(); ++i)
        EXPECT_EQ(0, arc->getImage()[i]) << i;
}

TEST_F(WiiArchiverTest, ListsAndFindsMembersWithPatterns)
{
    InsertDisc();
    auto archive = Make("Data/pack.arc");
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"Model.mesh", "Sub/More/notes.txt", "Sub/deep.material", "empty.txt", "readme.txt"}),
              Sorted(archive->list()));
    EXPECT_EQ((V{"Model.mesh", "empty.txt", "readme.txt"}), Sorted(archive->list(false)));
    // Asking for folders adds Sub to the root's files instead of replacing them; Sub/More stays
    // out because the listing does not descend.
    EXPECT_EQ((V{"Model.mesh", "Sub", "empty.txt", "readme.txt"}), Sorted(archive->list(false, true)));
    EXPECT_EQ((V{"Sub/More/notes.txt", "empty.txt", "readme.txt"}), Sorted(archive->find("*.txt")));
    EXPECT_EQ((V{"Sub/More/notes.txt"}), Sorted(archive->find("Sub/*.txt")));
    EXPECT_EQ((V{"Sub/deep.material"}), Sorted(archive->find("Sub/*.material", false)));
    EXPECT_EQ((V{}), Sorted(archive->find("*.MESH"))) << "masks match case-sensitively";

    Ogre::FileInfoListPtr infos = archive->findFileInfo("Sub/*");
    ASSERT_EQ(2u, infos->size());
    std::sort(infos->begin(), infos->end(),
              [](const Ogre::FileInfo& a, const Ogre::FileInfo& b) { return a.filename < b.filename; });
    EXPECT_EQ("Sub/More/notes.txt", (*infos)[0].filename);
    EXPECT_EQ("Sub/More/", (*infos)[0].path);
    EXPECT_EQ("notes.txt", (*infos)[0].basename);
    EXPECT_EQ(1000u, (*infos)[0].uncompressedSize);
    EXPECT_EQ(1000u, (*infos)[0].compressedSize);
    EXPECT_EQ(archive.get(), (*infos)[0].archive);
    EXPECT_EQ(13u, (*infos)[1].uncompressedSize);
    EXPECT_EQ(5u, archive->listFileInfo()->size());
    EXPECT_EQ(0, ARCControlGetOpenFileCount());

    // A mask that matches nothing gives an empty list, as *.MESH did above, but a folder that does
    // not exist is an error.
    EXPECT_THROW(archive->find("Missing/*"), Ogre::FileNotFoundException);
}

TEST_F(WiiArchiverTest, ExistsInAnyLetterCase)
{
    InsertDisc();
    auto archive = Make("Data/pack.arc");
    // Besides letter case, the table fixes what is no match: a name without its extension, a
    // member without its folder, and a path with a parent step, although readme.txt does exist at
    // the root.
    const struct
    {
        const char* name;
        bool exists;
    } cases[] = {{"Model.mesh", true},
                 {"model.MESH", true},
                 {"SUB/DEEP.MATERIAL", true},
                 {"sub/more/Notes.txt", true},
                 {"Sub", true},
                 {"Model", false},
                 {"deep.material", false},
                 {"Sub/../readme.txt", false},
                 {"missing.txt", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.exists, archive->exists(c.name)) << c.name;
}

TEST_F(WiiArchiverTest, MembersOpenAsStreamsOverTheImageAndCloseTheirFile)
{
    InsertDisc();
    auto archive = Make("Data/pack.arc");
    const auto* arc = static_cast<Ogre::WiiArchiverArchive*>(archive.get());
    Ogre::DataStreamPtr empty = archive->open("EMPTY.TXT");
    EXPECT_EQ("EMPTY.TXT", empty->getName());
    EXPECT_EQ(0u, empty->size());
    EXPECT_TRUE(empty->eof());
    char byte;
    EXPECT_EQ(0u, empty->read(&byte, 1));
    EXPECT_EQ(0, ARCControlGetOpenFileCount()) << "a zero-length member leaves no file open";

    Ogre::DataStreamPtr first = archive->open("Sub/More/notes.txt");
    Ogre::DataStreamPtr second = archive->open("sub/more/notes.txt");
    // Both streams are still alive here: the arc file is closed within open, and the streams need
    // only the image.
    EXPECT_EQ(0, ARCControlGetOpenFileCount());
    auto* memory = dynamic_cast<Ogre::MemoryDataStream*>(first.get());
    ASSERT_NE(nullptr, memory);
    EXPECT_GE(memory->getPtr(), arc->getImage()) << "no copy: the stream reads the image";
    EXPECT_LE(memory->getPtr() + 1000, arc->getImage() + arc->getImageSize());

    char a[600], b[300];
    ASSERT_EQ(600u, first->read(a, sizeof a));
    ASSERT_EQ(300u, second->read(b, sizeof b));
    const std::string pattern = DiscTest::Pattern(1000);
    EXPECT_EQ(pattern.substr(0, 600), std::string(a, 600));
    EXPECT_EQ(pattern.substr(0, 300), std::string(b, 300));
    // Asks for 600 with 400 left, so the read comes back short; the second stream keeps its own
    // position, 300, throughout.
    EXPECT_EQ(400u, first->read(a, sizeof a));
    EXPECT_EQ(pattern.substr(600), std::string(a, 400));
    EXPECT_EQ(300u, second->tell());

    EXPECT_THROW(archive->open("absent.mesh"), Ogre::FileNotFoundException);
    EXPECT_THROW(archive->open("Sub"), Ogre::FileNotFoundException);
}

TEST_F(WiiArchiverTest, AMissingArchiveFileIsNotFound)
{
    InsertDisc();
    // The disc root's open throws before an archive is constructed, so this is the disc's
    // exception and not the archive's.
    EXPECT_THROW(m_factory.createInstance("Data/absent.arc", true), Ogre::FileNotFoundException);
}

// Every offset at which a field of the image begins or ends.
std::vector<size_t> FieldBoundaries(const std::vector<u8>& image)
{
    // Image fields are big-endian; assembling them byte by byte gives the same value on a host of
    // either byte order.
    auto u32At = [&](size_t at) {
        return (u32(image[at]) << 24) | (u32(image[at + 1]) << 16) | (u32(image[at + 2]) << 8) |
               image[at + 3];
    };
    std::vector<size_t> cuts = {0, 4, 8, 12, ARC_HEADER_SIZE};
    const u32 nodes = u32At(12);
    for (u32 i = 0; i < nodes; ++i)
    {
        const size_t at = ARC_HEADER_SIZE + i * ARC_NODE_SIZE;
        // A node is three words: type and name offset, then data offset and length for a file, or
        // parent index and end index for a folder.
        cuts.insert(cuts.end(), {at + 4, at + 8, at + 12});
        // The top bit marks a folder, whose words are no data range. Zero-length files are left
        // out too: with no last byte, offset + 0 - 1 would point before their data.
        if (!(u32At(at) & 0x80000000u) && u32At(at + 8))
            cuts.insert(cuts.end(), {u32At(at + 4), u32At(at + 4) + u32At(at + 8) - 1});
    }
    const size_t names = ARC_HEADER_SIZE + nodes * ARC_NODE_SIZE;
    cuts.insert(cuts.end(), {names + 4, names + 4 + u32At(names) - 1, names + 4 + u32At(names)});
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

void PutU32(std::vector<u8>& image, size_t at, u32 v)
{
    image[at] = u8(v >> 24);
    image[at + 1] = u8(v >> 16);
    image[at + 2] = u8(v >> 8);
    image[at + 3] = u8(v);
}

TEST_F(WiiArchiverTest, TruncatedAndCorruptImagesAreRefusedNamingTheFile)
{
    const std::vector<size_t> cuts = FieldBoundaries(m_image);
    ASSERT_GT(cuts.size(), 20u);
    // The number is the length kept: 0 gives an empty file, and a cut on a member's last byte
    // drops that byte and all after it.
    for (size_t cut : cuts)
        AddFile("cut/" + std::to_string(cut) + ".arc",
                Text(std::vector<u8>(m_image.begin(), m_image.begin() + cut)));

    // These positions hold only for the order in Members(); a change there would make the damage
    // below hit other fields.
    const size_t node1 = ARC_HEADER_SIZE + ARC_NODE_SIZE;       // "Model.mesh"
    const size_t subNode = ARC_HEADER_SIZE + 4 * ARC_NODE_SIZE; // the folder "Sub"
    const size_t names = ARC_HEADER_SIZE + 8 * ARC_NODE_SIZE;   // root, 3 files, Sub, 1 file, More, 1 file
    // Several values sit just past a limit or wrap. "mesh bytes" is 10 bytes long, so starting it
    // at size - 4 runs 6 bytes past the end; the length 0xFFFFFFF0 added to its offset in 32 bits
    // lands 16 bytes before it, which a check of the sum alone would accept. Sub's end index 9
    // passes the root's 8 nodes, and 4 is Sub itself. Its parent is node 0; node 2 is a file.
    const struct
    {
        const char* name;
        std::function<void(std::vector<u8>&)> damage;
    } corruptions[] = {
        {"magic", [](std::vector<u8>& i) { i[0] = 'Z'; }},
        {"version", [](std::vector<u8>& i) { PutU32(i, 4, 2); }},
        {"length past the file", [](std::vector<u8>& i) { PutU32(i, 8, u32(i.size() + 1)); }},
        {"no nodes", [](std::vector<u8>& i) { PutU32(i, 12, 0); }},
        {"huge node count", [](std::vector<u8>& i) { PutU32(i, 12, 0xFFFFFFFFu); }},
        {"name table past the end", [&](std::vector<u8>& i) { PutU32(i, names, 0x7FFFFFFFu); }},
        {"name outside the table", [&](std::vector<u8>& i) { PutU32(i, node1, 0x00FFFFFFu); }},
        {"name table not terminated",
         [&](std::vector<u8>& i)
         {
             // The low two bytes of the length word are enough for a table this small. Its last
             // byte is the zero that ends the final name; without it that name would run on past
             // the table.
             const size_t length = (u32(i[names + 2]) << 8) | i[names + 3];
             i[names + 4 + length - 1] = 'x';
         }},
        {"member past the end", [&](std::vector<u8>& i) { PutU32(i, node1 + 4, u32(i.size() - 4)); }},
        {"member length wraps", [&](std::vector<u8>& i) { PutU32(i, node1 + 8, 0xFFFFFFF0u); }},
        {"root is a file", [](std::vector<u8>& i) { i[ARC_HEADER_SIZE] = 0; }},
        {"folder reaches past its parent", [&](std::vector<u8>& i) { PutU32(i, subNode + 8, 9); }},
        {"folder ends before itself", [&](std::vector<u8>& i) { PutU32(i, subNode + 8, 4); }},
        {"folder with a wrong parent", [&](std::vector<u8>& i) { PutU32(i, subNode + 4, 2); }},
        {"empty name", [&](std::vector<u8>& i) { PutU32(i, node1, 0); }},
    };
    ASSERT_EQ(0x80000000u, (u32(m_image[subNode]) << 24) & 0x80000000u) << "node 4 is the folder Sub";
    for (const auto& c : corruptions)
    {
        std::vector<u8> image = m_image;
        c.damage(image);
        AddFile(std::string("bad/") + c.name + ".arc", Text(image));
    }
    InsertDisc();

    Ogre::WiiArchiverPlugin plugin;
    OgreWiiTest::Root().installPlugin(&plugin);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("ArchiveCuts", false);
    groups.addResourceLocation("Data/pack.arc", "Zip", "ArchiveCuts");
    auto archiveCount = []
    {
        auto archives = Ogre::ArchiveManager::getSingleton().getArchiveIterator();
        return std::distance(archives.begin(), archives.end());
    };
    const auto archivesBefore = archiveCount();

    auto refused = [&](const std::string& path)
    {
        try
        {
            groups.addResourceLocation(path, "Zip", "ArchiveCuts");
        }
        catch (const Ogre::Exception& e)
        {
            // The message has to name the file; an exception of another type is not caught here
            // and fails the test.
            EXPECT_NE(std::string::npos, e.getDescription().find(path)) << e.getDescription();
            return true;
        }
        return false;
    };
    for (size_t cut : cuts)
        EXPECT_TRUE(refused("cut/" + std::to_string(cut) + ".arc")) << "cut at " << cut;
    for (const auto& c : corruptions)
        EXPECT_TRUE(refused(std::string("bad/") + c.name + ".arc")) << c.name;

    // The location added before them serves as it did; no refused archive was kept.
    EXPECT_EQ(1u, groups.getResourceLocationList("ArchiveCuts").size());
    EXPECT_TRUE(groups.resourceExists("ArchiveCuts", "readme.txt"));
    EXPECT_EQ("read me", groups.openResource("readme.txt", "ArchiveCuts")->getAsString());
    EXPECT_EQ(archivesBefore, archiveCount());

    groups.destroyResourceGroup("ArchiveCuts");
    OgreWiiTest::Root().uninstallPlugin(&plugin);
}

TEST_F(WiiArchiverTest, ThePluginSwapsTheZipFactoryInAndBack)
{
    InsertDisc();
    auto peek = []
    {
        // Taking the factory out leaves the slot null until the next line puts it back, so nothing
        // may load a Zip archive in between.
        Ogre::ArchiveFactory* current = Ogre::Wii::swapArchiveFactory("Zip", nullptr);
        Ogre::Wii::swapArchiveFactory("Zip", current);
        return current;
    };
    Ogre::ArchiveFactory* engine = peek();
    // Two null results would compare equal below and prove nothing.
    ASSERT_NE(nullptr, engine);
    {
        Ogre::WiiArchiverPlugin plugin;
        EXPECT_EQ("Archiver", plugin.getName());
        OgreWiiTest::Root().installPlugin(&plugin);
        EXPECT_NE(engine, peek());
        EXPECT_EQ("Zip", peek()->getType());
        Ogre::Archive* archive = Ogre::ArchiveManager::getSingleton().load("Data/pack.arc", "Zip", true);
        EXPECT_NE(nullptr, dynamic_cast<Ogre::WiiArchiverArchive*>(archive));
        EXPECT_EQ("mesh bytes", archive->open("model.mesh")->getAsString());
        // Unloading goes through the factory registered for the type, so it has to happen before
        // the engine's own factory is back.
        Ogre::ArchiveManager::getSingleton().unload(archive);
        OgreWiiTest::Root().uninstallPlugin(&plugin);
        EXPECT_EQ(engine, peek());
    }
    // The plug-in's destructor has run uninstall a second time by now; with its factory already
    // gone it must leave the slot alone.
    EXPECT_EQ(engine, peek());
}

// The sample disc's scene lists its archive file as a "Zip" location and takes its crate's mesh
// and material from it.
TEST_F(WiiArchiverTest, TheSampleScenesMeshIsServedFromItsZipLocation)
{
    const std::string& disc = QroTest::SampleDisc();
    ASSERT_TRUE(DVDControlSetDiscRoot(disc));
    DVDInit();

    Ogre::WiiArchiverPlugin plugin;
    OgreWiiTest::Root().installPlugin(&plugin);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("ArchiveScene", false);

    // Scene files name their locations relative to the scene's folder, on the disc.
    char previous[4096];
    // The working directory belongs to the whole process, so it is saved here and put back right
    // after the load for the tests that follow.
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(disc.c_str()));
    OgreMax::OgreMaxScene scene;
    scene.Load("Data/Samples/archive.scene", nullptr, 0, OgreWiiTest::SceneManager(), nullptr, nullptr,
               "ArchiveScene");
    ASSERT_EQ(0, chdir(previous));

    // The scene's own folder comes as well; the crate is only in the archive.
    Ogre::Archive* zip = nullptr;
    for (const auto& location : groups.getResourceLocationList("ArchiveScene"))
    {
        if (location.archive->getType() == "Zip")
            zip = location.archive;
        else
            EXPECT_FALSE(location.archive->exists("crate.mesh")) << location.archive->getName();
    }
    ASSERT_NE(nullptr, zip);
    EXPECT_EQ("Data/Samples/samples.arc", zip->getName());
    EXPECT_NE(nullptr, dynamic_cast<Ogre::WiiArchiverArchive*>(zip));
    EXPECT_TRUE(zip->exists("crate.mesh"));
    Ogre::Entity* crate = OgreWiiTest::SceneManager()->getEntity("crate_box");
    EXPECT_TRUE(crate->getMesh()->isLoaded());
    EXPECT_EQ(12u * 3, crate->getMesh()->getSubMesh(0)->indexData->indexCount);
    EXPECT_EQ("ArchiveScene", crate->getMesh()->getGroup());
    Ogre::MaterialPtr material = crate->getSubEntity(0)->getMaterial();
    EXPECT_EQ("Samples/Crate", material->getName());
    EXPECT_EQ("ArchiveScene", material->getGroup());
    // A pass that sets no diffuse colour has red 1, so 0.7 shows that the material's own values
    // were read.
    EXPECT_FLOAT_EQ(0.7f, material->getTechnique(0)->getPass(0)->getDiffuse().r);
    EXPECT_TRUE(groups.resourceExists("ArchiveScene", "notes/readme.txt"));
    EXPECT_EQ(0u, groups.openResource("empty.txt", "ArchiveScene")->size());

    // Taken down in the reverse order of setup: the crate uses the group's mesh and material, and
    // the group's archive came from the plug-in's factory.
    scene.Destroy();
    groups.destroyResourceGroup("ArchiveScene");
    OgreWiiTest::Root().uninstallPlugin(&plugin);
}
} // namespace
