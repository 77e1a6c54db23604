// Per-renderable data of the render system: the display list recorded from the renderable's
// last draw, replayed while the draw's key stays the same. Owned by the renderable.
#pragma once

#include <OgreVertexIndexData.h>
#include <OgreRenderable.h>

namespace Ogre
{
class GXRenderSystemData : public Renderable::RenderSystemData
{
public:
    GXRenderSystemData() = default;
    ~GXRenderSystemData();
    GXRenderSystemData(const GXRenderSystemData&) = delete;
    GXRenderSystemData& operator=(const GXRenderSystemData&) = delete;

    // Calls the list when it is valid and recorded for this key; a different key makes it
    // out of date. True when the list was called.
    bool callDisplayList(uint32 first, uint32 end, const IndexData* indexData, uint32 format,
                         PolygonMode polyMode);
    // Records the key, waits for the processor to be done with the buffer, grows the buffer
    // (it never shrinks) and starts recording. The size allows 2 bytes per index of every
    // attribute, twice over for wireframe, plus room for the draw command and the padding.
    void startDisplayList(uint32 first, uint32 end, const IndexData* indexData, uint32 format,
                          PolygonMode polyMode);
    // Ends recording and calls the list once.
    void endDisplayList();
    void invalidateDisplayList() { mIsOutOfDate = 1; }
    void touch(uint16 token)
    {
        mLastToken = token;
        mTouched = 1;
    }

    bool isOutOfDate() const { return mIsOutOfDate != 0; }
    uint32 getBufferSize() const { return mBufferSize; }
    uint32 getDisplayListSize() const { return mDisplayListSize; }
    // Bytes a list needs for this range and attributes.
    static uint32 listSize(uint32 first, uint32 end, uint32 format, PolygonMode polyMode);

private:
    uint8* mpDisplayList = nullptr;
    uint32 mBufferSize = 0;
    uint32 mDisplayListSize = 0;
    int mIsOutOfDate = 1;
    int mTouched = 0;
    uint16 mLastToken = 0;
    uint32 mCurrentFormat = 0;
    PolygonMode mCurrentPolyMode = PM_SOLID;
    uint32 mCurrentStart = 0;
    uint32 mCurrentEnd = 0;
    const IndexData* mpCurrentIndexData = nullptr;
};
} // namespace Ogre
