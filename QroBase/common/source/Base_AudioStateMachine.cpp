/*
 * Chooses and plays comments from a list read from a file, according to signals the host sets each
 * frame. Init loads and checks the list. The host then calls SetSignal as needed and Update once:
 * Update picks an entry whose conditions hold, clears the signals and moves the single sound
 * through loading, playing and unloading. No new entry is chosen until that sound is idle again.
 * The signal set remembered from the last match keeps the same situation from triggering the same
 * entry over and over.
 */
#include "Base_AudioStateMachine.h"

#include "Sys_Debug.h"
#include "Sys_Utils.h"

#include "os/os.h"

#include "OgreException.h"
#include "OgreResourceGroupManager.h"

#include <cstdio>
#include <cstring>

namespace Base
{
namespace
{
// Entry header fields (byte offsets).
constexpr size_t POSITIVE_MASK = 0;
constexpr size_t NEGATIVE_MASK = 24;
constexpr size_t NUM_VARIATIONS = 48;
constexpr size_t PROBABILITY = 49;
// Init and PlayEntry overwrite this byte in the loaded data: it is the entry's own position in its
// variation sequence.
constexpr size_t VARIATION_SEQUENCE_INDEX = 51;
// The names follow the header directly, so entries differ in size: with 16-byte names, three
// variations take 52 + 48 = 100 bytes.
constexpr size_t NAMES = 52;
// A terminating header needs its masks and its zero count only.
constexpr size_t TERMINATOR_SIZE = NUM_VARIATIONS + 1;

constexpr unsigned int SEQUENCE_CYCLES = 3;
constexpr size_t RESERVED_CANDIDATES = 10;
constexpr size_t FILE_NAME_LENGTH = 256;
} // namespace

AudioStateMachine::AudioStateMachine()
    : m_soundType(AudioManager::ST_SPEECH), m_currentFirstPositiveFlag(NO_SIGNAL),
      m_lastFirstPositiveFlag(NO_SIGNAL), m_playingEntry(nullptr), m_audioHandle(-1),
      m_playbackState(PS_IDLE), m_initialized(false), m_lockCounter(0), m_debugSignalNames(nullptr),
      m_numDebugSignalNames(0)
{
    std::memset(m_currentSignals, 0, sizeof(m_currentSignals));
    std::memset(m_lastPlayedSignals, 0, sizeof(m_lastPlayedSignals));
    std::memset(m_lastTracedSignals, 0, sizeof(m_lastTracedSignals));
}

AudioStateMachine::~AudioStateMachine() {}

void AudioStateMachine::Init(const char* fileName, const char* fileGroup, WeakPtr<AudioManager> audioManager,
                             AudioManager::SoundType soundType, const char* soundGroup,
                             const char (*signalNames)[SIGNAL_NAME_LENGTH], unsigned int numSignalNames)
{
    m_audioManager = audioManager;
    m_soundType = soundType;
    m_resourceGroup = soundGroup;
    m_debugSignalNames = signalNames;
    m_numDebugSignalNames = signalNames ? numSignalNames : 0;
    m_lockCounter = 0;
    ResetSignals();
    std::memset(m_lastPlayedSignals, 0, sizeof(m_lastPlayedSignals));
    m_lastFirstPositiveFlag = NO_SIGNAL;
    std::memset(m_lastTracedSignals, 0, sizeof(m_lastTracedSignals));
    m_selectedEntries.reserve(RESERVED_CANDIDATES);
    // Slot k serves entries with k + 1 variations, which is why PlayEntry looks up count - 1.
    for (unsigned int k = 0; k < MAX_VARIATIONS; ++k)
        m_sequences[k].Init(k + 1, SEQUENCE_CYCLES, 0);
    m_playingEntry = nullptr;
    m_audioHandle = -1;
    m_playbackState = PS_IDLE;

    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(fileName, fileGroup);
    m_entries.assign(stream->size(), 0);
    // Keeps only the bytes really read, so a short read is judged by its true size in
    // ParseEntries.
    if (!m_entries.empty())
        m_entries.resize(stream->read(m_entries.data(), m_entries.size()));
    stream->close();
    ParseEntries(fileName);
    // A file zeroed by damage is a valid list that ends at once.
    if (m_entryOffsets.empty())
        OSReport("AudioStateMachine: \"%s\" holds no comments; the host stays silent\n", fileName);

    for (size_t offset : m_entryOffsets)
    {
        unsigned char* entry = &m_entries[offset];
        // A random start keeps entries from opening with the same position each run. The count
        // can't be 0 here, since ParseEntries stops at such an entry.
        entry[VARIATION_SEQUENCE_INDEX] = static_cast<unsigned char>(OSRand() % entry[NUM_VARIATIONS]);
    }
    // Reached only when parsing didn't throw; after a failed first Init, Update therefore does
    // nothing.
    m_initialized = true;
}

// Walks the entries and records where each one starts, checking each field before it is used.
// Later code reads entries without bounds checks and relies on this.
void AudioStateMachine::ParseEntries(const std::string& fileName)
{
    m_entryOffsets.clear();
    // Throws, so no check below continues after a failure. Both lists are cleared first, leaving
    // no half-read data behind.
    auto fail = [&](size_t offset, const char* field, const char* why)
    {
        m_entryOffsets.clear();
        m_entries.clear();
        char text[256];
        std::snprintf(text, sizeof(text), "%s: field '%s' at byte %zu: %s", fileName.c_str(), field, offset,
                      why);
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, text, "AudioStateMachine::Init");
    };
    size_t offset = 0;
    for (;;)
    {
        // The subtraction can't wrap around: offset only moves past an entry that was found to fit
        // in the data.
        if (m_entries.size() - offset < TERMINATOR_SIZE)
            fail(offset, "numVariations", "the file ends before the terminating entry");
        const unsigned int count = m_entries[offset + NUM_VARIATIONS];
        if (count == 0)
            return;
        if (count > MAX_VARIATIONS)
            fail(offset + NUM_VARIATIONS, "numVariations", "more than 20 variations");
        if (m_entries.size() - offset < NAMES + NAME_LENGTH * count)
            fail(offset, "resourceNames", "the file ends inside the entry");
        for (unsigned int v = 0; v < count; ++v)
        {
            const size_t name = offset + NAMES + NAME_LENGTH * v;
            // The names are later used as C strings, so each must have its zero within its own
            // field.
            if (!std::memchr(&m_entries[name], 0, NAME_LENGTH))
                fail(name, "resourceNames", "a name of more than 15 characters");
        }
        m_entryOffsets.push_back(offset);
        offset += NAMES + NAME_LENGTH * count;
    }
}

// Signals last for one call: they are cleared even while locked, so the host must set them again
// before each Update. The lock stops only the choice of entries; a sound under way is still
// carried through to its unload.
void AudioStateMachine::Update()
{
    if (!m_initialized)
        return;
    if (m_lockCounter == 0)
        CheckSignals();
    ResetSignals();
    HandlePlayback();
}

void AudioStateMachine::SetSignal(unsigned int n)
{
    SYS_ASSERT(n < NUM_SIGNALS, "Signal %u out of range", n);
    if (n >= NUM_SIGNALS)
        return;
    // Signal 10 sets bit 2 of byte 1, the value 4. The lowest signal set since the last reset is
    // kept beside the bits.
    m_currentSignals[n / 8] |= static_cast<unsigned char>(1u << (n % 8));
    if (n < m_currentFirstPositiveFlag)
        m_currentFirstPositiveFlag = static_cast<unsigned char>(n);
}

bool AudioStateMachine::IsPlaying() const
{
    return m_playbackState == PS_LOADING || m_playbackState == PS_PLAYING;
}

// A load under way can't be dropped at once, so it is only marked; HandlePlayback unloads the
// sound when the load is done.
void AudioStateMachine::Stop()
{
    if (m_playbackState == PS_LOADING)
        m_playbackState = PS_UNLOAD_AFTER_LOAD;
    else if (m_playbackState == PS_PLAYING)
    {
        m_sound.Stop(&m_audioHandle);
        QuitEntry();
    }
}

// The first lock also cancels a sound that is still loading. One that is already playing goes on
// to its end.
void AudioStateMachine::Lock()
{
    if (++m_lockCounter == 1 && m_playbackState == PS_LOADING)
        m_playbackState = PS_UNLOAD_AFTER_LOAD;
}

void AudioStateMachine::Unlock()
{
    SYS_ASSERT(m_lockCounter > 0, "Unlock() without Lock()");
    // An unmatched call must not leave the selector locked for good.
    if (m_lockCounter > 0)
        --m_lockCounter;
}

void AudioStateMachine::ResetSignals()
{
    std::memset(m_currentSignals, 0, sizeof(m_currentSignals));
    m_currentFirstPositiveFlag = NO_SIGNAL;
}

// Lets entries that need a signal play again under the same conditions. An entry with no required
// signals also matches the empty set, so it stays rejected.
void AudioStateMachine::ResetLastSignals()
{
    std::memset(m_lastPlayedSignals, 0, sizeof(m_lastPlayedSignals));
}

// Every positive bit must be set and no negative bit may be. With positive 0x05 and negative 0x02,
// signals 0x0D match, 0x04 lacks a bit and 0x07 has a forbidden one.
bool AudioStateMachine::Matches(const unsigned char* entry, const unsigned char* signals)
{
    for (unsigned int i = 0; i < SIGNAL_BYTES; ++i)
    {
        const unsigned char positive = entry[POSITIVE_MASK + i];
        if ((signals[i] & positive) != positive || (signals[i] & entry[NEGATIVE_MASK + i]) != 0)
            return false;
    }
    return true;
}

const char* AudioStateMachine::FirstName(const unsigned char* entry)
{
    return reinterpret_cast<const char*>(entry + NAMES);
}

const char* AudioStateMachine::SignalName(unsigned int n) const
{
    return n < m_numDebugSignalNames ? m_debugSignalNames[n] : "?";
}

void AudioStateMachine::TraceSignals() const
{
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "--- AudioStateMachine::CheckSignals()");
    for (unsigned int n = 0; n < NUM_SIGNALS; ++n)
    {
        if (m_currentSignals[n / 8] & (1u << (n % 8)))
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        (%03d) %s", n, SignalName(n));
    }
    if (m_playbackState != PS_IDLE)
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        still playing!");
}

void AudioStateMachine::CheckSignals()
{
    // Limits tracing to frames where the signals changed. It comes before the idle test, so
    // changes during playback are traced too.
    const bool newSet = std::memcmp(m_currentSignals, m_lastTracedSignals, SIGNAL_BYTES) != 0;
    if (newSet)
    {
        std::memcpy(m_lastTracedSignals, m_currentSignals, SIGNAL_BYTES);
        TraceSignals();
    }
    if (m_playbackState != PS_IDLE)
        return;

    m_selectedEntries.clear();
    bool foundMatch = false;
    for (size_t offset : m_entryOffsets)
    {
        unsigned char* entry = &m_entries[offset];
        if (!Matches(entry, m_currentSignals))
            continue;
        // An entry that also fits the remembered set is passed over, so it can play only after a
        // match recorded under conditions that didn't suit it.
        if (Matches(entry, m_lastPlayedSignals))
        {
            if (newSet)
                SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        --> rejected %s - same conditions as last sound!",
                          FirstName(entry));
            continue;
        }
        foundMatch = true;
        // The byte is a percentage: with 30, a draw of 0.25 gives 25 and passes, while 0.4 gives
        // 40 and fails.
        if (100.0f * Sys::RandF() <= static_cast<float>(entry[PROBABILITY]))
            m_selectedEntries.push_back(entry);
        else
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        --> rejected %s - did not pass probability check!",
                      FirstName(entry));
    }
    if (newSet && m_selectedEntries.empty())
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        --> no match");
    if (!m_selectedEntries.empty())
    {
        const size_t chosen = static_cast<size_t>(OSRand()) % m_selectedEntries.size();
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        --> %d selected entries",
                  static_cast<int>(m_selectedEntries.size()));
        for ([[maybe_unused]] const unsigned char* entry : m_selectedEntries)
            SYS_TRACE(Sys::Debug::CHANNEL_ALL, "            - %s", FirstName(entry));
        SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        --> choosen %d", static_cast<int>(chosen));
        // The candidates point into m_entries, so that buffer must not be resized between
        // selection and playing.
        PlayEntry(m_selectedEntries[chosen]);
    }
    // The set is remembered even if all candidates failed their draw, so the draw isn't repeated
    // each frame while the signals stay the same. Without a match the older set is kept, so a
    // short gap doesn't let the same comment repeat.
    if (foundMatch)
    {
        std::memcpy(m_lastPlayedSignals, m_currentSignals, SIGNAL_BYTES);
        m_lastFirstPositiveFlag = m_currentFirstPositiveFlag;
    }
}

// Picks the entry's next variation and starts its load; HandlePlayback plays it once loaded.
// Entries with equal counts share a sequence, but each keeps its own position, which wraps: with 3
// variations, 2 is followed by 0.
void AudioStateMachine::PlayEntry(unsigned char* entry)
{
    SYS_ASSERT(m_playbackState == PS_IDLE, "m_playbackState == PS_IDLE");
    const unsigned int count = entry[NUM_VARIATIONS];
    const unsigned int variation = m_sequences[count - 1].GetAt(entry[VARIATION_SEQUENCE_INDEX]);
    entry[VARIATION_SEQUENCE_INDEX] =
        static_cast<unsigned char>((entry[VARIATION_SEQUENCE_INDEX] + 1) % count);
    char fileName[FILE_NAME_LENGTH];
    std::snprintf(fileName, sizeof(fileName), "%s.fsb",
                  reinterpret_cast<const char*>(entry + NAMES + NAME_LENGTH * variation));
    m_playingEntry = entry;
    m_sound.Init(m_audioManager, m_soundType, fileName, m_resourceGroup, 0);
    m_playbackState = PS_LOADING;
    SYS_TRACE(Sys::Debug::CHANNEL_ALL, "        --> %s", fileName);
}

// Starts the unload only. The state stays PS_UNLOADING until HandlePlayback sees it finished,
// because m_sound is reused for the next entry.
void AudioStateMachine::QuitEntry()
{
    m_audioHandle = -1;
    m_sound.Quit(0);
    m_playbackState = PS_UNLOADING;
}

// Makes at most one state change per call. The usual path is loading, playing, unloading, idle; a
// cancelled load goes from PS_UNLOAD_AFTER_LOAD straight to unloading without being played.
void AudioStateMachine::HandlePlayback()
{
    switch (m_playbackState)
    {
    case PS_LOADING:
        if (m_sound.IsLoaded())
        {
            m_audioHandle = m_sound.Play(0);
            m_playbackState = PS_PLAYING;
        }
        break;
    case PS_PLAYING:
        if (!m_sound.IsPlaying(m_audioHandle))
            QuitEntry();
        break;
    case PS_UNLOADING:
        if (m_sound.IsUnloaded())
            m_playbackState = PS_IDLE;
        break;
    case PS_UNLOAD_AFTER_LOAD:
        if (m_sound.IsLoaded())
            QuitEntry();
        break;
    default:
        break;
    }
}
} // namespace Base
