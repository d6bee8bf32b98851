#pragma once
// <coroutine>, or the older standard libraries' <experimental/coroutine> (the web build's), whose
// compiler already understands co_await: its names are made visible under std as the standard ones.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// Every coroutine would otherwise bring a notice that the compiler prefers the standard header,
// which this library does not have.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
