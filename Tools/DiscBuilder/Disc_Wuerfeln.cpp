// The dice game's folder "Data/Wuerfeln": the scene with both tables and their chairs, the
// seat and camera markers, the shaker cup with its skeleton and four animations, the two dice
// with the fall and face poses, and the camera flights of a throw; its meshes and skeleton;
// a material script. Its sounds, movie and controller files are rows of the audio, movie and
// input writers.
#include "DiscBuilder.h"
#include "DiscModels.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace DiscBuilder;

const char* const FOLDER = "/Data/Wuerfeln";
const char* const FURNITURE_MESH = "wuerfeln_moebel.mesh";
const char* const CUP_MESH = "wuerfeln_becher.mesh";
const char* const CUP_SKELETON = "wuerfeln_becher.skeleton";
const char* const DIE_MESH = "wuerfeln_wuerfel.mesh";

// The cup's animations and their lengths in seconds: lift, hold, one shake, throw.
struct CupAnimation
{
    const char* name;
    float seconds;
};
const CupAnimation CUP_ANIMATIONS[] = {{"anheben", 0.5f}, {"idle", 1.0f}, {"shake", 0.4f}, {"werfen", 0.9f}};

std::string DiceNumbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The die's face poses: each a still rotation showing one face up.
std::string FacePose(int face)
{
    static const float angles[6][3] = {{0, 0, 0},        {1.5708f, 0, 0},  {0, 0, 1.5708f},
                                       {0, 0, -1.5708f}, {-1.5708f, 0, 0}, {3.1416f, 0, 0}};
    std::string key;
    for (float t : {0.0f, 0.2f})
        key += "<keyframe time=\"" + std::to_string(t) + "\"><translation x=\"0\" y=\"0.9\" z=\"0.3\" />" +
               "<rotation angleX=\"" + std::to_string(angles[face - 1][0]) + "\" angleY=\"" +
               std::to_string(angles[face - 1][1]) + "\" angleZ=\"" + std::to_string(angles[face - 1][2]) +
               "\" /></keyframe>";
    return "<animation name=\"" + DiceNumbered("anim_wuerfeln_wuerfel_%i", face) +
           "\" length=\"0.2\" enable=\"false\" loop=\"false\">" + key + "</animation>";
}

std::string DiceScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    // Small table for one or two players, large table for three or four, each with its chairs.
    text += SceneEntityNode("wuerfeln_tisch_1u2", FURNITURE_MESH, 0, 0, 0);
    for (int i = 1; i <= 2; ++i)
        text += SceneEntityNode(DiceNumbered("wuerfeln_stuhl_1u2_%i", i), FURNITURE_MESH,
                                i == 1 ? -1.0f : 1.0f, 0, 1.0f);
    text += SceneEntityNode("wuerfeln_tisch_3u4", FURNITURE_MESH, 0, 0, -0.5f);
    for (int i = 1; i <= 4; ++i)
        text += SceneEntityNode(DiceNumbered("wuerfeln_stuhl_3u4_%i", i), FURNITURE_MESH, -2.25f + 1.5f * i,
                                0, 1.5f);
    // The base's player markers (large table) and the small table's seats.
    for (int i = 1; i <= 4; ++i)
    {
        text += SceneEntityNode(DiceNumbered("char_pos_player_%i", i), FURNITURE_MESH, -2.25f + 1.5f * i, 0,
                                2.0f);
        text += SceneEntityNode(DiceNumbered("char_pos_player_%i_b", i), FURNITURE_MESH, i % 2 ? -1.0f : 1.0f,
                                0, 1.5f + (i > 2 ? 1.0f : 0.0f));
    }
    // The framework's cameras: intro flight with its path marker, game view and end view.
    text += SceneEntityNode("minigame_cam_01_pfad", FURNITURE_MESH, 0, 0, 8);
    text += SceneEmptyNode("minigame_cam_01", 0, 3, 10,
                      "<animations>" + SceneMoveAnimation("anim_minigame_cam_01", 2.0f, -4, 3, 10, 0, 3, 8, false, true) +
                          "</animations>");
    text += SceneEmptyNode("minigame_cam_02", 0, 4, 8);
    text += SceneEmptyNode("minigame_cam_end", 0, 3, 6);
    // The turn result's views of each player, for the large and the small table.
    for (int i = 1; i <= 4; ++i)
    {
        text += SceneEmptyNode(DiceNumbered("minigame_cam_05_%i", i), -2.25f + 1.5f * i, 2, 5);
        text += SceneEmptyNode(DiceNumbered("minigame_cam_05_%i_b", i), i % 2 ? -1.0f : 1.0f, 2, 4);
    }
    // The camera flights of a throw: to the cup, lifting, holding, throwing.
    text += SceneEmptyNode("minigame_cam_02_wuerfeln", 0, 3, 4,
                      "<animations>" + SceneMoveAnimation("anim_minigame_cam_02", 1.0f, 0, 4, 8, 0, 3, 4, false, false) +
                          SceneMoveAnimation("anim_minigame_cam_02_anheben", 1.0f, 0, 3, 4, 0, 2.5f, 3, false, false) +
                          SceneMoveAnimation("anim_minigame_cam_02_idle", 1.0f, 0, 2.5f, 3, 0.3f, 2.5f, 3, false, true) +
                          SceneMoveAnimation("anim_minigame_cam_02_werfen", 1.0f, 0.3f, 2.5f, 3, 0, 3, 4, false, false) +
                          "</animations>");
    // The cup on the table, the die falling into it and the die lying on the table.
    text += SceneEntityNode("wuerfeln_becher", CUP_MESH, 0, 0.8f, 0);
    text += SceneEntityNode("wuerfeln_wuerfel_fallend", DIE_MESH, 0, 2.0f, 0,
                       "<animations>" + SceneMoveAnimation("anim_wuerfeln_wuerfel_fallend", 0.5f, 0, 2.0f, 0, 0, 0.9f, 0) +
                           "</animations>");
    std::string faces;
    for (int face = 1; face <= 6; ++face)
        faces += FacePose(face);
    text += SceneEntityNode("wuerfeln_wuerfel", DIE_MESH, 0, 0.9f, 0.3f, "<animations>" + faces + "</animations>");
    return text + "    </nodes>\n</scene>\n";
}

// The cup: one bone that lifts, sways, shakes and tips over in its four animations.
void WriteCup(const std::string& path)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(CUP_SKELETON, MODEL_GROUP, true);
    Ogre::Bone* bone = skeleton->createBone("becher", 0);
    skeleton->setBindingPose();
    for (const CupAnimation& a : CUP_ANIMATIONS)
    {
        Ogre::Animation* animation = skeleton->createAnimation(a.name, a.seconds);
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, bone);
        track->createNodeKeyFrame(0.0f);
        Ogre::TransformKeyFrame* middle = track->createNodeKeyFrame(a.seconds / 2);
        middle->setTranslate(Ogre::Vector3(0, 0.3f, 0));
        middle->setRotation(Ogre::Quaternion(Ogre::Degree(a.seconds * 60), Ogre::Vector3::UNIT_Z));
        track->createNodeKeyFrame(a.seconds);
    }
    ExportSkeleton(skeleton, path + "/" + CUP_SKELETON);

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(CUP_MESH, MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(Ogre::Vector3(0, 0.15f, 0), Ogre::Vector3(0.1f, 0.15f, 0.1f), vertices, indices);
    Ogre::SubMesh* sub = AddSubMesh(mesh.get(), vertices, indices, "Wuerfeln/Becher");
    mesh->setSkeletonName(CUP_SKELETON);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned>(i);
        assignment.boneIndex = 0;
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(-0.1f, 0, -0.1f, 0.1f, 0.3f, 0.1f), false);
    mesh->_setBoundingSphereRadius(0.4f);
    Export(mesh, path + "/" + CUP_MESH);
}

const char* const MATERIALS = R"(material Wuerfeln/Holz
{
    technique
    {
        pass
        {
            diffuse 0.55 0.35 0.2
        }
    }
}

material Wuerfeln/Becher
{
    technique
    {
        pass
        {
            diffuse 0.4 0.1 0.1
        }
    }
}

material Wuerfeln/Wuerfel
{
    technique
    {
        pass
        {
            diffuse 0.95 0.95 0.95
        }
    }
}
)";

void WriteWuerfeln(const std::string& discRoot)
{
    const std::string path = discRoot + FOLDER;
    HeadlessEngine engine;
    WriteBoxMesh(path, FURNITURE_MESH, Ogre::Vector3(0, 0.35f, 0), Ogre::Vector3(0.4f, 0.35f, 0.4f),
             "Wuerfeln/Holz");
    WriteBoxMesh(path, DIE_MESH, Ogre::Vector3(0, 0.03f, 0), Ogre::Vector3(0.03f), "Wuerfeln/Wuerfel");
    WriteCup(path);
    DiscBuilder::WriteText(path + "/Wuerfeln.material", MATERIALS);
    DiscBuilder::WriteText(path + "/spiel_wuerfeln.scene", DiceScene());
}
} // namespace

QRO_DISC_WRITER("Wuerfeln", WriteWuerfeln);
