/*
 * Turns the drive's status into a full-screen message through a three-state machine. Init has to
 * come first: it loads the font, registers the render listener and starts the machine. Update then
 * steps it: the transitions poll the drive, the error state puts the matching text into
 * m_displayString, and renderQueueEnded draws that text whenever the machine is outside idle.
 * SetErrorText fills the same string from outside and sets the flag that steers idle into the
 * external state instead.
 */
#include "Game_WiiDVDErrorHandler.h"

#include "Game_WiiCore.h"
#include "Game_WiiWindowQuad.h"

#include "Base_WiiMemory.h"
#include "Sys_Debug.h"

#include "OgreRenderQueue.h"
#include "OgreRenderQueueInvocation.h"
#include "OgreRenderWindow.h"
#include "OgreRoot.h"
#include "OgreSceneManager.h"

#include "dvd/dvd.h"
#include "gx/gx.h"

namespace Game
{
namespace
{
// OSInitFont needs a buffer aligned to 32 bytes, the size of a cache line.
constexpr u32 kFontAlignment = 32;

// Returns null for a status that has no message; State_Error then keeps the text it already shows.
const char* DiscErrorTextId(long status)
{
    switch (status)
    {
    case DVD_STATE_NO_DISK: return "disc_01";
    case DVD_STATE_WRONG_DISK: return "disc_02";
    case DVD_STATE_RETRY: return "disc_03";
    case DVD_STATE_FATAL_ERROR: return "disc_04";
    default: return nullptr;
    }
}
} // namespace

WiiDVDErrorHandler::WiiDVDErrorHandler()
    : m_queueID(0), m_displayString(nullptr), m_externalError(0), m_fontData(nullptr),
      m_fatal(false)
{
}

WiiDVDErrorHandler::~WiiDVDErrorHandler()
{
    // The scene manager holds a plain pointer to this listener and would call a destroyed object
    // if it stayed registered.
    if (m_sceneMgr)
        m_sceneMgr->removeRenderQueueListener(this);
    // The core may already be gone at shutdown. If it is alive, callbacks pushed by an error state
    // that was never left are taken out here.
    if (WeakPtr<Core> core = Core::GetSingletonPtr())
        static_cast<WiiCore&>(*core).GetButtonCallbacks().Remove(this);
    if (m_fontData)
        Base::WiiMemory::FreeToHeap(Base::WiiMemory::HEAP_MEM2, m_fontData);
}

void WiiDVDErrorHandler::Init(WeakPtr<Ogre::SceneManager> sceneManager, unsigned char queueID)
{
    SYS_ASSERT_TEXT(m_sceneMgr.IsNull(), "m_sceneMgr == 0", "DVD-Errorhandler already initialized");
    m_sceneMgr = sceneManager;
    m_queueID = queueID;
    // The Japanese font needs a larger buffer than the Latin one, so the size must follow the
    // encoding that OSInitFont will load.
    const u32 fontSize = OSGetFontEncode() == OS_FONT_ENCODE_SJIS ? OS_FONT_SIZE_SJIS : OS_FONT_SIZE_ANSI;
    m_fontData = static_cast<OSFontHeader*>(
        Base::WiiMemory::AllocFromHeap(Base::WiiMemory::HEAP_MEM2, fontSize, kFontAlignment));
    OSInitFont(m_fontData);
    if (m_sceneMgr)
    {
        // Ogre creates the queue group on this request, so the group exists for renderQueueEnded
        // even if nothing else has used it yet.
        m_sceneMgr->getRenderQueue()->getQueueGroup(queueID);
        m_sceneMgr->addRenderQueueListener(this);
    }
    m_displayString = nullptr;
    m_externalError = 0;
    // Comes before the machine starts, because entering Idle is what unlocks the menu again.
    WiiCore::GetSingleton().GetHOMEMenu().Lock();
    InitStatemachine(S_IDLE);
}

bool WiiDVDErrorHandler::Update()
{
    UpdateStatemachine();
    // Read after the step, so a transition made in this call already shows in the result.
    return GetCurrentState() != S_IDLE;
}

// Only the pointer is kept, so the text must outlive its display. The string makes IsErrorDetected
// true even with a healthy drive; the flag picks the external state.
void WiiDVDErrorHandler::SetErrorText(const char* text)
{
    m_displayString = text;
    m_externalError = 1;
}

// The fatal status is left out because callers handle it through the lasting m_fatal flag.
bool WiiDVDErrorHandler::IsInvalidStatus(long status)
{
    return status > 0 && (status == DVD_STATE_NO_DISK || status == DVD_STATE_WRONG_DISK || status == DVD_STATE_RETRY);
}

// Not a pure query: a fatal status seen here is remembered in m_fatal and counts as an error from
// then on.
bool WiiDVDErrorHandler::IsErrorDetected()
{
    const s32 status = DVDGetDriveStatus();
    if (status == DVD_STATE_FATAL_ERROR)
        m_fatal = true;
    return m_displayString != nullptr || m_fatal || IsInvalidStatus(status);
}

// Not the opposite of IsErrorDetected. A status that is neither an error nor ended or busy changes
// nothing: idle stays idle, and an error stays on screen until the drive is really ready.
bool WiiDVDErrorHandler::IsDVDReady()
{
    const s32 status = DVDGetDriveStatus();
    if (status == DVD_STATE_FATAL_ERROR)
        m_fatal = true;
    return !m_fatal && (status == DVD_STATE_END || status == DVD_STATE_BUSY);
}

const char* WiiDVDErrorHandler::ErrorText(const char* id)
{
    return WiiCore::GetSingleton().GetErrorTextHandler().GetText(id);
}

void WiiDVDErrorHandler::State_Idle(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        WiiCore::GetSingleton().GetHOMEMenu().Unlock();
    else if (ps == Sys::PS_LEAVE)
        WiiCore::GetSingleton().GetHOMEMenu().Lock();
}

// Enter and leave mirror each other: what is paused and pushed on entry is removed and resumed on
// exit.
void WiiDVDErrorHandler::State_Error(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        WiiCore::GetSingleton().GetAudioManager().PauseAll();
        WiiCore::GetSingleton().GetButtonCallbacks().Push(this, &WiiDVDErrorHandler::DVDErrorResetCallback,
                                                          &WiiDVDErrorHandler::DVDErrorPowerCallback);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        const s32 status = DVDGetDriveStatus();
        if (status == DVD_STATE_FATAL_ERROR)
            m_fatal = true;
        // A remembered fatal error overrides the current status, so its message stays even if the
        // drive later reports something else.
        if (const char* id = DiscErrorTextId(m_fatal ? DVD_STATE_FATAL_ERROR : status))
            m_displayString = ErrorText(id);
        else
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "DVD-Drive status %d\n", static_cast<int>(status));
    }
    else if (ps == Sys::PS_LEAVE)
    {
        // Must be cleared, because IsErrorDetected takes any string as an error and would send
        // Idle straight back here.
        m_displayString = nullptr;
        WiiCore::GetSingleton().GetButtonCallbacks().Remove(this);
        WiiCore::GetSingleton().GetAudioManager().ResumeAll();
    }
}

// There is no update step: the text came from SetErrorText and the drive's status does not replace
// it.
void WiiDVDErrorHandler::State_ExternalError(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        WiiCore::GetSingleton().GetAudioManager().PauseAll();
        WiiCore::GetSingleton().GetButtonCallbacks().Push(this, &WiiDVDErrorHandler::ExternalErrorResetCallback,
                                                          &WiiDVDErrorHandler::ExternalErrorPowerCallback);
    }
    else if (ps == Sys::PS_LEAVE)
    {
        m_displayString = nullptr;
        WiiCore::GetSingleton().GetButtonCallbacks().Remove(this);
        WiiCore::GetSingleton().GetAudioManager().ResumeAll();
    }
}

void WiiDVDErrorHandler::DVDErrorResetCallback()
{
    WiiCore::GetSingleton().StartReturnToMenu(1);
}

void WiiDVDErrorHandler::DVDErrorPowerCallback()
{
    WiiCore::GetSingleton().StartShutdown(1);
}

// The states stand in the order of the State enum. Idle's two transitions exclude each other
// through m_externalError, so their order does not matter.
const WiiDVDErrorHandler::Definition& WiiDVDErrorHandler::GetStatemachineDefinition()
{
    typedef WiiDVDErrorHandler W;
    static const Definition definition = {
        "Game::WiiDVDErrorHandler",
        {{&W::State_Idle, {{&W::TransitionIdleToExternal, S_EXTERNALERROR}, {&W::TransitionIdleToError, S_ERROR}}},
         {&W::State_Error, {{&W::TransitionErrorToIdle, S_IDLE}}},
         {&W::State_ExternalError, {{&W::TransitionExternalToIdle, S_IDLE}}}}};
    return definition;
}

// Greedy: each line takes characters until one overflows, then is cut after its last break. With
// characters 10 wide and maxWidth 30, "aa bb" fills 30 with "aa ", the first b would make 40, and
// the lines are {0, 3} and {3, 2}.
std::vector<WiiDVDErrorHandler::Line> WiiDVDErrorHandler::WrapText(const char* text, int maxWidth,
                                                                   const Measure& measure)
{
    std::vector<Line> lines;
    if (!text)
        return lines;
    const size_t end = std::char_traits<char>::length(text);
    size_t start = 0;
    while (start < end)
    {
        size_t pos = start;
        size_t lastBreak = start; // start: no break position in this line yet
        int width = 0;
        for (;;)
        {
            // The rest of the text fits and becomes the last line. An empty text never gets here
            // and gives no lines.
            if (pos >= end)
            {
                lines.push_back({start, end - start});
                start = end;
                break;
            }
            s32 advance = 0;
            // The measure decides where the next character starts, so a character of several bytes
            // is not split.
            const size_t next = static_cast<size_t>(measure(text + pos, &advance) - text);
            // A line that fills the width exactly is still accepted.
            if (width + advance > maxWidth)
            {
                size_t cut = lastBreak;
                if (cut == start)
                {
                    // A word wider than the column: broken before the character that
                    // overflows (a lone character too wide for the column stands alone).
                    SYS_ASSERT(false, "Word too long!");
                    cut = pos > start ? pos : next;
                }
                lines.push_back({start, cut - start});
                start = cut;
                break;
            }
            width += advance;
            // Without the cast, bytes above 127 would be negative where char is signed and would
            // pass as breaks.
            if (static_cast<unsigned char>(text[pos]) <= 32)
                lastBreak = next;
            pos = next > pos ? next : pos + 1;
        }
    }
    return lines;
}

// Asks for the advance only, from the same function DrawLine uses, so wrapping and drawing agree
// on the widths.
WiiDVDErrorHandler::Measure WiiDVDErrorHandler::FontMeasure() const
{
    return [](const char* p, s32* width) { return OSGetFontTexture(p, nullptr, nullptr, nullptr, width); };
}

// Wrapped afresh on every call; the offsets are only valid for the current m_displayString.
std::vector<WiiDVDErrorHandler::Line> WiiDVDErrorHandler::GetDisplayLines() const
{
    if (!m_displayString || !m_fontData)
        return {};
    return WrapText(m_displayString, TEXT_WIDTH, FontMeasure());
}

// Three lines of 24 in a window 480 high start at (480 - 72) / 2 = 204. A block taller than the
// window gives a negative top.
int WiiDVDErrorHandler::GetTextTop(int windowHeight) const
{
    return CentredTop(windowHeight, static_cast<int>(GetDisplayLines().size()),
                      m_fontData ? m_fontData->cellHeight : 0);
}

// Ogre calls this for every queue group it finishes. Only the group given to Init draws, and the
// shadow pass is skipped.
void WiiDVDErrorHandler::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool&)
{
    if (GetCurrentState() == S_IDLE || GetCurrentState() == Sys::STATE_NONE || queueGroupId != m_queueID ||
        invocation == Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS)
        return;
    Draw();
}

void WiiDVDErrorHandler::Draw()
{
    Ogre::RenderWindow* window = Ogre::Root::getSingleton().getAutoCreatedWindow();
    if (!window)
        return;
    const f32 width = static_cast<f32>(window->getWidth());
    const f32 height = static_cast<f32>(window->getHeight());
    SetWindowProjection(width, height);
    // Opaque black hides the scene drawn so far.
    DrawWindowQuad(width, height, GXColor{0, 0, 0, 255});

    // The text: added onto the black, one stage that passes the font sheet through.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    // The depth test always passes, so depth values left by the scene cannot hide the text.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetNumTexGens(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // A stage blends its first two inputs by the third and adds the fourth; with three zeros only
    // the texture remains.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXClearVtxDesc();
    // Position and texture coordinate are sent directly for each vertex, in the order in which
    // DrawLine writes them.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    if (m_displayString && m_fontData)
    {
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "%s\n", m_displayString);
        // Texel coordinates scaled to the sheet.
        const f32 texScale[3][4] = {{1.0f / m_fontData->sheetWidth, 0, 0, 0},
                                    {0, 1.0f / m_fontData->sheetHeight, 0, 0},
                                    {0, 0, 1, 0}};
        GXLoadTexMtxImm(texScale, GX_TEXMTX0, GX_MTX2x4);
        // The column is centred, not the single lines, which all start at its left edge: a window
        // 640 wide gives x = 70.
        const f32 x = (width - TEXT_WIDTH) / 2.0f;
        f32 y = static_cast<f32>(GetTextTop(static_cast<int>(height)));
        for (const Line& line : GetDisplayLines())
        {
            DrawLine(m_displayString + line.start, line.length, x, y);
            y += m_fontData->cellHeight;
        }
    }
    GXSetCurrentMtx(GX_PNMTX0);
}

void WiiDVDErrorHandler::DrawLine(const char* text, size_t length, float x, float y)
{
    // The sheet image of each character would be loaded as the stage's texture here; the
    // graphics stand-in has no texture objects yet, so the quads carry the cell coordinates.
    const char* p = text;
    const char* end = text + length;
    const f32 w = m_fontData->cellWidth;
    const f32 h = m_fontData->cellHeight;
    while (p < end)
    {
        void* image = nullptr;
        s32 cellX = 0, cellY = 0, advance = 0;
        const char* next = OSGetFontTexture(p, &image, &cellX, &cellY, &advance);
        const f32 s = static_cast<f32>(cellX), t = static_cast<f32>(cellY);
        // Exactly four vertices must follow before GXEnd, each a position and then its texture
        // coordinate.
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(x, y, 0.0f);
        GXTexCoord2f32(s, t);
        GXPosition3f32(x + w, y, 0.0f);
        GXTexCoord2f32(s + w, t);
        GXPosition3f32(x + w, y + h, 0.0f);
        GXTexCoord2f32(s + w, t + h);
        GXPosition3f32(x, y + h, 0.0f);
        GXTexCoord2f32(s, t + h);
        GXEnd();
        // The pen moves by the character's own advance, not by the cell width, so narrow letters
        // stand close together.
        x += static_cast<f32>(advance);
        // Steps at least one byte, so the loop ends even if the font call does not move on.
        p = next > p ? next : p + 1;
    }
}
} // namespace Game
