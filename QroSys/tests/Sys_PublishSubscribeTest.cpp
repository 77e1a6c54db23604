/*
 * Checks a publisher that passes one payload pointer to its subscribers in order of subscription
 * and combines their answers, along with the delegate that turns a member function into a
 * subscriber. Each test receiver appends its letter to a string passed as the payload, so the
 * string shows who was called and in what order. The tests cover stopping early, subscribing
 * twice, leaving in the middle of a publication, and delegates with a missing object or function.
 */
#include "Sys_DebugControl.h"
#include "Sys_PublishSubscribe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Sys::DebugControl::kReportsEnabled;
using Sys::DebugControl::ScopedAssertionRecorder;

// Answers a fixed value and writes its name into the payload's call log.
class Receiver
{
public:
    Receiver(char name, u32 answer) : m_name(name), m_answer(answer) {}

    // The payload must point to a std::string, since the cast cannot check it.
    u32 OnCall(void* data) const
    {
        *static_cast<std::string*>(data) += m_name;
        return m_answer;
    }

private:
    char m_name;
    u32 m_answer;
};

typedef Sys::SubscriberDelegate<Receiver> Delegate;

class PublishSubscribeTest : public ::testing::Test
{
protected:
    // The answers use different bits, so an OR of them shows who contributed. The receivers are
    // declared before the delegates built on them, because members are initialized in the order of
    // declaration.
    Receiver m_a{'A', 0}, m_b{'B', 4}, m_c{'C', 2};
    Delegate m_da{m_a, &Receiver::OnCall}, m_db{m_b, &Receiver::OnCall}, m_dc{m_c, &Receiver::OnCall};
    Sys::PublishSubscribe m_publisher;
    std::string m_calls;

    void SubscribeAll()
    {
        m_publisher.Subscribe(m_da);
        m_publisher.Subscribe(m_db);
        m_publisher.Subscribe(m_dc);
    }
};

TEST_F(PublishSubscribeTest, EmptyPublisherAnswersZero)
{
    EXPECT_EQ(0, m_publisher.Publish(&m_calls, 0));
    EXPECT_EQ(0, m_publisher.Publish(&m_calls, 1));
    EXPECT_EQ("", m_calls);
}

TEST_F(PublishSubscribeTest, StopOnFirstEndsAtTheFirstNonZeroAnswer)
{
    SubscribeAll();
    // The result is 1, not B's answer of 4: with the stop flag set, Publish only tells that
    // somebody handled the call. C stays out of the log.
    EXPECT_EQ(1, m_publisher.Publish(&m_calls, 1));
    EXPECT_EQ("AB", m_calls);
}

TEST_F(PublishSubscribeTest, WithoutStopEveryoneIsCalledInOrderAndAnswersAreOred)
{
    SubscribeAll();
    // 0 | 4 | 2 gives 6.
    EXPECT_EQ(6, m_publisher.Publish(&m_calls, 0));
    EXPECT_EQ("ABC", m_calls);
}

TEST_F(PublishSubscribeTest, NobodyHandlingGivesZeroEvenWithStop)
{
    Receiver none('N', 0);
    Delegate dn(none, &Receiver::OnCall);
    m_publisher.Subscribe(m_da);
    m_publisher.Subscribe(dn);
    // With no non-zero answer to stop at, the walk reaches the end and both receivers are called.
    EXPECT_EQ(0, m_publisher.Publish(&m_calls, 1));
    EXPECT_EQ("AN", m_calls);
}

TEST_F(PublishSubscribeTest, DoubleSubscriptionDeliversTwiceAndOneUnsubscribeRemovesBoth)
{
    ScopedAssertionRecorder reports;
    m_publisher.Subscribe(m_da);
    m_publisher.Subscribe(m_db);
    EXPECT_EQ(0u, reports.Count());
    // The second subscription is reported but still added, so the list is now A, B, A.
    m_publisher.Subscribe(m_da);
    // A fatal check, so that a wrong count ends the test before Reports()[0] is read.
    ASSERT_EQ(kReportsEnabled ? 1u : 0u, reports.Count());
    if (kReportsEnabled)
    {
        EXPECT_EQ("!FindSubscriber(_subscriber)", reports.Reports()[0].expression);
        EXPECT_EQ("Object already subscribed!\n", reports.Reports()[0].message);
    }

    m_publisher.Publish(&m_calls, 0);
    EXPECT_EQ("ABA", m_calls);

    // One call takes out both entries of A, the first and the last, and leaves B between them.
    m_publisher.Unsubscribe(m_da);
    EXPECT_EQ(0, m_publisher.FindSubscriber(m_da));
    EXPECT_EQ(1, m_publisher.FindSubscriber(m_db));
    m_calls.clear();
    m_publisher.Publish(&m_calls, 0);
    EXPECT_EQ("B", m_calls);
}

TEST_F(PublishSubscribeTest, UnsubscribingAnAbsentSubscriberIsReportedAndHarmless)
{
    ScopedAssertionRecorder reports;
    m_publisher.Subscribe(m_db);
    m_publisher.Unsubscribe(m_da);
    ASSERT_EQ(kReportsEnabled ? 1u : 0u, reports.Count());
    if (kReportsEnabled)
    {
        EXPECT_EQ("FindSubscriber(_subscriber)", reports.Reports()[0].expression);
        EXPECT_EQ("Object not subscribed!\n", reports.Reports()[0].message);
    }
    // B is still subscribed after the failed removal and answers 4.
    EXPECT_EQ(4, m_publisher.Publish(&m_calls, 0));
}

// Leaves its publisher while it is being called, as a screen closing on a movie call would.
class Leaver : public Sys::Subscriber
{
public:
    Leaver(Sys::PublishSubscribe& publisher, Sys::Subscriber& other) : m_publisher(publisher), m_other(other)
    {
    }
    // Removes itself and another subscriber while Publish is still walking the list that holds
    // both. The publisher must therefore cope with entries vanishing at and after its current
    // position.
    u32 Process(void* data) override
    {
        *static_cast<std::string*>(data) += 'L';
        m_publisher.Unsubscribe(*this);
        m_publisher.Unsubscribe(m_other);
        return 0;
    }

private:
    Sys::PublishSubscribe& m_publisher;
    Sys::Subscriber& m_other;
};

TEST_F(PublishSubscribeTest, SubscribersMayLeaveDuringAPublication)
{
    Leaver leaver(m_publisher, m_dc);
    m_publisher.Subscribe(m_da);
    m_publisher.Subscribe(leaver);
    m_publisher.Subscribe(m_dc); // removed by the leaver before its turn: not called
    m_publisher.Subscribe(m_db);
    // B stands behind both removed entries and must still get its turn; its 4 is the whole answer,
    // as A and the leaver give 0.
    EXPECT_EQ(4, m_publisher.Publish(&m_calls, 0));
    EXPECT_EQ("ALB", m_calls);
    m_calls.clear();
    // The second round shows that the removals lasted: neither L nor C appears.
    EXPECT_EQ(4, m_publisher.Publish(&m_calls, 0));
    EXPECT_EQ("AB", m_calls);
}

TEST(SubscriberDelegate, ForwardsPayloadAndAnswer)
{
    Receiver r('R', 9);
    Delegate d(r, &Receiver::OnCall);
    std::string calls;
    // The receiver's answer comes back unchanged, not reduced to 0 or 1.
    EXPECT_EQ(9u, d.Process(&calls));
    EXPECT_EQ("R", calls);
}

TEST(SubscriberDelegate, MissingObjectOrFunctionIsReportedAndNotCalled)
{
    Receiver r('R', 9);
    struct Case
    {
        Receiver* object;
        Delegate::Function function;
        std::vector<std::string> messages;
    };
    // With both parts missing, two reports are expected, the object first and the function second.
    const Case cases[] = {
        {&r, nullptr, {"Delegate-Function not properly set up!"}},
        {nullptr, &Receiver::OnCall, {"Delegate-Object not properly set up!"}},
        {nullptr,
         nullptr,
         {"Delegate-Object not properly set up!", "Delegate-Function not properly set up!"}},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case keeps the counts apart, and it is in place before the
        // delegate is built, so reports from construction or from Process are both caught.
        ScopedAssertionRecorder reports;
        Delegate d(c.object, c.function);
        std::string calls;
        // A delegate that lacks a part answers 0, which a publisher takes as not handled.
        EXPECT_EQ(0u, d.Process(&calls));
        EXPECT_EQ("", calls);
        ASSERT_EQ(kReportsEnabled ? c.messages.size() : 0u, reports.Count());
        for (size_t i = 0; i < reports.Count(); ++i)
            EXPECT_EQ(c.messages[i], reports.Reports()[i].message);
    }
}

} // namespace
