// Chooses and plays the host's spoken comments. Game code raises numbered signals every frame;
// once a frame the selector matches the raised set against the entries of a selection file,
// picks one matching entry at random, loads one of its variations in the background and plays
// it. One comment at a time, no repeat for unchanged conditions, lockable.
//
// Selection file: a sequence of entries, each a 52-byte header (24 bytes positive mask, 24
// bytes negative mask, numVariations, probability in percent, firstPositiveFlag (unused),
// variationSequenceIndex) followed by numVariations 16-byte NUL-terminated names without the
// ".fsb" extension. A header whose numVariations is 0 (at least its first 49 bytes) ends the
// list. Signal n is bit 1 << (n mod 8) of byte n / 8.
//
// Threads: main thread only; the comment's bank loads on the loader thread.
#pragma once

#include "Base_AudioManager.h"
#include "Base_Sound.h"

#include "Sys_FisherYatesSequence.h"
#include "Sys_WeakPtr.h"

#include <string>
#include <vector>

namespace Base
{
class AudioStateMachine
{
public:
    enum PlaybackState
    {
        PS_IDLE = 0,
        PS_LOADING = 1,
        PS_PLAYING = 2,
        PS_UNLOADING = 3,
        PS_UNLOAD_AFTER_LOAD = 4,
        PS_MAX = 5
    };

    static constexpr unsigned int NUM_SIGNALS = 192;
    static constexpr unsigned int SIGNAL_BYTES = NUM_SIGNALS / 8;
    static constexpr unsigned int MAX_VARIATIONS = 20;
    static constexpr unsigned int NAME_LENGTH = 16; // with its terminating NUL
    static constexpr unsigned int ENTRY_HEADER_SIZE = 52;
    static constexpr unsigned int SIGNAL_NAME_LENGTH = 64;
    static constexpr unsigned char NO_SIGNAL = 255;

    AudioStateMachine();
    virtual ~AudioStateMachine();
    AudioStateMachine(const AudioStateMachine&) = delete;
    AudioStateMachine& operator=(const AudioStateMachine&) = delete;

    // Reads the selection file (only its own group is searched) and keeps it for the run; the
    // comments play as sounds of soundType from soundGroup. signalNames (numSignalNames names
    // of 64 characters, indexed by signal number) name the signals in traces. A missing file,
    // or one that breaks the format, raises the engine's exception and leaves the selector
    // uninitialised (Update does nothing).
    void Init(const char* fileName, const char* fileGroup, WeakPtr<AudioManager> audioManager,
              AudioManager::SoundType soundType, const char* soundGroup,
              const char (*signalNames)[SIGNAL_NAME_LENGTH], unsigned int numSignalNames);
    // Once per frame: selects (unless locked), drops this frame's signals, then advances the
    // playback.
    void Update();

    // Raises signal n (below NUM_SIGNALS) for this frame.
    void SetSignal(unsigned int n);
    // True while a comment loads or plays.
    bool IsPlaying() const;
    // A comment still loading is dropped as soon as it has loaded; a playing one stops.
    void Stop();
    // Nested: while locked no comment is chosen; the first lock drops a comment still loading.
    void Lock();
    void Unlock();
    void ResetSignals();
    // Lets the same conditions trigger a comment again.
    void ResetLastSignals();

    PlaybackState GetPlaybackState() const { return m_playbackState; }
    bool IsInitialized() const { return m_initialized; }
    size_t GetNumEntries() const { return m_entryOffsets.size(); }

protected:
    // For the owner's checks of the loaded file: entry i in file order (header, then names) and
    // the sound group.
    const unsigned char* GetEntry(size_t i) const { return &m_entries[m_entryOffsets[i]]; }
    const std::string& GetResourceGroup() const { return m_resourceGroup; }

private:
    // Checks the whole file; the offsets of the entries go to m_entryOffsets. Throws the
    // engine's invalid-parameters exception naming the file, field and byte offset.
    void ParseEntries(const std::string& fileName);
    void CheckSignals();
    void PlayEntry(unsigned char* entry);
    void QuitEntry();
    void HandlePlayback();
    void TraceSignals() const;
    const char* SignalName(unsigned int n) const;
    static bool Matches(const unsigned char* entry, const unsigned char* signals);
    static const char* FirstName(const unsigned char* entry);

    std::vector<unsigned char> m_entries;
    std::vector<size_t> m_entryOffsets;
    std::string m_resourceGroup;
    WeakPtr<AudioManager> m_audioManager;
    AudioManager::SoundType m_soundType;
    unsigned char m_currentSignals[SIGNAL_BYTES];
    unsigned char m_currentFirstPositiveFlag;
    unsigned char m_lastPlayedSignals[SIGNAL_BYTES];
    unsigned char m_lastFirstPositiveFlag;
    unsigned char m_lastTracedSignals[SIGNAL_BYTES];
    Sys::FisherYatesSequence m_sequences[MAX_VARIATIONS];
    std::vector<unsigned char*> m_selectedEntries;
    unsigned char* m_playingEntry;
    int m_audioHandle;
    Sound m_sound;
    PlaybackState m_playbackState;
    bool m_initialized;
    int m_lockCounter;
    const char (*m_debugSignalNames)[SIGNAL_NAME_LENGTH];
    unsigned int m_numDebugSignalNames;
};
} // namespace Base
