// The save record on the medium: big-endian, field by field, every value checked on reading.
#include "Game_Options.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Game
{
namespace
{
// Appends values at a running offset, so the order of the calls is the record layout. It is not
// told the buffer's size: the caller must supply room for the whole record.
class RecordWriter
{
public:
    explicit RecordWriter(u8* out) : m_out(out) {}

    void U32(u32 value)
    {
        // The most significant byte goes first on any host: 0x01020304 is stored as 01 02 03 04.
        m_out[m_offset++] = static_cast<u8>(value >> 24);
        m_out[m_offset++] = static_cast<u8>(value >> 16);
        m_out[m_offset++] = static_cast<u8>(value >> 8);
        m_out[m_offset++] = static_cast<u8>(value);
    }
    void S32(s32 value) { U32(static_cast<u32>(value)); }
    void F32(float value)
    {
        // The bit pattern is copied, not converted, so a float comes back exactly as it was: 1.0f
        // is 0x3F800000 and is stored as 3F 80 00 00.
        u32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    size_t Offset() const { return m_offset; }

private:
    u8* m_out;
    size_t m_offset = 0;
};

// Reads within `size` bytes; the first failure names its field and offset and stops the rest.
class RecordReader
{
public:
    RecordReader(const u8* data, size_t size) : m_data(data), m_size(size) {}

    u32 U32(const char* field)
    {
        // After the first failure each read returns 0 and leaves the offset alone, so callers can
        // read the whole record and look at Error() once at the end.
        if (!m_error.empty())
            return 0;
        // The first test keeps the unsigned subtraction from wrapping. With 10 bytes and offset 8
        // only 2 are left, so the read fails.
        if (m_offset > m_size || m_size - m_offset < 4)
        {
            Fail(field, "record ends");
            return 0;
        }
        const u8* p = m_data + m_offset;
        m_offset += 4;
        // Each byte is widened before the shift: a byte of 0x80 or more shifted by 24 would not
        // fit a signed int.
        return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
    }
    s32 S32(const char* field) { return static_cast<s32>(U32(field)); }
    float F32(const char* field)
    {
        const u32 bits = U32(field);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    // Checks the value just read.
    void Check(bool valid, const char* field, const char* what)
    {
        // A read that failed has already set the error, so its placeholder 0 is not reported a
        // second time.
        if (!valid && m_error.empty())
        {
            // Steps back over the value so that the message gives its start: a field at bytes 12
            // to 15 leaves the offset at 16 and is reported at byte 12. This needs exactly one
            // read directly before the check.
            m_offset -= 4;
            Fail(field, what);
        }
    }
    const std::string& Error() const { return m_error; }

private:
    void Fail(const char* field, const char* what)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "save record: %s at byte %zu: %s", field, m_offset, what);
        m_error = text;
    }

    const u8* m_data;
    size_t m_size;
    size_t m_offset = 0;
    std::string m_error;
};

// ReadProgress must take the fields in this same order and width; a field added here has to be
// added there at the same place.
void WriteProgress(RecordWriter& w, const Options::SaveDataGameProgress& p)
{
    for (u32 v : p.gameOrder)
        w.U32(v);
    for (u32 v : p.gameWinners)
        w.U32(v);
    for (u32 v : p.candidates)
        w.U32(v);
    w.U32(p.currentGame);
    w.U32(p.victoryPoints);
    w.U32(p.config.controlMode);
    w.U32(p.config.playerMode);
    w.U32(p.config.difficulty);
    w.U32(p.config.numPlayers);
    w.U32(p.config.gameMode);
}

// A saved show is checked only when its flag says it is saved: otherwise nothing reads it.
void ReadProgress(RecordReader& r, Options::SaveDataGameProgress& p, bool saved)
{
    for (u32& v : p.gameOrder)
    {
        // The value is stored before it is checked. That does no harm because Read fills a
        // temporary record and drops it on an error.
        v = r.U32("gameOrder");
        // An unsaved show is still read field by field, since its bytes take up their place in the
        // record.
        r.Check(!saved || v < Options::AVAILABLE_MINIGAMES, "gameOrder", "minigame index out of range");
    }
    for (u32& v : p.gameWinners)
    {
        v = r.U32("gameWinners");
        // NO_WINNER is accepted beside the player indices.
        r.Check(!saved || v < Options::NUM_PLAYER_SLOTS || v == Options::NO_WINNER, "gameWinners",
                "player index out of range");
    }
    for (unsigned int i = 0; i < CharacterManager::MAX_CHARACTER; ++i)
    {
        p.candidates[i] = r.U32("candidates");
        // Only the first NUM_PLAYER_SLOTS candidates must name a character; the entries after them
        // are taken as they are.
        r.Check(!saved || i >= Options::NUM_PLAYER_SLOTS || p.candidates[i] < CharacterManager::MAX_CHARACTER,
                "candidates", "character out of range");
    }
    p.currentGame = r.U32("currentGame");
    // The limit itself is valid: currentGame may stand one past the last order slot.
    r.Check(!saved || p.currentGame <= Options::NUM_ORDER_SLOTS, "currentGame", "position out of range");
    p.victoryPoints = r.U32("victoryPoints");
    // The four enumeration fields stay plain integers until their range is known; the casts follow
    // at the end.
    const u32 controlMode = r.U32("config.controlMode");
    r.Check(!saved || controlMode <= CM_MULTIPLE_CONTROLS, "config.controlMode", "out of range");
    const u32 playerMode = r.U32("config.playerMode");
    r.Check(!saved || playerMode < MAX_PLAYERMODES, "config.playerMode", "out of range");
    const u32 difficulty = r.U32("config.difficulty");
    r.Check(!saved || difficulty < MAX_DIFFICULTY, "config.difficulty", "out of range");
    p.config.numPlayers = r.U32("config.numPlayers");
    r.Check(!saved || (p.config.numPlayers >= 1 && p.config.numPlayers <= Options::NUM_PLAYER_SLOTS),
            "config.numPlayers", "out of range");
    const u32 gameMode = r.U32("config.gameMode");
    r.Check(!saved || gameMode < MAX_GAME_MODE, "config.gameMode", "out of range");
    // An unsaved show may hold anything: only values of the enumerations are cast into them.
    p.config.controlMode =
        controlMode <= CM_MULTIPLE_CONTROLS ? static_cast<ControlMode>(controlMode) : CM_SINGLE_CONTROL;
    p.config.playerMode =
        playerMode < MAX_PLAYERMODES ? static_cast<PlayerMode>(playerMode) : PM_SINGLEPLAYER;
    p.config.difficulty = difficulty < MAX_DIFFICULTY ? static_cast<Difficulty>(difficulty) : D_EASY;
    p.config.gameMode = gameMode < MAX_GAME_MODE ? static_cast<GameMode>(gameMode) : GM_DUELL;
}
} // namespace

// Both shows are written whatever the flags say, so the record length does not depend on them. The
// first offsets are magic 0, money 4, jackpot 8, flags 12 and volumes from 16.
void Options::SaveData::Write(u8* out) const
{
    RecordWriter w(out);
    w.U32(magic);
    w.U32(money);
    w.U32(jackpot);
    w.U32(flags);
    for (float v : volumeGroups)
        w.F32(v);
    WriteProgress(w, duellGame);
    WriteProgress(w, partyGame);
    for (s32 v : unlockData.miniGames)
        w.S32(v);
    for (s32 v : unlockData.characters)
        w.S32(v);
    for (s32 v : unlockData.difficulty)
        w.S32(v);
}

bool Options::SaveData::Read(const u8* data, size_t size, std::string* error)
{
    // Everything is read into a temporary, so a rejected record leaves this object as it was.
    SaveData record;
    // Null data counts as an empty record: the first read then fails with "magic at byte 0: record
    // ends".
    RecordReader r(data, data ? size : 0);
    record.magic = r.U32("magic");
    r.Check(record.magic == MAGIC, "magic", "not a save record");
    record.money = r.U32("money");
    record.jackpot = r.U32("jackpot");
    record.flags = r.U32("flags");
    r.Check((record.flags & ~(FLAG_DUELL_SAVED | FLAG_PARTY_SAVED)) == 0, "flags", "unknown bits");
    for (float& v : record.volumeGroups)
    {
        v = r.F32("volumeGroups");
        // A NaN fails both comparisons and is rejected too.
        r.Check(v >= 0.0f && v <= 1.0f, "volumeGroups", "volume outside 0..1");
    }
    ReadProgress(r, record.duellGame, (record.flags & FLAG_DUELL_SAVED) != 0);
    ReadProgress(r, record.partyGame, (record.flags & FLAG_PARTY_SAVED) != 0);
    // The unlock values have no range check; any 32-bit pattern is taken as a signed number.
    for (s32& v : record.unlockData.miniGames)
        v = r.S32("unlockData.miniGames");
    for (s32& v : record.unlockData.characters)
        v = r.S32("unlockData.characters");
    for (s32& v : record.unlockData.difficulty)
        v = r.S32("unlockData.difficulty");

    // One test covers all the reads above. Bytes after the last field are not looked at.
    if (!r.Error().empty())
    {
        // The text is optional, and the caller's string is left untouched on success.
        if (error)
            *error = r.Error();
        return false;
    }
    *this = record;
    return true;
}
} // namespace Game
