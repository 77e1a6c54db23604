/*
 * Parses, prints and compares three-part versions. Comparing folds the parts into one weighted
 * number, so the order follows that number and not the parts one by one.
 */
#include "Version.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace OgreMax
{
namespace
{
// A version in a file may be any number: held within int instead of wrapping.
int Saturated(long long value)
{
    return static_cast<int>(std::max<long long>(std::min<long long>(value, INT_MAX), INT_MIN));
}

long long Weighted(const int (&components)[3])
{
    // The LL factors make the sum 64-bit; a first part near INT_MAX times 10000 would overflow
    // int.
    return components[0] * 10000LL + components[1] * 100LL + components[2];
}
} // namespace

Version::Version() : components{0, 0, 0} {}

Version::Version(int major, int minor, int patch) : components{major, minor, patch} {}

Version::Version(const std::string& text) : components{0, 0, 0}
{
    size_t position = 0;
    for (int part = 0; part < 3 && position < text.size(); ++part)
    {
        const size_t dot = text.find('.', position);
        // Reading stops at the first character that cannot continue the number.
        components[part] = Saturated(std::strtoll(text.c_str() + position, nullptr, 10));
        if (dot == std::string::npos)
            break;
        // For "1.7.0" the reads start at positions 0, 2 and 4; a text that ends in a dot stops the
        // loop and leaves the later parts 0.
        position = dot + 1;
    }
}

void Version::ToString(std::string& text) const
{
    int last = 2;
    while (last >= 0 && components[last] == 0)
        --last;
    if (last < 0)
    {
        text = "0";
        return;
    }
    text.clear();
    for (int part = 0; part <= last; ++part)
    {
        if (part > 0)
            text += '.';
        text += std::to_string(components[part]);
    }
}

std::string Version::ToString() const
{
    std::string text;
    ToString(text);
    return text;
}

int Version::ToInt() const
{
    return Saturated(Weighted(components));
}

int Version::Compare(const Version& a, const Version& b)
{
    // Subtracted before the clamp, so two versions beyond the range of int still differ.
    return Saturated(Weighted(a.components) - Weighted(b.components));
}

bool Version::operator>(const Version& other) const
{
    return Compare(*this, other) > 0;
}
} // namespace OgreMax
