// One engine root on the console render system with the "whi" plug-in installed, for the
// whole test or benchmark program (the engine cannot initialise a root twice), and helpers
// that compile sources from strings.
#pragma once

#include "OgreGXRenderSystem.h"
#include "OgreWHIPlugin.h"
#include "OgreWHIProgram.h"
#include "OgreWHIScriptCompiler.h"
#include "gx/gx_control.h"
#include "os/os_control.h"
#include "sc/sc_control.h"

#include <Ogre.h>
#include <OgreHighLevelGpuProgramManager.h>

#include <string>
#include <vector>

class WHITestRoot
{
public:
    static WHITestRoot& get()
    {
        if (!instance())
            instance() = new WHITestRoot();
        return *instance();
    }
    static void destroy()
    {
        delete instance();
        instance() = nullptr;
    }

    Ogre::LogManager* logManager = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::GXRenderSystem* rs = nullptr;
    Ogre::WHIPlugin plugin;
    Ogre::RenderWindow* window = nullptr;
    Ogre::SceneManager* scene = nullptr;
    Ogre::Camera* camera = nullptr;

private:
    static WHITestRoot*& instance()
    {
        static WHITestRoot* root = nullptr;
        return root;
    }
    WHITestRoot()
    {
        OSControlReset();
        SCControlReset();
        logManager = new Ogre::LogManager();
        logManager->createLog("OgreWiiHardwareInterface_tests.log", true, false, true);
        root = new Ogre::Root("", "", "");
        rs = new Ogre::GXRenderSystem();
        rs->setConfigOption("GXRS Use DisplayLists", "Off");
        root->addRenderSystem(rs);
        root->setRenderSystem(rs);
        root->installPlugin(&plugin);
        window = root->initialise(true, "QroGame");
        scene = root->createSceneManager();
        camera = scene->createCamera("Camera");
        camera->setNearClipDistance(1);
        camera->setFarClipDistance(1000);
        Ogre::SceneNode* cameraNode = scene->getRootSceneNode()->createChildSceneNode();
        cameraNode->attachObject(camera);
        cameraNode->setPosition(0, 0, 300);
        window->addViewport(camera);
    }
    ~WHITestRoot()
    {
        // The render system keeps the last draw's textures past its shutdown: let them go
        // while their manager exists.
        rs->_disableTextureUnitsFrom(0);
        root->shutdown();
        rs->shutdown();
        delete root;
        delete rs;
        delete logManager;
    }
};

// What one compilation reported: its events in order and its errors.
struct WHIRecording : Ogre::WHIScriptCompilerListener
{
    struct Event
    {
        std::string name;
        std::vector<Ogre::Any> args;
    };
    struct Error
    {
        Ogre::uint32 code;
        std::string file;
        int line;
        std::string message;
    };
    std::vector<Event> events;
    std::vector<Error> errors;

    using Ogre::WHIScriptCompilerListener::handleEvent;
    bool handleEvent(Ogre::ScriptCompiler*, const Ogre::String& name, std::vector<Ogre::Any>& args, void*) override
    {
        events.push_back({name, args});
        return true;
    }
    void handleError(Ogre::ScriptCompiler*, Ogre::uint32 code, const Ogre::String& file, int line,
                     const Ogre::String& msg) override
    {
        errors.push_back({code, file, line, msg});
    }
    // The events of that name.
    std::vector<Event> named(const std::string& name) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.name == name)
                out.push_back(e);
        return out;
    }
};

// Compiles `source` with a fresh compiler, as a program does.
inline WHIRecording WHICompile(const std::string& source)
{
    WHITestRoot::get();
    WHIRecording recording;
    Ogre::WHIScriptCompiler compiler;
    compiler.setListener(&recording);
    compiler.compile(source, "test.whi", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    return recording;
}

// An argument as an int, a float or a string, for comparisons.
inline std::string WHIArgText(const Ogre::Any& a)
{
    if (a.type() == typeid(int))
        return std::to_string(Ogre::any_cast<int>(a));
    if (a.type() == typeid(float))
        return "f" + Ogre::StringConverter::toString(Ogre::any_cast<float>(a));
    return "'" + Ogre::any_cast<Ogre::String>(a) + "'";
}
inline std::string WHIArgsText(const std::vector<Ogre::Any>& args)
{
    std::string out;
    for (const Ogre::Any& a : args)
        out += (out.empty() ? "" : " ") + WHIArgText(a);
    return out;
}
