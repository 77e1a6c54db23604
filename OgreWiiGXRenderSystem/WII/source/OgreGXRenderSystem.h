// The engine's render system on the console's GX graphics processor: frames, the
// render-ahead queue driven by the processor's breakpoint and the video retraces,
// draw-sync tokens, viewports, clears, options and capabilities. Drawing records only
// until the render-state and drawing code arrives.
#pragma once

#include "gx/gx.h"
#include "os/os.h"
#include "vi/vi.h"

#include "OgreWiiRenderSystemProfiling.h"

#include <OgreRenderSystem.h>

namespace Ogre
{
class GXRenderWindow;
class HardwareBufferManager;
class GpuProgramManager;

// The one instance is reachable through getSingleton while it exists (set once it is
// fully constructed, unlike the engine's singleton base, whose cast runs too early).
class GXRenderSystem : public RenderSystem, public Wii::RenderSystemProfiling
{
public:
    // Frames the render-ahead ring can hold. The queue-length option allows at most
    // MAX_RENDER_QUEUE frames waiting plus the one being queued, so a full ring can always be
    // told from an empty one.
    static constexpr uint32 RENDER_QUEUE_SIZE = 8;
    static constexpr uint8 MAX_RENDER_QUEUE = 3;
    static constexpr uint32 NUM_PROFILE_RUNS = 4;
    static constexpr uint32 FIFO_SIZE = 256 * 1024;

    // One queued frame: the FIFO write pointer just before its display copy, the frame
    // buffer it is copied into, and whether the copy ends with a display swap.
    struct QueueItem
    {
        void* pWrite;
        void* pFrameBuffer;
        int swap;
    };

    struct ProfileRun
    {
        uint16 startToken;
        uint16 endToken;
        uint32 startTime;
        uint32 flags; // PROFILE_RUN_* bits
    };
    static constexpr uint32 PROFILE_RUN_IN_USE = 1;
    static constexpr uint32 PROFILE_RUN_WAIT_START = 2;
    static constexpr uint32 PROFILE_RUN_WAIT_END = 4;

    GXRenderSystem();
    ~GXRenderSystem();

    const String& getName() const override;
    // "GXRS Manual Culling", "GXRS Use DisplayLists", "GXRS Num Polys Per Pivot",
    // "GXRS Render Queue Length", and the two the engine root reads, "Full Screen" and
    // "Video Mode". Every call is logged first; another name throws (debug configuration).
    void setConfigOption(const String& name, const String& value) override;
    String validateConfigOptions() override { return BLANKSTRING; }
    // Creates the buffer, texture and GPU program managers and sets up the processor and
    // the retrace and breakpoint callbacks.
    void _initialise() override;
    // Restores the previous callbacks, aborts the frame and releases the managers. Safe to
    // call again.
    void shutdown() override;
    RenderWindow* _createRenderWindow(const String& name, unsigned int width, unsigned int height,
                                      bool fullScreen, const NameValuePairList* miscParams = 0) override;
    MultiRenderTarget* createMultiRenderTarget(const String&) override { return nullptr; }
    HardwareOcclusionQuery* createHardwareOcclusionQuery() override { return nullptr; }
    RenderSystemCapabilities* createRenderSystemCapabilities() const override;

    void _beginFrame() override;
    void _endFrame() override;
    void _setViewport(Viewport* vp) override;
    void _setRenderTarget(RenderTarget* target) override;
    void clearFrameBuffer(unsigned int buffers, const ColourValue& colour = ColourValue::Black,
                          Real depth = 1.0f, unsigned short stencil = 0) override;
    void setScissorTest(bool enabled, const Rect& rect = Rect()) override;

    // Render state: recorded until the drawing code arrives.
    void _setSampler(size_t, Sampler&) override {}
    void _setTexture(size_t, bool, const TexturePtr&) override {}
    void setColourBlendState(const ColourBlendState& state) override;
    void _setAlphaRejectSettings(CompareFunction, unsigned char, bool) override {}
    DepthBuffer* _createDepthBufferFor(RenderTarget*) override
    {
        return nullptr;
    } // one embedded depth buffer
    void _setCullingMode(CullingMode mode) override { mCullingMode = mode; }
    void _setDepthBufferParams(bool depthTest, bool depthWrite, CompareFunction depthFunction) override;
    void _setDepthBias(float, float) override {}
    void _convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool forGpuProgram = false) override;
    void _setPolygonMode(PolygonMode) override {}
    void setStencilCheckEnabled(bool) override {} // no stencil buffer
    void setStencilBufferParams(CompareFunction, uint32, uint32, uint32, StencilOperation, StencilOperation,
                                StencilOperation, bool, bool) override
    {
    }
    void bindGpuProgramParameters(GpuProgramType, const GpuProgramParametersPtr&, uint16) override {}
    Real getHorizontalTexelOffset() override { return 0.0f; }
    Real getVerticalTexelOffset() override { return 0.0f; }
    Real getMinimumDepthInputValue() override { return -0.5f; }
    Real getMaximumDepthInputValue() override { return 0.5f; }
    // Vertex colours are packed as ARGB on the console.
    VertexElementType getColourVertexElementType() const override { return VET_COLOUR_ARGB; }
    void beginProfileEvent(const String&) override {}
    void endProfileEvent() override {}
    void markProfileEvent(const String&) override {}

    // Queues the display copy of the current frame into the window's write buffer and waits
    // while more frames are queued than the queue length allows. Main thread only.
    void copyFrameBuffer(bool clear, bool swap);

    // True once the processor has passed `token`; any thread.
    bool isReadyForChange(uint16 token) const;
    // The same comparison for a given processor token: passed when token - current, as a
    // signed 16-bit number, is zero or negative.
    static bool isReadyForChange(uint16 current, uint16 token);
    // The next draw-sync token (wraps from 0xFFFF to 0).
    uint16 _acquireToken();

    // Processor time measurement, read by the frame statistics.
    bool setProfilingEnabled(bool enabled) override;
    bool getProfilingEnabled() const override { return mProfilingEnabled; }
    void beginProfilingRun() override;
    void endProfilingRun() override;
    uint32 getLastProfileMicroseconds() const override;

    // Option values as set.
    uint32 getNumPolysPerPivot() const { return mNumPolysPerPivot; }
    bool getUseDisplayLists() const { return mUseDisplayLists != 0; }
    bool getManualCulling() const { return mManualCulling != 0; }
    uint8 getMaxRenderQueue() const { return mMaxRenderQueue; }
    // Frames queued and not yet retired by the processor.
    uint32 getNumQueuedFrames() const;
    // Near and far clip distances of the active viewport's camera.
    Real getNearClip() const { return mNearClip; }
    Real getFarClip() const { return mFarClip; }
    uint16 getCurrentToken() const { return mCurrentToken; }

    static GXRenderSystem& getSingleton();
    static GXRenderSystem* getSingletonPtr();

protected:
    void initialiseFromRenderSystemCapabilities(RenderSystemCapabilities* caps,
                                                RenderTarget* primary) override;

private:
    static GXRenderSystem* msSingleton;

    static void GXBreakPointCallback();
    static void VIPreCallback(u32 retraceCount);
    static void VIPostCallback(u32 retraceCount);
    static void drawSyncEntry(u16 token);
    void setNextBreakPt();
    void drawSync(uint16 token);
    void releaseManagers();

    uint32 mNumPolysPerPivot;
    int mUseDisplayLists;
    int mManualCulling;
    uint8 mMaxRenderQueue;
    uint8* mpFifoMem;
    GXFifoObj* mpFifo;
    QueueItem mRenderQueue[RENDER_QUEUE_SIZE];
    uint32 mRenderQueueRead;
    uint32 mRenderQueueWrite;
    int mBreakPtSet;
    int mBreakPtWait;
    int mBreakPtGo;
    uint8 mDoneCnt;
    OSThreadQueue mThreadQueue;
    uint32 mViewportLeft, mViewportTop, mViewportWidth, mViewportHeight;
    uint32 mCurrentLeft, mCurrentTop, mCurrentWidth, mCurrentHeight;
    GXColor mCurrentClearColor;
    float mCurrentDepth;
    HardwareBufferManager* mpHardwareBufferManager;
    GpuProgramManager* mpGpuProgramManager;
    VIRetraceCallback mPreRetraceCallback;
    VIRetraceCallback mPostRetraceCallback;
    uint16 mCurrentToken;
    bool mProfilingEnabled;
    ProfileRun mProfileRuns[NUM_PROFILE_RUNS];
    uint32 mProfileRunReadIndex, mProfileRunWriteIndex;
    uint32 mProfileRunCurrentIndex;
    uint32 mLastProfileResult;
    GXDrawSyncCallback mDrawSyncCallback;

    // Render state the clear restores (kept here until the drawing code owns it).
    bool mCallbacksInstalled;
    Real mNearClip, mFarClip;
    f32 mProjection[4][4];
    bool mDepthTest, mDepthWrite;
    CompareFunction mDepthFunc;
    bool mColourWrite, mAlphaWrite;
};
} // namespace Ogre
