// One node of a weighted progress tree: a leaf advances by units of its range; a node with
// children reports the mean of its children's progress.
#pragma once

#include <list>
#include <string>

namespace OgreMax
{
class ProgressCalculator
{
public:
    ProgressCalculator();
    explicit ProgressCalculator(const std::string& name);
    ProgressCalculator(const ProgressCalculator&) = delete;
    ProgressCalculator& operator=(const ProgressCalculator&) = delete;
    virtual ~ProgressCalculator();

    // 0 to 1; a leaf without range counts as complete.
    float GetProgress();
    // Advances a leaf by amount / range, kept within 0 to 1; nothing without a range.
    void Update(float amount);
    // Sets the number of units that complete the leaf and resets its progress.
    void SetRange(float range);
    // The parent keeps ownership of the new child.
    ProgressCalculator* AddCalculator(const std::string& name);

    const std::string& GetName() const { return name; }

protected:
    std::string name;
    float progress;
    float range;
    std::list<ProgressCalculator*> childCalculators;
};
} // namespace OgreMax
