// The string tunable: a named text value that tuning files set by name.
#pragma once

#include "Sys_ExternalVariable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Game
{
class ExternalVariableString final : public Sys::ExternalVariableBase
{
public:
    // Registers the variable for the program's life; the default text is copied.
    ExternalVariableString(const char* name, const char* description, const char* defaultValue);

    const char* GetType() const override { return "STRING"; }
    // Stores the text when it differs byte for byte; 1 on a change, else 0. Null counts as "".
    int SetValue(const char* text) override;

    operator const char*() const { return m_value.c_str(); }
    operator const std::string&() const { return m_value; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_value;
};

// The size of the working copy a list of numbers is split from; longer texts are cut there.
constexpr size_t TUNED_LIST_TEXT_SIZE = 64;

// The numbers of a list tunable ("0.0, 0.25, 0.5"), split at commas and blanks from a copy of at
// most TUNED_LIST_TEXT_SIZE - 1 characters, at most `capacity` of them; the values left over are
// reported naming the tunable. A number that is not finite counts as 0.
std::vector<float> SplitTunedNumbers(const ExternalVariableString& variable, size_t capacity);
} // namespace Game
