/*
 * Sets up the resource group "Input" for the controller tests once, and takes it down before the
 * engine shuts down. Two good images and a truncated copy of the first are written to a temporary
 * folder, while a fourth file exists only in a custom archive whose stream delivers less than it
 * announces. The files are written first, then the archive factory is registered, and only then
 * are the group and its two locations added. Teardown goes the other way, from group to archive to
 * factory. What has to outlive a single test is kept in one Engine object.
 */
#include "Base_VCTestSupport.h"

#include "VC_ConfigurationWriter.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "OgreArchive.h"
#include "OgreArchiveFactory.h"
#include "OgreArchiveManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

namespace BaseVCTest
{
namespace
{
// A stream that announces more bytes than it delivers.
class ShortStream : public Ogre::DataStream
{
public:
    ShortStream(const Ogre::String& name, std::vector<unsigned char> bytes)
        : Ogre::DataStream(name), m_bytes(bytes)
    {
        // Announces 16 bytes more than there are, so a reader that asks for the full size gets 16
        // too few and can detect it.
        mSize = m_bytes.size() + 16;
    }
    size_t read(void* buf, size_t count) override
    {
        // Cut to what is left, so a read at the end returns 0 and copies nothing.
        const size_t n = std::min(count, m_bytes.size() - m_pos);
        std::memcpy(buf, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    void skip(long count) override { m_pos = size_t(long(m_pos) + count); }
    void seek(size_t pos) override { m_pos = pos; }
    size_t tell() const override { return m_pos; }
    bool eof() const override { return m_pos >= m_bytes.size(); }
    void close() override {}

private:
    std::vector<unsigned char> m_bytes;
    size_t m_pos = 0;
};

// An archive of one file whose stream reads short.
class ShortReadArchive : public Ogre::Archive
{
public:
    explicit ShortReadArchive(const Ogre::String& name) : Ogre::Archive(name, "QroShortRead") {}
    bool isCaseSensitive() const override { return true; }
    void load() override {}
    void unload() override {}
    Ogre::DataStreamPtr open(const Ogre::String& filename, bool) const override
    {
        // Any other name yields a null stream.
        return filename == SHORT_READ ? Ogre::DataStreamPtr(new ShortStream(filename, FileBytes(GOOD_A)))
                                      : Ogre::DataStreamPtr();
    }
    Ogre::StringVectorPtr list(bool, bool dirs) const override
    {
        Ogre::StringVectorPtr names(new Ogre::StringVector());
        // The archive has no folders, so a request for folders gets an empty list.
        if (!dirs)
            names->push_back(SHORT_READ);
        return names;
    }
    Ogre::FileInfoListPtr listFileInfo(bool, bool dirs) const override
    {
        Ogre::FileInfoListPtr infos(new Ogre::FileInfoList());
        if (!dirs)
        {
            Ogre::FileInfo info;
            info.archive = this;
            info.filename = info.basename = SHORT_READ;
            // The same 16 extra bytes as in ShortStream, so the listing and the opened stream
            // agree on the size.
            info.compressedSize = info.uncompressedSize = FileBytes(GOOD_A).size() + 16;
            infos->push_back(info);
        }
        return infos;
    }
    // Filters the result of list(), so a search for folders finds nothing here either.
    Ogre::StringVectorPtr find(const Ogre::String& pattern, bool r, bool dirs) const override
    {
        Ogre::StringVectorPtr all = list(r, dirs), found(new Ogre::StringVector());
        for (const Ogre::String& n : *all)
            if (Ogre::StringUtil::match(n, pattern))
                found->push_back(n);
        return found;
    }
    Ogre::FileInfoListPtr findFileInfo(const Ogre::String& pattern, bool r, bool dirs) const override
    {
        Ogre::FileInfoListPtr all = listFileInfo(r, dirs), found(new Ogre::FileInfoList());
        for (const Ogre::FileInfo& i : *all)
            if (Ogre::StringUtil::match(i.filename, pattern))
                found->push_back(i);
        return found;
    }
    bool exists(const Ogre::String& filename) const override { return filename == SHORT_READ; }
    time_t getModifiedTime(const Ogre::String&) const override { return 0; }
};

// The location of the short-read archive in group "Input".
const char* const SHORT_READ_LOCATION = "short";

class ShortReadArchiveFactory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override
    {
        // Must equal the type given to the ShortReadArchive constructor and to
        // addResourceLocation, because Ogre picks the factory by this string.
        static const Ogre::String type = "QroShortRead";
        return type;
    }
    Ogre::Archive* createInstance(const Ogre::String& name, bool) override
    {
        return new ShortReadArchive(name);
    }
    void destroyInstance(Ogre::Archive* archive) override { delete archive; }
};

// Has to give the same image on every call: FileBytes builds it again to compare with what was
// written to disk.
ConfigurationWriter PlayerWriter()
{
    ConfigurationWriter w;
    Slot a;
    a.deviceID = 1;
    a.objectID = 6;
    Slot x;
    x.deviceID = 11;
    x.objectID = 1;
    w.buttons.push_back({10, "fire", VC_ONE / 2, {a}});
    w.axes.push_back({20, "aim", 0, -VC_ONE, VC_ONE, 0, 0, {x}});
    return w;
}

// Describes its controller in text and lets Parse fill the writer, where PlayerWriter fills the
// structures itself.
ConfigurationWriter MouseWriter()
{
    ConfigurationWriter w;
    std::string error;
    w.Parse("button 3 left threshold 0.5 slots 1:6\n"
            "button 4 right threshold 0.5 slots 1:7\n"
            "axis 1 x deadzone 0 min -1 max 1 slots 11:1\n"
            "axis 2 y deadzone 0 min -1 max 1 slots 11:2\n",
            "mouse", &error);
    return w;
}

// What this fixture added to the program's engine, released after the last test.
struct Engine
{
    // The archive manager is handed only the raw pointer, so the factory must live here until its
    // last archive is destroyed.
    std::unique_ptr<ShortReadArchiveFactory> shortReads;
    std::string folder;
    bool groupReady = false;
};

Engine& TheEngine()
{
    static Engine engine;
    return engine;
}

void ReleaseInputGroup()
{
    Engine& e = TheEngine();
    // The group goes first because it refers to the archives in its locations.
    if (e.groupReady)
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Input");
    e.groupReady = false;
    // The engine's archive manager must hold no archive of this factory once it is gone.
    Ogre::ArchiveManager::getSingleton().unload(SHORT_READ_LOCATION);
    // Last, since unloading the archive above still calls destroyInstance on the factory.
    e.shortReads.reset();
}
} // namespace

void RequireInputGroup()
{
    Engine& e = TheEngine();
    // Lets every test call this without knowing whether another one came first.
    if (e.groupReady)
        return;
    OgreWiiTest::Root();
    // The release uses Ogre's singletons, so it has to run while the engine still exists.
    OgreWiiTest::BeforeShutdown(ReleaseInputGroup);
    e.folder = OgreWiiTest::MakeTempFolder("vc_input");
    QroTest::WriteFile(e.folder + "/" + GOOD_A, PlayerWriter().Build());
    QroTest::WriteFile(e.folder + "/" + GOOD_B, MouseWriter().Build());
    std::vector<uint8_t> truncated = PlayerWriter().Build();
    // Only the last 8 bytes are missing: the beginning is intact and the file can be read in full,
    // but the image in it is incomplete.
    truncated.resize(truncated.size() - 8);
    QroTest::WriteFile(e.folder + "/" + TRUNCATED, truncated);

    e.shortReads.reset(new ShortReadArchiveFactory());
    // Has to come before addResourceLocation, which needs a factory for the type "QroShortRead".
    Ogre::ArchiveManager::getSingleton().addArchiveFactory(e.shortReads.get());
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.createResourceGroup("Input");
    groups.addResourceLocation(e.folder, "FileSystem", "Input");
    groups.addResourceLocation(SHORT_READ_LOCATION, "QroShortRead", "Input");
    // Set last, so the group counts as ready only once both locations are in it.
    e.groupReady = true;
}

// The good images are built anew and need no file on disk. Other names are read from the temporary
// folder; of the group's files, only the truncated one is fetched that way.
std::vector<unsigned char> FileBytes(const std::string& name)
{
    if (name == GOOD_A)
        return PlayerWriter().Build();
    if (name == GOOD_B)
        return MouseWriter().Build();
    const std::string bytes = QroTest::ReadFile(TheEngine().folder + "/" + name);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::vector<std::string> InputFiles()
{
    Ogre::StringVectorPtr names =
        Ogre::ResourceGroupManager::getSingleton().listResourceNames("Input", false);
    return std::vector<std::string>(names->begin(), names->end());
}
} // namespace BaseVCTest
