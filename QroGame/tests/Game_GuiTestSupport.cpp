#include "Game_GuiTestSupport.h"

#include "Game_CharacterTestSupport.h"

#include "Base_EngineYield.h"
#include "Base_GFx_MovieDefManager.h"
#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include "kpad/kpad_control.h"
#include "movie/movie_control.h"
#include "os/os_control.h"

#include "OgreResourceGroupManager.h"
#include "OgreTextureManager.h"

namespace GameGuiTest
{
void FakeServices::SetMouseEnabled(unsigned int mouse, int enabled)
{
    mouseCalls.emplace_back(mouse, enabled);
    if (core)
        core->SetMouseEnabled(mouse, enabled);
}

bool FakeServices::GetViewportSize(Ogre::Real& width, Ogre::Real& height)
{
    // Without a viewport the caller's width and height stay untouched, so only the return value
    // tells whether they were filled.
    if (!hasViewport)
        return false;
    width = viewportWidth;
    height = viewportHeight;
    return true;
}

void RequireGroups()
{
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::string& disc = GameTest::Disc::Root();
    const std::pair<const char*, const char*> locations[] = {
        {"Data/Input", "Input"}, {"Data/Scaleform", "Scaleform"}, {"Data/Common", COMMON_GROUP}};
    for (const auto& location : locations)
    {
        // The groups outlive a single test, so later calls skip them. A group that exists but was
        // not initialised still gets its location and initialisation here.
        if (groups.resourceGroupExists(location.second) && groups.isResourceGroupInitialised(location.second))
            continue;
        groups.addResourceLocation(disc + "/" + location.first, "FileSystem", location.second);
        groups.initialiseResourceGroup(location.second);
    }
}

void GuiFixture::SetUp()
{
    OSControlReset();
    Sys::DebugControl::Reset();
    KPADControlReset();
    MovieControlReset();
    RequireGroups();
    m_queue.reset(new Ogre::Wii::ResourceBackgroundQueue(nullptr, false));
    Base::InstallEngineYield(); // blocking waits serve the threadless queue
    // A render system registers its texture manager; the headless engine's does not.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.getResourceManagers().count("Texture"))
    {
        groups._registerResourceManager("Texture", Ogre::TextureManager::getSingletonPtr());
        // Remembered so that TearDown unregisters the manager only if this fixture registered it.
        m_registeredTextures = true;
    }
    m_controllers.reset(new Base::VirtualControllerResourceManager());
    m_core.reset(new Base::GFx::WiiCore());
    m_services.hardware = &m_hardware;
    m_services.sceneManager = OgreWiiTest::SceneManager();
    m_services.core = m_core.get();
    Game::PlayerServices::Install(&m_services);
    Game::BaseGui::SetSoundCuePlayer(&m_services);
}

void GuiFixture::TearDown()
{
    Game::BaseGui::SetSoundCuePlayer(nullptr);
    Game::PlayerServices::Install(nullptr);
    // Movie definitions go before the core: their kit memory belongs to its allocator.
    if (m_queue)
        m_queue->_endOfFrame();
    if (Base::GFx::MovieDefManager* movies = Base::GFx::MovieDefManager::GetSingletonPtr())
        movies->unloadAll();
    m_core.reset();
    m_controllers.reset();
    if (m_registeredTextures)
        Ogre::ResourceGroupManager::getSingleton()._unregisterResourceManager("Texture");
    m_registeredTextures = false;
    m_queue.reset();
    Sys::AsyncObject::SetYieldHook(nullptr);
    MovieControlReset();
    Sys::DebugControl::Reset();
}

void GuiFixture::StartRemotes(const std::string& script)
{
    std::string error;
    // The four connect lines come first, so the caller's script can count on connected remotes. A
    // failed assertion leaves only this function, not the calling test.
    ASSERT_TRUE(KPADControlLoadScriptText(
        "0 remote 1 connect\n0 remote 2 connect\n0 remote 3 connect\n0 remote 4 connect\n" + script, "script",
        &error))
        << error;
    m_hardware.Init();
    m_hardware.Update();
    m_core->SetHardwareController(&m_hardware);
    ASSERT_EQ(1, m_core->Init("Input"));
}

void GuiFixture::NextFrame(float dt)
{
    // The clock moves by a fixed step whatever dt is; dt reaches the movie core alone.
    OSControlAdvanceTime(KPAD_FRAME_TICKS);
    m_hardware.Update();
    m_core->Update(dt);
}

bool GuiFixture::FramesUntil(const std::function<bool()>& condition, int limit)
{
    // With limit 20 the condition is tested up to 21 times around 20 queue rounds; with limit 0 it
    // is tested once and no round runs.
    for (int i = 0; i < limit; ++i)
    {
        if (condition())
            return true;
        EndFrame();
    }
    return condition();
}

bool GuiFixture::LoadAsync(Sys::AsyncObject& object, int limit)
{
    object.BeginLoad();
    return FramesUntil([&] { return object.IsLoaded(); }, limit);
}

bool GuiFixture::UnloadAsync(Sys::AsyncObject& object, int limit)
{
    object.BeginUnload();
    return FramesUntil([&] { return object.IsUnloaded(); }, limit);
}

std::ostream& operator<<(std::ostream& out, const Call& call)
{
    out << call.path << "(";
    for (const MovieValue& v : call.args)
    {
        if (v.type == GFxValue::VT_String)
            out << '"' << v.string << '"';
        else if (v.type == GFxValue::VT_Boolean)
            out << (v.boolean ? "true" : "false");
        else
            out << v.number;
        // Each argument gets its comma, the last one too: f("a",true,2,).
        out << ",";
    }
    return out << ")";
}

std::vector<Call> Invokes()
{
    std::vector<Call> calls;
    for (const MovieInvokeRecord& r : MovieControlGetInvokes())
        calls.push_back(Call{r.path, r.args});
    return calls;
}
} // namespace GameGuiTest
