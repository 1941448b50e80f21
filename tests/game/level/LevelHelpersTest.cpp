// Time-span texts and the survival quota past the last configured wave.
#include <gtest/gtest.h>

#include "game/level/LevelHelpers.hpp"
#include "game/level/SurvivalMode.hpp"

// The day count appears from 86400 seconds on, and a negative span is shown as zero. 90061 is
// 86400 + 3600 + 60 + 1, hence "1.01:01:01".
TEST(TimeSpan, HoursMinutesSecondsWithDaysInFront) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"},       {1, "00:00:01"},     {59, "00:00:59"},
                 {3599, "00:59:59"},    {86399, "23:59:59"}, {86400, "1.00:00:00"},
                 {90061, "1.01:01:01"}, {-5, "00:00:00"}};
    for (const Case& c : cases) EXPECT_EQ(level::timeSpan(c.seconds), c.text) << c.seconds;
}

// Waves count from one, so wave 2 reads entry 1. An empty list yields zero.
TEST(SurvivalWaves, WavesPastTheLastEntryKeepItsCount) {
    SurvivalMode s;
    s.enemyWaveCount = {5, 8};
    EXPECT_EQ(s.waveQuota(1), 5);
    EXPECT_EQ(s.waveQuota(2), 8);
    EXPECT_EQ(s.waveQuota(3), 8);
    EXPECT_EQ(s.waveQuota(40), 8);
    EXPECT_EQ(s.waveQuota(0), 0);  // no wave has begun
    s.enemyWaveCount.clear();
    EXPECT_EQ(s.waveQuota(1), 0);
}
