// The console's built-in font, here a bitmap font of our own: ISO 8859-1 characters 0x20..0xFF
// in 16 x 24 cells on one I4 sheet, with per-character advance widths. The glyphs are plain
// blocks as wide as their advance: what callers rely on is the layout (cells, widths), which
// is what wrapping and drawing read.
#include "os/os.h"

#include <cstring>

namespace
{
constexpr u16 kSheetFormatI4 = 0x0; // the graphics library's 4-bit intensity texture format
constexpr u16 kFirst = 0x20;
constexpr u16 kLast = 0xFF;
constexpr u16 kCellWidth = 16;
constexpr u16 kCellHeight = 24;
constexpr u16 kColumns = 16;
constexpr u16 kRows = 14; // 224 characters
constexpr u16 kSheetWidth = kCellWidth * kColumns;
constexpr u16 kSheetHeight = kCellHeight * kRows;
constexpr u32 kSheetSize = kSheetWidth * kSheetHeight / 2; // 4 bits per texel
constexpr u32 kWidthTable = 64;
constexpr u32 kSheetImage = 512;
static_assert(kSheetImage + kSheetSize <= OS_FONT_SIZE_ANSI, "the font fits its buffer");
static_assert(sizeof(OSFontHeader) <= kWidthTable, "the header fits before the width table");

// The font itself lives here for the whole run; OSInitFont copies it into the caller's buffer,
// and OSGetFontTexture answers from this copy, so a caller's buffer may go at any time.
struct FontState
{
    alignas(32) u8 data[kSheetImage + kSheetSize];
    bool built = false;
    bool initialised = false;
};

FontState& F()
{
    static FontState state;
    return state;
}

u8 AdvanceOf(unsigned c)
{
    if (c == ' ')
        return 6;
    if (std::strchr("il.,:;'!|`I", static_cast<int>(c)) && c < 0x80)
        return 5;
    if (std::strchr("mwMW@%", static_cast<int>(c)) && c < 0x80)
        return 14;
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE))
        return 11;
    if ((c >= 'a' && c <= 'z') || c >= 0xDF)
        return 9;
    return 10;
}

// One texel of an I4 sheet in the processor's 8 x 8 tiles (4 bytes per tile row).
void SetTexel(u8* sheet, u32 x, u32 y, u8 value)
{
    const u32 tile = (y / 8) * (kSheetWidth / 8) + x / 8;
    u8& byte = sheet[tile * 32 + (y % 8) * 4 + (x % 8) / 2];
    byte = (x % 2) ? static_cast<u8>((byte & 0xF0) | value) : static_cast<u8>((byte & 0x0F) | value << 4);
}
} // namespace

u16 OSGetFontEncode()
{
    return OS_FONT_ENCODE_ANSI;
}

namespace
{
void BuildFont(u8* base)
{
    std::memset(base, 0, kSheetImage + kSheetSize);
    OSFontHeader& h = *reinterpret_cast<OSFontHeader*>(base);
    h.fontType = OS_FONT_ENCODE_ANSI;
    h.firstChar = kFirst;
    h.lastChar = kLast;
    h.invalChar = ' ';
    h.ascent = 18;
    h.descent = 6;
    h.leading = 0;
    h.cellWidth = kCellWidth;
    h.cellHeight = kCellHeight;
    h.sheetSize = kSheetSize;
    h.sheetFormat = kSheetFormatI4;
    h.sheetColumn = kColumns;
    h.sheetRow = kRows;
    h.sheetWidth = kSheetWidth;
    h.sheetHeight = kSheetHeight;
    h.numSheets = 1;
    h.widthTable = kWidthTable;
    h.sheetImage = kSheetImage;
    u8* widths = base + kWidthTable;
    u8* sheet = base + kSheetImage;
    h.width = 0;
    for (unsigned c = kFirst; c <= kLast; ++c)
    {
        const unsigned index = c - kFirst;
        widths[index] = AdvanceOf(c);
        if (widths[index] > h.width)
            h.width = widths[index];
        if (c == ' ' || c == 0xA0)
            continue;
        const u32 cellX = (index % kColumns) * kCellWidth;
        const u32 cellY = (index / kColumns) * kCellHeight;
        for (u32 y = 4; y < h.ascent + 2u; ++y)
            for (u32 x = 1; x + 1 < widths[index]; ++x)
                SetTexel(sheet, cellX + x, cellY + y, 0xF);
    }
}
} // namespace

BOOL OSInitFont(OSFontHeader* fontData)
{
    if (!fontData)
        return FALSE;
    FontState& f = F();
    if (!f.built)
        BuildFont(f.data);
    f.built = true;
    f.initialised = true;
    std::memcpy(fontData, f.data, sizeof f.data);
    return TRUE;
}

const char* OSGetFontTexture(const char* string, void** image, s32* x, s32* y, s32* width)
{
    const OSFontHeader* font = reinterpret_cast<const OSFontHeader*>(F().data);
    if (!F().initialised || !string)
        OSPanic(__FILE__, __LINE__, "OSGetFontTexture without a font: call OSInitFont first");
    unsigned c = static_cast<unsigned char>(*string);
    if (c < font->firstChar || c > font->lastChar)
        c = font->invalChar;
    const unsigned index = c - font->firstChar;
    const unsigned perSheet = static_cast<unsigned>(font->sheetColumn) * font->sheetRow;
    const unsigned inSheet = index % perSheet;
    const u8* base = reinterpret_cast<const u8*>(font);
    if (image)
        *image = const_cast<u8*>(base + font->sheetImage + (index / perSheet) * font->sheetSize);
    if (x)
        *x = static_cast<s32>((inSheet % font->sheetColumn) * font->cellWidth);
    if (y)
        *y = static_cast<s32>((inSheet / font->sheetColumn) * font->cellHeight);
    if (width)
        *width = base[font->widthTable + index];
    return *string ? string + 1 : string;
}
