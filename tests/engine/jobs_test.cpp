/*
 * Checks that the job queue keeps its order, gets past a failing job and takes jobs from many
 * threads. Jobs run inside Drain, which returns how many it ran, and leave their numbers in
 * vectors that belong to the test.
 */
#include "engine/JobQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using engine::JobQueue;

TEST(JobQueue, KeepsOrderAndRunsJobsAddedDuringTheDrain) {
    JobQueue q;
    std::vector<int> ran;
    q.Add([&] { ran.push_back(1); });
    q.Add([&] {
        ran.push_back(2);
        // By the time this is added, job 3 is already waiting, so 4 runs last, still in the same
        // drain.
        q.Add([&] { ran.push_back(4); });
    });
    q.Add([&] { ran.push_back(3); });
    EXPECT_EQ(q.Drain(), 4u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.Drain(), 0u);
}

TEST(JobQueue, AFailingJobEndsTheDrainAndTheRestRunNextTime) {
    JobQueue q;
    std::vector<int> ran;
    q.Add([&] { ran.push_back(1); });
    q.Add([] { throw std::runtime_error("bad job"); });
    q.Add([&] { ran.push_back(3); });
    // The exception does not leave Drain, and the failed job is not kept: the next drain goes
    // straight on to 3.
    q.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    q.Drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_THROW(q.Add(nullptr), std::invalid_argument);
}

TEST(JobQueue, SurvivesEightProducersAtOnce) {
    JobQueue q;
    constexpr int kThreads = 8, kJobs = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            for (int i = 0; i < kJobs; ++i) q.Add([&seen, t, i] { seen[t].push_back(i); });
        });
    // Drains while the producers are still adding, so the total of 16000 is summed over many
    // partial drains.
    size_t total = 0;
    while (total < static_cast<size_t>(kThreads * kJobs)) total += q.Drain();
    for (auto& p : producers) p.join();
    total += q.Drain();
    EXPECT_EQ(total, static_cast<size_t>(kThreads * kJobs));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kJobs));
        for (int i = 0; i < kJobs; ++i) ASSERT_EQ(seen[t][i], i);  // each producer's order kept
    }
}
