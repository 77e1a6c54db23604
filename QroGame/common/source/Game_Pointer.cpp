/*
 * Drives a cursor quad and a set of buttons from a virtual controller of the pointer's own. Init
 * loads the configuration, binds the controls of pointer number 0 and builds the surface with a
 * private copy of the material; Configure can then switch to another number's controls. Each
 * Update advances the controller and, if the cursor is shown, turns the axis deflections into a
 * position on the viewport. The surface pointer doubles as the initialised state: while it is
 * null, the visibility and material methods do nothing.
 */
#include "Game_Pointer.h"

#include "Game_CursorPack.h"
#include "Game_PlayerServices.h"

#include "Base_RenderSurface.h"
#include "OgreWiiEngineLock.h"
#include "Sys_Debug.h"
#include "VC_Types.h"

#include "OgreException.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreTechnique.h"
#include "OgreTextureManager.h"
#include "OgreTextureUnitState.h"

#include <climits>
#include <cstdint>
#include <string>

namespace Game
{
const char* const Pointer::MATERIAL_NAME = "Game/Pointer/Material";
const char* const Pointer::MATERIAL_COPY_PREFIX = "Game/Pointer/Material/";
const char* const Pointer::CONFIGURATION_FILE = "GFx.vcc";

namespace
{
// Identifiers of "GFx.vcc" for pointer number p: base 10p plus these.
enum PointerIds
{
    ID_HORIZONTAL = 1,
    ID_VERTICAL = 2,
    ID_LEFT = 3,
    ID_RIGHT = 4,
    ID_PAUSE = 5,
    ID_SKIP = 6,
    ID_CONFIRM = 7, // bound by Init only
    ID_CONFIRM2 = 8
};

// Truncates toward zero; negative and NaN give 0, values past the range the largest one.
unsigned int ToPixel(double value)
{
    // The negated comparison also catches NaN, for which a plain test for value <= 0 would be
    // false.
    if (!(value > 0.0))
        return 0;
    // This has to precede the cast, because converting a double outside the range of unsigned int
    // is undefined behaviour.
    if (value >= double(UINT_MAX))
        return UINT_MAX;
    return static_cast<unsigned int>(value);
}
} // namespace

Pointer::Pointer() : m_pointerId(0), m_cursorIndex(0), m_surface(nullptr) {}

Pointer::~Pointer()
{
    if (m_surface)
        Quit();
}

void Pointer::Init()
{
    if (m_surface)
        Quit();

    PlayerServices& services = PlayerServices::Require();
    m_virtualController.Init();
    m_vcManager.Init();
    m_vcManager.SetResourceGroup("Input");
    // The manager gets its group and its target controller before it loads. The lookups by ID
    // further down come after the load, since the IDs are those of the configuration file.
    m_vcManager.SetNewVirtualController(&m_virtualController);
    m_vcManager.LoadConfiguration(CONFIGURATION_FILE);
    m_virtualController.AddHardwareController(services.GetHardwareController());
    m_virtualController.Activate();

    m_pointerHorizontal = m_virtualController.GetAxisByID(ID_HORIZONTAL);
    m_pointerVertical = m_virtualController.GetAxisByID(ID_VERTICAL);
    m_buttonLeft = m_virtualController.GetButtonByID(ID_LEFT);
    m_buttonRight = m_virtualController.GetButtonByID(ID_RIGHT);
    m_buttonPause = m_virtualController.GetButtonByID(ID_PAUSE);
    m_buttonSkip = m_virtualController.GetButtonByID(ID_SKIP);
    m_buttonConfirm = m_virtualController.GetButtonByID(ID_CONFIRM);
    m_buttonConfirm2 = m_virtualController.GetButtonByID(ID_CONFIRM2);

    {
        // The lock covers the clone, the surface and the first texture assignment, and is released
        // at the end of this block, before SetVisible.
        Ogre::Wii::EngineLock::Scope engine;
        Ogre::MaterialPtr original =
            Ogre::MaterialManager::getSingleton().getByName(MATERIAL_NAME, Ogre::RGN_AUTODETECT);
        if (!original)
            OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND,
                        std::string("Could not find material ") + MATERIAL_NAME, "Game::Pointer::Init");
        // The address makes the name unique per pointer.
        Ogre::MaterialPtr material =
            original->clone(MATERIAL_COPY_PREFIX + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        material->load();
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        // UpdateMaterial writes to unit 0 and gives up if the pass has none, so one is created
        // here for a material that comes without it.
        if (pass->getNumTextureUnitStates() == 0)
            pass->createTextureUnitState();

        m_surface = new Base::RenderSurface(services.GetSceneManager());
        m_surface->setMaterial(material);
        m_surface->setRenderQueueGroup(RENDER_QUEUE_GROUP);
        // Applies a cursor pack or index that was set before Init, when there was no material to
        // put it into.
        UpdateMaterial();
    }
    SetVisible(0);
}

void Pointer::Configure(unsigned long pointerNumber, unsigned long playerNumber)
{
    (void)playerNumber;
    SYS_ASSERT(pointerNumber < MAX_POINTERS, "Invalid pointer number %lu", pointerNumber);
    if (pointerNumber >= MAX_POINTERS)
        return;
    m_pointerId = static_cast<unsigned int>(pointerNumber);
    // Each pointer number owns a block of ten IDs: number 2 has base 20, so its horizontal axis is
    // 21, its left button 23 and its skip button 26.
    const long base = 10 * long(pointerNumber);
    m_pointerHorizontal = m_virtualController.GetAxisByID(base + ID_HORIZONTAL);
    m_pointerVertical = m_virtualController.GetAxisByID(base + ID_VERTICAL);
    m_buttonLeft = m_virtualController.GetButtonByID(base + ID_LEFT);
    m_buttonRight = m_virtualController.GetButtonByID(base + ID_RIGHT);
    m_buttonPause = m_virtualController.GetButtonByID(base + ID_PAUSE);
    m_buttonSkip = m_virtualController.GetButtonByID(base + ID_SKIP);
    // Confirm and left are the same button from here on. The second confirm button is not touched
    // and keeps the binding made by Init.
    m_buttonConfirm = m_buttonLeft;
}

void Pointer::Quit()
{
    m_vcManager.Quit(false);
    if (!m_surface)
        return;
    Ogre::Wii::EngineLock::Scope engine;
    // This reference keeps the material alive while it is removed from the manager and until the
    // surface using it is deleted. It is declared after the lock, so it is released while the lock
    // is still held.
    const Ogre::MaterialPtr material = m_surface->getMaterial();
    // A pointer destroyed after the engine has nothing left to remove.
    if (material && Ogre::MaterialManager::getSingletonPtr())
        Ogre::MaterialManager::getSingleton().remove(material->getHandle());
    delete m_surface;
    m_surface = nullptr;
}

void Pointer::SetVisible(int visible)
{
    if (!m_surface)
        return;
    m_surface->setVisible(visible != 0);
    // The movie mouse follows the cursor's visibility under the current pointer number. The
    // services may already be gone, for instance when a pointer is taken down late, and then only
    // the surface changes.
    if (PlayerServices* services = PlayerServices::Get())
        services->SetMouseEnabled(m_pointerId, visible);
}

bool Pointer::GetVisible() const
{
    return m_surface && m_surface->getVisible();
}

void Pointer::SetCursorIndex(unsigned int index)
{
    m_cursorIndex = index;
    UpdateMaterial();
}

void Pointer::SetCursorPack(WeakPtr<CursorPack> cursorPack)
{
    m_cursorPack = cursorPack;
    UpdateMaterial();
}

Ogre::TextureUnitState* Pointer::GetTextureUnit() const
{
    if (!m_surface || !m_surface->getMaterial())
        return nullptr;
    Ogre::Technique* technique = m_surface->getMaterial()->getTechnique(0);
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    return pass && pass->getNumTextureUnitStates() ? pass->getTextureUnitState(0) : nullptr;
}

void Pointer::UpdateMaterial()
{
    Ogre::TextureUnitState* unit = GetTextureUnit();
    if (!unit)
        return;
    Ogre::TexturePtr texture;
    // An index beyond the pack is accepted by SetCursorIndex and simply yields no texture here,
    // which leads to a blank unit instead of the previous image.
    if (!m_cursorPack.IsNull() && m_cursorIndex < CursorPack::NUM_CURSORS)
        texture = m_cursorPack->GetCursor(m_cursorIndex);
    if (texture)
        // By pointer: the name alone would be looked up in the material's group only.
        unit->setTexture(texture);
    else
        unit->setBlank();
}

void Pointer::GetAxisValues(float& horizontal, float& vertical) const
{
    // The deflection is divided by 2^30, so a raw value of 536870912 (2^29) becomes 0.5.
    horizontal = m_pointerHorizontal.IsNull() ? 0.0f : float(m_pointerHorizontal->GetDeflection()) / AXIS_ONE;
    vertical = m_pointerVertical.IsNull() ? 0.0f : float(m_pointerVertical->GetDeflection()) / AXIS_ONE;
}

void Pointer::Update(float dt)
{
    // The controller advances even while the cursor is hidden, so the buttons and axes stay
    // current; only the placement below is skipped.
    m_virtualController.Update(VCTimeFromSeconds(dt));
    if (!GetVisible())
        return;

    Ogre::Real viewportWidth = 0, viewportHeight = 0;
    PlayerServices* services = PlayerServices::Get();
    if (!services || !services->GetViewportSize(viewportWidth, viewportHeight))
        return;

    // This size stays in effect if the unit is blank or its texture cannot be found by name, so
    // the quad never collapses to nothing.
    Ogre::Real width = DEFAULT_CURSOR_SIZE, height = DEFAULT_CURSOR_SIZE;
    const Ogre::MaterialPtr& material = m_surface->getMaterial();
    Ogre::Technique* technique = material->getBestTechnique();
    // There may be no best technique, for example when none is supported; the first one still
    // tells the texture's size.
    if (!technique)
        technique = material->getTechnique(0);
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (pass && pass->getNumTextureUnitStates())
    {
        const Ogre::String& name = pass->getTextureUnitState(0)->getTextureName();
        Ogre::TexturePtr texture;
        if (!name.empty())
            texture = Ogre::TextureManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
        if (texture)
        {
            width = Ogre::Real(texture->getWidth());
            height = Ogre::Real(texture->getHeight());
        }
    }

    float horizontal, vertical;
    GetAxisValues(horizontal, vertical);
    // Maps -1..1 onto the viewport and shifts by half the cursor so that its centre sits on the
    // pointed spot. On a viewport 640 wide, deflection 0 with a 128 pixel cursor gives 320 - 64 =
    // 256. The vertical term is negated because the axis grows upward and pixel rows grow
    // downward.
    const Ogre::Real x = (0.5f * horizontal + 0.5f) * viewportWidth - 0.5f * width;
    const Ogre::Real y = (-0.5f * vertical + 0.5f) * viewportHeight - 0.5f * height;
    Ogre::Matrix4 transform;
    transform.makeTransform(Ogre::Vector3(x, y, 0), Ogre::Vector3(width, height, 1),
                            Ogre::Quaternion::IDENTITY);
    m_surface->setTransform(transform);
}

void Pointer::GetPositionPixels(unsigned int& x, unsigned int& y) const
{
    x = y = 0;
    Ogre::Real width = 0, height = 0;
    PlayerServices* services = PlayerServices::Get();
    if (!services || !services->GetViewportSize(width, height))
        return;
    float horizontal, vertical;
    GetAxisValues(horizontal, vertical);
    // This is the pointed spot itself, without the half-cursor shift used in Update. On a 640 by
    // 480 viewport, deflections of 0.5 and 0.5 give x = 0.5 * 1.5 * 640 = 480 and y = -0.5 * -0.5
    // * 480 = 120.
    x = ToPixel(0.5 * (double(horizontal) + 1.0) * width);
    y = ToPixel(-0.5 * (double(vertical) - 1.0) * height);
}
} // namespace Game
