// When a hidden form's freed heap is handed back: only when more was freed since the last time, as the
// allocator goes on counting the pages it gave back as free.
#include "freed_memory.h"

#include <gtest/gtest.h>

namespace {

using vcl::qt::TrimPolicy;

constexpr std::size_t kB = 1024;
constexpr std::size_t worth = TrimPolicy::worthReturning;

TEST(TrimPolicy, TrimsOnlyWhatWasFreedSinceTheLastTrim) {
    TrimPolicy policy;
    EXPECT_FALSE(policy.ShouldTrim(worth - 1)); // too little to be worth the walk
    EXPECT_TRUE(policy.ShouldTrim(1200 * kB));  // a dialog's first showing freed plenty
    policy.Trimmed(1150 * kB);                  // the pages given back still count as free
    EXPECT_FALSE(policy.ShouldTrim(1150 * kB)); // the second hide: nothing new was freed
    EXPECT_FALSE(policy.ShouldTrim(1150 * kB + worth - 1));
    EXPECT_TRUE(policy.ShouldTrim(1150 * kB + worth));
}

TEST(TrimPolicy, MemoryUsedAgainAndFreedIsTrimmedAgain) {
    TrimPolicy policy;
    policy.Trimmed(1000 * kB);
    EXPECT_FALSE(policy.ShouldTrim(400 * kB)); // the given-back pages are in use again
    EXPECT_FALSE(policy.ShouldTrim(400 * kB + worth - 1));
    EXPECT_TRUE(policy.ShouldTrim(1000 * kB)); // and freed again: resident, worth giving back
    policy.Trimmed(1000 * kB);
    EXPECT_FALSE(policy.ShouldTrim(1000 * kB));
}

} // namespace
