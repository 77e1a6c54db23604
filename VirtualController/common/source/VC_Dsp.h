// A digital axis driver: moves an axis at a set speed while one of its inputs is down, and
// optionally fades it back to rest when none is.
#pragma once

#include "VC_Axis.h"

class Dsp
{
public:
    // Any 32-bit value may come from a file; values other than these three drive nothing.
    enum DIRECTION : uint32_t
    {
        DIRECTION_POSITIVE = 0,
        DIRECTION_NEGATIVE = 1,
        DIRECTION_FADEBACK = 2
    };

    Dsp() = default;
    // Speeds are in 1/4096 of full scale per second; an add mode of 1 starts every step from the
    // axis's current deflection.
    Dsp(int32_t axisID, int32_t deflection, int32_t speed, int32_t speedFadeBack, int32_t addMode,
        int32_t numSlots)
        : m_axisID(axisID), m_deflection(deflection), m_speed(speed), m_speedFadeBack(speedFadeBack),
          m_addMode(addMode), m_numSlots(numSlots)
    {
    }

    Axis* GetAxis() const { return m_pAxis; }
    int32_t GetAxisID() const { return m_axisID; }
    int32_t GetDeflection() const { return m_deflection; }
    int32_t GetSpeed() const { return m_speed; }
    int32_t GetSpeedFadeBack() const { return m_speedFadeBack; }
    int32_t GetAddMode() const { return m_addMode; }
    int32_t GetNumSlots() const { return m_numSlots; }
    Dsp* GetNext() const { return m_pNext; }
    const char* GetName() const { return m_pName; }
    DspSlot* GetSlot(long i) const { return i >= 0 && i < m_numSlots ? m_pSlots + i : nullptr; }

    void SetAxis(Axis* axis) { m_pAxis = axis; }
    void SetNext(Dsp* next) { m_pNext = next; }
    void SetName(const char* name) { m_pName = name; }
    void SetSlots(DspSlot* slots) { m_pSlots = slots; }

    // One step of dt (1/4096 s) in a direction; the axis then gets the running value. A driver
    // without an axis does nothing.
    void Update(long dt, DIRECTION direction);
    // Running value 0 and the axis at rest.
    void Reset();

private:
    int64_t FadeBack(int64_t value, long dt) const;

    Axis* m_pAxis = nullptr;
    int32_t m_axisID = 0;
    int32_t m_deflection = 0;
    int32_t m_speed = 0;
    int32_t m_speedFadeBack = 0;
    int32_t m_addMode = 0;
    int32_t m_numSlots = 0;
    Dsp* m_pNext = nullptr;
    DspSlot* m_pSlots = nullptr;
    const char* m_pName = nullptr;
};
