// Turns two axes into a one-frame impact event: fires on the frame their summed magnitude
// rises to the threshold, and again only after it has fallen below.
#pragma once

#include "Sys_WeakPtr.h"

class Axis;

namespace Base
{
class AxisImpact
{
public:
    AxisImpact() = default;

    // Either axis may be null; it then adds nothing.
    void SetAxes(WeakPtr<Axis> _firstAxis, WeakPtr<Axis> _secondAxis);
    // In full-scale units (1.0 = one axis fully deflected).
    void SetImpactThreshold(float _threshold) { m_threshold = _threshold; }
    // 1 on the rising frame, else 0 (the time is not used).
    int Update(float _updateTime);

private:
    WeakPtr<Axis> m_firstAxis;
    WeakPtr<Axis> m_secondAxis;
    float m_threshold = 0.0f;
    float m_lastSample = 0.0f;
};
} // namespace Base
