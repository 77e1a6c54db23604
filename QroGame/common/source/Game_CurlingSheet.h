// The curling sheet: a place for drawing the ice that the simulation steps with everything
// else. The hall's scene draws the ice itself, so nothing is done here. Main thread only.
#pragma once

namespace Game
{
class CurlingSheet
{
public:
    // Nothing to set up or release: the scene holds the ice.
    void Init() {}
    void Quit() {}
    void Update() { Render(); }
    // The scene draws the ice.
    void Render() {}
};
} // namespace Game
