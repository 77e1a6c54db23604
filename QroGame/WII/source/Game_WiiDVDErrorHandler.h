// The console's disc-error screen: watches the drive every frame; while it reports an error
// (no disc, wrong disc, unreadable, or failed for good) all sound is paused, the reset and
// power buttons end the program at once, and a black screen with the message in the console
// font is drawn after the render queue group given to Init. A message set from outside (the
// save game's fatal flash-memory error) shows on the same screen for the rest of the run.
// Main thread only; the button callbacks only make requests.
#pragma once

#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreRenderQueueListener.h"

#include "os/os.h"

#include <functional>
#include <string>
#include <vector>

namespace Ogre
{
class SceneManager;
}

namespace Game
{
class WiiDVDErrorHandler : public Ogre::RenderQueueListener, public Sys::StatemachineOwner<WiiDVDErrorHandler>
{
    friend class Sys::StatemachineOwner<WiiDVDErrorHandler>;

public:
    enum State
    {
        S_IDLE = 0,
        S_ERROR = 1,
        S_EXTERNALERROR = 2
    };

    // Width of the text column, in pixels.
    static constexpr int TEXT_WIDTH = 500;

    // One line of a wrapped text: bytes [start, start + length).
    struct Line
    {
        size_t start;
        size_t length;
    };
    // Gives the advance width of the character at `p` and returns the next character.
    typedef std::function<const char*(const char* p, s32* width)> Measure;
    // Wraps at characters of code 32 or less (the space stays at the line's end); a word wider
    // than `maxWidth` is broken before the character that overflows (a lone character wider
    // than the column gets a line of its own). Line feeds count as spaces.
    static std::vector<Line> WrapText(const char* text, int maxWidth, const Measure& measure);

    // The top of a block of `lines` lines of `cellHeight` centred in the window's height.
    static int CentredTop(int windowHeight, int lines, int cellHeight)
    {
        return (windowHeight - lines * cellHeight) / 2;
    }

    WiiDVDErrorHandler();
    ~WiiDVDErrorHandler() override;

    // Loads the console font, listens to the scene manager's render queue and locks the HOME
    // menu until Idle is first entered.
    void Init(WeakPtr<Ogre::SceneManager> sceneManager, unsigned char queueID);
    // One step of the machine; true while an error is shown.
    bool Update();
    // Shows `text` for the rest of the run (reset and power then do nothing).
    void SetErrorText(const char* text);

    static bool IsInvalidStatus(long status);
    bool IsErrorDetected();
    bool IsInitialized() const { return m_fontData != nullptr; }
    bool IsExternalErrorSet() const { return m_externalError != 0; }
    bool IsDVDReady();
    const char* GetDisplayString() const { return m_displayString; }
    // The wrapped lines of the message as drawn, and the first line's top, in window pixels.
    std::vector<Line> GetDisplayLines() const;
    int GetTextTop(int windowHeight) const;

    void renderQueueStarted(Ogre::uint8, const Ogre::String&, bool&) override {}
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool& repeat) override;

    static void DVDErrorResetCallback();
    static void DVDErrorPowerCallback();
    // The buttons do nothing while a message from outside is shown.
    static void ExternalErrorResetCallback() {}
    static void ExternalErrorPowerCallback() {}

private:
    void State_Idle(Sys::ProcessState ps);
    void State_Error(Sys::ProcessState ps);
    void State_ExternalError(Sys::ProcessState ps);
    bool TransitionIdleToError() { return IsErrorDetected() && !m_externalError; }
    bool TransitionIdleToExternal() { return IsErrorDetected() && m_externalError; }
    bool TransitionErrorToIdle() { return IsDVDReady(); }
    bool TransitionExternalToIdle() { return !m_externalError; }
    static const Definition& GetStatemachineDefinition();

    const char* ErrorText(const char* id);
    void Draw();
    void DrawLine(const char* text, size_t length, float x, float y);
    Measure FontMeasure() const;

    unsigned char m_queueID;
    WeakPtr<Ogre::SceneManager> m_sceneMgr;
    const char* m_displayString;
    int m_externalError;
    OSFontHeader* m_fontData;
    // The drive failed for good: nothing but a new start helps, so the screen stays.
    bool m_fatal;
};
} // namespace Game
