// The quiz master.
#pragma once

#include "Game_Character.h"

namespace Game
{
class CharacterModerator : public Character
{
public:
    // Creates `numAnimations` empty animation slots.
    CharacterModerator(const std::string& displayName, const std::string& meshName,
                       std::uint32_t numAnimations);
};
} // namespace Game
