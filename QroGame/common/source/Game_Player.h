// One of the four player slots: whether it takes part, its number, score, character, whether
// the computer plays it, its result text, its controller configuration and its pointer.
// Main thread only, except Init, which runs on the loader thread during start-up.
#pragma once

#include "Game_Pointer.h"

#include "Base_VirtualControllerResource.h"
#include "OgreSharedPtr.h"
#include "os/os_types.h"

#include "OgrePrerequisites.h"

#include <vector>

namespace Game
{
class Character;
class CharacterCandidate;

class Player
{
public:
    static constexpr unsigned int RESULT_SIZE = 64;

    Player();
    virtual ~Player();

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Initialises and hides the pointer, clears the character.
    void Init();
    // Updates the controller (when active and configured) and the pointer with the game's
    // frame time; a computer-played player updates neither. With a list, a controller already
    // in it is not evaluated again, and one evaluated here is added (the manager's frame).
    void Update(std::vector<const VirtualController*>* updatedThisFrame = nullptr);

    int GetActive() const { return m_active; }
    void SetActive(int active) { m_active = active; }
    unsigned char GetNumber() const { return m_number; }
    unsigned long GetCurrentScore() const { return m_currentScore; }
    void SetCurrentScore(unsigned long score) { m_currentScore = score; }
    // Wraps around like the console's 32-bit unsigned long.
    void AddScore(unsigned long score) { m_currentScore = static_cast<u32>(m_currentScore + score); }

    CharacterCandidate* GetCharacter() const { return m_pCharacter; }
    void SetCharacter(CharacterCandidate* character);
    // The character's display name; "" without a character (reported).
    const char* GetDisplayName() const;

    int GetCpuPlayer() const { return m_cpu; }
    void SetCpuPlayer(int cpu) { m_cpu = cpu; }

    Pointer& GetPointer() { return m_pointer; }
    const Pointer& GetPointer() const { return m_pointer; }

    const char* GetResult() const { return m_result; }
    // Copies at most RESULT_SIZE - 1 characters and always terminates; null clears it.
    void SetResult(const char* result);

    unsigned long GetIndex() const { return m_index; }
    void SetIndex(unsigned long index) { m_index = index; }
    // The remote number the minigame assigned; kept for the minigame, not read here.
    void SetControllerNr(unsigned long controllerNr) { m_controllerNr = controllerNr; }
    unsigned long GetControllerNr() const { return m_controllerNr; }

    int GetCurrentGameCompleted() const { return m_currentGameCompleted; }
    void SetCurrentGameCompleted(int completed) { m_currentGameCompleted = completed; }

    // The virtual controller of the loaded configuration; null without one.
    VirtualController* GetController() const;
    const Base::VirtualControllerResourcePtr& GetControllerResource() const { return m_controller; }

    // Takes the already loaded configuration `file` of the group "Input", binds it to the
    // hardware controller and activates it. Without such a configuration the player keeps no
    // controller (reported).
    void ConfigureController(const char* file);
    // Adds the game core's hardware controller to a configuration's controller unless it reads
    // it already (configurations are shared: a reloaded one has none, one kept loaded still has
    // it), then activates it.
    static void ActivateSharedController(VirtualController& controller);
    // Creates the character's scene node under `parentNode`; needs both (reported otherwise).
    void AttachToScene(Ogre::SceneNode* parentNode);
    // The cursor of the character's colour and the pointer number of the control mode.
    void InitPointerCursor();

    void Configure(unsigned long number, const std::vector<unsigned long>& animations);
    void Configure(unsigned long number, Character* character);
    void Configure(unsigned long number, const char* file);
    void Configure(unsigned long number, const char* file, const std::vector<unsigned long>& animations);
    // `type` is a character type of the character manager.
    void Configure(unsigned long number, const char* file, unsigned long type);
    void Configure(unsigned long number, const char* file, unsigned long type,
                   const std::vector<unsigned long>& animations);

private:
    void UpdateAnimationList(const std::vector<unsigned long>& animations);

    int m_active;
    unsigned char m_number;
    unsigned long m_currentScore;
    CharacterCandidate* m_pCharacter;
    int m_cpu;
    Pointer m_pointer;
    char m_result[RESULT_SIZE];
    unsigned long m_index;
    unsigned long m_controllerNr;
    int m_currentGameCompleted;
    Base::VirtualControllerResourcePtr m_controller;
};
} // namespace Game
