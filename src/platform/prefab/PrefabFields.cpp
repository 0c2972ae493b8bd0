/*
 * Reads typed values out of template JSON and reports bad ones with their JSON path. A
 * PrefabFields is a small view: it adds its object to the context's list, finds it again by index,
 * and notes each key it looks up. CheckAllRead compares those notes with the object's keys to
 * refuse leftovers. Node links are only queued during reading; ResolveLinks follows them later, so
 * it must run once the tree is complete. The context holds plain pointers into the JSON, which
 * must outlive it.
 */
#include "platform/prefab/PrefabFields.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/prefab/MaterialReader.h"
#include "platform/prefab/PrefabContext.h"
#include "platform/render/Material.h"
#include "platform/scene/Node.h"
#include "platform/ui/Sprite.h"

namespace dy {

namespace {

// The root object has an empty path, so its fields get no leading dot: "size" at the root,
// "children[2].size" below.
std::string Join(const std::string& path, std::string_view key) {
  if (path.empty()) return std::string(key);
  return path + "." + std::string(key);
}

std::string Indexed(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

const char* KindOf(const nlohmann::json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "a list";
  return "an object";
}

[[noreturn]] void Wrong(const std::string& path, const std::string& expected, const nlohmann::json& v) {
  throw PrefabError(path, "expected " + expected + ", got " + KindOf(v));
}

// The range is checked on the double because converting a value beyond float's range, such as
// 1e39, is undefined.
float NumberAt(const nlohmann::json& v, const std::string& path) {
  if (!v.is_number()) Wrong(path, "a number", v);
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw PrefabError(path, "number out of range");
  return static_cast<float>(d);
}

template <int N>
glm::vec<N, float> VecAt(const nlohmann::json& v, const std::string& path) {
  if (!v.is_array() || v.size() != static_cast<size_t>(N)) {
    throw PrefabError(path, "expected " + std::to_string(N) + " numbers");
  }
  glm::vec<N, float> out(0.0f);
  for (int i = 0; i < N; ++i) {
    const auto& e = v[static_cast<size_t>(i)];
    // Checked before NumberAt so that the message asks for the whole vector, since `path` names
    // the vector and not the element.
    if (!e.is_number()) throw PrefabError(path, "expected " + std::to_string(N) + " numbers");
    out[i] = NumberAt(e, path);
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Starting from all ones gives alpha 1 when it is left out. "#ff8000" becomes (1, 0.502, 0, 1).
// List values are not limited to 0 to 1, so brighter colours pass.
glm::vec4 ColorAt(const nlohmann::json& v, const std::string& path) {
  const std::string expected = "a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\"";
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) throw PrefabError(path, "expected " + expected);
      c[static_cast<int>(i)] = NumberAt(v[i], path);
    }
    return c;
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // The two lengths leave an even number of digits after the '#', so reading s[i + 1] below
    // stays inside the text.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      glm::vec4 c(1.0f);
      bool ok = true;
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        ok = ok && hi >= 0 && lo >= 0;
        // A bad digit gives a meaningless channel here, but `ok` is then false and the colour is
        // thrown away.
        c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) return c;
    }
  }
  throw PrefabError(path, "expected " + expected);
}

template <class T>
T ValueAt(const nlohmann::json& v, const std::string& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!v.is_boolean()) Wrong(path, "true or false", v);
    return v.get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (v.is_number_integer()) {
      // Unsigned values past the signed range would wrap if read as signed.
      if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(INT32_MAX)
                                 : v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX) {
        throw PrefabError(path, "number out of range");
      }
      return static_cast<int>(v.get<long long>());
    }
    if (v.is_number_float()) {
      const double d = v.get<double>();
      // Accepts whole values written as decimals, such as 3.0, and refuses 3.5. The size limit
      // keeps the cast within int.
      if (std::floor(d) == d && std::fabs(d) < 2.1e9) return static_cast<int>(d);
      throw PrefabError(path, "expected a whole number");
    }
    Wrong(path, "a whole number", v);
  } else if constexpr (std::is_same_v<T, float>) {
    return NumberAt(v, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!v.is_string()) Wrong(path, "a string", v);
    return v.get<std::string>();
  } else if constexpr (std::is_same_v<T, glm::vec2>) {
    return VecAt<2>(v, path);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    return VecAt<3>(v, path);
  } else {
    static_assert(std::is_same_v<T, glm::vec4>);
    return VecAt<4>(v, path);
  }
}

}  // namespace

// The index is taken from the list's size before the push, so it names the entry added below. A
// value that is not an object throws before anything is added. Copies of this view share the same
// entry and its read marks.
PrefabFields::PrefabFields(PrefabContext& context, const nlohmann::json& object, std::string path)
    : context_(&context), state_(context.fields.size()) {
  if (!object.is_object()) Wrong(path, "an object", object);
  context.fields.push_back({&object, std::move(path), {}});
}

// The reference survives later additions because a deque does not move its elements when it grows
// at the end.
const std::string& PrefabFields::GetPath() const { return context_->fields[state_].path; }

std::string PrefabFields::PathOf(std::string_view key) const { return Join(GetPath(), key); }

void PrefabFields::Fail(std::string_view key, const std::string& message) const {
  throw PrefabError(PathOf(key), message);
}

// Returns a pointer into the template's JSON, or null when the key is absent. Only a key that
// exists is marked, and marking it twice changes nothing.
const nlohmann::json* PrefabFields::Find(std::string_view key) const {
  auto& state = context_->fields[state_];
  const auto it = state.object->find(key);
  if (it == state.object->end()) return nullptr;
  state.read.emplace(key);
  return &*it;
}

// Does not mark the field as read: a reader that only asks this will still have the field refused
// as unknown.
bool PrefabFields::Has(std::string_view key) const { return context_->fields[state_].object->contains(key); }

// The fallback covers an absent field only; an explicit null in the JSON is a type error.
template <PrefabValue T>
T PrefabFields::Get(std::string_view key, T fallback) const {
  const nlohmann::json* v = Find(key);
  return v ? ValueAt<T>(*v, PathOf(key)) : fallback;
}

template <PrefabValue T>
T PrefabFields::Require(std::string_view key) const {
  return ValueAt<T>(Raw(key), PathOf(key));
}

// The template bodies live in this file, so other files can only link to the types listed here. A
// new value type needs its lines here, a branch in ValueAt and a place in the PrefabValue concept.
template bool PrefabFields::Get<bool>(std::string_view, bool) const;
template int PrefabFields::Get<int>(std::string_view, int) const;
template float PrefabFields::Get<float>(std::string_view, float) const;
template std::string PrefabFields::Get<std::string>(std::string_view, std::string) const;
template glm::vec2 PrefabFields::Get<glm::vec2>(std::string_view, glm::vec2) const;
template glm::vec3 PrefabFields::Get<glm::vec3>(std::string_view, glm::vec3) const;
template glm::vec4 PrefabFields::Get<glm::vec4>(std::string_view, glm::vec4) const;
template bool PrefabFields::Require<bool>(std::string_view) const;
template int PrefabFields::Require<int>(std::string_view) const;
template float PrefabFields::Require<float>(std::string_view) const;
template std::string PrefabFields::Require<std::string>(std::string_view) const;
template glm::vec2 PrefabFields::Require<glm::vec2>(std::string_view) const;
template glm::vec3 PrefabFields::Require<glm::vec3>(std::string_view) const;
template glm::vec4 PrefabFields::Require<glm::vec4>(std::string_view) const;

const nlohmann::json& PrefabFields::Raw(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  if (v == nullptr) Fail(key, "missing");
  return *v;
}

glm::vec4 PrefabFields::Color(std::string_view key, glm::vec4 fallback) const {
  const nlohmann::json* v = Find(key);
  return v ? ColorAt(*v, PathOf(key)) : fallback;
}

namespace {

// A string is looked up and returned as found, without a copy. An object is read as a new
// material, which may itself name or contain a base, so this can recurse through ReadMaterial.
std::shared_ptr<Material> MaterialAt(PrefabContext& context, const nlohmann::json& v, const std::string& path) {
  if (v.is_string()) {
    const std::string name = v.get<std::string>();
    // With no lookup set, every name is reported as unknown.
    auto found = context.findMaterial ? context.findMaterial(name) : nullptr;
    if (!found) throw PrefabError(path, "unknown material \"" + name + "\"");
    return found;
  }
  if (!v.is_object()) Wrong(path, "a material name or object", v);
  // Taken before the view is created, so the check below covers this object and those nested in
  // it, but not the component still being read around it.
  const size_t first = context.fields.size();
  PrefabFields fields(context, v, path);
  auto material = ReadMaterial(fields);
  context.CheckAllRead(first);
  return material;
}

}  // namespace

std::shared_ptr<Material> PrefabFields::GetMaterial(std::string_view key) const {
  const nlohmann::json* v = Find(key);
  return v ? MaterialAt(*context_, *v, PathOf(key)) : nullptr;
}

std::vector<std::shared_ptr<Material>> PrefabFields::GetMaterials(std::string_view key) const {
  std::vector<std::shared_ptr<Material>> out;
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return out;
  if (!v->is_array()) Wrong(PathOf(key), "a list of materials", *v);
  for (size_t i = 0; i < v->size(); ++i) out.push_back(MaterialAt(*context_, (*v)[i], Indexed(PathOf(key), i)));
  return out;
}

std::shared_ptr<const Sprite> PrefabFields::GetSprite(std::string_view key) const {
  if (!Has(key)) return nullptr;
  const std::string name = Require<std::string>(key);
  // A missing resolver table and an empty sprite slot are treated alike: the name is kept
  // unchecked. Once a resolver is set, an unknown name is an error.
  const auto& resolve = context_->resolvers ? context_->resolvers->sprite : nullptr;
  if (!resolve) {
    auto kept = std::make_shared<Sprite>();
    kept->name = name;
    return kept;
  }
  auto sprite = resolve(name);
  if (!sprite) Fail(key, "unknown sprite \"" + name + "\"");
  return sprite;
}

// Follows the same rules as GetSprite, with the clip resolver.
ClipPtr PrefabFields::GetClip(std::string_view key) const {
  if (!Has(key)) return nullptr;
  const std::string name = Require<std::string>(key);
  const auto& resolve = context_->resolvers ? context_->resolvers->clip : nullptr;
  if (!resolve) {
    auto kept = std::make_shared<AudioClip>();
    kept->name = name;
    return kept;
  }
  auto clip = resolve(name);
  if (!clip) Fail(key, "unknown clip \"" + name + "\"");
  return clip;
}

// Queues the link with the node being read at this moment, so the context's node must be set
// before a reader runs. Callbacks made by LinkNode and LinkComponent hold a reference to their
// slot, so the component must stay where it is until ResolveLinks.
void PrefabFields::Link(std::string_view key, std::function<void(Node&)> assign) const {
  if (!Has(key)) return;
  const std::string target = Require<std::string>(key);
  context_->links.push_back({context_->node, target, PathOf(key), std::move(assign)});
}

PrefabFields PrefabFields::Object(std::string_view key) const { return PrefabFields(*context_, Raw(key), PathOf(key)); }

std::vector<PrefabFields> PrefabFields::Objects(std::string_view key) const {
  std::vector<PrefabFields> out;
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return out;
  if (!v->is_array()) Wrong(PathOf(key), "a list of objects", *v);
  // Each element gets its own entry in the context, so its unread fields are refused separately.
  for (size_t i = 0; i < v->size(); ++i) out.emplace_back(*context_, (*v)[i], Indexed(PathOf(key), i));
  return out;
}

std::vector<float> PrefabFields::Numbers(std::string_view key, int length) const {
  std::vector<float> out;
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return out;
  const std::string path = PathOf(key);
  if (!v->is_array()) Wrong(path, "a list of numbers", *v);
  // A negative length accepts any count; 0 accepts only an empty list.
  if (length >= 0 && v->size() != static_cast<size_t>(length)) {
    throw PrefabError(path, "expected " + std::to_string(length) + " numbers");
  }
  for (size_t i = 0; i < v->size(); ++i) out.push_back(NumberAt((*v)[i], Indexed(path, i)));
  return out;
}

std::vector<std::vector<float>> PrefabFields::Rows(std::string_view key, int width) const {
  std::vector<std::vector<float>> out;
  const nlohmann::json* v = Find(key);
  if (v == nullptr) return out;
  const std::string path = PathOf(key);
  if (!v->is_array()) Wrong(path, "a list of rows of " + std::to_string(width) + " numbers", *v);
  for (size_t i = 0; i < v->size(); ++i) {
    const auto& row = (*v)[i];
    const std::string rowPath = Indexed(path, i);
    if (!row.is_array() || row.size() != static_cast<size_t>(width)) {
      throw PrefabError(rowPath, "expected " + std::to_string(width) + " numbers");
    }
    std::vector<float> values;
    // Errors name the row and not the number: a bad value in the third row of "rates" is reported
    // at "rates[2]".
    for (const auto& e : row) values.push_back(NumberAt(e, rowPath));
    out.push_back(std::move(values));
  }
  return out;
}

// `first` limits the check to objects added from that index on: a caller that saw 5 entries before
// reading passes 5. An object taken through Raw has no entry, so its inner fields are not checked
// here.
void PrefabContext::CheckAllRead(size_t first) const {
  for (size_t i = first; i < fields.size(); ++i) {
    const FieldState& state = fields[i];
    for (const auto& [key, value] : state.object->items()) {
      if (state.read.count(key) == 0) throw PrefabError(Join(state.path, key), "unknown field");
    }
  }
}

// Walks each target one step at a time from the node that held the field. "../Background" goes to
// the parent and then finds "Background" there; an empty target stays on the node itself. The list
// is not cleared, so a second call would assign again, and `assign` must not queue links because
// that could move the list during the loop.
void PrefabContext::ResolveLinks() {
  for (const PendingLink& link : links) {
    Node* at = link.from;
    std::string_view rest = link.target;
    while (at != nullptr && !rest.empty()) {
      const size_t slash = rest.find('/');
      const std::string_view step = rest.substr(0, slash);
      // The last step has no slash and must empty `rest`: npos + 1 wraps to 0, which would keep
      // the same step and never end the loop.
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
      // Empty and "." steps match neither branch and are skipped, so "./Icon" and "Icon" lead to
      // the same node.
      if (step == "..") {
        at = at->GetParent();
      } else if (!step.empty() && step != ".") {
        at = at->Find(step);
      }
    }
    if (at == nullptr)
      throw PrefabError(link.path, "no node at \"" + link.target + "\" from \"" + link.from->GetName() + "\"");
    try {
      link.assign(*at);
    } catch (const PrefabError& e) {
      // Callbacks do not know the field's path and throw with an empty one, so the path saved with
      // the link is filled in here.
      throw PrefabError(e.GetPath().empty() ? link.path : e.GetPath(), e.what());
    }
  }
}

}  // namespace dy
