/*
 * Shows the computer player's pointer wandering over the screen while its search runs, then
 * gliding to the chosen aim point. Init builds the surface and restarts the state machine, and
 * Update drives it through alternating glides and clicks. Each glide asks the search whether it is
 * done: if not, it heads for a random spot, otherwise for the picked move, and m_isDone marks it
 * as the last. Positions run from -1 to 1 with y up until Draw turns them into pixels. Gliding and
 * clicking share m_aiTimer, which each sets on entry.
 */
#include "Game_CurlingAiPointer.h"

#include "Game_CharacterCandidate.h"
#include "Game_Curling.h"
#include "Game_CurlingAi.h"
#include "Game_CurlingRock.h"
#include "Game_CurlingSimulation.h"
#include "Game_CursorPack.h"
#include "Game_MiniGameServices.h"
#include "Game_Player.h"
#include "Game_PlayerServices.h"
#include "Game_Pointer.h"

#include "Base_RenderSurface.h"

#include "os/os.h"

#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Game
{
namespace
{
// The chosen aim point maps onto the screen by these factors of the aim camera's view.
constexpr float CURLING_POINTER_X_SCALE = 0.28f;
constexpr float CURLING_POINTER_Y_SCALE = 1.0f / 5.0f;
constexpr float CURLING_POINTER_Y_OFFSET = 0.436f;
// The wandering spots: around this height, within this spread.
constexpr float CURLING_POINTER_WANDER_Y = 0.4f;
// This is the full width of the spread, so a spot lies at most 0.28 from the middle on either
// axis.
constexpr float CURLING_POINTER_WANDER_SPREAD = 0.56f;
} // namespace

CurlingAiPointer::CurlingAiPointer(WeakPtr<Curling> minigame)
    : m_aiPointer(nullptr), m_aiTargetPointerPos(Ogre::Vector3::ZERO), m_aiCurrentPointerPos(Ogre::Vector3::ZERO),
      m_aiTimer(0.0f), m_aiDuration(0.0f), m_ai(nullptr), m_isDone(0), m_initialized(0), m_isVisible(0),
      m_minigame(minigame)
{
    InitStatemachine(S_IDLE);
}

CurlingAiPointer::~CurlingAiPointer()
{
    // Init creates the surface and its material together, so without a surface there is nothing to
    // remove. The material is fetched first because the surface is the only way to it, and the
    // manager would keep the clone registered if it were not removed by hand.
    if (!m_aiPointer)
        return;
    Ogre::MaterialPtr material = m_aiPointer->getMaterial();
    delete m_aiPointer;
    m_aiPointer = nullptr;
    if (material)
        Ogre::MaterialManager::getSingleton().remove(material);
}

const CurlingAiPointer::Definition& CurlingAiPointer::GetStatemachineDefinition()
{
    // Move and click alternate until the last click, which is tested before the way back to
    // another glide.
    static const Definition definition = {
        "Game::CurlingAiPointer",
        {{&CurlingAiPointer::StateIdle, {{&CurlingAiPointer::TransitionInitialized, S_MOVE}}},
         {&CurlingAiPointer::StateMove, {{&CurlingAiPointer::TransitionArrived, S_CLICK}}},
         {&CurlingAiPointer::StateClick,
          {{&CurlingAiPointer::TransitionClickedLast, S_DONE}, {&CurlingAiPointer::TransitionClickedOnTheWay, S_MOVE}}},
         {&CurlingAiPointer::StateDone, {}}}};
    return definition;
}

// The house's centre maps to (0, 0.436) and a point at the side wall to x 0.28. A point one unit
// in front of the centre appears 0.2 higher, at 0.636.
Ogre::Vector3 CurlingAiPointer::AimToPointer(float cursorX, float cursorY)
{
    return Ogre::Vector3(cursorX / CurlingRock::SIDE_WALL * CURLING_POINTER_X_SCALE,
                         (CurlingSimulation::HOUSE_Y - cursorY) * CURLING_POINTER_Y_SCALE + CURLING_POINTER_Y_OFFSET,
                         0.0f);
}

void CurlingAiPointer::Init(unsigned long player, const CursorPack& cursorPack, CurlingAi* ai)
{
    m_ai = ai;
    // The surface is built once and kept, so player and cursorPack matter only on the call that
    // creates it.
    if (!m_aiPointer)
    {
        // A clone is needed because the texture set below would otherwise change the material
        // shared with other pointers.
        Ogre::MaterialPtr original =
            Ogre::MaterialManager::getSingleton().getByName(Pointer::MATERIAL_NAME, Ogre::RGN_AUTODETECT);
        if (!original)
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                        std::string("Could not find material ") + Pointer::MATERIAL_NAME, "Game::CurlingAiPointer::Init");
        // The address makes the name unique per pointer.
        Ogre::MaterialPtr material = original->clone(std::string(Pointer::MATERIAL_NAME) + "/" +
                                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        material->load();
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // The cursor's texture goes into unit 0, so that unit has to exist.
        if (pass->getNumTextureUnitStates() == 0)
            pass->createTextureUnitState();
        m_aiPointer = new Base::RenderSurface(MiniGameServices::Get().GetSceneManager());
        m_aiPointer->setMaterial(material);
        m_aiPointer->setRenderQueueGroup(Pointer::RENDER_QUEUE_GROUP);
        // Hidden until the first glide calls Show.
        m_aiPointer->setVisible(false);
        // No character, or one without a cursor of its own in the pack, gets cursor 0.
        unsigned int candidate = 0;
        if (CharacterCandidate* character = MiniGameServices::Get().GetPlayer(player).GetCharacter())
            candidate = static_cast<unsigned int>(character->GetCandidate());
        Ogre::TexturePtr texture = cursorPack.GetCursor(candidate < CursorPack::NUM_CURSORS ? candidate : 0);
        if (texture)
            pass->getTextureUnitState(0)->setTexture(texture);
    }
    // m_aiCurrentPointerPos is left alone, so the next glide starts where the pointer last stood.
    m_initialized = 1;
    InitStatemachine(S_IDLE);
}

void CurlingAiPointer::Update()
{
    UpdateStatemachine();
}

// The surface is neither hidden nor freed here; that is left to Hide and the destructor.
void CurlingAiPointer::Quit()
{
    QuitStatemachine();
    m_initialized = 0;
}

void CurlingAiPointer::Show()
{
    m_isVisible = 1;
    if (m_aiPointer)
        m_aiPointer->setVisible(true);
}

void CurlingAiPointer::Hide()
{
    m_isVisible = 0;
    if (m_aiPointer)
        m_aiPointer->setVisible(false);
}

// The two distances are drawn separately in tenths of the spread, from -0.28 to 0.224, so the
// spots do not lie on a circle. At angle 0 the height is exactly 0.4 and only x varies.
Ogre::Vector3 CurlingAiPointer::RandomPoint() const
{
    const float angle = Ogre::Degree(static_cast<float>(OSRand() % 360)).valueRadians();
    const float r1 = (static_cast<float>(OSRand() % 10) / 10.0f) * CURLING_POINTER_WANDER_SPREAD -
                     0.5f * CURLING_POINTER_WANDER_SPREAD;
    const float r2 = (static_cast<float>(OSRand() % 10) / 10.0f) * CURLING_POINTER_WANDER_SPREAD -
                     0.5f * CURLING_POINTER_WANDER_SPREAD;
    return Ogre::Vector3(r1 * std::cos(angle), CURLING_POINTER_WANDER_Y + r2 * std::sin(angle), 0.0f);
}

void CurlingAiPointer::Draw()
{
    if (!m_aiPointer)
        return;
    Ogre::Real viewportWidth = 0, viewportHeight = 0;
    PlayerServices* services = PlayerServices::Get();
    if (!services || !services->GetViewportSize(viewportWidth, viewportHeight))
        return;
    // The default size holds when the material has no texture to measure.
    Ogre::Real width = Pointer::DEFAULT_CURSOR_SIZE, height = Pointer::DEFAULT_CURSOR_SIZE;
    Ogre::Pass* pass = m_aiPointer->getMaterial()->getTechnique(0)->getPass(0);
    if (pass->getNumTextureUnitStates())
    {
        const Ogre::TexturePtr& texture = pass->getTextureUnitState(0)->_getTexturePtr();
        if (texture)
        {
            width = Ogre::Real(texture->getWidth());
            height = Ogre::Real(texture->getHeight());
        }
    }
    // Half the cursor's size is taken off so that its middle marks the position. In a 640 by 480
    // viewport a 32 pixel cursor at (0, 0.436) gets its corner at x 304 and y 119.36.
    const Ogre::Real x = (0.5f * m_aiCurrentPointerPos.x + 0.5f) * viewportWidth - 0.5f * width;
    const Ogre::Real y = (-0.5f * m_aiCurrentPointerPos.y + 0.5f) * viewportHeight - 0.5f * height;
    Ogre::Matrix4 transform;
    transform.makeTransform(Ogre::Vector3(x, y, 0), Ogre::Vector3(width, height, 1), Ogre::Quaternion::IDENTITY);
    m_aiPointer->setTransform(transform);
}

void CurlingAiPointer::StateIdle(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
        m_isDone = 0;
}

void CurlingAiPointer::StateMove(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        Show();
        // The search is asked only when a glide begins, so a result that arrives on the way takes
        // effect with the next glide.
        if (!m_ai || !m_ai->IsDone())
        {
            m_aiTargetPointerPos = RandomPoint();
        }
        else
        {
            const CurlingAiMove move = m_ai->GetAIMove();
            m_aiTargetPointerPos = AimToPointer(move.cursorX, move.cursorY);
            // Set at the start of the last glide, not on arrival, so it does not mean that the
            // pointer is there yet.
            m_isDone = 1;
        }
        // The points of the previous glide must go, or the path would still run through them.
        m_aiPointerSpline.clear();
        m_aiPointerSpline.addPoint(m_aiCurrentPointerPos);
        m_aiPointerSpline.addPoint(m_aiTargetPointerPos);
        // Equal at the start, so the fraction given to the spline grows from 0 to 1; with half the
        // time left it is 0.5.
        m_aiDuration = m_aiTimer = GLIDE_SECONDS;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        if (m_aiTimer > 0.0f)
        {
            m_aiTimer -= MiniGameServices::Get().GetUpdateTime();
            // Overshooting the end snaps to the target, and the timer at 0 then keeps the sound
            // from playing again.
            if (m_aiTimer < 0.0f)
            {
                m_aiTimer = 0.0f;
                m_aiCurrentPointerPos = m_aiTargetPointerPos;
                if (m_minigame)
                    m_minigame->GetSfxCurlingAim00().Play();
            }
            else
            {
                m_aiCurrentPointerPos = m_aiPointerSpline.interpolate((m_aiDuration - m_aiTimer) / m_aiDuration);
            }
        }
        Draw();
    }
}

void CurlingAiPointer::StateClick(Sys::ProcessState ps)
{
    if (ps == Sys::PS_ENTER)
    {
        // The pointer rests during the click: nothing is redrawn, and the surface keeps the
        // transform of the last glide.
        m_aiTimer = CLICK_SECONDS;
    }
    else if (ps == Sys::PS_UPDATE)
    {
        m_aiTimer -= MiniGameServices::Get().GetUpdateTime();
        if (m_aiTimer < 0.0f)
            m_aiTimer = 0.0f;
    }
}
} // namespace Game
