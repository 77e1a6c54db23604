// The console's movie core: four mice, the kit's system memory on the second arena and the
// kit's console renderer drawing for the render window's video mode.
#pragma once

#include "Base_GFx_Core.h"
#include "Base_GFx_WiiSysAlloc.h"

namespace Base
{
namespace GFx
{
class WiiCore : public Core
{
public:
    static constexpr unsigned int MOUSE_COUNT = 4;

    WiiCore() : Core(MOUSE_COUNT) {}
    // The kit's memory is given back while the allocator member still exists.
    ~WiiCore() override { Shutdown(); }

    unsigned int GetMouseCount() const override { return MOUSE_COUNT; }
    GSysAlloc* CreateSysAlloc() override { return &m_sysAlloc; }
    // The kit's console renderer for the video mode of the engine's render window (none
    // without a window).
    GPtr<GRenderer> CreateRenderer() override;
    // The console renderer needs no per-frame work.
    void UpdateRenderer(float) override {}

    const WiiSysAlloc& GetSysAlloc() const { return m_sysAlloc; }

private:
    WiiSysAlloc m_sysAlloc;
};
} // namespace GFx
} // namespace Base
