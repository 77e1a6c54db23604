/*
 * Builds one Ogre engine without a render system on first demand and records in g_engine the parts
 * it made. Root() does the setup, and both SceneManager() and WriteMesh() go through it, so
 * callers need no order of their own. A Google Test environment takes the parts down after the
 * last test, running the hooks queued by BeforeShutdown() first. When a root already exists,
 * Root() builds nothing and g_engine.root stays null, which tells the teardown to leave that root
 * alone.
 */
#include "OgreWiiTestRoot.h"

#include "QroTestFiles.h"

#include "OgreDefaultHardwareBufferManager.h"
#include "OgreHardwareBufferManager.h"
#include "OgreTextureManager.h"
#include "OgreMaterialManager.h"
#include "OgreMesh.h"
#include "OgreMeshManager.h"
#include "OgreMeshSerializer.h"
#include "OgreResourceGroupManager.h"
#include "OgreSubMesh.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace OgreWiiTest
{
namespace
{
// A texture of the headless engine: nothing to create on a device. Unlike the engine's own
// offline texture it keeps being manual, so a texture made without a file never goes to read one
// (nor asks for the missing render system's limits), whatever usage its user sets before loading.
class OfflineTexture : public Ogre::Texture
{
public:
    OfflineTexture(Ogre::ResourceManager* creator, const Ogre::String& name, Ogre::ResourceHandle handle,
                   const Ogre::String& group, bool isManual, Ogre::ManualResourceLoader* loader)
        : Ogre::Texture(creator, name, handle, group, isManual, loader)
    {
    }
    const Ogre::HardwarePixelBufferSharedPtr& getBuffer(size_t, size_t) override
    {
        // The result is a reference, so the empty pointer has to outlive the call.
        static Ogre::HardwarePixelBufferSharedPtr none;
        return none;
    }

protected:
    void createInternalResourcesImpl() override {}
    void freeInternalResourcesImpl() override {}
    void loadImpl() override {}
};

class OfflineTextureManager : public Ogre::DefaultTextureManager
{
protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle, const Ogre::String& group,
                               bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList*) override
    {
        return new OfflineTexture(this, name, handle, group, isManual, loader);
    }
};

// What this support made; a root made first by another fixture of the program is reused.
struct Engine
{
    Ogre::LogManager* log = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::DefaultHardwareBufferManager* buffers = nullptr;
    Ogre::DefaultTextureManager* textures = nullptr;
    Ogre::SceneManager* sceneManager = nullptr;
    std::vector<std::function<void()>> beforeShutdown;
};

Engine g_engine;

class EngineEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // Hooks run while the root and its managers still exist. Going backwards lets a later hook
        // undo its work before the earlier ones it may build on.
        for (auto hook = g_engine.beforeShutdown.rbegin(); hook != g_engine.beforeShutdown.rend(); ++hook)
            (*hook)();
        // The scene manager may belong to a root made elsewhere, so the test is for any live root,
        // not for g_engine.root. With no root left the pointer is not used.
        if (g_engine.sceneManager && Ogre::Root::getSingletonPtr())
            Ogre::Root::getSingleton().destroySceneManager(g_engine.sceneManager);
        // The order matters. The texture manager unregisters itself from the resource group
        // manager, which the root owns, so it goes before the root. The root releases meshes and
        // their buffers as it goes, so the buffer manager outlasts it, and the log goes last
        // because the others still write to it.
        if (g_engine.root)
        {
            delete g_engine.textures;
            delete g_engine.root;
            delete g_engine.buffers;
            delete g_engine.log;
        }
        // Drops the hooks and the pointers to deleted objects, so a second TearDown finds nothing
        // to delete.
        g_engine = Engine();
    }
};

// Registers during static initialisation, before the tests run. Google Test takes ownership of the
// environment, so nothing here deletes it.
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);
} // namespace

Ogre::Root& Root()
{
    if (!Ogre::Root::getSingletonPtr())
    {
        // Made before the root, which would otherwise create a log manager of its own.
        g_engine.log = new Ogre::LogManager();
        g_engine.log->createLog("", true, false, true); // listeners only: no console, no file
        g_engine.root = new Ogre::Root("", "", "");
        // A render system would normally bring the buffer and texture managers. Here they are made
        // by hand, and each becomes the singleton that the engine's code looks up.
        g_engine.buffers = new Ogre::DefaultHardwareBufferManager();
        g_engine.textures = new OfflineTextureManager();
        Ogre::MaterialManager::getSingleton().initialise();
    }
    return Ogre::Root::getSingleton();
}

Ogre::SceneManager* SceneManager()
{
    Ogre::Root& root = Root();
    // Created once in whichever root is current, so a root made by another fixture also gets this
    // scene manager.
    if (!g_engine.sceneManager)
        g_engine.sceneManager = root.createSceneManager();
    return g_engine.sceneManager;
}

void BeforeShutdown(std::function<void()> hook)
{
    g_engine.beforeShutdown.push_back(std::move(hook));
}

std::string MakeTempFolder(const std::string& name)
{
    return QroTest::ProgramFolder(name);
}

// Builds the triangle as a manual mesh in memory, lets Ogre's serializer export it to the folder,
// then removes it from the mesh manager.
void WriteMesh(const std::string& folder, const std::string& name)
{
    Root();
    const Ogre::String group = "QroTestManual";
    Ogre::ResourceGroupManager& rgm = Ogre::ResourceGroupManager::getSingleton();
    // The group is made by the first call and reused by later ones; false keeps it out of the
    // global resource pool.
    if (!rgm.resourceGroupExists(group))
        rgm.createResourceGroup(group, false);
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("manual_" + name, group);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = 3;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Each vertex is three floats, 12 bytes, so the three vertices take 36 bytes, exactly the size
    // of positions.
    Ogre::HardwareVertexBufferSharedPtr vbuf = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        3 * sizeof(float), 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    vbuf->writeData(0, sizeof positions, positions);
    sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);
    sub->indexData->indexCount = 3;
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 3, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    const Ogre::uint16 indices[3] = {0, 1, 2};
    sub->indexData->indexBuffer->writeData(0, sizeof indices, indices);
    // A manual mesh gets its bounds from its maker. The box spans the corners (0,0,0), (1,0,0) and
    // (0,1,0); the farthest of them lies 1 from the origin, inside the radius of 1.5.
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 0));
    mesh->_setBoundingSphereRadius(1.5f);
    mesh->load();
    Ogre::MeshSerializer().exportMesh(mesh.get(), folder + "/" + name);
    // Frees the name in the mesh manager, so the same mesh can be written again.
    Ogre::MeshManager::getSingleton().remove(mesh->getHandle());
}
} // namespace OgreWiiTest
