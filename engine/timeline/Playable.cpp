// engine/timeline/Playable.cpp — graph nodes and their ports.
#include "engine/timeline/Playable.hpp"

#include <cassert>

namespace engine {

// Implements graph nodes that point at their sources by raw pointer while the graph owns them all.
// Reading a port out of range gives null or 0, but writing one asserts, so callers compare with
// inputCount() first. Destroying a node keeps its memory, which is why those raw pointers stay
// usable.
Playable::Playable(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount)
    : behaviour_(std::move(behaviour)), inputs_(static_cast<size_t>(inputCount < 0 ? 0 : inputCount)) {}

Playable* Playable::input(int port) const {
    if (port < 0 || port >= inputCount()) return nullptr;
    return inputs_[static_cast<size_t>(port)].source;
}

float Playable::inputWeight(int port) const {
    if (port < 0 || port >= inputCount()) return 0.0f;
    return inputs_[static_cast<size_t>(port)].weight;
}

void Playable::setInputWeight(int port, float weight) {
    assert(port >= 0 && port < inputCount() &&
           "Playable::setInputWeight: no such port; create the node with more inputs");
    inputs_[static_cast<size_t>(port)].weight = weight;
}

void Playable::connectInput(int port, Playable& source, float weight) {
    assert(port >= 0 && port < inputCount() &&
           "Playable::connectInput: no such port; create the node with more inputs");
    inputs_[static_cast<size_t>(port)] = {&source, weight};
}

void Playable::disconnectInput(int port) {
    assert(port >= 0 && port < inputCount() && "Playable::disconnectInput: no such port");
    inputs_[static_cast<size_t>(port)] = {};
}

Playable& PlayableGraph::create(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount) {
    // Plain new, because the constructor is private and std::make_unique could not reach it. Each
    // node has its own allocation, so the returned reference survives growth of nodes_.
    nodes_.push_back(std::unique_ptr<Playable>(new Playable(std::move(behaviour), inputCount)));
    return *nodes_.back();
}

void PlayableGraph::destroy(Playable& node) {
    node.valid_ = false;
    node.behaviour_.reset();
}

} // namespace engine
