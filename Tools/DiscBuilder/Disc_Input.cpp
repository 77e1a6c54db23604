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
// The where-is-what game's controller of remote n (MinigameWheresWhat0n.vcc): buttons 1 to 4
// are the cross's left, right, up and down (objects 2 to 5), which move the player's pin.
std::string WheresWhatVcc(int remote)
{
    const std::string r = std::to_string(remote);
    return "# MinigameWheresWhat0" + r + ".vcc\nnames 16\n"
           "button 1 left threshold 0.5 slots " + r + ":2\n"
           "button 2 right threshold 0.5 slots " + r + ":3\n"
           "button 3 up threshold 0.5 slots " + r + ":4\n"
           "button 4 down threshold 0.5 slots " + r + ":5\n";
}
// The curling game's controller of remote n (MinigameCurlingPlayer0n.vcc): button 1 (B, object 7)
// measures the swing and locks the spin, buttons 3 to 6 (the pad's up, down, left and right,
// objects 4, 5, 2, 3) move the aim, axes 1 to 3 the remote's acceleration x, y, z (objects 15,
// 18, 21), of which x also tilts the spin.
std::string CurlingVcc(int remote)
{
    const std::string r = std::to_string(remote);
    return "# MinigameCurlingPlayer0" + r + ".vcc\nnames 16\n"
           "button 1 power threshold 0.5 slots " + r + ":7\n"
           "button 3 aim_up threshold 0.5 slots " + r + ":4\n"
           "button 4 aim_down threshold 0.5 slots " + r + ":5\n"
           "button 5 aim_left threshold 0.5 slots " + r + ":2\n"
           "button 6 aim_right threshold 0.5 slots " + r + ":3\n"
           "axis 1 accel_x deadzone 0 min -1 max 1 slots " + r + ":15\n"
           "axis 2 accel_y deadzone 0 min -1 max 1 slots " + r + ":18\n"
           "axis 3 accel_z deadzone 0 min -1 max 1 slots " + r + ":21\n";
}
// The swing games' controller of remote n ("<prefix>0n.vcc"): button 1 (B, object 7) holds the
// mug, aims the putter or is let go of to throw, button 2 (A, object 6) arms the putter's stroke,
// axes 1 to 3 are the remote's acceleration along x, y and z (objects 15, 18 and 21); the sawing
// game strokes with axis 1, the remote moved back and forth.
std::string SwingVcc(const char* prefix, int remote)
{
    const std::string r = std::to_string(remote);
    return std::string("# ") + prefix + "0" + r + ".vcc\nnames 16\n"
           "button 1 hold threshold 0.5 slots " + r + ":7\n"
           "button 2 stroke threshold 0.5 slots " + r + ":6\n"
           "axis 1 acc_x deadzone 0 min -1 max 1 slots " + r + ":15\n"
           "axis 2 acc_y deadzone 0 min -1 max 1 slots " + r + ":18\n"
           "axis 3 acc_z deadzone 0 min -1 max 1 slots " + r + ":21\n";
}

// The developer viewers' controller: move and strafe on the Nunchuk stick, looking with the
// pointer, zoom by tilting the remote; quit "1", switch mode B, next camera plus, debug minus,
// reload "2". The character viewer reads buttons 1 and 2 as reload and switch mode.
const char* const VIEWER_VCC = R"(# Viewer.vcc
names 16
axis 1 move deadzone 0.1 min -1 max 1 slots 21:1
axis 3 strafe deadzone 0.1 min -1 max 1 slots 21:0
axis 4 look_h deadzone 0.05 min -1 max 1 slots 11:1
axis 5 look_v deadzone 0.05 min -1 max 1 slots 11:2
axis 6 zoom deadzone 0.1 min -1 max 1 slots 1:21
button 1 quit threshold 0.5 slots 1:11
button 2 switch_mode threshold 0.5 slots 1:7
button 3 next_camera threshold 0.5 slots 1:10
button 4 toggle_debug threshold 0.5 slots 1:9
button 5 reload threshold 0.5 slots 1:12
)";

// The character viewer's player: previous and next animation on the pad's left and right,
// forward and backward on up and down, left and right on minus and plus, mode switch on B.
const char* const PLAYER_VCC = R"(# player.vcc
names 16
button 1 previous_anim threshold 0.5 slots 1:2
button 2 next_anim threshold 0.5 slots 1:3
button 3 forward threshold 0.5 slots 1:4
button 4 backward threshold 0.5 slots 1:5
button 5 left threshold 0.5 slots 1:9
button 6 right threshold 0.5 slots 1:10
button 7 switch_mode threshold 0.5 slots 1:7
)";

// The pad recorder: every button of remote 1 and its Nunchuk, and fifteen motion axes (the
// record button, index 3, is the pad's down).
const char* const DEBUG_CONTROLLER_VCC = R"(# DebugController.vcc
names 16
button 1 left threshold 0.5 slots 1:2
button 2 right threshold 0.5 slots 1:3
button 3 up threshold 0.5 slots 1:4
button 4 down threshold 0.5 slots 1:5
button 5 a threshold 0.5 slots 1:6
button 6 b threshold 0.5 slots 1:7
button 7 home threshold 0.5 slots 1:8
button 8 minus threshold 0.5 slots 1:9
button 9 plus threshold 0.5 slots 1:10
button 10 one threshold 0.5 slots 1:11
button 11 two threshold 0.5 slots 1:12
button 12 z threshold 0.5 slots 21:2
button 13 c threshold 0.5 slots 21:3
axis 1 acc_x deadzone 0 min -1 max 1 slots 1:15
axis 2 acc_y deadzone 0 min -1 max 1 slots 1:18
axis 3 acc_z deadzone 0 min -1 max 1 slots 1:21
axis 4 acc_x_pos deadzone 0 min -1 max 1 slots 1:16
axis 5 acc_x_neg deadzone 0 min -1 max 1 slots 1:17
axis 6 acc_y_pos deadzone 0 min -1 max 1 slots 1:20
axis 7 acc_y_neg deadzone 0 min -1 max 1 slots 1:19
axis 8 acc_z_pos deadzone 0 min -1 max 1 slots 1:23
axis 9 acc_z_neg deadzone 0 min -1 max 1 slots 1:22
axis 10 acc_speed deadzone 0 min -1 max 1 slots 1:24
axis 11 acc_value deadzone 0 min -1 max 1 slots 1:25
axis 12 dist deadzone 0 min -1 max 1 slots 1:28
axis 13 dist_change deadzone 0 min -1 max 1 slots 1:29
axis 14 dist_speed deadzone 0 min -1 max 1 slots 1:30
axis 15 pointer_x deadzone 0 min -1 max 1 slots 11:1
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
    std::string file;
    std::string text;
};

// The blackjack game's controller of remote n (MinigameBlackJack0n.vcc): button 1 (A, object 6,
// the pointer's left button) asks for another card, button 2 (B, object 7, its right) stands.
std::string BlackJackVcc(int remote)
{
    const std::string r = std::to_string(remote);
    return "# MinigameBlackJack0" + r + ".vcc\nnames 16\n"
           "button 1 card threshold 0.5 slots " + r + ":6\n"
           "button 2 stand threshold 0.5 slots " + r + ":7\n";
}

const Description DESCRIPTIONS[] = {
    {"GFx.vcc", GFX_VCC},
    {"MinigameWuerfelnPlayer01.vcc", DiceVcc(1)},
    {"MinigameWuerfelnPlayer02.vcc", DiceVcc(2)},
    {"MinigameWuerfelnPlayer03.vcc", DiceVcc(3)},
    {"MinigameWuerfelnPlayer04.vcc", DiceVcc(4)},
    {"MinigameWheresWhat01.vcc", WheresWhatVcc(1)},
    {"MinigameWheresWhat02.vcc", WheresWhatVcc(2)},
    {"MinigameWheresWhat03.vcc", WheresWhatVcc(3)},
    {"MinigameWheresWhat04.vcc", WheresWhatVcc(4)},
    {"MinigameCurlingPlayer01.vcc", CurlingVcc(1)},
    {"MinigameCurlingPlayer02.vcc", CurlingVcc(2)},
    {"MinigameCurlingPlayer03.vcc", CurlingVcc(3)},
    {"MinigameCurlingPlayer04.vcc", CurlingVcc(4)},
    {"MinigameThekePlayer01.vcc", SwingVcc("MinigameThekePlayer", 1)},
    {"MinigameThekePlayer02.vcc", SwingVcc("MinigameThekePlayer", 2)},
    {"MinigameThekePlayer03.vcc", SwingVcc("MinigameThekePlayer", 3)},
    {"MinigameThekePlayer04.vcc", SwingVcc("MinigameThekePlayer", 4)},
    {"MinigamePoempelPlayer01.vcc", SwingVcc("MinigamePoempelPlayer", 1)},
    {"MinigamePoempelPlayer02.vcc", SwingVcc("MinigamePoempelPlayer", 2)},
    {"MinigamePoempelPlayer03.vcc", SwingVcc("MinigamePoempelPlayer", 3)},
    {"MinigamePoempelPlayer04.vcc", SwingVcc("MinigamePoempelPlayer", 4)},
    {"MinigameBlackJack01.vcc", BlackJackVcc(1)},
    {"MinigameBlackJack02.vcc", BlackJackVcc(2)},
    {"MinigameBlackJack03.vcc", BlackJackVcc(3)},
    {"MinigameBlackJack04.vcc", BlackJackVcc(4)},
    {"MinigamePuttenPlayer01.vcc", SwingVcc("MinigamePuttenPlayer", 1)},
    {"MinigamePuttenPlayer02.vcc", SwingVcc("MinigamePuttenPlayer", 2)},
    {"MinigamePuttenPlayer03.vcc", SwingVcc("MinigamePuttenPlayer", 3)},
    {"MinigamePuttenPlayer04.vcc", SwingVcc("MinigamePuttenPlayer", 4)},
    {"MinigameFlitzerPlayer01.vcc", SwingVcc("MinigameFlitzerPlayer", 1)},
    {"MinigameFlitzerPlayer02.vcc", SwingVcc("MinigameFlitzerPlayer", 2)},
    {"MinigameFlitzerPlayer03.vcc", SwingVcc("MinigameFlitzerPlayer", 3)},
    {"MinigameFlitzerPlayer04.vcc", SwingVcc("MinigameFlitzerPlayer", 4)},
    {"MinigameKuhmelken01.vcc", SwingVcc("MinigameKuhmelken", 1)},
    {"MinigameKuhmelken02.vcc", SwingVcc("MinigameKuhmelken", 2)},
    {"MinigameKuhmelken03.vcc", SwingVcc("MinigameKuhmelken", 3)},
    {"MinigameKuhmelken04.vcc", SwingVcc("MinigameKuhmelken", 4)},
    {"MinigameSaegenPlayer01.vcc", SwingVcc("MinigameSaegenPlayer", 1)},
    {"MinigameSaegenPlayer02.vcc", SwingVcc("MinigameSaegenPlayer", 2)},
    {"MinigameSaegenPlayer03.vcc", SwingVcc("MinigameSaegenPlayer", 3)},
    {"MinigameSaegenPlayer04.vcc", SwingVcc("MinigameSaegenPlayer", 4)},
    {"Viewer.vcc", VIEWER_VCC},
    {"player.vcc", PLAYER_VCC},
    {"DebugController.vcc", DEBUG_CONTROLLER_VCC},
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
