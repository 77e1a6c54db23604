// The eleven characters of the sample disc: for each a small skinned mesh with its one-bone
// skeleton, every one-animation skeleton file its animation slots name, and the contestants'
// voice banks.
#include "DiscBuilder.h"
#include "DiscModels.h"

#include "../../QroGame/common/source/Game_CharacterTable.h"

#include "audio/audio_control.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <set>
#include <string>

namespace
{
namespace Table = Game::CharacterTable;

// Every animation file holds one animation, named after the file, of 1.0, 1.5 or 2.0 seconds by
// its (first) slot, so that tests can tell lengths apart.
float AnimationSeconds(std::uint32_t slot)
{
    return 1.0f + 0.5f * static_cast<float>(slot % 3);
}
const char* const BONE_NAME = "root";

std::string Stem(const std::string& fileName)
{
    return fileName.substr(0, fileName.find('.'));
}

Ogre::SkeletonPtr MakeSkeleton(const std::string& name)
{
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(name, DiscBuilder::MODEL_GROUP, true);
    skeleton->createBone(BONE_NAME, 0);
    skeleton->setBindingPose();
    return skeleton;
}

// One bone turning and rising over the animation; the animation is named after the file so that
// all files linked into one character keep distinct animation names.
void WriteAnimation(const std::string& folder, const std::string& fileName, float seconds)
{
    Ogre::SkeletonPtr skeleton = MakeSkeleton(fileName);
    Ogre::Animation* animation = skeleton->createAnimation(Stem(fileName), seconds);
    Ogre::NodeAnimationTrack* track = animation->createNodeTrack(0, skeleton->getBone(0));
    track->createNodeKeyFrame(0.0f);
    Ogre::TransformKeyFrame* middle = track->createNodeKeyFrame(seconds / 2);
    middle->setTranslate(Ogre::Vector3(0, 0.25f, 0));
    middle->setRotation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    track->createNodeKeyFrame(seconds);
    DiscBuilder::ExportSkeleton(skeleton, folder + "/" + fileName);
}

// The hand bone the minigames hang their props on (the putter, the plunger).
const char* const HAND_BONE_NAME = "Bone01";

// "<stem>.mesh": a body box and a head box bound to the root bone of "<stem>.skeleton", which
// also has a hand bone under the root that no vertex and no animation track uses; in the
// character's own material "Characters/<stem>" (the selection darkens one character at a time).
void WriteMesh(const std::string& folder, const std::string& meshName)
{
    const std::string skeletonName = Stem(meshName) + ".skeleton";
    Ogre::SkeletonPtr skeleton = MakeSkeleton(skeletonName);
    Ogre::Bone* hand = skeleton->createBone(HAND_BONE_NAME, 1);
    skeleton->getBone(0)->addChild(hand);
    hand->setPosition(0.3f, 0.9f, 0.0f);
    skeleton->setBindingPose();
    DiscBuilder::ExportSkeleton(skeleton, folder + "/" + skeletonName);

    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(meshName, DiscBuilder::MODEL_GROUP);
    std::vector<DiscBuilder::Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    DiscBuilder::MakeBox(Ogre::Vector3(0, 0.6f, 0), Ogre::Vector3(0.25f, 0.6f, 0.15f), vertices, indices);
    DiscBuilder::MakeBox(Ogre::Vector3(0, 1.4f, 0), Ogre::Vector3(0.2f), vertices, indices);
    Ogre::SubMesh* sub = DiscBuilder::AddSubMesh(mesh.get(), vertices, indices, "Characters/" + Stem(meshName));
    mesh->setSkeletonName(skeletonName);
    for (size_t i = 0; i < vertices.size(); ++i)
        sub->addBoneAssignment(Ogre::VertexBoneAssignment{static_cast<unsigned>(i), 0, 1.0f});
    mesh->_setBounds(Ogre::AxisAlignedBox(-0.25f, 0, -0.2f, 0.25f, 1.6f, 0.2f), false);
    mesh->_setBoundingSphereRadius(1.6f);
    DiscBuilder::Export(mesh, folder + "/" + meshName);
}

// Three lose and three win speech banks, each a short tone of its own pitch.
void WriteVoices(const std::string& folder, const std::string& prefix, float pitch)
{
    for (int i = 1; i <= Table::NUM_VOICE_SOUNDS; ++i)
    {
        const float seconds = 0.25f;
        DiscBuilder::WriteBytes(
            folder + "/" + Table::VoiceFile(Table::LOSE_SOUND_FORMAT, prefix, i),
            AudioControlMakeBank({AudioControlMakeTone(16000, seconds, pitch / i, 8000)}));
        DiscBuilder::WriteBytes(
            folder + "/" + Table::VoiceFile(Table::WIN_SOUND_FORMAT, prefix, i),
            AudioControlMakeBank({AudioControlMakeTone(16000, seconds, pitch * i, 8000)}));
    }
}

std::string CharacterMaterial(const std::string& meshName)
{
    return "material Characters/" + Stem(meshName) +
           "\n{\n    technique\n    {\n        pass\n        {\n            ambient 0.5 0.5 0.5\n"
           "            diffuse 0.8 0.6 0.5\n            specular 0.2 0.2 0.2 1 10\n        }\n    }\n}\n";
}

void WriteCharacters(const std::string& discRoot)
{
    DiscBuilder::HeadlessEngine engine;
    std::string materials;
    for (std::uint32_t type = 0; type < Table::NUM_CHARACTERS; ++type)
    {
        const Table::Row& row = Table::ROWS[type];
        materials += CharacterMaterial(row.mesh);
        const std::string folder = discRoot + "/" + Table::RESOURCE_FOLDERS[Table::FOLDER_OF_TYPE[type]];
        WriteMesh(folder, row.mesh);
        std::set<std::string> written; // slots may share a file
        for (std::uint32_t slot = 0; slot < row.slots; ++slot)
        {
            const std::string file = Table::AnimationFile(type, slot);
            if (written.insert(file).second)
                WriteAnimation(folder, file, AnimationSeconds(slot));
        }
        if (row.characterClass == Table::CLASS_CANDIDATE || row.characterClass == Table::CLASS_ZARN)
            WriteVoices(folder, Table::VoicePrefix(row.mesh), 220.0f + 40.0f * type);
    }
    DiscBuilder::WriteText(discRoot + "/" + Table::RESOURCE_FOLDERS[0] + "/Characters.material",
                           materials);
}
} // namespace

QRO_DISC_WRITER("Characters", WriteCharacters);
