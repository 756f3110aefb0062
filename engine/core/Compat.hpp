// engine/core/Compat.hpp — the few C++20 library pieces the browser toolchain lacks, one spelling for both.
// The browser build's libc++ (13) has coroutines only as <experimental/coroutine>, no constexpr vector (see
// HandleTable), no make_unique_for_overwrite and no floating-point to_chars. Code that needs one of these
// uses the name here; each picks the standard one wherever the library has it, so the desktop build is
// unchanged.
#pragma once
#include <cstddef>
#include <limits>
#include <memory>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#define VILLAGE_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define VILLAGE_COROUTINE_NAMESPACE std::experimental
#endif

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#include <charconv>
#else
#include <cstdio>
#include <cstdlib>
#endif

namespace engine::compat {

template <typename Promise = void>
using coroutine_handle = VILLAGE_COROUTINE_NAMESPACE::coroutine_handle<Promise>;
using suspend_always = VILLAGE_COROUTINE_NAMESPACE::suspend_always;
using suspend_never = VILLAGE_COROUTINE_NAMESPACE::suspend_never;

// An array of `count` default-initialised (not zeroed) elements.
template <typename T>
std::unique_ptr<T> make_unique_for_overwrite(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite) && __cpp_lib_smart_ptr_for_overwrite >= 202002L
    return std::make_unique_for_overwrite<T>(count);
#else
    return std::unique_ptr<T>(new std::remove_extent_t<T>[count]);
#endif
}

// The shortest decimal text that reads back as `value` (std::to_chars without a format) into
// [first, last); returns the end of the text, or `first` when it does not fit. For float and double.
template <typename Real>
char* shortestText(char* first, char* last, Real value) {
    static_assert(std::is_same_v<Real, float> || std::is_same_v<Real, double>,
                  "shortestText: float or double");
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto result = std::to_chars(first, last, value);
    return result.ec == std::errc() ? result.ptr : first;
#else
    // The fewest significant digits that round-trip (at most max_digits10: 9 for a float, 17 for a
    // double). %g chooses between fixed and exponent notation differently from to_chars only for
    // magnitudes below 1e-4 or of 1e{digits} and up.
    constexpr int most = std::numeric_limits<Real>::max_digits10;
    const int size = static_cast<int>(last - first);
    for (int digits = 1; digits <= most; ++digits) {
        const int n =
            std::snprintf(first, static_cast<std::size_t>(size), "%.*g", digits, static_cast<double>(value));
        if (n < 0 || n >= size) return first;
        const Real back = std::is_same_v<Real, float> ? Real(std::strtof(first, nullptr))
                                                      : Real(std::strtod(first, nullptr));
        if (back == value || digits == most) return first + n;
    }
    return first;
#endif
}

} // namespace engine::compat
