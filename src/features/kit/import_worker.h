// One import on its own thread. The job owns everything it reads; the dialog
// polls the progress counter, may raise the cancel flag, and takes the result
// only after the thread has ended.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

struct ImportProgress {
    std::atomic<int> done{0};       // steps finished so far
    std::atomic<bool> cancel{false};
    int total = 1;                  // steps of the whole run (set before start)
};

template <class Result>
class ImportWorker {
public:
    using Job = std::function<Result(ImportProgress&)>;

    ImportWorker() = default;
    ImportWorker(const ImportWorker&) = delete;
    ImportWorker& operator=(const ImportWorker&) = delete;
    ~ImportWorker() {
        progress_.cancel = true;
        if (thread_.joinable()) thread_.join();
    }

    void Start(Job job, int totalSteps) {
        progress_.total = totalSteps > 0 ? totalSteps : 1;
        thread_ = std::thread([this, job = std::move(job)] {
            result_ = job(progress_);
            finished_ = true;
        });
    }

    bool Finished() const { return finished_; }
    const ImportProgress& progress() const { return progress_; }
    void Cancel() { progress_.cancel = true; }

    // Percent of the steps done; at least 1 once anything is done.
    int Percent() const {
        const long long done = progress_.done;
        if (done <= 0) return 0;
        const int p = static_cast<int>(done * 100 / progress_.total);
        return p < 1 ? 1 : (p > 100 ? 100 : p);
    }

    // Waits for the thread and hands over its result.
    Result Take() {
        if (thread_.joinable()) thread_.join();
        return std::move(*result_);
    }

private:
    ImportProgress progress_;
    std::thread thread_;
    std::optional<Result> result_;
    std::atomic<bool> finished_{false};
};
