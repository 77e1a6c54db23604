// What the swing games read of a player's virtual controller: a held button and the remote's
// acceleration axes 1 to 3, deflections in 2.30 fixed point as plain floats.
#pragma once

#include "VC_Axis.h"
#include "VC_Button.h"
#include "VC_VirtualController.h"

namespace Game
{
namespace WiiSwingInput
{
// Deflections are 2.30 fixed point.
constexpr float FIXED_ONE = 1073741824.0f;

// Down in this frame and in the last.
inline bool Held(const VirtualController& controller, long id)
{
    const Button* button = controller.GetButtonByID(id);
    return button && button->GetPressed();
}

// The deflection of axis `id` over 2^30; 0 without that axis.
inline float Deflection(const VirtualController& controller, long id)
{
    const Axis* axis = controller.GetAxisByID(id);
    return axis ? static_cast<float>(axis->GetDeflection()) / FIXED_ONE : 0.0f;
}

struct Acceleration
{
    float x, y, z;
};

// Axes 1, 2 and 3.
inline Acceleration ReadAcceleration(const VirtualController& controller)
{
    return {Deflection(controller, 1), Deflection(controller, 2), Deflection(controller, 3)};
}
} // namespace WiiSwingInput
} // namespace Game
