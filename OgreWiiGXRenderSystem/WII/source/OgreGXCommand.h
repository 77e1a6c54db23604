// One graphics-state command of a fragment program: the processor has no shaders, so a
// program is a list of GX calls. Dynamic commands read the current parameter values from the
// lookup buffers, which the program points at its parameters before every run.
#pragma once

namespace Ogre
{
class GXCommand
{
public:
    virtual ~GXCommand() = default;
    // Issues the command's GX calls. Main thread, while drawing.
    virtual void execute() = 0;

    void setLookupBuffer(float* floatBuffer, int* intBuffer)
    {
        mpFloatBuffer = floatBuffer;
        mpIntBuffer = intBuffer;
    }

protected:
    float* mpFloatBuffer = nullptr;
    int* mpIntBuffer = nullptr;
};
} // namespace Ogre
