// The bar-counter slide's folder "Data/Theke": the scene with the four counters and their end
// markers, the mug and the beer at the start marker, the distance marker and the cameras; its
// meshes and a material script. Its sounds, movie and controller files are rows of the audio,
// movie and input writers. Distances are centimetres: counter n ends 600 + 200 n from the start.
#include "DiscBuilder.h"
#include "DiscSceneText.h"

#include <string>

namespace
{
using namespace DiscBuilder;

const char* const THEKE_FOLDER = "/Data/Theke";
const char* const THEKE_MARKER_MESH = "theke_marker.mesh";
const char* const THEKE_MUG_MESH = "theke_bierkrug.mesh";
const char* const THEKE_BEER_MESH = "theke_bier.mesh";
// The counters' top, where the mug stands.
constexpr float THEKE_TOP = 100.0f;

float CounterEnd(int counter)
{
    return 600.0f + 200.0f * static_cast<float>(counter);
}

std::string CounterMesh(int counter)
{
    return Numbered("theke_tisch_%i.mesh", counter);
}

std::string ThekeScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    for (int i = 1; i <= 4; ++i)
    {
        text += EntityNode(Numbered("theke_tisch_%i", i), CounterMesh(i).c_str(), 0, 0, 0);
        text += EmptyNode(Numbered("theke_tisch_pos_end_%i", i), CounterEnd(i), THEKE_TOP, 0);
    }
    text += EmptyNode("theke_bierkrug_pos_start", 0, THEKE_TOP, 0);
    text += EntityNode("theke_bierkrug", THEKE_MUG_MESH, 0, THEKE_TOP, 0);
    text += EntityNode("theke_bier", THEKE_BEER_MESH, 0, THEKE_TOP, 0);
    text += EntityNode("theke_tisch_markierung", THEKE_MARKER_MESH, 0, THEKE_TOP, 0);
    // The pick view over the start, the default view behind the mug looking along the counter.
    text += EmptyNode("minigame_cam_02", -120, 180, 120);
    text += EmptyNode("minigame_cam_03_1", -250, 220, 0);
    text += FrameworkCameras(THEKE_MARKER_MESH, 500, 400, 900);
    text += PlayerMarkers(THEKE_MARKER_MESH, -150, 100, 0, 250);
    return text + "    </nodes>\n</scene>\n";
}

void WriteTheke(const std::string& discRoot)
{
    const std::string path = discRoot + THEKE_FOLDER;
    HeadlessEngine engine;
    for (int i = 1; i <= 4; ++i)
    {
        const float end = CounterEnd(i);
        WriteBox(path, CounterMesh(i).c_str(), Ogre::Vector3((end - 60.0f) / 2, THEKE_TOP / 2, 0),
                 Ogre::Vector3((end + 60.0f) / 2, THEKE_TOP / 2, 40), "Theke/Holz");
    }
    WriteBox(path, THEKE_MUG_MESH, Ogre::Vector3(0, 8, 0), Ogre::Vector3(6, 8, 6), "Theke/Glas");
    WriteBox(path, THEKE_BEER_MESH, Ogre::Vector3(0, 7, 0), Ogre::Vector3(5, 6, 5), "Theke/Bier");
    WriteBox(path, THEKE_MARKER_MESH, Ogre::Vector3(0, 1, 0), Ogre::Vector3(2, 1, 40), "Theke/Holz");
    WriteText(path + "/Theke.material", PlainMaterials({{"Theke/Holz", 0.45f, 0.3f, 0.15f},
                                                        {"Theke/Glas", 0.8f, 0.85f, 0.9f},
                                                        {"Theke/Bier", 0.9f, 0.7f, 0.1f}}));
    WriteText(path + "/spiel_theke.scene", ThekeScene());
}
} // namespace

QRO_DISC_WRITER("Theke", WriteTheke);
