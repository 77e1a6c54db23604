// In a duel of two humans, which of them plays the show's star: the star stands close before
// the camera, drawn over the studio, while the movie asks. The studio state reads the chosen
// player (0 or 1) once the screen has gone, or goes back to the player configuration.
//
// Main thread; the movie and the star load and unload on the engine's loader thread, and the
// scene manager calls the render-queue hooks on the main thread while it renders.
#pragma once

#include "Game_ZarnSelectionStateGui.h"

#include "Sys_StatemachineOwner.h"

#include "OgreRenderQueueListener.h"
#include "OgreVector.h"

namespace Game
{
class ZarnSelectionState : public Ogre::RenderQueueListener, public Sys::StatemachineOwner<ZarnSelectionState>
{
    friend class Sys::StatemachineOwner<ZarnSelectionState>;

public:
    enum State
    {
        S_LOADING = 0,
        S_RUN = 1,
        S_QUIT = 2
    };

    static constexpr unsigned long NO_PLAYER = 0xFFFFFFFFul;
    // The star is drawn in this group, over a cleared depth buffer.
    static constexpr Ogre::uint8 RENDER_QUEUE_GROUP = 101;
    // Where the star stands: this far along the view direction, then offset, then turned.
    static constexpr float CAMERA_DISTANCE = 450.0f;
    static const Ogre::Vector3 CAMERA_OFFSET;
    static constexpr float TURN_DEGREES = -20.0f;

    ZarnSelectionState();
    ~ZarnSelectionState() override;

    // Starts loading the movie and the star with its idle and chosen animations.
    void Init();
    // One step of the machine, then the movie advances by the frame time.
    void Update();
    // The selected player stays for the studio state to read.
    void Quit();

    void SetPlayer(const unsigned long player);
    void SetBackButton(int back) { m_back = back; }
    int GetBackButton() const { return m_back; }
    unsigned long GetSelectedPlayer() const { return m_selectedPlayer; }
    void SetSelectedPlayer(const unsigned long player) { m_selectedPlayer = player; }
    uint32_t GetCurrentState() const { return StatemachineOwner::GetCurrentState(); }
    bool UnloadComplete() const { return GetCurrentState() == S_QUIT; }

    // Group 101 outside the shadow pass: the depth buffer is cleared first.
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                            bool& skipThisInvocation) override;
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                          bool& repeatThisInvocation) override;

    ZarnSelectionStateGui& GetGui() { return m_gui; }
    const Ogre::Vector3& GetZarnPosition() const { return m_zarnPos; }

private:
    void StateLoading(Sys::ProcessState ps);
    void StateRun(Sys::ProcessState ps);
    void StateQuit(Sys::ProcessState ps);
    bool TransitionLoadingComplete();
    bool TransitionQuit();
    static const Definition& GetStatemachineDefinition();

    // The star goes back to its group and pose and is cleared; the movie starts unloading.
    void BeginLeave();

    ZarnSelectionStateGui m_gui;
    int m_back;
    int m_quit;
    int m_playerSelected;
    unsigned long m_selectedPlayer;
    unsigned int m_zarnRenderOrder;
    Ogre::Vector3 m_zarnPos;
};
} // namespace Game
