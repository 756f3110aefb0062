// engine/core/Fault.hpp — faults raised by game code: a missing reference, an index out of range.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Raised by dereferencing an empty handle or by a checked list access out of range. The engine
// catches it at the callback boundary: the callback ends, one error line is written, the frame goes on.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// A list filled by scene data. Indexing is checked: out of range raises MissingReference instead of
// undefined behaviour, so a level list shorter than the level asked for stops only the step that asked.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
    List() = default;
    List(std::vector<T> v) : std::vector<T>(std::move(v)) {}

    T& operator[](long long i) { return std::vector<T>::at(check(i)); }
    const T& operator[](long long i) const { return std::vector<T>::at(check(i)); }
    int count() const { return static_cast<int>(this->size()); }

private:
    size_t check(long long i) const {
        if (i < 0 || static_cast<size_t>(i) >= this->size())
            throw MissingReference("index " + std::to_string(i) + " out of range (list of " +
                                   std::to_string(this->size()) + ")");
        return static_cast<size_t>(i);
    }
};

} // namespace engine
