// A virtual axis: a deflection with a dead zone, a power curve and a range.
#pragma once

#include "VC_Types.h"

enum AXIS_FLAG : uint32_t
{
    // A digital axis returns to rest when no slot is down.
    AXIS_FLAG_RESET_ON_RELEASE = 1u << 0,
    // Takes the value of the first slot that is down instead of the largest value.
    AXIS_FLAG_DIGITAL = 1u << 1
};

class Axis
{
public:
    Axis() = default;
    Axis(int32_t id, int32_t deadZone, int32_t min, int32_t max, int32_t deflection, int32_t attenuation,
         uint32_t flags, int32_t numSlots)
        : m_id(id), m_deadZone(deadZone), m_min(min), m_max(max), m_deflection(deflection),
          m_attenuation(attenuation), m_flags(flags), m_numSlots(numSlots)
    {
    }

    int32_t GetAxisID() const { return m_id; }
    int32_t GetDeadZone() const { return m_deadZone; }
    int32_t GetMinValue() const { return m_min; }
    int32_t GetMaxValue() const { return m_max; }
    int32_t GetDeflection() const { return m_deflection; }
    // The exponent of the response curve minus one.
    int32_t GetAttenuation() const { return m_attenuation; }
    uint32_t GetFlags() const { return m_flags; }
    int32_t GetNumSlots() const { return m_numSlots; }
    Axis* GetNext() const { return m_pNext; }
    const char* GetName() const { return m_pName; }
    Slot* GetSlot(long i) const { return i >= 0 && i < m_numSlots ? m_pSlots + i : nullptr; }

    void SetNext(Axis* next) { m_pNext = next; }
    void SetName(const char* name) { m_pName = name; }
    void SetSlots(Slot* slots) { m_pSlots = slots; }

    // Cuts the dead zone out, rescales the rest to full scale, raises it to the power
    // attenuation + 1 keeping the sign, scales it by the range on its side and clamps it.
    void SetDeflection(long value);

private:
    int32_t m_id = 0;
    int32_t m_deadZone = 0;
    int32_t m_min = 0;
    int32_t m_max = 0;
    int32_t m_deflection = 0;
    int32_t m_attenuation = 0;
    uint32_t m_flags = 0;
    int32_t m_numSlots = 0;
    Axis* m_pNext = nullptr;
    Slot* m_pSlots = nullptr;
    const char* m_pName = nullptr;
};
