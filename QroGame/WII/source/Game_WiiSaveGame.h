// The save game in the console's flash memory: one save file ("savegame.dat", the options'
// record, its padding and a CRC-32) and the banner the console's data management screen shows
// ("banner.bin"), both in the title's home directory. Start-up checks them and asks the player
// through the shared popups where one is missing or damaged; later saves write the record.
// Every blocking flash-memory call runs as a job on the loader thread while the main thread
// shows the status popup and polls the job's result once a frame.
//
// Threads: everything runs on the main thread except operationCompletedInThread (the loader
// thread, engine lock held), which runs the current state's job. A job's outputs (the job
// flags, the block count, a loaded record) are written only by the loader thread and published
// by its final store of m_nandResult (release); the main thread reads them only after it has
// seen a result that is not PENDING (acquire). The main thread never touches the work buffer
// while a job runs.
#pragma once

#include "Game_Options.h"
#include "Game_SaveGame.h"

#include "Base_TokenReplacerAdapter.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "Sys_Bitfield.h"
#include "Sys_StatemachineOwner.h"

#include "os/os_types.h"

#include <atomic>
#include <string>
#include <vector>

namespace Game
{
class Popups;

class WiiSaveGame : public SaveGame,
                    public Ogre::Wii::ResourceBackgroundQueue::Listener,
                    public Base::TokenReplacerAdapter,
                    public Sys::StatemachineOwner<WiiSaveGame>
{
    friend class Sys::StatemachineOwner<WiiSaveGame>;

public:
    // What the save game needs of the console core; tests give their own.
    class Services
    {
    public:
        virtual ~Services() {}
        // The shared popup screen, or null while it does not exist.
        virtual Popups* GetPopups() = 0;
        virtual float GetUpdateTime() = 0;
        virtual Options::SaveData& GetSaveData() = 0;
        virtual void LockHOMEMenu() = 0;
        virtual void UnlockHOMEMenu() = 0;
        // A console error text ("nand_08", ...) in the console's language.
        virtual const char* GetErrorText(const char* id) = 0;
        // Shows the text on the disc-error screen for the rest of the run.
        virtual void ShowErrorScreen(const char* text) = 0;
        virtual void ReturnToDataManager() = 0;
        // Stops the remotes (the hardware controller's quit).
        virtual void StopRemotes() = 0;
        // Stops the processor; the error screen stays.
        virtual void Halt() = 0;
    };

    enum StatusDisplay
    {
        SD_LOADING = 0,
        SD_SAVING = 1,
        SD_NONE = 2
    };

    enum State
    {
        S_WAITFORCOMMAND = 0,
        S_DATAMANAGER = 1,
        S_HALT = 2,
        S_BREAKPOINT = 4,
        S_INIT = 6,
        S_INIT_GETANDSETHOMEDIR = 7,
        S_INIT_CHECKFILES = 8,
        S_INIT_CREATEFILES_WAIT = 10,
        S_INIT_CREATEFILES = 11,
        S_INIT_POPUP_CREATE = 12,
        S_POPUP_CONFIRMNOSAVE_CREATE = 13,
        S_INIT_POPUP_INSSPACE = 14,
        S_POPUP_CONFIRMNOSAVE_INSSPACE = 15,
        S_INIT_POPUP_INSINODE = 16,
        S_POPUP_CONFIRMNOSAVE_INSINODE = 17,
        S_INIT_POPUP_CORRUPT = 18,
        S_POPUP_CONFIRMNOSAVE_CORRUPT = 19,
        S_POPUP_RECOVERABLE = 20,
        S_INIT_ENTERNOSAVEMODE = 21,
        S_SAVE_WAIT = 22,
        S_SAVE = 23
    };

    // Result codes of the program's own beside the flash memory's.
    static constexpr s32 RESULT_PENDING = 0x70000000;
    static constexpr s32 RESULT_FILE_CORRUPT = static_cast<s32>(0x80000000u);
    static constexpr s32 RESULT_INSSPACE = static_cast<s32>(0x80000001u);
    static constexpr s32 RESULT_INSINODE = static_cast<s32>(0x80000002u);

    // GetErrorText modes.
    static constexpr int ERRORTEXT_PLAYER = 1;
    static constexpr int ERRORTEXT_NAMES = 2;

    static constexpr const char* SAVE_FILE = "savegame.dat";
    static constexpr const char* BANNER_FILE = "banner.bin";
    // The save file: the record, then its CRC-32 (big-endian) over the record, then zeros.
    static constexpr u32 SAVE_FILE_SIZE = 800;
    static constexpr u32 SAVE_CRC_OFFSET = 780;
    // Both files: owner and group may read and write.
    static constexpr u8 FILE_PERMISSION = 0x3c;
    // Minimum display times of the status popup, in seconds.
    static constexpr float LOAD_DISPLAY_TIME = 1.0f;
    static constexpr float CREATE_DISPLAY_TIME = 1.0f;
    static constexpr float SAVE_DISPLAY_TIME = 2.0f;

    // Locks the HOME menu and enters state 0 (which unlocks it again).
    explicit WiiSaveGame(Services& services);
    // Finishes a running job, leaves the state, unlocks the HOME menu.
    ~WiiSaveGame() override;

    // Main thread, once per frame.
    void Update();
    void BeginInit() override;
    // Takes a snapshot of the record now. While a job runs the request is held (with its own
    // snapshot) and carried out after the job, so the job's buffer is never freed under it.
    void BeginSave() override;
    bool IsFinished() override;
    bool IsSaveEnabled() override { return !m_flags.GetBit(FLAG_NOSAVE); }
    // Finishes what is under way (a save that is requested or waiting is written first), then
    // returns; steps once per video retrace.
    void Quit();

    void operationCompleted(Ogre::Wii::BackgroundProcessTicket) override {}
    void operationCompletedInThread(Ogre::Wii::BackgroundProcessTicket ticket) override;

    // "blocks_needed": the console blocks the files to create take; else "missing_text".
    void GetToken(const char* id, int idLength, const char** text, int* textLength) override;

    const char* GetErrorText(s32 result, int mode);
    static const char* GetResultName(s32 result);

    StatusDisplay GetStatusDisplay() const { return m_statusDisplay; }
    s32 GetResult() const { return m_nandResult.load(std::memory_order_acquire); }
    float GetTimer() const { return m_timer; }

    // Writes the record with its CRC into a save file image of SAVE_FILE_SIZE bytes.
    static void MakeSaveFile(const Options::SaveData& record, u8* out);
    // Checks a save file image (first word, CRC) and reads its record; false when damaged.
    static bool ReadSaveFile(const u8* file, u32 size, Options::SaveData& record);

private:
    enum Flag
    {
        FLAG_NOSAVE = 1,
        FLAG_QUIT = 2,
        FLAG_STARTUP = 3,
        FLAG_SAVE = 5,
    };
    // Written by the loader thread only.
    enum JobFlag
    {
        JOB_CREATE_BANNER = 7,
        JOB_CREATE_SAVE = 8,
        JOB_BANNER_DAMAGED = 9,
        JOB_SAVE_DAMAGED = 10
    };

    void SetStatusDisplay(StatusDisplay display);
    void StartJob();
    void FinishJob(s32 result) { m_nandResult.store(result, std::memory_order_release); }
    bool IsPending() const { return GetResult() == RESULT_PENDING; }
    void ReleaseWorkBuffer();
    void TakeSnapshot();

    // Jobs (loader thread).
    s32 CheckAndLoadFile(const char* name, u32 size);
    s32 CheckFiles();
    s32 CreateFiles();
    s32 WriteNewFile(const char* name, const void* data, u32 size);
    void BuildBanner(u8* banner);
    bool CopyTextures(const char* file, u8* dest, u32 textureSize, u32 maxTextures, u32& copied);
    s32 Save();

    // States.
    void State_WaitForCommand(Sys::ProcessState ps);
    void State_DataManager(Sys::ProcessState ps);
    void State_Halt(Sys::ProcessState ps);
    void State_BreakPoint(Sys::ProcessState ps);
    void State_Init(Sys::ProcessState ps);
    void State_Init_GetAndSetHomeDir(Sys::ProcessState ps);
    void State_Init_CheckFiles(Sys::ProcessState ps);
    void State_Init_CreateFiles_Wait(Sys::ProcessState ps);
    void State_Init_CreateFiles(Sys::ProcessState ps);
    void State_Init_Popup_Create(Sys::ProcessState ps);
    void State_Popup_ConfirmNoSave(Sys::ProcessState ps);
    void State_Init_Popup_InsSpace(Sys::ProcessState ps);
    void State_Init_Popup_InsINode(Sys::ProcessState ps);
    void State_Init_Popup_Corrupt(Sys::ProcessState ps);
    void State_Popup_Recoverable(Sys::ProcessState ps);
    void State_Init_EnterNoSaveMode(Sys::ProcessState ps);
    void State_Save_Wait(Sys::ProcessState ps);
    void State_Save(Sys::ProcessState ps);

    // Transitions. Every one after a job tests the result for PENDING first.
    bool Quitting() { return m_flags.GetBit(FLAG_QUIT) != 0; }
    bool StartupRequested();
    bool SaveRequested();
    bool TimerExpired() { return m_timer <= 0.0f; }
    bool QuittingOrTimerExpired() { return Quitting() || TimerExpired(); }
    bool ResultOK() { return GetResult() == 0; }
    bool ResultRecoverable();
    bool ResultUnrecoverable();
    bool ResultOther();
    bool ResultInsSpace() { return GetResult() == RESULT_INSSPACE; }
    bool ResultInsINode() { return GetResult() == RESULT_INSINODE; }
    bool SaveDamagedAndToCreate();
    bool SaveToCreate();
    bool BannerToCreate();
    bool FirstChoice();
    bool SecondChoice();
    bool Always() { return true; }
    static const Definition& GetStatemachineDefinition();

    Services& m_services;
    u8* m_workBuffer;
    // The snapshot of a save asked for while a job ran, until the machine is back in state 0.
    u8* m_heldSnapshot;
    Sys::Bitfield<unsigned int> m_flags;
    Sys::Bitfield<unsigned int> m_jobFlags;
    char m_homeDir[64];
    std::atomic<s32> m_nandResult;
    float m_timer;
    char m_blockDisplayString[12];
    Ogre::Wii::BackgroundProcessTicket m_bgTicket;
    int m_bgJobQueued;
    StatusDisplay m_statusDisplay;
    // The record a start-up check read, applied on the main thread when the job has ended.
    Options::SaveData m_loadedRecord;
    bool m_recordLoaded;
    std::string m_errorText;
};
} // namespace Game
