// Scenes of the sample disc: the studio set, the spectator tribune that the studio loads eight
// times side by side, and the race clock of the slot-car track. The studio set and the scene
// loader's own fixture together use every scene element the scene loader reads.
#include "DiscBuilder.h"
#include "TplWriter.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The studio set: scene attributes and user data, flag aliases, scene-level light and camera,
// nodes in every transform form and visibility, entities with subentity materials, buffer usages,
// custom parameters and bone attachments, spot and point lights, look and track targets, shared
// node animations, an external item, and the eight spectator anchors.
const char* const STUDIO_SCENE =
    R"(<scene formatVersion="2.0" minOgreVersion="1.6" author="QroGame" upAxis="y" unitsPerMeter="100" unitType="centimeters" id="Studio">
    <userDataReference id="studio-ref" />
    <userData>Studio set</userData>
    <resourceLocations>
        <resourceLocation name="Textures" type="FileSystem" recursive="false" />
    </resourceLocations>
    <queryFlags>
        <queryFlag name="Floor" bit="0" />
        <queryFlag name="Desk" bit="1" />
        <queryFlag name="Audience" bit="5" />
    </queryFlags>
    <visibilityFlags>
        <visibilityFlag name="Main" bit="0" />
        <visibilityFlag name="Reflection" bit="3" />
    </visibilityFlags>
    <light name="SunLight" type="Directional" castShadows="false" power="0.8">
        <colourDiffuse r="1" g="0.95" b="0.9" />
        <colourSpecular r="0.1" g="0.1" b="0.1" />
        <normal x="0" y="-1" z="0" />
    </light>
    <camera name="OverviewCamera" fov="0.9" aspectRatio="1.7778" type="perspective">
        <clipping near="0.5" far="500" />
        <position x="0" y="8" z="20" />
        <lookTarget nodeName="stage" />
    </camera>
    <nodes>
        <node name="stage" id="stage-id">
            <position x="0" y="0" z="0" />
            <userData>main stage</userData>
            <entity name="stage_box" meshFile="studio_box.mesh" castShadows="false" renderQueue="main+1" queryFlags="1" visibilityFlags="1" receiveShadows="false" renderingDistance="300" id="stage-box">
                <vertexBuffer usage="static" useShadow="false" />
                <indexBuffer usage="staticWriteOnly" />
                <subentities>
                    <subentity index="1" materialName="Studio/Screen" />
                    <subentity index="0" materialName="" />
                </subentities>
                <customParameters>
                    <customParameter id="3" x="1" y="2" z="3" w="4" />
                </customParameters>
                <noteTracks>
                    <noteTrack name="lights">
                        <note time="0.5">dim</note>
                    </noteTrack>
                </noteTracks>
            </entity>
        </node>
        <node name="desk_left" visibility="visible">
            <position x="-4" y="0" z="2" />
            <rotation axisX="0" axisY="1" axisZ="0" angle="0.5" />
            <scale x="1" y="0.8" z="1" />
            <entity meshFile="studio_box.mesh" queryFlags="2">
                <subentities>
                    <subentity index="0" materialName="" />
                    <subentity index="1" materialName="Studio/Screen" />
                </subentities>
            </entity>
        </node>
        <node name="desk_right">
            <position x="4" y="0" z="2" />
            <rotation qx="0" qy="-0.2474" qz="0" qw="0.9689" />
            <entity meshFile="studio_box.mesh" queryFlags="2" materialFile="Studio/Wall" />
        </node>
        <node name="moderator_spot">
            <position x="0" y="6" z="4" />
            <light name="ModeratorSpot" type="spot" castShadows="true">
                <lightRange inner="0.3" outer="0.6" falloff="2" />
                <lightAttenuation range="50" constant="1" linear="0.05" quadric="0" />
                <colourDiffuse r="1" g="1" b="0.8" />
            </light>
            <lookTarget nodeName="moderator">
                <localDirection x="0" y="0" z="-1" />
            </lookTarget>
        </node>
        <node name="moderator">
            <position x="0" y="0" z="1" />
            <entity name="moderator_body" meshFile="morlock.mesh">
                <boneAttachments>
                    <boneAttachment name="microphone_grip" bone="hand_l">
                        <position x="0" y="0.1" z="0" />
                        <scale x="0.1" y="0.3" z="0.1" />
                        <entity name="microphone" meshFile="studio_box.mesh" />
                    </boneAttachment>
                    <boneAttachment name="head_glow" bone="head">
                        <light name="HeadLight" type="point">
                            <lightAttenuation range="3" />
                        </light>
                    </boneAttachment>
                    <boneAttachment name="hat_anchor" bone="head">
                        <position x="0" y="0.3" z="0" />
                    </boneAttachment>
                </boneAttachments>
            </entity>
        </node>
        <node name="camera_rig">
            <animations>
                <animation name="camera_sweep" length="4" interpolationMode="Linear" rotationInterpolationMode="spherical" loop="true">
                    <keyframe time="0">
                        <translation x="0" y="3" z="10" />
                    </keyframe>
                    <keyframe time="2">
                        <translation x="6.1" y="3" z="8" />
                        <rotation angleX="0" angleY="0.7" angleZ="0" order="yxz" />
                        <scale x="2" y="2" z="2" />
                    </keyframe>
                    <keyframe time="4">
                        <translation x="0" y="3" z="10" />
                    </keyframe>
                </animation>
            </animations>
            <node name="camera_arm">
                <position x="0" y="0.5" z="0" />
                <camera name="StageCamera" fov="0.8">
                    <clipping near="0.1" />
                    <trackTarget nodeName="moderator">
                        <offset x="0" y="1.5" z="0" />
                    </trackTarget>
                </camera>
            </node>
        </node>
        <node name="screen_rig" visibility="treehidden">
            <node name="screen">
                <entity name="screen_box" meshFile="studio_box.mesh" visible="true" />
            </node>
            <trackTarget nodeName="stage" />
        </node>
        <node name="spectator_01"><position x="-10.5" y="0" z="-6" /></node>
        <node name="spectator_02"><position x="-7.5" y="0" z="-6" /></node>
        <node name="spectator_03"><position x="-4.5" y="0" z="-6" /></node>
        <node name="spectator_04"><position x="-1.5" y="0" z="-6" /></node>
        <node name="spectator_05"><position x="1.5" y="0" z="-6" /></node>
        <node name="spectator_06"><position x="4.5" y="0" z="-6" /></node>
        <node name="spectator_07"><position x="7.5" y="0" z="-6" /></node>
        <node name="spectator_08"><position x="10.5" y="0" z="-6" /></node>
        <node name="char_sel_pos_1"><position x="-2" y="0" z="3" /></node>
    </nodes>
    <externals>
        <item name="confetti_cannon" type="Effect">
            <file name="confetti.particle" />
            <position x="0" y="10" z="0" />
            <rotation angleX="1.5708" />
            <scale x="2" y="2" z="2" />
            <boundingVolume type="sphere" radius="2" />
            <userDataReference id="cannon-ref" />
            <userData>two shots</userData>
            <noteTracks>
                <noteTrack name="cues">
                    <note time="1.5">fire</note>
                    <note time="3">fire again</note>
                </noteTrack>
            </noteTracks>
        </item>
        <item name="exit_marker" type="Marker">
            <boundingVolume type="box">
                <size x="1" y="2" z="0.5" />
            </boundingVolume>
        </item>
    </externals>
</scene>
)";

// One spectator tribune, loaded by the studio eight times with the prefixes morlock0 to morlock7
// under spectator_01 to spectator_08: a whole-tribune figure "spectators_group" (hidden once the
// groups are bound) and fourteen animated groups, five pairs of arms and four clusters. Each group
// node carries the node animations "<node>_idle" and "<node>_action", the arms also
// "<node>_transition" (raising the arm, played backward to lower it).
struct SpectatorGroup
{
    const char* node;
    bool arm;
};

const SpectatorGroup SPECTATOR_GROUPS[] = {
    {"spectators_arm_1_l", true},    {"spectators_arm_1_r", true},    {"spectators_arm_2_l", true},
    {"spectators_arm_2_r", true},    {"spectators_arm_3_l", true},    {"spectators_arm_3_r", true},
    {"spectators_arm_4_l", true},    {"spectators_arm_4_r", true},    {"spectators_arm_5_l", true},
    {"spectators_arm_5_r", true},    {"spectators_cluster_a", false}, {"spectators_cluster_b", false},
    {"spectators_cluster_c", false}, {"spectators_cluster_d", false}};

// Lengths in seconds of the three kinds of group animation.
const float IDLE_LENGTH = 2.0f;
const float ACTION_LENGTH = 1.0f;
const float TRANSITION_LENGTH = 0.5f;

// A node animation moving the group from its place by `lift` in y and back (or only up, when
// `returns` is false), with linear interpolation.
std::string GroupAnimation(const std::string& name, float length, float x, float lift, bool returns)
{
    std::string text = "                <animation name=\"" + name + "\" length=\"" + std::to_string(length) +
                       "\" interpolationMode=\"linear\">\n";
    const float times[] = {0.0f, returns ? length / 2 : length, length};
    const float lifts[] = {0.0f, lift, returns ? 0.0f : lift};
    for (int k = 0; k < (returns ? 3 : 2); ++k)
        text += "                    <keyframe time=\"" + std::to_string(times[k]) + "\"><translation x=\"" +
                std::to_string(x) + "\" y=\"" + std::to_string(lifts[k]) + "\" z=\"0\" /></keyframe>\n";
    return text + "                </animation>\n";
}

std::string SpectatorsScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n"
                       "        <node name=\"spectators_group\">\n"
                       "            <entity name=\"spectators_group\" meshFile=\"morlock.mesh\" />\n"
                       "        </node>\n";
    float x = -1.3f;
    for (const SpectatorGroup& group : SPECTATOR_GROUPS)
    {
        const std::string node = group.node;
        text += "        <node name=\"" + node + "\">\n            <position x=\"" + std::to_string(x) +
                "\" y=\"0\" z=\"0\" />\n            <entity name=\"" + node +
                "_figure\" meshFile=\"morlock.mesh\" />\n            <animations>\n";
        text += GroupAnimation(node + "_idle", IDLE_LENGTH, x, 0.05f, true);
        text += GroupAnimation(node + "_action", ACTION_LENGTH, x, group.arm ? 0.4f : 0.2f, true);
        if (group.arm)
            text += GroupAnimation(node + "_transition", TRANSITION_LENGTH, x, 0.3f, false);
        text += "            </animations>\n        </node>\n";
        x += 0.2f;
    }
    return text + "    </nodes>\n</scene>\n";
}

// The race clock of the slot-car track: six seven-segment digits, every segment an entity named
// "<digit 1-6>_<segment a-g>".
std::string DigitalDisplayScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    for (int digit = 1; digit <= 6; ++digit)
        for (char segment = 'a'; segment <= 'g'; ++segment)
        {
            const std::string name = std::to_string(digit) + "_" + segment;
            text += "        <node name=\"segment_" + name + "\"><position x=\"" + std::to_string(digit) +
                    "\" y=\"" + std::to_string(segment - 'a') + "\" z=\"0\" /><entity name=\"" + name +
                    "\" meshFile=\"studio_box.mesh\" /></node>\n";
        }
    return text + "    </nodes>\n</scene>\n";
}

std::string SceneNumbered(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A node at x with an entity of the same name (a placement marker or a piece of set).
std::string MarkerNode(const std::string& name, float x, const std::string& inner = "")
{
    return "        <node name=\"" + name + "\"><position x=\"" + std::to_string(x) +
           "\" y=\"0\" z=\"0\" /><entity name=\"" + name + "\" meshFile=\"studio_box.mesh\" />" + inner +
           "</node>\n";
}

// A node animation of two keyframes that moves its node up and back.
std::string SwayAnimation(const std::string& name, float x)
{
    const std::string pos = "<translation x=\"" + std::to_string(x) + "\" y=\"";
    return "<animations><animation name=\"" + name + "\" length=\"2\" interpolationMode=\"linear\">"
           "<keyframe time=\"0\">" + pos + "0\" z=\"0\" /></keyframe>"
           "<keyframe time=\"1\">" + pos + "1\" z=\"0\" /></keyframe>"
           "<keyframe time=\"2\">" + pos + "0\" z=\"0\" /></keyframe></animation></animations>";
}

// The studio: the main-menu camera, the desks, the placement markers, the tribune anchors, the
// four spots and four minigame lights, the twelve light effects and the 23 lighting animations.
std::string StudioScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n"
                       "        <node name=\"mainmenu_cam_01\"><position x=\"0\" y=\"3\" z=\"12\" /></node>\n"
                       "        <node name=\"studio_camera\"><position x=\"0\" y=\"5\" z=\"15\" />"
                       "<camera name=\"studio_cam\" fov=\"0.9\" /></node>\n";
    float x = 0.0f;
    for (const char* name : {"Circle01", "Spielerpult_2", "Spielerpult_4", "char_pos_quizmaster_01"})
        text += MarkerNode(name, x += 1.0f);
    for (int i = 1; i <= 12; ++i)
        text += MarkerNode(SceneNumbered("char_sel_pos_%i", i), x += 1.0f);
    // The character selection's overview faces the row of places from the front, its centre on
    // the place of type 5 (unlocked from the start); the quiz master's view looks on from aside.
    text += "        <node name=\"char_selection_cam_01\"><position x=\"10\" y=\"0.8\" z=\"12\" /></node>\n"
            "        <node name=\"char_quizmaster_cam_01\"><position x=\"4\" y=\"2\" z=\"8\" /></node>\n";
    // The flight of the duel's presentation.
    text += "        <node name=\"intro_teaser_cam_01\"><position x=\"0\" y=\"4\" z=\"14\" />" +
            SwayAnimation("anim_intro_teaser_cam_01", 0.0f) + "</node>\n";
    for (int i = 1; i <= 9; ++i)
        text += MarkerNode(SceneNumbered("char_spotlight_%i", i), x += 1.0f);
    for (int i = 1; i <= 8; ++i)
        text += MarkerNode(SceneNumbered("spectator_%02i", i), 3.0f * i - 13.5f);
    for (int i = 1; i <= 4; ++i)
    {
        const std::string spot = SceneNumbered("bg_studio_Fspot_%02i", i);
        x += 1.0f;
        text += "        <node name=\"" + spot + "_node\"><position x=\"" + std::to_string(x) +
                "\" y=\"8\" z=\"0\" /><light name=\"" + spot + "\" type=\"spot\" />" +
                SwayAnimation("anim_" + spot, x) + "</node>\n";
        const std::string light = SceneNumbered("minigame_light_%02i", i);
        text += "        <node name=\"" + light + "_node\"><position x=\"" + std::to_string(x) +
                "\" y=\"9\" z=\"0\" /><light name=\"" + light + "\" type=\"point\" /></node>\n";
    }
    std::vector<std::string> effects;
    for (int i = 1; i <= 5; ++i)
        effects.push_back(SceneNumbered("fx_lichtflecken_%02i", i));
    for (int i = 1; i <= 5; ++i)
        effects.push_back(SceneNumbered("fx_lichtstrahlen_%02i", i));
    effects.push_back("fx_stage_stairs_a");
    effects.push_back("fx_stage_stairs_b");
    for (const std::string& effect : effects)
    {
        x += 1.0f;
        text += MarkerNode(effect, x, SwayAnimation("anim_" + effect, x));
    }
    for (int i : {1, 4, 5, 6, 7, 8, 11})
    {
        const std::string spot = SceneNumbered("spot_stage_%02i", i);
        x += 1.0f;
        text += "        <node name=\"" + spot + "\"><position x=\"" + std::to_string(x) +
                "\" y=\"7\" z=\"0\" />" + SwayAnimation("anim_" + spot, x) + "</node>\n";
    }
    return text + "    </nodes>\n</scene>\n";
}

// The tests' minigame: the four player positions and their alternatives, the moderator's place
// during the game, the intro camera with its animation and path marker, the game and end cameras.
std::string TestMiniGameScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    for (int i = 1; i <= 4; ++i)
    {
        text += MarkerNode(SceneNumbered("char_pos_player_%i", i), 2.0f * i);
        text += MarkerNode(SceneNumbered("char_pos_player_%i_b", i), 2.0f * i + 1.0f);
    }
    // In the minigame's scene: the finale's scene has a place of this name too.
    text += MarkerNode("char_pos_quizmaster", 0.5f);
    text += MarkerNode("minigame_cam_01_pfad", 0.0f);
    text += "        <node name=\"minigame_cam_01\"><position x=\"0\" y=\"2\" z=\"10\" />" +
            SwayAnimation("anim_minigame_cam_01", 0.0f) + "</node>\n";
    text += "        <node name=\"minigame_cam_02\"><position x=\"0\" y=\"4\" z=\"8\" /></node>\n";
    text += "        <node name=\"minigame_cam_end\"><position x=\"0\" y=\"3\" z=\"6\" /></node>\n";
    return text + "    </nodes>\n</scene>\n";
}

// The quiz set: the player positions and their alternatives, a close-up camera per position, and
// the cameras of every minigame. It loads beside the studio, whose desks it shows.
std::string QuizScene()
{
    std::string text = "<scene formatVersion=\"2.0\" minOgreVersion=\"1.7.0\" upAxis=\"y\">\n    <nodes>\n";
    for (int i = 1; i <= 4; ++i)
    {
        text += MarkerNode(SceneNumbered("char_pos_player_%i", i), 2.0f * i);
        text += MarkerNode(SceneNumbered("char_pos_player_%i_b", i), 2.0f * i + 1.0f);
        for (const char* suffix : {"", "_b"})
            text += "        <node name=\"" + SceneNumbered("minigame_cam_03_%i", i) + suffix +
                    "\"><position x=\"" + std::to_string(2.0f * i) + "\" y=\"2\" z=\"" +
                    (*suffix ? "3" : "4") + "\" /></node>\n";
    }
    text += MarkerNode("minigame_cam_01_pfad", 0.0f);
    text += "        <node name=\"minigame_cam_01\"><position x=\"0\" y=\"2\" z=\"10\" />" +
            SwayAnimation("anim_minigame_cam_01", 0.0f) + "</node>\n";
    text += "        <node name=\"minigame_cam_02\"><position x=\"0\" y=\"4\" z=\"8\" /></node>\n";
    text += "        <node name=\"minigame_cam_end\"><position x=\"0\" y=\"3\" z=\"6\" /></node>\n";
    // The sidekick's place in the buzzer quiz, and the camera on it.
    text += MarkerNode("char_pos_quizmaster", 0.5f);
    text += "        <node name=\"minigame_cam_04\"><position x=\"0.5\" y=\"2\" z=\"4\" /></node>\n";
    return text + "    </nodes>\n</scene>\n";
}

// The ticker texts: the default and one per minigame, each a band of its own colour, as texture
// palette files under their ".psd" names.
const char* const TICKERS[] = {"", "_tml", "_sti", "_wid", "_fla", "_sch", "_kop", "_buc", "_ein", "_wlw", "_mow",
                               "_fac", "_the", "_put", "_rea", "_sae", "_wue", "_min", "_kuh", "_poe", "_bja",
                               "_cur"};
constexpr uint16_t TICKER_WIDTH = 64;
constexpr uint16_t TICKER_HEIGHT = 16;

void WriteTickers(const std::string& folder)
{
    uint8_t shade = 40;
    for (const char* suffix : TICKERS)
    {
        shade = static_cast<uint8_t>(shade + 9);
        DiscBuilder::TplImage image{GX_TF_RGBA8, TICKER_WIDTH, TICKER_HEIGHT, {{}}};
        std::vector<uint8_t>& texels = image.levels[0];
        for (uint32_t y = 0; y < TICKER_HEIGHT; ++y)
            for (uint32_t x = 0; x < TICKER_WIDTH; ++x)
            {
                texels.push_back(255); // alpha, red, green, blue
                texels.push_back(static_cast<uint8_t>(x * 4));
                texels.push_back(shade);
                texels.push_back(static_cast<uint8_t>(255 - shade));
            }
        DiscBuilder::WriteBytes(folder + "/bg_studio_leuchtschrift" + suffix + ".psd", DiscBuilder::MakeTpl({image}));
    }
}

void WriteScenes(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Studio";
    // The scene loader's own fixture of every element it reads.
    DiscBuilder::WriteText(folder + "/scene_loader_studio.scene", STUDIO_SCENE);
    DiscBuilder::WriteText(folder + "/studio.scene", StudioScene());
    WriteTickers(folder);
    DiscBuilder::WriteText(discRoot + "/Data/TestMiniGame/testminigame.scene", TestMiniGameScene());
    DiscBuilder::WriteText(discRoot + "/Data/Quiz/spiel_quiz.scene", QuizScene());
    DiscBuilder::WriteText(folder + "/studio_spectators.scene", SpectatorsScene());
    DiscBuilder::WriteText(folder + "/digital_display.scene", DigitalDisplayScene());
}
} // namespace

QRO_DISC_WRITER("Scenes", WriteScenes);
