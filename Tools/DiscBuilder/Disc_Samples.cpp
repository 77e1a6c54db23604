// The engine-layer samples of the disc, in "Data/Samples" (a folder the game itself never
// registers): an archive file of a few members that a sample scene lists as a "Zip" location
// and takes a mesh and a material from, and a skinned figure with four weights per vertex.
#include "DiscBuilder.h"
#include "DiscModels.h"

#include "arc/arc_control.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreMeshManager.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const SAMPLES_FOLDER = "Data/Samples";

const char* const ARCHIVE_MATERIAL = R"(material Samples/Crate
{
    technique
    {
        pass
        {
            diffuse 0.7 0.5 0.3
        }
    }
}
)";

const char* const SKIN_MATERIAL = R"(material Samples/Skin
{
    technique
    {
        pass
        {
            diffuse 0.8 0.6 0.5
        }
    }
}
)";

// Lists the archive as a "Zip" location beside the scene and places one crate from it.
const char* const ARCHIVE_SCENE = R"(<scene formatVersion="2.0" upAxis="y" id="ArchiveSample">
    <resourceLocations>
        <resourceLocation name="samples.arc" type="Zip" recursive="true" />
    </resourceLocations>
    <nodes>
        <node name="crate">
            <position x="0" y="0" z="0" />
            <entity name="crate_box" meshFile="crate.mesh" />
        </node>
    </nodes>
</scene>
)";

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The serializer writes files only: the mesh goes through a scratch file outside the disc.
std::vector<uint8_t> MeshBytes(const Ogre::MeshPtr& mesh)
{
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("qro_disc_member_" + std::to_string(getpid()) + ".mesh");
    DiscBuilder::Export(mesh, scratch.string());
    std::ifstream in(scratch, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(scratch);
    return bytes;
}

void WriteArchive(const std::string& folder)
{
    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().createManual("crate.mesh", DiscBuilder::MODEL_GROUP);
    std::vector<DiscBuilder::Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    DiscBuilder::MakeBox(Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(0.5f), vertices, indices);
    DiscBuilder::AddSubMesh(mesh.get(), vertices, indices, "Samples/Crate");
    mesh->_setBounds(Ogre::AxisAlignedBox(-0.5f, 0, -0.5f, 0.5f, 1, 0.5f), false);
    mesh->_setBoundingSphereRadius(1.0f);

    const std::vector<ARCControlMember> members = {
        {"crate.mesh", MeshBytes(mesh)},
        {"Crate.material", Bytes(ARCHIVE_MATERIAL)},
        {"empty.txt", {}},
        {"notes/readme.txt", Bytes("Members of the sample archive.\n")},
    };
    DiscBuilder::WriteBytes(folder + "/samples.arc", ARCControlMakeImage(members));
    DiscBuilder::WriteText(folder + "/archive.scene", ARCHIVE_SCENE);
}

// "skinned_four.mesh" on "skinned_four.skeleton": a column of boxes, every vertex bound to all
// four bones of a chain with weights that change along the column, and one animation "bend".
void WriteSkinnedFour(const std::string& folder)
{
    const int BONES = 4;
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("skinned_four.skeleton", DiscBuilder::MODEL_GROUP, true);
    Ogre::Bone* parent = nullptr;
    for (int i = 0; i < BONES; ++i)
    {
        Ogre::Bone* bone = skeleton->createBone("bone" + std::to_string(i), static_cast<unsigned short>(i));
        if (parent)
        {
            parent->addChild(bone);
            bone->setPosition(0, 0.5f, 0);
        }
        parent = bone;
    }
    skeleton->setBindingPose();
    const float seconds = 2.0f;
    Ogre::Animation* animation = skeleton->createAnimation("bend", seconds);
    for (unsigned short i = 0; i < BONES; ++i)
    {
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(i, skeleton->getBone(i));
        track->createNodeKeyFrame(0.0f);
        Ogre::TransformKeyFrame* middle = track->createNodeKeyFrame(seconds / 2);
        middle->setRotation(Ogre::Quaternion(Ogre::Degree(20.0f + 10.0f * i), Ogre::Vector3::UNIT_Z));
        middle->setTranslate(Ogre::Vector3(0.05f * i, 0, 0));
        track->createNodeKeyFrame(seconds);
    }
    DiscBuilder::ExportSkeleton(skeleton, folder + "/skinned_four.skeleton");

    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().createManual("skinned_four.mesh", DiscBuilder::MODEL_GROUP);
    std::vector<DiscBuilder::Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    for (int i = 0; i < BONES; ++i)
        DiscBuilder::MakeBox(Ogre::Vector3(0, 0.25f + 0.5f * i, 0), Ogre::Vector3(0.2f, 0.25f, 0.2f),
                             vertices, indices);
    Ogre::SubMesh* sub = DiscBuilder::AddSubMesh(mesh.get(), vertices, indices, "Samples/Skin");
    mesh->setSkeletonName("skinned_four.skeleton");
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        // The nearest bone weighs most; the four weights sum to 1.
        const int nearest = static_cast<int>(v / 24);
        float weights[BONES];
        float sum = 0;
        for (int b = 0; b < BONES; ++b)
            sum += weights[b] = 1.0f / (1.0f + 2.0f * std::abs(b - nearest));
        for (int b = 0; b < BONES; ++b)
            sub->addBoneAssignment(Ogre::VertexBoneAssignment{
                static_cast<unsigned>(v), static_cast<unsigned short>(b), weights[b] / sum});
    }
    mesh->_setBounds(Ogre::AxisAlignedBox(-1.5f, -0.5f, -1.5f, 1.5f, 2.5f, 1.5f), false);
    mesh->_setBoundingSphereRadius(2.5f);
    DiscBuilder::Export(mesh, folder + "/skinned_four.mesh");
    DiscBuilder::WriteText(folder + "/Samples.material", SKIN_MATERIAL);
}

void WriteSamples(const std::string& discRoot)
{
    DiscBuilder::HeadlessEngine engine;
    const std::string folder = discRoot + "/" + SAMPLES_FOLDER;
    WriteArchive(folder);
    WriteSkinnedFour(folder);
}
} // namespace

QRO_DISC_WRITER("Samples", WriteSamples);
