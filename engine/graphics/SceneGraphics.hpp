// engine/graphics/SceneGraphics.hpp — the 3D scene of one world as drawing sees it: its live cameras, mesh
// renderers, lights and fog.
#pragma once
#include <vector>

namespace engine {

class Camera;
class BlobShadow;
class FogSettings;
class Light;
class MeshRenderer;
class World;

// One per world, owned by whoever draws the world (the window loop, a test), and destroyed before the
// world. Cameras, mesh renderers, lights and fog settings put themselves in (and take themselves out
// of) the lists here as they become live and stop being live, so a frame never searches the scene.
// Components that went live before the SceneGraphics existed are found once, when it is made. A world
// without one (a headless run) costs its components nothing.
class SceneGraphics {
public:
    explicit SceneGraphics(World& world);
    ~SceneGraphics();
    SceneGraphics(const SceneGraphics&) = delete;
    SceneGraphics& operator=(const SceneGraphics&) = delete;

    static SceneGraphics* of(const World& world);
    static SceneGraphics* current(); // of the world whose frame runs

    World& world() const { return *world_; }

    // --- the live lists (unordered)
    const std::vector<Camera*>& liveCameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& liveMeshRenderers() const { return meshRenderers_; }
    const std::vector<Light*>& liveLights() const { return lights_; }
    const std::vector<FogSettings*>& liveFogs() const { return fogs_; }
    const std::vector<BlobShadow*>& liveBlobShadows() const { return blobShadows_; }

    // The live cameras in the order they draw: ascending depth, equal depths in creation order.
    void camerasInDrawOrder(std::vector<Camera*>& out) const;
    // The scene's one directional light and its fog: of several live ones, the first created wins
    // (a later one is the spare that takes over when the first goes). Null when there is none.
    Light* light() const;
    FogSettings* fog() const;

    // Called by the components as they become live and stop being live.
    void add(Camera& camera);
    void remove(Camera& camera);
    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(Light& light);
    void remove(Light& light);
    void add(FogSettings& fog);
    void remove(FogSettings& fog);
    void add(BlobShadow& shadow);
    void remove(BlobShadow& shadow);

private:
    template <class T>
    void enlist(std::vector<T*>& list, T& item);
    template <class T>
    void delist(std::vector<T*>& list, T& item);
    template <class T>
    void release(std::vector<T*>& list);

    World* world_;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Light*> lights_;
    std::vector<FogSettings*> fogs_;
    std::vector<BlobShadow*> blobShadows_;
};

} // namespace engine
