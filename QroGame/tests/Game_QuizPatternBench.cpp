/*
 * Ties each test game's id to its Create function in a descriptor and builds a fixed set of three
 * question records.
 */
#include "Game_QuizPatternBench.h"

namespace GameQuizBench
{
Game::MiniGame::Descriptor QuestionAndAnswerTestGame::ms_descriptor(QUIZ_QUESTION_AND_ANSWER_TEST_ID,
                                                                    &QuestionAndAnswerTestGame::Create, nullptr,
                                                                    "Quiz");
Game::MiniGame::Descriptor QuestionThenAnswerTestGame::ms_descriptor(QUIZ_QUESTION_THEN_ANSWER_TEST_ID,
                                                                     &QuestionThenAnswerTestGame::Create, nullptr,
                                                                     "Quiz");

std::vector<QuestionDb::Record> PatternQuestionRecords()
{
    // One entry for each record, so this list and the size below have to change together. The
    // number is text and counts from 1 like the answers' labels: the first record's "2" means
    // "Antwort 2", stored one field after QDBF_ANSWER1.
    const char* const solutions[] = {"2", "1", "4"};
    std::vector<QuestionDb::Record> records(3);
    for (unsigned int i = 0; i < records.size(); ++i)
    {
        QuestionDb::Record& record = records[i];
        record.field[QDBF_QUESTION] = "Frage " + std::to_string(i + 1);
        record.field[QDBF_SOLUTION] = solutions[i];
        for (unsigned int answer = 0; answer < 4; ++answer)
            record.field[QDBF_ANSWER1 + answer] = "Antwort " + std::to_string(answer + 1);
    }
    return records;
}
} // namespace GameQuizBench
