// The question database of the knowledge minigames: a read-only view into the image of a
// ".qdb" file that someone else holds (the "QuestionDatabase" resource).
//
// File layout, all numbers big-endian, no magic number or version:
//   u32 numEntries
//   numEntries table entries of 20 bytes, in question-id order:
//     u32 offset     position of the record's first text, from the first byte of the file
//     u16 length[8]  byte length of each field in QDatabaseFields order, without the zero byte
//                    that ends it; 0 = the field is absent
//   the string area: the present fields of a record one after another in field order, each
//   followed by one zero byte, starting at the record's offset.
//
// Threads: Init runs on the loader thread (inside the resource's load); the main thread reads
// the view only after the resource reports loaded. Nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum QDatabaseFields
{
    QDBF_QUESTION = 0,
    QDBF_AUDIO = 1,
    QDBF_IMAGE = 2,
    QDBF_SOLUTION = 3,
    QDBF_ANSWER1 = 4,
    QDBF_ANSWER2 = 5,
    QDBF_ANSWER3 = 6,
    QDBF_ANSWER4 = 7,
    QDBF_MAX = 8
};

// One table entry as decoded from the file's big-endian bytes.
struct QDatabaseTOCEntry
{
    static constexpr size_t SIZE = 20;

    uint32_t offset;
    uint16_t length[QDBF_MAX];

    // Decodes the entry that starts at `bytes` (SIZE bytes are read).
    static QDatabaseTOCEntry Read(const unsigned char* bytes);
};

// The view's state: the table is kept as the file's bytes and decoded entry by entry.
struct QuestionDB
{
    uint32_t numEntries;
    const unsigned char* toc;  // the first table entry
    const unsigned char* data; // the first byte of the file image
};

namespace Game
{
class QuestionDatabase
{
public:
    // The eight texts of one question, null for an absent field. They point into the file
    // image and stay valid while the resource holding it stays loaded.
    struct Question
    {
        const char* field[QDBF_MAX];
    };

    // Size of the count before the table.
    static constexpr size_t HEADER_SIZE = 4;
    // The bit of one field in a field mask.
    static constexpr unsigned int FieldBit(QDatabaseFields field) { return 1u << field; }
    // The fields every four-answer question needs: the text, the solution and four answers.
    static constexpr unsigned int FOUR_ANSWER_FIELDS = (1u << QDBF_QUESTION) | (1u << QDBF_SOLUTION) |
                                                       (1u << QDBF_ANSWER1) | (1u << QDBF_ANSWER2) |
                                                       (1u << QDBF_ANSWER3) | (1u << QDBF_ANSWER4);

    // An empty view: no questions until Init.
    QuestionDatabase();

    // Binds the view to a file image; nothing is copied or checked here (the resource checks
    // the image first, see Check).
    void Init(unsigned char* data);
    unsigned int GetNumQuestions() const { return m_db.numEntries; }
    // Clears the eight pointers, then fills them from record `id`. An id outside the table is
    // reported in the debug configuration and leaves every field null in both.
    void GetQuestion(int id, Question& out) const;
    Question GetQuestion(int id) const;

    // True when `id` names a record that has every field of `fieldMask` (bit n = field n);
    // with `solutionNamesAnswer` the solution counts as present only when it reads as 1 to 4,
    // the number of one of four answer fields.
    bool HasFields(int id, unsigned int fieldMask, bool solutionNamesAnswer) const;

    // Checks a whole file image: the count and table fit, and every present field of every
    // record lies in the string area and ends with its zero byte. On a fault returns false and
    // sets `error` to a message naming the record and the byte offset (not the file).
    static bool Check(const unsigned char* data, size_t size, std::string& error);

private:
    QuestionDB m_db;
};
} // namespace Game
