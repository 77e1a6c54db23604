/*
 * Loads one question at a time: the texts are pointers taken from the database, the picture goes
 * through the engine's background queue and the recording through its sound object. BeginLoadImpl
 * starts both, IsLoadedImpl polls them, and the unload pair works the same way with the same
 * ticket member. The texts point into the database's file image, so that image must outlive the
 * question held here.
 */
#include "Game_QuestionLoader.h"

#include "Game_MiniGameServices.h"

#include "Sys_Debug.h"

#include "OgreTextureManager.h"

#include <cstdlib>

namespace Game
{
namespace
{
Ogre::Wii::ResourceBackgroundQueue& QuestionQueue()
{
    return Ogre::Wii::ResourceBackgroundQueue::getSingleton();
}

bool IsPresent(const char* text)
{
    // Null and empty text both count as absent, so neither starts a load.
    return text && text[0] != '\0';
}
} // namespace

QuestionLoader::QuestionLoader() : m_questionId(-1), m_loadingTicket(0), m_flags(0ul)
{
    for (const char*& field : m_question.field)
        field = nullptr;
}

QuestionLoader::~QuestionLoader() {}

int QuestionLoader::GetSolutionAsInt() const
{
    const char* text = GetSolutionText();
    return text ? std::atoi(text) : 0;
}

float QuestionLoader::GetSolutionAsFloat() const
{
    const char* text = GetSolutionText();
    return text ? static_cast<float>(std::atof(text)) : 0.0f;
}

const char* QuestionLoader::GetAnswerText(unsigned int n) const
{
    // GetSolution passes its number through a cast, so a solution of -1 arrives as a huge unsigned
    // value and is refused here like 0 or 5.
    if (n < 1 || n > 4)
        return nullptr;
    // QDBF_ANSWER1 is 4, so n = 3 reads field 4 + 3 - 1 = 6, which is QDBF_ANSWER3.
    return m_question.field[QDBF_ANSWER1 + n - 1];
}

int QuestionLoader::GetAnswerAsInt(unsigned int n) const
{
    const char* text = GetAnswerText(n);
    return text ? std::atoi(text) : 0;
}

void QuestionLoader::SetNoQuestion()
{
    SYS_ASSERT(IsUnloaded(), "%s", "Question still loaded");
    m_questionId = -1;
    for (const char*& field : m_question.field)
        field = nullptr;
    // With both flags clear and the ticket 0, the polls have nothing to wait for.
    m_flags = 0ul;
    m_loadingTicket = 0;
    SetLoaded(1);
}

void QuestionLoader::BeginLoadImpl()
{
    SYS_ASSERT_TEXT(m_questionId >= 0, "m_questionId >= 0", "No QuestionID set");
    // Without an id or a database the loader holds no question: every text stays null.
    if (m_questionDatabase.IsNull())
    {
        for (const char*& field : m_question.field)
            field = nullptr;
    }
    else
    {
        m_questionDatabase->GetQuestion(m_questionId, m_question);
    }
    // Ticket 0 stands for nothing queued; without this reset a question without a picture would
    // poll the previous one's ticket.
    m_loadingTicket = 0;
    m_flags.SetBit(F_HAS_AUDIO, IsPresent(m_question.field[QDBF_AUDIO]));
    m_flags.SetBit(F_HAS_IMAGE, IsPresent(m_question.field[QDBF_IMAGE]));

    if (HasImage())
    {
        const Ogre::String name = m_question.field[QDBF_IMAGE];
        Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
        m_image = Ogre::static_pointer_cast<Ogre::Texture>(
            textures
                .createOrRetrieve(name, m_group, false, nullptr, nullptr, Ogre::TEX_TYPE_2D, 0, 1.0f, false,
                                  Ogre::PF_UNKNOWN, false)
                .first);
        // Usage and mipmap count are set before the load is queued, because Ogre applies them when
        // it creates the texture.
        m_image->setUsage(Ogre::TU_STATIC);
        m_image->setNumMipmaps(0);
        m_loadingTicket = QuestionQueue().load(textures.getResourceType(), name, m_group);
    }
    if (HasAudio())
        m_audio.Init(MiniGameServices::Get().GetAudioManager(), Base::AudioManager::ST_SPEECH,
                     m_question.field[QDBF_AUDIO], m_group, 0);
}

void QuestionLoader::EndLoadImpl()
{
    if (HasImage())
        m_image = Ogre::TextureManager::getSingleton().getByName(m_question.field[QDBF_IMAGE], m_group);
}

void QuestionLoader::BeginUnloadImpl()
{
    m_loadingTicket = 0;
    if (HasAudio())
        m_audio.Quit(0);
    if (m_image)
    {
        // The unload is queued by handle, so m_image may be reset only after the handle has been
        // read.
        m_loadingTicket = QuestionQueue().unload(Ogre::TextureManager::getSingleton().getResourceType(),
                                                 m_image->getHandle());
        m_image.reset();
    }
}

bool QuestionLoader::IsLoadedImpl()
{
    if (m_loadingTicket != 0 && !QuestionQueue().isProcessComplete(m_loadingTicket))
        return false;
    return !HasAudio() || m_audio.IsLoaded();
}

bool QuestionLoader::IsUnloadedImpl()
{
    // By now the ticket is that of the queued unload, or 0 when there was no picture.
    if (m_loadingTicket != 0 && !QuestionQueue().isProcessComplete(m_loadingTicket))
        return false;
    return !HasAudio() || m_audio.IsUnloaded();
}
} // namespace Game
