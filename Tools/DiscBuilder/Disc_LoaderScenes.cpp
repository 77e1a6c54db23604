// Scenes of the sample disc that show the rest of the scene format: the environment (fog, skies,
// shadows), mirrors and cube maps, geometry batches, particles, billboards and planes, and models
// placed from ".model" files; with the broken files the loader must refuse cleanly.
#include "DiscBuilder.h"

#include <string>

namespace
{
const char* const STUDIO_EFFECTS = R"(particle_system Studio/Confetti
{
    material Studio/Screen
    particle_width 2
    particle_height 2
    quota 100
    billboard_type point

    emitter Point
    {
        emission_rate 20
        time_to_live 2
        direction 0 1 0
        velocity 10
    }

    affector LinearForce
    {
        force_vector 0 -5 0
    }
}
)";

// A desk lamp: a spotlight with the model defaults, a box for the foot, a glow billboard, a swaying
// shade on a child node and a small plane as its tray.
const char* const LAMP_MODEL = R"(<node name="lamp" id="lamp-root">
    <userData>desk lamp</userData>
    <light name="bulb" type="spot" castShadows="true"><colourDiffuse r="1" g="0.9" b="0.7" /></light>
    <entity name="foot" meshFile="studio_box.mesh" castShadows="false">
        <subentities><subentity index="0" materialName="Studio/Wall" /></subentities>
    </entity>
    <billboardSet name="glow" material="Studio/Screen" width="2" height="2">
        <billboard><position x="0" y="3" z="0" /></billboard>
    </billboardSet>
    <node name="shade">
        <position x="0" y="3" z="0" />
        <animations>
            <animation name="sway" length="2" interpolationMode="linear">
                <keyframe time="0"><translation x="0" y="3" z="0" /></keyframe>
                <keyframe time="1"><translation x="0.5" y="3" z="0" /></keyframe>
                <keyframe time="2"><translation x="0" y="3" z="0" /></keyframe>
            </animation>
        </animations>
        <plane name="tray" width="2" height="2" material="Studio/Floor"><normal x="0" y="1" z="0" /></plane>
    </node>
</node>
)";

// A lamp post: the lamp built into its top node, under a particle effect.
const char* const LAMP_POST_MODEL = R"(<node name="post">
    <entity name="pole" meshFile="studio_box.mesh" />
    <node name="top" modelName="lamp.model">
        <position x="0" y="10" z="0" />
        <particleSystem name="sparks" file="Studio/Confetti" />
    </node>
</node>
)";

// Broken models: one contains itself, two contain each other.
const char* const SELF_MODEL = R"(<node name="self"><node name="again" modelName="self.model" /></node>
)";
const char* const LOOP_A_MODEL = R"(<node name="a"><node name="toB" modelName="loop_b.model" /></node>
)";
const char* const LOOP_B_MODEL = R"(<node name="b"><node name="toA" modelName="loop_a.model" /></node>
)";

// Every environment element: linear fog, the three skies, texture shadows with a plane-optimal camera.
const char* const ENVIRONMENT_SCENE = R"(<scene formatVersion="2.0" upAxis="y" id="Environment">
    <environment>
        <fog mode="linear" linearStart="0.25" linearEnd="0.75"><colourDiffuse r="0.7" g="0.7" b="0.8" /></fog>
        <clipping near="1" far="2000" />
        <colourAmbient r="0.3" g="0.3" b="0.3" />
        <colourBackground r="0.1" g="0.1" b="0.2" />
        <skyBox material="Studio/Wall" distance="1500"><userData>box</userData></skyBox>
        <skyDome material="Studio/Screen" curvature="8" tiling="4" distance="1200" />
        <skyPlane material="Studio/Floor" planeY="-1" planeD="1000" scale="500" bow="0.5" />
        <shadows technique="textureModulative" selfShadow="false" farDistance="800" planeY="1">
            <shadowTextures size="600" count="1" offset="0.5" fadeStart="0.6" fadeEnd="0.8" />
            <colourShadow r="0.4" g="0.4" b="0.4" />
            <shadowCameraSetup type="planeoptimal" />
        </shadows>
    </environment>
    <nodes><node name="envFloor"><entity name="envBox" meshFile="studio_box.mesh" /></node></nodes>
</scene>
)";

// A mirror on the plane "X" (its movable plane reused) and a cube map around the trophy.
const char* const MIRROR_SCENE = R"(<scene formatVersion="2.0" upAxis="y" id="Mirror">
    <renderTextures>
        <renderTexture name="MirrorTexture" camera="mirrorCamera" renderObjectName="X" width="256" height="128">
            <materials><material name="Studio/Floor" technique="0" pass="0" textureUnit="0" /></materials>
            <hiddenObjects><hiddenObject name="host" /></hiddenObjects>
            <exclusiveObjects><exclusiveObject name="reflectionOnly" /></exclusiveObjects>
        </renderTexture>
        <renderTexture name="TrophyCube" camera="trophyCamera" textureType="cubic" renderObjectName="trophy"
                       width="64" height="64" />
    </renderTextures>
    <nodes>
        <node name="mirrorWall"><plane name="X" distance="0" width="200" height="100" material="Studio/Screen">
            <normal x="0" y="0" z="1" /><upVector x="0" y="1" z="0" /></plane></node>
        <node name="mirrorEye"><position x="0" y="50" z="300" /><camera name="mirrorCamera"><clipping near="1" far="1000" /></camera></node>
        <node name="trophyEye"><camera name="trophyCamera"><clipping near="1" far="500" /></camera></node>
        <node name="trophy"><position x="0" y="20" z="50" /><entity name="trophyBox" meshFile="studio_box.mesh" /></node>
        <node name="host"><entity name="hostBox" meshFile="studio_box.mesh" /></node>
        <node name="reflectionOnly"><entity name="ghostBox" meshFile="studio_box.mesh" /></node>
    </nodes>
</scene>
)";

// Rows of seats batched into static geometry.
std::string BatchScene(int seats)
{
    std::string text = R"(<scene formatVersion="2.0" upAxis="y" id="Batches">
    <staticGeometries>
        <staticGeometry name="seats" castShadows="false">
            <dimensions x="500" y="500" z="500" />
            <entities>
)";
    for (int seat = 0; seat < seats; ++seat)
        text += "                <entity meshFile=\"studio_box.mesh\"><position x=\"" + std::to_string(seat % 10 * 3) +
                "\" y=\"0\" z=\"" + std::to_string(seat / 10 * 3) + "\" /></entity>\n";
    return text + R"(            </entities>
        </staticGeometry>
    </staticGeometries>
</scene>
)";
}

// Lamps placed from model files, one of them on a post that nests the lamp.
const char* const LAMPS_SCENE = R"(<scene formatVersion="2.0" upAxis="y" id="Lamps">
    <nodes>
        <node name="deskLamp" modelName="lamp.model"><position x="-5" y="0" z="0" /></node>
        <node name="streetLamp" modelName="lamp_post.model"><position x="5" y="0" z="0" /></node>
    </nodes>
</scene>
)";

// Particles, billboards and planes.
const char* const EFFECTS_SCENE = R"(<scene formatVersion="2.0" upAxis="y" id="Effects">
    <nodes>
        <node name="confettiCannon"><particleSystem name="confetti" file="Studio/Confetti" /></node>
        <node name="lights">
            <billboardSet name="bulbs" material="Studio/Screen" width="2" height="2" poolSize="30" sort="true">
                <billboard><position x="0" y="10" z="0" /><colourDiffuse r="1" g="0" b="0" /></billboard>
                <billboard width="4" height="4"><position x="5" y="10" z="0" /></billboard>
                <billboard rotation="0.5"><texCoordRectangle left="0" top="0" right="0.5" bottom="0.5" /></billboard>
            </billboardSet>
            <billboardSet name="plainBulbs"><billboard /></billboardSet>
        </node>
        <node name="stage"><plane name="stageFloor" width="100" height="60" material="Studio/Floor" movablePlane="false">
            <normal x="0" y="1" z="0" /></plane></node>
    </nodes>
</scene>
)";

// Fixtures the loader must handle: the first loads (the engine's default material), the others fail cleanly.
const char* const NO_MATERIAL_FIXTURE =
    R"(<scene><nodes><node name="n"><billboardSet name="bare"><billboard /></billboardSet></node></nodes></scene>
)";
const char* const NO_NORMAL_FIXTURE =
    R"(<scene><nodes><node name="n"><plane name="flat" width="10" height="10" /></node></nodes></scene>
)";
const char* const SELF_MODEL_FIXTURE =
    R"(<scene><nodes><node name="n" modelName="self.model" /></nodes></scene>
)";
const char* const MISSING_MODEL_FIXTURE =
    R"(<scene><nodes><node name="n" modelName="missing.model" /></nodes></scene>
)";

void WriteLoaderScenes(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Studio";
    // Particle templates are global to the engine: their scripts live in a folder of their own, so that
    // registering the scene folder a second time does not define them again.
    DiscBuilder::WriteText(folder + "/Effects/studio_effects.particle", STUDIO_EFFECTS);
    DiscBuilder::WriteText(folder + "/studio_environment.scene", ENVIRONMENT_SCENE);
    DiscBuilder::WriteText(folder + "/studio_mirror.scene", MIRROR_SCENE);
    DiscBuilder::WriteText(folder + "/studio_batches.scene", BatchScene(50));
    DiscBuilder::WriteText(folder + "/studio_lamps.scene", LAMPS_SCENE);
    DiscBuilder::WriteText(folder + "/studio_effects.scene", EFFECTS_SCENE);
    DiscBuilder::WriteText(folder + "/fixture_no_material.scene", NO_MATERIAL_FIXTURE);
    DiscBuilder::WriteText(folder + "/fixture_no_normal.scene", NO_NORMAL_FIXTURE);
    DiscBuilder::WriteText(folder + "/fixture_self_model.scene", SELF_MODEL_FIXTURE);
    DiscBuilder::WriteText(folder + "/fixture_missing_model.scene", MISSING_MODEL_FIXTURE);
    DiscBuilder::WriteText(folder + "/lamp.model", LAMP_MODEL);
    DiscBuilder::WriteText(folder + "/lamp_post.model", LAMP_POST_MODEL);
    DiscBuilder::WriteText(folder + "/self.model", SELF_MODEL);
    DiscBuilder::WriteText(folder + "/loop_a.model", LOOP_A_MODEL);
    DiscBuilder::WriteText(folder + "/loop_b.model", LOOP_B_MODEL);
}
} // namespace

QRO_DISC_WRITER("Loader scenes", WriteLoaderScenes);
