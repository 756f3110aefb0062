// engine/graphics/Models.cpp — the palette and model files read once per asset root, meshes built per
// variant.
#include "engine/graphics/Models.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "engine/core/Log.hpp"
#include "engine/graphics/ModelFile.hpp"
#include "engine/graphics/Palette.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/AssetName.hpp"
#include "engine/render/Picture.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Answers mesh names with shared models, and can check a whole asset folder at once. find() tries
// the meshes already built, then splits the name at its colon, has fileOf() fetch the parsed file,
// builds the variant, bounds it and keeps it. The palette, parses and meshes live in one
// process-wide Library, so setAssetRoot() has to come before the first find(), and a new root
// drops all of them. checkAll() works apart from that cache: it reads from disk into its own
// palette and models and leaves the Library untouched.
constexpr const char* paletteFile = "models/palette.json";

// Everything kept for one root. The files are parsed against the palette and the meshes built from
// the files, so the three are only valid together.
struct Library {
    std::string root;
    // Empty until first needed. A palette that could not be read is stored as an empty one, so it
    // is not tried again for this root.
    std::optional<Palette> palette;
    // A file read once: its parse, or nothing when it had errors (then `why` says so).
    struct File {
        std::optional<ModelFile> model;
        std::string why;
    };
    // Map entries stay where they are when others are added, which lets fileOf() hand out
    // references to them.
    std::map<std::string, File, std::less<>> files;
    std::map<std::string, std::shared_ptr<const Model>, std::less<>> built; // by full mesh name
};

Library& library() {
    static Library lib;
    return lib;
}

// The sphere is centred on the bounding box and reaches the farthest vertex, so it holds the mesh
// but need not be the smallest that does. Corners (-4, 0, -3.5) to (4, 4, 3.5) give centre (0, 2,
// 0) and radius sqrt(16 + 4 + 12.25), about 5.68.
void boundingSphere(Model& m) {
    if (m.mesh.positions.empty()) return;
    Vec3 lo = m.mesh.positions.front(), hi = lo;
    for (Vec3 p : m.mesh.positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    m.centre = (lo + hi) * 0.5f;
    // The maximum starts from the radius the model already has, so this expects a freshly made
    // Model.
    for (Vec3 p : m.mesh.positions) m.radius = std::max(m.radius, (p - m.centre).length());
}

// Errors of the palette go to the log once per root; a missing or bad palette is an empty one, so
// painted parts are reported against it rather than drawn in colours nobody chose.
const Palette& paletteOf(Library& lib, std::vector<std::string>* errors) {
    if (lib.palette) return *lib.palette;
    std::vector<std::string> found;
    std::string text, why;
    if (readAssetFile(lib.root + "/" + paletteFile, text, &why) != AssetRead::ok) {
        lib.palette = Palette{};
        found.push_back(std::string(paletteFile) + ": cannot read the palette (" + why + ")");
    } else {
        lib.palette = Palette::parse(text, paletteFile, found);
    }
    for (const std::string& e : found) Log::error("models: " + e);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return *lib.palette;
}

// Reads a file at most once per root, failures included: an edited or added file is not noticed
// until the root changes.
Library::File& fileOf(Library& lib, const std::string& name) {
    auto it = lib.files.find(name);
    if (it != lib.files.end()) return it->second;
    // The entry goes in before the read, so each early return below leaves a remembered failure
    // with its reason.
    Library::File& f = lib.files[name];
    const std::string label = "models/" + name + ".json";
    std::string text, why;
    const AssetRead read = readAssetFile(lib.root + "/" + label, text, &why);
    if (read == AssetRead::missing) why.clear();
    if (read != AssetRead::ok) {
        f.why = (why.empty() ? "no file " : "cannot read ") + label;
        return f;
    }
    // Fetched only once the file has been read, so a name without a file does not load the
    // palette.
    const Palette& palette = paletteOf(lib, nullptr);
    std::vector<std::string> errors;
    ModelFile model;
    if (ModelFile::parse(text, label, palette, model, errors)) {
        f.model = std::move(model);
    } else {
        for (const std::string& e : errors) Log::error("models: " + e);
        f.why = label + " has errors (written above)";
    }
    return f;
}

} // namespace

void Models::setAssetRoot(const std::string& assetRoot) {
    Library& lib = library();
    // A run restart sets the same root again: the models built stay, and so do the renderer's uploads
    // of them (it keys them by model).
    if (lib.root == assetRoot) return;
    // Models that callers still hold live on through their shared pointers; only the cache lets go
    // of them.
    lib = Library{};
    lib.root = assetRoot;
}

// "village/house:brick" gives file "village/house" and variant "brick". A bad file is remembered
// by fileOf(), but a variant that fails to build is not, so naming it again repeats the build and
// the refusal.
std::shared_ptr<const Model> Models::find(std::string_view meshName, std::string* why) {
    Library& lib = library();
    if (auto it = lib.built.find(meshName); it != lib.built.end()) return it->second;
    auto refuse = [&](std::string reason) -> std::shared_ptr<const Model> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    if (lib.root.empty()) return refuse("no model folder is set");
    // Without a colon the position is npos, and substr(0, npos) takes the whole name.
    const std::size_t colon = meshName.find(':');
    const std::string file(meshName.substr(0, colon));
    const std::string variant(colon == std::string_view::npos ? std::string_view{}
                                                              : meshName.substr(colon + 1));
    // Scene data names the file: never a path out of the models folder.
    if (!isSafeAssetName(file) || file == "palette") return refuse("not a model name");
    Library::File& f = fileOf(lib, file);
    if (!f.model) return refuse(f.why);
    std::vector<std::string> errors;
    auto model = std::make_shared<Model>();
    model->name = std::string(meshName);
    // This is the palette the file was parsed with: fileOf() loaded it before parsing, and it
    // stays until the root changes.
    if (!f.model->build(variant, paletteOf(lib, nullptr), model->mesh, errors))
        return refuse(errors.empty() ? "it does not build" : errors.front());
    boundingSphere(*model);
    lib.built.emplace(model->name, model);
    return model;
}

int Models::checkAll(const std::string& assetRoot) {
    const fs::path folder = fs::path(assetRoot) / "models";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0; // a set of assets without models needs no palette
    Palette palette;
    std::vector<std::string> errors;
    int files = 0;
    {
        std::string text, why;
        // Counted before the read, so unreadable files count too. A readable palette, its picture
        // and three models return 5.
        ++files;
        if (readAssetFile(assetRoot + "/" + paletteFile, text, &why) != AssetRead::ok) {
            errors.push_back(std::string(paletteFile) + ": cannot read the palette (" + why + ")");
        } else {
            palette = Palette::parse(text, paletteFile, errors);
            const std::string picture = "textures/" + palette.texture() + ".png";
            ++files;
            if (std::optional<Picture> png = Picture::loadPng(assetRoot + "/" + picture))
                palette.checkPicture(*png, picture, errors);
            else
                errors.push_back(picture + ": the palette's picture cannot be read");
        }
    }
    std::vector<std::string> names;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::string rel = fs::relative(it->path(), folder, ec).generic_string();
        // Cuts the five characters of ".json": "village/house.json" becomes "village/house", the
        // form mesh names use.
        rel = rel.substr(0, rel.size() - 5);
        if (rel != "palette") names.push_back(rel);
    }
    // Directory order is unspecified; sorting keeps the errors in the same order from run to run.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        ++files;
        const std::string label = "models/" + name + ".json";
        std::string text, why;
        if (readAssetFile(assetRoot + "/" + label, text, &why) != AssetRead::ok) {
            errors.push_back(label + ": cannot read the file (" + why + ")");
            continue;
        }
        ModelFile model;
        if (!ModelFile::parse(text, label, palette, model, errors)) continue;
        // The meshes are thrown away; building them is only for the errors it adds.
        for (const std::string& variant : model.variantNames()) {
            MeshData mesh;
            model.build(variant, palette, mesh, errors);
        }
    }
    for (const std::string& e : errors) Log::error("models: " + e);
    return files;
}

} // namespace engine
