// A three-part dotted version ("1.7.0"), as scene files give their format and required engine versions.
#pragma once

#include <string>

namespace OgreMax
{
class Version
{
public:
    Version();
    Version(int major, int minor, int patch);
    // Parts missing or not numbers read as 0; a fourth part is ignored.
    explicit Version(const std::string& text);

    // Trailing zero parts are dropped: (1, 7, 0) prints as "1.7", (0, 0, 0) as "0".
    void ToString(std::string& text) const;
    std::string ToString() const;
    // 10000 * first + 100 * second + third; parts of 100 or more overlap the next part's weight.
    // Held within int (saturated), as is Compare's difference of the two.
    int ToInt() const;
    static int Compare(const Version& a, const Version& b);
    bool operator>(const Version& other) const;

    int components[3];
};
} // namespace OgreMax
