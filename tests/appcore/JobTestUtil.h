#pragma once

#include "ComMgrTestUtil.h"

#include <algorithm>
#include <vector>

// Posts job and returns the signals of its one run, checked to be one whole block.
inline std::vector<TaskEvent> runJob(TaskBase* job, TaskSignalLog& log) {
    log.clear();
    EXPECT_TRUE(startedTaskMgr()->addTask(job));
    EXPECT_TRUE(log.waitForStops(1));
    const std::vector<TaskEvent> events = log.events();
    EXPECT_EQ(expectWholeBlocks(events), std::vector<TaskBase*>{job});
    return events;
}

// The outcome of a whole block: the event before the last.
inline TaskEvent outcomeOf(const std::vector<TaskEvent>& events) {
    return events.size() >= 2 ? events[events.size() - 2]
                              : TaskEvent(TaskEvent::Stoped, nullptr, -1, "no outcome");
}

inline std::vector<TaskEvent> updatesOf(const std::vector<TaskEvent>& events) {
    std::vector<TaskEvent> updates;
    std::copy_if(events.begin(), events.end(), std::back_inserter(updates),
                 [](const TaskEvent& e) { return e.kind == TaskEvent::Updated; });
    return updates;
}
