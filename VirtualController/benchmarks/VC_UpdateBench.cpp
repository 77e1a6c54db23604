/*
 * Times one input frame for four players: the clock moves on, the shared hardware controller is
 * updated once, then each virtual controller once. Before the timed loop a script puts all four
 * remotes in the same held state and each controller gets an image built in memory for its own
 * remote, so neither building nor loading is measured.
 */
#include "VC_ConfigurationWriter.h"
#include "VC_HardwareControllerWii.h"
#include "VC_VirtualController.h"

#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// A player's controller: every button of its remote, pointer and motion axes, a driver and a
// repeater, as a minigame configuration binds them.
ConfigurationWriter PlayerConfiguration(uint32_t remote)
{
    ConfigurationWriter w;
    for (uint32_t object = 2; object <= 12; ++object)
        w.buttons.push_back({int32_t(object), "button", VC_ONE / 2, {{remote, object}}});
    for (uint32_t object = 15; object <= 25; ++object)
        w.axes.push_back({int32_t(object), "motion", VC_ONE / 10, -VC_ONE, VC_ONE, 1, 0, {{remote, object}}});
    // The pointer's device id is the remote's plus 10, so remote 1 reads device 11.
    w.axes.push_back({1, "x", 0, -VC_ONE, VC_ONE, 0, 0, {{remote + 10, 1}}});
    w.axes.push_back({2, "y", 0, -VC_ONE, VC_ONE, 0, 0, {{remote + 10, 2}}});
    // It has no slots of its own: the driver added below refers to this axis by its id, 3.
    w.axes.push_back({3, "drive", 0, -VC_ONE, VC_ONE, 0, 0, {}});
    DspSlot up, down;
    up.deviceID = down.deviceID = remote;
    up.objectID = 4;
    down.objectID = 5;
    down.direction = 1;
    w.dsps.push_back({"drive", 3, 4096, 8192, 0, {up, down}});
    w.brps.push_back({"repeat", 6, 2048, {{remote, 3}}});
    return w;
}

void FourRemoteUpdate(benchmark::State& state)
{
    OSControlReset();
    KPADControlReset();
    std::string script;
    for (int r = 1; r <= 4; ++r)
        script += "0 remote " + std::to_string(r) + " buttons A+up+right pointer 0.3 -0.2 accel 0.5 -1 0.2\n";
    KPADControlLoadScriptText(script, "bench", nullptr);
    HardwareControllerWii hc;
    hc.Init();
    // Declared before the controllers and so destroyed after them: the images outlive the objects
    // that were given pointers into them.
    std::vector<uint8_t> images[4];
    std::unique_ptr<VirtualController> controllers[4];
    for (int r = 0; r < 4; ++r)
    {
        images[r] = PlayerConfiguration(uint32_t(r + 1)).Build();
        controllers[r] = std::make_unique<VirtualController>();
        controllers[r]->SetConfigurationData(images[r].data(), int(images[r].size()));
        controllers[r]->AddHardwareController(&hc);
        controllers[r]->Activate();
    }
    for (auto _ : state)
    {
        OSControlAdvanceTime(KPAD_FRAME_TICKS);
        hc.Update();
        for (auto& vc : controllers)
            benchmark::DoNotOptimize(vc->Update(68));
    }
}
BENCHMARK(FourRemoteUpdate);
} // namespace
