// What the game program does on a host that the console does by itself: reads the command
// line (the disc folder, the input script, the clock, the frame limits ...), sets up the
// stand-ins before the console start-up, watches the run and reports where it got. The one
// place of the game that drives the stand-ins' control interfaces.
#pragma once

namespace Game
{
class WiiCore;

// Parses the options and applies them to the stand-ins. Prints usage and answers false on a
// bad command line (the program then ends with status 2).
bool HostSetUp(int argc, char** argv);
// After the core's Init: reports progress each frame and ends the run at the frame limits.
void HostAttach(WiiCore& core);
// After the render loop: the arenas' peak use against the console's sizes.
void HostReport();
} // namespace Game
