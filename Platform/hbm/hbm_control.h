// Test and start-up control of the HOME-menu stand-in. Game code never includes this.
#pragma once

#include "hbm/hbm.h"

#include <string>
#include <vector>

// The file kinds the stand-in reads.
enum HBMFileKind
{
    HBM_FILE_LAYOUT,
    HBM_FILE_SPEAKER_SOUND,
    HBM_FILE_MESSAGES,
    HBM_FILE_CONFIG,
    HBM_FILE_MENU_SOUND
};

// A valid file of the kind; `text` follows the header (for example the language it is for).
std::vector<u8> HBMControlMakeFile(HBMFileKind kind, const std::string& text);

// Nothing created, no choice pending, empty log, script lines kept claimed or not as they are.
void HBMControlReset();

// The choice the next HBMCalc of an open menu takes.
void HBMControlSetChoice(HBMSelectBtnNum choice);

// Claims the `home` lines of the input script: "<frame> home close|reset|menu".
bool HBMControlRegisterScriptLines();

// The log's calls and frames keep at least this many of the newest entries each.
constexpr size_t HBM_CONTROL_LOG_KEEP = 256;

struct HBMControlLog
{
    std::vector<std::string> calls; // every call by name, in order
    bool created = false;
    bool open = false;       // between HBMInit and a choice
    bool soundCreated = false;
    int draws = 0;           // HBMDraw calls
    int blackOuts = 0;
    BOOL adjustFlag = FALSE;
    HBMDataInfo info = {};   // the record of the last HBMCreate
    std::string lastError;   // the last refusal, naming the buffer
    std::vector<HBMControllerData> frames; // what each HBMCalc was given
};
HBMControlLog HBMControlGetLog();
