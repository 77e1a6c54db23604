// Controller configurations of the sample disc, written from readable descriptions (the format
// is documented in VC_ConfigurationWriter.h) into "Data/Input".
#include "DiscBuilder.h"

#include "VC_ConfigurationWriter.h"

#include <stdexcept>

namespace
{
// The user interface's controller: for pointer and movie mouse p (remote p + 1, pointer device
// 11 + p), axes 10p + 1 (x) and 10p + 2 (y), buttons 10p + 3 (left: A), 10p + 4 (right: B),
// 10p + 5 (pause: plus) and 10p + 6 (skip: minus); confirm buttons 7 (A) and 8 (2) of remote 1.
const char* const GFX_VCC = R"(# GFx.vcc
names 16
axis 1 pointer0_x deadzone 0 min -1 max 1 slots 11:1
axis 2 pointer0_y deadzone 0 min -1 max 1 slots 11:2
axis 11 pointer1_x deadzone 0 min -1 max 1 slots 12:1
axis 12 pointer1_y deadzone 0 min -1 max 1 slots 12:2
axis 21 pointer2_x deadzone 0 min -1 max 1 slots 13:1
axis 22 pointer2_y deadzone 0 min -1 max 1 slots 13:2
axis 31 pointer3_x deadzone 0 min -1 max 1 slots 14:1
axis 32 pointer3_y deadzone 0 min -1 max 1 slots 14:2
button 3 left0 threshold 0.5 slots 1:6
button 4 right0 threshold 0.5 slots 1:7
button 5 pause0 threshold 0.5 slots 1:10
button 6 skip0 threshold 0.5 slots 1:9
button 7 confirm threshold 0.5 slots 1:6
button 8 confirm2 threshold 0.5 slots 1:12
button 13 left1 threshold 0.5 slots 2:6
button 14 right1 threshold 0.5 slots 2:7
button 15 pause1 threshold 0.5 slots 2:10
button 16 skip1 threshold 0.5 slots 2:9
button 23 left2 threshold 0.5 slots 3:6
button 24 right2 threshold 0.5 slots 3:7
button 25 pause2 threshold 0.5 slots 3:10
button 26 skip2 threshold 0.5 slots 3:9
button 33 left3 threshold 0.5 slots 4:6
button 34 right3 threshold 0.5 slots 4:7
button 35 pause3 threshold 0.5 slots 4:10
button 36 skip3 threshold 0.5 slots 4:9
)";

// The dice game's controller of remote n (MinigameWuerfelnPlayer0n.vcc): button 1 (B, object 7)
// picks up the cup and is let go to throw, button 2 (A, object 6) banks, axis 1 is the remote's
// sideways acceleration (object 15, a fraction of the accelerometer's full scale) that shakes.
std::string DiceVcc(int remote)
{
    const std::string r = std::to_string(remote);
    return "# MinigameWuerfelnPlayer0" + r + ".vcc\nnames 16\n"
           "button 1 pick threshold 0.5 slots " + r + ":7\n"
           "button 2 save threshold 0.5 slots " + r + ":6\n"
           "axis 1 shake deadzone 0 min -1 max 1 slots " + r + ":15\n";
}

struct Description
{
    std::string file;
    std::string text;
};

const Description DESCRIPTIONS[] = {
    {"GFx.vcc", GFX_VCC},
    {"MinigameWuerfelnPlayer01.vcc", DiceVcc(1)},
    {"MinigameWuerfelnPlayer02.vcc", DiceVcc(2)},
    {"MinigameWuerfelnPlayer03.vcc", DiceVcc(3)},
    {"MinigameWuerfelnPlayer04.vcc", DiceVcc(4)},
};

void WriteInput(const std::string& discRoot)
{
    for (const Description& d : DESCRIPTIONS)
    {
        ConfigurationWriter writer;
        std::string error;
        if (!writer.Parse(d.text, d.file, &error))
            throw std::runtime_error(error);
        DiscBuilder::WriteBytes(discRoot + "/Data/Input/" + d.file, writer.Build());
    }
}
} // namespace

QRO_DISC_WRITER("Input", WriteInput);
