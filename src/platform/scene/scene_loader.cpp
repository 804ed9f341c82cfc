#include "platform/scene/scene_loader.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/layers.h"

namespace hp {

using nlohmann::json;

namespace {
std::string escapePointerToken(const std::string& t) {
    std::string out;
    for (char c : t) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

bool isLowerKey(const std::string& k) {
    return k == "active" || k == "tag" || k == "layer" || k == "name" || k == "position" || k == "rotation" ||
           k == "scale";
}
}  // namespace

std::optional<json> parseJsonText(const std::string& text, const std::string& label,
                                  std::vector<std::string>& faults) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        size_t line = 1, col = 1;
        for (size_t i = 0; i < e.byte && i < text.size() + 1 && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        std::string what = e.what();
        auto pos = what.find("syntax error");
        if (pos != std::string::npos) what = what.substr(pos);
        faults.push_back(label + ": /: invalid JSON at line " + std::to_string(line) + ", column " +
                         std::to_string(col > 1 ? col - 1 : col) + ": " + what);
        return std::nullopt;
    }
}

std::optional<json> readJsonFile(const std::string& path, const std::string& label,
                                 std::vector<std::string>& faults) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        faults.push_back(label + ": /: cannot open " + path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJsonText(ss.str(), label, faults);
}

// One build of a scene or prefab: a context for field decoders and the two passes.
class SceneBuild : public DecodeContext {
  public:
    SceneBuild(Engine& engine, SceneLoader& loader, std::vector<std::string>& faults)
        : engine_(engine), loader_(loader), faults_(faults) {}

    std::shared_ptr<GameObject> buildObject(const json& j, const std::string& file,
                                            const std::string& pointer, GameObject* prefabRoot,
                                            bool isPrefabRoot, int depth);
    void assignFields();
    void indexNames();

    std::vector<std::shared_ptr<GameObject>> roots;
    size_t faultCount() const { return faults_.size() - faultsAtStart_; }

    // DecodeContext
    void fail(std::string message) override {
        std::string p;
        // Appended piece by piece: GCC 12 at -O3 gives a false -Wrestrict alarm on a literal + string
        // temporary (GCC bug 105651).
        for (auto& t : pointer_) {
            p += '/';
            p += escapePointerToken(t);
        }
        faults_.push_back(file_ + ": " + (p.empty() ? "/" : p) + ": " + message);
    }
    GameObject* resolveObject(const std::string& reference) override;
    void push(std::string token) override { pointer_.push_back(std::move(token)); }
    void pop() override {
        if (!pointer_.empty()) pointer_.pop_back();
    }
    std::string assetsDir() const override { return loader_.assetsDir(); }

  private:
    struct Pending {
        Component* component;
        const json* fields;
        std::string file;
        std::vector<std::string> pointer;
        GameObject* prefabRoot;
    };
    void setPlace(const std::string& file, const std::string& pointer) {
        file_ = file;
        pointer_.clear();
        std::string token;
        std::istringstream in(pointer);
        bool first = true;
        while (std::getline(in, token, '/')) {
            if (first) {
                first = false;
                if (token.empty()) continue;
            }
            // Tokens were escaped when the pointer was made.
            std::string t;
            for (size_t i = 0; i < token.size(); ++i) {
                if (token[i] == '~' && i + 1 < token.size()) {
                    t += token[i + 1] == '1' ? '/' : '~';
                    ++i;
                } else {
                    t += token[i];
                }
            }
            pointer_.push_back(t);
        }
    }
    void applyObjectKeys(GameObject& obj, const json& j, bool nameRequired);
    void addComponents(GameObject& obj, const json& list, const std::string& file, const std::string& pointer,
                       GameObject* prefabRoot);
    void applyOverrides(GameObject& instance, const json& set, const std::string& file,
                        const std::string& pointer);

    Engine& engine_;
    SceneLoader& loader_;
    std::vector<std::string>& faults_;
    size_t faultsAtStart_ = faults_.size();
    std::string file_;
    std::vector<std::string> pointer_;
    GameObject* prefabRoot_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<GameObject*> all_;
    std::unordered_multimap<std::string, GameObject*> byName_;
};

void SceneBuild::applyObjectKeys(GameObject& obj, const json& j, bool nameRequired) {
    if (j.contains("name")) {
        push("name");
        if (j["name"].is_string() && !j["name"].get<std::string>().empty())
            obj.setName(j["name"].get<std::string>());
        else
            fail("expected a non-empty name");
        pop();
    } else if (nameRequired) {
        fail("object has no name");
    }
    if (j.contains("tag")) {
        push("tag");
        if (j["tag"].is_string())
            obj.setTag(j["tag"].get<std::string>());
        else
            fail("expected a tag name");
        pop();
    }
    if (j.contains("layer")) {
        push("layer");
        const json& l = j["layer"];
        if (l.is_string()) {
            if (auto idx = layers::byName(l.get<std::string>()))
                obj.setLayer(*idx);
            else
                fail("unknown layer \"" + l.get<std::string>() + "\"");
        } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
            obj.setLayer(l.get<int>());
        } else {
            fail("expected a layer name or a number from 0 to 31");
        }
        pop();
    }
    if (j.contains("active")) {
        push("active");
        bool on = true;
        Codec<bool>::decode(j["active"], *this, on);
        obj.setActive(on);
        pop();
    }
    if (j.contains("position")) {
        push("position");
        Vec3 p;
        Codec<Vec3>::decode(j["position"], *this, p);
        obj.transform().setLocalPosition(p);
        pop();
    }
    if (j.contains("rotation")) {
        push("rotation");
        Quat q;
        Codec<Quat>::decode(j["rotation"], *this, q);
        obj.transform().setLocalRotation(q);
        pop();
    }
    if (j.contains("scale")) {
        push("scale");
        Vec3 s{1, 1, 1};
        Codec<Vec3>::decode(j["scale"], *this, s);
        obj.transform().setLocalScale(s);
        pop();
    }
}

void SceneBuild::addComponents(GameObject& obj, const json& list, const std::string& file,
                               const std::string& pointer, GameObject* prefabRoot) {
    if (!list.is_array()) return fail("expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        std::string here = pointer + "/components/" + std::to_string(i);
        push(std::to_string(i));
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            fail("expected {\"type\": component type, fields...}");
            pop();
            continue;
        }
        std::string type = c["type"].get<std::string>();
        auto comp = engine_.registry().create(type);
        if (!comp) {
            push("type");
            fail("unknown component type \"" + type + "\"");
            pop();
            pop();
            continue;
        }
        if (c.contains("enabled")) {
            push("enabled");
            bool on = true;
            Codec<bool>::decode(c["enabled"], *this, on);
            comp->setEnabled(on);
            pop();
        }
        Component& attached = obj.attach(std::move(comp), false);
        pending_.push_back({&attached, &c, file, {}, prefabRoot});
        pending_.back().pointer = pointer_;
        pop();
    }
}

void SceneBuild::applyOverrides(GameObject& instance, const json& set, const std::string& file,
                                const std::string& pointer) {
    if (!set.is_object()) return fail("expected {\"child/path\": {...}}");
    for (auto& [path, entry] : set.items()) {
        push(path);
        GameObject* target = path.empty() || path == "." ? &instance : instance.findChild(path);
        if (!target) {
            fail("prefab \"" + instance.name() + "\" has no child \"" + path + "\"");
            pop();
            continue;
        }
        if (!entry.is_object()) {
            fail("expected {\"ComponentType\": {fields}} or object keys");
            pop();
            continue;
        }
        applyObjectKeys(*target, entry, false);
        for (auto& [key, value] : entry.items()) {
            if (isLowerKey(key)) continue;
            push(key);
            Component* c = target->getComponentByType(key);
            if (!c) {
                fail("\"" + target->name() + "\" has no component \"" + key + "\"");
            } else if (!value.is_object()) {
                fail("expected {field: value}");
            } else {
                pending_.push_back({c, &value, file, pointer_, &instance});
            }
            pop();
        }
        pop();
    }
}

std::shared_ptr<GameObject> SceneBuild::buildObject(const json& j, const std::string& file,
                                                    const std::string& pointer, GameObject* prefabRoot,
                                                    bool isPrefabRoot, int depth) {
    setPlace(file, pointer);
    if (!j.is_object()) {
        fail("expected an object");
        return nullptr;
    }
    if (depth > 32) {
        fail("prefabs nest too deeply (a prefab that contains itself?)");
        return nullptr;
    }
    static const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active", "position", "rotation",
                                        "scale", "components", "children", "prefab", "set",      "comment"};
    for (auto& [key, _] : j.items()) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || key == k;
        if (!known) {
            push(key);
            fail("unknown key \"" + key + "\"");
            pop();
        }
    }

    std::shared_ptr<GameObject> obj;
    if (j.contains("prefab")) {
        push("prefab");
        if (!j["prefab"].is_string()) {
            fail("expected a prefab name");
            pop();
            return nullptr;
        }
        std::string name = j["prefab"].get<std::string>();
        const auto* pf = loader_.prefab(name, faults_);
        if (!pf) {
            fail("unknown prefab \"" + name + "\"");
            pop();
            return nullptr;
        }
        pop();
        obj = buildObject(pf->json, pf->label, "", nullptr, true, depth + 1);
        setPlace(file, pointer);
        if (!obj) return nullptr;
        applyObjectKeys(*obj, j, false);
        if (j.contains("set")) {
            push("set");
            applyOverrides(*obj, j["set"], file, pointer + "/set");
            pop();
        }
        if (j.contains("components")) {
            push("components");
            addComponents(*obj, j["components"], file, pointer, prefabRoot);
            pop();
        }
    } else {
        obj = engine_.createStagedObject("GameObject");
        if (isPrefabRoot) prefabRoot = obj.get();
        applyObjectKeys(*obj, j, true);
        if (j.contains("set")) {
            push("set");
            fail("\"set\" is only for prefab instances");
            pop();
        }
        if (j.contains("components")) {
            push("components");
            addComponents(*obj, j["components"], file, pointer, prefabRoot);
            pop();
        }
    }
    // A prefab instance's root was listed when its prefab was built.
    if (!j.contains("prefab")) all_.push_back(obj.get());
    if (j.contains("children")) {
        const json& kids = j["children"];
        if (!kids.is_array()) {
            push("children");
            fail("expected a list of objects");
            pop();
        } else {
            for (size_t i = 0; i < kids.size(); ++i) {
                std::string childPointer = pointer + "/children/" + std::to_string(i);
                auto child = buildObject(kids[i], file, childPointer, prefabRoot, false, depth);
                setPlace(file, pointer);
                if (child) child->setParent(obj.get(), false);
            }
        }
    }
    return obj;
}

void SceneBuild::indexNames() {
    byName_.clear();
    for (auto* o : all_) byName_.emplace(o->name(), o);
}

GameObject* SceneBuild::resolveObject(const std::string& ref) {
    if (ref.empty()) {
        fail("empty object reference");
        return nullptr;
    }
    if (prefabRoot_) {
        if (ref == ".") return prefabRoot_;
        std::string_view rel = ref;
        bool explicitRelative = rel.starts_with("./");
        if (explicitRelative) rel.remove_prefix(2);
        if (auto* f = prefabRoot_->findChild(rel)) return f;
        if (explicitRelative) {
            fail("prefab \"" + prefabRoot_->name() + "\" has no child \"" + std::string(rel) + "\"");
            return nullptr;
        }
    }
    size_t slash = ref.find('/');
    if (slash != std::string::npos) {
        std::string first = ref.substr(0, slash);
        for (auto& r : roots)
            if (r->name() == first)
                if (auto* f = r->findChild(ref.substr(slash + 1))) return f;
        fail("no object at path \"" + ref + "\"");
        return nullptr;
    }
    auto [b, e] = byName_.equal_range(ref);
    size_t count = static_cast<size_t>(std::distance(b, e));
    if (count == 1) return b->second;
    if (count > 1) {
        fail("reference \"" + ref + "\" is ambiguous: " + std::to_string(count) +
             " objects have that name (use a path, or give them unique names)");
        return nullptr;
    }
    // Objects kept from an earlier scene (the ads facade) may be referenced by name too.
    if (GameObject* kept = engine_.findIncludingInactive(ref)) return kept;
    fail("no object named \"" + ref + "\"");
    return nullptr;
}

void SceneBuild::assignFields() {
    indexNames();
    for (auto& p : pending_) {
        file_ = p.file;
        pointer_ = p.pointer;
        prefabRoot_ = p.prefabRoot;
        const ClassInfo* info = p.component->classInfo();
        if (!info) continue;
        for (auto& [key, value] : p.fields->items()) {
            if (key == "type" || key == "enabled" || key == "comment") continue;
            push(key);
            if (const FieldInfo* f = info->field(key))
                f->assign(*p.component, value, *this);
            else
                fail("unknown field \"" + key + "\" of " + info->name);
            pop();
        }
    }
    prefabRoot_ = nullptr;
}

// ---- SceneLoader ---------------------------------------------------------------------------------------

SceneLoader::SceneLoader(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

const SceneLoader::PrefabFile* SceneLoader::prefab(const std::string& name,
                                                   std::vector<std::string>& faults) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second.get();
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
            return nullptr;
    std::string label = "prefabs/" + name + ".json";
    std::string path = assetsDir_ + "/" + label;
    std::ifstream probe(path);
    if (!probe) return nullptr;
    auto j = readJsonFile(path, label, faults);
    if (!j) return nullptr;
    auto pf = std::make_unique<PrefabFile>();
    pf->label = label;
    pf->json = std::move(*j);
    auto* raw = pf.get();
    prefabs_[name] = std::move(pf);
    return raw;
}

std::optional<std::vector<std::string>> SceneLoader::readBuildList(std::vector<std::string>& faults) const {
    std::string label = "scenes/build.json";
    auto j = readJsonFile(assetsDir_ + "/" + label, label, faults);
    if (!j) return std::nullopt;
    if (!j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
        faults.push_back(label + ": /: expected {\"scenes\": [scene names]}");
        return std::nullopt;
    }
    std::vector<std::string> out;
    const json& list = (*j)["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            faults.push_back(label + ": /scenes/" + std::to_string(i) + ": expected a scene name");
            return std::nullopt;
        }
        out.push_back(list[i].get<std::string>());
    }
    return out;
}

std::optional<BuiltScene> SceneLoader::load(Engine& engine, const std::string& name,
                                            std::vector<std::string>& faults) {
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) {
            faults.push_back("scenes/: /: \"" + name + "\" is not a scene name");
            return std::nullopt;
        }
    std::string label = "scenes/" + name + ".json";
    std::vector<std::string> local;
    std::ifstream in(assetsDir_ + "/" + label, std::ios::binary);
    if (!in) {
        faults.push_back(label + ": /: no such scene file");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto scene = loadFromText(engine, label, ss.str(), faults);
    if (scene) scene->name = name;
    return scene;
}

std::optional<BuiltScene> SceneLoader::loadFromText(Engine& engine, const std::string& label,
                                                    const std::string& text,
                                                    std::vector<std::string>& faults) {
    size_t before = faults.size();
    auto j = parseJsonText(text, label, faults);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        faults.push_back(label + ": /: expected {\"settings\": {...}, \"objects\": [...]}");
        return std::nullopt;
    }
    for (auto& [key, _] : j->items())
        if (key != "settings" && key != "objects" && key != "comment")
            faults.push_back(label + ": /" + escapePointerToken(key) + ": unknown key \"" + key + "\"");
    BuiltScene scene;
    if (j->contains("settings")) {
        if (!(*j)["settings"].is_object())
            faults.push_back(label + ": /settings: expected an object");
        else
            scene.settings = (*j)["settings"];
    }
    SceneBuild build(engine, *this, faults);
    if (j->contains("objects")) {
        const json& objs = (*j)["objects"];
        if (!objs.is_array()) {
            faults.push_back(label + ": /objects: expected a list of objects");
        } else {
            for (size_t i = 0; i < objs.size(); ++i)
                if (auto o =
                        build.buildObject(objs[i], label, "/objects/" + std::to_string(i), nullptr, false, 0))
                    build.roots.push_back(std::move(o));
        }
    }
    build.assignFields();
    if (faults.size() != before) return std::nullopt;  // nothing half-built is kept
    scene.roots = std::move(build.roots);
    return scene;
}

GameObject* SceneLoader::instantiatePrefab(Engine& engine, const std::string& name, GameObject* parent,
                                           std::vector<std::string>& faults) {
    size_t before = faults.size();
    const PrefabFile* pf = prefab(name, faults);
    if (!pf) {
        if (faults.size() == before) faults.push_back("prefabs/" + name + ".json: /: no such prefab");
        return nullptr;
    }
    SceneBuild build(engine, *this, faults);
    auto obj = build.buildObject(pf->json, pf->label, "", nullptr, true, 0);
    if (obj) build.roots.push_back(obj);
    build.assignFields();
    if (!obj || faults.size() != before) return nullptr;
    engine.adopt(obj, parent);
    return obj.get();
}

SceneSource SceneLoader::source() {
    return [this](Engine& engine, const std::string& name, std::vector<std::string>& faults) {
        return load(engine, name, faults);
    };
}

}  // namespace hp
