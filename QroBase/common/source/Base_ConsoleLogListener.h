// The on-screen log console: keeps the most recent trace lines and shows them in the overlay
// "Debug/Console".
#pragma once

#include "OgreWiiMutex.h"
#include "Sys_LogListener.h"

#include <list>
#include <string>

namespace Ogre
{
class Overlay;
class OverlayElement;
} // namespace Ogre

namespace Base
{
class ConsoleLogListener : public Sys::LogListener
{
public:
    struct LogEntry
    {
        std::string content;   // the message, bytes with bit 7 set replaced by '_'
        unsigned long numLines; // number of '\n' in content
    };

    ConsoleLogListener();
    ~ConsoleLogListener() override;

    ConsoleLogListener(const ConsoleLogListener&) = delete;
    ConsoleLogListener& operator=(const ConsoleLogListener&) = delete;

    // Finds the overlay and its text element, empties the line count and shows the overlay.
    void Init(unsigned long maxNumLines);
    void Show();
    void Hide();

    // Any thread: keeps the message, dropping whole older messages beyond the line limit.
    // A message longer than the limit drops itself too.
    void Log(const char* message) override;

    // Main thread, once a frame: rebuilds the caption when visible and something changed.
    void Update();
    // Rebuilds the caption whatever the state.
    void UpdateContent();

    // What the console holds now (for the debug overlay and tests).
    std::list<LogEntry> GetContent();
    unsigned long GetCurrentNumLines();
    unsigned long GetMaxNumLines() const { return m_maxNumLines; }

private:
    Ogre::Overlay* m_consoleOverlay;
    Ogre::OverlayElement* m_consoleTextOverlayElement;
    std::list<LogEntry> m_consoleContent;
    unsigned long m_currentNumLines;
    unsigned long m_maxNumLines;
    int m_isDirty;
    Ogre::Mutex m_mutex;
};

// True for a byte with bit 7 set (0x80..0xFF).
bool is_top_bit_set(char c);
} // namespace Base
