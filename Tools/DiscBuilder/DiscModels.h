// Helpers of the model writers: a headless engine for the serializers, submeshes and boxes
// built in system memory, and the mesh export in the console's byte order.
#pragma once

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMesh.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>
#include <OgreVector.h>

#include <memory>
#include <string>
#include <vector>

namespace DiscBuilder
{
// The resource group in which the writers build their meshes and skeletons.
extern const char* const MODEL_GROUP;

struct Vertex
{
    float position[3];
    float normal[3];
    float uv[2];
};

// A headless engine for the serializers: no render system, buffers in system memory. One at a
// time; every mesh and skeleton built is dropped with it.
class HeadlessEngine
{
public:
    HeadlessEngine();
    ~HeadlessEngine();

private:
    std::unique_ptr<Ogre::LogManager> mLog;
    std::unique_ptr<Ogre::Root> mRoot;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> mBuffers;
};

// One submesh with its own vertices: positions, normals and texture coordinates, 16-bit indices.
Ogre::SubMesh* AddSubMesh(Ogre::Mesh* mesh, const std::vector<Vertex>& vertices,
                          const std::vector<Ogre::uint16>& indices, const std::string& material);
// An axis-aligned box of the given half extents around a centre.
void MakeBox(const Ogre::Vector3& centre, const Ogre::Vector3& half, std::vector<Vertex>& vertices,
             std::vector<Ogre::uint16>& indices);
// Write the mesh or skeleton big-endian, making the file's folders. A built resource is then
// marked loaded: the engine frees the parts of a resource only when it unloads a loaded one.
void Export(const Ogre::MeshPtr& mesh, const std::string& path);
void ExportSkeleton(const Ogre::SkeletonPtr& skeleton, const std::string& path);
// A mesh of one box, exported as `folder`/`name`.
void WriteBoxMesh(const std::string& folder, const char* name, const Ogre::Vector3& centre,
                  const Ogre::Vector3& half, const char* material);

// Scene-file text of the minigame scenes: a position element, a node holding an entity of the
// same name, and an empty node; `inner` is further XML inside the node.
std::string ScenePosition(float x, float y, float z);
std::string SceneEntityNode(const std::string& name, const char* mesh, float x, float y, float z,
                            const std::string& inner = "");
std::string SceneEmptyNode(const std::string& name, float x, float y, float z, const std::string& inner = "");
// A node animation from one position to another; `enable` is its state's start value.
std::string SceneMoveAnimation(const std::string& name, float seconds, float x0, float y0, float z0, float x1,
                               float y1, float z1, bool enable = false, bool loop = false);
} // namespace DiscBuilder
