// app/main.cpp — the village executable: command line, then the headless loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace {

// A heartbeat that proves the loop runs end to end until scene files arrive.
class Heartbeat : public engine::Component {
protected:
    void onFirstFrame() override { start(beat(), "beat"); }
    engine::Sequence beat() {
        for (;;) {
            co_await wait(1.0);
            engine::Log::engine("heartbeat at " + std::to_string(world().time()) + " s");
        }
    }
};

int usage(int code) {
    std::fprintf(code ? stderr : stdout, "usage: village [--headless] [--frames N]\n");
    return code;
}

} // namespace

int main(int argc, char** argv) {
    bool headless = false;
    long frames = 600;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--headless")
            headless = true;
        else if (a == "--frames" && i + 1 < argc)
            frames = std::strtol(argv[++i], nullptr, 10);
        else if (a == "--help")
            return usage(0);
        else {
            std::fprintf(stderr, "village: unknown option %s\n", argv[i]);
            return usage(2);
        }
    }
    (void)headless;
    engine::World world;
    engine::Object* root = world.createObject("Heartbeat");
    root->addComponent<Heartbeat>();
    for (long f = 0; f < frames; ++f) world.frame();
    world.destroyAll();
    return 0;
}
