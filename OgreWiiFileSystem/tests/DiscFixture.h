// A temporary disc for the file-system tests: a host folder put in the drive stand-in.
#pragma once

#include "OgreCachedDVDDataStream.h"
#include "QroTestFiles.h"
#include "dvd/dvd_control.h"
#include "os/os_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace DiscTest
{
// Byte i of a patterned file: never the drive's past-the-end fill, and not periodic in 4.
inline unsigned char PatternByte(size_t i)
{
    return static_cast<unsigned char>((i * 7 + i / 251) % 211);
}

inline std::string Pattern(size_t length)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(PatternByte(i));
    return bytes;
}

inline bool LoaderThreadYes()
{
    return true;
}
inline bool LoaderThreadNo()
{
    return false;
}

class DiscFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        DVDControlReset();
        m_folder.reset(new QroTest::TempFolder("disc"));
        m_root = m_folder->Path();
        // Reads in these tests stand for the loader thread's unless a test says otherwise.
        Ogre::CachedDVDDataStream::setLoaderThreadQuery(LoaderThreadYes);
    }
    void TearDown() override
    {
        Ogre::CachedDVDDataStream::setLoaderThreadQuery(nullptr);
        DVDControlReset();
        m_folder.reset();
    }

    void AddFile(const std::string& discPath, const std::string& bytes)
    {
        QroTest::WriteFile((m_root / discPath).string(), bytes);
    }

    // Files must be added first: the disc is indexed when it goes into the drive.
    void InsertDisc()
    {
        ASSERT_TRUE(DVDControlSetDiscRoot(m_root.string()));
        DVDInit();
        Ogre::CachedDVDDataStream::invalidateCache();
    }

    std::unique_ptr<QroTest::TempFolder> m_folder;
    std::filesystem::path m_root;
};
} // namespace DiscTest
