// engine/graphics/MaterialFiles.cpp — material files read through JsonValue: strict keys, errors by JSON
// pointer.
#include "engine/graphics/MaterialFiles.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/AssetName.hpp"

namespace engine {

namespace {

using Json = JsonValue;
namespace fs = std::filesystem;

// Gives 0 to 15, or -1 for a character that is not a hex digit. color() tests each digit for -1
// first, so its arithmetic never sees that value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An array by its length (what a reader of a wrong-sized list wants to know), anything else by its kind.
std::string arrayOrKind(const Json& j) {
    return j.isArray() ? "an array of " + std::to_string(j.items.size()) : j.kindName();
}

// Turns one JSON object into a Material, adding an error line for each fault it meets.
class EntryParser {
public:
    // The three arguments are held as references, so they must outlive the parser.
    EntryParser(const std::string& file, const std::string& textureRoot, std::vector<std::string>& errors)
        : file_(file), textureRoot_(textureRoot), errors_(errors) {}

    // False (with an error) when the entry must be left out.
    bool parse(const Json& j, const std::string& ptr, Material& out) {
        if (!j.isObject()) return fail(ptr, j.expected("a material (an object)"));
        static const std::set<std::string> keys = {"name",         "color", "mainTexture", "textureOffset",
                                                   "textureScale", "unlit", "fog"};
        // Faults are gathered in ok instead of returning at the first one, so a single pass
        // reports every bad key and field of the entry. On false, out may be partly filled and the
        // caller has to discard it.
        bool ok = true;
        for (const std::string& key : j.keys)
            if (!keys.count(key))
                ok = fail(
                    ptr + "/" + Json::pointerPart(key),
                    "unknown key \"" + key +
                        "\" (expected name, color, mainTexture, textureOffset, textureScale, unlit, fog)");
        const Json* name = j.get("name");
        if (!name)
            ok = fail(ptr, "a material needs a \"name\"");
        else if (!name->isString() || name->text.empty())
            ok = fail(ptr + "/name", name->expected("a non-empty string"));
        else
            out.name = name->text;
        // The reader stands to the left of && so that it runs even when ok is already false. The
        // other order would short-circuit and hide the errors of later fields.
        if (const Json* c = j.get("color")) ok = color(*c, ptr + "/color", out.color) && ok;
        if (const Json* t = j.get("mainTexture")) ok = texture(*t, ptr + "/mainTexture", out) && ok;
        if (const Json* v = j.get("textureOffset"))
            ok = vec2(*v, ptr + "/textureOffset", out.textureOffset) && ok;
        if (const Json* v = j.get("textureScale"))
            ok = vec2(*v, ptr + "/textureScale", out.textureScale) && ok;
        if (const Json* u = j.get("unlit")) {
            if (u->isBool())
                out.unlit = u->boolean;
            else
                ok = fail(ptr + "/unlit", u->expected("true or false"));
        }
        if (const Json* f = j.get("fog")) {
            if (f->isBool())
                out.fog = f->boolean;
            else
                ok = fail(ptr + "/fog", f->expected("true or false"));
        }
        return ok;
    }

    // An empty pointer means the document's root and is printed as "/". The result is always
    // false, so a caller can return it or assign it to its own flag.
    bool fail(const std::string& ptr, const std::string& what) {
        errors_.push_back(file_ + ": " + (ptr.empty() ? "/" : ptr) + ": " + what);
        return false;
    }

private:
    bool color(const Json& j, const std::string& ptr, Color& out) {
        const char* what = "[r, g, b], [r, g, b, a] with numbers in 0..1, or \"#rrggbb[aa]\"";
        // Alpha starts at 1 and stays there when only three components are given.
        float parts[4] = {1, 1, 1, 1};
        if (j.isString()) {
            const std::string& t = j.text;
            // Seven characters are "#rrggbb" and nine are "#rrggbbaa". The length is tested first,
            // so t[0] is not read from an empty string.
            bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
            for (std::size_t i = 1; ok && i < t.size(); ++i) ok = hexDigit(t[i]) >= 0;
            if (!ok) return fail(ptr, "expected " + std::string(what) + ", found " + j.describe());
            // Steps over the digit pairs at 1, 3, 5 and perhaps 7, which i / 2 maps to parts 0 to
            // 3. In "#ff8000" the pair at 3 is "80": 8 * 16 + 0 = 128, and 128 / 255 puts about
            // 0.502 in parts[1].
            for (std::size_t i = 1; i + 1 < t.size(); i += 2)
                parts[i / 2] = float(hexDigit(t[i]) * 16 + hexDigit(t[i + 1])) / 255.0f;
        } else if (j.isArray() && (j.items.size() == 3 || j.items.size() == 4)) {
            for (std::size_t i = 0; i < j.items.size(); ++i) {
                const Json& part = j.items[i];
                if (!part.isNumber() || part.asDouble() < 0 || part.asDouble() > 1)
                    return fail(ptr + "/" + std::to_string(i),
                                "expected a number in 0..1, found " +
                                    (part.isNumber() ? part.describe() : std::string(part.kindName())));
                parts[i] = static_cast<float>(part.asDouble());
            }
        } else {
            return fail(ptr, "expected " + std::string(what) + ", found " + arrayOrKind(j));
        }
        // Written only once the whole value has passed, so a refused colour leaves out as it was.
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }

    bool vec2(const Json& j, const std::string& ptr, Vec2& out) {
        // The length is checked before the elements are, since items[0] and items[1] exist only in
        // an array of two.
        if (!j.isArray() || j.items.size() != 2 || !j.items[0].isNumber() || !j.items[1].isNumber())
            return fail(ptr, "expected [x, y] (2 numbers), found " + arrayOrKind(j));
        out = {static_cast<float>(j.items[0].asDouble()), static_cast<float>(j.items[1].asDouble())};
        return true;
    }

    bool texture(const Json& j, const std::string& ptr, Material& out) {
        if (!j.isString()) return fail(ptr, j.expected("a texture name"));
        const std::string& name = j.text;
        if (name.empty()) return true; // explicitly none
        // Has to come before the name is used, because below it becomes part of a file path.
        if (!isSafeAssetName(name))
            return fail(ptr,
                        "bad texture name \"" + name + "\": expected a path below textures/ without . or ..");
        out.mainTexture = name;
        // Kept either way: the renderer draws a missing texture as its checker, which is easy to spot.
        if (!textureRoot_.empty() && !assetExists(textureRoot_ + "/" + name + ".png"))
            fail(ptr, "no texture file textures/" + name + ".png");
        // The missing-file branch above ignores what fail returns: the error line is recorded, yet
        // the entry still counts as good.
        return true;
    }

    const std::string& file_;
    const std::string& textureRoot_;
    std::vector<std::string>& errors_;
};

} // namespace

// The report can hold materials and errors together: a bad entry is dropped while its neighbours
// stay, in file order. Only text that does not parse, or a root of the wrong kind, yields no
// materials at all.
MaterialFileReport parseMaterialFile(std::string_view text, const std::string& file,
                                     const std::string& textureRoot) {
    MaterialFileReport report;
    Json root;
    Json::ParseError error;
    EntryParser entries(file, textureRoot, report.errors);
    if (!Json::parse(text, root, error)) {
        // A repeated key is reported by its name under the root pointer. Other syntax errors carry
        // the line and column instead.
        if (error.kind == Json::ParseError::Kind::DuplicateKey) {
            entries.fail("", "the key \"" + error.key + "\" appears twice in an object");
        } else {
            report.errors.push_back(file + ":" + std::to_string(error.line) + ":" +
                                    std::to_string(error.column) + ": " + error.what);
        }
        return report;
    }
    // Covers this file only; loadMaterialFolder looks for names repeated across files.
    std::set<std::string> names;
    auto take = [&](const Json& j, const std::string& ptr) {
        Material m;
        if (!entries.parse(j, ptr, m)) return;
        // The first definition wins. A name is claimed only after its entry has parsed, so a
        // faulty "roof" does not block a correct "roof" further down.
        if (!names.insert(m.name).second) {
            entries.fail(ptr + "/name", "\"" + m.name + "\" is defined twice in this file");
            return;
        }
        report.materials.push_back(std::move(m));
    };
    // Entries of a list get pointers such as "/1", so a bad colour there is reported at
    // "/1/color". A lone object gets the empty pointer, which makes it "/color".
    if (root.isArray()) {
        for (std::size_t i = 0; i < root.items.size(); ++i) take(root.items[i], "/" + std::to_string(i));
    } else if (root.isObject()) {
        take(root, "");
    } else {
        entries.fail("", root.expected("a material (an object) or a list of them"));
    }
    return report;
}

int loadMaterialFolder(const std::string& assetRoot, MaterialLibrary& library) {
    fs::path folder = fs::path(assetRoot) / "materials";
    std::error_code ec;
    // With the error_code argument a missing folder gives false instead of an exception, and
    // counts as nothing to load.
    if (!fs::is_directory(folder, ec)) return 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no specified order. Sorting fixes which file comes first, and so
    // which one keeps a name that two files define.
    std::sort(files.begin(), files.end());

    std::string textureRoot = (fs::path(assetRoot) / "textures").string();
    std::map<std::string, std::string> definedIn; // material name -> file, across the folder
    int defined = 0;
    for (const fs::path& path : files) {
        std::string label = "materials/" + path.filename().string();
        std::string text, why;
        if (readAssetFile(path.string(), text, &why) != AssetRead::ok) {
            Log::error("materials: " + label + ": cannot read the file (" + why + ")");
            // An unreadable file costs only its own materials; the loop goes on with the next one.
            continue;
        }
        MaterialFileReport report = parseMaterialFile(text, label, textureRoot);
        for (const std::string& e : report.errors) Log::error("materials: " + e);
        for (Material& m : report.materials) {
            // emplace leaves an existing entry alone, so on a clash it->second still names the
            // file that defined the material first.
            auto [it, fresh] = definedIn.emplace(m.name, label);
            if (!fresh) {
                Log::error("materials: " + label + ": \"" + m.name + "\" is already defined in " +
                           it->second + "; this one is left out");
                continue;
            }
            // Copied out first, because moving m may empty m.name before define has used it.
            std::string name = m.name;
            library.define(name, std::move(m));
            ++defined;
        }
    }
    return defined;
}

} // namespace engine
