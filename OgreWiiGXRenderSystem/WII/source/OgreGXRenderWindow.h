// The one render window: the TV picture. It chooses the render mode from the console's TV
// format, reads the aspect setting, owns the two external frame buffers the video
// interface shows in turn, and sets up the video interface. The render system copies each
// finished frame into the write buffer; its retrace callback swaps the buffer on screen.
#pragma once

#include "gx/gx.h"

#include <OgreRenderWindow.h>

namespace Ogre
{
// The one instance is reachable through getSingleton while it exists (set once it is
// fully constructed, unlike the engine's singleton base, whose cast runs too early).
class GXRenderWindow : public RenderWindow
{
public:
    GXRenderWindow();
    ~GXRenderWindow();

    // `width` and `height` are ignored: the render mode decides the size. An unsupported
    // TV format stops the console.
    void create(const String& name, unsigned int width, unsigned int height, bool fullScreen,
                const NameValuePairList* miscParams) override;
    // Blacks the screen and frees both frame buffers.
    void destroy() override;
    // Queues the display copy of the finished frame with the render system.
    void swapBuffers() override;

    // The write buffer becomes the other one (after each display copy with swap).
    void _swapWriteBuffers();
    // The other buffer goes on screen at the next field; the first swap ends the black screen.
    void _swapDisplayBuffers();

    void* getCurrentWriteFrameBuffer() const;
    void* getCurrentDisplayFrameBuffer() const;
    uint32 getFBWidth() const { return mFBWidth; }
    // The render mode the window was created with (handed to the movie kit's renderer).
    GXRenderModeObj* getRenderMode() { return &mRenderMode; }
    // True when the console is set to 16:9.
    bool isWideScreen() const { return mRatio == 1; }

    // "isWindow" writes true; other names leave `pData` unchanged.
    void getCustomAttribute(const String& name, void* pData) override;

    // Rescales the relative width so that the camera's aspect follows the console's setting
    // (16:9 or 4:3); the render system clips the result to the frame buffer.
    Viewport* addViewport(Camera* cam, int ZOrder = 0, float left = 0.0f, float top = 0.0f,
                          float width = 1.0f, float height = 1.0f) override;

    bool requiresTextureFlipping() const override { return false; }
    bool isClosed() const override { return false; }
    void resize(unsigned int, unsigned int) override {} // the TV picture has one size
    void reposition(int, int) override {}               // and no position
    void copyContentsToMemory(const Box&, const PixelBox&, FrameBuffer) override {} // not read back

    static GXRenderWindow& getSingleton();
    static GXRenderWindow* getSingletonPtr();

private:
    static GXRenderWindow* msSingleton;

    void chooseRenderMode();
    void initVI();

    GXRenderModeObj mRenderMode;
    uint8 mFirstFrame;
    void* mpFrameBuffer1;
    void* mpFrameBuffer2;
    void* mpCurrentWriteFrameBuffer;
    void* mpCurrentDisplayFrameBuffer;
    uint8 mRatio;
    uint32 mFBWidth;
};
} // namespace Ogre
