// tests/engine/core/EventTests.cpp — multicast events: order, changes while raising, member subscriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "tests/engine/core/CoreFixture.hpp"

namespace coretest {
namespace {

using engine::Event;
using Calls = std::vector<std::string>;

// Checks a multicast event from the caller's side: who is called, in what order, and what happens
// when the list changes while a raise is walking it. Subscribers append to a list of strings, so
// one comparison shows both which calls came and their order. Lambdas are removed through the
// token that subscribe returns, while component methods are removed by naming the object and
// method again. The last test covers a subscriber whose component has been destroyed.
TEST(Events, CallSubscribersInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> e;
    Calls calls;
    e.subscribe([&](int n, const std::string& s) { calls.push_back("first " + std::to_string(n) + s); });
    e.subscribe([&](int n, const std::string& s) { calls.push_back("second " + std::to_string(n) + s); });
    e.raise(7, "x");
    EXPECT_EQ(calls, (Calls{"first 7x", "second 7x"}));
    EXPECT_EQ(e.count(), 2);
}

TEST(Events, RaisingWithNoSubscriberDoesNothing) {
    Event<> e;
    EXPECT_TRUE(e.empty());
    e.raise();
    auto token = e.subscribe([] {});
    e.unsubscribe(token);
    e.raise();
    EXPECT_TRUE(e.empty());
}

TEST(Events, SubscribingDuringARaiseTakesEffectFromTheNextRaise) {
    Event<> e;
    Calls calls;
    e.subscribe([&] {
        calls.push_back("a");
        // The size is 1 only in the first raise, so a single extra subscriber is added; in the
        // second raise "a" makes it 2 and the list stays as it is.
        if (calls.size() == 1) e.subscribe([&] { calls.push_back("added"); });
    });
    e.raise();
    EXPECT_EQ(calls, (Calls{"a"}));
    e.raise();
    EXPECT_EQ(calls, (Calls{"a", "a", "added"}));
}

TEST(Events, UnsubscribingDuringARaiseStopsLaterCallsOfThatSubscriber) {
    Event<> e;
    Calls calls;
    // Declared ahead of the lambdas, which capture them by reference and read them only when
    // raised, after both have been assigned.
    Event<>::Token self = 0, later = 0;
    e.subscribe([&] {
        calls.push_back("a");
        // In the first raise this removes "c" before its turn comes. In the second raise the token
        // is already gone, and removing it again changes nothing.
        e.unsubscribe(later);
    });
    self = e.subscribe([&] {
        calls.push_back("b");
        // A subscriber may remove itself while it is running; "d", further down the list, is still
        // reached in the same raise.
        e.unsubscribe(self);
    });
    later = e.subscribe([&] { calls.push_back("c"); });
    e.subscribe([&] { calls.push_back("d"); });
    e.raise();
    EXPECT_EQ(calls, (Calls{"a", "b", "d"}));
    e.raise();
    EXPECT_EQ(calls, (Calls{"a", "b", "d", "a", "d"}));
    EXPECT_EQ(e.count(), 2);
}

TEST(Events, ClearDuringARaiseStopsTheRest) {
    Event<> e;
    Calls calls;
    e.subscribe([&] {
        calls.push_back("a");
        // The clearing subscriber is itself in the list and still running; "b" is dropped before
        // its turn.
        e.clear();
    });
    e.subscribe([&] { calls.push_back("b"); });
    e.raise();
    EXPECT_EQ(calls, (Calls{"a"}));
    EXPECT_TRUE(e.empty());
}

class Listener : public engine::Component {
public:
    Calls* calls = nullptr;
    std::string name;
    void heard(int n) { calls->push_back(name + " heard " + std::to_string(n)); }
    void alsoHeard(int n) { calls->push_back(name + " also heard " + std::to_string(n)); }
};

class MemberEvents : public CoreTest {
protected:
    Listener* listener(const char* name, Calls& calls) {
        auto* l = make(name)->addComponent<Listener>();
        // Only the address is kept, so the test's list has to outlive every raise that reaches
        // this listener.
        l->calls = &calls;
        l->name = name;
        return l;
    }
};

TEST_F(MemberEvents, SubscribeAndUnsubscribeAComponentsMethod) {
    Calls calls;
    Listener* a = listener("a", calls);
    Listener* b = listener("b", calls);
    Event<int> e;
    e.subscribe(a, &Listener::heard);
    e.subscribe(b, &Listener::heard);
    e.subscribe(a, &Listener::alsoHeard);
    e.raise(1);
    EXPECT_EQ(calls, (Calls{"a heard 1", "b heard 1", "a also heard 1"}));

    e.unsubscribe(a, &Listener::heard);
    // A match needs both object and method: `b` is subscribed with heard, and alsoHeard is there
    // for `a` only, so neither entry goes.
    e.unsubscribe(b, &Listener::alsoHeard); // never subscribed: nothing changes
    calls.clear();
    e.raise(2);
    EXPECT_EQ(calls, (Calls{"b heard 2", "a also heard 2"}));
}

TEST_F(MemberEvents, RaisingToADestroyedComponentIsAMissingReference) {
    Calls calls;
    Listener* a = listener("a", calls);
    Event<int> e;
    e.subscribe(a, &Listener::heard);
    world.destroy(&a->object());
    // The destruction takes effect at the end of this frame; the event still holds its entry for
    // the component afterwards.
    world.frame();
    EXPECT_THROW(e.raise(3), engine::MissingReference);
    EXPECT_TRUE(calls.empty());
    // Added behind the dead entry, which stays in the list, so the next raise faults again on
    // reaching it.
    e.subscribe([&](int) { calls.push_back("after the fault"); });
    EXPECT_THROW(e.raise(4), engine::MissingReference) << "the list stays usable after a fault";
}

} // namespace
} // namespace coretest
