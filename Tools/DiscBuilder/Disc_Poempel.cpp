// The plunger throw's folder "Data/Poempel": the scene with the plunger, the thrower's place, the
// three target boards with their five point zones each, the particle marker and the cameras with
// their flights; the meshes, a material script and the failed throw's particle template. Its
// sounds, movie and controller files are rows of the audio, movie and input writers.
#include "DiscBuilder.h"
#include "DiscSceneText.h"

#include <string>

namespace
{
using namespace DiscBuilder;

const char* const POEMPEL_FOLDER = "/Data/Poempel";
const char* const POEMPEL_MARKER_MESH = "poempel_marker.mesh";
const char* const POEMPEL_PLUNGER_MESH = "poempel_poempel.mesh";
const char* const POEMPEL_BOARD_MESH = "poempel_ziel.mesh";
// The plunger starts this high; every zone is centred on the boards' middle height.
constexpr float POEMPEL_THROW_HEIGHT = 100.0f;
constexpr float POEMPEL_ZONE_MIDDLE = 200.0f;

float BoardX(int target)
{
    return 700.0f + 200.0f * static_cast<float>(target);
}

// The zone of k points: 6 the whole board's height of 200, each higher zone 40 less.
float ZoneHalfHeight(int points)
{
    return 100.0f - 20.0f * static_cast<float>(points - 6);
}

std::string ZoneMesh(int points)
{
    return Numbered("poempel_zone_%i.mesh", points);
}

std::string PoempelScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("poempel_poempel", POEMPEL_PLUNGER_MESH, 0, POEMPEL_THROW_HEIGHT, 0);
    text += EntityNode("char_pos_werfer", POEMPEL_MARKER_MESH, -30, 0, 0);
    text += EmptyNode("particle_emitter_pos", 0, 0, 0);
    for (int t = 1; t <= 3; ++t)
    {
        const float x = BoardX(t);
        text += EntityNode(Numbered("poempel_ziel_%i", t), POEMPEL_BOARD_MESH, x + 10, 0, 0);
        for (int k = 6; k <= 10; ++k)
            text += EntityNode(Numbered("poempel_ziel_%i", t) + Numbered("_%i_punkte", k), ZoneMesh(k).c_str(), x,
                               POEMPEL_ZONE_MIDDLE, 0);
        const std::string shock = Numbered("anim_minigame_cam_03_%i", t);
        text += EmptyNode(Numbered("minigame_cam_03_%i", t), x - 300, 250, 150,
                          "<animations>" + Move(shock, 1.0f, x - 300, 250, 150, x - 200, 220, 100) +
                              Move(shock + "_fail", 1.0f, x - 300, 250, 150, x - 250, 120, 200) + "</animations>");
    }
    // The candidates' view, the throw's flight after the plunger and the game's view.
    text += EmptyNode("minigame_cam_02", -200, 200, 300);
    text += EmptyNode("minigame_cam_02_wurf", -150, 180, 150,
                      "<animations>" + Move("anim_minigame_cam_02", 1.5f, -150, 180, 150, 300, 200, 200) +
                          "</animations>");
    text += EmptyNode("minigame_cam_04", -300, 250, 0);
    text += FrameworkCameras(POEMPEL_MARKER_MESH, 400, 400, 900);
    text += PlayerMarkers(POEMPEL_MARKER_MESH, -250, 60, 0, 300);
    return text + "    </nodes>\n</scene>\n";
}

const char* const POEMPEL_PARTICLES = R"(particle_system PE/poempel_fail
{
    material Poempel/Funken
    particle_width 4
    particle_height 4
    quota 50
    emitter Point
    {
        emission_rate 40
        time_to_live 0.5
        velocity 50
        angle 30
        direction 0 1 0
    }
}
)";

void WritePoempel(const std::string& discRoot)
{
    const std::string path = discRoot + POEMPEL_FOLDER;
    HeadlessEngine engine;
    // 40 wide along the flight, 16 deep: the plunger's half height is 8.
    WriteBox(path, POEMPEL_PLUNGER_MESH, Ogre::Vector3::ZERO, Ogre::Vector3(20, 5, 8), "Poempel/Gummi");
    WriteBox(path, POEMPEL_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "Poempel/Holz");
    WriteBox(path, POEMPEL_BOARD_MESH, Ogre::Vector3(0, 160, 0), Ogre::Vector3(5, 160, 120), "Poempel/Holz");
    for (int k = 6; k <= 10; ++k)
        WriteBox(path, ZoneMesh(k).c_str(), Ogre::Vector3::ZERO,
                 Ogre::Vector3(1.0f + 0.5f * static_cast<float>(k - 6), ZoneHalfHeight(k), 100),
                 k == 10 ? "Poempel/Gruen" : "Poempel/Zone");
    WriteText(path + "/Poempel.material", PlainMaterials({{"Poempel/Gummi", 0.7f, 0.1f, 0.1f},
                                                          {"Poempel/Holz", 0.5f, 0.35f, 0.2f},
                                                          {"Poempel/Zone", 0.9f, 0.9f, 0.8f},
                                                          {"Poempel/Gruen", 0.2f, 0.8f, 0.2f},
                                                          {"Poempel/Funken", 1.0f, 0.8f, 0.3f}}));
    WriteText(path + "/Poempel.particle", POEMPEL_PARTICLES);
    WriteText(path + "/spiel_poempel.scene", PoempelScene());
}
} // namespace

QRO_DISC_WRITER("Poempel", WritePoempel);
