// Checks every mesh file the engine loads, where the installed engine says nothing: its
// serializer reads a file cut short as if the missing bytes were there, and a submesh whose
// material no script defines only reaches the engine's log, which the release configuration
// drops. A file cut short fails its load with an engine exception naming it; a missing material
// is reported and the mesh loads as the engine leaves it.
#pragma once

#include <OgreDataStream.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>

namespace Ogre
{
namespace Wii
{
class MeshFileCheck : public ResourceLoadingListener, public MeshSerializerListener
{
public:
    MeshFileCheck();
    // Uninstalls itself when still installed.
    ~MeshFileCheck() override;

    // Becomes the resource group manager's loading listener and the mesh manager's serializer
    // listener (the engine holds one of each). Main thread, before the loader thread starts.
    void install();
    void uninstall();
    bool isInstalled() const { return mInstalled; }

    // Walks the file's header and top-level chunks and leaves the stream at its start. Throws the
    // engine's invalid-parameters exception naming `name` and the byte offset when a chunk runs
    // past the end. Files of serializer versions whose chunk lengths are not exact get the header
    // check only; a header the engine does not know is left to its serializer.
    static void checkChunks(const String& name, DataStream& stream);

    // Loader thread (or the main thread without one), under the engine lock.
    void resourceStreamOpened(const String& name, const String& group, Resource* resource,
                              DataStreamPtr& stream) override;
    void processMaterialName(Mesh* mesh, String* name) override;
    // Skeleton names and finished meshes are left as they are.
    void processSkeletonName(Mesh*, String*) override {}
    void processMeshCompleted(Mesh*) override {}

private:
    bool mInstalled;
};
} // namespace Wii
} // namespace Ogre
