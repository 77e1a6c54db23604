// Files and folders of the test programs: temporary folders that go when the program (or the
// owner) ends, whole-file writes and reads, and the sample disc that the disc builder writes once
// per program.
#pragma once

#include <string>
#include <vector>

namespace QroTest
{
// A fresh empty folder "<system temp>/qro-<name>-XXXXXX", removed with its contents when the
// object goes.
class TempFolder
{
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // "<folder>/<relative>", for a path inside the folder.
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

private:
    std::string m_path;
    int m_owner; // the process that made it
};

// A fresh empty temporary folder that lives until the program ends.
std::string ProgramFolder(const std::string& name);

// Writes the bytes as the whole file, making its parent folders; false when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes);
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The sample disc, written by the disc builder into a temporary folder on first use and removed
// when the program ends. The program must be built after the disc builder (QroMakeDisc).
// Throws std::runtime_error when the builder fails.
const std::string& SampleDisc();
} // namespace QroTest
