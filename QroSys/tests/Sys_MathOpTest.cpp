/*
 * Checks an integer term evaluator that splits a string into a binary tree, one operator type per
 * pass, and then computes the result from the leaves up. The order of the Breakdown calls decides
 * precedence: what is split first ends up nearest the root and is computed last. Evaluate holds
 * the usual order, and the table of terms runs through it.
 */
#include "Sys_DebugControl.h"
#include "Sys_MathOp.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

using Sys::MathOp;

// Breaks the term down the way callers do, weakest-binding operator first.
int Evaluate(const std::string& term)
{
    // For "2*3+4*5" the plus pass yields "2*3" and "4*5", the multiply pass splits those, and
    // Calculate adds 6 and 20.
    MathOp op(term);
    op.Breakdown(MathOp::OPTYPE_PLUS);
    op.Breakdown(MathOp::OPTYPE_MINUS);
    op.Breakdown(MathOp::OPTYPE_MUL);
    return op.Calculate();
}

TEST(MathOp, ChainOfOneOperatorAssociatesFromTheLeft)
{
    MathOp op("10-4-3");
    op.Breakdown(MathOp::OPTYPE_MINUS);
    ASSERT_EQ(MathOp::OPTYPE_MINUS, op.GetType());
    // A split node gives up its text; only leaves still hold a term.
    EXPECT_EQ("", op.GetTerm());
    ASSERT_NE(nullptr, op.GetLeft());
    EXPECT_EQ(MathOp::OPTYPE_MINUS, op.GetLeft()->GetType());
    EXPECT_EQ("10", op.GetLeft()->GetLeft()->GetTerm());
    EXPECT_EQ("4", op.GetLeft()->GetRight()->GetTerm());
    EXPECT_EQ(MathOp::OPTYPE_NONE, op.GetRight()->GetType());
    EXPECT_EQ("3", op.GetRight()->GetTerm());
    // (10-4)-3 is 3; grouping from the right would give 9.
    EXPECT_EQ(3, op.Calculate());
}

TEST(MathOp, LaterPassesReachChildrenOfEarlierOnes)
{
    MathOp op("2+3*4");
    op.Breakdown(MathOp::OPTYPE_PLUS);
    op.Breakdown(MathOp::OPTYPE_MUL);
    EXPECT_EQ(MathOp::OPTYPE_PLUS, op.GetType());
    EXPECT_EQ(MathOp::OPTYPE_MUL, op.GetRight()->GetType());
    EXPECT_EQ(14, op.Calculate());
}

struct TermCase
{
    const char* term;
    int value;
};

class MathOpTerms : public ::testing::TestWithParam<TermCase>
{
};

TEST_P(MathOpTerms, Calculate)
{
    EXPECT_EQ(GetParam().value, Evaluate(GetParam().term)) << GetParam().term;
}

// Plus is split before minus, yet signs stay right: "10-3+2-1" becomes (10-3)+(2-1), which is 8.
// Empty or non-numeric operands count as 0, so "6*" is 0, and the last case expects the sum to
// wrap.
INSTANTIATE_TEST_SUITE_P(Table, MathOpTerms,
                         ::testing::Values(TermCase{"7", 7}, TermCase{"", 0}, TermCase{"x", 0},
                                           TermCase{"12 + 30", 42}, TermCase{"2*3+4*5", 26},
                                           TermCase{"20-2*3-4", 10}, TermCase{"1+2-3+4", 4},
                                           TermCase{"100-1+1", 100}, TermCase{"10-3+2-1", 8},
                                           TermCase{"3*4*5", 60}, TermCase{"6*", 0},
                                           TermCase{"2147483647+1", INT_MIN}));

TEST(MathOp, OperatorCharacters)
{
    EXPECT_EQ(' ', MathOp::GetOpTypeChar(MathOp::OPTYPE_NONE));
    EXPECT_EQ('+', MathOp::GetOpTypeChar(MathOp::OPTYPE_PLUS));
    EXPECT_EQ('-', MathOp::GetOpTypeChar(MathOp::OPTYPE_MINUS));
    EXPECT_EQ('*', MathOp::GetOpTypeChar(MathOp::OPTYPE_MUL));

    Sys::DebugControl::ScopedAssertionRecorder reports;
    EXPECT_EQ('\0', MathOp::GetOpTypeChar(MathOp::MAX_OPTYPE));
    EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, reports.Count());
}

} // namespace
