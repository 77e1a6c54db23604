// The engine's buffer manager on the console: vertex and index buffers the graphics
// processor reads in place. Buffers are made on the main and the loader thread, both under
// the engine lock.
#pragma once

#include <OgreHardwareBufferManager.h>

namespace Ogre
{
class GXHardwareBufferManager : public HardwareBufferManager
{
public:
    GXHardwareBufferManager() = default;
    ~GXHardwareBufferManager();

    HardwareVertexBufferSharedPtr createVertexBuffer(size_t vertexSize, size_t numVerts,
                                                     HardwareBuffer::Usage usage,
                                                     bool useShadowBuffer = false) override;
    // A 32-bit index type throws the engine's invalid-parameters exception.
    HardwareIndexBufferSharedPtr createIndexBuffer(HardwareIndexBuffer::IndexType itype, size_t numIndexes,
                                                   HardwareBuffer::Usage usage,
                                                   bool useShadowBuffer = false) override;
};
} // namespace Ogre
