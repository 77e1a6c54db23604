// One curling throw as the computer opponent plans it: the aim point in sheet coordinates, the
// power (0..1) and the spin.
#pragma once

namespace Game
{
struct CurlingAiMove
{
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    float power = 0.0f;
    float spin = 0.0f;
};
} // namespace Game
