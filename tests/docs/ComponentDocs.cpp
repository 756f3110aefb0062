// tests/docs/ComponentDocs.cpp — writes docs/components.md from the type registry: every component class
// scene data may name, its reflected fields with their kinds and defaults, and its bindable methods.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/ComponentType.hpp"
#include "engine/data/TypeRegistry.hpp"

namespace {

std::string demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? std::string(name.get()) : std::string(type.name());
}

// The layer a class comes from, by its namespace: the engine's and the kit's have their own.
std::string layerOf(const engine::ComponentType& type) {
    std::string name = demangled(*type.type);
    if (name.starts_with("engine::")) return "Engine";
    if (name.starts_with("kit::")) return "Kit";
    return "Game";
}

std::string kindText(const engine::TypeDesc& desc) {
    using engine::FieldKind;
    switch (desc.kind) {
    case FieldKind::ComponentRef:
        return "reference to a " + engine::componentTypeName(*desc.componentType);
    case FieldKind::List:
        return "list of " + (desc.element ? kindText(*desc.element) : std::string("?"));
    case FieldKind::Record:
        return "record " + (desc.record ? desc.record->name : std::string("?"));
    default:
        return engine::fieldKindName(desc.kind);
    }
}

// The records that fields name, described once each after the components.
void collectRecords(const engine::TypeDesc& desc, std::map<std::string, const engine::RecordInfo*>& records) {
    if (desc.kind == engine::FieldKind::Record && desc.record && !records.count(desc.record->name)) {
        records[desc.record->name] = desc.record;
        for (const engine::FieldInfo& f : desc.record->fields) collectRecords(f.type, records);
    }
    if (desc.element) collectRecords(*desc.element, records);
}

std::string cell(std::string text) {
    std::string out;
    for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

void fieldTable(std::ostream& out, const std::vector<engine::FieldInfo>& fields, const void* owner) {
    out << "| field | kind | default |\n|---|---|---|\n";
    for (const engine::FieldInfo& f : fields) {
        std::string value = owner && f.get ? f.get(owner).describe() : "";
        if (value == "none") value = "";
        out << "| `" << f.name << "` | " << cell(kindText(f.type)) << " | "
            << (value.empty() ? "" : "`" + cell(value) + "`") << " |\n";
    }
}

std::string document() {
    village::Runtime::registerTypes();
    std::vector<const engine::ComponentType*> types = engine::TypeRegistry::all();
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });

    std::ostringstream out;
    out << "# Components\n\n"
           "Every component class that scene and template files may name in `\"type\"`, with the fields "
           "they may set\n(by their names in the code) and the methods a bound call may name. Written "
           "from the type registry by\n`village_component_docs`: do not edit by hand. After changing a "
           "component's reflection, regenerate it:\n\n"
           "```\ncmake --build --preset release --target village_component_docs\n"
           "build/release/tests/docs/village_component_docs docs/components.md\n```\n\n"
           "How each kind of field is written in JSON is in [scene-format.md](scene-format.md). A default "
           "is the\nvalue of a field on a component that scene data does not set; a blank one is empty "
           "(no reference,\nno calls, an empty list).\n";

    std::map<std::string, const engine::RecordInfo*> records;
    for (const char* layer : {"Engine", "Kit", "Game"}) {
        out << "\n## " << layer << " components\n";
        for (const engine::ComponentType* type : types) {
            if (layerOf(*type) != layer) continue;
            out << "\n### " << type->name << "\n\n";
            std::unique_ptr<engine::Component> sample = type->create ? type->create() : nullptr;
            if (type->fields.empty())
                out << "No fields.\n";
            else
                fieldTable(out, type->fields, sample.get());
            for (const engine::FieldInfo& f : type->fields) collectRecords(f.type, records);
            if (!type->methods.empty()) {
                out << "\nMethods:";
                for (const engine::MethodInfo& m : type->methods)
                    out << " `" << m.name << "("
                        << (m.arg == engine::ArgKind::None ? "" : engine::argKindName(m.arg)) << ")`"
                        << (&m == &type->methods.back() ? ".\n" : ",");
            }
        }
    }
    if (!records.empty()) {
        out << "\n## Records\n\nA record is a JSON object of these fields, inside a component's field.\n";
        for (auto& [name, record] : records) {
            out << "\n### " << name << "\n\n";
            fieldTable(out, record->fields, nullptr);
        }
    }
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: village_component_docs FILE   (- for standard output)\n");
        return 2;
    }
    std::string text = document();
    if (std::string(argv[1]) == "-") {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << text;
    if (!file.flush()) {
        std::fprintf(stderr, "village_component_docs: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
