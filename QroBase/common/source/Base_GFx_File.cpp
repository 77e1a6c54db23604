/*
 * Adapts an engine data stream to the kit's file interface. The length is taken once at
 * construction and bounds the later skips and seeks, while the position is always asked of the
 * stream. After Close the stream is gone, and reads, skips and seeks return 0.
 */
#include "Base_GFx_File.h"

#include "Sys_Debug.h"

namespace Base
{
namespace GFx
{
File::File(const Ogre::DataStreamPtr& stream)
    : m_stream(stream), m_length(stream ? static_cast<long long>(stream->size()) : 0)
{
    SYS_ASSERT(m_length, "Empty movie file");
}

const char* File::GetFilePath()
{
    return m_stream ? m_stream->getName().c_str() : "";
}

long long File::LTell()
{
    return m_stream ? static_cast<long long>(m_stream->tell()) : 0;
}

int File::Read(unsigned char* buffer, int numBytes)
{
    if (!m_stream || numBytes <= 0)
        return 0;
    // Near the end the stream delivers fewer bytes than requested, and that smaller count is
    // returned.
    return static_cast<int>(m_stream->read(buffer, static_cast<size_t>(numBytes)));
}

int File::SkipBytes(int numBytes)
{
    if (!m_stream)
        return 0;
    const long long position = LTell();
    // Shortens the step to stay inside the file and returns the distance really moved. At position
    // 90 of 100, a skip of 20 moves 10 and a skip of -200 moves -90.
    long long n = numBytes;
    if (position + n < 0)
        n = -position;
    else if (position + n > m_length)
        n = m_length - position;
    m_stream->skip(static_cast<long>(n));
    return static_cast<int>(n);
}

int File::BytesAvailable()
{
    return static_cast<int>(m_length - LTell());
}

long long File::LSeek(long long offset, int origin)
{
    if (!m_stream)
        return 0;
    long long target = 0;
    switch (origin)
    {
    case Seek_Set:
        target = offset;
        break;
    case Seek_Cur:
        target = LTell() + offset;
        break;
    case Seek_End:
        target = m_length + offset;
        break;
    default:
        target = 0;
        break;
    }
    if (target < 0)
        target = 0;
    else if (target > m_length)
        target = m_length - 1;
    m_stream->seek(static_cast<size_t>(target));
    return target;
}

bool File::Close()
{
    if (!m_stream)
        return false;
    // Gives up this object's share of the stream; a second Close returns false.
    m_stream.reset();
    return true;
}
} // namespace GFx
} // namespace Base
