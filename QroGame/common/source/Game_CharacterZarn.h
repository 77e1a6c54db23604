// The show's star: a candidate with number 0.
#pragma once

#include "Game_CharacterCandidate.h"

namespace Game
{
class CharacterZarn : public CharacterCandidate
{
public:
    CharacterZarn(const std::string& displayName, std::uint8_t number, ColorIndex color,
                  const std::string& meshName, int createSlots);
};
} // namespace Game
