/*
 * Builds scene XML and material script as plain strings, and writes simple box meshes through the
 * engine. The text helpers nest: the position element goes into the node builders, and those, with
 * the two-key animation, make up the camera and player marker blocks. They keep no state, so a
 * caller joins the pieces in document order and adds the enclosing scene and nodes elements
 * itself. Only the box writer needs a live HeadlessEngine.
 */
#include "DiscSceneText.h"

#include <OgreMeshManager.h>

#include <cstdio>
#include <vector>

namespace DiscBuilder
{
std::string Numbered(const char* format, int n)
{
    // Room for 63 characters; snprintf cuts a longer name short instead of overrunning.
    // "blackjack_karte_%02i" with 3 gives "blackjack_karte_03".
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string Position(float x, float y, float z)
{
    return "<position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" + std::to_string(z) +
           "\" />";
}

std::string Scale(float x, float y, float z)
{
    return "<scale x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" + std::to_string(z) +
           "\" />";
}

std::string EntityNode(const std::string& name, const char* mesh, float x, float y, float z, const std::string& inner)
{
    // Names go in unescaped, so they must not contain quotes, ampersands or angle brackets.
    return "        <node name=\"" + name + "\">" + Position(x, y, z) + "<entity name=\"" + name + "\" meshFile=\"" +
           mesh + "\" />" + inner + "</node>\n";
}

std::string EmptyNode(const std::string& name, float x, float y, float z, const std::string& inner)
{
    return "        <node name=\"" + name + "\">" + Position(x, y, z) + inner + "</node>\n";
}

std::string Move(const std::string& name, float seconds, float x0, float y0, float z0, float x1, float y1, float z1,
                 bool enable, bool loop)
{
    auto key = [](float t, float x, float y, float z)
    {
        return "<keyframe time=\"" + std::to_string(t) + "\"><translation x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(y) + "\" z=\"" + std::to_string(z) + "\" /></keyframe>";
    };
    // The second key sits at the full length, so the movement fills the whole animation.
    return "<animation name=\"" + name + "\" length=\"" + std::to_string(seconds) +
           "\" interpolationMode=\"linear\" enable=\"" + (enable ? "true" : "false") + "\" loop=\"" +
           (loop ? "true" : "false") + "\">" + key(0.0f, x0, y0, z0) + key(seconds, x1, y1, z1) + "</animation>";
}

std::string FrameworkCameras(const char* markerMesh, float x, float y, float z)
{
    return EntityNode("minigame_cam_01_pfad", markerMesh, x, y - 1.0f, z - 2.0f) +
           EmptyNode("minigame_cam_01", x, y, z,
                     "<animations>" + Move("anim_minigame_cam_01", 2.0f, x - 4, y, z, x, y, z - 2, false, true) +
                         "</animations>") +
           EmptyNode("minigame_cam_end", x, y - 1.0f, z - 4.0f);
}

std::string PlayerMarkers(const char* mesh, float x0, float spacing, float y, float z)
{
    std::string text;
    // Names count from 1 but offsets from 0: x0 = -90 and spacing 60 give x = -90, -30, 30 and 90.
    for (int i = 1; i <= 4; ++i)
        text += EntityNode(Numbered("char_pos_player_%i", i), mesh, x0 + spacing * static_cast<float>(i - 1), y, z);
    return text;
}

void WriteBox(const std::string& path, const char* name, const Ogre::Vector3& centre, const Ogre::Vector3& half,
              const char* material)
{
    // The mesh manager exists only while the engine does, and a name already used in the group
    // makes this call throw.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, MODEL_GROUP);
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    MakeBox(centre, half, vertices, indices);
    AddSubMesh(mesh.get(), vertices, indices, material);
    mesh->_setBounds(Ogre::AxisAlignedBox(centre - half, centre + half), false);
    // The sphere is centred on the mesh origin, not the box, hence the added centre distance.
    // Centre (0, 40, 0) and half (120, 40, 80) give about 189.7, enough for the farthest corner at
    // 164.9.
    mesh->_setBoundingSphereRadius(half.length() + centre.length());
    Export(mesh, path + "/" + name);
}

std::string PlainMaterials(std::initializer_list<PlainMaterial> materials)
{
    std::string text;
    for (const PlainMaterial& m : materials)
        text += std::string("material ") + m.name + "\n{\n    technique\n    {\n        pass\n        {\n" +
                "            diffuse " + std::to_string(m.r) + " " + std::to_string(m.g) + " " + std::to_string(m.b) +
                "\n        }\n    }\n}\n\n";
    return text;
}
} // namespace DiscBuilder
