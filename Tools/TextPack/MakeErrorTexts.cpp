// QroMakeErrorTexts <table> <output.cpp>: turns the readable table of the console error texts
// (sections of "<identifier> = <text>" lines) into a C++ source holding one text pack per
// section, each sorted by the CRC-32 of its identifiers, as the program builds them in.
#include "TextPack.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace
{
// One section of the table and the pack made from it. The name becomes part of a C++ array name,
// so it must consist of characters allowed there and differ from the other sections' names.
struct Section
{
    std::string name;
    std::vector<TextPack::Entry> entries;
};

// Reads line by line: a bracketed line opens a section, and other lines go to the section opened
// last.
std::vector<Section> ReadTable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::vector<Section> sections;
    std::set<std::string> seen;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        const std::string where = path + ":" + std::to_string(number);
        const std::string trimmed = TextPack::Trim(line);
        if (trimmed.empty() || trimmed[0] == ';')
            continue;
        if (trimmed.front() == '[' && trimmed.back() == ']')
        {
            sections.push_back({trimmed.substr(1, trimmed.size() - 2), {}});
            // Identifiers must be unique only within a section, so the next section can give the
            // same ones again.
            seen.clear();
            continue;
        }
        if (sections.empty())
            throw std::runtime_error(where + ": text before the first section");
        TextPack::Entry e = TextPack::ParseLine(trimmed, where);
        if (!seen.insert(e.id).second)
            throw std::runtime_error(where + ": identifier '" + e.id + "' given twice");
        sections.back().entries.push_back(e);
    }
    // Compares each section with the first by number of texts. A table without sections passes,
    // since the loop does not run.
    for (const Section& s : sections)
        if (s.entries.size() != sections.front().entries.size())
            throw std::runtime_error(path + ": section '" + s.name + "' has another number of texts");
    return sections;
}

// Takes the sections by value because it sorts their entries in place.
std::string Source(std::vector<Section> sections)
{
    std::ostringstream out;
    out << "// Generated at build time by QroMakeErrorTexts from Game_WiiErrorTexts.txt.\n"
        << "#include \"Game_WiiErrorTextPacks.h\"\n\nnamespace Game\n{\nnamespace\n{\n";
    for (Section& s : sections)
    {
        // Has to come before Build, which keeps the order it is given. Identifiers with equal keys
        // stay in table order.
        std::stable_sort(s.entries.begin(), s.entries.end(), [](const TextPack::Entry& a, const TextPack::Entry& b)
                         { return TextPack::Key(a.id) < TextPack::Key(b.id); });
        const std::vector<uint8_t> pack = TextPack::Build(s.entries);
        // The pack starts with 32-bit words, hence the alignment. Even a section without entries
        // has its four-byte count, so the array is not empty.
        out << "alignas(4) const unsigned char k_" << s.name << "[] = {";
        for (size_t i = 0; i < pack.size(); ++i)
            out << (i % 16 ? " " : "\n    ") << static_cast<unsigned>(pack[i]) << ",";
        out << "\n};\n";
    }
    // Closes the unnamed namespace first, so the packs stay inside it while the table and its
    // count stand in Game.
    out << "} // namespace\n\nconst WiiErrorTextPack g_wiiErrorTextPacks[] = {\n";
    for (const Section& s : sections)
        out << "    {\"" << s.name << "\", k_" << s.name << ", sizeof k_" << s.name << "},\n";
    out << "};\nconst unsigned int g_numWiiErrorTextPacks = " << sections.size() << ";\n} // namespace Game\n";
    return out.str();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <table> <output.cpp>\n", argv[0]);
        return 2;
    }
    try
    {
        // The whole source is made before the output is opened, so a faulty table leaves an
        // existing output file as it was.
        const std::string source = Source(ReadTable(argv[1]));
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << source;
        // Catches a failed open as well, since writing to an unopened stream leaves it in a failed
        // state.
        if (!out)
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "QroMakeErrorTexts: %s\n", e.what());
        return 1;
    }
    return 0;
}
