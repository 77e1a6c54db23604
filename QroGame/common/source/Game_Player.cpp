/*
 * Ties one player slot to its character, its shared virtual controller and its pointer. The
 * Configure overloads set up different parts of that: each stores the number, and those with a
 * file look up and activate a controller as well. Each ends by calling InitPointerCursor, which
 * derives the cursor from the character and the remote from the slot index, so index, number and
 * character must be set before it runs. Update then runs once per frame, evaluating the controller
 * first and the pointer after it. PlayerServices supplies the frame time, the hardware controller,
 * the control mode and the character manager.
 */
#include "Game_Player.h"

#include "Game_CharacterCandidate.h"
#include "Game_CharacterManager.h"
#include "Game_PlayerServices.h"

#include "Base_VirtualControllerResourceManager.h"
#include "Sys_Debug.h"

#include <algorithm>
#include <cstring>

namespace Game
{
Player::Player()
    : m_active(0), m_number(0), m_currentScore(0), m_pCharacter(nullptr), m_cpu(0), m_result(), m_index(0),
      m_controllerNr(1), m_currentGameCompleted(0)
{
}

Player::~Player() {}

// Only the pointer and the character are reset; number, score, controller and the active flag keep
// their values.
void Player::Init()
{
    m_pointer.Init();
    m_pointer.SetVisible(0);
    m_pCharacter = nullptr;
}

void Player::Update(std::vector<const VirtualController*>* updatedThisFrame)
{
    if (m_cpu)
        return;
    const float dt = PlayerServices::Require().GetUpdateTime();
    VirtualController* controller = GetController();
    if (m_active && controller)
    {
        // Players configured with the same file share one controller: evaluating it twice in
        // a frame would turn this frame's presses into holds.
        const bool done = updatedThisFrame && std::find(updatedThisFrame->begin(), updatedThisFrame->end(),
                                                        controller) != updatedThisFrame->end();
        if (!done)
        {
            // The controller takes whole units of 1/4096: a frame time of 1/60 gives 68.27, cut to
            // 68.
            controller->Update(static_cast<long>(dt * 4096.0f));
            if (updatedThisFrame)
                updatedThisFrame->push_back(controller);
        }
    }
    // The pointer also runs for an inactive player or one without a controller; only a computer
    // player skips it.
    m_pointer.Update(dt);
}

void Player::SetCharacter(CharacterCandidate* character)
{
    m_pCharacter = character;
    // The cursor follows the character's colour, so a new character, or none, needs it set again.
    InitPointerCursor();
}

const char* Player::GetDisplayName() const
{
    SYS_ASSERT(m_pCharacter, "Player %lu has no character", m_index);
    if (!m_pCharacter)
        return "";
    return m_pCharacter->GetDisplayName().c_str();
}

void Player::SetResult(const char* result)
{
    // strncpy adds no terminator when the text fills its limit. Clearing all 64 bytes and copying
    // at most 63 leaves the last one zero.
    std::memset(m_result, 0, sizeof m_result);
    if (result)
        std::strncpy(m_result, result, RESULT_SIZE - 1);
}

VirtualController* Player::GetController() const
{
    return m_controller ? &m_controller->getVirtualController() : nullptr;
}

void Player::ConfigureController(const char* file)
{
    Base::VirtualControllerResourceManager* manager =
        Base::VirtualControllerResourceManager::GetSingletonPtr();
    // The old configuration is released before the lookup, so a failed lookup leaves the player
    // with no controller instead of the previous one.
    m_controller.reset();
    if (manager && file)
        m_controller = manager->getByName(file);
    SYS_ASSERT_TEXT(m_controller, "!m_controller.isNull()", "VirtualController-file not found!");
    if (!m_controller)
        return;
    ActivateSharedController(m_controller->getVirtualController());
}

void Player::ActivateSharedController(VirtualController& controller)
{
    HardwareController* hardware = PlayerServices::Require().GetHardwareController();
    bool bound = false;
    // Looks through all places for the hardware controller, because players sharing a
    // configuration come here with the same object and must not add it twice.
    for (int place = 0; place < VirtualController::NUM_HARDWARE_CONTROLLERS; ++place)
        bound = bound || controller.GetHardwareController(place) == hardware;
    if (!bound)
        controller.AddHardwareController(hardware);
    controller.Activate();
}

void Player::AttachToScene(Ogre::SceneNode* parentNode)
{
    SYS_ASSERT_TEXT(parentNode != nullptr, "_pParentNode != 0",
                    "Game::Player::AttachToScene - NO PARENT NODE SET");
    SYS_ASSERT_TEXT(m_pCharacter != nullptr, "m_pCharacter != 0",
                    "Game::Player::AttachToScene - NO CHARACTER SET");
    // The asserts above only report; this return is what keeps the null pointers from being used.
    if (!parentNode || !m_pCharacter)
        return;
    m_pCharacter->CreateAndAttachToScene(parentNode);
}

void Player::InitPointerCursor()
{
    PlayerServices& services = PlayerServices::Require();
    // Without a character the pointer uses cursor 0.
    m_pointer.SetCursorIndex(m_pCharacter ? static_cast<unsigned int>(m_pCharacter->GetColor()) : 0);

    // Under single control every player's pointer reads remote 0.
    unsigned long pointerNumber = 0;
    if (!services.IsSingleControl())
    {
        const unsigned long controllerNumber = services.GetControllerNr(m_index);
        SYS_ASSERT_TEXT(controllerNumber > 0, "controllerNumber > 0",
                        "No Controller Number set for player %d", int(m_index));
        // Without a valid remote number the pointer reads remote 1 rather than ids that do
        // not exist.
        if (controllerNumber >= 1 && controllerNumber <= Pointer::MAX_POINTERS)
            pointerNumber = controllerNumber - 1;
    }
    m_pointer.Configure(pointerNumber, m_number);
}

void Player::UpdateAnimationList(const std::vector<unsigned long>& animations)
{
    SYS_ASSERT(m_pCharacter, "Player %lu has no character", m_index);
    if (m_pCharacter)
        m_pCharacter->UpdateCurrentAnimationList(animations);
}

// Expects a character to be set already and leaves the computer flag and the controller as they
// are.
void Player::Configure(unsigned long number, const std::vector<unsigned long>& animations)
{
    m_number = static_cast<unsigned char>(number);
    UpdateAnimationList(animations);
    InitPointerCursor();
    m_active = 1;
}

void Player::Configure(unsigned long number, Character* character)
{
    m_number = static_cast<unsigned char>(number);
    // A character that is not a candidate becomes null and is reported; the player is still made
    // active, with cursor 0.
    m_pCharacter = dynamic_cast<CharacterCandidate*>(character);
    SYS_ASSERT(!character || m_pCharacter, "Player %lu: the character is no candidate", m_index);
    InitPointerCursor();
    m_active = 1;
}

void Player::Configure(unsigned long number, const char* file)
{
    ConfigureController(file);
    m_number = static_cast<unsigned char>(number);
    // Giving a player a controller file makes it a human player.
    m_cpu = 0;
    InitPointerCursor();
    m_active = 1;
}

// Unlike the overload without animations, this one changes neither the active nor the computer
// flag.
void Player::Configure(unsigned long number, const char* file, const std::vector<unsigned long>& animations)
{
    m_number = static_cast<unsigned char>(number);
    ConfigureController(file);
    UpdateAnimationList(animations);
    InitPointerCursor();
}

void Player::Configure(unsigned long number, const char* file, unsigned long type)
{
    CharacterManager* characters = PlayerServices::Require().GetCharacterManager();
    // The previous character is handed back to the manager before another is loaded in its place.
    if (m_pCharacter && characters)
        characters->ClearCharacter(m_pCharacter);
    Configure(number, file);
    Character* character = characters ? characters->LoadCharacter(type) : nullptr;
    // Without a manager, or if nothing was loaded, the player ends up with no character.
    m_pCharacter = dynamic_cast<CharacterCandidate*>(character);
    SYS_ASSERT(!character || m_pCharacter, "Player %lu: character type %lu is no candidate", m_index, type);
    // Needed again although the inner Configure did it, since the cursor depends on the character
    // just loaded.
    InitPointerCursor();
    m_active = 1;
    m_cpu = 0;
}

void Player::Configure(unsigned long number, const char* file, unsigned long type,
                       const std::vector<unsigned long>& animations)
{
    Configure(number, file, type);
    // Has to follow the call above, because the list goes to the character loaded there.
    UpdateAnimationList(animations);
    m_cpu = 0;
    InitPointerCursor();
}
} // namespace Game
