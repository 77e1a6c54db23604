#include "Game_KnowledgeBench.h"

#include "Game_CharacterTestSupport.h"
#include "Game_QuizGamePlayer.h"

namespace GameKnowledgeBench
{
bool KnowledgeBench::Start(Game::Options::MiniGames id, GameQuizBench::ShowSetup setup, const std::string& script)
{
    const Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(id);
    if (!descriptor)
        return false;
    GameTest::AddFolderGroup(descriptor->GetResourceGroupName(),
                             GameTest::Disc::Root() + "/" + descriptor->GetResourceGroupLocation());
    Configure(setup, script);
    Create(id);
    if (!m_game || !Load(300))
        return false;
    MovieControlClearRecords();
    return true;
}

std::string KnowledgeBench::Movie()
{
    return m_game->GetGui()->GetName();
}

void KnowledgeBench::Raise(const char* method, const std::vector<MovieValue>& args)
{
    MovieControlRaiseCall(Movie(), method, args);
}

std::vector<MovieInvokeRecord> KnowledgeBench::Calls(const std::string& path)
{
    std::vector<MovieInvokeRecord> calls;
    for (const MovieInvokeRecord& record : MovieControlGetInvokes())
    {
        if (record.path == path && record.movie == Movie())
            calls.push_back(record);
    }
    return calls;
}

void KnowledgeBench::Seconds(float seconds)
{
    const int frames = static_cast<int>(seconds / m_gameServices.updateTime + 0.5f);
    for (int i = 0; i < frames; ++i)
        Frame();
}

uint32_t KnowledgeBench::GameplayState()
{
    auto* game = dynamic_cast<Game::QuizGameQuestionAndAnswer*>(m_game.get());
    return game ? game->GetGameplay().GetCurrentState() : 0xFFFFFFFFu;
}

bool KnowledgeBench::QuestionOpenFor(unsigned int player)
{
    return GameplayState() == Game::QuizGameQuestionAndAnswer::Gameplay::S_SHOW_QUESTION &&
           m_game->GetCurrentPlayer() == player && m_game->GetPlayer(player)->IsPlayingThisTurn();
}
} // namespace GameKnowledgeBench
