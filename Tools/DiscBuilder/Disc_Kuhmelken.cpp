// The cow milking's folder "Data/Kuhmelken": the scene with the milking seat and the cow's place
// (helper entities), the cameras on the cow and on the milking, the player markers; the cow with
// its skeleton and its idle and angry animations; the meshes' materials. Its sounds, movie and
// controller files are rows of the audio, movie and input writers.
#include "DiscBuilder.h"
#include "DiscSceneText.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <string>
#include <vector>

namespace
{
using namespace DiscBuilder;

const char* const KUHMELKEN_FOLDER = "/Data/Kuhmelken";
const char* const KUHMELKEN_MARKER_MESH = "kuhmelken_marker.mesh";
const char* const KUHMELKEN_COW_MESH = "Char_kuh.mesh";
const char* const KUHMELKEN_COW_SKELETON = "Char_kuh.skeleton";

// The cow's animations: chewing idly, and the angry toss of the head.
struct KuhmelkenAnimation
{
    const char* name;
    float seconds;
    float degrees;
};
const KuhmelkenAnimation KUHMELKEN_ANIMATIONS[] = {{"idle", 2.0f, 5.0f}, {"attraction", 1.5f, 30.0f}};

std::string KuhmelkenScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("char_pos_kuh", KUHMELKEN_MARKER_MESH, 0, 0, 0);
    text += EntityNode("char_pos_melken", KUHMELKEN_MARKER_MESH, 40, 0, 60);
    // The view of the cow and the view of the milking at her side.
    text += EmptyNode("minigame_cam_02", 0, 200, 400);
    text += EmptyNode("minigame_cam_03", 120, 100, 160);
    text += FrameworkCameras(KUHMELKEN_MARKER_MESH, 300, 300, 700);
    text += PlayerMarkers(KUHMELKEN_MARKER_MESH, -200, 80, 0, 250);
    return text + "    </nodes>\n</scene>\n";
}

// The cow: a body box on one bone that sways in both animations.
void WriteKuhmelkenCow(const std::string& path)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(KUHMELKEN_COW_SKELETON, MODEL_GROUP, true);
    Ogre::Bone* bone = skeleton->createBone("kuh", 0);
    skeleton->setBindingPose();
    for (const KuhmelkenAnimation& a : KUHMELKEN_ANIMATIONS)
    {
        Ogre::Animation* animation = skeleton->createAnimation(a.name, a.seconds);
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, bone);
        track->createNodeKeyFrame(0.0f);
        Ogre::TransformKeyFrame* middle = track->createNodeKeyFrame(a.seconds / 2);
        middle->setRotation(Ogre::Quaternion(Ogre::Degree(a.degrees), Ogre::Vector3::UNIT_Y));
        track->createNodeKeyFrame(a.seconds);
    }
    ExportSkeleton(skeleton, path + "/" + KUHMELKEN_COW_SKELETON);

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(KUHMELKEN_COW_MESH, MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(Ogre::Vector3(0, 80, 0), Ogre::Vector3(40, 40, 100), vertices, indices);
    Ogre::SubMesh* sub = AddSubMesh(mesh.get(), vertices, indices, "Kuhmelken/Kuh");
    mesh->setSkeletonName(KUHMELKEN_COW_SKELETON);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned>(i);
        assignment.boneIndex = 0;
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(-40, 40, -100, 40, 120, 100), false);
    mesh->_setBoundingSphereRadius(120.0f);
    Export(mesh, path + "/" + KUHMELKEN_COW_MESH);
}

void WriteKuhmelken(const std::string& discRoot)
{
    const std::string path = discRoot + KUHMELKEN_FOLDER;
    HeadlessEngine engine;
    WriteBox(path, KUHMELKEN_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "Kuhmelken/Boden");
    WriteKuhmelkenCow(path);
    WriteText(path + "/Kuhmelken.material",
              PlainMaterials({{"Kuhmelken/Boden", 0.5f, 0.4f, 0.2f}, {"Kuhmelken/Kuh", 0.95f, 0.95f, 0.9f}}));
    WriteText(path + "/spiel_kuhmelken.scene", KuhmelkenScene());
}
} // namespace

QRO_DISC_WRITER("Kuhmelken", WriteKuhmelken);
