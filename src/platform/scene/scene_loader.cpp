/*
 * Builds scenes and prefab instances from JSON in two passes. The first walks the object tree,
 * creates and parents the objects, attaches their components and queues each component's JSON
 * fields. The second decodes those fields once the whole tree exists, so a reference may name an
 * object that comes later in the file. Faults go into one list owned by the caller, and work
 * continues past many of them so that a single load can report several; if the list has grown by
 * the end, the result is dropped. The queue points into the parsed JSON, which must outlive the
 * second pass.
 */
#include "platform/scene/scene_loader.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/json_document.h"
#include "platform/core/layers.h"

namespace hp {

using nlohmann::json;

namespace {
// Tells object keys from component type names, which sit side by side in an entry of "set". A
// component type named like one of these keys could not be reached from there.
bool isObjectKey(const std::string& k) {
    return k == "active" || k == "tag" || k == "layer" || k == "name" || k == "position" || k == "rotation" ||
           k == "scale";
}

// Objects may nest this deep (children, and the objects of prefab instances, counted together); the
// loader walks the tree recursively, so a deeper file is refused instead of running out of stack.
constexpr int kMaxObjectDepth = 64;
// A prefab whose objects use prefabs, and so on: deeper than this is a prefab that contains itself.
constexpr int kMaxPrefabDepth = 32;
}  // namespace

std::optional<json> parseJsonText(const std::string& text, const std::string& label,
                                  std::vector<std::string>& faults) {
    std::string fault;
    auto j = parseJsonDocument(text, label, fault);
    if (!j) faults.push_back(std::move(fault));
    return j;
}

std::optional<json> readJsonFile(const std::string& path, const std::string& label,
                                 std::vector<std::string>& faults) {
    // Binary mode hands the parser the bytes as they are on disk, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        faults.push_back(label + ": /: cannot open " + path);
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJsonText(ss.str(), label, faults);
}

// One build of a scene or prefab: a context for field decoders and the two passes. The place being read
// is one file name and one list of pointer tokens, entered and left through PointerScope.
class SceneBuild : public DecodeContext {
  public:
    SceneBuild(Engine& engine, SceneLoader& loader, std::vector<std::string>& faults)
        : engine_(engine), loader_(loader), faults_(faults) {}

    // Builds the object `j` found at the current place.
    std::shared_ptr<GameObject> buildObject(const json& j, GameObject* prefabRoot, bool isPrefabRoot,
                                            int objectDepth, int prefabDepth);
    // The second pass. Call it after the top-level objects are in `roots`, because path references
    // are looked up there.
    void assignFields();
    void indexNames();
    // Starts reading another file at its top.
    void startFile(std::string file) {
        file_ = std::move(file);
        pointer_.clear();
    }

    // Filled by the caller between the two passes. Holding shared ownership here keeps the trees
    // alive while pending_ and all_ point into them with raw pointers.
    std::vector<std::shared_ptr<GameObject>> roots;
    // Counts only this build's faults: with 3 in the list at construction and 5 now, the result is
    // 2.
    size_t faultCount() const { return faults_.size() - faultsAtStart_; }

    // DecodeContext
    void fail(std::string message) override { faults_.push_back(jsonFault(file_, pointer_, message)); }
    GameObject* resolveObject(const std::string& reference) override;
    std::string assetsDir() const override { return loader_.assetsDir(); }

  private:
    void push(std::string token) override { pointer_.push_back(std::move(token)); }
    void pop() override {
        if (!pointer_.empty()) pointer_.pop_back();
    }
    // Work the first pass leaves for the second. `fields` points into the caller's document or the
    // loader's prefab cache, so neither may be changed or freed before assignFields has run. The
    // file and pointer are copies because the place being read moves on.
    struct Pending {
        Component* component;
        const json* fields;
        std::string file;
        std::vector<std::string> pointer;
        // Null when the fields do not belong to a prefab instance; references are then resolved
        // without a prefab to start from.
        GameObject* prefabRoot;
    };
    // Reads another file (a prefab) for as long as it lives, then comes back to the place it left.
    class OtherFile {
      public:
        // The current place is moved into the members before startFile overwrites it. `file` is
        // read only after that, so it must not refer to the build's own file_.
        OtherFile(SceneBuild& build, const std::string& file)
            : build_(build), file_(std::move(build.file_)), pointer_(std::move(build.pointer_)) {
            build_.startFile(file);
        }
        // Also runs when an exception unwinds the stack, so the file name and its pointer are put
        // back together.
        ~OtherFile() {
            build_.file_ = std::move(file_);
            build_.pointer_ = std::move(pointer_);
        }
        // A copy would restore the saved place a second time.
        OtherFile(const OtherFile&) = delete;
        OtherFile& operator=(const OtherFile&) = delete;

      private:
        SceneBuild& build_;
        std::string file_;
        std::vector<std::string> pointer_;
    };

    void applyObjectKeys(GameObject& obj, const json& j, bool nameRequired);
    void addComponents(GameObject& obj, const json& list, GameObject* prefabRoot);
    void applyOverrides(GameObject& instance, const json& set);

    Engine& engine_;
    SceneLoader& loader_;
    std::vector<std::string>& faults_;
    // Reads faults_, so it has to stay declared after it: members are initialised in declaration
    // order.
    size_t faultsAtStart_ = faults_.size();
    std::string file_;
    std::vector<std::string> pointer_;
    // Null during the first pass; assignFields sets it for each queued entry so that resolveObject
    // knows which instance a reference starts from.
    GameObject* prefabRoot_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<GameObject*> all_;
    // A multimap, so that objects sharing a name are all kept and a reference to that name can be
    // reported as ambiguous instead of picking one of them.
    std::unordered_multimap<std::string, GameObject*> byName_;
};

// Touches only what the JSON mentions, so on a prefab instance or a "set" target an absent key
// leaves the prefab's own value in place. Only a newly created object has to bring a name.
void SceneBuild::applyObjectKeys(GameObject& obj, const json& j, bool nameRequired) {
    if (j.contains("name")) {
        PointerScope at(*this, "name");
        if (j["name"].is_string() && !j["name"].get<std::string>().empty())
            obj.setName(j["name"].get<std::string>());
        else
            fail("expected a non-empty name");
    } else if (nameRequired) {
        fail("object has no name");
    }
    if (j.contains("tag")) {
        PointerScope at(*this, "tag");
        if (j["tag"].is_string())
            obj.setTag(j["tag"].get<std::string>());
        else
            fail("expected a tag name");
    }
    if (j.contains("layer")) {
        PointerScope at(*this, "layer");
        const json& l = j["layer"];
        if (l.is_string()) {
            if (auto idx = layers::byName(l.get<std::string>()))
                obj.setLayer(*idx);
            else
                fail("unknown layer \"" + l.get<std::string>() + "\"");
        } else if (l.is_number_integer() && l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() < 32) {
            // The range check reads 64 bits, so 4294967297 is refused there instead of being
            // narrowed to layer 1 here.
            obj.setLayer(l.get<int>());
        } else {
            fail("expected a layer name or a number from 0 to 31");
        }
    }
    if (j.contains("active")) {
        PointerScope at(*this, "active");
        bool on = true;
        Codec<bool>::decode(j["active"], *this, on);
        obj.setActive(on);
    }
    if (j.contains("position")) {
        PointerScope at(*this, "position");
        Vec3 p;
        Codec<Vec3>::decode(j["position"], *this, p);
        obj.transform().setLocalPosition(p);
    }
    if (j.contains("rotation")) {
        PointerScope at(*this, "rotation");
        Quat q;
        Codec<Quat>::decode(j["rotation"], *this, q);
        obj.transform().setLocalRotation(q);
    }
    if (j.contains("scale")) {
        PointerScope at(*this, "scale");
        // Starts at one on each axis, so a decoder that reports a fault without writing leaves
        // unit scale.
        Vec3 s{1, 1, 1};
        Codec<Vec3>::decode(j["scale"], *this, s);
        obj.transform().setLocalScale(s);
    }
}

// Creates and attaches the listed components but leaves their fields for assignFields. A bad entry
// is reported and skipped, so the entries after it are still checked.
void SceneBuild::addComponents(GameObject& obj, const json& list, GameObject* prefabRoot) {
    if (!list.is_array()) return fail("expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        PointerScope at(*this, i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            fail("expected {\"type\": component type, fields...}");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        auto comp = engine_.registry().create(type);
        if (!comp) {
            PointerScope typeAt(*this, "type");
            fail("unknown component type \"" + type + "\"");
            continue;
        }
        if (c.contains("enabled")) {
            PointerScope enabledAt(*this, "enabled");
            bool on = true;
            Codec<bool>::decode(c["enabled"], *this, on);
            comp->setEnabled(on);
        }
        Component& attached = obj.attach(std::move(comp), false);
        // The saved pointer already ends in the component's index, so a bad "speed" in the third
        // component of the first scene object is later reported at /objects/0/components/2/speed.
        pending_.push_back({&attached, &c, file_, pointer_, prefabRoot});
    }
}

// Changes objects inside a prefab instance that has already been built. Object keys take effect at
// once, while component fields are queued. The prefab's own fields were queued earlier, so an
// override is assigned after them and wins: a prefab value of 3 is set first, then the override's
// 5.
void SceneBuild::applyOverrides(GameObject& instance, const json& set) {
    if (!set.is_object()) return fail("expected {\"child/path\": {...}}");
    for (auto& [path, entry] : set.items()) {
        PointerScope at(*this, path);
        GameObject* target = path.empty() || path == "." ? &instance : instance.findChild(path);
        if (!target) {
            fail("prefab \"" + instance.name() + "\" has no child \"" + path + "\"");
            continue;
        }
        if (!entry.is_object()) {
            fail("expected {\"ComponentType\": {fields}} or object keys");
            continue;
        }
        applyObjectKeys(*target, entry, false);
        for (auto& [key, value] : entry.items()) {
            if (isObjectKey(key)) continue;
            PointerScope keyAt(*this, key);
            Component* c = target->getComponentByType(key);
            if (!c) {
                fail("\"" + target->name() + "\" has no component \"" + key + "\"");
            } else if (!value.is_object()) {
                fail("expected {field: value}");
            } else {
                // "enabled" switches the prefab's component as it does in a component entry.
                if (value.contains("enabled")) {
                    PointerScope enabledAt(*this, "enabled");
                    // Starts from the present state, so a decoder that writes nothing leaves the
                    // component as the prefab had it.
                    bool on = c->enabled();
                    Codec<bool>::decode(value["enabled"], *this, on);
                    c->setEnabled(on);
                }
                // References in an override start from the instance's root, unlike those of
                // components listed directly on the instance, which start from the surrounding
                // prefab if there is one.
                pending_.push_back({c, &value, file_, pointer_, &instance});
            }
        }
    }
}

// Builds one object with its subtree, or reports a fault and returns null when there is nothing to
// build on. `prefabRoot` is handed down as the starting point for references, and `isPrefabRoot`
// makes a newly created object that starting point. `objectDepth` grows with each level of
// children, `prefabDepth` with each prefab entered.
std::shared_ptr<GameObject> SceneBuild::buildObject(const json& j, GameObject* prefabRoot, bool isPrefabRoot,
                                                    int objectDepth, int prefabDepth) {
    if (!j.is_object()) {
        fail("expected an object");
        return nullptr;
    }
    // The outermost object has depth 0, so depths 0 to 63 are built and 64 is refused.
    if (objectDepth >= kMaxObjectDepth) {
        fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    // Entering a prefab does not raise the object depth, so for a prefab whose root names itself
    // this check alone ends the recursion: prefab depth 32 passes and 33 is refused.
    if (prefabDepth > kMaxPrefabDepth) {
        fail("prefabs nest too deeply (a prefab that contains itself?)");
        return nullptr;
    }
    static const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active", "position", "rotation",
                                        "scale", "components", "children", "prefab", "set",      "comment"};
    // An unknown key is a fault but does not stop the object, so faults deeper in the same object
    // are found in the same run.
    for (auto& [key, _] : j.items()) {
        bool known = false;
        for (const char* k : kObjectKeys) known = known || key == k;
        if (!known) {
            PointerScope at(*this, key);
            fail("unknown key \"" + key + "\"");
        }
    }

    std::shared_ptr<GameObject> obj;
    if (j.contains("prefab")) {
        const SceneLoader::PrefabFile* pf = nullptr;
        {
            PointerScope at(*this, "prefab");
            if (!j["prefab"].is_string()) {
                fail("expected a prefab name");
                return nullptr;
            }
            std::string name = j["prefab"].get<std::string>();
            // For a file that does not parse, this has already added the syntax fault; the one
            // added below then says where the prefab was used.
            pf = loader_.prefab(name, faults_);
            if (!pf) {
                fail("unknown prefab \"" + name + "\"");
                return nullptr;
            }
        }
        {
            OtherFile inPrefab(*this, pf->label);
            // The prefab starts with no outer root, so its references do not look inside the
            // prefab around it. The object depth stays the same because the instance's root takes
            // this object's place in the tree.
            obj = buildObject(pf->json, nullptr, true, objectDepth, prefabDepth + 1);
        }
        if (!obj) return nullptr;
        // Runs after the prefab is complete, so the keys written at the place of use replace the
        // prefab's. No name is demanded, since the prefab's own serves.
        applyObjectKeys(*obj, j, false);
        if (j.contains("set")) {
            PointerScope at(*this, "set");
            applyOverrides(*obj, j["set"]);
        }
        // Comes after "set", which therefore reaches only the components that the prefab brought
        // along.
        if (j.contains("components")) {
            PointerScope at(*this, "components");
            addComponents(*obj, j["components"], prefabRoot);
        }
    } else {
        obj = engine_.createStagedObject("GameObject");
        // Changes only this call's copy of the parameter: the components and children below see
        // the new root, the caller does not.
        if (isPrefabRoot) prefabRoot = obj.get();
        applyObjectKeys(*obj, j, true);
        if (j.contains("set")) {
            PointerScope at(*this, "set");
            fail("\"set\" is only for prefab instances");
        }
        if (j.contains("components")) {
            PointerScope at(*this, "components");
            addComponents(*obj, j["components"], prefabRoot);
        }
    }
    // A prefab instance's root was listed when its prefab was built.
    if (!j.contains("prefab")) all_.push_back(obj.get());
    if (j.contains("children")) {
        PointerScope at(*this, "children");
        const json& kids = j["children"];
        if (!kids.is_array()) {
            fail("expected a list of objects");
        } else {
            for (size_t i = 0; i < kids.size(); ++i) {
                PointerScope childAt(*this, i);
                auto child = buildObject(kids[i], prefabRoot, false, objectDepth + 1, prefabDepth);
                // A child that could not be built has reported its fault already, and its siblings
                // are still attached.
                if (child) child->setParent(obj.get(), false);
            }
        }
    }
    return obj;
}

// Must wait until the first pass is over: a prefab instance can be renamed after its root was
// listed, and an index made at creation would hold the old name.
void SceneBuild::indexNames() {
    byName_.clear();
    for (auto* o : all_) byName_.emplace(o->name(), o);
}

// Searches from near to far: the prefab instance being filled in, then a path from this build's
// roots, then a name unique in this build, and last the engine's own objects. When nothing matches
// it reports a fault and returns null.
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
        // "./Door" must be found within the instance, while plain "Door" goes on to the wider
        // search.
        if (explicitRelative) {
            fail("prefab \"" + prefabRoot_->name() + "\" has no child \"" + std::string(rel) + "\"");
            return nullptr;
        }
    }
    size_t slash = ref.find('/');
    if (slash != std::string::npos) {
        std::string first = ref.substr(0, slash);
        // Several roots may share the first name, so the search goes on until one of them has the
        // rest of the path. "UI/Panel/Ok" looks for "Panel/Ok" under each root called "UI".
        // Objects outside this build are not reached by path.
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

// Goes through the queue in the order it was filled, which gives overrides the last word. Each
// entry's file, pointer and prefab root are put back first, so faults name the place where the
// field was written and references start from the right instance.
void SceneBuild::assignFields() {
    indexNames();
    for (auto& p : pending_) {
        file_ = p.file;
        pointer_ = p.pointer;
        prefabRoot_ = p.prefabRoot;
        const ClassInfo* info = p.component->classInfo();
        if (!info) continue;
        for (auto& [key, value] : p.fields->items()) {
            // The first pass has dealt with "type" and "enabled", and a comment is no field.
            if (key == "type" || key == "enabled" || key == "comment") continue;
            PointerScope at(*this, key);
            if (const FieldInfo* f = info->field(key))
                f->assign(*p.component, value, *this);
            else
                fail("unknown field \"" + key + "\" of " + info->name);
        }
    }
    prefabRoot_ = nullptr;
}

// ---- SceneLoader ---------------------------------------------------------------------------------------

SceneLoader::SceneLoader(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

// The returned pointer holds until forgetPrefabs, because each file is allocated on its own and
// does not move when the map grows. Failures are not cached, so a file that is added or corrected
// later is picked up at the next use.
const SceneLoader::PrefabFile* SceneLoader::prefab(const std::string& name,
                                                   std::vector<std::string>& faults) {
    auto it = prefabs_.find(name);
    if (it != prefabs_.end()) return it->second.get();
    // With no slash or dot let through, a name can only mean a file directly inside prefabs/. The
    // cast is needed because isalnum is undefined for negative char values.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
            return nullptr;
    std::string label = "prefabs/" + name + ".json";
    std::string path = assetsDir_ + "/" + label;
    // Checking first keeps a missing file from adding a fault here, so each caller can report it
    // in its own words.
    std::ifstream probe(path);
    if (!probe) return nullptr;
    auto j = readJsonFile(path, label, faults);
    if (!j) return nullptr;
    auto pf = std::make_unique<PrefabFile>();
    pf->label = label;
    pf->json = std::move(*j);
    // Taken before the move into the map, which leaves `pf` null.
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
    // A single entry that is not a string refuses the whole list, so callers never get a shortened
    // one.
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
    // loadFromText knows only the label, so the name is filled in here.
    if (scene) scene->name = name;
    return scene;
}

std::optional<BuiltScene> SceneLoader::loadFromText(Engine& engine, const std::string& label,
                                                    const std::string& text,
                                                    std::vector<std::string>& faults) {
    // The caller's list may already hold faults from earlier work; only growth past this size
    // fails the load.
    size_t before = faults.size();
    auto j = parseJsonText(text, label, faults);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        faults.push_back(label + ": /: expected {\"settings\": {...}, \"objects\": [...]}");
        return std::nullopt;
    }
    for (auto& [key, _] : j->items())
        if (key != "settings" && key != "objects" && key != "comment")
            faults.push_back(jsonFault(label, {key}, "unknown key \"" + key + "\""));
    BuiltScene scene;
    if (j->contains("settings")) {
        if (!(*j)["settings"].is_object())
            faults.push_back(label + ": /settings: expected an object");
        else
            scene.settings = (*j)["settings"];
    }
    // Declared after `j`, so it is destroyed first and its queue never outlasts the JSON it points
    // into.
    SceneBuild build(engine, *this, faults);
    build.startFile(label);
    try {
        if (j->contains("objects")) {
            PointerScope at(build, "objects");
            const json& objs = (*j)["objects"];
            if (!objs.is_array()) {
                build.fail("expected a list of objects");
            } else {
                for (size_t i = 0; i < objs.size(); ++i) {
                    PointerScope objectAt(build, i);
                    if (auto o = build.buildObject(objs[i], nullptr, false, 0, 0))
                        build.roots.push_back(std::move(o));
                }
            }
        }
        // Runs even when the first pass found faults, so that bad fields are reported along with
        // them.
        build.assignFields();
    } catch (const nlohmann::json::exception& e) {
        // A value of a type no check expected: a fault at the place being read, never a crash.
        build.fail(jsonExceptionMessage(e));
    }
    if (faults.size() != before) return std::nullopt;  // nothing half-built is kept
    scene.roots = std::move(build.roots);
    return scene;
}

GameObject* SceneLoader::instantiatePrefab(Engine& engine, const std::string& name, GameObject* parent,
                                           std::vector<std::string>& faults) {
    size_t before = faults.size();
    const PrefabFile* pf = prefab(name, faults);
    if (!pf) {
        // A missing file or a refused name leaves the list untouched, while a syntax error has
        // already been added; comparing sizes avoids a second fault for the latter.
        if (faults.size() == before) faults.push_back("prefabs/" + name + ".json: /: no such prefab");
        return nullptr;
    }
    SceneBuild build(engine, *this, faults);
    build.startFile(pf->label);
    std::shared_ptr<GameObject> obj;
    try {
        obj = build.buildObject(pf->json, nullptr, true, 0, 0);
        // Copied rather than moved, because `obj` is still needed after the fields are assigned.
        if (obj) build.roots.push_back(obj);
        build.assignFields();
    } catch (const nlohmann::json::exception& e) {
        build.fail(jsonExceptionMessage(e));
    }
    if (!obj || faults.size() != before) return nullptr;
    // Comes last, so the engine only takes over an instance whose fields were assigned without a
    // fault.
    engine.adopt(obj, parent);
    return obj.get();
}

// The returned function captures this loader by pointer, so the loader must outlive it.
SceneSource SceneLoader::source() {
    return [this](Engine& engine, const std::string& name, std::vector<std::string>& faults) {
        return load(engine, name, faults);
    };
}

}  // namespace hp
