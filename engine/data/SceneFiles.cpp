// engine/data/SceneFiles.cpp — scene data files converted to SceneDef guided by the reflected field types,
// the cache of parsed files, and the trial build that checks them.
#include "engine/data/SceneFiles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/World.hpp"
#include "engine/data/ComponentType.hpp"
#include "engine/data/JsonValue.hpp"
#include "engine/data/SceneBuilder.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace engine {

namespace {

using Json = JsonValue; // nested no deeper than Json::kMaxDepth: the converters below recurse

constexpr size_t kMaxErrors = 50; // per request; a broken file should not flood the log
// Templates that place templates twice over grow exponentially: refuse such a file before building it.
constexpr size_t kMaxObjects = 100000;

// ---------------------------------------------------------------- names

bool isNameChar(char c) {
    // The ranges are spelled out instead of using isalnum, so the answer depends neither on the
    // locale nor on whether char is signed. '.', '/', '#', '@' and ':' are not name characters,
    // and the template and reference syntax below relies on them as separators.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Refusing the empty string matters to isTemplateName and splitRef: "props//house" and "@:Type"
// both produce an empty part and fail here, without a test of their own.
bool isPlainName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isNameChar(c)) return false;
    return true;
}

// The length is tested first so that size() - 5 cannot wrap; it also refuses a bare ".json". The
// rest must be a template name: "maps/cave.json" passes as "maps/cave", while "../cave.json" fails
// because '.' is not a name character.
bool isSceneFileName(std::string_view s) {
    return s.size() > 5 && s.ends_with(".json") && SceneFiles::isTemplateName(s.substr(0, s.size() - 5));
}

const char* const kNameRule = "letters, digits, '_' and '-'";

// ---------------------------------------------------------------- the session of one request

struct FileEntry {
    // Also the key in both the cache and the session's fresh files, compared as text: two
    // spellings of the same path count as two files.
    std::string path;  // as shown in messages
    std::string label; // "props/house" for a template file, "scenes/main.json" for a scene
    // Set for scene files and null for template files, the reverse of root; check() adds a root to
    // its trial builds only where there is one.
    std::shared_ptr<SceneDef> scene;
    std::shared_ptr<TemplateDef> root; // template files
    // Filled once the file has been parsed. check() builds each of these on its own, so an inline
    // template that no object places is tested too.
    std::vector<std::shared_ptr<TemplateDef>> locals;
    // Not reported when it is set: the caller words the error, because a placement names the spot
    // in its own file while a direct request has no such spot.
    bool missing = false;
    bool broken = false; // had errors: its templates are not placed (their errors are listed already)
};

using FileCache = std::unordered_map<std::string, std::shared_ptr<FileEntry>>;

// Everything one request (a scene, a template) reads. Files new to the cache are parsed, then checked
// together, and cached only when all of them passed.
class Session {
public:
    // The root and the cache are held by reference and must outlive the session. The error list
    // may already hold messages from earlier work, so start_ marks where this request's own begin.
    Session(const std::string& root, FileCache& cache, std::vector<std::string>& errors)
        : root(root), cache_(cache), errors_(errors), start_(errors.size()) {}

    void error(std::string message) {
        // The count keeps rising after messages stop being stored, because callers compare count()
        // before and after a step to learn whether it failed. The first 50 messages are listed,
        // the 51st becomes the closing notice, and later ones are only counted.
        ++count_;
        if (count_ <= kMaxErrors)
            errors_.push_back(std::move(message));
        else if (count_ == kMaxErrors + 1)
            errors_.push_back("too many errors; the rest are not listed");
    }
    size_t count() const { return count_; }
    // SceneBuilder is handed errors_ itself and does not go through error(), so growth of the list
    // has to be tested as well as the count.
    bool failed() const { return count_ > 0 || errors_.size() > start_; }

    std::shared_ptr<FileEntry> sceneFile(const std::string& path);
    std::shared_ptr<FileEntry> templateFile(const std::string& name);
    // The trial build of every new template and of the scene; on success the new files are cached.
    bool check(const SceneDef* scene);

    const std::string& root;
    std::unordered_set<const TemplateDef*> parsing; // templates being parsed now (up the call chain)
    // Needed beside FileEntry::broken because an inline template has no FileEntry of its own.
    std::unordered_set<const TemplateDef*> broken;
    std::vector<std::string> chain; // their names, for the message of a cycle

private:
    // Fresh files are searched as well as cached ones. A template used twice in a request is
    // therefore parsed once, and one that is still being parsed is found instead of being opened
    // again, which on a cycle would recurse without end.
    std::shared_ptr<FileEntry> cached(const std::string& path) const {
        if (auto it = cache_.find(path); it != cache_.end()) return it->second;
        if (auto it = fresh_.find(path); it != fresh_.end()) return it->second;
        return nullptr;
    }
    std::shared_ptr<FileEntry> open(const std::string& path, std::string label, Json& doc, bool& ok);

    FileCache& cache_;
    std::vector<std::string>& errors_;
    size_t start_;
    size_t count_ = 0;
    FileCache fresh_;
    // The fresh files in the order they were opened. The map has no dependable order, and the
    // trial builds should list their errors the same way on each run.
    std::vector<std::shared_ptr<FileEntry>> order_;
};

// The ids of a scene or of a template: each id a slot, resolved per built instance.
struct Scope {
    const char* owner = "file"; // "file" or "template", for messages
    // Maps an id to its index in the three vectors below, which grow together in slot() and so
    // stay the same length.
    std::unordered_map<std::string, int> slots;
    std::vector<std::string> ids;
    std::vector<bool> defined;
    std::vector<std::string> firstUse; // where each id was first referenced

    // Creates the slot the first time an id is seen, whether by its definition or by a reference.
    // The ids "a", "b", "a" give the slots 0, 1, 0.
    int slot(const std::string& id) {
        auto [it, added] = slots.try_emplace(id, static_cast<int>(ids.size()));
        if (added) {
            ids.push_back(id);
            defined.push_back(false);
            firstUse.emplace_back();
        }
        return it->second;
    }
    // The slot of a referenced id; the first place that names it is kept for the dangling-id message.
    int use(const std::string& id, const std::string& where) {
        // May create the slot, so a reference can stand before the object that defines its id.
        // Whether the definition ever came is settled by finishScope, once the whole scope has
        // been read.
        int s = slot(id);
        if (firstUse[static_cast<size_t>(s)].empty()) firstUse[static_cast<size_t>(s)] = where;
        return s;
    }
};

// One file being converted. Values are converted by the reflected type of the field they go to.
class FileParser {
public:
    FileParser(Session& session, FileEntry& entry, const Json& doc) : s_(session), e_(entry), doc_(doc) {}

    void parseScene();
    void parseTemplateFile();

private:
    // An inline template of this file, parsed when it is first needed. The json pointer leads into
    // doc_, so it is good only while the document that the parser was given is alive.
    struct Local {
        std::string name;
        const Json* json = nullptr;
        std::string pointer;
        std::shared_ptr<TemplateDef> def;
        // Moves forward once and never back. A Local in Parsing is one that is reached again from
        // inside its own content; parseLocal then hands out the unfinished def instead of starting
        // over.
        enum { Waiting, Parsing, Done } state = Waiting;
    };

    std::string where(const std::string& ptr, const Json& j) const {
        return e_.path + ":" + ptr + " (line " + std::to_string(j.line) + ")";
    }
    // Both return false, so that a converter can `return expected(...)`.
    bool error(const std::string& ptr, const Json& j, const std::string& what) {
        s_.error(where(ptr, j) + ": " + what);
        return false;
    }
    bool expected(const std::string& ptr, const Json& j, const std::string& what) {
        return error(ptr, j, j.expected(what));
    }
    // False (with an error per key) when the object has keys outside `allowed`.
    bool onlyKeys(const Json& j, const std::string& ptr, std::initializer_list<std::string_view> allowed,
                  const char* what);

    void readLocals(const std::string& ptr);
    std::shared_ptr<TemplateDef> parseLocal(Local& local);
    std::shared_ptr<TemplateDef> templateNamed(const Json& j, const std::string& ptr, bool placing,
                                               bool& parsingNow);
    void finishScope(Scope& scope);
    void countObjects(size_t& total, size_t more, const std::string& ptr, const Json& j);

    NodeDef parseNode(const Json& j, const std::string& ptr, Scope& scope);
    bool parseProps(const Json& j, const std::string& ptr, ObjectProps& props);
    bool parseComponent(const Json& j, const std::string& ptr, Scope& scope, const ComponentType* forced,
                        std::vector<ComponentDef>& out);
    void parseOverrides(NodeDef& node, const TemplateDef& placed, const Json& j, const std::string& ptr,
                        Scope& scope);
    bool parseFields(const ComponentType& type, const Json& j, const std::string& ptr, Scope& scope,
                     std::initializer_list<std::string_view> reserved, std::vector<FieldDef>& out);

    bool convert(const TypeDesc& type, const Json& j, const std::string& ptr, Scope& scope, ValueDef& out);
    bool convertCalls(const Json& j, const std::string& ptr, Scope& scope, ValueDef& out);
    bool convertCall(const Json& item, const std::string& ptr, Scope& scope, ValueDef& out);
    bool convertArg(const MethodInfo& method, const std::string& callName, const Json& item,
                    const std::string& ptr, ValueDef& out);
    bool convertRef(const TypeDesc& type, const Json& j, const std::string& ptr, Scope& scope, ValueDef& out);
    bool intOf(const Json& j, const std::string& ptr, const std::string& what, int64_t& out);
    bool floatOf(const Json& j, const std::string& ptr, const std::string& what, float& out);
    bool vecOf(const Json& j, const std::string& ptr, int size, Vec3& out);
    bool colorOf(const Json& j, const std::string& ptr, Color& out);

    Session& s_;
    FileEntry& e_;
    const Json& doc_;
    // Filled by readLocals before the first parseLocal and not resized afterwards. parseLocal
    // keeps a reference to an element while it recurses, so adding elements during parsing would
    // leave that reference dangling.
    std::vector<Local> locals_;
    std::unordered_map<std::string, size_t> localIndex_;
    bool tooLarge_ = false; // said once per file
};

// ---------------------------------------------------------------- Session

std::shared_ptr<FileEntry> Session::open(const std::string& path, std::string label, Json& doc, bool& ok) {
    auto entry = std::make_shared<FileEntry>();
    entry->path = path;
    entry->label = std::move(label);
    // Registered before the file is read, so a missing or malformed file is remembered too: a
    // second use in the same request does not read it again or list its syntax error twice.
    fresh_[path] = entry;
    order_.push_back(entry);
    std::string err;
    ok = false;
    // ok becomes true only for a document that could be read. A malformed file is reported here at
    // once, while a missing one is merely noted for the caller.
    switch (Json::read(path, doc, err)) {
    case Json::ReadResult::Missing:
        entry->missing = true;
        break;
    case Json::ReadResult::Malformed:
        error(err);
        entry->broken = true;
        break;
    case Json::ReadResult::Ok:
        ok = true;
        break;
    }
    return entry;
}

// Scenes take no part in the parsing set or the chain, since a placement can name only templates.
// The SceneDef is created even when reading failed, so a new entry has one to point to. The
// document dies on return, so nothing stored in the entry may point into it.
std::shared_ptr<FileEntry> Session::sceneFile(const std::string& path) {
    if (auto e = cached(path)) return e;
    // With the root "assets", "assets/scenes/main.json" is labelled "scenes/main.json"; a path
    // outside the root keeps its full text. The label becomes the first half of the names of the
    // scene's inline templates.
    std::string label = path.starts_with(root + "/") ? path.substr(root.size() + 1) : path;
    Json doc;
    bool ok = false;
    auto entry = open(path, label, doc, ok);
    entry->scene = std::make_shared<SceneDef>();
    entry->scene->file = path;
    if (ok) FileParser(*this, *entry, doc).parseScene();
    return entry;
}

// The order matters: the entry is registered, gets its TemplateDef and joins the parsing set
// before its content is parsed. Content that leads back to this template then finds the unfinished
// def and can be recognised as a cycle.
std::shared_ptr<FileEntry> Session::templateFile(const std::string& name) {
    std::string path = root + "/templates/" + name + ".json";
    if (auto e = cached(path)) return e;
    Json doc;
    bool ok = false;
    auto entry = open(path, name, doc, ok);
    entry->root = std::make_shared<TemplateDef>();
    entry->root->name = name;
    if (!ok) return entry;
    size_t before = count_;
    parsing.insert(entry->root.get());
    chain.push_back(name);
    FileParser(*this, *entry, doc).parseTemplateFile();
    chain.pop_back();
    parsing.erase(entry->root.get());
    // The count also covers errors from files that were first opened while this one was being
    // parsed. A template that brings in a failing template is therefore marked broken as well, and
    // is not placed by others.
    if (count_ > before) {
        entry->broken = true;
        broken.insert(entry->root.get());
    }
    return entry;
}

// Nothing is built after a parse error, because the defs may then be incomplete, for example with
// a placement whose template is null. With no fresh files and no scene there is nothing to build,
// and the check passes.
bool Session::check(const SceneDef* scene) {
    if (failed()) return false;
    // A scratch world: no callback runs while building, and dropping it runs none either.
    World scratch;
    scratch.beginBuild();
    for (auto& entry : order_) {
        // Inline templates go ahead of the template of the file, and each gets a builder of its
        // own, so that its references are finished separately from those of its neighbours.
        std::vector<const TemplateDef*> templates;
        for (auto& t : entry->locals) templates.push_back(t.get());
        if (entry->root) templates.push_back(entry->root.get());
        for (const TemplateDef* t : templates) {
            SceneBuilder builder(scratch, errors_);
            builder.addTemplate(*t, nullptr);
            builder.finish();
        }
    }
    // A template that fails on its own would fail again in every placement: list it once.
    if (scene && !failed()) {
        SceneBuilder builder(scratch, errors_);
        std::vector<Object*> roots;
        builder.addScene(*scene, roots);
        builder.finish();
    }
    if (failed()) return false;
    // The fresh files enter the cache as one group, because their defs hold pointers to one
    // another. If one of them fails, none is kept and the next request reads them all again.
    for (auto& entry : order_) cache_[entry->path] = entry;
    return true;
}

// ---------------------------------------------------------------- FileParser: files and templates

bool FileParser::onlyKeys(const Json& j, const std::string& ptr,
                          std::initializer_list<std::string_view> allowed, const char* what) {
    bool ok = true;
    // keys[i] and items[i] are the name and the value of the same member, so the error can point
    // at the value's line. The loop goes on after an unknown key in order to report the others
    // too.
    for (size_t i = 0; i < j.keys.size(); ++i) {
        bool known = false;
        for (std::string_view a : allowed) known = known || j.keys[i] == a;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed)
            list += std::string(list.empty() ? "" : ", ") + "\"" + std::string(a) + "\"";
        error(ptr + "/" + Json::pointerPart(j.keys[i]), j.items[i],
              "unknown key \"" + j.keys[i] + "\" in " + what + " (expected " + list + ")");
        ok = false;
    }
    return ok;
}

// Makes an empty def for each inline template without parsing its content. Since all names are
// known before the first parse, inline templates can mention each other in any order. An entry
// with a bad name is skipped, so it cannot be found by later uses.
void FileParser::readLocals(const std::string& ptr) {
    const Json* templates = doc_.get("templates");
    if (!templates) return;
    if (!templates->isObject()) {
        expected(ptr, *templates, "an object of inline templates");
        return;
    }
    for (size_t i = 0; i < templates->keys.size(); ++i) {
        const std::string& name = templates->keys[i];
        std::string p = ptr + "/" + Json::pointerPart(name);
        if (!isPlainName(name)) {
            error(p, templates->items[i], "bad inline template name \"" + name + "\": use " + kNameRule);
            continue;
        }
        Local local;
        local.name = name;
        local.json = &templates->items[i];
        local.pointer = p;
        local.def = std::make_shared<TemplateDef>();
        // For instance "props/house#door". '#' cannot occur in the name of a template file, so an
        // inline template cannot share a name with one; the cycle message depends on names being
        // distinct.
        local.def->name = e_.label + "#" + name;
        localIndex_[name] = locals_.size();
        locals_.push_back(std::move(local));
    }
}

// Returns the def in whatever state it is: finished, or still being filled when the template is
// reached from within itself. The caller tells these apart through the session's parsing set.
std::shared_ptr<TemplateDef> FileParser::parseLocal(Local& local) {
    if (local.state != Local::Waiting) return local.def;
    local.state = Local::Parsing;
    size_t before = s_.count();
    s_.parsing.insert(local.def.get());
    s_.chain.push_back(local.def->name);
    // Ids inside a template live in a scope of their own. The same id may be used in the file
    // around it, and neither side can refer to the other's objects.
    Scope scope;
    scope.owner = "template";
    local.def->root = parseNode(*local.json, local.pointer, scope);
    finishScope(scope);
    local.def->slotCount = static_cast<int>(scope.ids.size());
    s_.chain.pop_back();
    s_.parsing.erase(local.def.get());
    // Marked after parsing so that later placements are dropped by templateNamed without repeating
    // errors that are listed already.
    if (s_.count() > before) s_.broken.insert(local.def.get());
    local.state = Local::Done;
    return local.def;
}

// Inline templates are read and parsed before the objects, which may place them. Most mistakes do
// not stop the parse: they are counted and the rest is still read, so one run can list many of
// them.
void FileParser::parseScene() {
    if (!doc_.isObject()) {
        expected("", doc_, "a scene (an object with \"objects\")");
        return;
    }
    onlyKeys(doc_, "", {"scene", "templates", "objects"}, "a scene file");
    if (const Json* name = doc_.get("scene"); name && !name->isString())
        expected("/scene", *name, "the scene's name (a string)");
    readLocals("/templates");
    for (Local& l : locals_) parseLocal(l); // unused ones too: their errors are errors of this file
    SceneDef& scene = *e_.scene;
    // One scope serves the whole scene, nested children included, so an id must be unique across
    // all of its objects and not just among siblings.
    Scope scope;
    size_t total = 0;
    const Json* objects = doc_.get("objects");
    if (!objects)
        error("", doc_, "a scene needs \"objects\": [ ... ]");
    else if (!objects->isArray())
        expected("/objects", *objects, "an array of objects");
    else
        for (size_t i = 0; i < objects->items.size(); ++i) {
            scene.objects.push_back(parseNode(objects->items[i], "/objects/" + std::to_string(i), scope));
            // The objectCount of a root already includes everything below it, so adding up the
            // roots gives the size of the scene.
            countObjects(total, scene.objects.back().objectCount, "/objects/" + std::to_string(i),
                         objects->items[i]);
        }
    finishScope(scope);
    scene.slotCount = static_cast<int>(scope.ids.size());
    for (Local& l : locals_) e_.locals.push_back(l.def);
}

// Fills the TemplateDef that templateFile created beforehand, instead of making a new one, because
// others may already hold a pointer to it.
void FileParser::parseTemplateFile() {
    TemplateDef& t = *e_.root;
    if (!doc_.isObject()) {
        expected("", doc_, "a template (an object with \"root\")");
        return;
    }
    onlyKeys(doc_, "", {"template", "templates", "root"}, "a template file");
    // The name may be left out, but when given it must equal the name the file was asked for:
    // templates/props/house.json has to say "props/house". This catches a file that was copied or
    // moved without being edited.
    if (const Json* name = doc_.get("template")) {
        if (!name->isString())
            expected("/template", *name, "the template's name (a string)");
        else if (name->text != e_.label)
            error("/template", *name,
                  "the file names itself \"" + name->text + "\" but is the template \"" + e_.label + "\"");
    }
    readLocals("/templates");
    for (Local& l : locals_) parseLocal(l);
    Scope scope;
    scope.owner = "template";
    if (const Json* root = doc_.get("root"))
        t.root = parseNode(*root, "/root", scope);
    else
        error("", doc_, "a template needs \"root\": { an object }");
    finishScope(scope);
    t.slotCount = static_cast<int>(scope.ids.size());
    for (Local& l : locals_) e_.locals.push_back(l.def);
}

// Runs after the whole scope is parsed, when forward references have had their chance to be
// defined. An undefined slot can only come from a reference, since a definition sets its flag at
// once, so firstUse holds a place to report.
void FileParser::finishScope(Scope& scope) {
    for (size_t i = 0; i < scope.ids.size(); ++i)
        if (!scope.defined[i])
            s_.error(scope.firstUse[i] + ": no object with id \"" + scope.ids[i] + "\" in this " +
                     scope.owner);
}

// Adds to a count of objects, saturating just above the limit; the first place that passes it is named.
void FileParser::countObjects(size_t& total, size_t more, const std::string& ptr, const Json& j) {
    // Both numbers are at most kMaxObjects + 1 here, so the sum stays small however deep templates
    // nest. If each template places the previous one twice under its own root, the sizes run 1, 3,
    // 7 and so on, and the 17th would have 131071 objects; it is stored as 100001.
    total = std::min(total + more, kMaxObjects + 1);
    if (total <= kMaxObjects || tooLarge_) return;
    tooLarge_ = true;
    error(ptr, j,
          "more than " + std::to_string(kMaxObjects) +
              " objects (templates placing templates many times over?)");
}

// Finds the template a value names, parsing it first if necessary. `placing` tells a placement,
// which must not lead back into itself, from a field that merely mentions a template. A null
// result means that an error has been counted already, here or when the template itself was
// parsed.
std::shared_ptr<TemplateDef> FileParser::templateNamed(const Json& j, const std::string& ptr, bool placing,
                                                       bool& parsingNow) {
    parsingNow = false;
    const std::string& written = j.text;
    std::shared_ptr<TemplateDef> t;
    if (written.starts_with("#")) {
        auto it = localIndex_.find(written.substr(1));
        if (it == localIndex_.end()) {
            error(ptr, j, "no inline template \"" + written.substr(1) + "\" in this file's \"templates\"");
            return nullptr;
        }
        // May recurse into this same parser while another object or template is half read; the
        // state of that outer work is kept in its own Scope and on the call stack.
        t = parseLocal(locals_[it->second]);
    } else {
        if (!SceneFiles::isTemplateName(written)) {
            error(ptr, j,
                  "bad template name \"" + written + "\": expected a name like \"props/house\" (" +
                      kNameRule + ", parts joined by '/') or \"#inline\"");
            return nullptr;
        }
        auto entry = s_.templateFile(written);
        if (entry->missing) {
            error(ptr, j, "no template \"" + written + "\": cannot read " + entry->path);
            return nullptr;
        }
        if (entry->broken) return nullptr; // its own errors are listed
        t = entry->root;
    }
    // This catches inline templates whose errors are already listed. Dropping the placement
    // silently is enough: the request has failed, so the node without its template is not built.
    if (s_.broken.count(t.get())) return nullptr;
    // Still being parsed means that the request came from inside the template's own content,
    // directly or through others. A placement would then be infinitely deep, while a field may
    // keep the reference.
    parsingNow = s_.parsing.count(t.get()) > 0;
    if (parsingNow && placing) {
        // The chain is printed from the first occurrence of the repeated template, leaving out
        // whatever led up to it. With the chain a, b, c, where c places b, the message shows "b ->
        // c -> b".
        std::string cycle;
        bool on = false;
        for (const std::string& n : s_.chain) {
            on = on || n == t->name;
            if (on) cycle += n + " -> ";
        }
        error(ptr, j, "template \"" + t->name + "\" places itself: " + cycle + t->name);
        return nullptr;
    }
    return t;
}

// ---------------------------------------------------------------- FileParser: objects

bool FileParser::parseProps(const Json& j, const std::string& ptr, ObjectProps& props) {
    // Success means that no error was added during this call. A property that is absent or wrong
    // is left untouched in props, which keeps "not given" distinct from a given value.
    size_t before = s_.count();
    if (const Json* v = j.get("name")) {
        if (v->isString())
            props.name = v->text;
        else
            expected(ptr + "/name", *v, "a name (a string)");
    }
    if (const Json* v = j.get("tag")) {
        if (v->isString())
            props.tag = v->text;
        else
            expected(ptr + "/tag", *v, "a tag (a string)");
    }
    if (const Json* v = j.get("active")) {
        if (v->isBool())
            props.active = v->boolean;
        else
            expected(ptr + "/active", *v, "true or false");
    }
    Vec3 vec;
    if (const Json* v = j.get("position"); v && vecOf(*v, ptr + "/position", 3, vec)) props.position = vec;
    if (const Json* v = j.get("rotation"); v && vecOf(*v, ptr + "/rotation", 3, vec))
        props.rotation = Quat::euler(vec);
    // A single number scales the three axes alike: 2 becomes (2, 2, 2). The non-array case is
    // handled apart so that the message mentions both accepted forms, where vecOf would speak of a
    // vector only.
    if (const Json* v = j.get("scale")) {
        float s = 1;
        if (v->isNumber()) {
            if (floatOf(*v, ptr + "/scale", "a scale", s)) props.scale = Vec3{s, s, s};
        } else if (!v->isArray()) {
            expected(ptr + "/scale", *v, "a scale (a number or 3 numbers)");
        } else if (vecOf(*v, ptr + "/scale", 3, vec)) {
            props.scale = vec;
        }
    }
    return s_.count() == before;
}

// Converts an object and, by recursion, its children. Errors are left to the session and the node
// is returned even when incomplete; that is harmless to the result because a request with errors
// is not built.
NodeDef FileParser::parseNode(const Json& j, const std::string& ptr, Scope& scope) {
    NodeDef node;
    node.where = where(ptr, j);
    if (!j.isObject()) {
        expected(ptr, j, "an object entry (an object)");
        return node;
    }
    // The presence of "template" decides which keys are allowed. A placed template takes
    // "override" but not "rect", since its root already has its components.
    const Json* tmpl = j.get("template");
    if (tmpl)
        onlyKeys(j, ptr,
                 {"template", "id", "name", "tag", "active", "position", "rotation", "scale", "override",
                  "components", "children"},
                 "a placed template");
    else
        onlyKeys(j, ptr,
                 {"id", "name", "tag", "active", "position", "rotation", "scale", "rect", "components",
                  "children"},
                 "an object");

    std::string id;
    if (const Json* v = j.get("id")) {
        if (!v->isString() || !isPlainName(v->text)) {
            expected(ptr + "/id", *v, std::string("an id (") + kNameRule + ")");
        } else {
            id = v->text;
            // The slot may exist already because of an earlier reference; that alone is no
            // duplicate. Only the defined flag tells whether another object has claimed the id.
            int slot = scope.slot(id);
            if (scope.defined[static_cast<size_t>(slot)])
                error(ptr + "/id", *v,
                      "duplicate id \"" + id + "\" (ids are unique in a " + scope.owner + ")");
            scope.defined[static_cast<size_t>(slot)] = true;
            node.slot = slot;
        }
    }
    parseProps(j, ptr, node.props);
    // An object without a name takes its id, else "Object"; a placement keeps its template root's.
    if (!tmpl && !node.props.name) node.props.name = id.empty() ? "Object" : id;

    if (tmpl) {
        bool parsingNow = false; // a placement of a template being parsed is refused as a cycle
        if (!tmpl->isString())
            expected(ptr + "/template", *tmpl, "a template name (a string)");
        else
            node.placed = templateNamed(*tmpl, ptr + "/template", true, parsingNow);
        // Without a resolved template there is no tree to follow the paths in, so the overrides
        // are skipped instead of each producing an error of its own.
        if (const Json* ov = j.get("override"); ov && node.placed)
            parseOverrides(node, *node.placed, *ov, ptr + "/override", scope);
    } else if (const Json* rect = j.get("rect")) {
        // The shorthand for a first component {"type": "RectTransform", ...}; the UI module registers it.
        const ComponentType* rt = TypeRegistry::find("RectTransform");
        if (!rt)
            error(ptr + "/rect", *rect,
                  "unknown component type \"RectTransform\" (\"rect\" needs the UI module)");
        else
            parseComponent(*rect, ptr + "/rect", scope, rt, node.components);
    }
    if (const Json* comps = j.get("components")) {
        if (!comps->isArray())
            expected(ptr + "/components", *comps, "an array of components");
        else
            for (size_t i = 0; i < comps->items.size(); ++i)
                parseComponent(comps->items[i], ptr + "/components/" + std::to_string(i), scope, nullptr,
                               node.components);
    }
    if (const Json* children = j.get("children")) {
        if (!children->isArray())
            expected(ptr + "/children", *children, "an array of objects");
        else
            for (size_t i = 0; i < children->items.size(); ++i)
                node.children.push_back(
                    parseNode(children->items[i], ptr + "/children/" + std::to_string(i), scope));
    }
    // A placement counts as the whole tree of its template, whose root is the node itself. A
    // template of 5 objects placed with two simple children gives 7.
    node.objectCount = node.placed ? node.placed->root.objectCount : 1;
    for (const NodeDef& child : node.children) countObjects(node.objectCount, child.objectCount, ptr, j);
    return node;
}

// True means that a component was added, not that all of its fields were converted; mistakes in
// those are counted in the session. `forced` is set for "rect", where the type is implied and must
// not be written.
bool FileParser::parseComponent(const Json& j, const std::string& ptr, Scope& scope,
                                const ComponentType* forced, std::vector<ComponentDef>& out) {
    if (!j.isObject())
        return expected(ptr, j, forced ? "the rectangle's fields (an object)" : "a component (an object)");
    const ComponentType* type = forced;
    if (forced) {
        // Refused explicitly, because parseFields skips "type" as a reserved key and the mistake
        // would otherwise pass unnoticed.
        if (const Json* t = j.get("type"))
            return error(ptr + "/type", *t, "\"rect\" is a RectTransform already: it takes no \"type\"");
    } else {
        const Json* t = j.get("type");
        if (!t) return error(ptr, j, "a component needs \"type\": \"RegisteredName\"");
        if (!t->isString()) return expected(ptr + "/type", *t, "a component type name (a string)");
        type = TypeRegistry::find(t->text);
        if (!type) return error(ptr + "/type", *t, "unknown component type \"" + t->text + "\"");
        if (!type->create)
            return error(ptr + "/type", *t,
                         "component type \"" + t->text + "\" cannot be created (it is abstract)");
    }
    ComponentDef def;
    // The def, like each FieldDef below, keeps a plain pointer to the registered type information.
    // Since defs stay in the cache, that information has to remain in place for as long as they
    // are used.
    def.type = type;
    def.where = where(ptr, j);
    if (const Json* en = j.get("enabled")) {
        if (en->isBool())
            def.enabled = en->boolean;
        else
            expected(ptr + "/enabled", *en, "true or false");
    }
    parseFields(*type, j, ptr, scope, {"type", "enabled"}, def.fields);
    out.push_back(std::move(def));
    return true;
}

// Converts the members of an object by the types of the component's fields. Reserved keys are left
// to the caller, which reads them itself. A field that fails is left out and the loop goes on, so
// the other mistakes are reported in the same run.
bool FileParser::parseFields(const ComponentType& type, const Json& j, const std::string& ptr, Scope& scope,
                             std::initializer_list<std::string_view> reserved, std::vector<FieldDef>& out) {
    bool ok = true;
    for (size_t i = 0; i < j.keys.size(); ++i) {
        const std::string& key = j.keys[i];
        bool skip = false;
        for (std::string_view r : reserved) skip = skip || key == r;
        if (skip) continue;
        std::string p = ptr + "/" + Json::pointerPart(key);
        const FieldInfo* field = type.field(key);
        if (!field) {
            error(p, j.items[i], "unknown field \"" + key + "\" on " + type.name);
            ok = false;
            continue;
        }
        FieldDef f;
        f.field = field;
        f.where = where(p, j.items[i]);
        if (convert(field->type, j.items[i], p, scope, f.value))
            out.push_back(std::move(f));
        else
            ok = false;
    }
    return ok;
}

// The names along a template's tree as the built copy will have them, before other overrides.
const std::string& nodeName(const NodeDef& n) {
    // A static object, since the function returns a reference. The recursion through placed
    // templates ends because templateNamed refuses placements that form a cycle.
    static const std::string fallback = "Object";
    if (n.props.name) return *n.props.name;
    return n.placed ? nodeName(n.placed->root) : fallback;
}

// Lists the children that come from the placed template first, then those added at the placement.
// The indices that followPath stores refer to this order, so whoever walks an override's path must
// count children the same way.
void nodeChildren(const NodeDef& n, std::vector<const NodeDef*>& out) {
    if (n.placed) nodeChildren(n.placed->root, out);
    for (const NodeDef& c : n.children) out.push_back(&c);
}

// Follows `parts[0..count)` by child names from `root`; returns how many parts matched.
size_t followPath(const NodeDef& root, const std::vector<std::string>& parts, size_t count,
                  std::vector<int>& path) {
    // Among siblings with equal names the first one wins. Each matched part appends a child index
    // to `path`, even if a later part fails, so after a partial match the caller has to discard
    // what was collected.
    const NodeDef* at = &root;
    for (size_t i = 0; i < count; ++i) {
        std::vector<const NodeDef*> children;
        nodeChildren(*at, children);
        const NodeDef* next = nullptr;
        for (size_t k = 0; k < children.size() && !next; ++k)
            if (nodeName(*children[k]) == parts[i]) {
                next = children[k];
                path.push_back(static_cast<int>(k));
            }
        if (!next) return i;
        at = next;
    }
    return count;
}

// "Child/Path" changes an object of the copy, "Child/Path/TypeName" (or "TypeName" for the root) a
// component. When a child has the name of a component type, the child wins.
void FileParser::parseOverrides(NodeDef& node, const TemplateDef& placed, const Json& j,
                                const std::string& ptr, Scope& scope) {
    // References inside an override use the scope of the file that places the template, so "@id"
    // means an object beside the placement and not one inside the template.
    if (!j.isObject()) {
        expected(ptr, j, "an object of overrides (\"Child/Path\" or \"Child/Path/Type\": {...})");
        return;
    }
    for (size_t i = 0; i < j.keys.size(); ++i) {
        const std::string& key = j.keys[i];
        const Json& v = j.items[i];
        std::string p = ptr + "/" + Json::pointerPart(key);
        std::vector<std::string> parts;
        size_t start = 0;
        // Cuts the key at each '/': "Body/Arm/Light" becomes three parts. An object whose name
        // contains a '/' therefore cannot be reached by an override.
        for (;;) {
            size_t slash = key.find('/', start);
            parts.push_back(
                key.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        bool emptyPart = false;
        for (auto& part : parts) emptyPart = emptyPart || part.empty();
        if (emptyPart) {
            error(p, v, "bad override path \"" + key + "\": no part may be empty");
            continue;
        }
        if (!v.isObject()) {
            expected(p, v, "an object of changes");
            continue;
        }
        std::vector<int> path;
        // The whole key is tried as a path of children first, which is what lets a child win over
        // a component type of the same name.
        if (followPath(placed.root, parts, parts.size(), path) == parts.size()) {
            ObjectOverride ov;
            ov.path = std::move(path);
            ov.where = where(p, v);
            // Unknown keys end the work on this override, so the values of its other keys are
            // checked only once the keys are right.
            if (onlyKeys(v, p, {"name", "tag", "active", "position", "rotation", "scale"},
                         "an object override") &&
                parseProps(v, p, ov.props))
                node.objectOverrides.push_back(std::move(ov));
            continue;
        }
        // The attempt above may have left the indices of a partial match.
        path.clear();
        // Now the last part is taken as a type name and only the parts before it as children. For
        // a lone "Light" that is zero parts, so the path stays empty and means the template's
        // root.
        size_t matched = followPath(placed.root, parts, parts.size() - 1, path);
        const ComponentType* type = TypeRegistry::find(parts.back());
        if (matched < parts.size() - 1 || !type) {
            // Names the path up to and including the first part that was not found: if "Body"
            // exists but has no "Arm", "Body/Arm/Light" is reported as a missing "Body/Arm".
            std::string missing;
            for (size_t k = 0; k <= std::min(matched, parts.size() - 1); ++k)
                missing += (k ? "/" : "") + parts[k];
            std::string what = "template \"" + placed.name + "\" has no child \"" + missing + "\"";
            if (matched == parts.size() - 1) what += ", and \"" + parts.back() + "\" is not a component type";
            error(p, v, what);
            continue;
        }
        ComponentOverride ov;
        ov.path = std::move(path);
        ov.type = type;
        ov.target = key;
        ov.where = where(p, v);
        if (const Json* en = v.get("enabled")) {
            if (en->isBool())
                ov.enabled = en->boolean;
            else
                expected(p + "/enabled", *en, "true or false");
        }
        if (parseFields(*type, v, p, scope, {"enabled"}, ov.fields))
            node.componentOverrides.push_back(std::move(ov));
    }
}

// ---------------------------------------------------------------- FileParser: values

bool FileParser::intOf(const Json& j, const std::string& ptr, const std::string& what, int64_t& out) {
    // Accepts a whole number in whatever way it was written and checks it against the 32-bit
    // range, although the result is carried in 64 bits. `out` is to be used only when the function
    // returns true.
    if (j.type == Json::Type::Int) {
        out = j.integer;
    } else if (j.type == Json::Type::Unsigned) {
        return error(ptr, j, "integer " + std::to_string(j.unsignedInteger) + " is outside the 32-bit range");
    } else if (j.type == Json::Type::Float) {
        // 3.0 is an integer written by a tool that knows no better; 2.5 is not.
        if (std::floor(j.number) != j.number) {
            return error(ptr, j,
                         "expected " + what + ", found a fraction (" + Value::ofFloat(j.number).describe() +
                             ")");
        }
        // Has to come before the cast, because converting a double that int64_t cannot hold, such
        // as 1e300, is undefined behaviour. The bound is deliberately loose: 3e9 passes here and
        // is refused by the exact test at the end.
        if (std::fabs(j.number) > 4e9) {
            return error(ptr, j,
                         "integer " + Value::ofFloat(j.number).describe() + " is outside the 32-bit range");
        }
        out = static_cast<int64_t>(j.number);
    } else {
        return expected(ptr, j, what);
    }
    if (out < std::numeric_limits<int32_t>::min() || out > std::numeric_limits<int32_t>::max()) {
        return error(ptr, j, "integer " + std::to_string(out) + " is outside the 32-bit range");
    }
    return true;
}

// Fields and arguments of floating type are floats: a number beyond their range would not convert.
bool FileParser::floatOf(const Json& j, const std::string& ptr, const std::string& what, float& out) {
    if (!j.isNumber()) return expected(ptr, j, what);
    double d = j.asDouble();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. 1e39 is a valid double but lies beyond the largest float, about 3.4e38.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        return error(ptr, j, "number " + Value::ofFloat(d).describe() + " is too large");
    out = static_cast<float>(d);
    return true;
}

// `size` must not exceed 3, the length of the local array. With size 2 the third part stays 0. The
// first bad element ends the conversion, and `out` is written only after all elements have passed.
bool FileParser::vecOf(const Json& j, const std::string& ptr, int size, Vec3& out) {
    std::string what = "a vector of " + std::to_string(size) + " numbers";
    if (!j.isArray()) {
        return expected(ptr, j, what);
    }
    if (j.items.size() != static_cast<size_t>(size)) {
        return error(ptr, j, "expected " + what + ", found an array of " + std::to_string(j.items.size()));
    }
    float v[3] = {0, 0, 0};
    for (size_t i = 0; i < j.items.size(); ++i) {
        if (!floatOf(j.items[i], ptr + "/" + std::to_string(i), "a number", v[i])) return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool FileParser::colorOf(const Json& j, const std::string& ptr, Color& out) {
    const char* what =
        "a colour ([r, g, b] or [r, g, b, a] with parts in 0..1, or \"#rrggbb\" or \"#rrggbbaa\")";
    if (j.isString()) {
        const std::string& t = j.text;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length and the '#' are checked before the digits, so the loop below can read two
        // characters for each part without running past the end.
        bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
        for (size_t i = 1; ok && i < t.size(); ++i) ok = hex(t[i]) >= 0;
        if (!ok) {
            return error(ptr, j, std::string("expected ") + what + ", found \"" + t + "\"");
        }
        // Stored as written, divided by 255: the same numbers as the array form.
        float parts[4] = {1, 1, 1, 1};
        // Each step takes two digits. "#ff8000" gives 255, 128 and 0, stored as 1, about 0.502 and
        // 0. With 7 characters the loop ends after three parts and alpha keeps its initial 1; with
        // 9 characters the fourth step replaces it.
        for (size_t i = 0; i + 1 < t.size(); i += 2)
            parts[i / 2] = static_cast<float>(hex(t[i + 1]) * 16 + hex(t[i + 2])) / 255.0f;
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    if (!j.isArray() || (j.items.size() != 3 && j.items.size() != 4)) {
        if (!j.isArray()) return expected(ptr, j, what);
        return error(ptr, j,
                     std::string("expected ") + what + ", found an array of " +
                         std::to_string(j.items.size()));
    }
    // Begins with alpha at 1, so an array of three parts gives an opaque colour.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.items.size(); ++i) {
        const Json& c = j.items[i];
        if (!c.isNumber() || c.asDouble() < 0 || c.asDouble() > 1) {
            std::string p = ptr + "/" + std::to_string(i);
            if (!c.isNumber()) return expected(p, c, "a colour part in 0..1");
            return error(p, c,
                         "expected a colour part in 0..1, found " + Value::ofFloat(c.asDouble()).describe());
        }
        parts[i] = static_cast<float>(c.asDouble());
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// "@id", "@id:Type" (and "@id:Type.method" for calls): split into its parts; false when malformed.
bool splitRef(const std::string& text, std::string& id, std::string& type, std::string& method) {
    // "@door:Hinge.open" has its colon at index 5, which gives the id "door", then the type
    // "Hinge" and the method "open". The out strings mean something only when the function returns
    // true.
    if (!text.starts_with("@")) return false;
    size_t colon = text.find(':');
    id = text.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    if (!isPlainName(id)) return false;
    type.clear();
    method.clear();
    if (colon == std::string::npos) return true;
    std::string rest = text.substr(colon + 1);
    size_t dot = rest.find('.');
    type = rest.substr(0, dot);
    if (dot != std::string::npos) method = rest.substr(dot + 1);
    // A separator must be followed by something: "@door:" and "@door:Hinge." are malformed, while
    // "@door" and "@door:Hinge" are fine. Whether a type or a method is allowed in a given place
    // is for the caller to decide.
    return !type.empty() && (dot == std::string::npos || !method.empty());
}

// Turns "@id" into a slot number, not into an object, since objects exist only once the def is
// built. The same def can therefore be built many times, each copy with its own objects. A null
// reference becomes a constant.
bool FileParser::convertRef(const TypeDesc& desc, const Json& j, const std::string& ptr, Scope& scope,
                            ValueDef& out) {
    bool component = desc.kind == FieldKind::ComponentRef;
    const char* what = component ? "a component reference (\"@id\", \"@id:Type\" or null)"
                                 : "an object reference (\"@id\" or null)";
    if (j.isNull()) {
        out.constant = Value::none();
        return true;
    }
    std::string id, type, method;
    // A method belongs to bound calls only, and a type makes sense only for a component reference,
    // so splitRef accepting the text is not sufficient here.
    if (!j.isString() || !splitRef(j.text, id, type, method) || !method.empty() ||
        (!component && !type.empty())) {
        if (!j.isString()) return expected(ptr, j, what);
        return error(ptr, j, std::string("expected ") + what + ", found \"" + j.text + "\"");
    }
    out.form = component ? ValueDef::Form::ComponentRef : ValueDef::Form::ObjectRef;
    out.name = id;
    out.where = where(ptr, j);
    out.slot = scope.use(id, out.where);
    if (component) {
        if (!type.empty()) {
            out.type = TypeRegistry::find(type);
            if (!out.type) {
                return error(ptr, j, "unknown component type \"" + type + "\"");
            }
        } else if (desc.componentType) {
            // "@id": its first component of the field's class. An unregistered class is left to the field.
            out.type = TypeRegistry::find(*desc.componentType);
        }
    }
    return true;
}

// The constant argument of a bound call, checked against the kind its method takes.
bool FileParser::convertArg(const MethodInfo& method, const std::string& callName, const Json& item,
                            const std::string& ptr, ValueDef& out) {
    const Json* arg = item.get("arg");
    std::string argPtr = ptr + "/arg";
    // An explicit null counts as no argument, so a tool may write "arg": null for a method that
    // takes none.
    if (method.arg == ArgKind::None) {
        if (!arg || arg->isNull()) return true;
        return error(argPtr, *arg, callName + " takes no argument, found " + arg->kindName());
    }
    if (!arg)
        return error(ptr, item, callName + " takes " + argKindName(method.arg) + ": give it an \"arg\"");
    // The kind is compared first, so that a mismatch names the method and what it takes. The
    // second switch then converts the value and applies the finer rules, such as refusing 2.5 for
    // an integer.
    bool fits = false;
    switch (method.arg) {
    case ArgKind::Int:
    case ArgKind::Float:
        fits = arg->isNumber();
        break;
    case ArgKind::Bool:
        fits = arg->isBool();
        break;
    case ArgKind::String:
        fits = arg->isString();
        break;
    case ArgKind::None:
        break;
    }
    if (!fits)
        return error(argPtr, *arg,
                     callName + " takes " + argKindName(method.arg) + ", found " + arg->kindName());
    switch (method.arg) {
    case ArgKind::Int: {
        int64_t n = 0;
        if (!intOf(*arg, argPtr, "an integer", n)) return false;
        out.constant = Value::ofInt(n);
        break;
    }
    case ArgKind::Float: {
        // Used for the range check only; the constant is made from the original double.
        float f = 0;
        if (!floatOf(*arg, argPtr, "a number", f)) return false;
        out.constant = Value::ofFloat(arg->asDouble());
        break;
    }
    case ArgKind::Bool:
        out.constant = Value::ofBool(arg->boolean);
        break;
    case ArgKind::String:
        out.constant = Value::ofString(arg->text);
        break;
    case ArgKind::None:
        break;
    }
    return true;
}

// Bad calls are left out and the rest are still checked, so that a list with several mistakes
// reports all of them. The list keeps its List form even if its parts are constant.
bool FileParser::convertCalls(const Json& j, const std::string& ptr, Scope& scope, ValueDef& out) {
    if (!j.isArray()) return expected(ptr, j, "a list of bound calls");
    out.form = ValueDef::Form::List;
    bool ok = true;
    for (size_t i = 0; i < j.items.size(); ++i) {
        ValueDef call;
        if (convertCall(j.items[i], ptr + "/" + std::to_string(i), scope, call))
            out.items.push_back(std::move(call));
        else
            ok = false;
    }
    return ok;
}

// One bound call, as the record CallList's conversion takes: {target, method, arg} or {object, active}.
bool FileParser::convertCall(const Json& item, const std::string& p, Scope& scope, ValueDef& out) {
    const char* what =
        "a bound call ({\"call\": \"@id:Type.method\", \"arg\": ...} or {\"setActive\": \"@id\", "
        "\"value\": true})";
    if (!item.isObject()) return expected(p, item, what);
    const Json* call = item.get("call");
    const Json* setActive = item.get("setActive");
    // Negating both pointers compares presence: the entry is refused when it has both keys and
    // also when it has neither.
    if (!call == !setActive) return error(p, item, std::string("expected ") + what);
    out.form = ValueDef::Form::Record;

    if (setActive) {
        if (!onlyKeys(item, p, {"setActive", "value"}, "a setActive action")) return false;
        ValueDef target;
        if (!convertRef(TypeDesc(FieldKind::ObjectRef), *setActive, p + "/setActive", scope, target))
            return false;
        const Json* value = item.get("value");
        if (!value) return error(p, item, "setActive needs \"value\": true or false");
        if (!value->isBool()) return expected(p + "/value", *value, "true or false");
        ValueDef active;
        active.constant = Value::ofBool(value->boolean);
        out.fields.emplace_back("object", std::move(target));
        out.fields.emplace_back("active", std::move(active));
        return true;
    }

    if (!onlyKeys(item, p, {"call", "arg"}, "a bound call")) return false;
    std::string id, typeName, methodName;
    if (!call->isString()) return expected(p + "/call", *call, "\"@id:Type.method\"");
    if (!splitRef(call->text, id, typeName, methodName) || methodName.empty())
        return error(p + "/call", *call, "expected \"@id:Type.method\", found \"" + call->text + "\"");
    const ComponentType* type = TypeRegistry::find(typeName);
    if (!type) return error(p + "/call", *call, "unknown component type \"" + typeName + "\"");
    const MethodInfo* method = type->method(methodName);
    if (!method) return error(p + "/call", *call, "unknown method \"" + methodName + "\" on " + typeName);
    ValueDef arg;
    // The argument is checked before the id is registered with the scope, so a call that is
    // refused here does not also produce a dangling-id error.
    if (!convertArg(*method, typeName + "." + methodName, item, p, arg)) return false;

    ValueDef target;
    target.form = ValueDef::Form::ComponentRef;
    target.name = id;
    target.type = type;
    target.where = where(p + "/call", *call);
    target.slot = scope.use(id, target.where);
    ValueDef name;
    name.constant = Value::ofString(methodName);
    out.fields.emplace_back("target", std::move(target));
    out.fields.emplace_back("method", std::move(name));
    // Left out of the record entirely for a method without an argument, instead of being passed as
    // an empty value.
    if (method->arg != ArgKind::None) out.fields.emplace_back("arg", std::move(arg));
    return true;
}

// Lists and records whose parts are all constant become one constant: building then copies nothing.
void collapse(ValueDef& v) {
    // Looks only one level down. That is enough because convert() works from the inside out: a
    // nested list of constants has already become a constant when its parent is examined. An empty
    // list counts as constant too.
    bool constant = true;
    for (auto& item : v.items) constant = constant && item.form == ValueDef::Form::Constant;
    for (auto& [n, f] : v.fields) constant = constant && f.form == ValueDef::Form::Constant;
    if (!constant) return;
    if (v.form == ValueDef::Form::List) {
        std::vector<Value> items;
        items.reserve(v.items.size());
        for (auto& item : v.items) items.push_back(std::move(item.constant));
        v.constant = Value::ofList(std::move(items));
    } else {
        // The field order is kept, and the values are moved out of v.fields, which is why the
        // vectors are cleared afterwards.
        v.constant = Value::record();
        for (auto& [n, f] : v.fields) v.constant.fields.emplace_back(n, std::move(f.constant));
    }
    v.items.clear();
    v.fields.clear();
    v.form = ValueDef::Form::Constant;
}

// The type of the receiving field decides how the JSON is read; the JSON's own kind is merely
// checked against it. A plain value fills out.constant and leaves the form alone, while
// references, lists, records and links set another form. On false, `out` may be half filled and
// should be dropped.
bool FileParser::convert(const TypeDesc& desc, const Json& j, const std::string& ptr, Scope& scope,
                         ValueDef& out) {
    switch (desc.kind) {
    case FieldKind::Bool:
        if (!j.isBool()) return expected(ptr, j, "true or false");
        out.constant = Value::ofBool(j.boolean);
        return true;
    case FieldKind::Int: {
        int64_t n = 0;
        if (!intOf(j, ptr, "an integer", n)) return false;
        out.constant = Value::ofInt(n);
        return true;
    }
    case FieldKind::Float: {
        float f = 0;
        // The float serves as the range check. The constant keeps the double from the file, so no
        // digits are lost at this stage.
        if (!floatOf(j, ptr, "a number", f)) return false;
        out.constant = Value::ofFloat(j.asDouble());
        return true;
    }
    case FieldKind::String:
        if (!j.isString()) return expected(ptr, j, "a string");
        out.constant = Value::ofString(j.text);
        return true;
    case FieldKind::Vec2:
    case FieldKind::Vec3: {
        int size = desc.kind == FieldKind::Vec2 ? 2 : 3;
        Vec3 v;
        if (!vecOf(j, ptr, size, v)) return false;
        out.constant = Value::ofVec(v, size);
        return true;
    }
    case FieldKind::Color: {
        Color c;
        if (!colorOf(j, ptr, c)) return false;
        out.constant = Value::ofColor(c);
        return true;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
        return convertRef(desc, j, ptr, scope, out);
    case FieldKind::List: {
        if (!j.isArray()) return expected(ptr, j, "a list (an array)");
        out.form = ValueDef::Form::List;
        bool ok = true;
        for (size_t i = 0; i < j.items.size(); ++i) {
            ValueDef item;
            if (convert(*desc.element, j.items[i], ptr + "/" + std::to_string(i), scope, item))
                out.items.push_back(std::move(item));
            else
                ok = false;
        }
        // Only a complete list is folded; after a failed element the value is thrown away by the
        // caller.
        if (ok) collapse(out);
        return ok;
    }
    case FieldKind::Record: {
        const RecordInfo& info = *desc.record;
        if (!j.isObject()) return expected(ptr, j, "a " + info.name + " record (an object of its fields)");
        out.form = ValueDef::Form::Record;
        bool ok = true;
        // Goes through the keys that were written, not through the record's fields, so a field
        // that the data leaves out is simply absent from the result and is not an error.
        for (size_t i = 0; i < j.keys.size(); ++i) {
            std::string p = ptr + "/" + Json::pointerPart(j.keys[i]);
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : info.fields)
                if (f.name == j.keys[i]) field = &f;
            if (!field) {
                error(p, j.items[i], "unknown field \"" + j.keys[i] + "\" in a " + info.name + " record");
                ok = false;
                continue;
            }
            ValueDef value;
            if (convert(field->type, j.items[i], p, scope, value))
                out.fields.emplace_back(j.keys[i], std::move(value));
            else
                ok = false;
        }
        if (ok) collapse(out);
        return ok;
    }
    case FieldKind::Template: {
        if (j.isNull()) {
            out.constant = Value::none();
            return true;
        }
        if (!j.isString()) return expected(ptr, j, "a template name (\"props/house\" or \"#inline\")");
        bool parsingNow = false;
        // `placing` is false because the field only refers to the template. A template may thus
        // mention itself, for example in a field of one of its components, where placing itself
        // would be a cycle.
        std::shared_ptr<TemplateDef> t = templateNamed(j, ptr, false, parsingNow);
        if (!t) return false;
        // The template is one that this value is itself part of. A constant whose payload shared
        // ownership of it would make the template keep itself alive, so the value is recorded as a
        // link, with its name and place.
        if (parsingNow) {
            out.form = ValueDef::Form::TemplateLink;
            out.link = t;
            out.name = t->name;
            out.where = where(ptr, j);
        } else {
            // The name stays readable as a string, while the payload carries the parsed def, so
            // using the value needs no second lookup by name.
            out.constant = Value::ofString(t->name);
            out.constant.payload = std::shared_ptr<const TemplateDef>(t);
        }
        return true;
    }
    case FieldKind::Sprite:
    case FieldKind::Texture:
    case FieldKind::Material:
    case FieldKind::AudioClip:
        // Resolved by the module that owns the asset kind, when it is used.
        if (j.isNull()) {
            out.constant = Value::none();
            return true;
        }
        if (!j.isString()) return expected(ptr, j, "an asset name");
        out.constant = Value::ofString(j.text);
        return true;
    case FieldKind::Calls:
        return convertCalls(j, ptr, scope, out);
    }
    // Reached by a field kind that has no case above, so a kind added later gives an error in the
    // data instead of being ignored.
    return error(ptr, j,
                 std::string("fields of kind ") + fieldKindName(desc.kind) +
                     " cannot be written in scene data");
}

} // namespace

// ---------------------------------------------------------------- SceneFiles

const std::string* SceneIndex::file(std::string_view name) const {
    // A linear search in the order of the index file. The pointer leads into this index and is
    // good only while `scenes` is unchanged.
    for (auto& [n, f] : scenes)
        if (n == name) return &f;
    return nullptr;
}

struct SceneFiles::State {
    std::string root;
    FileCache files; // only files that parsed and passed their trial build
};

// Trailing slashes are removed because the paths, which are also cache keys, are made by appending
// "/templates/" or "/scenes/", and because a scene's label is found by comparing with root + "/".
// "assets//" becomes "assets"; a lone "/" is left as it is.
SceneFiles::SceneFiles(std::string assetsRoot) : state_(std::make_unique<State>()) {
    while (assetsRoot.size() > 1 && assetsRoot.ends_with("/")) assetsRoot.pop_back();
    state_->root = std::move(assetsRoot);
}

// Defined here, where State is complete; the owning pointer could not destroy it in a place that
// sees only the declaration.
SceneFiles::~SceneFiles() = default;

const std::string& SceneFiles::root() const {
    return state_->root;
}

// Tests the parts between slashes one by one. "props/house" passes; "/house", "props/" and
// "props//house" fail on an empty part, and ".." fails on its characters, so the path built from a
// name cannot climb out of the templates directory.
bool SceneFiles::isTemplateName(std::string_view name) {
    if (name.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        if (!isPlainName(
                name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)))
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Once a scene has passed, later calls return the same shared def without opening the file, so a
// change on disk is not noticed by the same SceneFiles. A failed scene is not cached and is read
// again on the next call.
std::shared_ptr<const SceneDef> SceneFiles::scene(const std::string& path, std::vector<std::string>& errors) {
    if (auto it = state_->files.find(path); it != state_->files.end() && it->second->scene)
        return it->second->scene;
    Session session(state_->root, state_->files, errors);
    auto entry = session.sceneFile(path);
    // Asked before check(), since a missing file has not been counted as an error and an empty
    // scene would otherwise be built and cached.
    if (entry->missing) {
        session.error(path + ": cannot read the scene file");
        return nullptr;
    }
    if (!session.check(entry->scene.get())) return nullptr;
    return entry->scene;
}

// The name is validated before it becomes part of a path. A cached template still goes through the
// session, but then there are no fresh files and check() has nothing to build. The messages speak
// of no file position, because the request did not come from one.
std::shared_ptr<const TemplateDef> SceneFiles::findTemplate(std::string_view name,
                                                            std::vector<std::string>& errors) {
    Session session(state_->root, state_->files, errors);
    if (!isTemplateName(name)) {
        session.error("bad template name \"" + std::string(name) +
                      "\": expected a name like \"props/house\"");
        return nullptr;
    }
    auto entry = session.templateFile(std::string(name));
    if (entry->missing) {
        session.error("no template \"" + std::string(name) + "\": cannot read " + entry->path);
        return nullptr;
    }
    if (!session.check(nullptr)) return nullptr;
    return entry->root;
}

// Reads the file on each call, without the cache and without the limit on messages that a Session
// applies. `index` is replaced only after complete success, so the caller keeps its old one when
// this returns false.
bool SceneFiles::readIndex(SceneIndex& index, std::vector<std::string>& errors) const {
    std::string path = state_->root + "/scenes/index.json";
    Json doc;
    std::string err;
    switch (Json::read(path, doc, err)) {
    case Json::ReadResult::Missing:
        errors.push_back(path + ": cannot read the scene index");
        return false;
    case Json::ReadResult::Malformed:
        errors.push_back(err);
        return false;
    case Json::ReadResult::Ok:
        break;
    }
    // Errors from earlier work may be in the list already, so success is judged by whether it grew
    // from here on.
    size_t before = errors.size();
    auto at = [&](const std::string& ptr, const Json& j, const std::string& what) {
        errors.push_back(path + ":" + ptr + " (line " + std::to_string(j.line) + "): " + what);
    };
    if (!doc.isObject()) {
        at("", doc,
           std::string("expected the scene index ({\"first\": ..., \"scenes\": {...}}), found ") +
               doc.kindName());
        return false;
    }
    for (size_t i = 0; i < doc.keys.size(); ++i)
        if (doc.keys[i] != "first" && doc.keys[i] != "scenes")
            at("/" + Json::pointerPart(doc.keys[i]), doc.items[i],
               "unknown key \"" + doc.keys[i] + "\" in the scene index (expected \"first\", \"scenes\")");
    // Collected apart from the caller's index, because errors found further down must still be
    // able to reject everything.
    SceneIndex result;
    const Json* scenes = doc.get("scenes");
    if (!scenes || !scenes->isObject()) {
        scenes ? at("/scenes", *scenes,
                    std::string("expected an object of scene names to files, found ") + scenes->kindName())
               : at("", doc, "the scene index needs \"scenes\": {\"Name\": \"file.json\", ...}");
    } else {
        for (size_t i = 0; i < scenes->keys.size(); ++i) {
            // A bad entry is reported and left out while the others are still checked. Accepted
            // names are stored as written, with neither the root nor "scenes/" in front.
            const Json& f = scenes->items[i];
            std::string p = "/scenes/" + Json::pointerPart(scenes->keys[i]);
            if (!f.isString())
                at(p, f, std::string("expected a scene file name (\"main.json\"), found ") + f.kindName());
            else if (!isSceneFileName(f.text))
                at(p, f,
                   "bad scene file name \"" + f.text + "\": expected a name like \"main.json\" (" +
                       kNameRule + ", parts joined by '/', ending in .json)");
            else
                result.scenes.emplace_back(scenes->keys[i], f.text);
        }
    }
    // The first scene is looked up in the JSON object and not in the collected result, so a scene
    // whose file name was refused does not also count as missing. Without a usable "scenes" object
    // the lookup is skipped, that error having been reported already.
    const Json* first = doc.get("first");
    if (!first)
        at("", doc, "the scene index needs \"first\": \"Name\"");
    else if (!first->isString())
        at("/first", *first, std::string("expected the first scene's name, found ") + first->kindName());
    else if (scenes && scenes->isObject() && !scenes->get(first->text))
        at("/first", *first, "the first scene \"" + first->text + "\" is not in \"scenes\"");
    else
        result.first = first->text;
    if (errors.size() > before) return false;
    index = std::move(result);
    return true;
}

} // namespace engine
