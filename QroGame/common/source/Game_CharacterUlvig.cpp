/*
 * Passes the names to Character, then creates the animation slots in the constructor body.
 */
#include "Game_CharacterUlvig.h"

namespace Game
{
CharacterUlvig::CharacterUlvig(const std::string& displayName, const std::string& meshName,
                               std::uint32_t numAnimations)
    : Character(displayName, meshName)
{
    InitAnimationList(numAnimations);
}
} // namespace Game
