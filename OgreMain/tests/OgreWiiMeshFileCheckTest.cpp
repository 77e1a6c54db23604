// The mesh file check on the sample disc's box: whole it passes and leaves the stream at its
// start; cut short anywhere past its first byte it fails naming the file; files it cannot follow
// are left to the engine's serializer.
#include "OgreWiiMeshFileCheck.h"
#include "QroTestFiles.h"

#include <OgreDataStream.h>
#include <OgreException.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
Ogre::DataStreamPtr MeshStream(const std::string& bytes)
{
    auto stream = std::make_shared<Ogre::MemoryDataStream>(bytes.size());
    if (!bytes.empty())
        std::memcpy(stream->getPtr(), bytes.data(), bytes.size());
    return stream;
}

std::string SampleBox()
{
    return QroTest::ReadFile(QroTest::SampleDisc() + "/Data/Studio/studio_box.mesh");
}

TEST(MeshFileCheckTest, AWholeFilePassesAndIsReadFromItsStart)
{
    const std::string box = SampleBox();
    ASSERT_GT(box.size(), 64u);
    Ogre::DataStreamPtr stream = MeshStream(box);
    EXPECT_NO_THROW(Ogre::Wii::MeshFileCheck::checkChunks("studio_box.mesh", *stream));
    EXPECT_EQ(0u, stream->tell());
}

TEST(MeshFileCheckTest, AFileCutShortFailsNamingIt)
{
    const std::string box = SampleBox();
    const size_t versionEnd = box.find('\n') + 1;
    // Nothing, inside the header id, the version line, the chunk header, the chunk, one byte short.
    for (size_t kept : {size_t(0), size_t(1), size_t(2), versionEnd - 1, versionEnd + 3, versionEnd + 6, box.size() / 2,
                        box.size() - 1})
    {
        Ogre::DataStreamPtr stream = MeshStream(box.substr(0, kept));
        try
        {
            Ogre::Wii::MeshFileCheck::checkChunks("studio_box.mesh", *stream);
            ADD_FAILURE() << "kept " << kept << " bytes";
        }
        catch (const Ogre::InvalidParametersException& e)
        {
            EXPECT_NE(e.getDescription().find("mesh file 'studio_box.mesh' is cut short"), std::string::npos)
                << e.getDescription();
            EXPECT_NE(e.getDescription().find("the file ends after " + std::to_string(kept) + " bytes"),
                      std::string::npos)
                << e.getDescription();
        }
    }
}

TEST(MeshFileCheckTest, FilesItCannotFollowAreLeftToTheSerializer)
{
    const std::string box = SampleBox();
    std::string older = box;
    const std::string version = "[MeshSerializer_v1.100]";
    ASSERT_EQ(2u, older.find(version));
    older.replace(2, version.size(), "[MeshSerializer_v1.41]");
    const std::string cases[] = {
        "not a mesh file at all",
        older.substr(0, older.size() / 2), // chunk lengths of that version are not exact
    };
    for (const std::string& bytes : cases)
    {
        Ogre::DataStreamPtr stream = MeshStream(bytes);
        EXPECT_NO_THROW(Ogre::Wii::MeshFileCheck::checkChunks("x.mesh", *stream)) << bytes.size();
        EXPECT_EQ(0u, stream->tell());
    }
}
} // namespace
