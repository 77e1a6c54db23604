#include "Version.h"

#include <cstdlib>

namespace OgreMax
{
Version::Version() : components{0, 0, 0} {}

Version::Version(int major, int minor, int patch) : components{major, minor, patch} {}

Version::Version(const std::string& text) : components{0, 0, 0}
{
    size_t position = 0;
    for (int part = 0; part < 3 && position < text.size(); ++part)
    {
        const size_t dot = text.find('.', position);
        // Reading stops at the first character that cannot continue the number.
        components[part] = static_cast<int>(std::strtol(text.c_str() + position, nullptr, 10));
        if (dot == std::string::npos)
            break;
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
    return components[0] * 10000 + components[1] * 100 + components[2];
}

int Version::Compare(const Version& a, const Version& b)
{
    return a.ToInt() - b.ToInt();
}

bool Version::operator>(const Version& other) const
{
    return Compare(*this, other) > 0;
}
} // namespace OgreMax
