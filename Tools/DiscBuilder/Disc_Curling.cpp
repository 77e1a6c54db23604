// The curling game's folder "Data/Curling": the hall's scene (the ice with its middle marker,
// the house, the hack, the sheet's reference point, the template rocks, the thrower's place, the
// players' places and the cameras), its meshes, the rock materials of the nine contestants and
// the ten cursor images. Its sounds, movie and controller files are rows of the audio, movie and
// input writers.
#include "DiscBuilder.h"
#include "DiscModels.h"
#include "TplWriter.h"

#include <OgreQuaternion.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace
{
using namespace DiscBuilder;

const char* const CURLING_FOLDER = "/Data/Curling";
const char* const ICE_MESH = "curling_eis.mesh";
const char* const HOUSE_MESH = "curling_haus.mesh";
const char* const ROCK_MESH = "curling_stein.mesh";
const char* const MARKER_MESH = "curling_marker.mesh";

// World units: one unit of the sheet is 100; the sheet runs along world x from the hack (0) to
// the back wall (1980), across world z from -135 to 135; the house centre is at x 1775.
constexpr float SHEET_LENGTH = 1980.0f;
constexpr float SHEET_HALF_WIDTH = 135.0f;
constexpr float HOUSE_X = 1775.0f;
constexpr float HOUSE_RADIUS = 140.0f;
constexpr float ROCK_RADIUS = 15.0f;
// The aim camera looks straight down on the house from this height, the sheet's far end at the
// top of the picture.
constexpr float AIM_CAMERA_HEIGHT = 1200.0f;

std::string CurlingNumbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::string Rotation(const Ogre::Quaternion& q)
{
    return "<rotation qw=\"" + std::to_string(q.w) + "\" qx=\"" + std::to_string(q.x) + "\" qy=\"" +
           std::to_string(q.y) + "\" qz=\"" + std::to_string(q.z) + "\" />";
}

// A camera's orientation from the world directions of its picture's right and top.
Ogre::Quaternion Looking(const Ogre::Vector3& right, const Ogre::Vector3& up)
{
    return Ogre::Quaternion(right, up, right.crossProduct(up));
}

std::string CurlingScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    // The sheet: its reference point at the hack, the ice marking its middle, house and hack.
    text += SceneEmptyNode("bahn_pos", 0, 0, 0);
    text += SceneEntityNode("curling_bahn_eis", ICE_MESH, SHEET_LENGTH / 2, 0, 0);
    text += SceneEntityNode("curling_haus", HOUSE_MESH, HOUSE_X, 0, 0);
    text += SceneEntityNode("curling_hack", MARKER_MESH, 0, 0, 0);
    // The templates of the rocks on the sheet and in the hand, beside the sheet.
    text += SceneEntityNode("curling_stein", ROCK_MESH, -200, 0, 300);
    text += SceneEntityNode("curling_stein_fake", ROCK_MESH, -200, 0, -300);
    // The thrower's place behind the hack, and where players stand between their turns.
    text += SceneEmptyNode("char_pos_werfer", -60, 0, 0);
    for (int i = 1; i <= 4; ++i)
        text += SceneEntityNode(CurlingNumbered("char_pos_player_%i", i), MARKER_MESH, -150, 0,
                                -150.0f + 100.0f * static_cast<float>(i - 1));
    // The framework's cameras: intro flight along the sheet, game view and end view.
    const Ogre::Quaternion downTheSheet = Looking(Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_Y);
    text += SceneEntityNode("minigame_cam_01_pfad", MARKER_MESH, 0, 0, 600);
    text += SceneEmptyNode("minigame_cam_01", -400, 300, 0,
                           Rotation(downTheSheet) + "<animations>" +
                               SceneMoveAnimation("anim_minigame_cam_01", 2.0f, HOUSE_X, 400, 600, -400, 300, 0,
                                                  false, true) +
                               "</animations>");
    // Aiming: straight down on the house, the far end of the sheet at the top of the picture.
    text += SceneEmptyNode("minigame_cam_02", HOUSE_X, AIM_CAMERA_HEIGHT, 0,
                           Rotation(Looking(Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_X)));
    // Power and spin: behind the thrower, looking down the sheet.
    text += SceneEmptyNode("minigame_cam_03", -400, 200, 0, Rotation(downTheSheet));
    // The follow camera's pose relative to the thrown rock.
    text += SceneEmptyNode("minigame_cam_04", -300, 150, 0, Rotation(downTheSheet));
    text += SceneEmptyNode("minigame_cam_end", -300, 250, 400, Rotation(downTheSheet));
    return text + "    </nodes>\n</scene>\n";
}

struct RockMaterial
{
    const char* name;
    float r, g, b;
};

// By character candidate, as the game's table names them.
const RockMaterial ROCK_MATERIALS[] = {
    {"spiel_curling_stein_orange", 0.95f, 0.55f, 0.1f},  {"spiel_curling_stein_dunkelblau", 0.1f, 0.15f, 0.5f},
    {"spiel_curling_stein_braun", 0.45f, 0.3f, 0.15f},   {"spiel_curling_stein_schwarz", 0.08f, 0.08f, 0.08f},
    {"spiel_curling_stein_tuerkies", 0.2f, 0.8f, 0.85f}, {"spiel_curling_stein_dunkelgruen", 0.1f, 0.4f, 0.15f},
    {"spiel_curling_stein_rot", 0.85f, 0.1f, 0.1f},      {"spiel_curling_stein_lila", 0.55f, 0.25f, 0.7f},
    {"spiel_curling_stein_weiss", 0.95f, 0.95f, 0.95f},
};

std::string Material(const std::string& name, float r, float g, float b)
{
    char diffuse[64];
    std::snprintf(diffuse, sizeof diffuse, "%.2f %.2f %.2f", r, g, b);
    return "material " + name + "\n{\n    technique\n    {\n        pass\n        {\n            diffuse " + diffuse +
           "\n        }\n    }\n}\n\n";
}

struct CurlingCursor
{
    const char* file;
    uint8_t r, g, b;
};

// One per character colour, in colour order.
const CurlingCursor CURLING_CURSORS[] = {
    {"Cur_cursor_grau.psd", 140, 140, 140},    {"Cur_cursor_gruen.psd", 50, 190, 70},
    {"Cur_cursor_lila.psd", 150, 70, 190},     {"Cur_cursor_blau.psd", 40, 70, 180},
    {"Cur_cursor_tuerkies.psd", 70, 210, 230}, {"Cur_cursor_gelb.psd", 245, 225, 50},
    {"Cur_cursor_orange.psd", 250, 150, 40},   {"Cur_cursor_braun.psd", 130, 90, 50},
    {"Cur_cursor_schwarz.psd", 30, 30, 30},    {"Cur_cursor_weiss.psd", 245, 245, 245},
};

void WriteCurling(const std::string& discRoot)
{
    const std::string path = discRoot + CURLING_FOLDER;
    HeadlessEngine engine;
    WriteBoxMesh(path, ICE_MESH, Ogre::Vector3(0, -1, 0), Ogre::Vector3(SHEET_LENGTH / 2, 1, SHEET_HALF_WIDTH),
                 "Curling/Eis");
    WriteBoxMesh(path, HOUSE_MESH, Ogre::Vector3(0, -0.5f, 0), Ogre::Vector3(HOUSE_RADIUS, 0.5f, HOUSE_RADIUS),
                 "Curling/Haus");
    WriteBoxMesh(path, ROCK_MESH, Ogre::Vector3(0, 6, 0), Ogre::Vector3(ROCK_RADIUS, 6, ROCK_RADIUS),
                 "spiel_curling_stein_weiss");
    WriteBoxMesh(path, MARKER_MESH, Ogre::Vector3(0, 5, 0), Ogre::Vector3(10), "Curling/Haus");

    std::string materials = Material("Curling/Eis", 0.85f, 0.92f, 1.0f) + Material("Curling/Haus", 0.8f, 0.2f, 0.2f);
    for (const RockMaterial& m : ROCK_MATERIALS)
        materials += Material(m.name, m.r, m.g, m.b);
    WriteText(path + "/Curling.material", materials);
    WriteText(path + "/spiel_curling.scene", CurlingScene());
    for (const CurlingCursor& cursor : CURLING_CURSORS)
        WriteBytes(path + "/" + cursor.file, MakeCursorTpl(cursor.r, cursor.g, cursor.b));
}
} // namespace

QRO_DISC_WRITER("Curling", WriteCurling);
