// A vertex buffer the graphics processor reads in place: dynamic ones in main memory, static
// ones in the second arena, the data 32-byte aligned. A lock that may write waits until the
// processor has passed the last draw that read the buffer.
#pragma once

#include <OgreHardwareVertexBuffer.h>

namespace Ogre
{
class GXHardwareVertexBuffer : public HardwareVertexBuffer
{
public:
    // Slack the console's allocation adds past the data.
    static constexpr size_t SLACK = 128;

    GXHardwareVertexBuffer(HardwareBufferManagerBase* manager, size_t vertexSize, size_t numVertices,
                           HardwareBuffer::Usage usage);
    ~GXHardwareVertexBuffer();

    void readData(size_t offset, size_t length, void* dest) override;
    void writeData(size_t offset, size_t length, const void* source,
                   bool discardWholeBuffer = false) override;

    // A draw read the buffer; its token is what the next writer waits for. Main thread.
    void touch(uint16 token)
    {
        mLastToken = token;
        mTouched = 1;
    }
    uint8* getDataPtr(size_t offset) const { return mpAligned + offset; }
    bool inSecondArena() const { return !mDynamic; }

protected:
    void* lockImpl(size_t offset, size_t length, LockOptions options) override;
    void unlockImpl() override;

private:
    uint8* mpData;
    uint8* mpAligned;
    bool mDynamic;
    uint16 mLastToken;
    int mTouched;
};
} // namespace Ogre
