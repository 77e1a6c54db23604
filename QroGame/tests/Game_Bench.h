// The one bench every minigame is tested on: the game core's services as the bench answers
// them, a tunable set for one test, and the fixture both benches derive from (the sample disc's
// common sounds, an audio manager, the scene-file manager, a camera, the tuning files).
//
// A new game picks its bench and writes its tests there:
// - a knowledge game: Game_QuizBench.h. The game binds its display, music, question database
//   and stream once through Game::QuizGame::SetContent (see the bench's test games);
//   QuizBench::Configure chooses the show's setup, Create and Load make the game, Frame plays it.
// - a skill game: Game_SkillGameBench.h. SkillGameBench::Create makes and loads the game under
//   a BenchSetup, Script gives the remotes their input, Frame / RunToEnd play it.
// Both: ScopedTunable for a value a test needs, ApplyTuning for a difficulty's tuning file,
// m_gameServices for what the game asked of the core (signals, controllers, reactions).
#pragma once

#include "Game_CharacterAnimationManager.h"
#include "Game_GuiTestSupport.h"
#include "Game_TestMiniGame.h"

#include "Base_AudioManager.h"
#include "Base_AudioResourceManager.h"
#include "Base_Camera.h"
#include "Base_MaxSceneFileManager.h"

#include "Sys_ExternalVariable.h"
#include "Sys_PublishSubscribe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameBench
{
// A tunable set for the lifetime of the object (before the game is built, where a game reads it
// in its constructor) and given back its value afterwards.
template <typename T> class ScopedTunable
{
public:
    ScopedTunable(Sys::TypedExternalVariable<T>& variable, const T& value) : m_variable(&variable)
    {
        Set(value);
    }
    ScopedTunable(const char* name, const T& value)
        : m_variable(dynamic_cast<Sys::TypedExternalVariable<T>*>(Sys::ExternalVariableBase::GetByName(name)))
    {
        EXPECT_NE(nullptr, m_variable) << "no tunable " << name << " of that type";
        Set(value);
    }
    ~ScopedTunable()
    {
        if (m_variable)
            *m_variable = m_old;
    }
    ScopedTunable(const ScopedTunable&) = delete;
    ScopedTunable& operator=(const ScopedTunable&) = delete;

private:
    void Set(const T& value)
    {
        if (!m_variable)
            return;
        m_old = m_variable->GetValue();
        *m_variable = value;
    }

    Sys::TypedExternalVariable<T>* m_variable;
    T m_old{};
};

// The game core's services on the bench. On top of the recording test services:
// - human players load their controller files and activate them (off where a bench's test
//   games read their remotes through controllers of their own);
// - the candidates' animation lists reach the characters when the bench has loaded some;
// - the reactions are the game core's: the round winners become won and lost animations of the
//   players' characters (the audience stays silent).
class BenchServices : public GameMiniGameTest::TestServices
{
public:
    BenchServices();

    void ConfigureController(Game::Player& player, const char* file) override;
    void ConfigurePlayer(Game::Player& player, unsigned long number, const char* file,
                         const std::vector<unsigned long>& animations) override;
    void ResetCandidateAnimations() override;
    void UpdateCandidateAnimations(const std::vector<unsigned long>& animations) override;
    void EndCandidateAnimationUpdates() override;
    bool CandidateAnimationsComplete() override;
    void ResetReactions() override;
    void UpdateReactions() override;

    bool loadControllers = true;
    Game::CharacterAnimationManager reactions;

private:
    class Stage : public Game::CharacterAnimationManager::Environment
    {
    public:
        explicit Stage(BenchServices& services) : m_services(services) {}
        Game::Character* GetPlayerCharacter(unsigned long slot) override;
        u32 PlaySound(Game::CharacterAnimationManager::AudienceSound) override
        {
            return Game::CharacterAnimationManager::NO_HANDLE;
        }
        int IsSoundPlaying(Game::CharacterAnimationManager::AudienceSound, u32) override { return 0; }
        float GetSoundLength(Game::CharacterAnimationManager::AudienceSound) override { return 0.0f; }
        float GetFrameTime() override { return m_services.updateTime; }

    private:
        BenchServices& m_services;
    };

    Stage m_stage;
};

// What both benches set up around a game. Derived benches destroy their game in their TearDown
// before they call this one's.
class BenchFixture : public GameGuiTest::GuiFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Applies the sample disc's tuning file of a difficulty ("minigames_normal.ini") as the host
    // does before a game's load; the fixture gives every variable it set its old value back.
    void ApplyTuning(Game::Difficulty difficulty);

    BenchServices m_gameServices;
    Base::AudioManager m_audio;
    std::unique_ptr<Base::AudioResourceManager> m_audioResources;
    std::unique_ptr<Base::MaxSceneFileManager> m_scenes;
    std::unique_ptr<Base::Camera> m_camera;

private:
    // Scenes load into the bench's scene manager.
    class SceneAnswer : public Sys::Subscriber
    {
    public:
        u32 Process(void* data) override;
    };

    std::vector<unsigned char> m_audioBlock = std::vector<unsigned char>(2 * 1024 * 1024);
    SceneAnswer m_sceneAnswer;
    Sys::Subscriber* m_previousSceneAnswer = nullptr;
    std::vector<std::pair<std::string, std::string>> m_tunedBefore; // name, old value
};
} // namespace GameBench
