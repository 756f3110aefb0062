// engine/data/SceneFiles.cpp — the JSON backend of scene data: reading files with the line of every value,
// converting them to SceneSpec guided by the reflected field types, caching, and the trial build.
#include "engine/data/SceneFiles.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/World.hpp"
#include "engine/data/ComponentType.hpp"
#include "engine/data/SceneBuilder.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace engine {

namespace {

constexpr size_t kMaxDepth = 128;  // deeper documents are refused: the converters below recurse
constexpr size_t kMaxErrors = 50;  // per load; a broken file should not flood the log

// ---------------------------------------------------------------- a JSON document with lines

struct Json {
    enum class Type : uint8_t { Null, Bool, Int, Unsigned, Float, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double number = 0;
    std::string text;
    std::vector<Json> items;       // array elements, or object values
    std::vector<std::string> keys; // object keys, parallel to items, in file order
    int line = 1;

    bool isObject() const { return type == Type::Object; }
    bool isArray() const { return type == Type::Array; }
    bool isString() const { return type == Type::String; }
    bool isNull() const { return type == Type::Null; }
    bool isNumber() const { return type == Type::Int || type == Type::Unsigned || type == Type::Float; }
    double asDouble() const {
        switch (type) {
        case Type::Int: return static_cast<double>(integer);
        case Type::Unsigned: return static_cast<double>(unsignedInteger);
        default: return number;
        }
    }
    const Json* get(std::string_view key) const {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return &items[i];
        return nullptr;
    }
};

const char* describe(const Json& j) {
    switch (j.type) {
    case Json::Type::Null: return "null";
    case Json::Type::Bool: return "a bool";
    case Json::Type::Int:
    case Json::Type::Unsigned:
    case Json::Type::Float: return "a number";
    case Json::Type::String: return "a string";
    case Json::Type::Array: return "an array";
    case Json::Type::Object: return "an object";
    }
    return "?";
}

// RFC 6901: '~' is written "~0" and '/' "~1" inside a pointer part.
std::string escapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// Lines are counted as the library reads the text. At each value event it has read the whole token
// and, for a number, one character more (it looks ahead to find the number's end): a number directly
// followed by a newline would otherwise be put on the next line.
struct LineCounter {
    int line = 1;
    char last = 0;
    int current(bool afterNumber) const { return line - (afterNumber && last == '\n' ? 1 : 0); }
};

class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    CountingIterator(const char* p, LineCounter* lines) : p_(p), lines_(lines) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        lines_->last = *p_;
        if (*p_ == '\n') ++lines_->line;
        ++p_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }

private:
    const char* p_ = nullptr;
    LineCounter* lines_ = nullptr;
};

// The library's SAX events build the tree. Only the open containers are on the stack, and an open
// container is always the last element of its parent, so the pointers stay valid.
class TreeReader {
public:
    TreeReader(Json& root, LineCounter& lines) : root_(root), lines_(lines) {}

    bool null() { return add(Json{}, false, false); }
    bool boolean(bool b) {
        Json j;
        j.type = Json::Type::Bool;
        j.boolean = b;
        return add(std::move(j), false, false);
    }
    bool number_integer(int64_t v) {
        Json j;
        j.type = Json::Type::Int;
        j.integer = v;
        return add(std::move(j), false, true);
    }
    bool number_unsigned(uint64_t v) {
        Json j;
        j.type = Json::Type::Unsigned;
        j.unsignedInteger = v;
        if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            j.type = Json::Type::Int;
            j.integer = static_cast<int64_t>(v);
        }
        return add(std::move(j), false, true);
    }
    bool number_float(double v, const std::string&) {
        Json j;
        j.type = Json::Type::Float;
        j.number = v;
        return add(std::move(j), false, true);
    }
    bool string(std::string& s) {
        Json j;
        j.type = Json::Type::String;
        j.text = std::move(s);
        return add(std::move(j), false, false);
    }
    bool binary(nlohmann::json::binary_t&) { return true; } // JSON text has no binary values
    bool start_object(std::size_t) {
        Json j;
        j.type = Json::Type::Object;
        return add(std::move(j), true, false);
    }
    bool key(std::string& k) {
        if (!keys_.back().insert(k).second) {
            fail(pointer() + "/" + escapePointer(k), lines_.current(false), "duplicate key \"" + k + "\"");
            return false;
        }
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() { return pop(); }
    bool start_array(std::size_t) {
        Json j;
        j.type = Json::Type::Array;
        return add(std::move(j), true, false);
    }
    bool end_array() { return pop(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: syntax error ..." keeps
        // only its last part: the line is given the project's way.
        std::string what = e.what();
        if (what.starts_with("[")) {
            if (size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
        }
        if (what.starts_with("parse error")) {
            if (size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        }
        fail("", lines_.current(true), "malformed JSON: " + what);
        return false;
    }

    bool failed = false;
    std::string errorPointer;
    int errorLine = 0;
    std::string errorText;

private:
    bool add(Json&& v, bool container, bool isNumber) {
        v.line = lines_.current(isNumber);
        Json* placed = &root_;
        if (stack_.empty()) {
            root_ = std::move(v);
        } else {
            Json& top = *stack_.back();
            if (top.isObject()) top.keys.push_back(std::move(pendingKey_));
            top.items.push_back(std::move(v));
            placed = &top.items.back();
        }
        if (container) {
            stack_.push_back(placed);
            keys_.emplace_back();
            if (stack_.size() > kMaxDepth) {
                fail(pointer(), placed->line, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
                return false;
            }
        }
        return true;
    }
    bool pop() {
        stack_.pop_back();
        keys_.pop_back();
        return true;
    }
    std::string pointer() const {
        std::string p;
        for (size_t i = 1; i < stack_.size(); ++i) {
            const Json& parent = *stack_[i - 1];
            p += "/" + (parent.isArray() ? std::to_string(parent.items.size() - 1) : escapePointer(parent.keys.back()));
        }
        return p;
    }
    void fail(std::string ptr, int line, std::string text) {
        failed = true;
        errorPointer = std::move(ptr);
        errorLine = line;
        errorText = std::move(text);
    }

    Json& root_;
    LineCounter& lines_;
    std::vector<Json*> stack_;
    std::vector<std::unordered_set<std::string>> keys_; // keys seen in each open object
    std::string pendingKey_;
};

enum class ReadResult { Ok, Missing, Malformed };

ReadResult readJson(const std::string& path, Json& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return ReadResult::Missing;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Missing;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return ReadResult::Missing;

    LineCounter lines;
    TreeReader reader(out, lines);
    CountingIterator first(text.data(), &lines);
    CountingIterator last(text.data() + text.size(), &lines);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(first, last, &reader);
    } catch (const nlohmann::json::exception& e) {
        // Errors reach parse_error; this is only a guard against the library changing its mind.
        reader.failed = true;
        reader.errorLine = lines.line;
        reader.errorText = std::string("malformed JSON: ") + e.what();
    }
    if (ok && !reader.failed) return ReadResult::Ok;
    error = path + (reader.errorPointer.empty() ? "" : ":" + reader.errorPointer) + " (line " +
            std::to_string(reader.errorLine) + "): " + reader.errorText;
    return ReadResult::Malformed;
}

// ---------------------------------------------------------------- names

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isPlainName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isNameChar(c)) return false;
    return true;
}

bool isSceneFileName(std::string_view s) {
    return s.size() > 5 && s.ends_with(".json") && SceneFiles::isTemplateName(s.substr(0, s.size() - 5));
}

const char* const kNameRule = "letters, digits, '_' and '-'";

// ---------------------------------------------------------------- the session of one request

struct FileEntry {
    std::string path;  // as shown in messages
    std::string label; // "props/house" for a template file, "scenes/main.json" for a scene
    std::shared_ptr<SceneSpec> scene;
    std::shared_ptr<TemplateSpec> root; // template files
    std::vector<std::shared_ptr<TemplateSpec>> locals;
    bool missing = false;
    bool broken = false; // had errors: its templates are not placed (their errors are listed already)
};

using FileCache = std::unordered_map<std::string, std::shared_ptr<FileEntry>>;

// Everything one request (a scene, a template) reads. Files new to the cache are parsed, then checked
// together, and cached only when all of them passed.
class Session {
public:
    Session(const std::string& root, FileCache& cache, std::vector<std::string>& errors)
        : root(root), cache_(cache), errors_(errors), start_(errors.size()) {}

    void error(std::string message) {
        ++count_;
        if (count_ <= kMaxErrors)
            errors_.push_back(std::move(message));
        else if (count_ == kMaxErrors + 1)
            errors_.push_back("too many errors; the rest are not listed");
    }
    size_t count() const { return count_; }
    bool failed() const { return count_ > 0 || errors_.size() > start_; }

    std::shared_ptr<FileEntry> sceneFile(const std::string& path);
    std::shared_ptr<FileEntry> templateFile(const std::string& name);
    // The trial build of every new template and of the scene; on success the new files are cached.
    bool check(const SceneSpec* scene);

    const std::string& root;
    std::unordered_set<const TemplateSpec*> parsing; // templates being parsed now (up the call chain)
    std::unordered_set<const TemplateSpec*> broken;
    std::vector<std::string> chain; // their names, for the message of a cycle

private:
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
    std::vector<std::shared_ptr<FileEntry>> order_;
};

// The ids of a scene or of a template: each id a slot, resolved per built instance.
struct Scope {
    const char* owner = "file"; // "file" or "template", for messages
    std::unordered_map<std::string, int> slots;
    std::vector<std::string> ids;
    std::vector<bool> defined;
    std::vector<std::string> firstUse; // where each id was first referenced

    int slot(const std::string& id) {
        auto [it, added] = slots.try_emplace(id, static_cast<int>(ids.size()));
        if (added) {
            ids.push_back(id);
            defined.push_back(false);
            firstUse.emplace_back();
        }
        return it->second;
    }
};

// One file being converted. Values are converted by the reflected type of the field they go to.
class FileParser {
public:
    FileParser(Session& session, FileEntry& entry, const Json& doc) : s_(session), e_(entry), doc_(doc) {}

    void parseScene();
    void parseTemplateFile();

private:
    struct Local {
        std::string name;
        const Json* json = nullptr;
        std::string pointer;
        std::shared_ptr<TemplateSpec> spec;
        enum { Waiting, Parsing, Done } state = Waiting;
    };

    std::string where(const std::string& ptr, const Json& j) const {
        return e_.path + ":" + ptr + " (line " + std::to_string(j.line) + ")";
    }
    void error(const std::string& ptr, const Json& j, const std::string& what) { s_.error(where(ptr, j) + ": " + what); }
    void expected(const std::string& ptr, const Json& j, const std::string& what) {
        error(ptr, j, "expected " + what + ", found " + describe(j));
    }
    // False (with an error per key) when the object has keys outside `allowed`.
    bool onlyKeys(const Json& j, const std::string& ptr, std::initializer_list<std::string_view> allowed,
                  const char* what);

    void readLocals(const std::string& ptr);
    std::shared_ptr<TemplateSpec> parseLocal(Local& local);
    std::shared_ptr<TemplateSpec> templateNamed(const Json& j, const std::string& ptr, bool placing, bool& parsingNow);
    void finishScope(Scope& scope);

    NodeSpec parseNode(const Json& j, const std::string& ptr, Scope& scope);
    bool parseProps(const Json& j, const std::string& ptr, ObjectProps& props);
    void parseComponent(const Json& j, const std::string& ptr, Scope& scope, const ComponentType* forced,
                        std::vector<ComponentSpec>& out);
    void parseOverrides(NodeSpec& node, const TemplateSpec& placed, const Json& j, const std::string& ptr,
                        Scope& scope);
    bool parseFields(const ComponentType& type, const Json& j, const std::string& ptr, Scope& scope,
                     std::initializer_list<std::string_view> reserved, std::vector<FieldSpec>& out);

    bool convert(const TypeDesc& type, const Json& j, const std::string& ptr, Scope& scope, ValueSpec& out);
    bool convertCalls(const Json& j, const std::string& ptr, Scope& scope, ValueSpec& out);
    bool convertRef(const TypeDesc& type, const Json& j, const std::string& ptr, Scope& scope, ValueSpec& out);
    bool intOf(const Json& j, const std::string& ptr, const std::string& what, int64_t& out);
    bool vecOf(const Json& j, const std::string& ptr, int size, Vec3& out);
    bool colorOf(const Json& j, const std::string& ptr, Color& out);

    Session& s_;
    FileEntry& e_;
    const Json& doc_;
    std::vector<Local> locals_;
    std::unordered_map<std::string, size_t> localIndex_;
};

// ---------------------------------------------------------------- Session

std::shared_ptr<FileEntry> Session::open(const std::string& path, std::string label, Json& doc, bool& ok) {
    auto entry = std::make_shared<FileEntry>();
    entry->path = path;
    entry->label = std::move(label);
    fresh_[path] = entry;
    order_.push_back(entry);
    std::string err;
    ok = false;
    switch (readJson(path, doc, err)) {
    case ReadResult::Missing: entry->missing = true; break;
    case ReadResult::Malformed:
        error(err);
        entry->broken = true;
        break;
    case ReadResult::Ok: ok = true; break;
    }
    return entry;
}

std::shared_ptr<FileEntry> Session::sceneFile(const std::string& path) {
    if (auto e = cached(path)) return e;
    std::string label = path.starts_with(root + "/") ? path.substr(root.size() + 1) : path;
    Json doc;
    bool ok = false;
    auto entry = open(path, label, doc, ok);
    entry->scene = std::make_shared<SceneSpec>();
    entry->scene->file = path;
    if (ok) FileParser(*this, *entry, doc).parseScene();
    return entry;
}

std::shared_ptr<FileEntry> Session::templateFile(const std::string& name) {
    std::string path = root + "/templates/" + name + ".json";
    if (auto e = cached(path)) return e;
    Json doc;
    bool ok = false;
    auto entry = open(path, name, doc, ok);
    entry->root = std::make_shared<TemplateSpec>();
    entry->root->name = name;
    if (!ok) return entry;
    size_t before = count_;
    parsing.insert(entry->root.get());
    chain.push_back(name);
    FileParser(*this, *entry, doc).parseTemplateFile();
    chain.pop_back();
    parsing.erase(entry->root.get());
    if (count_ > before) {
        entry->broken = true;
        broken.insert(entry->root.get());
    }
    return entry;
}

bool Session::check(const SceneSpec* scene) {
    if (failed()) return false;
    // A scratch world: no callback runs while building, and dropping it runs none either.
    World scratch;
    scratch.beginBuild();
    for (auto& entry : order_) {
        std::vector<const TemplateSpec*> templates;
        for (auto& t : entry->locals) templates.push_back(t.get());
        if (entry->root) templates.push_back(entry->root.get());
        for (const TemplateSpec* t : templates) {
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
    for (auto& entry : order_) cache_[entry->path] = entry;
    return true;
}

// ---------------------------------------------------------------- FileParser: files and templates

bool FileParser::onlyKeys(const Json& j, const std::string& ptr, std::initializer_list<std::string_view> allowed,
                          const char* what) {
    bool ok = true;
    for (size_t i = 0; i < j.keys.size(); ++i) {
        bool known = false;
        for (std::string_view a : allowed) known = known || j.keys[i] == a;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += std::string(list.empty() ? "" : ", ") + "\"" + std::string(a) + "\"";
        error(ptr + "/" + escapePointer(j.keys[i]), j.items[i],
              "unknown key \"" + j.keys[i] + "\" in " + what + " (expected " + list + ")");
        ok = false;
    }
    return ok;
}

void FileParser::readLocals(const std::string& ptr) {
    const Json* templates = doc_.get("templates");
    if (!templates) return;
    if (!templates->isObject()) return expected(ptr, *templates, "an object of inline templates");
    for (size_t i = 0; i < templates->keys.size(); ++i) {
        const std::string& name = templates->keys[i];
        std::string p = ptr + "/" + escapePointer(name);
        if (!isPlainName(name)) {
            error(p, templates->items[i], "bad inline template name \"" + name + "\": use " + kNameRule);
            continue;
        }
        Local local;
        local.name = name;
        local.json = &templates->items[i];
        local.pointer = p;
        local.spec = std::make_shared<TemplateSpec>();
        local.spec->name = e_.label + "#" + name;
        localIndex_[name] = locals_.size();
        locals_.push_back(std::move(local));
    }
}

std::shared_ptr<TemplateSpec> FileParser::parseLocal(Local& local) {
    if (local.state != Local::Waiting) return local.spec;
    local.state = Local::Parsing;
    size_t before = s_.count();
    s_.parsing.insert(local.spec.get());
    s_.chain.push_back(local.spec->name);
    Scope scope;
    scope.owner = "template";
    local.spec->root = parseNode(*local.json, local.pointer, scope);
    finishScope(scope);
    local.spec->slotCount = static_cast<int>(scope.ids.size());
    s_.chain.pop_back();
    s_.parsing.erase(local.spec.get());
    if (s_.count() > before) s_.broken.insert(local.spec.get());
    local.state = Local::Done;
    return local.spec;
}

void FileParser::parseScene() {
    if (!doc_.isObject()) return expected("", doc_, "a scene (an object with \"objects\")");
    onlyKeys(doc_, "", {"scene", "templates", "objects"}, "a scene file");
    if (const Json* name = doc_.get("scene"); name && !name->isString())
        expected("/scene", *name, "the scene's name (a string)");
    readLocals("/templates");
    for (Local& l : locals_) parseLocal(l); // unused ones too: their errors are errors of this file
    SceneSpec& scene = *e_.scene;
    Scope scope;
    const Json* objects = doc_.get("objects");
    if (!objects)
        error("", doc_, "a scene needs \"objects\": [ ... ]");
    else if (!objects->isArray())
        expected("/objects", *objects, "an array of objects");
    else
        for (size_t i = 0; i < objects->items.size(); ++i)
            scene.objects.push_back(parseNode(objects->items[i], "/objects/" + std::to_string(i), scope));
    finishScope(scope);
    scene.slotCount = static_cast<int>(scope.ids.size());
    for (Local& l : locals_) e_.locals.push_back(l.spec);
}

void FileParser::parseTemplateFile() {
    TemplateSpec& t = *e_.root;
    if (!doc_.isObject()) return expected("", doc_, "a template (an object with \"root\")");
    onlyKeys(doc_, "", {"template", "templates", "root"}, "a template file");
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
    for (Local& l : locals_) e_.locals.push_back(l.spec);
}

void FileParser::finishScope(Scope& scope) {
    for (size_t i = 0; i < scope.ids.size(); ++i)
        if (!scope.defined[i])
            s_.error(scope.firstUse[i] + ": no object with id \"" + scope.ids[i] + "\" in this " + scope.owner);
}

std::shared_ptr<TemplateSpec> FileParser::templateNamed(const Json& j, const std::string& ptr, bool placing,
                                                        bool& parsingNow) {
    parsingNow = false;
    const std::string& written = j.text;
    std::shared_ptr<TemplateSpec> t;
    if (written.starts_with("#")) {
        auto it = localIndex_.find(written.substr(1));
        if (it == localIndex_.end()) {
            error(ptr, j, "no inline template \"" + written.substr(1) + "\" in this file's \"templates\"");
            return nullptr;
        }
        t = parseLocal(locals_[it->second]);
    } else {
        if (!SceneFiles::isTemplateName(written)) {
            error(ptr, j,
                  "bad template name \"" + written + "\": expected a name like \"props/house\" (" + kNameRule +
                      ", parts joined by '/') or \"#inline\"");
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
    if (s_.broken.count(t.get())) return nullptr;
    parsingNow = s_.parsing.count(t.get()) > 0;
    if (parsingNow && placing) {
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
    bool ok = true;
    if (const Json* v = j.get("name")) {
        if (v->isString())
            props.name = v->text;
        else
            ok = false, expected(ptr + "/name", *v, "a name (a string)");
    }
    if (const Json* v = j.get("tag")) {
        if (v->isString())
            props.tag = v->text;
        else
            ok = false, expected(ptr + "/tag", *v, "a tag (a string)");
    }
    if (const Json* v = j.get("active")) {
        if (v->type == Json::Type::Bool)
            props.active = v->boolean;
        else
            ok = false, expected(ptr + "/active", *v, "true or false");
    }
    Vec3 vec;
    if (const Json* v = j.get("position")) {
        if (vecOf(*v, ptr + "/position", 3, vec))
            props.position = vec;
        else
            ok = false;
    }
    if (const Json* v = j.get("rotation")) {
        if (vecOf(*v, ptr + "/rotation", 3, vec))
            props.rotation = Quat::euler(vec);
        else
            ok = false;
    }
    if (const Json* v = j.get("scale")) {
        if (v->isNumber()) {
            float s = static_cast<float>(v->asDouble());
            props.scale = Vec3{s, s, s};
        } else if (v->isArray() && vecOf(*v, ptr + "/scale", 3, vec)) {
            props.scale = vec;
        } else {
            if (!v->isArray()) expected(ptr + "/scale", *v, "a scale (a number or 3 numbers)");
            ok = false;
        }
    }
    return ok;
}

NodeSpec FileParser::parseNode(const Json& j, const std::string& ptr, Scope& scope) {
    NodeSpec node;
    node.where = where(ptr, j);
    if (!j.isObject()) {
        expected(ptr, j, "an object entry (an object)");
        return node;
    }
    const Json* tmpl = j.get("template");
    if (tmpl)
        onlyKeys(j, ptr,
                 {"template", "id", "name", "tag", "active", "position", "rotation", "scale", "override",
                  "components", "children"},
                 "a placed template");
    else
        onlyKeys(j, ptr,
                 {"id", "name", "tag", "active", "position", "rotation", "scale", "rect", "components", "children"},
                 "an object");

    std::string id;
    if (const Json* v = j.get("id")) {
        if (!v->isString() || !isPlainName(v->text)) {
            expected(ptr + "/id", *v, std::string("an id (") + kNameRule + ")");
        } else {
            id = v->text;
            int slot = scope.slot(id);
            if (scope.defined[static_cast<size_t>(slot)])
                error(ptr + "/id", *v, "duplicate id \"" + id + "\" (ids are unique in a " + scope.owner + ")");
            scope.defined[static_cast<size_t>(slot)] = true;
            node.slot = slot;
        }
    }
    parseProps(j, ptr, node.props);
    // An object without a name takes its id, else "Object"; a placement keeps its template root's.
    if (!tmpl && !node.props.name) node.props.name = id.empty() ? "Object" : id;

    if (tmpl) {
        bool parsingNow = false;
        if (!tmpl->isString())
            expected(ptr + "/template", *tmpl, "a template name (a string)");
        else
            node.placed = templateNamed(*tmpl, ptr + "/template", true, parsingNow);
        if (const Json* ov = j.get("override"); ov && node.placed)
            parseOverrides(node, *node.placed, *ov, ptr + "/override", scope);
    } else if (const Json* rect = j.get("rect")) {
        // The shorthand for a first component {"type": "RectTransform", ...}; the UI module registers it.
        const ComponentType* rt = TypeRegistry::find("RectTransform");
        if (!rt)
            error(ptr + "/rect", *rect, "unknown component type \"RectTransform\" (\"rect\" needs the UI module)");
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
                node.children.push_back(parseNode(children->items[i], ptr + "/children/" + std::to_string(i), scope));
    }
    return node;
}

void FileParser::parseComponent(const Json& j, const std::string& ptr, Scope& scope, const ComponentType* forced,
                                std::vector<ComponentSpec>& out) {
    if (!j.isObject()) return expected(ptr, j, forced ? "the rectangle's fields (an object)" : "a component (an object)");
    const ComponentType* type = forced;
    if (forced) {
        if (const Json* t = j.get("type"))
            return error(ptr + "/type", *t, "\"rect\" is a RectTransform already: it takes no \"type\"");
    } else {
        const Json* t = j.get("type");
        if (!t) return error(ptr, j, "a component needs \"type\": \"RegisteredName\"");
        if (!t->isString()) return expected(ptr + "/type", *t, "a component type name (a string)");
        type = TypeRegistry::find(t->text);
        if (!type) return error(ptr + "/type", *t, "unknown component type \"" + t->text + "\"");
        if (!type->create)
            return error(ptr + "/type", *t, "component type \"" + t->text + "\" cannot be created (it is abstract)");
    }
    ComponentSpec spec;
    spec.type = type;
    spec.where = where(ptr, j);
    if (const Json* en = j.get("enabled")) {
        if (en->type == Json::Type::Bool)
            spec.enabled = en->boolean;
        else
            expected(ptr + "/enabled", *en, "true or false");
    }
    parseFields(*type, j, ptr, scope, {"type", "enabled"}, spec.fields);
    out.push_back(std::move(spec));
}

bool FileParser::parseFields(const ComponentType& type, const Json& j, const std::string& ptr, Scope& scope,
                             std::initializer_list<std::string_view> reserved, std::vector<FieldSpec>& out) {
    bool ok = true;
    for (size_t i = 0; i < j.keys.size(); ++i) {
        const std::string& key = j.keys[i];
        bool skip = false;
        for (std::string_view r : reserved) skip = skip || key == r;
        if (skip) continue;
        std::string p = ptr + "/" + escapePointer(key);
        const FieldInfo* field = type.field(key);
        if (!field) {
            error(p, j.items[i], "unknown field \"" + key + "\" on " + type.name);
            ok = false;
            continue;
        }
        FieldSpec f;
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
const std::string& nodeName(const NodeSpec& n) {
    static const std::string fallback = "Object";
    if (n.props.name) return *n.props.name;
    return n.placed ? nodeName(n.placed->root) : fallback;
}

void nodeChildren(const NodeSpec& n, std::vector<const NodeSpec*>& out) {
    if (n.placed) nodeChildren(n.placed->root, out);
    for (const NodeSpec& c : n.children) out.push_back(&c);
}

// Follows `parts[0..count)` by child names from `root`; returns how many parts matched.
size_t followPath(const NodeSpec& root, const std::vector<std::string>& parts, size_t count, std::vector<int>& path) {
    const NodeSpec* at = &root;
    for (size_t i = 0; i < count; ++i) {
        std::vector<const NodeSpec*> children;
        nodeChildren(*at, children);
        const NodeSpec* next = nullptr;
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
void FileParser::parseOverrides(NodeSpec& node, const TemplateSpec& placed, const Json& j, const std::string& ptr,
                                Scope& scope) {
    if (!j.isObject()) return expected(ptr, j, "an object of overrides (\"Child/Path\" or \"Child/Path/Type\": {...})");
    for (size_t i = 0; i < j.keys.size(); ++i) {
        const std::string& key = j.keys[i];
        const Json& v = j.items[i];
        std::string p = ptr + "/" + escapePointer(key);
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            size_t slash = key.find('/', start);
            parts.push_back(key.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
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
        if (followPath(placed.root, parts, parts.size(), path) == parts.size()) {
            ObjectOverride ov;
            ov.path = std::move(path);
            ov.where = where(p, v);
            if (onlyKeys(v, p, {"name", "tag", "active", "position", "rotation", "scale"}, "an object override") &&
                parseProps(v, p, ov.props))
                node.objectOverrides.push_back(std::move(ov));
            continue;
        }
        path.clear();
        size_t matched = followPath(placed.root, parts, parts.size() - 1, path);
        const ComponentType* type = TypeRegistry::find(parts.back());
        if (matched < parts.size() - 1 || !type) {
            std::string missing;
            for (size_t k = 0; k <= std::min(matched, parts.size() - 1); ++k) missing += (k ? "/" : "") + parts[k];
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
            if (en->type == Json::Type::Bool)
                ov.enabled = en->boolean;
            else
                expected(p + "/enabled", *en, "true or false");
        }
        if (parseFields(*type, v, p, scope, {"enabled"}, ov.fields)) node.componentOverrides.push_back(std::move(ov));
    }
}

// ---------------------------------------------------------------- FileParser: values

bool FileParser::intOf(const Json& j, const std::string& ptr, const std::string& what, int64_t& out) {
    if (j.type == Json::Type::Int) {
        out = j.integer;
    } else if (j.type == Json::Type::Unsigned) {
        error(ptr, j, "integer " + std::to_string(j.unsignedInteger) + " is outside the 32-bit range");
        return false;
    } else if (j.type == Json::Type::Float) {
        // 3.0 is an integer written by a tool that knows no better; 2.5 is not.
        if (std::floor(j.number) != j.number) {
            error(ptr, j, "expected " + what + ", found a fraction (" + Value::ofFloat(j.number).describe() + ")");
            return false;
        }
        if (std::fabs(j.number) > 4e9) {
            error(ptr, j, "integer " + Value::ofFloat(j.number).describe() + " is outside the 32-bit range");
            return false;
        }
        out = static_cast<int64_t>(j.number);
    } else {
        expected(ptr, j, what);
        return false;
    }
    if (out < std::numeric_limits<int32_t>::min() || out > std::numeric_limits<int32_t>::max()) {
        error(ptr, j, "integer " + std::to_string(out) + " is outside the 32-bit range");
        return false;
    }
    return true;
}

bool FileParser::vecOf(const Json& j, const std::string& ptr, int size, Vec3& out) {
    std::string what = "a vector of " + std::to_string(size) + " numbers";
    if (!j.isArray()) {
        expected(ptr, j, what);
        return false;
    }
    if (j.items.size() != static_cast<size_t>(size)) {
        error(ptr, j, "expected " + what + ", found an array of " + std::to_string(j.items.size()));
        return false;
    }
    float v[3] = {0, 0, 0};
    for (size_t i = 0; i < j.items.size(); ++i) {
        if (!j.items[i].isNumber()) {
            expected(ptr + "/" + std::to_string(i), j.items[i], "a number");
            return false;
        }
        v[i] = static_cast<float>(j.items[i].asDouble());
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool FileParser::colorOf(const Json& j, const std::string& ptr, Color& out) {
    const char* what = "a colour ([r, g, b] or [r, g, b, a] with parts in 0..1, or \"#rrggbb\" or \"#rrggbbaa\")";
    if (j.isString()) {
        const std::string& t = j.text;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        bool ok = (t.size() == 7 || t.size() == 9) && t[0] == '#';
        for (size_t i = 1; ok && i < t.size(); ++i) ok = hex(t[i]) >= 0;
        if (!ok) {
            error(ptr, j, std::string("expected ") + what + ", found \"" + t + "\"");
            return false;
        }
        // Stored as written, divided by 255: the same numbers as the array form.
        float parts[4] = {1, 1, 1, 1};
        for (size_t i = 0; i + 1 < t.size(); i += 2) parts[i / 2] = static_cast<float>(hex(t[i + 1]) * 16 + hex(t[i + 2])) / 255.0f;
        out = {parts[0], parts[1], parts[2], parts[3]};
        return true;
    }
    if (!j.isArray() || (j.items.size() != 3 && j.items.size() != 4)) {
        if (j.isArray())
            error(ptr, j, std::string("expected ") + what + ", found an array of " + std::to_string(j.items.size()));
        else
            expected(ptr, j, what);
        return false;
    }
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.items.size(); ++i) {
        const Json& c = j.items[i];
        if (!c.isNumber() || c.asDouble() < 0 || c.asDouble() > 1) {
            std::string p = ptr + "/" + std::to_string(i);
            if (!c.isNumber())
                expected(p, c, "a colour part in 0..1");
            else
                error(p, c, "expected a colour part in 0..1, found " + Value::ofFloat(c.asDouble()).describe());
            return false;
        }
        parts[i] = static_cast<float>(c.asDouble());
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

// "@id", "@id:Type" (and "@id:Type.method" for calls): split into its parts; false when malformed.
bool splitRef(const std::string& text, std::string& id, std::string& type, std::string& method) {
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
    return !type.empty() && (dot == std::string::npos || !method.empty());
}

bool FileParser::convertRef(const TypeDesc& desc, const Json& j, const std::string& ptr, Scope& scope,
                            ValueSpec& out) {
    bool component = desc.kind == FieldKind::ComponentRef;
    const char* what = component ? "a component reference (\"@id\", \"@id:Type\" or null)"
                                 : "an object reference (\"@id\" or null)";
    if (j.isNull()) {
        out.constant = Value::none();
        return true;
    }
    std::string id, type, method;
    if (!j.isString() || !splitRef(j.text, id, type, method) || !method.empty() || (!component && !type.empty())) {
        if (j.isString())
            error(ptr, j, std::string("expected ") + what + ", found \"" + j.text + "\"");
        else
            expected(ptr, j, what);
        return false;
    }
    out.form = component ? ValueSpec::Form::ComponentRef : ValueSpec::Form::ObjectRef;
    out.slot = scope.slot(id);
    out.name = id;
    out.where = where(ptr, j);
    if (scope.firstUse[static_cast<size_t>(out.slot)].empty()) scope.firstUse[static_cast<size_t>(out.slot)] = out.where;
    if (component) {
        if (!type.empty()) {
            out.type = TypeRegistry::find(type);
            if (!out.type) {
                error(ptr, j, "unknown component type \"" + type + "\"");
                return false;
            }
        } else if (desc.componentType) {
            // "@id": its first component of the field's class. An unregistered class is left to the field.
            out.type = TypeRegistry::find(*desc.componentType);
        }
    }
    return true;
}

bool FileParser::convertCalls(const Json& j, const std::string& ptr, Scope& scope, ValueSpec& out) {
    const char* what = "a bound call ({\"call\": \"@id:Type.method\", \"arg\": ...} or {\"setActive\": \"@id\", "
                       "\"value\": true})";
    if (!j.isArray()) {
        expected(ptr, j, "a list of bound calls");
        return false;
    }
    out.form = ValueSpec::Form::List;
    bool ok = true;
    for (size_t i = 0; i < j.items.size(); ++i) {
        const Json& item = j.items[i];
        std::string p = ptr + "/" + std::to_string(i);
        ValueSpec record;
        record.form = ValueSpec::Form::Record;
        const Json* call = item.isObject() ? item.get("call") : nullptr;
        const Json* setActive = item.isObject() ? item.get("setActive") : nullptr;
        if (!item.isObject() || (!call && !setActive) || (call && setActive)) {
            item.isObject() ? error(p, item, std::string("expected ") + what) : expected(p, item, what);
            ok = false;
            continue;
        }
        if (setActive) {
            if (!onlyKeys(item, p, {"setActive", "value"}, "a setActive action")) {
                ok = false;
                continue;
            }
            ValueSpec target;
            const Json* value = item.get("value");
            if (!convertRef(TypeDesc(FieldKind::ObjectRef), *setActive, p + "/setActive", scope, target)) {
                ok = false;
                continue;
            }
            if (!value || value->type != Json::Type::Bool) {
                value ? expected(p + "/value", *value, "true or false")
                      : error(p, item, "setActive needs \"value\": true or false");
                ok = false;
                continue;
            }
            record.fields.emplace_back("object", std::move(target));
            ValueSpec active;
            active.constant = Value::ofBool(value->boolean);
            record.fields.emplace_back("active", std::move(active));
            out.items.push_back(std::move(record));
            continue;
        }
        if (!onlyKeys(item, p, {"call", "arg"}, "a bound call")) {
            ok = false;
            continue;
        }
        std::string id, typeName, methodName;
        if (!call->isString() || !splitRef(call->text, id, typeName, methodName) || methodName.empty()) {
            call->isString() ? error(p + "/call", *call, "expected \"@id:Type.method\", found \"" + call->text + "\"")
                             : expected(p + "/call", *call, "\"@id:Type.method\"");
            ok = false;
            continue;
        }
        const ComponentType* type = TypeRegistry::find(typeName);
        if (!type) {
            error(p + "/call", *call, "unknown component type \"" + typeName + "\"");
            ok = false;
            continue;
        }
        const MethodInfo* method = type->method(methodName);
        if (!method) {
            error(p + "/call", *call, "unknown method \"" + methodName + "\" on " + typeName);
            ok = false;
            continue;
        }
        const Json* arg = item.get("arg");
        std::string callName = typeName + "." + methodName;
        ValueSpec argSpec;
        bool argOk = true;
        auto wrongArg = [&](const Json& at, const std::string& atPtr) {
            error(atPtr, at, callName + " takes " + argKindName(method->arg) + ", found " + describe(at));
            argOk = false;
        };
        switch (method->arg) {
        case ArgKind::None:
            if (arg && !arg->isNull()) wrongArg(*arg, p + "/arg");
            break;
        case ArgKind::Int: {
            int64_t n = 0;
            if (!arg)
                error(p, item, callName + " takes an integer: give \"arg\""), argOk = false;
            else if (arg->isNumber() ? intOf(*arg, p + "/arg", "an integer", n) : (wrongArg(*arg, p + "/arg"), false))
                argSpec.constant = Value::ofInt(n);
            else
                argOk = false;
            break;
        }
        case ArgKind::Float:
            if (arg && arg->isNumber())
                argSpec.constant = Value::ofFloat(arg->asDouble());
            else if (arg)
                wrongArg(*arg, p + "/arg");
            else
                error(p, item, callName + " takes a number: give \"arg\""), argOk = false;
            break;
        case ArgKind::Bool:
            if (arg && arg->type == Json::Type::Bool)
                argSpec.constant = Value::ofBool(arg->boolean);
            else if (arg)
                wrongArg(*arg, p + "/arg");
            else
                error(p, item, callName + " takes a bool: give \"arg\""), argOk = false;
            break;
        case ArgKind::String:
            if (arg && arg->isString())
                argSpec.constant = Value::ofString(arg->text);
            else if (arg)
                wrongArg(*arg, p + "/arg");
            else
                error(p, item, callName + " takes a string: give \"arg\""), argOk = false;
            break;
        }
        if (!argOk) {
            ok = false;
            continue;
        }
        ValueSpec target;
        target.form = ValueSpec::Form::ComponentRef;
        target.slot = scope.slot(id);
        target.name = id;
        target.type = type;
        target.where = where(p + "/call", *call);
        if (scope.firstUse[static_cast<size_t>(target.slot)].empty())
            scope.firstUse[static_cast<size_t>(target.slot)] = target.where;
        record.fields.emplace_back("target", std::move(target));
        ValueSpec name;
        name.constant = Value::ofString(methodName);
        record.fields.emplace_back("method", std::move(name));
        if (method->arg != ArgKind::None) record.fields.emplace_back("arg", std::move(argSpec));
        out.items.push_back(std::move(record));
    }
    return ok;
}

// Lists and records whose parts are all constant become one constant: building then copies nothing.
void collapse(ValueSpec& v) {
    bool constant = true;
    for (auto& item : v.items) constant = constant && item.form == ValueSpec::Form::Constant;
    for (auto& [n, f] : v.fields) constant = constant && f.form == ValueSpec::Form::Constant;
    if (!constant) return;
    if (v.form == ValueSpec::Form::List) {
        std::vector<Value> items;
        items.reserve(v.items.size());
        for (auto& item : v.items) items.push_back(std::move(item.constant));
        v.constant = Value::ofList(std::move(items));
    } else {
        v.constant = Value::record();
        for (auto& [n, f] : v.fields) v.constant.fields.emplace_back(n, std::move(f.constant));
    }
    v.items.clear();
    v.fields.clear();
    v.form = ValueSpec::Form::Constant;
}

bool FileParser::convert(const TypeDesc& desc, const Json& j, const std::string& ptr, Scope& scope, ValueSpec& out) {
    switch (desc.kind) {
    case FieldKind::Bool:
        if (j.type != Json::Type::Bool) return expected(ptr, j, "true or false"), false;
        out.constant = Value::ofBool(j.boolean);
        return true;
    case FieldKind::Int: {
        int64_t n = 0;
        if (!intOf(j, ptr, "an integer", n)) return false;
        out.constant = Value::ofInt(n);
        return true;
    }
    case FieldKind::Float:
        if (!j.isNumber()) return expected(ptr, j, "a number"), false;
        out.constant = Value::ofFloat(j.asDouble());
        return true;
    case FieldKind::String:
        if (!j.isString()) return expected(ptr, j, "a string"), false;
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
    case FieldKind::ComponentRef: return convertRef(desc, j, ptr, scope, out);
    case FieldKind::List: {
        if (!j.isArray()) return expected(ptr, j, "a list (an array)"), false;
        out.form = ValueSpec::Form::List;
        bool ok = true;
        for (size_t i = 0; i < j.items.size(); ++i) {
            ValueSpec item;
            if (convert(*desc.element, j.items[i], ptr + "/" + std::to_string(i), scope, item))
                out.items.push_back(std::move(item));
            else
                ok = false;
        }
        if (ok) collapse(out);
        return ok;
    }
    case FieldKind::Record: {
        const RecordInfo& info = *desc.record;
        if (!j.isObject()) return expected(ptr, j, "a " + info.name + " record (an object of its fields)"), false;
        out.form = ValueSpec::Form::Record;
        bool ok = true;
        for (size_t i = 0; i < j.keys.size(); ++i) {
            std::string p = ptr + "/" + escapePointer(j.keys[i]);
            const FieldInfo* field = nullptr;
            for (const FieldInfo& f : info.fields)
                if (f.name == j.keys[i]) field = &f;
            if (!field) {
                error(p, j.items[i], "unknown field \"" + j.keys[i] + "\" in a " + info.name + " record");
                ok = false;
                continue;
            }
            ValueSpec value;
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
        if (!j.isString()) return expected(ptr, j, "a template name (\"props/house\" or \"#inline\")"), false;
        bool parsingNow = false;
        std::shared_ptr<TemplateSpec> t = templateNamed(j, ptr, false, parsingNow);
        if (!t) return false;
        if (parsingNow) {
            out.form = ValueSpec::Form::TemplateLink;
            out.link = t;
            out.name = t->name;
            out.where = where(ptr, j);
        } else {
            out.constant = Value::ofString(t->name);
            out.constant.payload = std::shared_ptr<const TemplateSpec>(t);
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
        if (!j.isString()) return expected(ptr, j, "an asset name"), false;
        out.constant = Value::ofString(j.text);
        return true;
    case FieldKind::Calls: {
        if (!convertCalls(j, ptr, scope, out)) return false;
        return true;
    }
    }
    error(ptr, j, std::string("fields of kind ") + fieldKindName(desc.kind) + " cannot be written in scene data");
    return false;
}

} // namespace

// ---------------------------------------------------------------- SceneFiles

const std::string* SceneIndex::file(std::string_view name) const {
    for (auto& [n, f] : scenes)
        if (n == name) return &f;
    return nullptr;
}

struct SceneFiles::State {
    std::string root;
    FileCache files; // only files that parsed and passed their trial build
};

SceneFiles::SceneFiles(std::string assetsRoot) : state_(std::make_unique<State>()) {
    while (assetsRoot.size() > 1 && assetsRoot.ends_with("/")) assetsRoot.pop_back();
    state_->root = std::move(assetsRoot);
}

SceneFiles::~SceneFiles() = default;

const std::string& SceneFiles::root() const { return state_->root; }

bool SceneFiles::isTemplateName(std::string_view name) {
    if (name.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        if (!isPlainName(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)))
            return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::shared_ptr<const SceneSpec> SceneFiles::scene(const std::string& path, std::vector<std::string>& errors) {
    if (auto it = state_->files.find(path); it != state_->files.end() && it->second->scene) return it->second->scene;
    Session session(state_->root, state_->files, errors);
    auto entry = session.sceneFile(path);
    if (entry->missing) {
        session.error(path + ": cannot read the scene file");
        return nullptr;
    }
    if (!session.check(entry->scene.get())) return nullptr;
    return entry->scene;
}

std::shared_ptr<const TemplateSpec> SceneFiles::findTemplate(std::string_view name, std::vector<std::string>& errors) {
    Session session(state_->root, state_->files, errors);
    if (!isTemplateName(name)) {
        session.error("bad template name \"" + std::string(name) + "\": expected a name like \"props/house\"");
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

bool SceneFiles::readIndex(SceneIndex& index, std::vector<std::string>& errors) const {
    std::string path = state_->root + "/scenes/index.json";
    Json doc;
    std::string err;
    switch (readJson(path, doc, err)) {
    case ReadResult::Missing: errors.push_back(path + ": cannot read the scene index"); return false;
    case ReadResult::Malformed: errors.push_back(err); return false;
    case ReadResult::Ok: break;
    }
    size_t before = errors.size();
    auto at = [&](const std::string& ptr, const Json& j, const std::string& what) {
        errors.push_back(path + ":" + ptr + " (line " + std::to_string(j.line) + "): " + what);
    };
    if (!doc.isObject()) {
        at("", doc, std::string("expected the scene index ({\"first\": ..., \"scenes\": {...}}), found ") + describe(doc));
        return false;
    }
    for (size_t i = 0; i < doc.keys.size(); ++i)
        if (doc.keys[i] != "first" && doc.keys[i] != "scenes")
            at("/" + escapePointer(doc.keys[i]), doc.items[i],
               "unknown key \"" + doc.keys[i] + "\" in the scene index (expected \"first\", \"scenes\")");
    SceneIndex result;
    const Json* scenes = doc.get("scenes");
    if (!scenes || !scenes->isObject()) {
        scenes ? at("/scenes", *scenes, std::string("expected an object of scene names to files, found ") + describe(*scenes))
               : at("", doc, "the scene index needs \"scenes\": {\"Name\": \"file.json\", ...}");
    } else {
        for (size_t i = 0; i < scenes->keys.size(); ++i) {
            const Json& f = scenes->items[i];
            std::string p = "/scenes/" + escapePointer(scenes->keys[i]);
            if (!f.isString())
                at(p, f, std::string("expected a scene file name (\"main.json\"), found ") + describe(f));
            else if (!isSceneFileName(f.text))
                at(p, f, "bad scene file name \"" + f.text + "\": expected a name like \"main.json\" (" + kNameRule +
                             ", parts joined by '/', ending in .json)");
            else
                result.scenes.emplace_back(scenes->keys[i], f.text);
        }
    }
    const Json* first = doc.get("first");
    if (!first)
        at("", doc, "the scene index needs \"first\": \"Name\"");
    else if (!first->isString())
        at("/first", *first, std::string("expected the first scene's name, found ") + describe(*first));
    else if (scenes && scenes->isObject() && !scenes->get(first->text))
        at("/first", *first, "the first scene \"" + first->text + "\" is not in \"scenes\"");
    else
        result.first = first->text;
    if (errors.size() > before) return false;
    index = std::move(result);
    return true;
}

} // namespace engine
