/*
 * Evaluates an integer expression by splitting its text at operators into a binary tree and then
 * computing it from the leaves up. Breakdown handles one operator per call, and the operator split
 * first binds loosest. Callers therefore need plus, then minus, then multiplication: 2+3*4 gives
 * 14, but splitting at * first would give 20.
 */
#include "Sys_MathOp.h"

#include "Sys_Debug.h"
#include "os/os_types.h"

#include <climits>
#include <cstdlib>

namespace Sys
{

const char MathOp::ms_opTypeChar[MAX_OPTYPE + 1] = " +-*";

MathOp::MathOp(const std::string& term) : m_type(OPTYPE_NONE), m_term(term), m_left(nullptr), m_right(nullptr)
{
}

MathOp::~MathOp()
{
    delete m_left;
    delete m_right;
}

void MathOp::Breakdown(OpType type)
{
    const char op = GetOpTypeChar(type);
    // The last occurrence keeps subtraction left to right: 8-3-2 becomes 8-3 and 2, giving 3 and
    // not 7.
    const std::string::size_type at =
        (type > OPTYPE_NONE && type < MAX_OPTYPE) ? m_term.rfind(op) : std::string::npos;
    if (at != std::string::npos)
    {
        m_type = type;
        m_left = new MathOp(m_term.substr(0, at));
        m_right = new MathOp(m_term.substr(at + 1));
        // With its text empty, a split node cannot split again; later calls only reach its
        // children.
        m_term.clear();
    }
    if (m_left)
        m_left->Breakdown(type);
    if (m_right)
        m_right->Breakdown(type);
}

int MathOp::Calculate() const
{
    if (m_type == OPTYPE_NONE)
    {
        const long value = std::strtol(m_term.c_str(), nullptr, 10);
        return static_cast<int>(static_cast<u32>(value));
    }
    if (!m_left || !m_right)
        return 0;

    // Unsigned arithmetic wraps as the console's 32-bit integers do, without undefined overflow.
    const u32 left = static_cast<u32>(m_left->Calculate());
    const u32 right = static_cast<u32>(m_right->Calculate());
    switch (m_type)
    {
    case OPTYPE_PLUS:
        return static_cast<int>(left + right);
    case OPTYPE_MINUS:
        return static_cast<int>(left - right);
    case OPTYPE_MUL:
        return static_cast<int>(left * right);
    default:
        return 0;
    }
}

char MathOp::GetOpTypeChar(OpType _type)
{
    SYS_ASSERT(_type < MAX_OPTYPE, "%s", "");
    return (_type >= OPTYPE_NONE && _type < MAX_OPTYPE) ? ms_opTypeChar[_type] : '\0';
}

} // namespace Sys
