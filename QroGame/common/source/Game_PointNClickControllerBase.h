// The buzzer controller of the knowledge minigames: one shared controller configuration
// ("PointNClick.vcc" in group "Input") covering all four players, loaded on the engine's
// background queue. Buzz bits live one frame, from one Update to the next; the console
// subclass decides what a buzz is.
//
// Threads: main thread only; the configuration file is read on the loader thread.
#pragma once

#include "Base_VirtualControllerResource.h"
#include "Sys_AsyncObject.h"
#include "Sys_Bitfield.h"

#include "OgreSharedPtr.h"

#include "os/os_types.h"

class VirtualController;

namespace Game
{
class PointNClickControllerBase : public Sys::AsyncObject
{
public:
    static constexpr unsigned int NUM_PLAYERS = 4;
    static constexpr const char* FILE_NAME = "PointNClick.vcc";
    static constexpr const char* GROUP_NAME = "Input";

    PointNClickControllerBase();
    ~PointNClickControllerBase() override;

    PointNClickControllerBase(const PointNClickControllerBase&) = delete;
    PointNClickControllerBase& operator=(const PointNClickControllerBase&) = delete;

    // Players 0..3; any other player has not buzzed.
    int HasPlayerBuzzed(unsigned int player) const;
    // A player number of 4 or more is refused (reported, nothing set).
    void SetBuzzed(unsigned int player);
    void ResetBuzzer();
    // The answer picked on the controller itself; 0 = none.
    unsigned int GetAnswer() const { return m_playerAnswer; }
    void ResetAnswer() { m_playerAnswer = 0; }

    // Clears the buzz bits and evaluates the configuration's controls for this frame.
    void Update(float dt);

    // Null while unloaded.
    VirtualController* GetVirtualController() const;

protected:
    void BeginLoadImpl() override;
    bool IsLoadedImpl() override;
    void EndLoadImpl() override;
    void BeginUnloadImpl() override;
    bool IsUnloadedImpl() override;
    void EndUnloadImpl() override;

    Base::VirtualControllerResourcePtr m_virtualController;
    u32 m_loadingTicket;
    Sys::Bitfield<unsigned long> m_buzzed;
    u32 m_playerAnswer;
};
} // namespace Game
