// A set of virtual buttons, axes, digital axis drivers and button repeaters, each bound through
// slots to hardware inputs and looked up by the number the game code knows it by. It is
// defined by a configuration image (".vcc") and evaluated once a frame by Update.
#pragma once

#include "VC_Brp.h"
#include "VC_Button.h"
#include "VC_Dsp.h"
#include "VC_Recognizer2D.h"

#include <memory>
#include <string>

class HardwareController;

class VirtualController
{
public:
    static constexpr int NUM_HARDWARE_CONTROLLERS = 3;

    VirtualController();
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    // No image, no hardware controllers, idle.
    void Init();
    void Quit() {} // nothing to release: the image belongs to the caller

    // Links the records of a configuration image (big-endian, laid out as the ".vcc" file).
    // The image stays the caller's and must outlive its use here. A malformed image is refused:
    // it prints "ERROR: configuration-file incorrect!" and the reason, keeps the configuration
    // it had and returns false.
    bool SetConfigurationData(void* data, int numDataBytes);
    void* GetConfigurationData() const { return m_pData; }
    int GetConfigurationSize() const { return m_configurationSize; }
    // Why the last image was refused ("" after a successful one).
    const std::string& GetLastError() const { return m_lastError; }

    // The header's counts; 0 without an image.
    int32_t GetNumButtons() const;
    int32_t GetNumAxes() const;
    int32_t GetNumDSPs() const;
    int32_t GetNumBRPs() const;

    // The first record with that number, in file order, or null.
    Button* GetButtonByID(long id) const;
    Axis* GetAxisByID(long id) const;
    // Record n of its kind, or null unless 0 <= n < the count.
    Button* GetButtonByIndex(long n) const;
    Axis* GetAxisByIndex(long n) const;
    Dsp* GetDspByIndex(long n) const;
    Brp* GetBrpByIndex(long n) const;
    Recognizer2D* GetRecognizer2D() const { return m_pRecognizer2D; }

    // Stores it in the first empty of the three places; false when all are taken.
    bool AddHardwareController(HardwareController* controller);
    HardwareController* GetHardwareController(int place) const;

    // One step of dt (1/4096 s) by run mode.
    MODE_RESULT Update(long dt);
    // Normal mode when every slot can be delivered, else unsafe mode; returns which. Values
    // are not reset.
    bool Activate();
    void Deactivate() { m_runMode = RUN_MODE_IDLE; }
    RUN_MODE GetRunMode() const { return m_runMode; }
    bool GetAllObjectIDsReachable() const;

    void ResetAll();
    void ResetAllButtons();
    void ResetAllAxes();
    void ResetAllDsps();
    void ResetAllBrps();

    // Buttons, then axes, drivers and repeaters, each kind in file order.
    MODE_RESULT RunNormalMode(long dt);
    // Asks the hardware controllers for the next input in use; idle again once one answered.
    MODE_RESULT RunCaptureMode();
    // Finds the first slot bound to the captured input and keeps it as the conflict.
    bool CheckSlotConflicts();
    const Slot& GetLastCapturedInput() const { return m_lastCapturedInput; }
    Slot* GetLastCaptureConflictSlot() const { return m_lastCaptureConflictSlot; }

private:
    struct Configuration;

    bool IsSlotDown(const Slot& slot) const;

    void* m_pData = nullptr;
    Button* m_pFirstButton = nullptr;
    Axis* m_pFirstAxis = nullptr;
    Dsp* m_pFirstDSP = nullptr;
    Brp* m_pFirstBRP = nullptr;
    Recognizer2D* m_pRecognizer2D = nullptr;
    Slot m_lastCapturedInput;
    Slot* m_lastCaptureConflictSlot = nullptr;
    bool m_captureFullAxes = true;
    RUN_MODE m_runMode = RUN_MODE_IDLE;
    HardwareController* m_ppHardwareControllers[NUM_HARDWARE_CONTROLLERS] = {};
    int32_t m_configurationSize = 0;

    // The records read out of the image; they hold the controller's state.
    std::unique_ptr<Configuration> m_configuration;
    std::string m_lastError;
};
