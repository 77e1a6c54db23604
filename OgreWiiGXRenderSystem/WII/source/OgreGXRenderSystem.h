// The engine's render system on the console's GX graphics processor: frames, the
// render-ahead queue driven by the processor's breakpoint and the video retraces,
// draw-sync tokens, viewports, clears, options and capabilities; render state and drawing
// (in OgreGXRenderSystemDraw.cpp and OgreGXRenderSystemLighting.cpp).
#pragma once

#include "gx/gx.h"
#include "os/os.h"
#include "vi/vi.h"

#include "OgreWiiRenderSystemProfiling.h"

#include <OgreLight.h>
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

    // Render state. Most setters record; _render applies what they recorded.
    void _setSampler(size_t unit, Sampler& sampler) override;
    void _setTexture(size_t unit, bool enabled, const TexturePtr& texture) override;
    void _setTextureCoordSet(size_t unit, size_t index) override;
    void _setTextureCoordCalculation(size_t unit, TexCoordCalcMethod method,
                                     const Frustum* frustum = 0) override;
    void _setTextureBlendMode(size_t unit, const LayerBlendModeEx& mode) override;
    void _setTextureMatrix(size_t unit, const Matrix4& xform) override;
    // Blending is set at once.
    void setColourBlendState(const ColourBlendState& state) override;
    void _setAlphaRejectSettings(CompareFunction func, unsigned char value, bool alphaToCoverage) override;
    DepthBuffer* _createDepthBufferFor(RenderTarget*) override
    {
        return nullptr;
    } // one embedded depth buffer
    // Culling is set at once (flipped when the target's texture flipping differs from the
    // winding inversion).
    void _setCullingMode(CullingMode mode) override;
    void _setDepthBufferParams(bool depthTest, bool depthWrite, CompareFunction depthFunction) override;
    void _setDepthBias(float constantBias, float slopeScaleBias) override;
    // Row 2 becomes (row 2 - row 3) x 0.5: clip depth from -1..1 to the processor's range.
    void _convertProjectionMatrix(const Matrix4& matrix, Matrix4& dest, bool forGpuProgram = false) override;
    void _setPolygonMode(PolygonMode mode) override { mCurrentPolygonMode = mode; }
    void _setPointSpritesEnabled(bool enabled) override { mPointSprites = enabled; }
    void setStencilCheckEnabled(bool) override {} // no stencil buffer
    void setStencilBufferParams(CompareFunction, uint32, uint32, uint32, StencilOperation, StencilOperation,
                                StencilOperation, bool, bool) override
    {
    }
    // Matrices, surface colours, point size, ambient light, lights and fog, decoded by
    // constant type for the groups in the mask.
    void applyFixedFunctionParams(const GpuProgramParametersPtr& params, uint16 variabilityMask) override;
    // Keeps the pass's fog mode; colour tracking is not supported and ignored.
    const GpuProgramParametersPtr& getFixedFunctionParams(TrackVertexColourType tracking,
                                                          FogMode fog) override;
    void _useLights(unsigned short limit) override;
    void setLightingEnabled(bool enabled) override { mLightingEnabled = enabled; }
    void setShadingType(ShadeOptions) override {} // the processor shades Gouraud only
    void bindGpuProgram(GpuProgram* prg) override;
    void bindGpuProgramParameters(GpuProgramType gptype, const GpuProgramParametersPtr& params,
                                  uint16 variabilityMask) override;
    // Also resets what a program may have changed: indirect stages, swap tables, dithering.
    void unbindGpuProgram(GpuProgramType gptype) override;
    void _render(const RenderOperation& op) override;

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

    // Fixed-function state of the current pass, as _render reads it.
    static constexpr size_t MAX_LIGHTS = 8;
    enum LightTypeBits
    {
        LIGHT_POINT = 1,
        LIGHT_DIRECTIONAL = 2,
        LIGHT_SPOT = 4,
        LIGHT_DIFFUSE = 8,
        LIGHT_SPECULAR = 16
    };
    struct LightInfo
    {
        uint32 type;
        GXColor specularLightColor;
        float position[3];
        float direction[3];
        float a0, a1, a2;
        float k0, k1, k2;
    };
    struct TEVOp
    {
        uint8 op, bias, scale;
        uint8 factor;          // konstant colour selection of a manual blend
        int8 manualPos[2];     // argument slot of manual source 1 and 2, or -1
        int8 colorChannelUsed; // -1 none, 0 diffuse, 1 specular
        int blendManually;
        int wasSet;
    };
    struct TextureInfo
    {
        uint8 enabled, stageEnabled;
        uint8 texGenSrc;
        TexCoordCalcMethod calcMethod;
        const Frustum* pFrustum;
        TexturePtr pTex;
        float mipMapBias;
        uint32 maxAnisotropy;
        FilterOptions filterOptions[3]; // minification, magnification, mipmap
        uint8 wrapModes[2];
        float texMtx[3][4];
        TEVOp tevOp[2]; // colour, alpha
        uint8 colorArgs[4];
        uint8 alphaArgs[4];
        GXColor manual[2]; // manual colour of the colour and the alpha operation
    };
    static constexpr size_t MAX_TEXTURE_UNITS = 8;
    const TextureInfo& getTextureInfo(size_t unit) const { return mTextureInfos[unit]; }
    uint32 getNumHardwareLights() const { return mCurrentLights; }
    const LightInfo& getLightInfo(size_t n) const { return mLightInfos[n]; }
    uint32 getDiffuseMask() const { return mDiffuseMask; }
    uint32 getSpecularMask() const { return mSpecularMask; }
    bool getLightingEnabled() const { return mLightingEnabled != 0; }
    // The GX fog type of a pass's fog mode (none while depth testing is off), perspective or
    // orthographic by the projection.
    GXFogType getGXFogType() const;
    // The konstant selection of a manual blend factor: 1/8 to 7/8, quantised.
    static GXTevKColorSel manualBlendSelection(Real factor);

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

    // Drawing (one draw's set-up, in _render's order).
    void setupFog();
    void setupLightAndSurface(const Matrix4& world);
    void setupTextureEnvironments();
    void setupTexture(size_t unit, size_t map);
    void setGXLight(const Light::LightTypes type, const Vector4& position, const Vector3& direction,
                    const ColourValue& diffuse, const ColourValue& specular, const Vector4& attenuation,
                    const Vector4& spot);
    void loadModelView();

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

    bool mCallbacksInstalled;
    f32 mProjection[4][4];

    // Render state (the clear restores the depth and update flags).
    CullingMode mCurrentCulling;
    uint32 mCurrentFormat;
    Matrix4 mViewMatrix, mWorldMatrix, mProjectionMatrix, mModelViewMatrix;
    f32 mInvXposModelViewMatrix[3][4];
    PolygonMode mCurrentPolygonMode;
    uint8 mColorUpdate, mAlphaUpdate, mDepthTest, mDepthWrite;
    GXCompare mDepthFunc;
    FogMode mFogMode;
    GXColor mFogColor;
    float mFogStart, mFogEnd;
    Real mNearClip, mFarClip;
    GXCompare mAlphaCompareFnc;
    uint8 mAlphaCompareValue;
    int mPointSprites;
    class GXGpuProgram* mpProg;
    GpuProgramParametersPtr mProgParams;

    // Lighting and texture units.
    uint8 mLightingEnabled;
    uint8 mUseSpecular;
    int mCurrentTracking;
    GXColor mMaterialColors[4]; // ambient, diffuse, specular, emissive
    float mShininess;
    GXLightObj mLights[MAX_LIGHTS];
    ColourValue mGlobalAmbient;
    uint32 mCurrentLights;
    uint32 mDiffuseMask, mSpecularMask, mSpecularPointMask;
    LightInfo mLightInfos[MAX_LIGHTS];
    TextureInfo mTextureInfos[MAX_TEXTURE_UNITS];
    uint32 mNumStages;
    unsigned short mLightLimit;
};
} // namespace Ogre
