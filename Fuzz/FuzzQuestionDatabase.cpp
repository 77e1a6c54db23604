// Question databases: an image is accepted or refused with a reason; every question of an
// accepted image is fetched, and each present text lies inside the image and ends at its length.
#include "QroFuzz.h"

#include "Game_QuestionDatabase.h"

#include "QuestionDb.h"

#include <cstring>

namespace
{
// Questions fetched per input.
constexpr unsigned int MAX_QUESTIONS = 4096;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuestionDb::Record full;
    for (int i = 0; i < QuestionDb::NUM_FIELDS; ++i)
        full.field[i] = QuestionDb::FIELD_NAMES[i];
    const std::vector<uint8_t> image = QuestionDb::Build({full, QuestionDb::Record(), full});
    QroFuzz::Start({{"three.qdb", std::string(image.begin(), image.end())}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's bytes, so a read past them is seen.
    std::vector<unsigned char> image(data, data + size);
    std::string error;
    if (!Game::QuestionDatabase::Check(size ? image.data() : nullptr, size, error))
    {
        if (error.empty())
            QroFuzz::Fail("a refused image without a reason");
        return 0;
    }
    Game::QuestionDatabase db;
    db.Init(image.data());
    const unsigned char* end = image.data() + image.size();
    for (unsigned int id = 0; id < db.GetNumQuestions() && id < MAX_QUESTIONS; ++id)
    {
        const QDatabaseTOCEntry entry = QDatabaseTOCEntry::Read(image.data() + 4 + 20 * id);
        const Game::QuestionDatabase::Question q = db.GetQuestion(static_cast<int>(id));
        for (int f = 0; f < QDBF_MAX; ++f)
        {
            const unsigned char* text = reinterpret_cast<const unsigned char*>(q.field[f]);
            if ((entry.length[f] == 0) != (text == nullptr))
                QroFuzz::Fail("a field present against its length");
            if (text && (text < image.data() || text + entry.length[f] >= end || text[entry.length[f]] != 0))
                QroFuzz::Fail("a text outside the image or not ended at its length");
        }
    }
    return 0;
}
