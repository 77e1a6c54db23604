// Input scripts of the remote stand-in (with the movie lines claimed, as the game program does):
// a script loads or is refused with "<name>:<line>: <what>"; a loaded one plays for a few frames.
#include "QroFuzz.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

namespace
{
constexpr int FRAMES = 32;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QroFuzz::Start({
        {"connect.txt", "0 remote 1 connect\n0 remote 2 connect\n# two players\n"},
        {"buttons.txt", "0 remote 1 connect\n2 remote 1 buttons A+B\n4 remote 1 buttons none\n"
                        "5 remote 1 pointer 0.25 -0.5\n6 remote 1 pointer off\n7 remote 1 disconnect\n"},
        {"nunchuk.txt", "0 remote 3 connect\n1 remote 3 nunchuk on\n2 remote 3 stick 0.5 -1\n"
                        "3 remote 3 naccel 0 1 0\n4 remote 3 accel 0.1 0.2 1\n5 remote 3 dist 1.5\n"
                        "6 remote 3 horizon 0.5 0.5\n7 remote 3 busy\n"},
        {"movie.txt", "0 remote 1 connect\n3 movie Menu.gfx OnSelect 1 true \"two words\"\n"},
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OSControlReset();
    KPADControlReset();
    MovieControlReset();
    MovieControlRegisterScriptLines();
    std::string error;
    if (!KPADControlLoadScriptText(QroFuzz::Text(data, size), "fuzz", &error))
    {
        if (error.rfind("fuzz:", 0) != 0)
            QroFuzz::Fail("a refused script without its name and line");
        return 0;
    }
    KPADInit();
    KPADStatus samples[16];
    for (int frame = 0; frame < FRAMES; ++frame)
    {
        OSControlAdvanceTime(KPAD_FRAME_TICKS);
        for (s32 channel = 0; channel < 4; ++channel)
        {
            u32 type = 0;
            WPADProbe(channel, &type);
            KPADRead(channel, samples, 16);
        }
    }
    return 0;
}
