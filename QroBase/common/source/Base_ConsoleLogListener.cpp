/*
 * Keeps recent log messages up to a line limit and shows them joined as one overlay caption. Log
 * edits only the list, the line count and the dirty flag, under m_mutex; Update later builds the
 * text and touches the overlay. Init must find the overlay before anything can be shown.
 */
#include "Base_ConsoleLogListener.h"

#include "OgreWiiScopedLock.h"
#include "Sys_Debug.h"

#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>

#include <algorithm>

namespace Base
{
bool is_top_bit_set(char c)
{
    return (static_cast<unsigned char>(c) & 0x80u) != 0;
}

ConsoleLogListener::ConsoleLogListener()
    : m_consoleOverlay(nullptr), m_consoleTextOverlayElement(nullptr), m_currentNumLines(0), m_maxNumLines(1),
      m_isDirty(0)
{
}

ConsoleLogListener::~ConsoleLogListener() {}

void ConsoleLogListener::Init(unsigned long maxNumLines)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    m_consoleOverlay = overlays ? overlays->getByName("Debug/Console") : nullptr;
    SYS_ASSERT(m_consoleOverlay != NULL, "Console-Overlay not found!");
    m_consoleTextOverlayElement = nullptr;
    if (overlays && overlays->hasOverlayElement("Debug/Console/Text"))
        m_consoleTextOverlayElement = overlays->getOverlayElement("Debug/Console/Text");
    {
        Ogre::ScopedLock lock(m_mutex);
        m_currentNumLines = 0;
        m_maxNumLines = maxNumLines;
    }
    Show();
}

void ConsoleLogListener::Show()
{
    SYS_ASSERT(m_consoleOverlay != NULL, "Console-Overlay not properly initialized!");
    if (m_consoleOverlay)
        m_consoleOverlay->show();
}

void ConsoleLogListener::Hide()
{
    SYS_ASSERT(m_consoleOverlay != NULL, "Console-Overlay not properly initialized!");
    if (m_consoleOverlay)
        m_consoleOverlay->hide();
}

void ConsoleLogListener::Log(const char* message)
{
    LogEntry entry;
    entry.content = message ? message : "";
    // Each byte from 0x80 up is replaced singly, so a two-byte UTF-8 character becomes two
    // underscores.
    std::replace_if(entry.content.begin(), entry.content.end(), is_top_bit_set, '_');
    // A message without a line feed counts as 0 lines and runs on into the next one in the
    // caption.
    entry.numLines = static_cast<unsigned long>(std::count(entry.content.begin(), entry.content.end(), '\n'));

    Ogre::ScopedLock lock(m_mutex);
    m_currentNumLines += entry.numLines;
    m_consoleContent.push_back(std::move(entry));
    // Whole messages leave from the front: with a limit of 3 and messages of 2, 1 and 2 lines, the
    // total of 5 drops the first and stops at 3.
    while (m_currentNumLines > m_maxNumLines)
    {
        m_currentNumLines -= m_consoleContent.front().numLines;
        m_consoleContent.pop_front();
    }
    m_isDirty = 1;
}

void ConsoleLogListener::Update()
{
    // While the overlay is hidden the flag stays set, so the first Update after Show catches up.
    if (m_consoleOverlay && m_consoleOverlay->isVisible() && m_isDirty)
        UpdateContent();
}

void ConsoleLogListener::UpdateContent()
{
    std::string text;
    {
        Ogre::ScopedLock lock(m_mutex);
        for (const LogEntry& entry : m_consoleContent)
            text += entry.content;
        // Cleared under the same lock as the copy, so a message logged afterwards sets it again
        // and is not missed.
        m_isDirty = 0;
    }
    // The engine here has no separate display-string type: the bytes are the caption.
    if (m_consoleTextOverlayElement)
        m_consoleTextOverlayElement->setCaption(text);
}

// Returns a copy, which the caller can walk without the lock while Log goes on.
std::list<ConsoleLogListener::LogEntry> ConsoleLogListener::GetContent()
{
    Ogre::ScopedLock lock(m_mutex);
    return m_consoleContent;
}

unsigned long ConsoleLogListener::GetCurrentNumLines()
{
    Ogre::ScopedLock lock(m_mutex);
    return m_currentNumLines;
}
} // namespace Base
