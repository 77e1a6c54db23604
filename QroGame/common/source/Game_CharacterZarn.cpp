/*
 * Forwards its arguments unchanged to CharacterCandidate and adds no behaviour or data of its own.
 */
#include "Game_CharacterZarn.h"

namespace Game
{
CharacterZarn::CharacterZarn(const std::string& displayName, std::uint8_t number, ColorIndex color,
                             const std::string& meshName, int createSlots)
    : CharacterCandidate(displayName, number, color, meshName, createSlots)
{
}
} // namespace Game
