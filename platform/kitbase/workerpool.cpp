#include <platform/kitbase/workerpool.h>

#include <QThreadPool>

#include <deque>
#include <mutex>

namespace kitbase {

namespace {

    struct PoolQueue
    {
        std::mutex mutex;
        std::deque<Closure> tasks;
    };

    PoolQueue &poolQueue()
    {
        // Never destroyed: pool threads may still take a task while static destructors run.
        static PoolQueue *queue = new PoolQueue;
        return *queue;
    }

    // Each start of the pool runs exactly one queued task.
    void RunNextPoolTask()
    {
        Closure task;
        {
            PoolQueue &queue = poolQueue();
            std::lock_guard<std::mutex> lock(queue.mutex);
            if (queue.tasks.empty())
                return;
            task = std::move(queue.tasks.front());
            queue.tasks.pop_front();
        }
        task();
    }

} // namespace

bool RunInWorkerPool(Closure task)
{
    if (!task)
        return false;
    {
        PoolQueue &queue = poolQueue();
        std::lock_guard<std::mutex> lock(queue.mutex);
        queue.tasks.push_back(std::move(task));
    }
    QThreadPool::globalInstance()->start(&RunNextPoolTask);
    return true;
}

} // namespace kitbase
