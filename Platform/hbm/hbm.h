// The console's HOME-button menu library as the program calls it.
#pragma once

#include "kpad/kpad.h"
#include "os/os_types.h"

struct HBMVec2
{
    f32 x, y;
};

typedef int (*HBMSoundCallback)(int event, int num);

// The menu's set-up record, filled by the caller before HBMCreate.
struct HBMDataInfo
{
    void* layoutBuf;  // "homeBtn<language>.arc"
    void* spkSeBuf;   // "SpeakerSe.arc"
    void* msgBuf;     // "home_nosave.csv"
    void* configBuf;  // "config.txt"
    void* mem;        // work area
    HBMSoundCallback sound_callback;
    int backFlag;
    int region;       // console language code
    int cursor;
    int messageFlag;
    u32 configBufSize;
    u32 memSize;
    f32 frameDelta;   // 1.0 at 60 Hz, 1.2 at 50 Hz
    HBMVec2 adjust;   // horizontal stretch for wide screens
    void* pAllocator;
};

// One remote as the menu sees it each frame.
struct HBMKPadData
{
    KPADStatus* kpad; // null: no data this frame
    HBMVec2 pos;      // pointer position
    u32 use_devtype;
};

struct HBMControllerData
{
    HBMKPadData wiiCon[4];
};

// The button last chosen in the menu.
enum HBMSelectBtnNum
{
    HBM_SELECT_NULL = -1,   // nothing chosen
    HBM_SELECT_HOMEBTN = 0, // closed: back to the game
    HBM_SELECT_BTN1 = 1,    // back to the system menu
    HBM_SELECT_BTN2 = 2,    // reset
    HBM_SELECT_BTN3 = 3,
    HBM_SELECT_BTN4 = 4
};

// Creates the menu from the files of the record. Answers FALSE (and reports the buffer by
// name) when a buffer is missing or is not a file of the menu; the menu is then not created.
BOOL HBMCreate(const HBMDataInfo* info);
void HBMDelete();
// Opens the created menu: nothing chosen yet.
void HBMInit();
// One frame of the open menu with the remotes' data; answers the choice so far.
HBMSelectBtnNum HBMCalc(const HBMControllerData* controllers);
void HBMDraw();
HBMSelectBtnNum HBMGetSelectBtnNum();
void HBMSetAdjustFlag(BOOL flag);
// Fades the screen out before a reset or power-off.
void HBMStartBlackOut();
void HBMCreateSound(void* soundData, void* memBuf, u32 memSize);
void HBMDeleteSound();
void HBMUpdateSound();
