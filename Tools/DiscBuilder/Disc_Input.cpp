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

// The quizzes' buzzer controller: for player i (remote i + 1), axes 10i + 1 and 10i + 2 are the
// remote's acceleration along x and y (a shake drives their summed deflection over the
// threshold), button 10i + 3 the buzz button B.
const char* const POINTNCLICK_VCC = R"(# PointNClick.vcc
names 16
axis 1 shake0_x deadzone 0 min -1 max 1 slots 1:15
axis 2 shake0_y deadzone 0 min -1 max 1 slots 1:18
button 3 buzz0 threshold 0.5 slots 1:7
axis 11 shake1_x deadzone 0 min -1 max 1 slots 2:15
axis 12 shake1_y deadzone 0 min -1 max 1 slots 2:18
button 13 buzz1 threshold 0.5 slots 2:7
axis 21 shake2_x deadzone 0 min -1 max 1 slots 3:15
axis 22 shake2_y deadzone 0 min -1 max 1 slots 3:18
button 23 buzz2 threshold 0.5 slots 3:7
axis 31 shake3_x deadzone 0 min -1 max 1 slots 4:15
axis 32 shake3_y deadzone 0 min -1 max 1 slots 4:18
button 33 buzz3 threshold 0.5 slots 4:7
)";

// The quizzes' hidden choices: for player i (remote i + 1), button 10i + 1 is choice A (the A
// button) and 10i + 2 choice B (the B button).
const char* const HIDDENCHOICE_VCC = R"(# HiddenChoice.vcc
names 16
button 1 choice0_a threshold 0.5 slots 1:6
button 2 choice0_b threshold 0.5 slots 1:7
button 11 choice1_a threshold 0.5 slots 2:6
button 12 choice1_b threshold 0.5 slots 2:7
button 21 choice2_a threshold 0.5 slots 3:6
button 22 choice2_b threshold 0.5 slots 3:7
button 31 choice3_a threshold 0.5 slots 4:6
button 32 choice3_b threshold 0.5 slots 4:7
)";

struct Description
{
    const char* file;
    const char* text;
};

const Description DESCRIPTIONS[] = {
    {"GFx.vcc", GFX_VCC},
    {"PointNClick.vcc", POINTNCLICK_VCC},
    {"HiddenChoice.vcc", HIDDENCHOICE_VCC},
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
