// The sawing game's folder "Data/Saegen": the scene with the four stations ("bock_pos_1" to "_4",
// helper entities), the players' places in front of them and the cameras; the station scene
// loaded once per station with its prefix: the saw and a log of five slices, each slice with its
// skeleton and falling animation "faellt"; the meshes' materials and the sawdust's particle
// template. Its sounds, movie, music and controller files are rows of the audio, movie and input
// writers.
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

const char* const SAEGEN_FOLDER = "/Data/Saegen";
const char* const SAEGEN_MARKER_MESH = "saegen_marker.mesh";
const char* const SAEGEN_SAW_MESH = "saegen_saege.mesh";
const char* const SAEGEN_SLICE_MESH = "saegen_baumscheibe.mesh";
const char* const SAEGEN_SLICE_SKELETON = "saegen_baumscheibe.skeleton";
// The stations 120 apart along x; the slices one character step (7.389) apart along z.
constexpr float SAEGEN_STATION_SPACING = 120.0f;
constexpr float SAEGEN_SLICE_STEP = 7.389f;
constexpr float SAEGEN_FALL_SECONDS = 1.0f;

std::string SaegenScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    for (int i = 1; i <= 4; ++i)
        text += EntityNode(Numbered("bock_pos_%i", i), SAEGEN_MARKER_MESH,
                           SAEGEN_STATION_SPACING * (static_cast<float>(i) - 2.5f), 0, 0);
    // The game's view looks at all four stations from the front.
    text += EmptyNode("minigame_cam_02", 0, 150, 450);
    text += FrameworkCameras(SAEGEN_MARKER_MESH, 300, 250, 600);
    // Each player stands in front of the first slice of the station's log.
    text += PlayerMarkers(SAEGEN_MARKER_MESH, -1.5f * SAEGEN_STATION_SPACING, SAEGEN_STATION_SPACING, 0, 40);
    return text + "    </nodes>\n</scene>\n";
}

// One station: the saw and the log's five slices, slice 1 nearest the player.
std::string SaegenStationScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("saegen_saege", SAEGEN_SAW_MESH, 0, 40, 20);
    for (int i = 1; i <= 5; ++i)
        text += EntityNode(Numbered("saegen_baumscheibe_%i", i), SAEGEN_SLICE_MESH, 0, 30,
                           -SAEGEN_SLICE_STEP * static_cast<float>(i - 1));
    return text + "    </nodes>\n</scene>\n";
}

// A slice of the log: a flat box on one bone that tips over and drops in "faellt".
void WriteSaegenSlice(const std::string& path)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(SAEGEN_SLICE_SKELETON, MODEL_GROUP, true);
    Ogre::Bone* bone = skeleton->createBone("scheibe", 0);
    skeleton->setBindingPose();
    Ogre::Animation* animation = skeleton->createAnimation("faellt", SAEGEN_FALL_SECONDS);
    Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, bone);
    track->createNodeKeyFrame(0.0f);
    Ogre::TransformKeyFrame* end = track->createNodeKeyFrame(SAEGEN_FALL_SECONDS);
    end->setTranslate(Ogre::Vector3(0, -20, 0));
    end->setRotation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X));
    ExportSkeleton(skeleton, path + "/" + SAEGEN_SLICE_SKELETON);

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(SAEGEN_SLICE_MESH, MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(Ogre::Vector3::ZERO, Ogre::Vector3(15, 15, SAEGEN_SLICE_STEP / 2), vertices, indices);
    Ogre::SubMesh* sub = AddSubMesh(mesh.get(), vertices, indices, "Saegen/Holz");
    mesh->setSkeletonName(SAEGEN_SLICE_SKELETON);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = static_cast<unsigned>(i);
        assignment.boneIndex = 0;
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(-15, -35, -15, 15, 15, 15), false);
    mesh->_setBoundingSphereRadius(40.0f);
    Export(mesh, path + "/" + SAEGEN_SLICE_MESH);
}

const char* const SAEGEN_PARTICLES = R"(particle_system PE/saegen
{
    material Saegen/Spaene
    particle_width 2
    particle_height 2
    quota 30
    emitter Point
    {
        emission_rate 40
        time_to_live 0.5
        velocity 20
        angle 45
        direction 0 -1 0
    }
}
)";

void WriteSaegen(const std::string& discRoot)
{
    const std::string path = discRoot + SAEGEN_FOLDER;
    HeadlessEngine engine;
    WriteBox(path, SAEGEN_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "Saegen/Boden");
    WriteBox(path, SAEGEN_SAW_MESH, Ogre::Vector3(0, 0, 0), Ogre::Vector3(2, 6, 25), "Saegen/Saege");
    WriteSaegenSlice(path);
    WriteText(path + "/Saegen.material", PlainMaterials({{"Saegen/Boden", 0.4f, 0.35f, 0.2f},
                                                          {"Saegen/Saege", 0.7f, 0.7f, 0.75f},
                                                          {"Saegen/Holz", 0.6f, 0.45f, 0.25f},
                                                          {"Saegen/Spaene", 0.9f, 0.8f, 0.55f}}));
    WriteText(path + "/Saegen.particle", SAEGEN_PARTICLES);
    WriteText(path + "/spiel_saegen.scene", SaegenScene());
    WriteText(path + "/spiel_saegen_XRefs.scene", SaegenStationScene());
}
} // namespace

QRO_DISC_WRITER("Saegen", WriteSaegen);
