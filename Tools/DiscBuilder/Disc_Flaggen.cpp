// The flag quiz's folder "Data/Flaggen": the scene with the waving flag, its mesh on a two-bone
// skeleton whose animation "wehen" swings the free end, the flag's material (its texture is the
// question's picture, set by the game) and the three flag pictures that "fla.qdb" names, texture
// palette files under ".psd" names as on the console's disc. The database is a row of the quiz
// writer, the movie, music and text rows of the movie, audio and text writers.
#include "DiscBuilder.h"
#include "DiscSceneText.h"
#include "TplWriter.h"

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreMeshManager.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <string>

namespace
{
using namespace DiscBuilder;

const char* const FLAGGEN_FOLDER = "/Data/Flaggen";
const char* const FLAGGEN_MESH = "spiel_flaggen_flagge.mesh";
const char* const FLAGGEN_SKELETON = "spiel_flaggen_flagge.skeleton";
constexpr uint16_t FLAGGEN_PICTURE_WIDTH = 64;
constexpr uint16_t FLAGGEN_PICTURE_HEIGHT = 32;
// The cloth: FLAGGEN_COLUMNS x FLAGGEN_ROWS quads of 20 x 20 units, the pole side at x = 0.
constexpr int FLAGGEN_COLUMNS = 6;
constexpr int FLAGGEN_ROWS = 3;
constexpr float FLAGGEN_CELL = 20.0f;

// Three stripes, horizontal or vertical, each its own colour: made-up flags.
struct FlaggenPicture
{
    const char* file;
    bool vertical;
    uint8_t colours[3][3];
};

const FlaggenPicture FLAGGEN_PICTURES[] = {
    {"fla_flagge_00.psd", true, {{0x20, 0x40, 0xC0}, {0xF0, 0xF0, 0xF0}, {0xD0, 0x20, 0x20}}},
    {"fla_flagge_01.psd", false, {{0x10, 0x10, 0x10}, {0xD0, 0x20, 0x20}, {0xF0, 0xC0, 0x20}}},
    {"fla_flagge_02.psd", false, {{0xF0, 0xF0, 0xF0}, {0x20, 0x90, 0x40}, {0xD0, 0x20, 0x20}}},
};

std::vector<uint8_t> FlaggenImage(const FlaggenPicture& picture)
{
    TplImage image{GX_TF_RGB5A3, FLAGGEN_PICTURE_WIDTH, FLAGGEN_PICTURE_HEIGHT, {{}}};
    for (int y = 0; y < FLAGGEN_PICTURE_HEIGHT; ++y)
        for (int x = 0; x < FLAGGEN_PICTURE_WIDTH; ++x)
        {
            const int stripe = picture.vertical ? x * 3 / FLAGGEN_PICTURE_WIDTH : y * 3 / FLAGGEN_PICTURE_HEIGHT;
            const uint8_t* c = picture.colours[stripe];
            PutU16(image.levels[0], ToRGB5A3(c[0], c[1], c[2], 0xFF));
        }
    return MakeTpl({image});
}

// Bone 0 holds the pole side, bone 1 the free half; "wehen" swings bone 1 back and forth.
void WriteFlagSkeleton(const std::string& path)
{
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create(FLAGGEN_SKELETON, MODEL_GROUP, true);
    Ogre::Bone* pole = skeleton->createBone("flagge_mast", 0);
    Ogre::Bone* end = skeleton->createBone("flagge_ende", 1);
    pole->addChild(end);
    end->setPosition(FLAGGEN_CELL * FLAGGEN_COLUMNS / 2, 0, 0);
    skeleton->setBindingPose();
    const float seconds = 1.2f;
    Ogre::Animation* animation = skeleton->createAnimation("wehen", seconds);
    Ogre::NodeAnimationTrack* track = animation->createNodeTrack(1, end);
    track->createNodeKeyFrame(0.0f);
    track->createNodeKeyFrame(seconds / 4)->setRotation(Ogre::Quaternion(Ogre::Degree(20), Ogre::Vector3::UNIT_Y));
    track->createNodeKeyFrame(3 * seconds / 4)
        ->setRotation(Ogre::Quaternion(Ogre::Degree(-20), Ogre::Vector3::UNIT_Y));
    track->createNodeKeyFrame(seconds);
    ExportSkeleton(skeleton, path + "/" + FLAGGEN_SKELETON);
}

// The cloth as a grid facing the camera (+z), texture coordinates over the whole picture.
void WriteFlagMesh(const std::string& path)
{
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(FLAGGEN_MESH, MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    for (int row = 0; row <= FLAGGEN_ROWS; ++row)
        for (int column = 0; column <= FLAGGEN_COLUMNS; ++column)
        {
            const float u = static_cast<float>(column) / FLAGGEN_COLUMNS;
            const float v = static_cast<float>(row) / FLAGGEN_ROWS;
            vertices.push_back(Vertex{{column * FLAGGEN_CELL, (FLAGGEN_ROWS - row) * FLAGGEN_CELL, 0},
                                      {0, 0, 1},
                                      {u, v}});
        }
    const int stride = FLAGGEN_COLUMNS + 1;
    for (int row = 0; row < FLAGGEN_ROWS; ++row)
        for (int column = 0; column < FLAGGEN_COLUMNS; ++column)
        {
            const Ogre::uint16 a = static_cast<Ogre::uint16>(row * stride + column);
            const Ogre::uint16 b = static_cast<Ogre::uint16>(a + 1);
            const Ogre::uint16 c = static_cast<Ogre::uint16>(a + stride);
            const Ogre::uint16 d = static_cast<Ogre::uint16>(c + 1);
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    Ogre::SubMesh* sub = AddSubMesh(mesh.get(), vertices, indices, "flaggen_material");
    mesh->setSkeletonName(FLAGGEN_SKELETON);
    for (size_t i = 0; i < vertices.size(); ++i)
    {
        const int column = static_cast<int>(i) % stride;
        sub->addBoneAssignment(
            Ogre::VertexBoneAssignment{static_cast<unsigned>(i), static_cast<unsigned short>(column * 2 > FLAGGEN_COLUMNS ? 1 : 0), 1.0f});
    }
    const float width = FLAGGEN_CELL * FLAGGEN_COLUMNS;
    const float height = FLAGGEN_CELL * FLAGGEN_ROWS;
    mesh->_setBounds(Ogre::AxisAlignedBox(0, 0, -width / 2, width, height, width / 2), false);
    mesh->_setBoundingSphereRadius(width);
    Export(mesh, path + "/" + FLAGGEN_MESH);
}

// The unit's texture is the question's picture; until the first question it shows the first.
const char* const FLAGGEN_MATERIAL = R"(material flaggen_material
{
    technique
    {
        pass
        {
            cull_hardware none
            texture_unit
            {
                texture fla_flagge_00.psd
            }
        }
    }
}
)";

std::string FlaggenScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("Spiel_flaggen_flagge", FLAGGEN_MESH, -60, 120, -100);
    return text + "    </nodes>\n</scene>\n";
}

void WriteFlaggen(const std::string& discRoot)
{
    const std::string path = discRoot + FLAGGEN_FOLDER;
    for (const FlaggenPicture& picture : FLAGGEN_PICTURES)
        WriteBytes(path + "/" + picture.file, FlaggenImage(picture));
    HeadlessEngine engine;
    WriteFlagSkeleton(path);
    WriteFlagMesh(path);
    WriteText(path + "/Flaggen.material", FLAGGEN_MATERIAL);
    WriteText(path + "/spiel_flaggen.scene", FlaggenScene());
}
} // namespace

QRO_DISC_WRITER("Flaggen", WriteFlaggen);
