/*
 * Tests the asynchronous resource holders and object loaders against the background queue. The
 * fixture's queue has no thread: a Begin call may put a request in it, EndFrame serves what is
 * waiting, and the tests poll IsLoaded or IsUnloaded around that. The mesh files are written once
 * and stay registered, so TearDown unloads the meshes to give the next test an unloaded start. The
 * last test uses a real loader thread and waits for it while holding the engine lock.
 */
#include "Base_AsyncOgreResource.h"
#include "Base_EngineYield.h"
#include "Base_EntityLoader.h"

#include "OgreWiiEngineLock.h"
#include "OgreWiiResourceBackgroundQueue.h"
#include "OgreWiiTestRoot.h"

#include "os/os_control.h"

#include "OgreEntity.h"
#include "OgreMesh.h"
#include "OgreMeshManager.h"
#include "OgreResourceGroupManager.h"

#include <gtest/gtest.h>

#include <memory>

using Ogre::Wii::ResourceBackgroundQueue;

namespace
{
const char* const ASYNC_GROUP = "AsyncOgreResourceTest";

// Meshes in a folder of their own, registered once for the program.
void RequireMeshes()
{
    // Needs the engine root, so callers create that first. The group's existence stands for the
    // whole set-up being done.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(ASYNC_GROUP))
        return;
    const std::string folder = OgreWiiTest::MakeTempFolder("async_resource");
    OgreWiiTest::WriteMesh(folder, "first.mesh");
    OgreWiiTest::WriteMesh(folder, "second.mesh");
    groups.addResourceLocation(folder, "FileSystem", ASYNC_GROUP);
    groups.initialiseResourceGroup(ASYNC_GROUP);
}

// A threadless queue: every request is served at the end of the frame, deterministically.
class AsyncOgreResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OSControlReset();
        OgreWiiTest::Root();
        RequireMeshes();
        // Created last, when the root and the meshes exist; false asks for no loader thread.
        mQueue.reset(new ResourceBackgroundQueue(nullptr, false));
    }
    void TearDown() override
    {
        // The queue goes before the meshes are unloaded, so no request is left to act on them.
        // Passing false to unloadAll includes resources that cannot be reloaded.
        mQueue.reset();
        Ogre::MeshManager::getSingleton().unloadAll(false);
        // The hook is static and would otherwise outlast the test that installed it.
        Sys::AsyncObject::SetYieldHook(nullptr);
    }

    void EndFrame() { mQueue->_endOfFrame(); }

    static Ogre::ResourcePtr Mesh(const char* name)
    {
        return Ogre::MeshManager::getSingleton().getResourceByName(name, ASYNC_GROUP);
    }

    std::unique_ptr<ResourceBackgroundQueue> mQueue;
};
} // namespace

TEST_F(AsyncOgreResourceTest, LoadsThroughTheQueueAndIsLoadedAfterTheRequestIsServed)
{
    Base::AsyncOgreResource mesh;
    mesh.SetResource("Mesh", "first.mesh", ASYNC_GROUP);
    mesh.BeginLoad();
    EXPECT_FALSE(mesh.IsLoaded());
    ASSERT_TRUE(Mesh("first.mesh")) << "the resource object exists before the request is served";
    EXPECT_FALSE(Mesh("first.mesh")->isLoaded());
    EndFrame();
    EXPECT_TRUE(mesh.IsLoaded());
    EXPECT_TRUE(mesh.GetResource()->isLoaded());
    EXPECT_EQ(mesh.GetName(), "first.mesh");

    mesh.BeginUnload();
    EXPECT_FALSE(mesh.IsUnloaded()) << "the last holder queued the sweep";
    EndFrame();
    EXPECT_TRUE(mesh.IsUnloaded());
    EXPECT_FALSE(Mesh("first.mesh")->isLoaded());
}

TEST_F(AsyncOgreResourceTest, UnloadOfANeverLoadedResourceEndsAtTheNextPoll)
{
    Base::AsyncOgreResource mesh;
    mesh.SetResource("Mesh", "first.mesh", ASYNC_GROUP);
    // Marks the holder as loaded although the mesh never was. The unload then finds nothing to
    // sweep, queues nothing and is over at the first poll.
    mesh.SetLoaded(1);
    mesh.BeginUnload();
    EXPECT_TRUE(mesh.IsUnloaded());
    EXPECT_TRUE(mQueue->isEmpty());
}

TEST_F(AsyncOgreResourceTest, SharedResourceIsUnloadedByItsLastHolder)
{
    Base::AsyncOgreResource first, second;
    first.SetResource("Mesh", "second.mesh", ASYNC_GROUP);
    second.SetResource("Mesh", "second.mesh", ASYNC_GROUP);
    first.BeginLoad();
    second.BeginLoad();
    EndFrame();
    ASSERT_TRUE(first.IsLoaded());
    ASSERT_TRUE(second.IsLoaded());

    first.BeginUnload();
    EXPECT_TRUE(mQueue->isEmpty()) << "another holder remains: nothing queued";
    EXPECT_TRUE(first.IsUnloaded());
    // A frame is ended even though nothing is queued, to show that the first holder's unload has
    // no delayed effect on the shared mesh.
    EndFrame();
    EXPECT_TRUE(Mesh("second.mesh")->isLoaded());

    second.BeginUnload();
    EXPECT_FALSE(mQueue->isEmpty());
    EndFrame();
    EXPECT_TRUE(second.IsUnloaded());
    EXPECT_FALSE(Mesh("second.mesh")->isLoaded());
}

TEST_F(AsyncOgreResourceTest, AdoptingALoadedResourceIsLoadedAtOnce)
{
    // The qualified call picks the generic load that the mesh manager's own overload hides. It
    // loads at once, without the queue.
    Ogre::ResourcePtr loaded =
        Ogre::MeshManager::getSingleton().Ogre::ResourceManager::load("first.mesh", ASYNC_GROUP);
    Base::AsyncOgreResource mesh;
    mesh.SetResource(loaded);
    EXPECT_TRUE(mesh.IsLoaded());
    EXPECT_TRUE(mQueue->isEmpty());
    EXPECT_EQ(mesh.GetResource(), loaded);
    mesh.BeginUnload();
    EXPECT_TRUE(mesh.IsUnloaded()) << "the test still holds it";
    EXPECT_TRUE(loaded->isLoaded());
}

TEST_F(AsyncOgreResourceTest, MovableObjectIsCreatedAndDestroyedThroughTheQueue)
{
    Ogre::SceneManager* sceneManager = OgreWiiTest::SceneManager();
    Base::MovableObjectLoader loader;
    loader.Setup(sceneManager, "async entity", "Entity");
    loader.GetParams()["mesh"] = "first.mesh";
    loader.GetParams()["resourceGroup"] = ASYNC_GROUP;
    EXPECT_EQ(loader.GetMovableObject(), nullptr);
    loader.BeginLoad();
    EXPECT_FALSE(loader.IsLoaded());
    EndFrame();
    EXPECT_TRUE(loader.IsLoaded());
    Ogre::MovableObject* object = loader.GetMovableObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getMovableType(), "Entity");
    // The object is handed over unattached; placing it in the scene is left to the user.
    EXPECT_EQ(object->getParentSceneNode(), nullptr);

    loader.BeginUnload();
    EndFrame();
    EXPECT_TRUE(loader.IsUnloaded());
    EXPECT_EQ(loader.GetMovableObject(), nullptr);
    // Asks the scene manager as well, to show that the object was destroyed and not just forgotten
    // by the loader.
    EXPECT_FALSE(sceneManager->hasMovableObject("async entity", "Entity"));
}

TEST_F(AsyncOgreResourceTest, MovableObjectLoaderWithoutSceneManagerQueuesNothing)
{
    Base::MovableObjectLoader loader;
    loader.BeginLoad();
    EXPECT_TRUE(mQueue->isEmpty());
    // Without Setup the loader counts as loaded at once but has no object, so IsLoaded alone does
    // not promise one.
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_EQ(loader.GetMovableObject(), nullptr);
}

TEST_F(AsyncOgreResourceTest, MeshComponentLoaderIsLoadedInTheSameFrame)
{
    Base::MeshComponentLoader mesh;
    mesh.SetMesh("first.mesh", ASYNC_GROUP);
    mesh.BeginLoad();
    // No frame has ended yet; an AsyncOgreResource for the same mesh would still be waiting here.
    EXPECT_TRUE(mesh.IsLoaded());
    EXPECT_EQ(mesh.GetGroup(), ASYNC_GROUP);
}

TEST_F(AsyncOgreResourceTest, BlockingLoadWithoutALoaderThreadIsServedByTheWait)
{
    // No EndFrame follows, so the wait inside Load has to get the request served. The hook is
    // therefore installed first.
    Base::InstallEngineYield();
    Base::AsyncOgreResource mesh;
    mesh.SetResource("Mesh", "first.mesh", ASYNC_GROUP);
    mesh.Load();
    EXPECT_TRUE(mesh.GetResource()->isLoaded());
}

// The loader thread serves while the main thread, holding the engine lock inside a frame,
// waits in a blocking load.
TEST(AsyncOgreResourceOnLoaderThread, BlockingLoadOnTheMainThreadDoesNotDeadlock)
{
    OSControlReset();
    OgreWiiTest::Root();
    RequireMeshes();
    Base::InstallEngineYield();
    {
        // The inner block destroys the holders, the lock and then the queue, in that order, before
        // the hook is cleared.
        ResourceBackgroundQueue queue(nullptr, true);
        queue.initialise();
        // If the wait kept this level, the loader thread could not take the engine lock and Load
        // would not return.
        Ogre::Wii::EngineLock::Scope frame; // a second level, as inside a frame listener
        Base::AsyncOgreResource mesh;
        mesh.SetResource("Mesh", "second.mesh", ASYNC_GROUP);
        mesh.Load();
        EXPECT_TRUE(mesh.GetResource()->isLoaded());
        Base::MovableObjectLoader entity;
        entity.Setup(OgreWiiTest::SceneManager(), "blocking entity", "Entity");
        entity.GetParams()["mesh"] = "second.mesh";
        entity.GetParams()["resourceGroup"] = ASYNC_GROUP;
        entity.Load();
        EXPECT_NE(entity.GetMovableObject(), nullptr);
        // The entity goes first because it refers to the mesh. In the other order the mesh would
        // still have another holder and would stay loaded.
        entity.Unload();
        mesh.Unload();
        EXPECT_FALSE(
            Ogre::MeshManager::getSingleton().getResourceByName("second.mesh", ASYNC_GROUP)->isLoaded());
    }
    Sys::AsyncObject::SetYieldHook(nullptr);
}
