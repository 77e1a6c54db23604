// Opens the files of one engine resource group, read-only, for the movie kit.
#pragma once

#include "movie/movie.h"

#include <string>

namespace Base
{
namespace GFx
{
class FileOpener : public GFxFileOpenerBase
{
public:
    explicit FileOpener(const char* group) : m_group(group ? group : "") {}

    // Null for any write, truncate or create request, for a file the group does not hold
    // (the engine's message goes to the log as an error, when there is one) and for a null
    // stream; other groups are not searched. Any thread (loads run on the loader thread).
    GFile* OpenFileEx(const char* name, GFxLog* log, int flags, int mode) override;
    GFile* OpenFile(const char* name, int flags, int mode) override
    {
        return OpenFileEx(name, nullptr, flags, mode);
    }
    // No modification times.
    long long GetFileModifyTime(const char*) override { return 0; }

    const std::string& GetGroup() const { return m_group; }

private:
    std::string m_group;
};
} // namespace GFx
} // namespace Base
