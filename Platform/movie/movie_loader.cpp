/*
 * Loads a movie file into a GFxMovieDef. CreateMovie opens the file, checks the eight-byte header,
 * reads or inflates the body, decodes the frame record and then hands a trailing section, if one
 * is there, to ReadSection. Each stage checks its sizes before the next one relies on them, so the
 * order of the steps matters. SectionReader is a cursor over the body that stops at the first
 * fault and keeps its message. A fault found in CreateMovie is reported through Fail and ends in a
 * null result.
 */
#include "movie_state.h"

#include "os/os.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace MovieStandIn;

namespace
{
// zlib's deflate expands at most 1032 times (one 258-byte match per two bits): a longer body
// cannot come out of the bytes present.
constexpr long long ZLIB_MAX_RATIO = 1032;

uint32_t ReadLE32(const unsigned char* p)
{
    // The casts come before the shifts: an unsigned char promotes to int, and a high byte of 0x80
    // or more would be shifted into its sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLE16(const unsigned char* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

// Signed field of n bits from a most-significant-first bit stream.
int32_t ReadBits(const unsigned char* data, uint32_t& bit, uint32_t n)
{
    uint32_t v = 0;
    // `bit` belongs to the caller and moves on, so consecutive calls read adjacent fields. Nothing
    // here checks the end of the data; the caller must have done so.
    for (uint32_t k = 0; k < n; ++k, ++bit)
        v = (v << 1) | ((data[bit >> 3] >> (7 - (bit & 7))) & 1u);
    // Extends the sign when the field's top bit is set: five bits 11110 read as 30 and become -2.
    // Widths 0 and 32 are left out because the shifts would be invalid for them.
    if (n > 0 && n < 32 && (v & (1u << (n - 1))))
        v |= ~0u << n;
    return static_cast<int32_t>(v);
}
// Reads the section's fields in order; every length is checked against the bytes left. Offsets
// in messages count from the start of the (inflated) body.
class SectionReader
{
public:
    // `at` must not be greater than `size`, since Need subtracts the two as unsigned numbers.
    SectionReader(const unsigned char* data, uint32_t size, uint32_t at) : m_data(data), m_size(size), m_at(at) {}

    bool Byte(uint8_t& out, const char* field)
    {
        if (!Need(1, field))
            return false;
        out = m_data[m_at++];
        return true;
    }
    bool Short(uint16_t& out, const char* field)
    {
        if (!Need(2, field))
            return false;
        out = ReadLE16(m_data + m_at);
        m_at += 2;
        return true;
    }
    bool Text(std::string& out, const char* field)
    {
        uint16_t length = 0;
        // The length has to be read before it can be checked, and the short circuit keeps that
        // order. A length of 0 is valid and gives an empty string.
        if (!Short(length, field) || !Need(length, field))
            return false;
        out.assign(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return true;
    }
    bool Value(MovieValue& out, const char* field)
    {
        uint8_t type = 0;
        if (!Byte(type, field))
            return false;
        switch (type)
        {
        case GFxValue::VT_Undefined:
            out = MovieValue();
            return true;
        case GFxValue::VT_Null:
            out = MovieValue();
            // Null has no constructor of its own, so an undefined value is retyped.
            out.type = GFxValue::VT_Null;
            return true;
        case GFxValue::VT_Boolean:
        {
            uint8_t b = 0;
            if (!Byte(b, field))
                return false;
            out = MovieValue(b != 0);
            return true;
        }
        case GFxValue::VT_Number:
        {
            if (!Need(8, field))
                return false;
            uint64_t bits = 0;
            // Starts at the last byte because PutValue stores the lowest one first.
            for (int i = 7; i >= 0; --i)
                bits = (bits << 8) | m_data[m_at + i];
            m_at += 8;
            double number;
            std::memcpy(&number, &bits, sizeof number);
            out = MovieValue(number);
            return true;
        }
        case GFxValue::VT_String:
        {
            std::string text;
            if (!Text(text, field))
                return false;
            out = MovieValue(text);
            return true;
        }
        default:
            return Error("value type %u of %s unknown", unsigned(type), field);
        }
    }
    bool Error(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        // m_at is where the missing bytes would have begun. For an unknown kind or type, or a
        // wrong version, it is already one past the offending byte.
        m_error = "movie section at body byte offset " + std::to_string(m_at) + ": " + text;
        // Always false, so a check can return the call directly or chain it with ||.
        return false;
    }
    const std::string& GetError() const { return m_error; }

private:
    bool Need(uint32_t n, const char* field)
    {
        // Compares with what is left instead of adding to m_at. The readers advance only after
        // this check passes, so m_at never passes m_size and the subtraction cannot wrap.
        if (m_size - m_at >= n)
            return true;
        return Error("%s needs %u bytes, %u left", field, unsigned(n), unsigned(m_size - m_at));
    }

    const unsigned char* m_data;
    uint32_t m_size;
    uint32_t m_at;
    std::string m_error;
};

// The section after its magic: version, entry count, entries. Null with `error` set on a fault.
FileSection* ReadSection(const unsigned char* body, uint32_t size, uint32_t at, std::string& error)
{
    SectionReader in(body, size, at);
    uint8_t version = 0;
    uint16_t count = 0;
    // Owns the half-built section, so the early null return below frees it. Only a complete one is
    // released to the caller.
    std::unique_ptr<FileSection> section(new FileSection());
    // The chain stops at the first failure, so the count is read only under a version whose layout
    // is known.
    bool good = in.Byte(version, "the version") &&
                (version == SECTION_VERSION || in.Error("version %u, %u expected", unsigned(version),
                                                        unsigned(SECTION_VERSION))) &&
                in.Short(count, "the entry count");
    // The count alone decides when to stop; bytes after the last entry are not looked at.
    for (uint16_t i = 0; good && i < count; ++i)
    {
        uint8_t kind = 0;
        std::string path;
        good = in.Byte(kind, "an entry's kind") && in.Text(path, "an entry's path");
        if (!good)
            break;
        if (kind == SECTION_ANSWER)
        {
            uint8_t takesPlace = 0;
            Answer answer;
            good = in.Byte(takesPlace, "an answer's flag") && in.Value(answer.result, "an answer's value");
            answer.takesPlace = takesPlace != 0;
            // Runs even if the value failed to parse, which does no harm because the whole section
            // is then discarded. With two answers for one path the later one wins.
            section->answers[path] = answer;
        }
        else if (kind == SECTION_RAISE)
        {
            std::string method;
            uint8_t argCount = 0;
            std::vector<MovieValue> args;
            good = in.Text(method, "a call's name") && in.Byte(argCount, "a call's argument count");
            for (uint8_t a = 0; good && a < argCount; ++a)
            {
                // The slot is added first and then filled in place. A failed argument ends the
                // loop through `good`.
                args.emplace_back();
                good = in.Value(args.back(), "a call's argument");
            }
            section->raises.emplace(path, FileSection::Raise{method, args, false});
        }
        else if (kind == SECTION_RAISE_PASSING_ARGUMENTS)
        {
            std::string method;
            good = in.Text(method, "a call's name");
            section->raises.emplace(path, FileSection::Raise{method, {}, true});
        }
        else
            good = in.Error("entry kind %u unknown", unsigned(kind));
    }
    if (!good)
    {
        error = in.GetError();
        return nullptr;
    }
    return section.release();
}
} // namespace

// ---- loader ------------------------------------------------------------------------------

GFxLoader::GFxLoader(const GPtr<GFxFileOpenerBase>& fileOpener, const GPtr<GFxZlibSupport>& zlib,
                     const GPtr<GFxJpegSupport>& jpeg)
    : m_fileOpener(fileOpener), m_zlib(zlib), m_jpeg(jpeg)
{
}

GFxLoader::~GFxLoader() {}

bool GFxLoader::Fail(const char* filename, const char* format, ...)
{
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof(reason), format, args);
    va_end(args);
    // Without a log the message goes to OSReport, so a failed load is reported either way. Reasons
    // longer than 255 characters are cut.
    if (m_log)
        m_log->LogError("Movie '%s': %s\n", filename ? filename : "", reason);
    else
        OSReport("Movie '%s': %s\n", filename ? filename : "", reason);
    // Always false, so readAll can return it as its own result, while CreateMovie uses the comma
    // operator to turn it into null.
    return false;
}

GFxMovieDef* GFxLoader::CreateMovie(const char* filename, unsigned)
{
    if (!filename || !m_fileOpener)
        return Fail(filename, "no file opener"), nullptr;
    GFile* opened =
        m_fileOpener->OpenFileEx(filename, m_log, GFileConstants::Open_Read | GFileConstants::Open_Buffered,
                                 GFileConstants::Mode_ReadWrite);
    if (!opened)
        return Fail(filename, "cannot be opened"), nullptr;
    // Takes over the reference from OpenFileEx, so every return below lets go of the file.
    GPtr<GFile> file(*opened);
    if (!file->IsValid())
        return Fail(filename, "cannot be opened"), nullptr;

    const long long fileBytes = file->LGetLength();
    // Reads from the file's current position, so calls must follow file order: header, then body.
    // `at` is used only in the error message.
    auto readAll = [&](unsigned char* into, long long count, long long at)
    {
        while (count > 0)
        {
            // Read may deliver fewer bytes than asked, hence the loop. Capping a request at 1 MiB
            // keeps the long long count within int.
            const int n = file->Read(into, int(std::min<long long>(count, 1 << 20)));
            if (n <= 0)
                return Fail(filename, "read error at byte offset %lld", at);
            into += n;
            count -= n;
            at += n;
        }
        return true;
    };

    unsigned char header[HEADER_BYTES];
    if (fileBytes < HEADER_BYTES)
        return Fail(filename, "header at byte offset 0: %lld bytes, %u needed", fileBytes, HEADER_BYTES),
               nullptr;
    if (!readAll(header, HEADER_BYTES, 0))
        return nullptr;
    const bool compressed = header[0] == 'C';
    // The second and third letters choose the family and the first must fit it: FWS and GFX pass,
    // GWS and FFX do not. C goes with both.
    const bool known = std::memcmp(header + 1, "WS", 2) == 0   ? (header[0] == 'F' || header[0] == 'C')
                       : std::memcmp(header + 1, "FX", 2) == 0 ? (header[0] == 'G' || header[0] == 'C')
                                                               : false;
    if (!known)
        return Fail(filename, "signature at byte offset 0 is not GFX, CFX, FWS or CWS"), nullptr;
    const uint32_t declared = ReadLE32(header + 4);
    // At least one body byte is required, because the frame record's first byte is read before its
    // full size is known.
    if (declared < HEADER_BYTES + 1 || declared > MAX_MOVIE_BYTES)
        return Fail(filename, "file length %u at byte offset 4 out of range", declared), nullptr;

    GFxMovieDef* def = new GFxMovieDef();
    GPtr<GFxMovieDef> keep(*def); // released on failure
    def->m_url = filename;
    def->m_version = header[3];
    // The declared length counts the header and the uncompressed body, also in a compressed file.
    def->m_bodySize = declared - HEADER_BYTES;

    // The declared length is only the file's word: the body is allocated once the bytes present
    // can fill it.
    const long long rest = fileBytes - HEADER_BYTES;
    if (compressed)
    {
        if (!m_zlib)
            return Fail(filename, "compressed body needs zlib support"), nullptr;
        // Checked before `packed` is allocated, so the file's size cannot demand a buffer above
        // the limit.
        if (rest > MAX_MOVIE_BYTES)
            return Fail(filename, "compressed body at byte offset 8 too large"), nullptr;
        // For example, 10 compressed bytes can fill at most 10320, so a larger declared body is
        // refused before it is allocated.
        if (static_cast<long long>(def->m_bodySize) > rest * ZLIB_MAX_RATIO)
            return Fail(filename, "compressed body at byte offset 8: %lld bytes cannot inflate to %u", rest,
                        unsigned(def->m_bodySize)),
                   nullptr;
        std::vector<unsigned char> packed(static_cast<size_t>(rest));
        if (!readAll(packed.data(), rest, HEADER_BYTES))
            return nullptr;
        def->m_body = static_cast<unsigned char*>(KitAlloc(def->m_bodySize, &def->m_bodyAllocator));
        if (!m_zlib->Inflate(packed.data(), packed.size(), def->m_body, def->m_bodySize))
            return Fail(filename, "compressed body at byte offset 8 does not inflate to %u bytes",
                        unsigned(def->m_bodySize)),
                   nullptr;
    }
    else
    {
        // Only a shortage is an error. Bytes beyond the declared length are accepted and stay
        // unread.
        if (rest < static_cast<long long>(def->m_bodySize))
            return Fail(filename, "body at byte offset 8: %u bytes declared, %lld present",
                        unsigned(def->m_bodySize), rest),
                   nullptr;
        def->m_body = static_cast<unsigned char*>(KitAlloc(def->m_bodySize, &def->m_bodyAllocator));
        if (!readAll(def->m_body, def->m_bodySize, HEADER_BYTES))
            return nullptr;
    }

    // Frame record: stage rectangle (bit-packed), frame rate (8.8) and frame count.
    const unsigned char* body = def->m_body;
    // The top five bits give the width of each rectangle field, 0 to 31.
    const uint32_t bits = body[0] >> 3;
    const uint32_t rectBytes = (5 + 4 * bits + 7) / 8;
    // Must come before ReadBits, which has no bounds check. The 4 covers rate and count: with
    // 16-bit fields the rectangle takes 9 bytes, so 13 are needed.
    if (rectBytes + 4 > def->m_bodySize)
        return Fail(filename, "frame record at byte offset 8 needs %u bytes, %u present", rectBytes + 4,
                    unsigned(def->m_bodySize)),
               nullptr;
    uint32_t bit = 5;
    // The four reads share `bit`, so their order is the file's order: both x edges, then both y
    // edges.
    const int32_t xMin = ReadBits(body, bit, bits);
    const int32_t xMax = ReadBits(body, bit, bits);
    const int32_t yMin = ReadBits(body, bit, bits);
    const int32_t yMax = ReadBits(body, bit, bits);
    if (xMax < xMin || yMax < yMin)
        return Fail(filename, "stage rectangle at byte offset 8 is empty"), nullptr;
    // Twips to pixels: an edge of 25600 twips gives a width of 1280.
    def->m_width = float(int64_t(xMax) - xMin) / TWIPS_PER_PIXEL;
    def->m_height = float(int64_t(yMax) - yMin) / TWIPS_PER_PIXEL;
    // Fixed point with 8 fraction bits: 0x1E00 is 7680, and 7680 / 256 is 30 frames per second.
    def->m_frameRate = ReadLE16(body + rectBytes) / 256.0f;
    def->m_frameCount = ReadLE16(body + rectBytes + 2);
    // The stand-in's own section may follow the end tag that closes the frame record.
    const uint32_t afterEnd = rectBytes + 4 + 2;
    // Each size test stands before the bytes it covers are touched. A body without the end tag or
    // the magic simply loads without a section.
    if (afterEnd <= def->m_bodySize && body[rectBytes + 4] == 0 && body[rectBytes + 5] == 0 &&
        afterEnd + sizeof SECTION_MAGIC <= def->m_bodySize &&
        std::memcmp(body + afterEnd, SECTION_MAGIC, sizeof SECTION_MAGIC) == 0)
    {
        std::string error;
        def->m_section = ReadSection(body, def->m_bodySize, afterEnd + sizeof SECTION_MAGIC, error);
        // Once the magic is present the section has to parse: a fault in it fails the whole load.
        if (!def->m_section)
            return Fail(filename, "%s", error.c_str()), nullptr;
    }
    def->m_translator = m_translator;
    def->m_log = m_log;
    // `keep` drops its own reference on return, so without this one the definition would be
    // destroyed before the caller received it.
    def->AddRef(); // the caller's reference
    return def;
}
