// engine/graphics/ModelFile.cpp — model files read strictly (errors by JSON pointer) and built part by part.
#include "engine/graphics/ModelFile.hpp"

#include <cmath>
#include <set>

#include "engine/data/JsonValue.hpp"

namespace engine {

namespace {

using Json = JsonValue;

// Carries the error list and a running verdict through a parse. Any call to fail clears ok for
// good, so the parse can carry on collecting errors and look at the verdict once at the end.
struct Reader {
    const std::string& file;
    std::vector<std::string>& errors;
    bool ok = true;

    bool fail(const std::string& ptr, const std::string& what) {
        errors.push_back(file + ": " + (ptr.empty() ? "/" : ptr) + ": " + what);
        ok = false;
        return false;
    }

    // What a reader of a wrong value wants: the value itself, not only its kind.
    static std::string wanted(const Json& j, const std::string& what) {
        return "expected " + what + ", found " + j.describe();
    }

    // The lower bound is inclusive, and infinities and NaN are refused. On failure out keeps its
    // earlier value, so a field keeps its default.
    bool number(const Json& j, const std::string& ptr, float& out, float least, const char* what) {
        if (!j.isNumber() || !std::isfinite(j.asDouble()) || j.asDouble() < least)
            return fail(ptr, wanted(j, what));
        out = float(j.asDouble());
        return true;
    }

    bool whole(const Json& j, const std::string& ptr, int& out, int least, int most) {
        // A value that differs from its floor has a fraction, so 12.5 is refused and 12.0 passes.
        // The range is tested before the cast below, since converting a double that does not fit
        // in an int is undefined.
        if (!j.isNumber() || std::floor(j.asDouble()) != j.asDouble() || j.asDouble() < least ||
            j.asDouble() > most)
            return fail(ptr, wanted(j, "a whole number from " + std::to_string(least) + " to " +
                                           std::to_string(most)));
        out = int(j.asDouble());
        return true;
    }

    bool vec3(const Json& j, const std::string& ptr, Vec3& out) {
        if (!j.isArray() || j.items.size() != 3)
            return fail(ptr, "expected [x, y, z], found " +
                                 (j.isArray() ? "an array of " + std::to_string(j.items.size())
                                              : std::string(j.kindName())));
        // Collected aside, so a bad third component does not leave out half changed.
        float v[3];
        for (std::size_t i = 0; i < 3; ++i)
            if (!number(j.items[i], ptr + "/" + std::to_string(i), v[i], -1e6f, "a number")) return false;
        out = {v[0], v[1], v[2]};
        return true;
    }

    // Each point is appended as it passes, so out may hold the first few when a later one fails.
    // With radii set, the first number of a point is a distance from the lathe's axis and must not
    // be negative; an extrusion's x may be.
    bool profile(const Json& j, const std::string& ptr, std::vector<Vec2>& out, bool radii) {
        if (!j.isArray() || j.items.size() < 2)
            return fail(ptr, j.expected("a list of at least 2 points [a, b]"));
        for (std::size_t i = 0; i < j.items.size(); ++i) {
            const Json& p = j.items[i];
            const std::string at = ptr + "/" + std::to_string(i);
            if (!p.isArray() || p.items.size() != 2 || !p.items[0].isNumber() || !p.items[1].isNumber())
                return fail(at, p.expected(radii ? "a point [radius, y]" : "a point [x, y]"));
            const float a = float(p.items[0].asDouble()), b = float(p.items[1].asDouble());
            if (radii && a < 0.0f) return fail(at + "/0", "a lathe's radius cannot be below 0");
            out.push_back({a, b});
        }
        return true;
    }
};

const char* shapeNames = "box, extrude, lathe, cylinder, cone, sphere";

bool shapeNamed(const std::string& name, ModelFile::Shape& out) {
    using S = ModelFile::Shape;
    // A new shape needs a row here, its name in shapeNames, its keys in shapeKeys and a case in
    // build.
    static const std::pair<const char*, S> table[] = {{"box", S::box},     {"extrude", S::extrude},
                                                      {"lathe", S::lathe}, {"cylinder", S::cylinder},
                                                      {"cone", S::cone},   {"sphere", S::sphere}};
    for (const auto& [n, s] : table)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}

// The keys each shape takes besides the ones every part takes.
const std::set<std::string>& shapeKeys(ModelFile::Shape shape) {
    using S = ModelFile::Shape;
    // These sets both decide which keys a part may have and supply the list printed when one is
    // unknown.
    static const std::set<std::string> box = {"size", "bevel"}, extrude = {"profile", "depth"},
                                       lathe = {"profile", "segments", "inside"},
                                       cylinder = {"radius", "height", "segments"},
                                       cone = {"radius", "height", "top", "segments"},
                                       sphere = {"radius", "segments", "rings"};
    switch (shape) {
    case S::box:
        return box;
    case S::extrude:
        return extrude;
    case S::lathe:
        return lathe;
    case S::cylinder:
        return cylinder;
    case S::cone:
        return cone;
    case S::sphere:
        return sphere;
    }
    // Reached only by a value outside the cases above; it gives the function a reference to return
    // on every path.
    return box;
}

// A std::set iterates in sorted order, so the box keys come out as "bevel, size" however they were
// written.
std::string joined(const std::set<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + k;
    return out;
}

// A slot or a palette colour, checked against both.
bool colourKnown(const std::string& name, const std::map<std::string, std::string>& slots,
                 const Palette& palette) {
    return slots.count(name) || palette.uvOf(name);
}

} // namespace

// Errors are appended, never cleared, so a caller can gather those of several files in one list.
// When the result is false, out may be partly filled and is not fit to build from.
bool ModelFile::parse(std::string_view text, const std::string& file, const Palette& palette, ModelFile& out,
                      std::vector<std::string>& errors) {
    // Starts from an empty model, so nothing from an earlier parse into the same object survives.
    out = ModelFile{};
    out.file_ = file;
    Reader r{file, errors};
    Json root;
    Json::ParseError error;
    if (!Json::parse(text, root, error)) {
        errors.push_back(error.message(file));
        return false;
    }
    // Without an object at the root there is nothing more to read, so this returns at once. Most
    // later faults are only recorded, and reading goes on.
    if (!root.isObject()) return r.fail("", root.expected("a model (an object)"));
    static const std::set<std::string> top = {"colors", "variants", "parts", "note"};
    for (std::size_t i = 0; i < root.keys.size(); ++i)
        if (!top.count(root.keys[i]))
            r.fail("/" + Json::pointerPart(root.keys[i]),
                   "unknown key \"" + root.keys[i] + "\" (expected " + joined(top) + ")");

    // Reads both "colors" and the body of each variant. A bad entry is skipped and the rest are
    // still checked; the verdict travels through r.ok, not through the return value. With
    // slotsOnly set, a key must already be a slot in out.colors_.
    auto colourMap = [&](const Json& j, const std::string& ptr, std::map<std::string, std::string>& into,
                         bool slotsOnly) {
        if (!j.isObject()) return r.fail(ptr, j.expected("an object of slot: palette colour"));
        for (std::size_t i = 0; i < j.keys.size(); ++i) {
            const std::string at = ptr + "/" + Json::pointerPart(j.keys[i]);
            const Json& v = j.items[i];
            if (slotsOnly && !out.colors_.count(j.keys[i])) {
                r.fail(at, "\"" + j.keys[i] + "\" is not a slot of \"colors\"");
                continue;
            }
            if (!v.isString()) {
                r.fail(at, v.expected("a palette colour"));
                continue;
            }
            if (!palette.uvOf(v.text)) {
                r.fail(at, "no colour \"" + v.text + "\" in the palette (it has " + palette.names() + ")");
                continue;
            }
            into[j.keys[i]] = v.text;
        }
        return true;
    };
    // Must come before the variants and the parts, because both are checked against the slots it
    // fills.
    if (const Json* c = root.get("colors")) colourMap(*c, "/colors", out.colors_, false);
    if (const Json* v = root.get("variants")) {
        if (!v->isObject()) {
            r.fail("/variants", v->expected("an object of variant: {slot: colour}"));
        } else {
            for (std::size_t i = 0; i < v->keys.size(); ++i) {
                const std::string& name = v->keys[i];
                const std::string at = "/variants/" + Json::pointerPart(name);
                // In scene data ':' separates the model from its variant, as in
                // "village/house:brick", and '/' belongs to the model's path, so neither can occur
                // inside a variant's name.
                if (name.empty() || name.find_first_of(":/") != std::string::npos) {
                    r.fail(at, "a variant's name must be non-empty, without ':' or '/'");
                    continue;
                }
                // Indexing creates the variant even when its object is empty, so "plain": {} is a
                // valid variant that builds with the base colours.
                colourMap(v->items[i], at, out.variants_[name], true);
            }
        }
    }

    const Json* parts = root.get("parts");
    if (!parts) return r.fail("", "a model needs \"parts\"");
    if (!parts->isArray() || parts->items.empty())
        return r.fail("/parts", parts->expected("a list of parts"));
    static const std::set<std::string> common = {"shape",    "name",  "note",  "position",
                                                 "rotation", "scale", "color", "repeat"};
    for (std::size_t pi = 0; pi < parts->items.size(); ++pi) {
        const Json& j = parts->items[pi];
        const std::string ptr = "/parts/" + std::to_string(pi);
        if (!j.isObject()) {
            r.fail(ptr, j.expected("a part (an object)"));
            // Skips only this part, so the errors of later parts turn up in the same run.
            continue;
        }
        Part part;
        // Kept so that build, which no longer has the JSON, can still say which part has a bad
        // outline.
        part.pointer = ptr;
        const Json* shape = j.get("shape");
        if (!shape) {
            r.fail(ptr, std::string("a part needs a \"shape\" (") + shapeNames + ")");
            continue;
        }
        // The shape has to be settled before the keys are checked, since the allowed set depends
        // on it. With no known shape the rest of the part is not examined.
        if (!shape->isString() || !shapeNamed(shape->text, part.shape)) {
            r.fail(ptr + "/shape", Reader::wanted(*shape, std::string("one of ") + shapeNames));
            continue;
        }
        const std::set<std::string>& own = shapeKeys(part.shape);
        for (std::size_t i = 0; i < j.keys.size(); ++i)
            if (!common.count(j.keys[i]) && !own.count(j.keys[i]))
                r.fail(ptr + "/" + Json::pointerPart(j.keys[i]),
                       "unknown key \"" + j.keys[i] + "\" for a " + shape->text + " (expected " +
                           joined(own) + " or " + joined(common) + ")");
        // "name" and "note" are checked for their type only; their text is not stored in the part.
        if (const Json* n = j.get("name"); n && !n->isString())
            r.fail(ptr + "/name", n->expected("a string"));
        if (const Json* n = j.get("note"); n && !n->isString())
            r.fail(ptr + "/note", n->expected("a string"));
        if (const Json* v = j.get("position")) r.vec3(*v, ptr + "/position", part.at.position);
        if (const Json* v = j.get("rotation")) {
            Vec3 degrees;
            // The angles are read into a temporary and converted only if all three are numbers.
            if (r.vec3(*v, ptr + "/rotation", degrees)) part.at.rotation = Quat::euler(degrees);
        }
        if (const Json* v = j.get("scale")) {
            // Only an exact 0 is refused, so a negative scale, which mirrors the part, is
            // accepted.
            if (r.vec3(*v, ptr + "/scale", part.at.scale) &&
                (part.at.scale.x == 0.0f || part.at.scale.y == 0.0f || part.at.scale.z == 0.0f))
                r.fail(ptr + "/scale", "a scale of 0 flattens the part to nothing");
        }
        if (const Json* c = j.get("color")) {
            if (!c->isString())
                r.fail(ptr + "/color", c->expected("a slot or a palette colour"));
            else if (!colourKnown(c->text, out.colors_, palette))
                r.fail(ptr + "/color",
                       "\"" + c->text + "\" is neither a slot of \"colors\" nor a palette colour");
            else
                part.color = c->text;
        }
        if (const Json* rep = j.get("repeat")) {
            if (!rep->isObject()) {
                r.fail(ptr + "/repeat",
                       rep->expected("{\"count\": N, \"step\": [x, y, z], \"turn\": degrees}"));
            } else {
                static const std::set<std::string> keys = {"count", "step", "turn"};
                for (std::size_t i = 0; i < rep->keys.size(); ++i)
                    if (!keys.count(rep->keys[i]))
                        r.fail(ptr + "/repeat/" + Json::pointerPart(rep->keys[i]),
                               "unknown key \"" + rep->keys[i] + "\" (expected count, step, turn)");
                // The range keeps at least one copy and caps the loop in build at 1000 for each
                // part.
                if (const Json* c = rep->get("count"))
                    r.whole(*c, ptr + "/repeat/count", part.count, 1, 1000);
                if (const Json* s = rep->get("step")) r.vec3(*s, ptr + "/repeat/step", part.step);
                // A turn may be negative, which makes the copies go round the other way.
                if (const Json* t = rep->get("turn"))
                    r.number(*t, ptr + "/repeat/turn", part.turn, -1e6f, "degrees");
            }
        }
        // A key that is absent leaves the part's default in place, and 0 is accepted here. The
        // sides of a box are stricter and are tested separately.
        auto size = [&](const char* key, float& into) {
            if (const Json* v = j.get(key)) r.number(*v, ptr + "/" + key, into, 0.0f, "a size of 0 or more");
        };
        if (const Json* v = j.get("size")) {
            if (r.vec3(*v, ptr + "/size", part.size) &&
                (part.size.x <= 0 || part.size.y <= 0 || part.size.z <= 0))
                r.fail(ptr + "/size", "every side of a box must be above 0");
        }
        size("bevel", part.bevel);
        size("depth", part.depth);
        size("radius", part.radius);
        size("height", part.height);
        size("top", part.top);
        // Three is the fewest segments that can enclose an area around the axis.
        if (const Json* v = j.get("segments")) r.whole(*v, ptr + "/segments", part.segments, 3, 256);
        // Two rings give a sphere three arc points: one pole, the equator and the other pole.
        if (const Json* v = j.get("rings")) r.whole(*v, ptr + "/rings", part.rings, 2, 128);
        if (const Json* v = j.get("inside")) {
            if (v->isBool())
                part.inside = v->boolean;
            else
                r.fail(ptr + "/inside", v->expected("true or false"));
        }
        // These two shapes have no outline without a profile, while build makes the outline of the
        // other shapes from their sizes.
        const bool needsProfile = part.shape == Shape::extrude || part.shape == Shape::lathe;
        if (const Json* p = j.get("profile"))
            r.profile(*p, ptr + "/profile", part.profile, part.shape == Shape::lathe);
        else if (needsProfile)
            r.fail(ptr, "a " + shape->text + " needs a \"profile\"");
        // A part with field errors is stored too, which does no harm to the result since the test
        // after the loop then returns false.
        out.parts_.push_back(std::move(part));
    }
    // Stops before the trial build, so that build runs only on parts whose fields were all
    // accepted.
    if (!r.ok) return false;
    // Building once finds what only the geometry shows (an extrusion's profile that crosses itself).
    MeshData trial;
    // The empty variant is enough for the trial, because variants change colours and never the
    // geometry.
    return out.build({}, palette, trial, errors);
}

// The base look is not in the list; build gives it for an empty variant name.
std::vector<std::string> ModelFile::variantNames() const {
    std::vector<std::string> names;
    for (const auto& [name, slots] : variants_) names.push_back(name);
    return names;
}

// Appends to errors and writes out only on success, so a failed build leaves the caller's mesh as
// it was.
bool ModelFile::build(const std::string& variant, const Palette& palette, MeshData& out,
                      std::vector<std::string>& errors) const {
    // A copy, so that a variant's overrides last for this build only and colors_ keeps the base
    // look.
    std::map<std::string, std::string> slots = colors_;
    if (!variant.empty()) {
        auto it = variants_.find(variant);
        if (it == variants_.end()) {
            std::string have;
            for (const auto& [name, s] : variants_) have += (have.empty() ? "" : ", ") + name;
            errors.push_back(file_ + ": no variant \"" + variant + "\" (" +
                             (have.empty() ? std::string("the model has none") : "it has " + have) + ")");
            return false;
        }
        // Replaces only the slots the variant mentions. With base colours wall = white and roof =
        // red, a variant of wall = brick builds a brick wall and keeps the red roof.
        for (const auto& [slot, colour] : it->second) slots[slot] = colour;
    }
    ModelMeshBuilder builder;
    bool ok = true;
    for (const Part& part : parts_) {
        ModelMeshBuilder::Paint paint;
        if (!part.color.empty()) {
            // Slots are looked up first, so a slot with the same name as a palette colour hides
            // that colour. A name that is no slot goes to the palette directly. A part without a
            // color keeps the default paint.
            auto slot = slots.find(part.color);
            paint = palette.uvOf(slot != slots.end() ? slot->second : part.color);
        }
        // Copy 0 has no step and no turn, so it stands exactly where the part was placed.
        for (int copy = 0; copy < part.count; ++copy) {
            // Copy i: moved i steps, then turned i times about the model's own y axis.
            const Quat turn = Quat::euler(0.0f, part.turn * float(copy), 0.0f);
            PartPlacement at = part.at;
            // The step is added before the turn, so the whole offset swings around the axis. A
            // part at (2, 0, 0) with step (1, 0, 0) reaches (4, 0, 0) at copy 2 and is then turned
            // twice. With a zero step, count 4 and turn 90, the copies form a ring.
            at.position = turn * (part.at.position + part.step * float(copy));
            // With the turn on the left, the part's own rotation applies first and the copy's turn
            // after it.
            at.rotation = turn * part.at.rotation;
            switch (part.shape) {
            case Shape::box:
                builder.addBox(part.size, part.bevel, at, paint);
                break;
            case Shape::extrude:
                // The builder refuses an unusable outline by returning false. parse sees this
                // through its trial build, so such a file fails there.
                if (!builder.addExtrusion(part.profile, part.depth, at, paint)) {
                    errors.push_back(
                        file_ + ": " + part.pointer +
                        "/profile: the outline needs three corners or more, some area, and no edge "
                        "crossing another");
                    ok = false;
                }
                break;
            case Shape::lathe:
                builder.addLathe(part.profile, part.segments, at, paint, part.inside);
                break;
            case Shape::cylinder:
                // The outline runs from the axis out along the bottom, up the side and back to the
                // axis, which closes both ends. The cylinder stands on y = 0 and does not straddle
                // it.
                builder.addLathe({{0, 0}, {part.radius, 0}, {part.radius, part.height}, {0, part.height}},
                                 part.segments, at, paint);
                break;
            case Shape::cone:
                // A pointed cone gets its own three-point outline: with top at 0 the four-point
                // one would hold (0, height) twice, an edge of no length.
                if (part.top > 0.0f)
                    builder.addLathe({{0, 0}, {part.radius, 0}, {part.top, part.height}, {0, part.height}},
                                     part.segments, at, paint);
                else
                    builder.addLathe({{0, 0}, {part.radius, 0}, {0, part.height}}, part.segments, at, paint);
                break;
            case Shape::sphere: {
                std::vector<Vec2> arc;
                // The bound is inclusive because rings + 1 points enclose the given number of
                // rings. With 4 rings the angles are -90, -45, 0, 45 and 90 degrees, from the
                // bottom pole to the top, so the sphere is centred on the part's origin.
                for (int i = 0; i <= part.rings; ++i) {
                    const float a = 3.14159265f * (float(i) / float(part.rings) - 0.5f);
                    arc.push_back({part.radius * std::cos(a), part.radius * std::sin(a)});
                }
                // The cosine of a rounded quarter turn is a hair off 0 and can even be negative.
                // Setting both ends exactly puts the poles on the axis.
                arc.front().x = 0.0f;
                arc.back().x = 0.0f;
                builder.addLathe(arc, part.segments, at, paint);
                break;
            }
            }
            // The break inside the switch leaves only the switch. This one ends the copies, so a
            // bad profile is reported once and not once per copy, and the next one ends the parts.
            if (!ok) break;
        }
        if (!ok) break;
    }
    // The mesh is taken only after every part has been added, so no half-built model gets out.
    if (ok) out = builder.take();
    return ok;
}

} // namespace engine
