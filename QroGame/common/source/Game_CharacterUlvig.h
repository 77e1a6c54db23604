// The star's sidekick.
#pragma once

#include "Game_Character.h"

namespace Game
{
class CharacterUlvig : public Character
{
public:
    // Creates `numAnimations` empty animation slots.
    CharacterUlvig(const std::string& displayName, const std::string& meshName, std::uint32_t numAnimations);
};
} // namespace Game
