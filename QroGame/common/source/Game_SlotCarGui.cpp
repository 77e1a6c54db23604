/*
 * Opens the race's movie from the Scaleform group for MiniGameBaseGui.
 */
#include "Game_SlotCarGui.h"

namespace Game
{
SlotCarGui::SlotCarGui(void* parent) : MiniGameBaseGui(parent)
{
    Init("GUI_Miniflitzer.gfx", "Scaleform");
}

SlotCarGui::~SlotCarGui() {}
} // namespace Game
