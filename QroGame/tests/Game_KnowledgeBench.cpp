#include "Game_KnowledgeBench.h"

#include "Game_CharacterTestSupport.h"
#include "Game_QuizGamePlayer.h"

#include "OgreTextureManager.h"

#include <filesystem>

namespace GameKnowledgeBench
{
bool KnowledgeBench::Start(Game::Options::MiniGames id, GameQuizBench::ShowSetup setup, const std::string& script)
{
    const Game::MiniGame::Descriptor* descriptor = Game::MiniGame::Descriptor::GetByID(id);
    if (!descriptor)
        return false;
    const std::string folder = GameTest::Disc::Root() + "/" + descriptor->GetResourceGroupLocation();
    GameTest::AddFolderGroup(descriptor->GetResourceGroupName(), folder);
    // The headless engine decodes no texture files: the game's pictures are textures of their own,
    // marked as render targets, which the engine loads without reading a file.
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".psd" ||
            textures.resourceExists(name, descriptor->GetResourceGroupName()))
            continue;
        Ogre::TexturePtr texture = Ogre::static_pointer_cast<Ogre::Texture>(
            textures.create(name, descriptor->GetResourceGroupName(), true));
        texture->setUsage(Ogre::TU_RENDERTARGET);
        texture->setWidth(64);
        texture->setHeight(64);
    }
    Configure(setup, script);
    Create(id);
    if (!m_game || !Load(300))
        return false;
    // Every popup that waits for a player is confirmed at once.
    m_driver->confirmEveryFrame = true;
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
