// Scenes of the sample disc: the studio set, the spectator tribune that the studio loads eight
// times side by side, and the race clock of the slot-car track. The studio set and the scene
// loader's own fixture together use every scene element the scene loader reads.
#include "DiscBuilder.h"

#include <string>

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

void WriteScenes(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Studio";
    DiscBuilder::WriteText(folder + "/studio.scene", STUDIO_SCENE);
    DiscBuilder::WriteText(folder + "/studio_spectators.scene", SpectatorsScene());
    DiscBuilder::WriteText(folder + "/digital_display.scene", DigitalDisplayScene());
}
} // namespace

QRO_DISC_WRITER("Scenes", WriteScenes);
