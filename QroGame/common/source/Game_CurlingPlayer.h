// The thrower of one curling player: waits beside the sheet while others throw, stands in the
// hack holding its rock while its player aims, slides out with the rock when the throw starts,
// lets go when the rock passes the release line and glides on while it slows down. It also
// owns the rock that rides in the character's hand and the aim rock that marks the aimed
// point. The character's node and animations are the game's; it places them from this
// thrower's coordinates (sheet coordinates, as the rocks'). Main thread only.
#pragma once

#include "Sys_StatemachineOwner.h"

#include "OgreVector.h"

namespace Ogre
{
class Entity;
class SceneNode;
} // namespace Ogre

namespace Game
{
class CurlingRock;

class CurlingPlayer : public Sys::StatemachineOwner<CurlingPlayer>
{
    friend class Sys::StatemachineOwner<CurlingPlayer>;

public:
    enum State
    {
        S_OUTSIDE_IDLE = 0,
        S_HACK_IDLE = 1,
        S_THROW_BEGIN = 2,
        S_THROW_LOOP = 3,
        S_THROW_END = 4
    };

    // The rock is let go once it is past this line.
    static constexpr float RELEASE_LINE = 5.5f;
    // How far in front of the thrower the rock is held: the male candidates and the star hold
    // it at arm's length, the others a little closer.
    static constexpr float ROCK_OFFSET_LONG = 2.4f;
    static constexpr float ROCK_OFFSET_SHORT = 2.2f;

    explicit CurlingPlayer(int renderable);
    // Destroys whatever of its scene objects still exists.
    ~CurlingPlayer();

    CurlingPlayer(const CurlingPlayer&) = delete;
    CurlingPlayer& operator=(const CurlingPlayer&) = delete;

    // Waiting outside; a drawn thrower finds or makes the rock in the hand (on the character's
    // "Bone01") and its aim rock.
    void Init(unsigned int sequenceId, unsigned int uniqueId);
    // Leaves the current state; a drawn thrower destroys its scene objects.
    void Quit();
    void Update();

    void SetStateOutsideIdle();
    void SetStateHackIdle(CurlingRock* rock);
    // Slides out at the start speed of `power`, carrying the rock.
    void SetStateThrowBegin(float power, CurlingRock* rock);
    // The rock is past the release line.
    bool IsNearHog1() const;

    void SetRockVisible(int visible);
    void ShowAimRock(const Ogre::Vector3& position);
    void HideAimRock();
    bool AimRockVisible() const { return m_aimRockVisible != 0; }
    bool LinkedRockVisible() const { return m_linkedRockVisible != 0; }
    float GetPosX() const { return m_posX; }
    float GetPosY() const { return m_posY; }
    float GetVelocity() const { return m_velocity; }
    CurlingRock* GetRock() const { return m_rock; }
    unsigned int GetSequenceId() const { return m_sequenceId; }
    unsigned int GetUniqueId() const { return m_uniqueId; }
    bool IsActive() const { return m_isActive != 0; }
    void Activate() { m_isActive = 1; }
    // The rock in the hand follows the bone by itself.
    void UpdateRock() {}
    // The game draws the character.
    void Render() {}
    Ogre::Entity* GetLinkedRockEntity() const { return m_linkedRockEntity; }
    Ogre::SceneNode* GetAimRockNode() const { return m_aimRockNode; }

    // The hold distance of a character candidate.
    static float GetRockOffset(unsigned int candidate);

private:
    void StateOutsideIdle(Sys::ProcessState ps);
    void StateHackIdle(Sys::ProcessState ps);
    void StateThrowBegin(Sys::ProcessState ps);
    void StateThrowLoop(Sys::ProcessState ps);
    void StateThrowEnd(Sys::ProcessState ps);
    bool TransitionIsThrowBeginAnimationDone() { return true; }
    bool TransitionIsPlayerNearHog1() { return IsNearHog1(); }
    static const Definition& GetStatemachineDefinition();

    void InitSceneObjects();
    void DestroySceneObjects();
    void SetRockPosition();
    unsigned int GetCandidate() const;

    unsigned int m_sequenceId;
    unsigned int m_uniqueId;
    CurlingRock* m_rock;
    Ogre::Entity* m_linkedRockEntity;
    Ogre::SceneNode* m_linkedRockNode;
    int m_isActive;
    int m_linkedRockVisible;
    int m_renderable;
    int m_aimRockVisible;
    Ogre::Entity* m_aimRockEntity;
    Ogre::SceneNode* m_aimRockNode;
    float m_posX;
    float m_posY;
    float m_velocity;
};
} // namespace Game
