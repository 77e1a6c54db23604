#include "movie_state.h"

#include "os/os.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace MovieStandIn;

namespace
{
// zlib's deflate expands at most 1032 times (one 258-byte match per two bits): a longer body
// cannot come out of the bytes present.
constexpr long long ZLIB_MAX_RATIO = 1032;

uint32_t ReadLE32(const unsigned char* p)
{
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
    for (uint32_t k = 0; k < n; ++k, ++bit)
        v = (v << 1) | ((data[bit >> 3] >> (7 - (bit & 7))) & 1u);
    if (n > 0 && n < 32 && (v & (1u << (n - 1))))
        v |= ~0u << n;
    return static_cast<int32_t>(v);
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
    if (m_log)
        m_log->LogError("Movie '%s': %s\n", filename ? filename : "", reason);
    else
        OSReport("Movie '%s': %s\n", filename ? filename : "", reason);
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
    GPtr<GFile> file(*opened);
    if (!file->IsValid())
        return Fail(filename, "cannot be opened"), nullptr;

    const long long fileBytes = file->LGetLength();
    auto readAll = [&](unsigned char* into, long long count, long long at)
    {
        while (count > 0)
        {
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
    const bool known = std::memcmp(header + 1, "WS", 2) == 0   ? (header[0] == 'F' || header[0] == 'C')
                       : std::memcmp(header + 1, "FX", 2) == 0 ? (header[0] == 'G' || header[0] == 'C')
                                                               : false;
    if (!known)
        return Fail(filename, "signature at byte offset 0 is not GFX, CFX, FWS or CWS"), nullptr;
    const uint32_t declared = ReadLE32(header + 4);
    if (declared < HEADER_BYTES + 1 || declared > MAX_MOVIE_BYTES)
        return Fail(filename, "file length %u at byte offset 4 out of range", declared), nullptr;

    GFxMovieDef* def = new GFxMovieDef();
    GPtr<GFxMovieDef> keep(*def); // released on failure
    def->m_url = filename;
    def->m_version = header[3];
    def->m_bodySize = declared - HEADER_BYTES;

    // The declared length is only the file's word: the body is allocated once the bytes present
    // can fill it.
    const long long rest = fileBytes - HEADER_BYTES;
    if (compressed)
    {
        if (!m_zlib)
            return Fail(filename, "compressed body needs zlib support"), nullptr;
        if (rest > MAX_MOVIE_BYTES)
            return Fail(filename, "compressed body at byte offset 8 too large"), nullptr;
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
    const uint32_t bits = body[0] >> 3;
    const uint32_t rectBytes = (5 + 4 * bits + 7) / 8;
    if (rectBytes + 4 > def->m_bodySize)
        return Fail(filename, "frame record at byte offset 8 needs %u bytes, %u present", rectBytes + 4,
                    unsigned(def->m_bodySize)),
               nullptr;
    uint32_t bit = 5;
    const int32_t xMin = ReadBits(body, bit, bits);
    const int32_t xMax = ReadBits(body, bit, bits);
    const int32_t yMin = ReadBits(body, bit, bits);
    const int32_t yMax = ReadBits(body, bit, bits);
    if (xMax < xMin || yMax < yMin)
        return Fail(filename, "stage rectangle at byte offset 8 is empty"), nullptr;
    def->m_width = float(int64_t(xMax) - xMin) / TWIPS_PER_PIXEL;
    def->m_height = float(int64_t(yMax) - yMin) / TWIPS_PER_PIXEL;
    def->m_frameRate = ReadLE16(body + rectBytes) / 256.0f;
    def->m_frameCount = ReadLE16(body + rectBytes + 2);
    def->m_translator = m_translator;
    def->m_log = m_log;
    def->AddRef(); // the caller's reference
    return def;
}
