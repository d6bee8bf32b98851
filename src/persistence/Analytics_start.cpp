/*
 * Brings up analytics from a routine that asks once per frame whether the background check has
 * finished, so the main thread does not wait for it.
 */
#include "persistence/Analytics_start.hpp"

#include <chrono>

#include "platform/app/analytics.hpp"
#include "platform/core/log.hpp"

void Analytics_start::start() { start_routine(Await_dependencies()); }

ew::Routine Analytics_start::Await_dependencies() {
    auto& service = app().service<ew::Analytics>();
    const auto check = service.check_and_fix_dependencies();
    while (check.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_await ew::next_frame();
    service.set_collection_enabled(true);
    // The loop above ended on ready, so get returns at once.
    const ew::DependencyStatus status = check.get();
    if (status == ew::DependencyStatus::available) {
        service.default_instance();
        ew::log_info("analytics ready");
    } else {
        ew::log_error(std::string("analytics dependencies not resolved: ") + ew::to_string(status));
    }
}
