/*
 * Answers the menu calls from one shared State and records them in its log, without drawing or
 * playing anything. HBMCreate checks the buffers' headers, and HBMInit opens the menu if that
 * check passed. HBMCalc then ends the menu with a choice, taken from HBMControlSetChoice or from a
 * script line whose frame has come. That choice stays readable until the next HBMInit or
 * HBMControlReset. Code that touches State holds its mutex.
 */
#include "hbm/hbm.h"
#include "hbm/hbm_control.h"

#include "kpad/kpad_control.h"
#include "os/os.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace
{
const char ARCHIVE_MAGIC[] = "HBMA";
const char MESSAGES_HEADER[] = "#HBM messages\n";
const char CONFIG_HEADER[] = "#HBM config\n";

struct ScriptedChoice
{
    s64 frame;
    HBMSelectBtnNum choice;
};

struct State
{
    std::recursive_mutex mutex;
    HBMControlLog log;
    HBMSelectBtnNum select = HBM_SELECT_NULL;
    bool hasChoice = false;
    HBMSelectBtnNum choice = HBM_SELECT_NULL;
    std::deque<ScriptedChoice> scripted;
};

// The static is built on first use, so calls made during start-up of other translation units find
// it ready.
State& TheState()
{
    static State state;
    return state;
}

// The code is four characters with its trailing space. Kinds that begin with a text header have
// none and give null.
const char* ArchiveKind(HBMFileKind kind)
{
    switch (kind)
    {
    case HBM_FILE_LAYOUT:
        return "LYT ";
    case HBM_FILE_SPEAKER_SOUND:
        return "SPK ";
    case HBM_FILE_MENU_SOUND:
        return "SND ";
    default:
        return nullptr;
    }
}

// The readers leave a zero byte after every file, so a comparison that stops at the first
// difference or zero never reads past a short file.
bool StartsWith(const void* buffer, const char* prefix)
{
    return std::strncmp(static_cast<const char*>(buffer), prefix, std::strlen(prefix)) == 0;
}

// The magic fills bytes 0 to 3 and the kind code bytes 4 to 7, so "HBMASND " passes the first test
// but fails as a layout. The kind must be one of the three archive kinds, because StartsWith
// measures the code with strlen.
bool IsArchive(const void* buffer, HBMFileKind kind)
{
    if (!buffer || !StartsWith(buffer, ARCHIVE_MAGIC))
        return false;
    return StartsWith(static_cast<const char*>(buffer) + 4, ArchiveKind(kind));
}

// The refusal of one buffer, or empty when all are files of the menu.
std::string CheckBuffers(const HBMDataInfo& info)
{
    // The first failing check decides the answer, and each message begins with the name of the
    // field it refuses.
    if (!IsArchive(info.layoutBuf, HBM_FILE_LAYOUT))
        return "layoutBuf is not a HOME-menu layout";
    if (!IsArchive(info.spkSeBuf, HBM_FILE_SPEAKER_SOUND))
        return "spkSeBuf is not a HOME-menu speaker sound archive";
    if (!info.msgBuf || !StartsWith(info.msgBuf, MESSAGES_HEADER))
        return "msgBuf is not a HOME-menu message table";
    // This buffer comes with its size, so it needs no zero byte behind it. The size test must come
    // first: with 3 bytes, memcmp would read past the end of the 12-character header comparison.
    if (!info.configBuf || info.configBufSize < std::strlen(CONFIG_HEADER) ||
        std::memcmp(info.configBuf, CONFIG_HEADER, std::strlen(CONFIG_HEADER)) != 0)
        return "configBuf is not a HOME-menu configuration";
    if (!info.mem || info.memSize == 0)
        return "mem is no work area";
    return std::string();
}

// The log keeps at least the newest HBM_CONTROL_LOG_KEEP entries of each kind: a menu left open
// for hours costs no more than one open for a second.
template <typename T> void Keep(std::vector<T>& entries, const T& entry)
{
    // At 512 entries the oldest 256 go at once and the new one makes 257, so the remaining entries
    // are moved once in 256 calls instead of on every call.
    if (entries.size() >= 2 * HBM_CONTROL_LOG_KEEP)
        entries.erase(entries.begin(), entries.begin() + HBM_CONTROL_LOG_KEEP);
    entries.push_back(entry);
}

void Call(State& s, const char* name)
{
    Keep(s.log.calls, std::string(name));
}
} // namespace

// On success the record is copied, but its pointers still refer to the caller's buffers. A refused
// record leaves log.info as it was, and lastError holds its text until another refusal or a reset.
BOOL HBMCreate(const HBMDataInfo* info)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMCreate");
    const std::string error = info ? CheckBuffers(*info) : std::string("HBMCreate without a set-up record");
    if (!error.empty())
    {
        s.log.lastError = error;
        s.log.created = false;
        OSReport("HBMCreate: %s\n", error.c_str());
        return FALSE;
    }
    s.log.info = *info;
    s.log.created = true;
    return TRUE;
}

// The last choice and any waiting ones survive this call, so HBMGetSelectBtnNum still answers as
// before.
void HBMDelete()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMDelete");
    s.log.created = false;
    s.log.open = false;
}

void HBMInit()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMInit");
    // HBMCalc returns early while a choice stands, so a reopened menu could not take a new one
    // without this.
    s.select = HBM_SELECT_NULL;
    s.log.open = s.log.created;
}

HBMSelectBtnNum HBMCalc(const HBMControllerData* controllers)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMCalc");
    // Input is logged even while the menu is closed. The copy holds the kpad pointers, not the
    // remote data behind them.
    if (controllers)
        Keep(s.log.frames, *controllers);
    if (!s.log.open || s.select != HBM_SELECT_NULL)
        return s.select;
    // A choice set by hand goes before a scripted one, and one call takes at most one of them. If
    // it is HBM_SELECT_NULL, it is used up and the menu stays open.
    if (s.hasChoice)
    {
        s.select = s.choice;
        s.hasChoice = false;
    }
    else if (!s.scripted.empty() && s.scripted.front().frame <= KPADControlGetFrame())
    {
        s.select = s.scripted.front().choice;
        s.scripted.pop_front();
    }
    if (s.select != HBM_SELECT_NULL)
        s.log.open = false;
    return s.select;
}

// Draws are only counted; they add no name to log.calls.
void HBMDraw()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    ++s.log.draws;
}

HBMSelectBtnNum HBMGetSelectBtnNum()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.select;
}

void HBMSetAdjustFlag(BOOL flag)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMSetAdjustFlag");
    s.log.adjustFlag = flag;
}

void HBMStartBlackOut()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMStartBlackOut");
    ++s.log.blackOuts;
}

void HBMCreateSound(void* soundData, void* memBuf, u32 memSize)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMCreateSound");
    if (!IsArchive(soundData, HBM_FILE_MENU_SOUND) || !memBuf || memSize == 0)
    {
        s.log.lastError = "soundData is not a HOME-menu sound archive";
        OSReport("HBMCreateSound: %s\n", s.log.lastError.c_str());
        return;
    }
    s.log.soundCreated = true;
}

void HBMDeleteSound()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMDeleteSound");
    s.log.soundCreated = false;
}

void HBMUpdateSound()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    Call(s, "HBMUpdateSound");
}

// A layout with text "ENG" becomes the 11 bytes "HBMALYT ENG". No zero byte is added, so the
// caller appends one for the kinds that are compared as strings.
std::vector<u8> HBMControlMakeFile(HBMFileKind kind, const std::string& text)
{
    std::string bytes;
    if (kind == HBM_FILE_MESSAGES)
        bytes = MESSAGES_HEADER;
    else if (kind == HBM_FILE_CONFIG)
        bytes = CONFIG_HEADER;
    else
        bytes = std::string(ARCHIVE_MAGIC) + ArchiveKind(kind);
    bytes += text;
    return std::vector<u8>(bytes.begin(), bytes.end());
}

void HBMControlReset()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.log = HBMControlLog();
    s.select = HBM_SELECT_NULL;
    s.hasChoice = false;
    s.choice = HBM_SELECT_NULL;
    s.scripted.clear();
}

// There is one slot: a second call before HBMCalc takes the first choice replaces it.
void HBMControlSetChoice(HBMSelectBtnNum choice)
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.hasChoice = true;
    s.choice = choice;
}

bool HBMControlRegisterScriptLines()
{
    return KPADControlRegisterLineKind(
        "home",
        [](s64 frame, const std::vector<std::string>& words, std::string* error)
        {
            HBMSelectBtnNum choice;
            if (words.size() == 1 && words[0] == "close")
                choice = HBM_SELECT_HOMEBTN;
            else if (words.size() == 1 && words[0] == "menu")
                choice = HBM_SELECT_BTN1;
            else if (words.size() == 1 && words[0] == "reset")
                choice = HBM_SELECT_BTN2;
            else
            {
                *error = "a home line needs one of close, reset, menu";
                return false;
            }
            State& s = TheState();
            std::lock_guard<std::recursive_mutex> lock(s.mutex);
            // Entries keep their order of arrival, so one for a later frame holds back those
            // behind it.
            s.scripted.push_back(ScriptedChoice{frame, choice});
            return true;
        });
}

// The log is copied under the lock, so later calls do not change what the caller holds.
HBMControlLog HBMControlGetLog()
{
    State& s = TheState();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.log;
}
