// A read-only kit file over an engine data stream. Reads and seeks stay within 0..length.
#pragma once

#include "OgreDataStream.h"

#include "movie/movie.h"

namespace Base
{
namespace GFx
{
class File : public GFile
{
public:
    // The stream must not be empty (reported).
    explicit File(const Ogre::DataStreamPtr& stream);

    const char* GetFilePath() override;
    bool IsValid() override { return bool(m_stream); }
    bool IsWritable() override { return false; }
    int Tell() override { return static_cast<int>(LTell()); }
    long long LTell() override;
    int GetLength() override { return static_cast<int>(m_length); }
    long long LGetLength() override { return m_length; }
    int GetErrorCode() override { return 0; }
    int Write(const unsigned char*, int) override { return -1; }
    int Read(unsigned char* buffer, int numBytes) override;
    int SkipBytes(int numBytes) override;
    int BytesAvailable() override;
    bool Flush() override { return false; }
    int Seek(int offset, int origin = Seek_Set) override { return static_cast<int>(LSeek(offset, origin)); }
    long long LSeek(long long offset, int origin = Seek_Set) override;
    bool ChangeSize(int) override { return false; }
    int CopyFromStream(GFile*, int) override { return -1; }
    bool Close() override;

private:
    Ogre::DataStreamPtr m_stream; // null after Close
    long long m_length;
};
} // namespace GFx
} // namespace Base
