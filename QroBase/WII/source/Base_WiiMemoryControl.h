// Test control of Base::WiiMemory. Game and engine code never include this.
#pragma once

#include "Base_WiiMemory.h"

namespace Base
{
namespace WiiMemoryControl
{
// Forgets the heaps, so that the next allocation lays them anew over the arenas as they are
// then (after OSControlSetArenaSizes and OSControlReset, for example). Blocks handed out
// before are lost. Never call it in a program whose operator new uses these heaps.
void ResetForTests();
} // namespace WiiMemoryControl
} // namespace Base
