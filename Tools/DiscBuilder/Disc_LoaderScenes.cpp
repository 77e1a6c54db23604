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

void WriteLoaderScenes(const std::string& discRoot)
{
    const std::string folder = discRoot + "/Data/Studio";
    // Particle templates are global to the engine: their scripts live in a folder of their own, so that
    // registering the scene folder a second time does not define them again.
    DiscBuilder::WriteText(folder + "/Effects/studio_effects.particle", STUDIO_EFFECTS);
}
} // namespace

QRO_DISC_WRITER("Loader scenes", WriteLoaderScenes);
