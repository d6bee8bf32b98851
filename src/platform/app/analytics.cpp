#include "platform/app/analytics.hpp"

#include "platform/core/log.hpp"

namespace ew {

const char* to_string(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::available: return "available";
        case DependencyStatus::unavailable_missing: return "unavailable (missing)";
        case DependencyStatus::unavailable_updating: return "unavailable (updating)";
        case DependencyStatus::unavailable_other: return "unavailable (other)";
    }
    return "unknown";
}

Analytics::~Analytics() {
    // A check still running must not outlive the service it reports to.
    if (check_.valid()) check_.wait();
}

std::shared_future<DependencyStatus> Analytics::check_and_fix_dependencies() {
    // The background task touches nothing but its own copy of the answer: no log, no state.
    const DependencyStatus status = dependency_status;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A build without threads: the check's answer is ready at once, as a finished future.
    std::promise<DependencyStatus> answer;
    answer.set_value(status);
    check_ = answer.get_future().share();
#else
    check_ = std::async(std::launch::async, [status] { return status; }).share();
#endif
    return check_;
}

void Analytics::set_collection_enabled(bool on) {
    collection_ = on;
    log_info(std::string("analytics: collection ") + (on ? "on" : "off") + " (local only, nothing is sent)");
}

Analytics& Analytics::default_instance() {
    started_ = true;
    return *this;
}

}  // namespace ew
