#pragma once
// The coroutine types under one name in both standard libraries: libstdc++ has <coroutine>;
// the browser's libc++ 13 has only <experimental/coroutine>, where clang 14 also looks for
// the traits.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace coro
#else
#include <experimental/coroutine>
namespace coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace coro
#endif
