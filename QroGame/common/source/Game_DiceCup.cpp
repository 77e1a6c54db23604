/*
 * Plays one throw as a state machine: the camera settles, a die falls into the cup, and the cup is
 * lifted, held, shaken and thrown. Init binds the scene objects once after loading; the owner then
 * calls Reset before a throw and Update in each of its frames. Pick and shake flags steer the
 * middle states, which can also return to holding or putting down the cup. Leaving the shaking
 * fixes m_result, and leaving the throw sets m_cupIsThrown, the sign the owner waits for. Camera
 * blends hold back several transitions, so picture and logic stay in step.
 */
#include "Game_DiceCup.h"

#include "Game_Dice.h"
#include "Game_MiniGameServices.h"

#include "Base_Camera.h"
#include "Base_Sound.h"

#include "os/os.h"

#include "OgreAnimationState.h"
#include "OgreEntity.h"
#include "OgreSceneManager.h"

#include <algorithm>
#include <cstdio>

namespace Game
{
namespace
{
// Init copies these into m_cupAnimations by position and the states index that array with the
// ANIM_ constants, so the order here has to match them.
const char* const CUP_ANIMATIONS[] = {"anheben", "idle", "shake", "werfen"};
// The camera flights of one throw, each followed through node track 1.
const char* const CAMERA_ANIMATIONS[] = {"anim_minigame_cam_02", "anim_minigame_cam_02_anheben",
                                         "anim_minigame_cam_02_idle", "anim_minigame_cam_02_werfen"};
constexpr unsigned short CAMERA_TRACK = 1;
// The console C library's rand() maximum.
constexpr int CUP_RAND_LIMIT = 32767;
} // namespace

// The scene pointers stay null until Init. Reset and the states use them unchecked, so Init has to
// come first.
DiceCup::DiceCup(WeakPtr<Dice> owner)
    : m_owner(owner), m_result(0), m_entityFallingDice(nullptr), m_entityResultDice(nullptr),
      m_entityCup(nullptr), m_cupAnimations(), m_fallingAnimation(nullptr), m_faceAnimations(),
      m_pickState(false), m_shakeState(false), m_shakeImpulse(0.0f), m_cupIsThrown(false), m_currentThrow(0),
      m_updateTime(0.0f)
{
    InitStatemachine(S_SYNC);
}

DiceCup::~DiceCup()
{
    StopCameras();
}

void DiceCup::StopCameras()
{
    Base::Camera* camera = MiniGameServices::Get().GetCamera();
    if (!camera)
        return;
    for (Base::CameraBehaviorAnimationState* behaviour : {&m_animationStateCamera1, &m_animationStateCamera2,
                                                          &m_animationStateCamera3, &m_animationStateCamera4})
    {
        // Only a behaviour that is attached is stopped, so this can be called when no flight is
        // running, as from the destructor.
        if (!behaviour->GetParent().IsNull())
            camera->Stop(*behaviour);
    }
}

const DiceCup::Definition& DiceCup::GetStatemachineDefinition()
{
    static const Definition definition = {
        "Game::DiceCup",
        {{&DiceCup::StateSync, {{&DiceCup::TransitionCamAnimEnded, S_FALLINGDICE}}},
         {&DiceCup::StateFallingDice, {{&DiceCup::TransitionDiceLanded, S_READY}}},
         {&DiceCup::StateReady, {{&DiceCup::TransitionIsPicked, S_LIFT}}},
         {&DiceCup::StateRelease, {{&DiceCup::TransitionCupAnimEnded, S_READY}}},
         {&DiceCup::StateLift, {{&DiceCup::TransitionCupAnimEnded, S_PICKED}}},
         {&DiceCup::StatePicked,
          {{&DiceCup::TransitionIsShaken, S_SHAKING}, {&DiceCup::TransitionIsReleased, S_RELEASE}}},
         {&DiceCup::StateShaking,
          {{&DiceCup::TransitionIsThrown, S_THROWING},
           {&DiceCup::TransitionIsNotShaken, S_PICKED},
           {&DiceCup::TransitionIsReleased, S_RELEASE}}},
         {&DiceCup::StateThrowing, {{&DiceCup::TransitionCupAnimEnded, S_READY}}}}};
    return definition;
}

void DiceCup::Init()
{
    // The lookups throw when a name is missing. Cup motions come from the entity's own animations,
    // while the falling die, the faces and the camera flights are animations of the scene.
    Ogre::SceneManager* scene = MiniGameServices::Get().GetSceneManager();
    m_entityFallingDice = scene->getEntity("wuerfeln_wuerfel_fallend");
    m_entityResultDice = scene->getEntity("wuerfeln_wuerfel");
    m_entityCup = scene->getEntity("wuerfeln_becher");
    for (int i = 0; i < NUM_CUP_ANIMATIONS; ++i)
        m_cupAnimations[i] = m_entityCup->getAnimationState(CUP_ANIMATIONS[i]);
    m_fallingAnimation = scene->getAnimationState("anim_wuerfeln_wuerfel_fallend");
    char name[64];
    for (int face = 1; face <= NUM_FACES; ++face)
    {
        std::snprintf(name, sizeof name, "anim_wuerfeln_wuerfel_%i", face);
        // Faces count from 1 and the array from 0, so face 6 is stored at index 5.
        m_faceAnimations[face - 1] = scene->getAnimationState(name);
    }
    m_entityFallingDice->setVisible(false);
    m_entityResultDice->setVisible(false);
    Base::CameraBehaviorAnimationState* cameras[] = {&m_animationStateCamera1, &m_animationStateCamera2,
                                                     &m_animationStateCamera3, &m_animationStateCamera4};
    // Pairs by position: flight 1 belongs to the start, 2 to the lift, 3 to the held cup and 4 to
    // the throw.
    for (int i = 0; i < 4; ++i)
        cameras[i]->SetAnimationState(scene->getAnimationState(CAMERA_ANIMATIONS[i]), CAMERA_TRACK);
}

void DiceCup::Reset()
{
    if (GetCurrentState() != S_SYNC)
    {
        UpdateStatemachine();
        SetState(S_SYNC);
    }
    // Result and flags are cleared together. A leftover m_cupIsThrown with a result of 0 would
    // look to the owner like a finished throw worth nothing.
    m_result = 0;
    m_pickState = false;
    m_shakeState = false;
    m_cupIsThrown = false;
    Start(m_cupAnimations[ANIM_LIFT], false);
    m_entityFallingDice->setVisible(false);
    m_entityResultDice->setVisible(false);
}

void DiceCup::Update(float frameTime)
{
    // The states run before the new values are stored, so they work with the frame time and shake
    // flag left by the previous call.
    UpdateStatemachine();
    m_updateTime = frameTime;
    // The impulse is a remaining time that bridges the gaps between jolts. At 0.25 with frames of
    // 0.1 the flag is set in three updates and cleared in the fourth.
    if (m_shakeImpulse > 0.0f)
    {
        m_shakeImpulse -= frameTime;
        m_shakeState = true;
    }
    else
    {
        m_shakeState = false;
    }
}

// Without a camera this is false, so the transitions that wait for a blend still pass.
bool DiceCup::CameraInBlend() const
{
    Base::Camera* camera = MiniGameServices::Get().GetCamera();
    return camera && camera->IsInTransition();
}

void DiceCup::MoveCamera(Base::CameraBehaviorAnimationState& behaviour)
{
    if (Base::Camera* camera = MiniGameServices::Get().GetCamera())
    {
        // The other flights are stopped first so that the new one alone drives the camera after
        // the blend.
        camera->StopAll();
        camera->Start(behaviour, CAMERA_BLEND);
    }
}

// Rewinds as well as enables, since a state that has already ended would otherwise count as
// finished at once. A looping state never reports an end.
void DiceCup::Start(Ogre::AnimationState* state, bool loop)
{
    state->setEnabled(true);
    state->setTimePosition(0.0f);
    state->setLoop(loop);
}

void DiceCup::DrawFace()
{
    // Maps 0 to 32767 onto 1 to 6: 5461 gives 1, 5462 gives 2 and 16384 gives 4. The maximum
    // itself gives 7, which min brings back to 6. Once the free throws are used up the face is a
    // six, so a turn cannot go on forever.
    if (m_currentThrow < LAST_FREE_THROW)
        m_result = std::min(NUM_FACES, 1 + (OSRand() * NUM_FACES) / CUP_RAND_LIMIT);
    else
        m_result = NUM_FACES;
}

bool DiceCup::TransitionCamAnimEnded()
{
    return !CameraInBlend();
}

bool DiceCup::TransitionDiceLanded()
{
    return m_fallingAnimation->hasEnded() && !CameraInBlend();
}

// Disabled animations are ignored and each enabled one has to have ended. The looping idle would
// block this for good, which is why StatePicked disables it on leaving.
bool DiceCup::TransitionCupAnimEnded()
{
    for (Ogre::AnimationState* state : m_cupAnimations)
    {
        if (state->getEnabled() && !state->hasEnded())
            return false;
    }
    return !CameraInBlend();
}

void DiceCup::StateSync(Sys::ProcessState ps)
{
    if (ps != Sys::PS_ENTER)
        return;
    MoveCamera(m_animationStateCamera1);
    for (Ogre::AnimationState* state : m_cupAnimations)
        state->setEnabled(false);
}

void DiceCup::StateFallingDice(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        Start(m_fallingAnimation, false);
        break;
    case Sys::PS_UPDATE:
        // The die is shown only once its animation stands at the start, so it does not appear in
        // an old position.
        m_entityFallingDice->setVisible(true);
        m_fallingAnimation->addTime(m_updateTime);
        break;
    case Sys::PS_LEAVE:
        m_entityFallingDice->setVisible(false);
        m_fallingAnimation->setEnabled(false);
        m_owner->GetSfxWuerfelndiceincup00().Play();
        break;
    default:
        break;
    }
}

// Nothing to play: the machine rests here until the cup is picked. A finished throw ends here too,
// while the owner evaluates it.
void DiceCup::StateReady(Sys::ProcessState) {}

void DiceCup::StateRelease(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // Putting the cup down is not animated. The lift is set to its first frame, and the next
        // update disables it, which lets the exit condition pass once the camera is still.
        m_cupAnimations[ANIM_LIFT]->setEnabled(true);
        m_cupAnimations[ANIM_LIFT]->setTimePosition(0.0f);
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_cupAnimations[ANIM_LIFT]->setEnabled(false);
    }
}

void DiceCup::StateLift(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        Start(m_cupAnimations[ANIM_LIFT], false);
        MoveCamera(m_animationStateCamera2);
        m_owner->GetSfxWuerfelnliftcup00().Play();
        break;
    case Sys::PS_UPDATE:
        m_cupAnimations[ANIM_LIFT]->addTime(m_updateTime);
        break;
    case Sys::PS_LEAVE:
        m_cupAnimations[ANIM_LIFT]->setEnabled(false);
        break;
    default:
        break;
    }
}

void DiceCup::StatePicked(Sys::ProcessState ps)
{
    switch (ps)
    {
    case Sys::PS_ENTER:
        // The throw animation stays enabled after a throw, holding its last pose, so it is
        // switched off before the idle takes over the cup.
        if (m_cupAnimations[ANIM_THROW]->getEnabled())
            m_cupAnimations[ANIM_THROW]->setEnabled(false);
        Start(m_cupAnimations[ANIM_IDLE], true);
        MoveCamera(m_animationStateCamera3);
        m_owner->GetSfxWuerfelntakecup00().Play();
        break;
    case Sys::PS_UPDATE:
        m_cupAnimations[ANIM_IDLE]->addTime(m_updateTime);
        break;
    case Sys::PS_LEAVE:
        m_cupAnimations[ANIM_IDLE]->setEnabled(false);
        break;
    default:
        break;
    }
}

void DiceCup::StateShaking(Sys::ProcessState ps)
{
    Ogre::AnimationState* shake = m_cupAnimations[ANIM_SHAKE];
    switch (ps)
    {
    case Sys::PS_ENTER:
        Start(shake, false);
        m_owner->GetSfxWuerfelnshakecup00().Play();
        break;
    case Sys::PS_UPDATE:
        shake->addTime(m_updateTime);
        // The shake does not loop; it is restarted by hand while shaking continues, so that every
        // pass gets its own sound. When the shaking stops, the current pass just plays out.
        if (shake->hasEnded() && m_shakeState)
        {
            shake->setTimePosition(0.0f);
            m_owner->GetSfxWuerfelnshakecup00().Play();
        }
        break;
    case Sys::PS_LEAVE:
        // The face is fixed when the shaking ends, thrown or not.
        DrawFace();
        shake->setEnabled(false);
        break;
    default:
        break;
    }
}

void DiceCup::StateThrowing(Sys::ProcessState ps)
{
    Ogre::AnimationState* toss = m_cupAnimations[ANIM_THROW];
    switch (ps)
    {
    case Sys::PS_ENTER:
        Start(toss, false);
        MoveCamera(m_animationStateCamera4);
        for (Ogre::AnimationState* face : m_faceAnimations)
            face->setEnabled(false);
        // The face was drawn on leaving the shaking state, before this entry. The range test
        // protects the index: a result of 0 enables no face.
        if (m_result >= 1 && m_result <= NUM_FACES)
            m_faceAnimations[m_result - 1]->setEnabled(true);
        break;
    case Sys::PS_UPDATE:
        toss->addTime(m_updateTime);
        // The die appears after two thirds of the toss, at 1.0 s of a toss lasting 1.5 s. This
        // branch runs in every later frame too, hence PlayOnce, which is rearmed on leaving.
        if (toss->getTimePosition() >= 2.0f * toss->getLength() / 3.0f)
        {
            m_entityResultDice->setVisible(true);
            m_owner->GetSfxWuerfelnrolldice00().PlayOnce();
        }
        break;
    case Sys::PS_LEAVE:
        // Set only on leaving, when the toss has ended and the camera is still, so the owner does
        // not score a throw the player has not seen to its end.
        m_cupIsThrown = true;
        m_owner->GetSfxWuerfelnrolldice00().ResetOnce();
        break;
    default:
        break;
    }
}
} // namespace Game
