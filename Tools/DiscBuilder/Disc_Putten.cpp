// The minigolf's folder "Data/Putten": the scene with the four tracks and their holes, the ball,
// the hitting place, the putter, the seats and the cameras; the meshes and a material script.
// Its sounds, movie and controller files are rows of the audio, movie and input writers. Every
// hole lies ahead of the ball (+x) and well inside the aim range from every start position.
#include "DiscBuilder.h"
#include "DiscSceneText.h"

#include <string>

namespace
{
using namespace DiscBuilder;

const char* const PUTTEN_FOLDER = "/Data/Putten";
const char* const PUTTEN_TRACK_MESH = "putten_bahn.mesh";
const char* const PUTTEN_BALL_MESH = "putten_golfball.mesh";
const char* const PUTTEN_PUTTER_MESH = "putten_putter.mesh";
const char* const PUTTEN_MARKER_MESH = "putten_marker.mesh";

// The holes of tracks 1 to 4 (x, z), the ball starting at the origin shifted by up to 100 in z.
const float PUTTEN_HOLES[4][2] = {{700.0f, 0.0f}, {650.0f, 120.0f}, {800.0f, -120.0f}, {600.0f, 60.0f}};

std::string PuttenScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    for (int i = 1; i <= 4; ++i)
    {
        const float x = PUTTEN_HOLES[i - 1][0], z = PUTTEN_HOLES[i - 1][1];
        text += EntityNode(Numbered("putten_bahn_%i", i), PUTTEN_TRACK_MESH, 0, 0, 0);
        text += EmptyNode(Numbered("goal_pos_bahn_%i", i), x, 0, z);
        text += EmptyNode(Numbered("minigame_cam_04_%i", i), x - 120, 90, z + 60);
    }
    text += EntityNode("putten_golfball", PUTTEN_BALL_MESH, 0, 0, 0);
    text += EntityNode("char_pos_player_hit", PUTTEN_MARKER_MESH, -30, 0, 0);
    text += EntityNode("putten_putter", PUTTEN_PUTTER_MESH, -20, 0, 10);
    // The aim view, the ball's follower, the default view and the game's view.
    text += EmptyNode("minigame_cam_02", -120, 60, 0);
    text += EmptyNode("minigame_cam_03", -150, 80, 0);
    text += EmptyNode("minigame_cam_04", -200, 150, 150);
    text += EmptyNode("minigame_cam_05", -250, 200, 0);
    text += FrameworkCameras(PUTTEN_MARKER_MESH, 300, 400, 900);
    text += PlayerMarkers(PUTTEN_MARKER_MESH, -200, 50, 0, 300);
    return text + "    </nodes>\n</scene>\n";
}

void WritePutten(const std::string& discRoot)
{
    const std::string path = discRoot + PUTTEN_FOLDER;
    HeadlessEngine engine;
    // The tracks' common green from behind the ball to beyond the farthest hole.
    WriteBox(path, PUTTEN_TRACK_MESH, Ogre::Vector3(420, -3, 0), Ogre::Vector3(480, 3, 260), "Putten/Rasen");
    WriteBox(path, PUTTEN_BALL_MESH, Ogre::Vector3(0, 2, 0), Ogre::Vector3(2), "Putten/Ball");
    WriteBox(path, PUTTEN_PUTTER_MESH, Ogre::Vector3(0, 40, 0), Ogre::Vector3(1, 40, 1), "Putten/Metall");
    WriteBox(path, PUTTEN_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "Putten/Metall");
    WriteText(path + "/Putten.material", PlainMaterials({{"Putten/Rasen", 0.2f, 0.6f, 0.2f},
                                                        {"Putten/Ball", 1.0f, 1.0f, 1.0f},
                                                        {"Putten/Metall", 0.6f, 0.6f, 0.65f}}));
    WriteText(path + "/spiel_putten.scene", PuttenScene());
}
} // namespace

QRO_DISC_WRITER("Putten", WritePutten);
