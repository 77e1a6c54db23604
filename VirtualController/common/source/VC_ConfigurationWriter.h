// Builds configuration images (".vcc") field by field, from records or from a readable
// description. Used by the sample-disc builder and by tests; the game only reads images.
//
// Description, one record a line, "#" starts a comment:
//   names <N>                                   name size in bytes (a multiple of 4; default 16)
//   button <id> <name> threshold <v> slots <dev>:<obj>...
//   axis <id> <name> deadzone <v> min <v> max <v> [attenuation <n>] [digital] [reset] slots <dev>:<obj>...
//   dsp <name> axis <id> speed <s> [fadeback <s>] [add] slots <dev>:<obj>:<+|-|fade>...
//   brp <name> button <id> interval <t> slots <dev>:<obj>...
//   recognizer
// Values <v> are fractions of full scale (0.5, -1) or raw hexadecimal (0x0CCCCCCD); speeds <s>
// are full scale per second and intervals <t> seconds (or raw hexadecimal in 1/4096 units).
#pragma once

#include "VC_Types.h"

#include <string>
#include <vector>

class ConfigurationWriter
{
public:
    struct ButtonRecord
    {
        int32_t id = 0;
        std::string name;
        int32_t threshold = 0;
        std::vector<Slot> slots;
    };
    struct AxisRecord
    {
        int32_t id = 0;
        std::string name;
        int32_t deadZone = 0;
        int32_t min = -VC_ONE;
        int32_t max = VC_ONE;
        int32_t attenuation = 0;
        uint32_t flags = 0;
        std::vector<Slot> slots;
    };
    struct DspRecord
    {
        std::string name;
        int32_t axisID = 0;
        int32_t speed = 0;
        int32_t speedFadeBack = 0;
        int32_t addMode = 0;
        std::vector<DspSlot> slots;
    };
    struct BrpRecord
    {
        std::string name;
        int32_t buttonID = 0;
        int32_t repeatInterval = 0;
        std::vector<Slot> slots;
    };

    int32_t nameSize = 16;
    bool recognizer = false;
    std::vector<ButtonRecord> buttons;
    std::vector<AxisRecord> axes;
    std::vector<DspRecord> dsps;
    std::vector<BrpRecord> brps;

    // The image, big-endian, in the file's layout. Names longer than the name size are cut.
    std::vector<uint8_t> Build() const;

    // Adds the records of a description; false with "<source>:<line>: <what>" on an error.
    bool Parse(const std::string& text, const std::string& source, std::string* error);
};
