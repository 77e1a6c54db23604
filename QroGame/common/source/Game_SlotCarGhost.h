// The ghost record of a slot car: the best run's samples. Nothing records into it or replays
// from it in the race, which shows the best car itself; rewinding is all it does.
// Main thread only.
#pragma once

namespace Game
{
class SlotCarGhost
{
public:
    struct GhostData
    {
        float m_position;
        float m_time;
    };

    SlotCarGhost() {}
    virtual ~SlotCarGhost() { delete[] m_ghostData; }
    SlotCarGhost(const SlotCarGhost&) = delete;
    SlotCarGhost& operator=(const SlotCarGhost&) = delete;

    void Stop() { m_currentIndex = 0; }
    void SetFirstFrame() { m_currentIndex = 0; }
    unsigned int GetCurrentIndex() const { return m_currentIndex; }

private:
    GhostData* m_ghostData = nullptr;
    unsigned int m_size = 0;
    unsigned int m_numRecordedIndices = 0;
    unsigned int m_currentIndex = 0;
    float m_maxSpeed = 0.0f;
};
} // namespace Game
