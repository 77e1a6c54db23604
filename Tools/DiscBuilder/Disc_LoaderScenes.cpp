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

void WriteLoaderScenes(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Studio";
    // Particle templates are global to the engine: their scripts live in a folder of their own, so that
    // registering the scene folder a second time does not define them again.
    DiscBuilder::WriteText(folder + "/Effects/studio_effects.particle", STUDIO_EFFECTS);
    DiscBuilder::WriteText(folder + "/lamp.model", LAMP_MODEL);
    DiscBuilder::WriteText(folder + "/lamp_post.model", LAMP_POST_MODEL);
    DiscBuilder::WriteText(folder + "/self.model", SELF_MODEL);
    DiscBuilder::WriteText(folder + "/loop_a.model", LOOP_A_MODEL);
    DiscBuilder::WriteText(folder + "/loop_b.model", LOOP_B_MODEL);
}
} // namespace

QRO_DISC_WRITER("Loader scenes", WriteLoaderScenes);
