/*
 * Builds the quiz master as a plain character whose slot count comes from the caller.
 */
#include "Game_CharacterModerator.h"

namespace Game
{
CharacterModerator::CharacterModerator(const std::string& displayName, const std::string& meshName,
                                       std::uint32_t numAnimations)
    : Character(displayName, meshName)
{
    InitAnimationList(numAnimations);
}
} // namespace Game
