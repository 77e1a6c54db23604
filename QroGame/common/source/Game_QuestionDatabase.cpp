/*
 * Reads question records in place from one block of memory: a big-endian count, a table of
 * fixed-size entries, then the texts, each ended by a zero byte. Init only stores pointers into
 * the block and GetQuestion hands out pointers into it, so the block must outlive the database's
 * use and every question taken from it. Check works on raw bytes without an object and tests the
 * table and text bounds; Init and GetQuestion do not repeat those tests, so it belongs before
 * them.
 */
#include "Game_QuestionDatabase.h"

#include "Sys_Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace
{
uint32_t ReadU32(const unsigned char* p)
{
    // Assembling the value byte by byte works for any alignment and host byte order; the bytes 0,
    // 0, 1, 2 give 258. Each byte is widened first, because shifting a promoted int by 24 could
    // run into its sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

const char* const FIELD_NAMES[QDBF_MAX] = {"question", "audio",    "image",    "solution",
                                           "answer 1", "answer 2", "answer 3", "answer 4"};

bool Fail(std::string& error, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool Fail(std::string& error, const char* format, ...)
{
    // A longer message is cut to 255 characters. The constant false result lets a caller report
    // and return in one statement.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error = text;
    return false;
}
} // namespace

QDatabaseTOCEntry QDatabaseTOCEntry::Read(const unsigned char* bytes)
{
    QDatabaseTOCEntry entry;
    entry.offset = ReadU32(bytes);
    // The lengths follow the four offset bytes, two bytes apiece, so the solution's length (index
    // 3) is at byte 10 of the entry.
    for (int i = 0; i < QDBF_MAX; ++i)
        entry.length[i] = ReadU16(bytes + 4 + 2 * i);
    return entry;
}

namespace Game
{
QuestionDatabase::QuestionDatabase() : m_db{0, nullptr, nullptr} {}

void QuestionDatabase::Init(unsigned char* data)
{
    m_db.numEntries = ReadU32(data);
    m_db.toc = data + HEADER_SIZE;
    m_db.data = data;
}

void QuestionDatabase::GetQuestion(int id, Question& out) const
{
    // Clearing comes before the ID test, so a refused ID leaves every field null and not the texts
    // of an earlier question.
    for (const char*& field : out.field)
        field = nullptr;
    const bool valid = id >= 0 && static_cast<unsigned int>(id) < GetNumQuestions();
    SYS_ASSERT_TEXT(valid, "_id < GetNumQuestions()", "Invalid Question ID!");
    if (!valid)
        return;
    const QDatabaseTOCEntry entry =
        QDatabaseTOCEntry::Read(m_db.toc + static_cast<size_t>(id) * QDatabaseTOCEntry::SIZE);
    const char* text = reinterpret_cast<const char*>(m_db.data) + entry.offset;
    for (int i = 0; i < QDBF_MAX; ++i)
    {
        // A length of 0 means the field is absent: it stays null and takes no space, not even a
        // zero byte. With offset 100 and lengths 5, 0, 3, field 0 starts at 100, field 1 is null
        // and field 2 starts at 100 + 5 + 1 = 106.
        if (entry.length[i] == 0)
            continue;
        out.field[i] = text;
        text += entry.length[i] + 1;
    }
}

QuestionDatabase::Question QuestionDatabase::GetQuestion(int id) const
{
    Question question;
    GetQuestion(id, question);
    return question;
}

bool QuestionDatabase::HasFields(int id, unsigned int fieldMask, bool solutionNamesAnswer) const
{
    if (id < 0 || static_cast<unsigned int>(id) >= GetNumQuestions())
        return false;
    const Question question = GetQuestion(id);
    for (int i = 0; i < QDBF_MAX; ++i)
    {
        if ((fieldMask & FieldBit(QDatabaseFields(i))) && !question.field[i])
            return false;
    }
    if (solutionNamesAnswer)
    {
        // A missing solution counts as 0, and atoi also gives 0 for text that does not start with
        // a number, so both fail the range test below.
        const int solution = question.field[QDBF_SOLUTION] ? std::atoi(question.field[QDBF_SOLUTION]) : 0;
        if (solution < 1 || solution > 4)
            return false;
    }
    return true;
}

bool QuestionDatabase::Check(const unsigned char* data, size_t size, std::string& error)
{
    if (!data || size < HEADER_SIZE)
        return Fail(error, "record count at byte offset 0 beyond the file's %zu bytes", size);
    // The count is widened to 64 bits so that the multiplication cannot wrap; in 32 bits a huge
    // count could give a small table end and pass the size test.
    const uint64_t count = ReadU32(data);
    const uint64_t tableEnd = HEADER_SIZE + count * QDatabaseTOCEntry::SIZE;
    if (tableEnd > size)
        return Fail(
            error,
            "table of %llu records from byte offset 4 ends at byte offset %llu, beyond the file's %zu bytes",
            static_cast<unsigned long long>(count), static_cast<unsigned long long>(tableEnd), size);
    for (uint64_t record = 0; record < count; ++record)
    {
        const uint64_t entryOffset = HEADER_SIZE + record * QDatabaseTOCEntry::SIZE;
        const QDatabaseTOCEntry entry = QDatabaseTOCEntry::Read(data + entryOffset);
        // An all-absent record names no text: its offset is never used.
        uint64_t start = entry.offset;
        for (int i = 0; i < QDBF_MAX; ++i)
        {
            if (entry.length[i] == 0)
                continue;
            // The texts lie in the string area only, never over the count or the table.
            const uint64_t end = start + entry.length[i]; // the zero byte's position
            const char* fault = nullptr;
            // The order of these tests matters: data[end] is read only once end is known to be
            // inside the file.
            if (start < tableEnd)
                fault = "lies before the texts";
            else if (end >= size)
                fault = "runs with its zero byte beyond the end of the file";
            else if (data[end] != 0)
                fault = "is not ended by a zero byte";
            if (fault)
            {
                typedef unsigned long long ull;
                return Fail(
                    error,
                    "record %llu (table entry at byte offset %llu): %s of %u bytes at byte offset %llu %s "
                    "(texts from byte offset %llu, zero byte expected at %llu, file of %zu bytes)",
                    ull(record), ull(entryOffset), FIELD_NAMES[i], unsigned(entry.length[i]), ull(start),
                    fault, ull(tableEnd), ull(end), size);
            }
            // The next present text starts right after the zero byte, the same step GetQuestion
            // takes, so the positions tested here are the ones it will hand out.
            start = end + 1;
        }
    }
    return true;
}
} // namespace Game
