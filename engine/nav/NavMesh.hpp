// engine/nav/NavMesh.hpp — a built navigation mesh: path queries, bytes for baking, and its crowd.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.hpp"
#include "engine/nav/NavMeshData.hpp"

namespace engine {

struct DetourState;

// What a crowd agent is asked to be; the crowd keeps it until the next change.
struct NavCrowdParams {
    float radius = 0.5f;
    float height = 2.0f;
    float maxSpeed = 3.5f; // 0 halts the agent where it stands
    float maxAcceleration = 8.0f;
    bool operator==(const NavCrowdParams&) const = default;
};

enum class NavPathState {
    None,    // no destination
    Pending, // asked for, being planned
    Valid,   // following a path (possibly to the reachable point nearest the destination)
    Failed,  // no path could be planned
};

// A crowd agent as the last crowd update left it.
struct NavCrowdAgent {
    Vec3 position;
    Vec3 velocity;
    NavPathState path = NavPathState::None;
    bool partial = false; // the path ends at the reachable point nearest the destination
    bool atEnd = false;   // following a path and within the arrival distance of its end
};

// A single-tile mesh (one level up to about a kilometre across at 0.3 m cells). Heights are those of
// the voxels, rounded to the nearest cell height: agents stand within half a cell height of the
// real ground, exactly on ground that lies a whole number of cells above the lowest geometry.
// Queries are not thread-safe: they share one search buffer.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavBuildSettings& settings() const;
    int polygonCount() const;
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

    // The nearest point on the mesh within `maxDistance` of `point`, if any.
    std::optional<Vec3> samplePosition(Vec3 point, float maxDistance) const;
    // Path corners from `from` to `to`, both snapped onto the mesh (within `snapDistance`); the first
    // is the start and the last the end. Empty when either point is off the mesh or no path joins them.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to, float snapDistance = 2.0f) const;

    // The mesh as bytes (a versioned header, the settings, a checksum and the tile), little-endian.
    std::vector<uint8_t> serialize() const;
    // Reads bytes written by serialize(). Bad, truncated or foreign bytes give nullptr and one line
    // "engine: error: nav: SOURCE: what is wrong"; nothing in the bytes is trusted before it is checked.
    static std::shared_ptr<NavMesh> deserialize(std::span<const uint8_t> bytes,
                                                std::string_view source = "navigation mesh");

    // --- the mesh's crowd: up to kMaxCrowdAgents agents walking on it, driven by a NavSystem. The
    // crowd is allocated on the first agent and freed by releaseCrowd(). Agent ids are the crowd's.
    static constexpr int kMaxCrowdAgents = 256;
    static constexpr float kMaxCrowdAgentRadius = 2.0f; // wider agents are clamped to it

    // Adds an agent at `position` (snapped within `snapDistance`); -1 when the crowd is full or the
    // position is off the mesh.
    int addCrowdAgent(Vec3 position, const NavCrowdParams& params, float snapDistance);
    void removeCrowdAgent(int id);
    void setCrowdAgentParams(int id, const NavCrowdParams& params);
    // Sends the agent towards the mesh point nearest `target`; false (nothing changed) when no mesh
    // lies within `snapDistance` of it. `snapped` receives the point it goes to.
    bool setCrowdAgentTarget(int id, Vec3 target, float snapDistance, Vec3* snapped = nullptr);
    void clearCrowdAgentTarget(int id);
    void haltCrowdAgent(int id); // velocities to zero at once
    // Advances every agent by `seconds` of game time.
    void updateCrowd(float seconds);
    // The agent's state; `arriveDistance` sets atEnd.
    NavCrowdAgent crowdAgent(int id, float arriveDistance) const;
    // The distance along the agent's path to its end; 0 without a path.
    float crowdAgentRemainingDistance(int id) const;
    int crowdAgentCount() const;
    void releaseCrowd();

private:
    friend std::shared_ptr<NavMesh> buildNavMesh(const NavGeometry&, const NavBuildSettings&);
    explicit NavMesh(std::unique_ptr<DetourState> state);

    std::unique_ptr<DetourState> state_;
};

// Builds a mesh from static geometry. Bad settings, empty or broken geometry, or nothing walkable
// give nullptr and one line "engine: error: nav: ...".
std::shared_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings);
inline std::shared_ptr<NavMesh> buildNavMesh(const NavMeshData& data) {
    return buildNavMesh(data.geometry, data.settings);
}

} // namespace engine
