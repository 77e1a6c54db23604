/*
 * Drives the GX graphics processor for the engine: it sets up the command FIFO, applies viewports,
 * scissors and clears, and ends a frame by preparing the display copy or copying into a render
 * texture. copyFrameBuffer queues window frames; the break-point and retrace callbacks then
 * release the processor and swap the displayed buffer. Both sides share the queue, so the main
 * thread changes it with interrupts off. Draw-sync tokens show how far the processor has come and
 * also time profiling runs. Construction comes first, then _initialise, whose managers and
 * callbacks shutdown takes down.
 */
#include "OgreGXRenderSystem.h"
#include "OgreGXAssert.h"
#include "OgreGXMappings.h"
#include "OgreGXGpuProgramManager.h"
#include "OgreGXHardwareBufferManager.h"
#include "OgreGXHardwarePixelBuffer.h"
#include "OgreGXTextureManager.h"
#include "OgreGXRenderWindow.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreGpuProgramManager.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLogManager.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreStringConverter.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Ogre
{
namespace
{
const String kName = "Wii GX RenderSystem";
const String kWindowTitle = "OGRE Render Window";

// The clear quad is drawn at depth - 1 inside (-1, 0), kept one step off both ends.
constexpr float kClearDepthEpsilon = 5.9604652e-08f; // the next float above 2^-24
// The processor's copy rectangle is at most this wide, and the tallest embedded frame buffer.
constexpr uint32 kMaxCopyWidth = 640;
constexpr uint32 kMaxEfbHeight = 528;
// Vertex-transform flush setting of the console's own start-up code.
constexpr u32 kXfFlushSetting = 8;
// The fixed vertex formats 1 to 7, preset once so that common layouts need no format
// commands at draw time. Every attribute is 16-bit indexed when drawn; 16-bit components
// are whole numbers (no fraction bits), as the engine's short elements are.
struct FixedFormat
{
    GXVtxFmt format;
    GXCompType type;
    bool normal, texture;
};
// GX_VTXFMT0 is not in the table because clearFrameBuffer sets it for its own quad. Reprogramming
// one of the formats listed here would break draws that rely on the preset.
const FixedFormat kFixedFormats[] = {
    {GX_VTXFMT1, GX_F32, false, false}, {GX_VTXFMT2, GX_S16, false, false}, {GX_VTXFMT3, GX_F32, true, false},
    {GX_VTXFMT4, GX_S16, true, false},  {GX_VTXFMT5, GX_F32, true, true},   {GX_VTXFMT6, GX_S16, true, true},
    {GX_VTXFMT7, GX_F32, false, true},
};

void PresetFixedFormats()
{
    for (const FixedFormat& f : kFixedFormats)
    {
        GXSetVtxAttrFmt(f.format, GX_VA_POS, GX_POS_XYZ, f.type, 0);
        if (f.normal)
            GXSetVtxAttrFmt(f.format, GX_VA_NRM, GX_NRM_XYZ, f.type, 0);
        if (f.texture)
            GXSetVtxAttrFmt(f.format, GX_VA_TEX0, GX_TEX_ST, f.type, 0);
    }
}

// Maximum point size and render-target count the console reports.
constexpr Real kMaxPointSize = 42.5f;
constexpr ushort kMaxCount = 65535;

// The calls to this are compiled only with QRO_DEBUG, hence the attribute.
[[maybe_unused]] void LogNormal(const String& message)
{
    if (LogManager* log = LogManager::getSingletonPtr())
        log->logMessage(message, LML_NORMAL);
}

// Callers cast the target to GXRenderWindow on the strength of this answer. A target that ignores
// the attribute, as GXMemoryRenderTexture does, leaves the flag at false.
bool IsWindowTarget(RenderTarget* target)
{
    bool isWindow = false;
    try
    {
        target->getCustomAttribute("isWindow", &isWindow);
    }
    catch (const Exception&)
    {
        // a target that knows no such attribute is no window
    }
    return isWindow;
}

// A whole-string number as the options read it: the engine's test, minus its empty string.
bool IsNumber(const String& value)
{
    return !value.empty() && StringConverter::isNumber(value);
}

// Clamps to 0..1 and then truncates: 0.5 gives 127, 1.5 gives 255 and -0.2 gives 0.
u8 ToChannel(float c)
{
    return static_cast<u8>(255.0f * std::min(1.0f, std::max(0.0f, c)));
}

void SetIdentity(f32 m[4][4])
{
    std::memset(m, 0, sizeof(f32) * 16);
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0f;
}
} // namespace

GXRenderSystem* GXRenderSystem::msSingleton = nullptr;

GXRenderSystem* GXRenderSystem::getSingletonPtr()
{
    return msSingleton;
}
// Needs a constructed render system, since the pointer is dereferenced unchecked; the callbacks
// use getSingletonPtr and test for null.
GXRenderSystem& GXRenderSystem::getSingleton()
{
    return *msSingleton;
}

GXRenderSystem::GXRenderSystem()
    : mNumPolysPerPivot(0xFFFFFFFFu), mUseDisplayLists(1), mManualCulling(1), mMaxRenderQueue(1),
      mpFifoMem(nullptr), mpFifo(nullptr), mRenderQueue(), mRenderQueueRead(0), mRenderQueueWrite(0),
      mBreakPtSet(0), mBreakPtWait(0), mBreakPtGo(0), mDoneCnt(0), mViewportLeft(0), mViewportTop(0),
      mViewportWidth(0), mViewportHeight(0), mCurrentLeft(0), mCurrentTop(0), mCurrentWidth(0),
      mCurrentHeight(0), mCurrentClearColor{0, 0, 0, 0}, mCurrentDepth(0.0f),
      mpHardwareBufferManager(nullptr), mpGpuProgramManager(nullptr), mPreRetraceCallback(nullptr),
      mPostRetraceCallback(nullptr), mCurrentToken(0), mProfilingEnabled(false), mProfileRuns(),
      mProfileRunReadIndex(0), mProfileRunWriteIndex(0), mProfileRunCurrentIndex(NUM_PROFILE_RUNS),
      mLastProfileResult(0), mDrawSyncCallback(nullptr), mCallbacksInstalled(false),
      mCurrentCulling(CULL_NONE), mCurrentFormat(0), mViewMatrix(Matrix4::IDENTITY),
      mWorldMatrix(Matrix4::IDENTITY), mProjectionMatrix(Matrix4::IDENTITY),
      mModelViewMatrix(Matrix4::IDENTITY), mInvXposModelViewMatrix(), mCurrentPolygonMode(PM_SOLID),
      mColorUpdate(1), mAlphaUpdate(1), mDepthTest(1), mDepthWrite(1), mDepthFunc(GX_NEVER),
      mFogMode(FOG_NONE), mFogColor{0, 0, 0, 0}, mFogStart(0), mFogEnd(1), mNearClip(0), mFarClip(0),
      mAlphaCompareFnc(GX_ALWAYS), mAlphaCompareValue(0), mPointSprites(0), mpProg(nullptr),
      mLightingEnabled(0), mUseSpecular(0), mCurrentTracking(0), mMaterialColors(), mShininess(0), mLights(),
      mGlobalAmbient(1, 1, 1, 1), mCurrentLights(0), mDiffuseMask(0), mSpecularMask(0), mSpecularPointMask(0),
      mLightInfos(), mTextureInfos(), mNumStages(0), mLightLimit(0)
{
    // Throwing here leaves msSingleton pointing at the first instance, because the destructor does
    // not run for an object whose constructor failed.
    if (msSingleton)
        OGRE_EXCEPT(Exception::ERR_RT_ASSERTION_FAILED, "There can be only one GXRenderSystem",
                    "GXRenderSystem::GXRenderSystem");
    // clearFrameBuffer reloads mProjection when it is done, so the matrix must be usable before
    // the engine has set one. Identity has 1 at [3][3] and counts as orthographic.
    SetIdentity(mProjection);
    for (size_t unit = 0; unit < MAX_TEXTURE_UNITS; ++unit)
    {
        TextureInfo& info = mTextureInfos[unit];
        info.texGenSrc = GX_TG_TEX0;
        info.calcMethod = TEXCALC_NONE;
        info.filterOptions[0] = info.filterOptions[1] = FO_LINEAR;
        info.filterOptions[2] = FO_POINT;
        info.wrapModes[0] = info.wrapModes[1] = GX_REPEAT;
        for (int r = 0; r < 3; ++r)
            info.texMtx[r][r] = 1.0f;
        // Texture modulated with what came before, as the engine's default unit does.
        LayerBlendModeEx mode;
        mode.operation = LBX_MODULATE;
        mode.source1 = LBS_TEXTURE;
        mode.source2 = LBS_CURRENT;
        mode.blendType = LBT_COLOUR;
        _setTextureBlendMode(unit, mode);
        mode.blendType = LBT_ALPHA;
        _setTextureBlendMode(unit, mode);
    }

    // The root reads these two to create its automatic window; the console's own options
    // are known but not listed.
    mOptions.clear();
    for (const char* name : {"Full Screen", "Video Mode"})
    {
        ConfigOption& option = mOptions[name];
        option.name = name;
        option.currentValue = option.name == "Full Screen" ? "Yes" : "640 x 480";
        option.possibleValues = {option.currentValue};
        option.immutable = false;
    }

    // GX requires a FIFO aligned to 32 bytes. The processor reads from this memory until shutdown,
    // so it is freed only in the destructor.
    mpFifoMem = static_cast<uint8*>(std::aligned_alloc(32, FIFO_SIZE));
    if (!mpFifoMem)
        OSPanic(__FILE__, __LINE__, "GXRenderSystem: no memory for the FIFO\n");
    std::memset(mpFifoMem, 0, FIFO_SIZE);
    mpFifo = GXInit(mpFifoMem, FIFO_SIZE);
    GXSetMisc(GX_MT_XF_FLUSH, kXfFlushSetting);
#ifdef QRO_DEBUG
    GXSetVerifyLevel(GX_WARN_MEDIUM);
#endif
    OSInitThreadQueue(&mThreadQueue);
    // Set last, so the static callbacks can find only a fully built object.
    msSingleton = this;
}

GXRenderSystem::~GXRenderSystem()
{
    // The order matters: shutdown aborts the frame and removes the callbacks while the FIFO memory
    // and the singleton still exist.
    shutdown();
    std::free(mpFifoMem);
    mpFifoMem = nullptr;
    msSingleton = nullptr;
}

const String& GXRenderSystem::getName() const
{
    return kName;
}

// The "GXRS" options change members directly and do not appear in mOptions; a switch counts as on
// only for the exact text "On". Other names must already be in mOptions, where just the text is
// stored. An unknown name throws with QRO_DEBUG and is ignored otherwise.
void GXRenderSystem::setConfigOption(const String& name, const String& value)
{
#ifdef QRO_DEBUG
    LogNormal("GX : RenderSystem Option: " + name + " = " + value);
#endif
    if (name == "GXRS Manual Culling")
        mManualCulling = value == "On";
    else if (name == "GXRS Use DisplayLists")
        mUseDisplayLists = value == "On";
    else if (name == "GXRS Num Polys Per Pivot")
        mNumPolysPerPivot = (value == "Off" || !IsNumber(value))
                                ? 0xFFFFFFFFu
                                : static_cast<uint32>(StringConverter::parseInt(value));
    else if (name == "GXRS Render Queue Length")
    {
        // Text that is no number gives 0, which makes copyFrameBuffer wait until the processor has
        // taken up every queued frame. The upper limit is MAX_RENDER_QUEUE.
        const uint8 length = IsNumber(value) ? static_cast<uint8>(StringConverter::parseInt(value)) : 0;
        mMaxRenderQueue = std::min<uint8>(length, MAX_RENDER_QUEUE);
    }
    else if (mOptions.count(name))
        mOptions[name].currentValue = value;
    else
    {
#ifdef QRO_DEBUG
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Option named '" + name + "' does not exist.",
                    "GXRenderSystem::setConfigOption");
#endif
    }
}

void GXRenderSystem::_initialise()
{
    RenderSystem::_initialise();
    // Each manager is created only when absent, so a repeated call keeps the existing ones, and a
    // call after shutdown, which nulls the pointers, builds new ones.
    if (!mpHardwareBufferManager)
        mpHardwareBufferManager = new GXHardwareBufferManager();
    if (!mTextureManager)
        mTextureManager = new GXTextureManager();
    if (!mpGpuProgramManager)
        mpGpuProgramManager = new GXGpuProgramManager();

    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // GX measures line width in sixths of a pixel, so 6 is one pixel.
    GXSetLineWidth(6, GX_TO_ZERO);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 255});
    GXSetChanAmbColor(GX_COLOR1A1, GXColor{0, 0, 0, 255});
    GXSetColorUpdate(GX_TRUE);
    GXSetAlphaUpdate(GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX0);
    PresetFixedFormats();

    // Installing twice would save our own functions as the previous callbacks, and VIPreCallback
    // would then call itself without end.
    if (!mCallbacksInstalled)
    {
        mPreRetraceCallback = VISetPreRetraceCallback(VIPreCallback);
        mPostRetraceCallback = VISetPostRetraceCallback(VIPostCallback);
        GXSetBreakPtCallback(GXBreakPointCallback);
        mCallbacksInstalled = true;
    }
}

// Safe to repeat in the sense that the flag skips the hardware part the second time and
// releaseManagers then deletes null pointers; the destructor relies on this after an explicit
// shutdown.
void GXRenderSystem::shutdown()
{
    if (mCallbacksInstalled)
    {
        VISetPreRetraceCallback(mPreRetraceCallback);
        VISetPostRetraceCallback(mPostRetraceCallback);
        mPreRetraceCallback = mPostRetraceCallback = nullptr;
        GXSetBreakPtCallback(nullptr);
        if (mProfilingEnabled)
            setProfilingEnabled(false);
        // Comes after the callbacks are removed, so that no break-point or retrace callback of
        // ours works on the queue while it is being dropped.
        GXAbortFrame();
        mCallbacksInstalled = false;
        const BOOL level = OSDisableInterrupts();
        // Emptying the queue and waking the sleepers happen as one step. A thread sleeping in
        // copyFrameBuffer would otherwise wait for a callback that is no longer installed.
        mRenderQueueRead = mRenderQueueWrite = 0;
        mBreakPtSet = mBreakPtWait = mBreakPtGo = 0;
        mDoneCnt = 0;
        OSWakeupThread(&mThreadQueue);
        OSRestoreInterrupts(level);
    }
    RenderSystem::shutdown();
    releaseManagers();
}

// Deletes in the reverse of the order in which _initialise creates. The pointers are nulled so
// that _initialise can tell they are gone.
void GXRenderSystem::releaseManagers()
{
    delete mpGpuProgramManager;
    mpGpuProgramManager = nullptr;
    delete mTextureManager;
    mTextureManager = nullptr;
    delete mpHardwareBufferManager;
    mpHardwareBufferManager = nullptr;
}

RenderWindow* GXRenderSystem::_createRenderWindow(const String& name, unsigned int width, unsigned int height,
                                                  bool fullScreen, const NameValuePairList* miscParams)
{
    if (mRenderTargets.find(name) != mRenderTargets.end())
        OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, "Window with name '" + name + "' already exists",
                    "GLRenderSystem::createRenderWindow");
#ifdef QRO_DEBUG
    if (miscParams)
    {
        std::ostringstream line;
        line << "GLRenderSystem::createRenderWindow \"" << name << "\", " << width << "x" << height << " "
             << (fullScreen ? "fullscreen " : "windowed ") << " miscParams: ";
        for (const auto& param : *miscParams)
            line << param.first << "=" << param.second << " ";
        LogNormal(line.str());
    }
#endif
    // Capabilities are built with the first window and reused for later ones. Custom capabilities,
    // if the engine was given any, stay current and must carry this render system's name to pass
    // the check further down.
    if (!mRealCapabilities)
    {
        mRealCapabilities = createRenderSystemCapabilities();
        if (!mUseCustomCapabilities)
            mCurrentCapabilities = mRealCapabilities;
        fireEvent("RenderSystemCapabilitiesCreated");
    }
    GXRenderWindow* window = new GXRenderWindow();
    window->create(name, width, height, fullScreen, miscParams);
    attachRenderTarget(*window);
    initialiseFromRenderSystemCapabilities(mCurrentCapabilities, window);
    return window;
}

// Returns a new object on each call; _createRenderWindow keeps it in mRealCapabilities.
RenderSystemCapabilities* GXRenderSystem::createRenderSystemCapabilities() const
{
    RenderSystemCapabilities* caps = new RenderSystemCapabilities();
    caps->setRenderSystemName(getName());
    caps->setDeviceName("GX");
    caps->setCapability(RSC_FIXED_FUNCTION);
    caps->setCapability(RSC_ANISOTROPY);
    caps->setCapability(RSC_TEXTURE_COMPRESSION);
    caps->setCapability(RSC_SCISSOR_TEST);
    caps->setCapability(RSC_POINT_SPRITES);
    caps->setCapability(RSC_MIPMAP_LOD_BIAS);
    caps->setCapability(RSC_FRAGMENT_PROGRAM);
    caps->setNumTextureUnits(8);
    // GX has no stencil buffer, which is also why clearFrameBuffer ignores its stencil argument.
    caps->setStencilBufferBitDepth(0);
    caps->setNumMultiRenderTargets(kMaxCount);
    caps->setMaxPointSize(kMaxPointSize);
    caps->setNonPOW2TexturesLimited(true);
    caps->setNumVertexTextureUnits(0);
    caps->addShaderProfile("whi");
    caps->setFragmentProgramConstantBoolCount(kMaxCount);
    caps->setFragmentProgramConstantFloatCount(kMaxCount);
    caps->setFragmentProgramConstantIntCount(kMaxCount);
    return caps;
}

void GXRenderSystem::initialiseFromRenderSystemCapabilities(RenderSystemCapabilities* caps, RenderTarget*)
{
    if (caps->getRenderSystemName() != getName())
        OGRE_EXCEPT(
            Exception::ERR_INVALIDPARAMS,
            "Trying to initialize GLRenderSystem from RenderSystemCapabilities that do not support OpenGL",
            "GLRenderSystem::initialiseFromRenderSystemCapabilities");
}

void GXRenderSystem::_beginFrame()
{
    if (!mActiveViewport)
        OGRE_EXCEPT(Exception::ERR_INVALID_STATE, "Cannot begin frame - no viewport selected.",
                    "GLRenderSystem::_beginFrame");
    // The processor's caches do not follow writes to main memory, so vertices or texels changed
    // since the last frame could otherwise be drawn with their old contents.
    GXInvalidateVtxCache();
    GXInvalidateTexAll();
}

// Finishes the frame by kind of target. For a window it only programs the source and destination
// of the display copy; for a render texture it performs the copy at once. Without a viewport there
// is no target and nothing happens.
void GXRenderSystem::_endFrame()
{
    if (!mActiveViewport)
        return;
    RenderTarget* target = mActiveViewport->getTarget();
    if (IsWindowTarget(target))
    {
        GXRenderWindow* window = static_cast<GXRenderWindow*>(target);
        const GXRenderModeObj* mode = window->getRenderMode();
        // The height is the one _setViewport settled on, already limited to the embedded frame
        // buffer.
        GXSetDispCopySrc(0, 0, static_cast<u16>(window->getFBWidth()), static_cast<u16>(mViewportHeight));
        GXSetDispCopyDst(mode->fbWidth, mode->xfbHeight);
        return; // the copy itself happens at the window's buffer swap
    }
    HardwarePixelBuffer* buffer = nullptr;
    try
    {
        target->getCustomAttribute("BUFFER", &buffer);
    }
    catch (const Exception&)
    {
        // not one of our render textures: nothing to copy into
    }
    if (!buffer)
        return;
    // The processor copies the picture into the tiled surface itself.
    GXHardwarePixelBuffer* surface = static_cast<GXHardwarePixelBuffer*>(buffer);
    const uint32 width = surface->getWidth(), height = surface->getHeight();
    // The copy overwrites the whole surface, so the old texels can be discarded.
    uint8* texels = surface->gxLock(HardwareBuffer::HBL_DISCARD);
    GXSetTexCopySrc(0, 0, static_cast<u16>(width), static_cast<u16>(height));
    GXSetTexCopyDst(static_cast<u16>(width), static_cast<u16>(height),
                    static_cast<GXTexFmt>(surface->getGXFormat()), GX_FALSE);
    GXCopyTex(texels, GX_FALSE);
    // Makes the processor finish the copy before it handles later commands, which may already
    // sample this texture.
    GXPixModeSync();
    surface->gxUnlock();
}

// Only records the target; GX learns of it through _setViewport, which sets the target again from
// the viewport.
void GXRenderSystem::_setRenderTarget(RenderTarget* target)
{
    mActiveRenderTarget = target;
}

void GXRenderSystem::_setViewport(Viewport* vp)
{
    // An unchanged viewport sends no commands. The updated flag is cleared at the end, so a later
    // resize or move of the same viewport gets through.
    if (!vp || (vp == mActiveViewport && !vp->_isUpdated()))
        return;
    mActiveViewport = vp;
    RenderTarget* target = vp->getTarget();
    mActiveRenderTarget = target;
    // A viewport without a camera keeps the clip distances of the one before.
    if (Camera* camera = vp->getCamera())
    {
        mNearClip = camera->getNearClipDistance();
        mFarClip = camera->getFarClipDistance();
    }
    // Clamped before the cast, because a negative edge such as -8 would become a huge unsigned
    // number.
    const uint32 left = static_cast<uint32>(std::max(0, vp->getActualLeft()));
    const uint32 top = static_cast<uint32>(std::max(0, vp->getActualTop()));
    uint32 width = static_cast<uint32>(std::max(0, vp->getActualWidth()));
    uint32 height = static_cast<uint32>(std::max(0, vp->getActualHeight()));
    if (IsWindowTarget(target))
    {
        GXRenderWindow* window = static_cast<GXRenderWindow*>(target);
        const GXRenderModeObj* mode = window->getRenderMode();
        // A window's viewport takes its width from the frame buffer and not from the viewport. A
        // frame buffer 720 wide is drawn 640 wide.
        width = std::min(window->getFBWidth(), kMaxCopyWidth);
        // Heights up to 528 are kept, so 480 stays 480, while 576 is replaced by the mode's own
        // embedded height.
        if (height > kMaxEfbHeight)
            height = mode->efbHeight;
        // With field rendering each picture holds only every other line, so the viewport is
        // shifted slightly depending on which field comes next.
        if (mode->field_rendering)
            GXSetViewportJitter(f32(left), f32(top), f32(width), f32(height), 0.0f, 1.0f, VIGetNextField());
        else
            GXSetViewport(f32(left), f32(top), f32(width), f32(height), 0.0f, 1.0f);
        GXSetCopyFilter(mode->aa, mode->sample_pattern, GX_TRUE, mode->vfilter);
        GXSetCopyClamp(static_cast<GXFBClamp>(GX_CLAMP_TOP | GX_CLAMP_BOTTOM));
        GXSetDispCopyGamma(GX_GM_1_0);
    }
    else
    {
        GXSetViewport(f32(left), f32(top), f32(width), f32(height), 0.0f, 1.0f);
        // The vertical filter is meant for the screen; in a copy to a texture it would blend
        // neighbouring rows of texels.
        GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    }
    // mViewport* keeps the full rectangle, mCurrent* the scissor in force. A new viewport resets
    // both, which also ends an earlier scissor.
    mViewportLeft = mCurrentLeft = left;
    mViewportTop = mCurrentTop = top;
    mViewportWidth = mCurrentWidth = width;
    mViewportHeight = mCurrentHeight = height;
    GXSetScissor(mCurrentLeft, mCurrentTop, mCurrentWidth, mCurrentHeight);
    vp->_clearUpdatedFlag();
}

void GXRenderSystem::setScissorTest(bool enabled, const Rect& rect)
{
    if (enabled)
    {
        // Edges become origin and size: left 100 and right 300 give a width of 200. The casts are
        // unsigned, so edges must not be negative and right and bottom must not lie before left
        // and top. mViewport* stays untouched for the way back.
        mCurrentLeft = static_cast<uint32>(rect.left);
        mCurrentTop = static_cast<uint32>(rect.top);
        mCurrentWidth = static_cast<uint32>(rect.right - rect.left);
        mCurrentHeight = static_cast<uint32>(rect.bottom - rect.top);
    }
    else
    {
        mCurrentLeft = mViewportLeft;
        mCurrentTop = mViewportTop;
        mCurrentWidth = mViewportWidth;
        mCurrentHeight = mViewportHeight;
    }
    GXSetScissor(mCurrentLeft, mCurrentTop, mCurrentWidth, mCurrentHeight);
}

// Clears by drawing one quad over the viewport, so the current scissor limits the cleared area.
// The GX calls bypass the state members, from which projection, depth mode and the update flags
// are reloaded at the end. Cull mode, blend mode, position matrix, TEV stage and vertex
// description stay as set here, so the next draw must set its own.
void GXRenderSystem::clearFrameBuffer(unsigned int buffers, const ColourValue& colour, Real depth,
                                      unsigned short)
{
    mCurrentClearColor =
        GXColor{ToChannel(colour.r), ToChannel(colour.g), ToChannel(colour.b), ToChannel(colour.a)};
    if (!mActiveViewport)
        return;

    if (buffers & FBT_DEPTH)
    {
        // Depth testing has to be on for GX to write depth at all; GX_ALWAYS then lets every pixel
        // of the quad through.
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        GXSetZCompLoc(GX_FALSE);
    }
    else
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    if (buffers & FBT_COLOUR)
    {
        GXSetColorUpdate(GX_TRUE);
        GXSetAlphaUpdate(GX_TRUE);
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0);
    }
    else
    {
        GXSetColorUpdate(GX_FALSE);
        GXSetAlphaUpdate(GX_FALSE);
    }
    GXSetCullMode(GX_CULL_NONE);
    // One times the source plus zero times the destination: the quad replaces what was there.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);

    // Engine depth 0..1 becomes z in -1..0: 0.5 gives -0.5, while 1 would give 0 and is held just
    // below it, so that the quad isn't clipped away at either end.
    mCurrentDepth = std::min(-kClearDepthEpsilon, std::max(-1.0f + kClearDepthEpsilon, float(depth) - 1.0f));

    f32 identity[4][4];
    SetIdentity(identity);
    GXSetProjection(identity, GX_ORTHOGRAPHIC);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // The stage adds its last input to a blend of three zeros, so its output is exactly register
    // 0, the clear colour. No texture or vertex colour is involved.
    GXSetTevColor(GX_TEVREG0, mCurrentClearColor);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetNumTexGens(0);
    GXSetNumChans(1);
    GXSetNumIndStages(0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXBegin(GX_TRIANGLEFAN, GX_VTXFMT0, 4);
    // With identity matrices these corners span the whole viewport.
    GXPosition3f32(-1.0f, -1.0f, mCurrentDepth);
    GXPosition3f32(1.0f, -1.0f, mCurrentDepth);
    GXPosition3f32(1.0f, 1.0f, mCurrentDepth);
    GXPosition3f32(-1.0f, 1.0f, mCurrentDepth);
    GXEnd();

    // An orthographic matrix has 1 at [3][3] and a perspective one has 0, which tells GX the type
    // to load.
    GXSetProjection(mProjection, mProjection[3][3] != 0.0f ? GX_ORTHOGRAPHIC : GX_PERSPECTIVE);
    GXSetZMode(mDepthTest, mDepthFunc, mDepthWrite);
    GXSetColorUpdate(mColorUpdate);
    GXSetAlphaUpdate(mAlphaUpdate);
}

// ---- the render-ahead queue ------------------------------------------------------------

uint32 GXRenderSystem::getNumQueuedFrames() const
{
    // Adding the size first keeps the unsigned difference from going below zero once the write
    // index has wrapped: write 0 and read RENDER_QUEUE_SIZE - 1 give 1. Equal indices mean an
    // empty queue.
    return (mRenderQueueWrite + RENDER_QUEUE_SIZE - mRenderQueueRead) % RENDER_QUEUE_SIZE;
}

// Queues the finished frame with a break point just ahead of its copy command, so the processor
// halts there until GXBreakPointCallback decides whether the target buffer may be overwritten. It
// may put the calling thread to sleep, so it must not run in a callback.
void GXRenderSystem::copyFrameBuffer(bool clear, bool swap)
{
    GXRenderWindow* window = GXRenderWindow::getSingletonPtr();
    if (!window)
        return;
    void* frameBuffer = window->getCurrentWriteFrameBuffer();

    // Pushes out commands still held on the CPU side, so the write pointer read below lies behind
    // everything drawn for this frame.
    GXFlush();
    GXFifoObj* fifo = GXGetCPUFifo();
    QRO_GX_ASSERT(fifo != NULL, "gotFifo");
    void* readPtr = nullptr;
    void* writePtr = nullptr;
    GXGetFifoPtrs(fifo, &readPtr, &writePtr);

    // The callbacks read and advance the same queue from interrupts, so the new item, the index
    // and mBreakPtSet must change together.
    BOOL level = OSDisableInterrupts();
    mRenderQueue[mRenderQueueWrite] = QueueItem{writePtr, frameBuffer, swap ? 1 : 0};
    mRenderQueueWrite = (mRenderQueueWrite + 1) % RENDER_QUEUE_SIZE;
    // GX holds one break point at a time. If one is already armed for an older frame,
    // setNextBreakPt arms this one when its turn comes.
    if (!mBreakPtSet)
    {
        GXEnableBreakPt(writePtr);
        mBreakPtSet = 1;
    }
    OSRestoreInterrupts(level);

    // Paces the console's hardware between queuing and the copy; nothing to pace on the
    // virtual clock.
    if (!OSIsClockVirtual())
        OSSleepTicks(OS_TIMER_CLOCK / 1000);

    // This command lands after the recorded write pointer, hence behind the break point.
    GXCopyDisp(frameBuffer, clear ? GX_TRUE : GX_FALSE);
    GXFlush();
    if (swap)
        window->_swapWriteBuffers();

    level = OSDisableInterrupts();
    // With mMaxRenderQueue at 1, a first frame returns at once and a second sleeps if the first is
    // still queued. Test and sleep share one interrupt-free section, or the wake-up could arrive
    // between them and be lost.
    if (getNumQueuedFrames() > mMaxRenderQueue)
        OSSleepThread(&mThreadQueue);
    OSRestoreInterrupts(level);
}

// Drops the oldest queue item and lets the processor continue. It is called from the interrupt
// callbacks and needs a queue that is not empty.
void GXRenderSystem::setNextBreakPt()
{
    mRenderQueueRead = (mRenderQueueRead + 1) % RENDER_QUEUE_SIZE;
    OSWakeupThread(&mThreadQueue);
    if (mRenderQueueRead == mRenderQueueWrite)
    {
        // Clearing mBreakPtSet tells the next copyFrameBuffer to arm its own break point.
        GXDisableBreakPt();
        mBreakPtSet = 0;
    }
    else
        GXEnableBreakPt(mRenderQueue[mRenderQueueRead].pWrite);
}

// Runs when the processor reaches the break point of the oldest queued frame. A frame that swaps
// is counted in mDoneCnt for VIPreCallback; one that doesn't swap goes straight on.
void GXRenderSystem::GXBreakPointCallback()
{
    GXRenderSystem* rs = getSingletonPtr();
    GXRenderWindow* window = GXRenderWindow::getSingletonPtr();
    if (!rs || rs->mRenderQueueRead == rs->mRenderQueueWrite)
        return;
    const QueueItem& oldest = rs->mRenderQueue[rs->mRenderQueueRead];
    if (oldest.swap)
    {
        ++rs->mDoneCnt;
        // The copy would draw over the picture now being shown. Returning without setNextBreakPt
        // leaves the processor halted until VIPostCallback releases it.
        if (window && oldest.pFrameBuffer == window->getCurrentDisplayFrameBuffer())
        {
            rs->mBreakPtWait = 1; // hold the processor until the buffer leaves the screen
            return;
        }
    }
    rs->setNextBreakPt();
}

// Calls the callback that was installed before ours and then shows at most one finished frame, so
// two frames counted in mDoneCnt take two retraces to appear.
void GXRenderSystem::VIPreCallback(u32 retraceCount)
{
    GXRenderSystem* rs = getSingletonPtr();
    if (!rs)
        return;
    if (rs->mPreRetraceCallback)
        rs->mPreRetraceCallback(retraceCount);
    if (rs->mDoneCnt)
    {
        --rs->mDoneCnt;
        if (GXRenderWindow* window = GXRenderWindow::getSingletonPtr())
            window->_swapDisplayBuffers();
        // Only a note that the display has been swapped; the processor is released in
        // VIPostCallback.
        rs->mBreakPtGo = 1;
    }
}

// Ends a hold once both flags are set: mBreakPtWait by the break point and mBreakPtGo by the swap
// in VIPreCallback. The halted copy can then proceed into the buffer that has left the screen.
void GXRenderSystem::VIPostCallback(u32 retraceCount)
{
    GXRenderSystem* rs = getSingletonPtr();
    if (!rs)
        return;
    if (rs->mBreakPtGo && rs->mBreakPtWait)
    {
        rs->setNextBreakPt();
        rs->mBreakPtGo = rs->mBreakPtWait = 0;
    }
    if (rs->mPostRetraceCallback)
        rs->mPostRetraceCallback(retraceCount);
}

// ---- draw-sync tokens ------------------------------------------------------------------

bool GXRenderSystem::isReadyForChange(uint16 current, uint16 token)
{
    // The signed 16-bit difference survives the wrap of the counter. Current 5 and token 65534
    // differ by -7, so the token has passed; current 65535 and token 3 differ by 4, so it is still
    // to come. This holds while the two are less than 32768 apart.
    return static_cast<int16>(static_cast<uint16>(token - current)) <= 0;
}

bool GXRenderSystem::isReadyForChange(uint16 token) const
{
    // GXReadDrawSync gives the last token the processor has passed.
    return isReadyForChange(GXReadDrawSync(), token);
}

// Only hands out a number, starting at 1 and wrapping from 65535 to 0. The caller must send it
// with GXSetDrawSync, in the order acquired, or the comparison in isReadyForChange loses its
// meaning.
uint16 GXRenderSystem::_acquireToken()
{
    return ++mCurrentToken;
}

// ---- processor time measurement ------------------------------------------------------

bool GXRenderSystem::setProfilingEnabled(bool enabled)
{
    // Enabling twice would save drawSyncEntry as the previous callback, and drawSync would then
    // call itself.
    if (enabled == mProfilingEnabled)
        return true;
    mProfilingEnabled = enabled;
    if (enabled)
        mDrawSyncCallback = GXSetDrawSyncCallback(drawSyncEntry);
    else if (mDrawSyncCallback)
    {
        // Puts back the callback that was installed before profiling; with none saved, the branch
        // below simply removes ours.
        GXSetDrawSyncCallback(mDrawSyncCallback);
        mDrawSyncCallback = nullptr;
    }
    else
        GXSetDrawSyncCallback(nullptr);
    return true;
}

// Opens a measurement by sending a token ahead of the draws to be timed. Runs must not nest:
// mProfileRunCurrentIndex holds NUM_PROFILE_RUNS while none is open, and endProfilingRun has to
// close each one.
void GXRenderSystem::beginProfilingRun()
{
    QRO_GX_ASSERT(mProfileRunCurrentIndex >= NUM_PROFILE_RUNS, "mProfileRunCurrentIndex >= NUM_PROFILE_RUNS");
    // Moves the read index past finished runs, so that drawSync starts its walk at the oldest one
    // in use.
    while (mProfileRunReadIndex != mProfileRunWriteIndex &&
           !(mProfileRuns[mProfileRunReadIndex].flags & PROFILE_RUN_IN_USE))
        mProfileRunReadIndex = (mProfileRunReadIndex + 1) % NUM_PROFILE_RUNS;
    ProfileRun& run = mProfileRuns[mProfileRunWriteIndex];
    // The ring is full. This run goes unmeasured, and the index set here makes the matching
    // endProfilingRun do nothing.
    if (run.flags & PROFILE_RUN_IN_USE)
    {
        mProfileRunCurrentIndex = NUM_PROFILE_RUNS;
        return;
    }
    // The slot is filled before the token is sent, since drawSync may run as soon as the processor
    // meets it. Setting the flags after the start token keeps drawSync from using an old one.
    run.startToken = _acquireToken();
    run.flags = PROFILE_RUN_IN_USE | PROFILE_RUN_WAIT_START;
    GXSetDrawSync(run.startToken);
    mProfileRunCurrentIndex = mProfileRunWriteIndex;
    mProfileRunWriteIndex = (mProfileRunWriteIndex + 1) % NUM_PROFILE_RUNS;
}

void GXRenderSystem::endProfilingRun()
{
    if (mProfileRunCurrentIndex >= NUM_PROFILE_RUNS)
        return;
    ProfileRun& run = mProfileRuns[mProfileRunCurrentIndex];
    run.endToken = _acquireToken();
    // drawSync may clear PROFILE_RUN_WAIT_START in the same flags at any moment; an interrupt
    // between reading and writing them would bring the cleared bit back. The end token is stored
    // first because the flag makes it valid.
    const BOOL level = OSDisableInterrupts();
    run.flags |= PROFILE_RUN_WAIT_END;
    OSRestoreInterrupts(level);
    GXSetDrawSync(run.endToken);
    mProfileRunCurrentIndex = NUM_PROFILE_RUNS;
}

void GXRenderSystem::drawSyncEntry(u16 token)
{
    if (GXRenderSystem* rs = getSingletonPtr())
        rs->drawSync(token);
}

// Runs as the draw-sync callback. It passes the token on to the earlier callback, then stamps the
// runs whose start or end token has been reached.
void GXRenderSystem::drawSync(uint16 token)
{
    if (mDrawSyncCallback)
        mDrawSyncCallback(token);
    // Read once, so that all runs settled by this token get the same time.
    const uint32 now = OSGetTick();
    // Every run in use, oldest first: with all four in flight the read and write indices
    // meet, and a walk from one to the other would never finish them.
    for (uint32 n = 0; n < NUM_PROFILE_RUNS; ++n)
    {
        ProfileRun& run = mProfileRuns[(mProfileRunReadIndex + n) % NUM_PROFILE_RUNS];
        if (!(run.flags & PROFILE_RUN_IN_USE))
            continue;
        // A later token counts as well as the exact one. For each run, one call settles either the
        // start or the end, not both.
        if ((run.flags & PROFILE_RUN_WAIT_START) && isReadyForChange(token, run.startToken))
        {
            run.startTime = now;
            run.flags &= ~PROFILE_RUN_WAIT_START;
        }
        else if ((run.flags & PROFILE_RUN_WAIT_END) && isReadyForChange(token, run.endToken))
        {
            // Unsigned subtraction stays right when the tick counter wraps between start and end.
            // Zeroing the flags frees the slot for beginProfilingRun.
            mLastProfileResult = now - run.startTime;
            run.flags = 0;
        }
    }
}

uint32 GXRenderSystem::getLastProfileMicroseconds() const
{
    // The timer ticks at a quarter of the bus clock. At 243 MHz the divisor is 486, so 60750 ticks
    // give 60750 * 8 / 486 = 1000 microseconds. The 64-bit product keeps long runs from
    // overflowing.
    return static_cast<uint32>(static_cast<uint64>(mLastProfileResult) * 8 / (OSGetBusClock() / 500000));
}
} // namespace Ogre
