// engine/graphics/MaterialFiles.cpp — material files on nlohmann-json: strict keys, errors by JSON pointer.
// The JSON library appears in this file only.
#include "engine/graphics/MaterialFiles.hpp"

#include "engine/data/JsonValue.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/AssetName.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace engine {

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const char* kindOf(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unknown value";
    }
}

// 1-based line and column of a byte offset (nlohmann reports one past the offending byte).
std::string positionOf(std::string_view text, std::size_t byte) {
    std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    int line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class EntryParser {
public:
    EntryParser(const std::string& file, const std::string& textureRoot, std::vector<std::string>& errors)
        : file_(file), textureRoot_(textureRoot), errors_(errors) {}

    // False (with an error) when the entry must be left out.
    bool parse(const Json& j, const std::string& ptr, Material& out) {
        if (!j.is_object())
            return fail(ptr, std::string("expected a material (an object), found ") + kindOf(j));
        static const std::set<std::string> keys = {"name",          "color",        "mainTexture",
                                                   "textureOffset", "textureScale", "unlit"};
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key()))
                ok = fail(ptr + "/" + JsonValue::pointerPart(it.key()),
                          "unknown key \"" + it.key() +
                              "\" (expected name, color, mainTexture, textureOffset, textureScale, unlit)");
        auto name = j.find("name");
        if (name == j.end())
            ok = fail(ptr, "a material needs a \"name\"");
        else if (!name->is_string() || name->get<std::string>().empty())
            ok = fail(ptr + "/name", std::string("expected a non-empty string, found ") + kindOf(*name));
        else
            out.name = name->get<std::string>();
        if (auto c = j.find("color"); c != j.end()) ok = color(*c, ptr + "/color", out.color) && ok;
        if (auto t = j.find("mainTexture"); t != j.end()) ok = texture(*t, ptr + "/mainTexture", out) && ok;
        if (auto v = j.find("textureOffset"); v != j.end())
            ok = vec2(*v, ptr + "/textureOffset", out.textureOffset) && ok;
        if (auto v = j.find("textureScale"); v != j.end())
            ok = vec2(*v, ptr + "/textureScale", out.textureScale) && ok;
        if (auto u = j.find("unlit"); u != j.end()) {
            if (u->is_boolean())
                out.unlit = u->get<bool>();
            else
                ok = fail(ptr + "/unlit", std::string("expected true or false, found ") + kindOf(*u));
        }
        return ok;
    }

    bool fail(const std::string& ptr, const std::string& what) {
        errors_.push_back(file_ + ": " + (ptr.empty() ? "/" : ptr) + ": " + what);
        return false;
    }

private:
    bool color(const Json& j, const std::string& ptr, Color& out) {
        const char* expected = "expected [r, g, b], [r, g, b, a] with numbers in 0..1, or \"#rrggbb[aa]\"";
        float parts[4] = {1, 1, 1, 1};
        if (j.is_string()) {
            const std::string& t = j.get_ref<const std::string&>();
            bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
            for (std::size_t i = 1; ok && i < t.size(); ++i) ok = hexDigit(t[i]) >= 0;
            if (!ok) return fail(ptr, std::string(expected) + ", found \"" + t + "\"");
            for (std::size_t i = 1; i + 1 < t.size(); i += 2)
                parts[i / 2] = float(hexDigit(t[i]) * 16 + hexDigit(t[i + 1])) / 255.0f;
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            for (std::size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number() || j[i].get<double>() < 0 || j[i].get<double>() > 1)
                    return fail(ptr + "/" + std::to_string(i),
                                std::string("expected a number in 0..1, found ") +
                                    (j[i].is_number() ? j[i].dump() : kindOf(j[i])));
                parts[i] = j[i].get<float>();
            }
        } else {
            return fail(ptr, std::string(expected) + ", found " +
                                 (j.is_array() ? "an array of " + std::to_string(j.size()) : kindOf(j)));
        }
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }

    bool vec2(const Json& j, const std::string& ptr, Vec2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            return fail(ptr, std::string("expected [x, y] (2 numbers), found ") +
                                 (j.is_array() ? j.dump() : kindOf(j)));
        out = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }

    bool texture(const Json& j, const std::string& ptr, Material& out) {
        if (!j.is_string()) return fail(ptr, std::string("expected a texture name, found ") + kindOf(j));
        const std::string& name = j.get_ref<const std::string&>();
        if (name.empty()) return true; // explicitly none
        if (!isSafeAssetName(name))
            return fail(ptr,
                        "bad texture name \"" + name + "\": expected a path below textures/ without . or ..");
        out.mainTexture = name;
        // Kept either way: the renderer draws a missing texture as its checker, which is easy to spot.
        if (!textureRoot_.empty() && !assetExists(textureRoot_ + "/" + name + ".png"))
            fail(ptr, "no texture file textures/" + name + ".png");
        return true;
    }

    const std::string& file_;
    const std::string& textureRoot_;
    std::vector<std::string>& errors_;
};

} // namespace

MaterialFileReport parseMaterialFile(std::string_view text, const std::string& file,
                                     const std::string& textureRoot) {
    MaterialFileReport report;
    // The library keeps the last of two equal keys silently; the parser callback notices them.
    std::vector<std::set<std::string>> openObjects;
    std::vector<std::string> duplicates;
    auto noticeKeys = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            openObjects.emplace_back();
        else if (event == Json::parse_event_t::object_end && !openObjects.empty())
            openObjects.pop_back();
        else if (event == Json::parse_event_t::key && !openObjects.empty() &&
                 !openObjects.back().insert(parsed.get<std::string>()).second)
            duplicates.push_back(parsed.get<std::string>());
        return true;
    };
    Json root;
    try {
        root = Json::parse(text.begin(), text.end(), noticeKeys);
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." — keep
        // the part after the position, which says what was expected.
        auto colon = what.find(": ");
        report.errors.push_back(file + ":" + positionOf(text, e.byte) + ": " +
                                (colon == std::string::npos ? what : what.substr(colon + 2)));
        return report;
    }
    EntryParser entries(file, textureRoot, report.errors);
    if (!duplicates.empty()) {
        for (const std::string& key : duplicates)
            entries.fail("", "the key \"" + key + "\" appears twice in an object");
        return report;
    }
    std::set<std::string> names;
    auto take = [&](const Json& j, const std::string& ptr) {
        Material m;
        if (!entries.parse(j, ptr, m)) return;
        if (!names.insert(m.name).second) {
            entries.fail(ptr + "/name", "\"" + m.name + "\" is defined twice in this file");
            return;
        }
        report.materials.push_back(std::move(m));
    };
    if (root.is_array()) {
        for (std::size_t i = 0; i < root.size(); ++i) take(root[i], "/" + std::to_string(i));
    } else if (root.is_object()) {
        take(root, "");
    } else {
        entries.fail("",
                     std::string("expected a material (an object) or a list of them, found ") + kindOf(root));
    }
    return report;
}

int loadMaterialFolder(const std::string& assetRoot, MaterialLibrary& library) {
    fs::path folder = fs::path(assetRoot) / "materials";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::string textureRoot = (fs::path(assetRoot) / "textures").string();
    std::map<std::string, std::string> definedIn; // material name -> file, across the folder
    int defined = 0;
    for (const fs::path& path : files) {
        std::string label = "materials/" + path.filename().string();
        std::string text, why;
        if (readAssetFile(path.string(), text, &why) != AssetRead::ok) {
            Log::error("materials: " + label + ": cannot read the file (" + why + ")");
            continue;
        }
        MaterialFileReport report = parseMaterialFile(text, label, textureRoot);
        for (const std::string& e : report.errors) Log::error("materials: " + e);
        for (Material& m : report.materials) {
            auto [it, fresh] = definedIn.emplace(m.name, label);
            if (!fresh) {
                Log::error("materials: " + label + ": \"" + m.name + "\" is already defined in " +
                           it->second + "; this one is left out");
                continue;
            }
            std::string name = m.name;
            library.define(name, std::move(m));
            ++defined;
        }
    }
    return defined;
}

} // namespace engine
