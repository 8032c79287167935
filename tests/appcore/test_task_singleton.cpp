#include "appcore/Singleton.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

// Ends the process with a failure if it is ever destroyed: managers live until the end.
class Immortal : public Singleton<Immortal> {
public:
    Immortal() { ++made; }
    ~Immortal() { std::abort(); }
    static inline int made = 0;
};

// Its first construction fails for want of memory.
class FailsOnce : public Singleton<FailsOnce> {
public:
    FailsOnce() {
        if (attempts++ == 0)
            throw std::bad_alloc();
    }
    static inline int attempts = 0;
};

TEST(Singleton, MakesOneObjectAtTheFirstCallAndKeepsIt) {
    EXPECT_EQ(Immortal::made, 0);
    Immortal* first = Immortal::instance();
    Immortal* second = Singleton<Immortal>::instance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(Immortal::made, 1);
}

TEST(Singleton, AFailedConstructionIsTriedAgain) {
    EXPECT_THROW(FailsOnce::instance(), std::bad_alloc);
    FailsOnce* made = FailsOnce::instance();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(FailsOnce::instance(), made);
    EXPECT_EQ(FailsOnce::attempts, 2);
}

} // namespace
