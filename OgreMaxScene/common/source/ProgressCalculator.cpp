/*
 * Keeps a tree of progress values: leaves are moved forward by Update, while a node with children
 * recomputes its value from them on each GetProgress call. The destructor deletes the whole
 * subtree, so pointers returned by AddCalculator are valid no longer than their parent.
 */
#include "ProgressCalculator.h"

#include <algorithm>

namespace OgreMax
{
ProgressCalculator::ProgressCalculator() : progress(0), range(0) {}

ProgressCalculator::ProgressCalculator(const std::string& calculatorName)
    : name(calculatorName), progress(0), range(0)
{
}

ProgressCalculator::~ProgressCalculator()
{
    for (ProgressCalculator* child : childCalculators)
        delete child;
}

float ProgressCalculator::GetProgress()
{
    if (!childCalculators.empty())
    {
        // Children count equally whatever their ranges: two children at 1 and 0.5 give 0.5 + 0.25
        // = 0.75.
        const float weight = 1.0f / static_cast<float>(childCalculators.size());
        float sum = 0;
        for (ProgressCalculator* child : childCalculators)
            sum += weight * child->GetProgress();
        progress = sum;
    }
    else if (range == 0)
        progress = 1;
    return progress;
}

void ProgressCalculator::Update(float amount)
{
    if (range > 0)
        progress = std::min(1.0f, std::max(0.0f, progress + amount / range));
}

void ProgressCalculator::SetRange(float newRange)
{
    range = newRange;
    progress = 0;
}

ProgressCalculator* ProgressCalculator::AddCalculator(const std::string& childName)
{
    ProgressCalculator* child = new ProgressCalculator(childName);
    childCalculators.push_back(child);
    return child;
}
} // namespace OgreMax
