// One frame of the character manager with all eleven characters loaded and animating.
#include "../tests/Game_CharacterTestSupport.h"

#include "Game_CharacterCandidate.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_UpdateElevenAnimatedCharacters(benchmark::State& state)
{
    OSControlReset();
    OgreWiiTest::Root();
    Ogre::Wii::ResourceBackgroundQueue queue(nullptr, false);
    Base::InstallEngineYield();
    {
        Game::CharacterManager manager;
        manager.Init(OgreWiiTest::SceneManager(), nullptr, GameTest::Disc::Root() + "/");
        for (unsigned long type = 0; type < Game::CharacterManager::MAX_CHARACTER; ++type)
            manager.LoadCharacter(type);
        manager.UpdateAllCandidates({0, Game::CharacterCandidate::ANIMATION_SIT_WON_ROUND});
        manager.GetCharacter(Game::CharacterManager::CHARACTER_MODERATOR)->UpdateCurrentAnimationList({0, 2});
        manager.GetCharacter(Game::CharacterManager::CHARACTER_ULVIG)->UpdateCurrentAnimationList({0, 1});
        while (!manager.AllCandidateUpdatesComplete())
            queue._endOfFrame();
        for (unsigned long type = 0; type < Game::CharacterManager::MAX_CHARACTER; ++type)
        {
            Game::Character* character = manager.GetCharacter(type);
            character->EndUpdateCurrentAnimationList();
            // Idle, a reaction blended in, idle again looping: the queue and the blender both work.
            character->ClearAnimationSequence();
            // Slot 1 is a candidate's won-round and the sidekick's talk; the moderator talks in slot 2.
            const std::uint32_t reaction = type == Game::CharacterManager::CHARACTER_MODERATOR ? 2 : 1;
            character->AddAnimationSequence(0, Base::AnimationBlender::BM_SWITCH, 0.0f, 1u, 0);
            character->AddAnimationSequence(reaction, Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 0.3f,
                                            1u, 0);
            character->AddAnimationSequence(0, Base::AnimationBlender::BM_BLEND_WHILE_ANIMATING, 0.3f, 1u, 1);
        }
        for (auto _ : state)
            manager.Update(1.0f / 60.0f);
    }
    Sys::AsyncObject::SetYieldHook(nullptr);
}
BENCHMARK(BM_UpdateElevenAnimatedCharacters);
} // namespace
