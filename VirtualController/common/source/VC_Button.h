// A virtual button: the strongest bound input that reaches its threshold is its push value.
#pragma once

#include "VC_Types.h"

class Button
{
public:
    Button() = default;
    Button(int32_t applicationID, int32_t threshold, int32_t pushValue, int32_t pushValueLastFrame,
           int32_t numSlots)
        : m_applicationID(applicationID), m_threshold(threshold), m_pushValue(pushValue),
          m_pushValueLastFrame(pushValueLastFrame), m_numSlots(numSlots)
    {
    }

    int32_t GetApplicationID() const { return m_applicationID; }
    int32_t GetThreshold() const { return m_threshold; }
    int32_t GetPushValue() const { return m_pushValue; }
    int32_t GetPushValueLF() const { return m_pushValueLastFrame; }
    int32_t GetNumSlots() const { return m_numSlots; }
    Button* GetNext() const { return m_pNext; }
    const char* GetName() const { return m_pName; }
    // Slot i, or null unless 0 <= i < the slot count.
    Slot* GetSlot(long i) const { return i >= 0 && i < m_numSlots ? m_pSlots + i : nullptr; }

    void SetNext(Button* next) { m_pNext = next; }
    void SetName(const char* name) { m_pName = name; }
    void SetSlots(Slot* slots) { m_pSlots = slots; }

    void SetPushValue(long value) { m_pushValue = static_cast<int32_t>(value); }
    // Sets the value of the previous evaluation.
    void SetPushValueLF(long value) { m_pushValueLastFrame = static_cast<int32_t>(value); }

    // The edges compare against the fixed down level, not the threshold.
    bool IsDown() const { return m_pushValue >= VC_DOWN_LEVEL; }
    bool GetTyped() const { return m_pushValueLastFrame < VC_DOWN_LEVEL && m_pushValue >= VC_DOWN_LEVEL; }
    bool GetPressed() const { return m_pushValueLastFrame >= VC_DOWN_LEVEL && m_pushValue >= VC_DOWN_LEVEL; }
    bool GetReleased() const { return m_pushValueLastFrame >= VC_DOWN_LEVEL && m_pushValue < VC_DOWN_LEVEL; }
    // Pushes the button fully.
    void Type() { m_pushValue = VC_ONE; }
    void Release() { m_pushValue = 0; }

private:
    int32_t m_applicationID = 0;
    int32_t m_threshold = 0;
    int32_t m_pushValue = 0;
    int32_t m_pushValueLastFrame = 0;
    int32_t m_numSlots = 0;
    Button* m_pNext = nullptr;
    Slot* m_pSlots = nullptr;
    const char* m_pName = nullptr;
};
