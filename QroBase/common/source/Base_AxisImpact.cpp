/*
 * Scales each axis deflection by VC_ONE and compares the summed magnitudes with the previous
 * call's sum.
 */
#include "Base_AxisImpact.h"

#include "VC_Axis.h"

#include <cmath>
#include <initializer_list>

namespace Base
{
void AxisImpact::SetAxes(WeakPtr<Axis> _firstAxis, WeakPtr<Axis> _secondAxis)
{
    m_firstAxis = _firstAxis;
    m_secondAxis = _secondAxis;
}

int AxisImpact::Update(float)
{
    float sum = 0.0f;
    for (const WeakPtr<Axis>& axis : {m_firstAxis, m_secondAxis})
        if (!axis.IsNull())
            sum += std::fabs(float(axis->GetDeflection()) / float(VC_ONE));
    // With a threshold of 1.5, sums of 1.2, 1.6 and 1.7 give 0, 1, 0.
    const int result = m_lastSample < m_threshold && sum >= m_threshold ? 1 : 0;
    m_lastSample = sum;
    return result;
}
} // namespace Base
