/*
 * Sets up the television picture and runs its double buffering. create() picks a render mode,
 * sizes and allocates two frame buffers from it, and starts the video interface with the screen
 * black. After that one pointer names the buffer being written and another the buffer on display,
 * and the two swap methods flip them separately. destroy() blanks the picture before it frees the
 * buffers.
 */
#include "OgreGXRenderWindow.h"
#include "OgreGXRenderSystem.h"

#include "os/os.h"
#include "sc/sc.h"
#include "vi/vi.h"

#include <OgreException.h>

#include <cstdlib>
#include <cstring>

namespace Ogre
{
namespace
{
constexpr uintptr_t kGXAlign = 32; // everything the graphics processor reads is 32-byte aligned
// The console's picture aspects.
constexpr float kAspectWide = 16.0f / 9.0f;
constexpr float kAspectNormal = 4.0f / 3.0f;

// Adding 31 and clearing the low five bits moves an address up to the next multiple of 32: 0x1001
// becomes 0x1020, while an aligned address or null stays as it is.
void* RoundUpAddress32(void* p)
{
    return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(p) + kGXAlign - 1) & ~(kGXAlign - 1));
}
} // namespace

GXRenderWindow* GXRenderWindow::msSingleton = nullptr;

GXRenderWindow* GXRenderWindow::getSingletonPtr()
{
    return msSingleton;
}
GXRenderWindow& GXRenderWindow::getSingleton()
{
    return *msSingleton;
}

GXRenderWindow::GXRenderWindow()
    : mRenderMode(), mFirstFrame(1), mpFrameBuffer1(nullptr), mpFrameBuffer2(nullptr),
      mpCurrentWriteFrameBuffer(nullptr), mpCurrentDisplayFrameBuffer(nullptr), mRatio(0), mFBWidth(0)
{
    if (msSingleton)
        OGRE_EXCEPT(Exception::ERR_RT_ASSERTION_FAILED, "There can be only one GXRenderWindow",
                    "GXRenderWindow::GXRenderWindow");
    msSingleton = this;
}

GXRenderWindow::~GXRenderWindow()
{
    // destroy() returns at once when the buffers are already gone, so an earlier explicit call
    // does no harm.
    destroy();
    msSingleton = nullptr;
}

void GXRenderWindow::chooseRenderMode()
{
    const GXRenderModeObj* mode = nullptr;
    switch (VIGetTvFormat())
    {
    case VI_NTSC:
        mode = &GXNtsc480IntDf;
        break;
    case VI_PAL:
        mode = &GXPal528IntDf;
        break;
    case VI_EURGB60:
        mode = &GXEurgb60Hz480IntDf;
        break;
    default:
        // OSPanic does not return, so `mode` is set by the time it is copied below.
        OSPanic(__FILE__, __LINE__, "chooseRenderMode: invalid TV format\n");
    }
    // The system settings load in the background after SCInit, so the aspect ratio is read only
    // once they have arrived.
    while (SCCheckStatus() == SC_STATUS_BUSY)
        OSSleepMicroseconds(1);
    mRatio = SCGetAspectRatio();
    // A copy, because initVI changes viWidth and the library's own mode objects are shared.
    mRenderMode = *mode;
}

void GXRenderWindow::create(const String& name, unsigned int, unsigned int, bool fullScreen,
                            const NameValuePairList*)
{
    mIsFullScreen = fullScreen;
    mName = name;
    VIInit();
    SCInit();
    chooseRenderMode();

    OSReport("Rendermode:\n");
    OSReport("\twidth = %d\n", mRenderMode.fbWidth);
    OSReport("\tVI width = %d\n", mRenderMode.viWidth);
    OSReport("\tEFB height = %d\n", mRenderMode.efbHeight);
    OSReport("\tXFB height = %d\n", mRenderMode.xfbHeight);

    mFBWidth = mWidth = mRenderMode.fbWidth;
    mHeight = mRenderMode.xfbHeight;

    // The copy out of the embedded frame buffer can stretch the picture vertically. The buffers
    // are sized by the line count that this scale really produces.
    const f32 yScale = GXGetYScaleFactor(mRenderMode.efbHeight, mRenderMode.xfbHeight);
    GXSetDispCopyYScale(yScale);
    const u16 lines = GXGetNumXfbLines(mRenderMode.efbHeight, yScale);
    // Two bytes per pixel (the video interface's YUV pairs), rows rounded to 16 pixels.
    const std::size_t rowPixels = (mRenderMode.fbWidth + 15u) & ~15u;
    // aligned_alloc wants a size that is a multiple of the alignment. 640 pixels by 480 lines
    // needs 614400 bytes, already a multiple of 32.
    const std::size_t size = (rowPixels * lines * 2 + kGXAlign - 1) & ~(kGXAlign - 1);
    mpFrameBuffer1 = std::aligned_alloc(kGXAlign, size);
    mpFrameBuffer2 = std::aligned_alloc(kGXAlign, size);
    if (!mpFrameBuffer1 || !mpFrameBuffer2)
        OSPanic(__FILE__, __LINE__, "GXRenderWindow: no memory for the frame buffers\n");
    std::memset(mpFrameBuffer1, 0, size);
    std::memset(mpFrameBuffer2, 0, size);

    // Set before initVI flushes the video registers, so the picture is blank from the first field
    // until _swapDisplayBuffers shows a frame.
    VISetBlack(TRUE);
    initVI();
    mActive = true;
}

void GXRenderWindow::initVI()
{
    mRenderMode.viWidth = static_cast<u16>(mWidth);
    VIConfigure(&mRenderMode);
    // The two pointers start on different buffers, so the first frame is written to the one that
    // is not on screen.
    mpCurrentDisplayFrameBuffer = mpFrameBuffer1;
    mpCurrentWriteFrameBuffer = mpFrameBuffer2;
    VISetNextFrameBuffer(mpCurrentDisplayFrameBuffer);
    VIFlush();
    VIWaitForRetrace();
    if (mRenderMode.viTVmode & 1) // non-interlaced modes need a second field
        VIWaitForRetrace();
}

void GXRenderWindow::destroy()
{
    if (!mpFrameBuffer1 && !mpFrameBuffer2)
        return;
    // Video register changes take effect at the retrace after a flush. Without the wait the video
    // interface could still be scanning out memory that is being freed.
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    std::free(mpFrameBuffer1);
    std::free(mpFrameBuffer2);
    mpFrameBuffer1 = mpFrameBuffer2 = nullptr;
    mpCurrentWriteFrameBuffer = mpCurrentDisplayFrameBuffer = nullptr;
    mActive = false;
}

void GXRenderWindow::swapBuffers()
{
    // Without a render system there is nothing to copy the frame, and the call does nothing.
    if (GXRenderSystem* rs = GXRenderSystem::getSingletonPtr())
        rs->copyFrameBuffer(false, true);
}

void GXRenderWindow::_swapWriteBuffers()
{
    mpCurrentWriteFrameBuffer = mpCurrentWriteFrameBuffer == mpFrameBuffer1 ? mpFrameBuffer2 : mpFrameBuffer1;
}

void GXRenderWindow::_swapDisplayBuffers()
{
    mpCurrentDisplayFrameBuffer =
        mpCurrentDisplayFrameBuffer == mpFrameBuffer1 ? mpFrameBuffer2 : mpFrameBuffer1;
    VISetNextFrameBuffer(mpCurrentDisplayFrameBuffer);
    if (mFirstFrame)
    {
        // Unblanking goes before the flush, so it takes effect at the same retrace as the new
        // buffer address.
        VISetBlack(FALSE);
        mFirstFrame = 0;
    }
    VIFlush();
}

void* GXRenderWindow::getCurrentWriteFrameBuffer() const
{
    return RoundUpAddress32(mpCurrentWriteFrameBuffer);
}
void* GXRenderWindow::getCurrentDisplayFrameBuffer() const
{
    return RoundUpAddress32(mpCurrentDisplayFrameBuffer);
}

void GXRenderWindow::getCustomAttribute(const String& name, void* pData)
{
    if (name == "isWindow")
        *static_cast<bool*>(pData) = true;
}

Viewport* GXRenderWindow::addViewport(Camera* cam, int ZOrder, float left, float top, float, float height)
{
    // The caller's width is not used. On a 640 by 480 frame the relative width comes out as 1.0
    // for 4:3 and about 1.33 for 16:9, which makes the viewport's pixel width divided by its
    // height equal the chosen aspect at full height.
    const float aspect = mRatio == 1 ? kAspectWide : kAspectNormal;
    const float width = aspect * static_cast<float>(mHeight) / static_cast<float>(mWidth);
    return RenderWindow::addViewport(cam, ZOrder, left, top, width, height);
}
} // namespace Ogre
