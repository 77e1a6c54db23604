// Controller configuration images (".vcc"): an image is linked or refused with a reason; a linked
// one is activated and evaluated for a few frames against four scripted remotes that press and
// point (their state stays as the script leaves it after its first frames).
#include "QroFuzz.h"

#include "VC_HardwareControllerWii.h"
#include "VC_VirtualController.h"

#include "kpad/kpad_control.h"
#include "os/os_control.h"

#include <cstring>

namespace
{
HardwareControllerWii* g_hardware = nullptr;

const char* const REMOTES = "0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n"
                            "1 remote 1 buttons A+B\n1 remote 2 pointer 0.5 -0.25\n2 remote 1 buttons B\n"
                            "2 remote 3 buttons 1+2+plus\n2 remote 4 nunchuk on\n3 remote 4 stick 0.5 -1\n"
                            "3 remote 2 pointer off\n";
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start();
    KPADControlReset();
    std::string error;
    if (!KPADControlLoadScriptText(REMOTES, "remotes", &error))
        QroFuzz::Fail(error.c_str());
    g_hardware = new HardwareControllerWii();
    g_hardware->Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The image is read in place, as the console reads it from an aligned buffer.
    std::vector<uint32_t> image((size + 3) / 4 + 1, 0);
    if (size)
        std::memcpy(image.data(), data, size);
    VirtualController controller;
    controller.Init();
    if (!controller.SetConfigurationData(image.data(), int(size)))
    {
        if (controller.GetLastError().empty())
            QroFuzz::Fail("a refused image without a reason");
        return 0;
    }
    controller.AddHardwareController(g_hardware);
    controller.Activate();
    for (int frame = 0; frame < 4; ++frame)
    {
        OSControlAdvanceTime(KPAD_FRAME_TICKS);
        g_hardware->Update();
        controller.Update(68);
    }
    for (long i = 0; i < controller.GetNumButtons(); ++i)
        (void)controller.GetButtonByIndex(i);
    for (long i = 0; i < controller.GetNumAxes(); ++i)
        (void)controller.GetAxisByIndex(i);
    controller.Quit();
    return 0;
}
