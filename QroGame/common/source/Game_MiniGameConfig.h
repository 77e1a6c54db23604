// The show's settings handed to every minigame (a plain record copied by value) and the
// enumerations of those settings; every value is stored as 32 bits.
#pragma once

#include "os/os_types.h"

namespace Game
{
enum GameMode
{
    GM_DUELL = 0,
    GM_PARTY = 1,
    GM_ARENA = 2,
    MAX_GAME_MODE = 3
};

enum PlayerMode
{
    PM_SINGLEPLAYER = 0,
    PM_MULTIPLAYER = 1,
    MAX_PLAYERMODES = 2
};

enum ControlMode
{
    CM_SINGLE_CONTROL = 0,   // all players share remote 1
    CM_MULTIPLE_CONTROLS = 1 // one remote per player
};

enum Difficulty
{
    D_EASY = 0,
    D_NORMAL = 1,
    D_HARD = 2,
    MAX_DIFFICULTY = 3
};

struct MiniGameConfig
{
    ControlMode controlMode;
    PlayerMode playerMode;
    Difficulty difficulty;
    u32 numPlayers;
    GameMode gameMode;
};
} // namespace Game
