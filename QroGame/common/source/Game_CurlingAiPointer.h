// The curling computer opponent's pointer: an image in the player's cursor colour that glides
// to random spots of the screen and rests there while the search runs, then glides to the
// chosen aim point and clicks. Pointer coordinates run from -1 to 1 on both axes, y upwards.
// Main thread only.
#pragma once

#include "Sys_StatemachineOwner.h"
#include "Sys_WeakPtr.h"

#include "OgreSimpleSpline.h"
#include "OgreVector.h"

namespace Base
{
class RenderSurface;
}

namespace Game
{
class Curling;
class CurlingAi;
class CursorPack;

class CurlingAiPointer : public Sys::StatemachineOwner<CurlingAiPointer>
{
    friend class Sys::StatemachineOwner<CurlingAiPointer>;

public:
    enum State
    {
        S_IDLE = 0,
        S_MOVE = 1,
        S_CLICK = 2,
        S_DONE = 3
    };

    // Each glide and each rest takes this long.
    static constexpr float GLIDE_SECONDS = 2.0f;
    static constexpr float CLICK_SECONDS = 2.0f;

    explicit CurlingAiPointer(WeakPtr<Curling> minigame);
    // Releases the image and its material.
    ~CurlingAiPointer();

    CurlingAiPointer(const CurlingAiPointer&) = delete;
    CurlingAiPointer& operator=(const CurlingAiPointer&) = delete;

    // Reports on `ai`; the image (made once) shows the cursor of `player`'s character colour.
    void Init(unsigned long player, const CursorPack& cursorPack, CurlingAi* ai);
    void Update();
    void Quit();
    void Show();
    void Hide();
    bool IsVisible() const { return m_isVisible != 0; }
    bool IsDone() const { return m_isDone != 0 && GetCurrentState() == S_DONE; }
    const Ogre::Vector3& GetCurrentPosition() const { return m_aiCurrentPointerPos; }
    const Ogre::Vector3& GetTargetPosition() const { return m_aiTargetPointerPos; }
    Base::RenderSurface* GetSurface() const { return m_aiPointer; }

    // The pointer position of an aim point of the sheet.
    static Ogre::Vector3 AimToPointer(float cursorX, float cursorY);

private:
    void StateIdle(Sys::ProcessState ps);
    void StateMove(Sys::ProcessState ps);
    void StateClick(Sys::ProcessState ps);
    void StateDone(Sys::ProcessState) {}
    bool TransitionInitialized() { return m_initialized != 0; }
    bool TransitionClickedLast() { return m_aiTimer <= 0.0f && m_isDone; }
    bool TransitionClickedOnTheWay() { return m_aiTimer <= 0.0f && !m_isDone; }
    bool TransitionArrived() { return m_aiTimer <= 0.0f; }
    static const Definition& GetStatemachineDefinition();

    Ogre::Vector3 RandomPoint() const;
    void Draw();

    Base::RenderSurface* m_aiPointer;
    Ogre::Vector3 m_aiTargetPointerPos;
    Ogre::Vector3 m_aiCurrentPointerPos;
    float m_aiTimer;
    float m_aiDuration;
    Ogre::SimpleSpline m_aiPointerSpline;
    CurlingAi* m_ai;
    int m_isDone;
    int m_initialized;
    int m_isVisible;
    WeakPtr<Curling> m_minigame;
};
} // namespace Game
