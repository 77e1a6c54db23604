/*
 * Places the pixelated picture over the quiz movie and keeps the two in step. Loading and
 * unloading run through the base class and the picture display together, and each counts as
 * finished only when both are. Visibility is the combination of two flags, the game's wish for the
 * picture and the visibility of the whole display, which ShowDisplay joins after either changes.
 */
#include "Game_WhatsThatGui.h"

#include "Game_MiniGameServices.h"
#include "Game_WhatsThatDisplayPixelate.h"

#include "Sys_Debug.h"

namespace Game
{
WhatsThatGui::WhatsThatGui(WeakPtr<WhatsThat> miniGame)
    : QuizGameGui(static_cast<WhatsThat*>(miniGame)), m_miniGame(miniGame), m_display(nullptr), m_displayVisible(0)
{
}

WhatsThatGui::~WhatsThatGui()
{
    delete m_display;
}

void WhatsThatGui::BeginLoadImpl()
{
    Init("GUI_Wasistdas.gfx", "Scaleform");
    QuizGameGui::BeginLoadImpl();
    // A load begun again without an unload replaces the old display instead of leaking it.
    delete m_display;
    m_display = new WhatsThatDisplayPixelate();
    m_display->BeginLoad();
}

bool WhatsThatGui::IsLoadedImpl()
{
    return QuizGameGui::IsLoadedImpl() && (!m_display || m_display->IsLoaded());
}

void WhatsThatGui::EndLoadImpl()
{
    QuizGameGui::EndLoadImpl();
    if (m_display)
    {
        int x = PICTURE_X;
        int y = PICTURE_Y;
        unsigned int width = PICTURE_WIDTH;
        unsigned int height = PICTURE_HEIGHT;
        MiniGameServices::Get().ConvertScaleformToScreen(x, y, width, height);
        // The display takes unsigned coordinates, so a negative one is set to 0 rather than
        // wrapping to a huge value.
        m_display->SetPosition(static_cast<unsigned int>(x < 0 ? 0 : x), static_cast<unsigned int>(y < 0 ? 0 : y));
        m_display->SetSize(width, height);
    }
    SetImageVisible(0);
    SetQuestionVisible(0);
    SetVisible(0);
}

void WhatsThatGui::BeginUnloadImpl()
{
    SetVisible(0);
    if (m_display)
        m_display->BeginUnload();
    QuizGameGui::BeginUnloadImpl();
}

bool WhatsThatGui::IsUnloadedImpl()
{
    return QuizGameGui::IsUnloadedImpl() && (!m_display || m_display->IsUnloaded());
}

void WhatsThatGui::EndUnloadImpl()
{
    // Runs after IsUnloadedImpl has seen the display finish its own unload.
    delete m_display;
    m_display = nullptr;
    QuizGameGui::EndUnloadImpl();
}

void WhatsThatGui::SetImage(Ogre::TexturePtr texture)
{
    SYS_TRACE(Sys::Debug::CHANNEL_FLOW, "Setting display image %s\n", texture ? texture->getName().c_str() : "(none)");
    if (m_display)
        m_display->SetTexture(texture);
}

void WhatsThatGui::SetPhase(float phase)
{
    if (m_display)
        m_display->SetPhase(phase);
    SetQuestionPhase(phase);
}

void WhatsThatGui::Update(float seconds)
{
    QuizGameGui::Update(seconds);
    if (m_display && m_displayVisible)
        m_display->Update(seconds);
}

void WhatsThatGui::ShowDisplay()
{
    if (m_display)
        m_display->SetVisible(m_displayVisible && GetVisible() ? 1 : 0);
}

// The wish is remembered while the display is hidden, so a later SetVisible(1) brings the picture
// back.
void WhatsThatGui::SetImageVisible(int visible)
{
    m_displayVisible = visible != 0 ? 1 : 0;
    ShowDisplay();
}

void WhatsThatGui::SetVisible(int visible)
{
    QuizGameGui::SetVisible(visible);
    ShowDisplay();
}
} // namespace Game
