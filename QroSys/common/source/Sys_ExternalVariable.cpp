#include "Sys_ExternalVariable.h"

#include "Sys_Debug.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace Sys
{

ExternalVariableBase* ExternalVariableBase::ms_list = nullptr;

ExternalVariableBase::ExternalVariableBase(const char* name, const char* description)
    : m_next(nullptr), m_prev(nullptr), m_name(name), m_description(description)
{
    // A duplicate is linked as well and shadows the older one from now on.
    SYS_ASSERT(GetByName(name) == NULL, "External Variable \"%s\" already exists!", name);

    if (ms_list)
        ms_list->m_prev = this;
    m_next = ms_list;
    ms_list = this;
}

ExternalVariableBase::~ExternalVariableBase()
{
    if (m_prev)
        m_prev->m_next = m_next;
    else
        ms_list = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
}

ExternalVariableBase* ExternalVariableBase::GetByName(const char* name)
{
    if (!name)
        return nullptr;
    for (ExternalVariableBase* it = ms_list; it; it = it->m_next)
    {
        if (it->m_name && std::strcmp(it->m_name, name) == 0)
            return it;
    }
    return nullptr;
}

namespace
{

const char* TypeName(bool)
{
    return "BOOLEAN";
}
const char* TypeName(float)
{
    return "FLOAT";
}
const char* TypeName(int)
{
    return "INTEGER";
}

// Empty text leaves a bool alone; "true"/"false" in any case, else a leading '0' is false.
bool Parse(const char* text, bool& out)
{
    if (text[0] == '\0')
        return false;
    if (strcasecmp(text, "true") == 0)
        out = true;
    else if (strcasecmp(text, "false") == 0)
        out = false;
    else
        out = text[0] != '0';
    return true;
}

// NaN is refused: every comparison with it fails, so no range, clamp or timer could hold it.
bool Parse(const char* text, float& out)
{
    const double value = std::strtod(text, nullptr);
    SYS_ASSERT(!std::isnan(value), "ExternalVariable: '%s' is not a number", text);
    if (std::isnan(value))
        return false;
    out = static_cast<float>(value);
    return true;
}

// As atoi, but a number beyond the range of int saturates instead of being undefined.
bool Parse(const char* text, int& out)
{
    const long value = std::strtol(text, nullptr, 10);
    out = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
    return true;
}

} // namespace

template <typename T> const char* TypedExternalVariable<T>::GetType() const
{
    return TypeName(T());
}

template <typename T> int TypedExternalVariable<T>::SetValueImpl(const char* strValue)
{
    SYS_ASSERT(strValue != NULL, "String is invalid");
    if (!strValue)
        return 0;

    T parsed = m_value;
    if (!Parse(strValue, parsed) || parsed == m_value)
        return 0;
    m_value = parsed;
    return 1;
}

template <typename T> void TypedExternalVariable<T>::Validate(const T& _value) const
{
    SYS_ASSERT(m_range.IsValid(_value), "ExternalVariable '%s': value out of range", GetName());
}

template class TypedExternalVariable<bool>;
template class TypedExternalVariable<float>;
template class TypedExternalVariable<int>;

} // namespace Sys
