// Helpers of the scene writers: the text of scene nodes, entities and node animations in the
// scene format, numbered names, and box meshes written through the headless engine.
#pragma once

#include "DiscModels.h"

#include <string>

namespace DiscBuilder
{
// `format` with one %i.
std::string Numbered(const char* format, int n);
std::string Position(float x, float y, float z);
std::string Scale(float x, float y, float z);
// A node with an entity of the same name; `inner` goes inside the node (animations, children).
std::string EntityNode(const std::string& name, const char* mesh, float x, float y, float z,
                       const std::string& inner = "");
std::string EmptyNode(const std::string& name, float x, float y, float z, const std::string& inner = "");
// A node animation from one position to another; `enable` is its state's start value.
std::string Move(const std::string& name, float seconds, float x0, float y0, float z0, float x1, float y1, float z1,
                 bool enable = false, bool loop = false);
// The framework's cameras every minigame scene has: the intro flight "minigame_cam_01" with its
// path marker and looping animation around (x, y, z), and the end view "minigame_cam_end".
std::string FrameworkCameras(const char* markerMesh, float x, float y, float z);
// The base's four player markers "char_pos_player_%i" in a row along x from (x0, y, z).
std::string PlayerMarkers(const char* mesh, float x0, float spacing, float y, float z);
// An axis-aligned box mesh of the given half extents around a centre, written to `path`/`name`.
void WriteBox(const std::string& path, const char* name, const Ogre::Vector3& centre, const Ogre::Vector3& half,
              const char* material);
// A material script of plain diffuse colours: (name, r, g, b) each.
struct PlainMaterial
{
    const char* name;
    float r, g, b;
};
std::string PlainMaterials(std::initializer_list<PlainMaterial> materials);
} // namespace DiscBuilder
