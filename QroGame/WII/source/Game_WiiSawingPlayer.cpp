// The sawing station's console input: strokes from the remote's axis 1.
#include "Game_Player.h"
#include "Game_SawingPlayer.h"
#include "Game_WiiSwingInput.h"

namespace Game
{
namespace WiiSawingLocal
{
// The controller file's axis that strokes the saw.
constexpr long AXIS_STROKE = 1;
// Both directions must have been seen on more frames than this before a stroke is made, so a
// remote held still or held tilted never strokes.
constexpr int LEAST_FRAMES = 2;
} // namespace WiiSawingLocal

int SawingPlayer::ms_counterPos[4] = {};
int SawingPlayer::ms_counterNeg[4] = {};

void SawingPlayer::ProcessInput()
{
    if (!m_player)
        return;
    const unsigned long index = m_player->GetIndex();
    VirtualController* controller = m_player->GetController();
    if (!controller || index >= 4)
        return;
    const float deflection = WiiSwingInput::Deflection(*controller, WiiSawingLocal::AXIS_STROKE);
    if (deflection > 0.0f)
        ++ms_counterPos[index];
    else if (deflection < 0.0f)
        ++ms_counterNeg[index];
    if (ms_counterPos[index] > WiiSawingLocal::LEAST_FRAMES && ms_counterNeg[index] > WiiSawingLocal::LEAST_FRAMES)
    {
        if (ms_counterNeg[index] > ms_counterPos[index])
            m_saw.MoveForward();
        else
            m_saw.MoveBackward();
        ms_counterPos[index] = 0;
        ms_counterNeg[index] = 0;
    }
}
} // namespace Game
