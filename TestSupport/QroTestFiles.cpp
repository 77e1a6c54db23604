/*
 * Gives tests temporary folders, whole-file reads and writes, and a sample disc made by running an
 * external builder. SampleDisc() takes its folder from ProgramFolder(), which keeps TempFolder
 * objects in a static list so that their destructors delete the folders at program exit.
 */
#include "QroTestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include <unistd.h>

namespace QroTest
{
namespace
{
std::string MakeFolder(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("qro-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place and creates the folder, so pattern holds the
    // real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    return pattern;
}
} // namespace

TempFolder::TempFolder(const std::string& name) : m_path(MakeFolder(name)), m_owner(::getpid()) {}

TempFolder::~TempFolder()
{
    // A death test's child that exits normally runs this too: the folder is its parent's.
    if (::getpid() != m_owner)
        return;
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ProgramFolder(const std::string& name)
{
    // Destroyed with the program's other statics, after every test and benchmark.
    static std::vector<std::unique_ptr<TempFolder>> folders;
    // Held by pointer because a TempFolder cannot be copied when the vector grows.
    folders.emplace_back(new TempFolder(name));
    return folders.back()->Path();
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    const std::filesystem::path file(path);
    std::error_code ignored;
    // A failure here is not reported by itself: the stream below then fails to open, and the
    // result is false.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    return WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& SampleDisc()
{
    // Runs the builder once. If it throws, disc stays uninitialised and the next call tries again
    // in a new folder.
    static const std::string disc = []
    {
        const std::string folder = ProgramFolder("disc");
        // The builder's own leaks are not what the tests check.
        const std::string command =
            "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" '" + std::string(QRO_MAKE_DISC) + "' '" + folder + "' > /dev/null";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the disc builder failed");
        return folder;
    }();
    return disc;
}
} // namespace QroTest
