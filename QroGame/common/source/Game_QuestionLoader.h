// One question of a question stream: its texts from the database, and in the background its
// picture (a texture loaded by a ticket of the engine's background queue) and its spoken
// recording (a sound). The stream reuses the same loaders question after question.
//
// Threads: main thread only; the picture loads on the loader thread and is polled through its
// ticket, the recording through its own asynchronous object.
#pragma once

#include "Game_QuestionDatabase.h"

#include "Base_Sound.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_AsyncObject.h"
#include "Sys_Bitfield.h"
#include "Sys_WeakPtr.h"

#include "OgreTexture.h"

#include <string>

namespace Game
{
class QuestionLoader : public Sys::AsyncObject
{
public:
    enum Flag
    {
        F_HAS_AUDIO = 0,
        F_HAS_IMAGE = 1
    };

    QuestionLoader();
    // Owners unload first (the stream does); a recording still bound is reported.
    ~QuestionLoader() override;

    void SetQuestionDatabase(WeakPtr<QuestionDatabase> db) { m_questionDatabase = db; }
    void SetResourceGroup(const std::string& group) { m_group = group; }
    // -1: none.
    void SetQuestionID(int id) { m_questionId = id; }
    int GetQuestionID() const { return m_questionId; }

    // The texts may be null (absent fields).
    const char* GetQuestionText() const { return m_question.field[QDBF_QUESTION]; }
    int HasAudio() const { return m_flags.GetBit(F_HAS_AUDIO); }
    WeakPtr<Base::Sound> GetAudio() { return &m_audio; }
    int HasImage() const { return m_flags.GetBit(F_HAS_IMAGE); }
    Ogre::TexturePtr GetImage() const { return m_image; }
    const char* GetSolutionText() const { return m_question.field[QDBF_SOLUTION]; }
    // The solution read as a decimal number (C library rules); 0 when it is absent.
    int GetSolutionAsInt() const;
    float GetSolutionAsFloat() const;
    // n = 1..4: the text of that answer; null for any other n or an absent answer.
    const char* GetAnswerText(unsigned int n) const;
    // 0 when that answer is null.
    int GetAnswerAsInt(unsigned int n) const;
    // The text of the answer the solution names; null when the solution is not 1 to 4.
    const char* GetSolution() const { return GetAnswerText(static_cast<unsigned int>(GetSolutionAsInt())); }
    // The four answer texts in order, for the heads-up display.
    const char* const* GetAnswers() const { return &m_question.field[QDBF_ANSWER1]; }
    const QuestionDatabase::Question& GetQuestion() const { return m_question; }

    // Holds no question from now on (id -1, every text null, no picture or recording) and
    // counts as loaded; for a stream that has nothing to draw. Only while unloaded.
    void SetNoQuestion();

protected:
    void BeginLoadImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsLoadedImpl() override;
    bool IsUnloadedImpl() override;

private:
    QuestionDatabase::Question m_question;
    int m_questionId;
    WeakPtr<QuestionDatabase> m_questionDatabase;
    Ogre::TexturePtr m_image;
    Base::Sound m_audio;
    Ogre::Wii::BackgroundProcessTicket m_loadingTicket;
    std::string m_group;
    Sys::Bitfield<unsigned long> m_flags;
};
} // namespace Game
