// engine/core/Compat.hpp — the few C++20 library pieces the browser toolchain lacks, one spelling for both.
// The browser build's libc++ (13) has coroutines only as <experimental/coroutine>, no constexpr vector (see
// HandleTable), no make_unique_for_overwrite and no floating-point to_chars. Code that needs one of these
// uses the name here; each picks the standard one wherever the library has it, so the desktop build is
// unchanged.
#pragma once
#include <cstddef>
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
// [first, last); returns the end of the text, or `first` when it does not fit.
inline char* shortestText(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto result = std::to_chars(first, last, value);
    return result.ec == std::errc() ? result.ptr : first;
#else
    // The fewest significant digits that round-trip. %g chooses between fixed and exponent notation
    // differently from to_chars only for magnitudes below 1e-4 or of 1e{digits} and up.
    const int size = static_cast<int>(last - first);
    for (int digits = 1; digits <= 9; ++digits) {
        const int n =
            std::snprintf(first, static_cast<std::size_t>(size), "%.*g", digits, static_cast<double>(value));
        if (n < 0 || n >= size) return first;
        if (std::strtof(first, nullptr) == value || digits == 9) return first + n;
    }
    return first;
#endif
}

// The same for a double: at most 17 significant digits round-trip.
inline char* shortestText(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    auto result = std::to_chars(first, last, value);
    return result.ec == std::errc() ? result.ptr : first;
#else
    const int size = static_cast<int>(last - first);
    for (int digits = 1; digits <= 17; ++digits) {
        const int n = std::snprintf(first, static_cast<std::size_t>(size), "%.*g", digits, value);
        if (n < 0 || n >= size) return first;
        if (std::strtod(first, nullptr) == value || digits == 17) return first + n;
    }
    return first;
#endif
}

} // namespace engine::compat
