// Models of the sample disc: meshes and skeletons written by the engine's own serializers, in the
// console's byte order, with materials for them.
#include "DiscBuilder.h"
#include "DiscModels.h"

#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreKeyFrame.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreRoot.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace DiscBuilder
{
// Builds small Ogre meshes and one skeleton in memory and exports them to the disc folder, next to
// a material script and helpers that print scene XML. Geometry flows from MakeBox, which appends
// to plain vertex and index vectors, through AddSubMesh, which copies them into hardware buffers,
// to Export, which writes the file. Everything lives in one resource group that the HeadlessEngine
// constructor creates, so an engine must be alive before a mesh, skeleton or material is made.
// WriteModels runs that sequence for the studio and then copies the finished box mesh to two other
// folders.
const char* const MODEL_GROUP = "DiscModels";

HeadlessEngine::HeadlessEngine()
{
    // The log manager comes first so that Root uses it instead of making its own. The log is the
    // default one, with debugger output off and its file suppressed.
    mLog.reset(new Ogre::LogManager());
    mLog->createLog("QroMakeDisc.log", true, false, true);
    mRoot.reset(new Ogre::Root("", "", ""));
    // Keeps vertex and index buffers in system memory, so meshes can be built without a render
    // system or window.
    mBuffers.reset(new Ogre::DefaultHardwareBufferManager());
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup(MODEL_GROUP);
}

// Meshes hold buffers that belong to the buffer manager, so meshes and skeletons go first. The
// managers then fall in reverse order of their construction.
HeadlessEngine::~HeadlessEngine()
{
    Ogre::MeshManager::getSingleton().removeAll();
    Ogre::SkeletonManager::getSingleton().removeAll();
    mBuffers.reset();
    mRoot.reset();
    mLog.reset();
}

// One submesh with its own vertices: positions, normals and texture coordinates, 16-bit indices.
Ogre::SubMesh* AddSubMesh(Ogre::Mesh* mesh, const std::vector<Vertex>& vertices,
                          const std::vector<Ogre::uint16>& indices, const std::string& material)
{
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    // The serializer writes the name of a material that exists; the real one is in the material script.
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Several meshes may share a material under one engine, and creating the same name twice in a
    // group throws.
    if (!materials.resourceExists(material, MODEL_GROUP))
        materials.create(material, MODEL_GROUP);
    sub->setMaterialName(material, MODEL_GROUP);
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = vertices.size();
    Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
    // Offsets run 0 for the position, 12 for the normal and 24 for the texture coordinates, 32
    // bytes in all. Vertex must have exactly this layout, because the vector is copied as raw
    // bytes and sizeof(Vertex) is the stride.
    size_t offset = 0;
    offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    offset += decl->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    decl->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    Ogre::HardwareVertexBufferSharedPtr vbuf = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        sizeof(Vertex), vertices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    vbuf->writeData(0, vbuf->getSizeInBytes(), vertices.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, vbuf);

    // 16-bit indices can address at most 65536 vertices in one submesh.
    Ogre::HardwareIndexBufferSharedPtr ibuf = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    ibuf->writeData(0, ibuf->getSizeInBytes(), indices.data());
    sub->indexData->indexBuffer = ibuf;
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexStart = 0;
    return sub;
}

// An axis-aligned box of the given half extents around a centre.
void MakeBox(const Ogre::Vector3& centre, const Ogre::Vector3& half, std::vector<Vertex>& vertices,
             std::vector<Ogre::uint16>& indices)
{
    static const float normals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face)
    {
        const Ogre::Vector3 n(normals[face][0], normals[face][1], normals[face][2]);
        // The first tangent must be perpendicular to the normal: Y serves the two x faces, X the
        // other four. With v as n cross u, u cross v gives n again, which fixes the winding of
        // every face.
        const Ogre::Vector3 u = face < 2 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_X;
        const Ogre::Vector3 v = n.crossProduct(u);
        // Indices are offset by what the vectors already hold, so boxes can be appended to one
        // another: the first uses vertices 0 to 23, the second 24 to 47.
        const Ogre::uint16 base = static_cast<Ogre::uint16>(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            const float su = (corner & 1) ? 1.0f : -1.0f;
            const float sv = (corner & 2) ? 1.0f : -1.0f;
            // The product with half works per component. For centre (0, 0.5, 0) and half 0.5,
            // corner 0 of the +x face is (0, 0.5, 0) + (1, -1, -1) * 0.5 = (0.5, 0, -0.5), with
            // texture coordinates (0, 0).
            const Ogre::Vector3 p = centre + (n + u * su + v * sv) * half;
            vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {(su + 1) / 2, (sv + 1) / 2}});
        }
        // Corner bit 0 selects the u side and bit 1 the v side, so 0, 1, 3, 2 walks round the
        // face. Both triangles are counter-clockwise seen from outside.
        const Ogre::uint16 quad[6] = {0, 1, 3, 0, 3, 2};
        for (Ogre::uint16 i : quad)
            indices.push_back(static_cast<Ogre::uint16>(base + i));
    }
}

void Export(const Ogre::MeshPtr& mesh, const std::string& path)
{
    DiscBuilder::MakeParents(path);
    Ogre::MeshSerializer().exportMesh(mesh.get(), path, Ogre::Serializer::ENDIAN_BIG);
    // With no loader attached, this only moves the manual mesh to the loaded state. Ogre skips
    // unloading for a resource that was never loaded, so without it the submeshes and their
    // buffers would not be freed on removal.
    mesh->load();
}

void ExportSkeleton(const Ogre::SkeletonPtr& skeleton, const std::string& path)
{
    DiscBuilder::MakeParents(path);
    Ogre::SkeletonSerializer().exportSkeleton(skeleton.get(), path, Ogre::SKELETON_VERSION_LATEST,
                                              Ogre::Serializer::ENDIAN_BIG);
    // Puts the manual skeleton in the loaded state for the same reason as in Export.
    skeleton->load();
}

// The name serves as both resource name and file name, so it must be unique among the meshes of
// one engine.
void WriteBoxMesh(const std::string& folder, const char* name, const Ogre::Vector3& centre,
                  const Ogre::Vector3& half, const char* material)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(centre, half, vertices, indices);
    AddSubMesh(mesh.get(), vertices, indices, material);
    mesh->_setBounds(Ogre::AxisAlignedBox(centre - half, centre + half), false);
    // The radius is measured from the mesh origin, not the box centre, and the sum is an upper
    // bound. Centre (0, 1, 0) with half (10, 1, 10) gives about 14.18 + 1 = 15.18.
    mesh->_setBoundingSphereRadius(half.length() + centre.length());
    Export(mesh, folder + "/" + name);
}

// Numbers are printed with six decimals, so 0.5 becomes 0.500000.
std::string ScenePosition(float x, float y, float z)
{
    return "<position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
           std::to_string(z) + "\" />";
}

// Node and entity share the name. Strings go in unescaped, so they must not contain XML special
// characters; inner must already be finished XML.
std::string SceneEntityNode(const std::string& name, const char* mesh, float x, float y, float z,
                            const std::string& inner)
{
    return "        <node name=\"" + name + "\">" + ScenePosition(x, y, z) + "<entity name=\"" + name +
           "\" meshFile=\"" + mesh + "\" />" + inner + "</node>\n";
}

std::string SceneEmptyNode(const std::string& name, float x, float y, float z, const std::string& inner)
{
    return "        <node name=\"" + name + "\">" + ScenePosition(x, y, z) + inner + "</node>\n";
}

std::string SceneMoveAnimation(const std::string& name, float seconds, float x0, float y0, float z0, float x1,
                               float y1, float z1, bool enable, bool loop)
{
    auto key = [](float t, float x, float y, float z)
    {
        return "<keyframe time=\"" + std::to_string(t) + "\"><translation x=\"" + std::to_string(x) +
               "\" y=\"" + std::to_string(y) + "\" z=\"" + std::to_string(z) + "\" /></keyframe>";
    };
    return "<animation name=\"" + name + "\" length=\"" + std::to_string(seconds) +
           "\" interpolationMode=\"linear\" enable=\"" + (enable ? "true" : "false") + "\" loop=\"" +
           (loop ? "true" : "false") + "\">" + key(0.0f, x0, y0, z0) + key(seconds, x1, y1, z1) + "</animation>";
}
} // namespace DiscBuilder

namespace
{
using namespace DiscBuilder;

// "studio_box.mesh": a unit box (submesh 0) standing on a floor quad (submesh 1), no skeleton.
void WriteStudioBox(const std::string& folder)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("studio_box.mesh", MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(0.5f), vertices, indices);
    AddSubMesh(mesh.get(), vertices, indices, "Studio/Wall");
    const std::vector<Vertex> floor = {{{-1, 0, -1}, {0, 1, 0}, {0, 0}},
                                       {{1, 0, -1}, {0, 1, 0}, {1, 0}},
                                       {{-1, 0, 1}, {0, 1, 0}, {0, 1}},
                                       {{1, 0, 1}, {0, 1, 0}, {1, 1}}};
    // The floor has its own vertices, so its indices start at 0 again. This order makes both
    // triangles face up, matching the +y normals.
    AddSubMesh(mesh.get(), floor, {0, 2, 1, 1, 2, 3}, "Studio/Floor");
    mesh->_setBounds(Ogre::AxisAlignedBox(-1, 0, -1, 1, 1, 1), false);
    // Covers the farthest corner, a floor corner at about 1.41 from the origin.
    mesh->_setBoundingSphereRadius(1.5f);
    Export(mesh, folder + "/studio_box.mesh");
}

// "morlock.skeleton" and "morlock.mesh": a small audience figure with bones root, spine, head and
// hand_l and one animation "cheer" whose keys carry scale and values that half precision rounds.
void WriteMorlock(const std::string& folder)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("morlock.skeleton", MODEL_GROUP, true);
    // The handles 0 to 3 are what the animation tracks and the vertex assignments below refer to.
    Ogre::Bone* root = skeleton->createBone("root", 0);
    Ogre::Bone* spine = skeleton->createBone("spine", 1);
    Ogre::Bone* head = skeleton->createBone("head", 2);
    Ogre::Bone* hand = skeleton->createBone("hand_l", 3);
    root->addChild(spine);
    spine->addChild(head);
    spine->addChild(hand);
    // Positions are relative to the parent bone: the head ends up at height 1.0 and the hand at
    // (-0.4, 0.8, 0).
    spine->setPosition(0, 0.5f, 0);
    head->setPosition(0, 0.5f, 0);
    hand->setPosition(-0.4f, 0.3f, 0);
    // Must follow the positions, since it stores the current pose as the rest pose that key frames
    // are relative to.
    skeleton->setBindingPose();

    Ogre::Animation* cheer = skeleton->createAnimation("cheer", 1.0f);
    Ogre::NodeAnimationTrack* headTrack = cheer->createNodeTrack(2, head);
    // A new key holds no movement, no rotation and unit scale, so the tracks start and end in the
    // rest pose.
    headTrack->createNodeKeyFrame(0);
    Ogre::TransformKeyFrame* up = headTrack->createNodeKeyFrame(0.5f);
    up->setTranslate(Ogre::Vector3(0, 0.1f, 0));
    up->setRotation(Ogre::Quaternion(Ogre::Radian(0.3f), Ogre::Vector3::UNIT_Z));
    up->setScale(Ogre::Vector3(2, 2, 2));
    headTrack->createNodeKeyFrame(1.0f);
    Ogre::NodeAnimationTrack* handTrack = cheer->createNodeTrack(3, hand);
    handTrack->createNodeKeyFrame(0);
    // Half precision has steps of 0.5 between 512 and 1024, so 1000.3 would round to 1000.5.
    handTrack->createNodeKeyFrame(0.5f)->setTranslate(Ogre::Vector3(0, 1000.3f, 0));
    handTrack->createNodeKeyFrame(1.0f);

    ExportSkeleton(skeleton, folder + "/morlock.skeleton");

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("morlock.mesh", MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(0.25f, 0.5f, 0.15f), vertices, indices);
    MakeBox(Ogre::Vector3(0, 1.2f, 0), Ogre::Vector3(0.2f), vertices, indices);
    Ogre::SubMesh* sub = AddSubMesh(mesh.get(), vertices, indices, "Morlock/Skin");
    // Ogre looks the skeleton up by name in the mesh's group, so it has to be created there before
    // this call.
    mesh->setSkeletonName("morlock.skeleton");
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned>(i);
        // MakeBox adds 24 vertices per box, four for each of six faces, so this split depends on
        // the body box being added first.
        assignment.boneIndex = i < 24 ? 1 : 2; // body on the spine, head box on the head
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(-0.4f, 0, -0.2f, 0.4f, 1.5f, 0.2f), false);
    mesh->_setBoundingSphereRadius(1.5f);
    Export(mesh, folder + "/morlock.mesh");
}

// The names Studio/Wall, Studio/Floor and Morlock/Skin must match those given to AddSubMesh, as
// the meshes store only the name. The scroll speed of 0.25 moves the lettering through one full
// texture width every four seconds.
const char* const STUDIO_MATERIALS = R"(material bg_studio_leuchtschrift
{
    technique
    {
        pass
        {
            lighting off
            texture_unit
            {
                texture bg_studio_leuchtschrift.psd
                scroll_anim 0.25 0
            }
        }
    }
}

material Studio/Wall
{
    technique
    {
        pass
        {
            diffuse 0.6 0.6 0.7
        }
    }
}

material Studio/Floor
{
    technique
    {
        pass
        {
            diffuse 0.3 0.3 0.3
        }
    }
}

material Studio/Screen
{
    technique
    {
        pass
        {
            emissive 0.2 0.4 1.0
        }
    }
}

material Morlock/Skin
{
    technique
    {
        pass
        {
            diffuse 0.2 0.7 0.3
        }
    }
}
)";

void WriteModels(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Studio";
    // Must outlive both writers below; its destructor releases their meshes and skeleton when the
    // function ends.
    HeadlessEngine engine;
    WriteStudioBox(folder);
    WriteMorlock(folder);
    // The tests' minigame and the quiz set keep their own copies in their folders, as every
    // minigame does.
    std::ifstream box(folder + "/studio_box.mesh", std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the whole file is read and the copies
    // are byte for byte the same.
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(box), {});
    for (const char* copy : {"/Data/TestMiniGame/studio_box.mesh", "/Data/Quiz/studio_box.mesh"})
    {
        DiscBuilder::MakeParents(discRoot + copy);
        DiscBuilder::WriteBytes(discRoot + copy, bytes);
    }
    DiscBuilder::WriteText(folder + "/Studio.material", STUDIO_MATERIALS);
}
} // namespace

QRO_DISC_WRITER("Models", WriteModels);
