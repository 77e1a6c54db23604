// Named tunable values. Every variable links itself into one global list when it is
// constructed, so the tuning-file reader can find it by name and set it from text.
#pragma once

#include "os/os_types.h"

#include <cfloat>
#include <climits>

namespace Sys
{

// A closed interval; a range whose minimum exceeds its maximum is not in force and accepts
// every value (tunables that need no limit are declared that way).
template <typename T> class Range
{
public:
    Range(const T& min, const T& max) : m_min(min), m_max(max) {}

    bool IsValid() const { return m_max >= m_min; }
    bool IsValid(const T& value) const { return !IsValid() || (m_min <= value && value <= m_max); }

private:
    T m_min;
    T m_max;
};

// The range of a tunable that needs no limit: low..high is what it is meant for, but with the
// minimum above the maximum the range is not in force.
template <typename T> Range<T> Unbounded(T low, T high)
{
    return Range<T>(high, low);
}

// Any value at all, for tunables that are bounded where they are used.
inline Range<float> AnyFloat()
{
    return Range<float>(FLT_MAX, FLT_MIN);
}

inline Range<int> AnyInt()
{
    return Range<int>(INT_MAX, INT_MIN);
}

// Not thread-safe: variables register during static initialisation, before any thread of
// the program exists, and the tuning-file reader and game code use them one after another.
class ExternalVariableBase
{
public:
    // Neither text is copied: both must outlive the variable (string literals in practice).
    ExternalVariableBase(const char* name, const char* description);
    // Not virtual: variables are never destroyed through a base pointer.
    ~ExternalVariableBase();

    ExternalVariableBase(const ExternalVariableBase&) = delete;
    ExternalVariableBase& operator=(const ExternalVariableBase&) = delete;

    // Name of the value type, as the tuning tools show it ("BOOLEAN", "FLOAT", ...).
    virtual const char* GetType() const = 0;
    // Parses and stores the text; 1 when the value changed, else 0.
    virtual int SetValue(const char* text) = 0;

    const char* GetName() const { return m_name; }
    const char* GetDescription() const { return m_description; }
    ExternalVariableBase* GetNext() const { return m_next; }

    // The variable registered last under exactly this name (case matters), or null.
    static ExternalVariableBase* GetByName(const char* name);
    // The variable registered last, or null; follow GetNext() for the rest.
    static ExternalVariableBase* GetList() { return ms_list; }

private:
    ExternalVariableBase* m_next; // registered earlier
    ExternalVariableBase* m_prev; // registered later; null at the head
    const char* m_name;
    const char* m_description;

    static ExternalVariableBase* ms_list;
};

// A tunable of type bool, float or int. Values outside the range are reported and kept:
// designers see the mistake in the debug build, and the game runs with what they wrote.
template <typename T> class TypedExternalVariable final : public ExternalVariableBase
{
public:
    // The default is not checked against the range.
    TypedExternalVariable(const char* name, const char* description, const T& defaultValue,
                          const Range<T>& range)
        : ExternalVariableBase(name, description), m_value(defaultValue), m_range(range)
    {
    }

    const char* GetType() const override;

    int SetValue(const char* text) override
    {
        if (!SetValueImpl(text))
            return 0;
        Validate(m_value);
        return 1;
    }

    // Parses the text as the C library would and stores it if it differs; 1 on a change.
    int SetValueImpl(const char* text);
    // Reports a value outside the range; changes nothing.
    void Validate(const T& value) const;

    const T& GetValue() const { return m_value; }
    const Range<T>& GetRange() const { return m_range; }
    operator const T&() const { return m_value; }

    // Game code assigns enumerations and unsigned numbers to int variables as well.
    template <typename U> TypedExternalVariable& operator=(const U& value)
    {
        const T converted = static_cast<T>(value);
        Validate(converted);
        m_value = converted;
        return *this;
    }
    // Copies the value only: the copy keeps its own name and place in the list.
    TypedExternalVariable& operator=(const TypedExternalVariable& other) { return *this = other.m_value; }

    bool operator==(const T& value) const { return m_value == value; }
    bool operator!=(const T& value) const { return m_value != value; }

private:
    T m_value;
    Range<T> m_range;
};

extern template class TypedExternalVariable<bool>;
extern template class TypedExternalVariable<float>;
extern template class TypedExternalVariable<int>;

} // namespace Sys
