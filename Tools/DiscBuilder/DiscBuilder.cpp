/*
 * Fills a disc folder by running the registered writers, and offers them functions for writing
 * files. Writers add themselves to a shared list from their constructors during static
 * initialisation; main then sorts a copy and calls each with the folder's path. An exception from
 * a writer ends the run with exit code 1.
 */
#include "DiscBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace DiscBuilder
{
namespace
{
// A function-local static exists from the first call on, whatever order the source files' static
// objects are constructed in.
std::vector<Writer*>& Registry()
{
    static std::vector<Writer*> writers;
    return writers;
}
} // namespace

// The list keeps this address, so a Writer must stay alive and in place until main has run it.
Writer::Writer(const char* n, WriterFunc f) : name(n), func(f) { Registry().push_back(this); }

void MakeParents(const std::string& path)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    MakeParents(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, since writing to an unopened stream sets its error state.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}
} // namespace DiscBuilder

// QroMakeDisc <disc folder>: writes the sample disc.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <disc folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    std::vector<DiscBuilder::Writer*> writers = DiscBuilder::Registry();
    // Compares the names' text, so the order does not depend on registration.
    std::sort(writers.begin(), writers.end(),
              [](const DiscBuilder::Writer* a, const DiscBuilder::Writer* b) { return std::strcmp(a->name, b->name) < 0; });
    try
    {
        std::filesystem::create_directories(root);
        for (DiscBuilder::Writer* w : writers)
            w->func(root);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "QroMakeDisc: %s\n", e.what());
        return 1;
    }
    std::printf("QroMakeDisc: %zu writers, disc at %s\n", writers.size(), root.c_str());
    return 0;
}
