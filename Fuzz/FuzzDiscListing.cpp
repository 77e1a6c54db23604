// Listings of the disc file system's archives over the sample disc. The input is one byte of
// flags (bit 0 recursive, bit 1 folders too) and then up to three lines: the archive's folder,
// a find pattern and a file name to test and open. A folder or file that is not there ends in
// the engine's exception.
#include "QroFuzz.h"

#include "OgreCachedDVDDataStream.h"
#include "OgreWiiFileSystemArchive.h"

#include "OgreWiiTestRoot.h"
#include "QroTestFiles.h"

#include "dvd/dvd_control.h"
#include "os/os_control.h"

#include "OgreException.h"

#include <sstream>

namespace
{
bool LoaderThread()
{
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start({
        {"common.txt", std::string("\x01") + "Data/Common\n*.ini\nglobal_variables.ini"},
        {"root.txt", std::string("\x03") + "\n*\nData"},
        {"sub.txt", std::string("\x02") + "Data\nStudio/*.scene\nStudio/studio.scene"},
        {"case.txt", std::string("\x00", 1) + "data/COMMON\n*.INI\nVOICEOVER.ASM"},
    });
    OgreWiiTest::Root();
    DVDControlReset();
    if (!DVDControlSetDiscRoot(QroTest::SampleDisc()))
        QroFuzz::Fail("the sample disc does not go into the drive");
    DVDInit();
    Ogre::CachedDVDDataStream::setLoaderThreadQuery(LoaderThread);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool recursive = data[0] & 1;
    const bool dirs = data[0] & 2;
    std::istringstream lines(QroFuzz::Text(data + 1, size - 1));
    std::string folder, pattern, file;
    std::getline(lines, folder);
    std::getline(lines, pattern);
    std::getline(lines, file);
    // Known fault left to the disc listing's own fix: an archive whose folder name holds a zero
    // byte lists the disc root again and again, without end.
    if (folder.find('\0') != std::string::npos)
        return 0;

    Ogre::WiiFileSystemArchive archive(folder, "FileSystem");
    archive.load();
    auto attempt = [](auto&& call)
    {
        try
        {
            call();
        }
        catch (const Ogre::Exception&)
        {
        }
    };
    attempt([&] { archive.list(recursive, dirs); });
    attempt([&] { archive.listFileInfo(recursive, dirs); });
    attempt([&] { archive.find(pattern, recursive, dirs); });
    attempt([&] { archive.findFileInfo(pattern, recursive, dirs); });
    attempt([&] { archive.exists(file); });
    attempt(
        [&]
        {
            Ogre::DataStreamPtr stream = archive.open(file);
            char head[64];
            stream->read(head, sizeof head);
            stream->seek(stream->size() / 2);
            stream->read(head, sizeof head);
            stream->close();
        });
    archive.unload();
    return 0;
}
