// A 16-bit index buffer in the second arena, read in place by the graphics processor. Writes
// mark it changed so that display lists recorded from it are rebuilt.
#pragma once

#include <OgreHardwareIndexBuffer.h>

namespace Ogre
{
class GXHardwareIndexBuffer : public HardwareIndexBuffer
{
public:
    // Only 16-bit indices can be drawn: a 32-bit request throws the engine's
    // invalid-parameters exception.
    GXHardwareIndexBuffer(HardwareBufferManagerBase* manager, IndexType type, size_t numIndexes,
                          HardwareBuffer::Usage usage);
    ~GXHardwareIndexBuffer();

    void readData(size_t offset, size_t length, void* dest) override;
    void writeData(size_t offset, size_t length, const void* source,
                   bool discardWholeBuffer = false) override;

    bool hasChanged() const { return mHasChanged != 0; }
    void resetChanged() { mHasChanged = 0; }
    void touch(uint16 token)
    {
        mLastToken = token;
        mTouched = 1;
    }
    uint8* getDataPtr(size_t offset) const { return mpData + offset; }

protected:
    void* lockImpl(size_t offset, size_t length, LockOptions options) override;
    void unlockImpl() override;

private:
    uint8* mpData;
    uint16 mLastToken;
    int mTouched;
    int mHasChanged;
};
} // namespace Ogre
