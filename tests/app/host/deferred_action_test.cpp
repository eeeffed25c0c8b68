/*
 * Checks when a DeferredAction runs its callback: at once for each request outside a Group, once
 * at the end of the outermost Group if anything was requested, and not at all when an exception
 * leaves the Group.
 */
#include "host/deferred_action.h"

#include <gtest/gtest.h>

#include <stdexcept>

using tw::design::DeferredAction;

TEST(DeferredAction, RunsAtOnceOutsideAGroup)
{
    int runs = 0;
    DeferredAction a([&] { ++runs; });
    a.request();
    a.request();
    EXPECT_EQ(runs, 2);
}

TEST(DeferredAction, NestedGroupsRunItOnceAtTheEnd)
{
    int runs = 0;
    DeferredAction a([&] { ++runs; });
    {
        DeferredAction::Group outer(a);
        a.request();
        {
            DeferredAction::Group inner(a);
            a.request();
            a.request();
        }
        EXPECT_EQ(runs, 0);
        a.request();
    }
    EXPECT_EQ(runs, 1);
    {
        DeferredAction::Group g(a); // nothing asked: nothing runs
    }
    EXPECT_EQ(runs, 1);
}

TEST(DeferredAction, AnExceptionSkipsTheAction)
{
    int runs = 0;
    DeferredAction a([&] { ++runs; });
    try {
        DeferredAction::Group g(a);
        a.request();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(runs, 0);
    // This request runs at once, which shows that the group ended by the exception no longer holds
    // requests back.
    a.request();
    EXPECT_EQ(runs, 1);
}
