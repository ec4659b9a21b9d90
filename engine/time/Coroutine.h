// The coroutine library types under one name, `hr::coro`: the browser toolchain's C++ library
// still keeps them in std::experimental (its compiler finds them there too).
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace hr::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace hr::coro
#else
#include <experimental/coroutine>
namespace hr::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace hr::coro
#endif
