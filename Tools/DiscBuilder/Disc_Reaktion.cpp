// The reaction wall's folder "Data/Reaktion": the scene with the wall of 6 x 6 lamps facing the
// game's view, the players' places and the cameras; the meshes, a material script and the hit
// burst's particle template. Its sounds, movie and music are rows of the audio and movie writers.
#include "DiscBuilder.h"
#include "DiscSceneText.h"

#include <cstdio>
#include <string>

namespace
{
using namespace DiscBuilder;

const char* const REAKTION_FOLDER = "/Data/Reaktion";
const char* const REAKTION_LAMP_MESH = "reaktion_lampe.mesh";
const char* const REAKTION_WALL_MESH = "reaktion_wand.mesh";
const char* const REAKTION_MARKER_MESH = "reaktion_marker.mesh";
// Lamps 40 apart in a wall 240 wide and high, the lowest row 40 above the floor.
constexpr float REAKTION_SPACING = 40.0f;
constexpr float REAKTION_BOTTOM = 40.0f;

std::string LampName(int row, int column)
{
    char name[64];
    std::snprintf(name, sizeof name, "reaktion_feld_rot_%i_%i", row, column);
    return name;
}

std::string ReaktionScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("reaktion_wand", REAKTION_WALL_MESH, 0, 0, -5);
    // Row 1 at the top, column 1 at the left as the game's view sees the wall.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c)
            text += EntityNode(LampName(r, c), REAKTION_LAMP_MESH, REAKTION_SPACING * (static_cast<float>(c) - 3.5f),
                               REAKTION_BOTTOM + REAKTION_SPACING * static_cast<float>(6 - r), 0);
    // The game's view looks straight at the wall (down -z).
    text += EmptyNode("minigame_cam_02", 0, REAKTION_BOTTOM + 2.5f * REAKTION_SPACING, 450);
    text += FrameworkCameras(REAKTION_MARKER_MESH, 300, 200, 500);
    text += PlayerMarkers(REAKTION_MARKER_MESH, -250, 60, 0, 150);
    return text + "    </nodes>\n</scene>\n";
}

const char* const REAKTION_PARTICLES = R"(particle_system PE/reaktion
{
    material Reaktion/Funken
    particle_width 3
    particle_height 3
    quota 40
    emitter Point
    {
        emission_rate 60
        time_to_live 0.4
        velocity 60
        angle 60
        direction 0 0 1
    }
}
)";

void WriteReaktion(const std::string& discRoot)
{
    const std::string path = discRoot + REAKTION_FOLDER;
    HeadlessEngine engine;
    WriteBox(path, REAKTION_LAMP_MESH, Ogre::Vector3::ZERO, Ogre::Vector3(15, 15, 3), "Reaktion/Rot");
    WriteBox(path, REAKTION_WALL_MESH, Ogre::Vector3(0, 140, 0), Ogre::Vector3(140, 140, 2), "Reaktion/Wand");
    WriteBox(path, REAKTION_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "Reaktion/Wand");
    WriteText(path + "/Reaktion.material", PlainMaterials({{"Reaktion/Rot", 0.9f, 0.1f, 0.1f},
                                                            {"Reaktion/Wand", 0.3f, 0.3f, 0.35f},
                                                            {"Reaktion/Funken", 1.0f, 0.9f, 0.4f}}));
    WriteText(path + "/Reaktion.particle", REAKTION_PARTICLES);
    WriteText(path + "/spiel_reaktion.scene", ReaktionScene());
}
} // namespace

QRO_DISC_WRITER("Reaktion", WriteReaktion);
