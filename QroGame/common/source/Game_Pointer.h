// A player's on-screen pointer: a cursor image that follows the remote's pointing position,
// the pointer's buttons, and the movie mouse of the same number. It reads the remote through
// a virtual controller of its own configured by "GFx.vcc".
//
// Threads: Init runs on the loader thread during start-up (the engine work under the engine
// lock); everything else on the main thread.
#pragma once

#include "Base_VCManager.h"
#include "Sys_WeakPtr.h"
#include "VC_VirtualController.h"

#include "OgrePrerequisites.h"

namespace Base
{
class RenderSurface;
}

namespace Game
{
class CursorPack;

class Pointer
{
public:
    // Pointer numbers 0..3, one per remote and movie mouse.
    static constexpr unsigned int MAX_POINTERS = 4;
    // Render-queue group after which the cursor draws: after the movies of group 100.
    static constexpr unsigned char RENDER_QUEUE_GROUP = 102;
    // Size of a cursor quad without texture, in pixels.
    static constexpr unsigned int DEFAULT_CURSOR_SIZE = 128;
    // Axis values are fixed point: 2^30 is 1.0.
    static constexpr float AXIS_ONE = 1073741824.0f;

    Pointer();
    ~Pointer();

    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // Loads "GFx.vcc" from the group "Input", binds axes 1, 2 and buttons 3 to 8, clones the
    // material "Game/Pointer/Material" and creates the hidden cursor surface. A second Init
    // first runs Quit.
    void Init();
    // Binds the axes and buttons of pointer number `pointerNumber` (ids 10p + 1 .. 10p + 6);
    // the confirm button becomes the left button. The player number has no effect. A number
    // of MAX_POINTERS or more is refused (reported; the binding stays).
    void Configure(unsigned long pointerNumber, unsigned long playerNumber);
    // Releases the configuration, the material copy and the surface.
    void Quit();

    // Shows or hides the cursor and enables or disables movie mouse GetPointerId(). Does
    // nothing before Init.
    void SetVisible(int visible);
    bool GetVisible() const;

    // Updates the controller (dt in seconds) and, while visible, places the cursor centred on
    // the pointing position at the texture's own size.
    void Update(float dt);

    void SetCursorIndex(unsigned int index);
    void SetCursorPack(WeakPtr<CursorPack> cursorPack);
    // Puts the pack's cursor of the current index into the material, or a blank unit.
    void UpdateMaterial();

    // The pointing position in pixels of viewport 0: 0 for negative values and for no axis or
    // viewport, not limited to the viewport otherwise.
    void GetPositionPixels(unsigned int& x, unsigned int& y) const;

    WeakPtr<Axis> GetPointerHorizontal() const { return m_pointerHorizontal; }
    WeakPtr<Axis> GetPointerVertical() const { return m_pointerVertical; }
    WeakPtr<Button> GetButtonLeft() const { return m_buttonLeft; }
    WeakPtr<Button> GetButtonRight() const { return m_buttonRight; }
    WeakPtr<Button> GetButtonPause() const { return m_buttonPause; }
    WeakPtr<Button> GetButtonSkip() const { return m_buttonSkip; }
    WeakPtr<Button> GetButtonConfirm() const { return m_buttonConfirm; }
    WeakPtr<Button> GetButtonConfirm2() const { return m_buttonConfirm2; }

    unsigned int GetPointerId() const { return m_pointerId; }
    unsigned int GetCursorIndex() const { return m_cursorIndex; }
    WeakPtr<CursorPack> GetCursorPack() const { return m_cursorPack; }
    VirtualController& GetVirtualController() { return m_virtualController; }
    Base::RenderSurface* GetSurface() const { return m_surface; }

    // The material every pointer clones, and the prefix of the copies' names.
    static const char* const MATERIAL_NAME;
    static const char* const MATERIAL_COPY_PREFIX;
    static const char* const CONFIGURATION_FILE;

private:
    // The axis values as -1..1 (0 without axis).
    void GetAxisValues(float& horizontal, float& vertical) const;
    Ogre::TextureUnitState* GetTextureUnit() const;

    VirtualController m_virtualController;
    Base::VCManager m_vcManager;
    WeakPtr<Axis> m_pointerHorizontal;
    WeakPtr<Axis> m_pointerVertical;
    WeakPtr<Button> m_buttonLeft;
    WeakPtr<Button> m_buttonRight;
    WeakPtr<Button> m_buttonPause;
    WeakPtr<Button> m_buttonSkip;
    WeakPtr<Button> m_buttonConfirm;
    WeakPtr<Button> m_buttonConfirm2;
    unsigned int m_pointerId;
    WeakPtr<CursorPack> m_cursorPack;
    unsigned int m_cursorIndex;
    Base::RenderSurface* m_surface;
};
} // namespace Game
