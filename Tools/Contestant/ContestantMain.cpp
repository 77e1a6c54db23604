// Prints a contestant's input-script lines (Contestant.h) for the game program's --input.
#include "Contestant.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const char* const CONTESTANT_USAGE = "usage: QroContestant --to FRAME [options]\n"
                                     "  --to FRAME      the last frame of the lines\n"
                                     "  --from FRAME    the first frame (default 0)\n"
                                     "  --seed N        the seed (default 1)\n"
                                     "  --remote N      the remote, 1 to 4 (default 1)\n"
                                     "  --style STYLE   busy (default), idle or absent\n";

// Accepts text only if strtoll consumes all of it and the number lies in [low, high]. "12x" fails
// because parsing stops at the x, and empty text fails on its first character. The value is
// written even when the result is false.
bool ContestantWholeNumber(const char* text, long low, long high, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return *text && end && *end == '\0' && value >= low && value <= high;
}
} // namespace

// Reads options as name and value pairs, a repeated option replacing the earlier value. Returns 2
// for a usage error and 0 once the lines are printed.
int main(int argc, char** argv)
{
    QroContestant::Spec spec;
    bool haveLast = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        // Checked before the name is looked at, so an unknown name in last place is reported as
        // missing its value.
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "missing value of %s\n%s", name.c_str(), CONTESTANT_USAGE);
            return 2;
        }
        const char* value = argv[++i];
        long long number = 0;
        bool good = true;
        // In the branches below, the comma operator binds looser than the assignment, so good
        // takes the check's result and the number is stored regardless. A bad number never reaches
        // Script(), because !good returns first.
        if (name == "--style")
            good = QroContestant::ParseStyle(value, spec.style);
        else if (name == "--seed")
            good = ContestantWholeNumber(value, 0, 0x7FFFFFFFFFFFFFFFll, number), spec.seed = number;
        else if (name == "--from")
            good = ContestantWholeNumber(value, 0, 100000000, number), spec.firstFrame = long(number);
        else if (name == "--to")
            good = ContestantWholeNumber(value, 0, 100000000, number), spec.lastFrame = long(number),
            haveLast = good;
        else if (name == "--remote")
            good = ContestantWholeNumber(value, 1, 4, number), spec.remote = int(number);
        else
        {
            std::fprintf(stderr, "unknown option %s\n%s", name.c_str(), CONTESTANT_USAGE);
            return 2;
        }
        if (!good)
        {
            std::fprintf(stderr, "bad option %s %s\n%s", name.c_str(), value, CONTESTANT_USAGE);
            return 2;
        }
    }
    // lastFrame defaults to 0, which is also a valid frame, so haveLast records whether --to was
    // given. A range such as 10 to 5 ends here too.
    if (!haveLast || spec.lastFrame < spec.firstFrame)
    {
        std::fprintf(stderr, "%s", CONTESTANT_USAGE);
        return 2;
    }
    std::fputs(QroContestant::Script(spec).c_str(), stdout);
    return 0;
}
