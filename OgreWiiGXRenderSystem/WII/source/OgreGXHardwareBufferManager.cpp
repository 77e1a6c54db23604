/*
 * Creates vertex and index buffers and enters them in the engine's sets of live buffers. A
 * constructor that throws does so before the insertion, so a failed buffer is never listed.
 */
#include "OgreGXHardwareBufferManager.h"
#include "OgreGXHardwareIndexBuffer.h"
#include "OgreGXHardwareVertexBuffer.h"

namespace Ogre
{
GXHardwareBufferManager::~GXHardwareBufferManager()
{
    destroyAllDeclarations();
    destroyAllBindings();
}

// The shadow-buffer request is ignored.
HardwareVertexBufferSharedPtr GXHardwareBufferManager::createVertexBuffer(size_t vertexSize, size_t numVerts,
                                                                          HardwareBuffer::Usage usage, bool)
{
    auto* buffer = new GXHardwareVertexBuffer(this, vertexSize, numVerts, usage);
    // The set holds a plain pointer and does not keep the buffer alive; the returned shared
    // pointer owns it.
    mVertexBuffers.insert(buffer);
    return HardwareVertexBufferSharedPtr(buffer);
}

HardwareIndexBufferSharedPtr GXHardwareBufferManager::createIndexBuffer(HardwareIndexBuffer::IndexType itype,
                                                                        size_t numIndexes,
                                                                        HardwareBuffer::Usage usage, bool)
{
    auto* buffer = new GXHardwareIndexBuffer(this, itype, numIndexes, usage);
    mIndexBuffers.insert(buffer);
    return HardwareIndexBufferSharedPtr(buffer);
}
} // namespace Ogre
