// The slot-car race's folder "Data/Miniflitzer": the scene with the track (its guide mesh, whose
// vertices the cars follow), the four cars at distinct start points on the lower straight, the
// start light, the race clock's 42 segments, the race camera and the framework's cameras; the
// meshes, the cars' ten colours and the sparks' particle template. Its sounds, movie and
// controller files are rows of the audio, movie and input writers.
#include "DiscBuilder.h"
#include "DiscSceneText.h"

#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace DiscBuilder;

const char* const MINIFLITZER_FOLDER = "/Data/Miniflitzer";
const char* const MINIFLITZER_TRACK_MESH = "miniflitzer_pfad_strecke.mesh";
const char* const MINIFLITZER_CAR_MESH = "miniflitzer_auto.mesh";
const char* const MINIFLITZER_LAMP_MESH = "miniflitzer_ampel.mesh";
const char* const MINIFLITZER_SEGMENT_MESH = "miniflitzer_segment.mesh";
const char* const MINIFLITZER_MARKER_MESH = "miniflitzer_marker.mesh";

// An oval: two straights of 600 along x joined by half circles of radius 150, as 282 points
// (70 on each straight, 71 on each curve; the curve's shorter steps rate it about 1.5). The guide
// mesh holds each point twice (the inner and the outer edge of the lane), 564 vertices.
constexpr int MINIFLITZER_STRAIGHT_POINTS = 70;
constexpr int MINIFLITZER_CURVE_POINTS = 71;
constexpr float MINIFLITZER_HALF_STRAIGHT = 300.0f;
constexpr float MINIFLITZER_RADIUS = 150.0f;
constexpr float MINIFLITZER_LANE = 8.0f;

std::vector<Ogre::Vector3> MiniflitzerTrackPoints()
{
    std::vector<Ogre::Vector3> points;
    const float pi = 3.14159265f;
    const float straightStep = 2.0f * MINIFLITZER_HALF_STRAIGHT / MINIFLITZER_STRAIGHT_POINTS;
    // Lower straight to +x, curve round +x, upper straight to -x, curve round -x.
    for (int i = 0; i < MINIFLITZER_STRAIGHT_POINTS; ++i)
        points.emplace_back(-MINIFLITZER_HALF_STRAIGHT + straightStep * i, 0.0f, MINIFLITZER_RADIUS);
    for (int i = 0; i < MINIFLITZER_CURVE_POINTS; ++i)
    {
        const float a = pi * static_cast<float>(i) / MINIFLITZER_CURVE_POINTS;
        points.emplace_back(MINIFLITZER_HALF_STRAIGHT + MINIFLITZER_RADIUS * std::sin(a), 0.0f,
                            MINIFLITZER_RADIUS * std::cos(a));
    }
    for (int i = 0; i < MINIFLITZER_STRAIGHT_POINTS; ++i)
        points.emplace_back(MINIFLITZER_HALF_STRAIGHT - straightStep * i, 0.0f, -MINIFLITZER_RADIUS);
    for (int i = 0; i < MINIFLITZER_CURVE_POINTS; ++i)
    {
        const float a = pi * static_cast<float>(i) / MINIFLITZER_CURVE_POINTS;
        points.emplace_back(-MINIFLITZER_HALF_STRAIGHT - MINIFLITZER_RADIUS * std::sin(a), 0.0f,
                            -MINIFLITZER_RADIUS * std::cos(a));
    }
    return points;
}

// The lane as a ribbon: vertex 2k on the driving line, 2k + 1 beside it. The path is read from
// the even vertices in reverse, so the mesh runs against the driving direction.
void WriteMiniflitzerTrack(const std::string& path)
{
    const std::vector<Ogre::Vector3> points = MiniflitzerTrackPoints();
    std::vector<Vertex> vertices;
    std::vector<Ogre::uint16> indices;
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k)
    {
        const Ogre::Vector3& p = points[n - 1 - k];
        const Ogre::Vector3 out = Ogre::Vector3(p.x, 0.0f, p.z).normalisedCopy() * MINIFLITZER_LANE;
        vertices.push_back({{p.x, p.y, p.z}, {0, 1, 0}, {0, 0}});
        vertices.push_back({{p.x + out.x, p.y, p.z + out.z}, {0, 1, 0}, {1, 0}});
    }
    for (size_t k = 0; k < n; ++k)
    {
        const Ogre::uint16 a = static_cast<Ogre::uint16>(2 * k);
        const Ogre::uint16 b = static_cast<Ogre::uint16>(2 * ((k + 1) % n));
        indices.insert(indices.end(), {a, static_cast<Ogre::uint16>(a + 1), b, b, static_cast<Ogre::uint16>(a + 1),
                                       static_cast<Ogre::uint16>(b + 1)});
    }
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(MINIFLITZER_TRACK_MESH, MODEL_GROUP);
    AddSubMesh(mesh.get(), vertices, indices, "Miniflitzer/Bahn");
    const float x = MINIFLITZER_HALF_STRAIGHT + MINIFLITZER_RADIUS + MINIFLITZER_LANE;
    const float z = MINIFLITZER_RADIUS + MINIFLITZER_LANE;
    mesh->_setBounds(Ogre::AxisAlignedBox(-x, -1, -z, x, 1, z), false);
    mesh->_setBoundingSphereRadius(x);
    Export(mesh, path + "/" + MINIFLITZER_TRACK_MESH);
}

std::string MiniflitzerScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    text += EntityNode("miniflitzer_pfad_strecke", MINIFLITZER_TRACK_MESH, 0, 0, 0);
    // Four distinct start points on the lower straight, 60 apart.
    for (int i = 1; i <= 4; ++i)
        text += EntityNode(Numbered("miniflitzer_auto_player_%i", i), MINIFLITZER_CAR_MESH,
                           -240.0f + 60.0f * static_cast<float>(i - 1), 0, MINIFLITZER_RADIUS);
    text += EntityNode("miniflitzer_ampel_rot_1", MINIFLITZER_LAMP_MESH, -20, 60, 200);
    text += EntityNode("miniflitzer_ampel_rot_2", MINIFLITZER_LAMP_MESH, 0, 60, 200);
    text += EntityNode("miniflitzer_ampel_gruen", MINIFLITZER_LAMP_MESH, 20, 60, 200);
    // The race clock: six digits of seven segments each, "<digit>_<segment>".
    for (int d = 1; d <= 6; ++d)
        for (char s = 'a'; s <= 'g'; ++s)
            text += EntityNode(std::to_string(d) + "_" + s, MINIFLITZER_SEGMENT_MESH, -100.0f + 40.0f * d,
                               100.0f + 3.0f * (s - 'a'), -250);
    text += EmptyNode("minigame_cam_02", 0, 600, 700);
    text += FrameworkCameras(MINIFLITZER_MARKER_MESH, 0, 400, 900);
    text += PlayerMarkers(MINIFLITZER_MARKER_MESH, -150, 100, 0, 350);
    return text + "    </nodes>\n</scene>\n";
}

const char* const MINIFLITZER_PARTICLES = R"(particle_system PE/miniflitzer
{
    material Miniflitzer/Funken
    particle_width 2
    particle_height 2
    quota 40
    emitter Point
    {
        emission_rate 60
        time_to_live 0.3
        velocity 30
        angle 60
        direction 0 1 0
    }
}
)";

void WriteMiniflitzer(const std::string& discRoot)
{
    const std::string path = discRoot + MINIFLITZER_FOLDER;
    HeadlessEngine engine;
    WriteMiniflitzerTrack(path);
    WriteBox(path, MINIFLITZER_CAR_MESH, Ogre::Vector3(0, 3, 0), Ogre::Vector3(4, 3, 8), "Miniflitzer/Auto");
    WriteBox(path, MINIFLITZER_LAMP_MESH, Ogre::Vector3::ZERO, Ogre::Vector3(5, 5, 2), "Miniflitzer/Lampe");
    WriteBox(path, MINIFLITZER_SEGMENT_MESH, Ogre::Vector3::ZERO, Ogre::Vector3(8, 1, 1), "Miniflitzer/Lampe");
    WriteBox(path, MINIFLITZER_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(10, 1, 10), "Miniflitzer/Bahn");
    WriteText(path + "/Miniflitzer.material",
              PlainMaterials({{"Miniflitzer/Bahn", 0.2f, 0.2f, 0.2f},
                              {"Miniflitzer/Auto", 0.7f, 0.7f, 0.7f},
                              {"Miniflitzer/Lampe", 0.9f, 0.2f, 0.1f},
                              {"Miniflitzer/Funken", 1.0f, 0.9f, 0.3f},
                              {"spiel_miniflitzer_wagen_braun", 0.45f, 0.3f, 0.15f},
                              {"spiel_miniflitzer_wagen_dunkelblau", 0.1f, 0.1f, 0.5f},
                              {"spiel_miniflitzer_wagen_dunkelgruen", 0.1f, 0.4f, 0.1f},
                              {"spiel_miniflitzer_wagen_gelb", 0.9f, 0.85f, 0.1f},
                              {"spiel_miniflitzer_wagen_lila", 0.5f, 0.2f, 0.6f},
                              {"spiel_miniflitzer_wagen_orange", 0.95f, 0.5f, 0.1f},
                              {"spiel_miniflitzer_wagen_rot", 0.8f, 0.1f, 0.1f},
                              {"spiel_miniflitzer_wagen_schwarz", 0.05f, 0.05f, 0.05f},
                              {"spiel_miniflitzer_wagen_tuerkies", 0.1f, 0.7f, 0.7f},
                              {"spiel_miniflitzer_wagen_weiss", 0.95f, 0.95f, 0.95f}}));
    WriteText(path + "/Miniflitzer.particle", MINIFLITZER_PARTICLES);
    WriteText(path + "/spiel_miniflitzer.scene", MiniflitzerScene());
}
} // namespace

QRO_DISC_WRITER("Miniflitzer", WriteMiniflitzer);
