// A tree of integer operations built from a term written as text (digits and the operators
// +, - and *). The caller breaks the term down once per operator, the weakest-binding first:
// Breakdown(OPTYPE_PLUS), Breakdown(OPTYPE_MINUS), Breakdown(OPTYPE_MUL), then Calculate().
#pragma once

#include <string>

namespace Sys
{

class MathOp
{
public:
    enum OpType
    {
        OPTYPE_NONE = 0, // a number
        OPTYPE_PLUS = 1,
        OPTYPE_MINUS = 2,
        OPTYPE_MUL = 3,
        MAX_OPTYPE = 4
    };

    explicit MathOp(const std::string& term);
    ~MathOp();

    MathOp(const MathOp&) = delete;
    MathOp& operator=(const MathOp&) = delete;

    // Splits this node's term at the last occurrence of the operator, so that a chain of one
    // operator associates from the left, then breaks down the children the same way.
    void Breakdown(OpType type);
    // The value in 32-bit integer arithmetic (wrapping); a number is read as the C library's
    // decimal conversion reads it, no digits giving 0.
    int Calculate() const;

    OpType GetType() const { return m_type; }
    const std::string& GetTerm() const { return m_term; }
    const MathOp* GetLeft() const { return m_left; }
    const MathOp* GetRight() const { return m_right; }

    // The operator's character; a blank for a number, and a reported 0 for a type beyond them.
    static char GetOpTypeChar(OpType _type);

    static const char ms_opTypeChar[MAX_OPTYPE + 1];

private:
    OpType m_type;
    std::string m_term; // emptied once the node is split
    MathOp* m_left;     // owned; null for a number
    MathOp* m_right;    // owned; null for a number
};

} // namespace Sys
