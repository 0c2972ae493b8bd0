/*
 * Load fills the library in passes: it parses materials.json, then parses each template file into
 * an entry, then Build turns the entries into node trees. Build recurses through Require and
 * Unusable when one template names another, so an entry's status both stops repeated work and
 * reveals cycles, with building_ holding the current chain. Inside a build, errors travel as
 * PrefabError carrying a JSON path, and Build turns them into a refusal of that one template.
 * Afterwards Get and Instantiate serve only entries that reached Done.
 */
#include "platform/prefab/PrefabLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/prefab/MaterialReader.h"
#include "platform/prefab/PrefabContext.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"

namespace fs = std::filesystem;

namespace dy {

namespace {

constexpr const char* kMaterialsFile = "materials.json";

// With an empty path the key stands alone, so fields of the root read "layer" and not ".layer";
// deeper ones read "children[2].layer".
std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Indexed(const std::string& path, std::string_view key, size_t index) {
  return Join(path, key) + "[" + std::to_string(index) + "]";
}

// Comments are allowed: designers leave notes in templates.
nlohmann::json ParseText(const std::string& text) { return nlohmann::json::parse(text, nullptr, true, true); }

// Failure means the file could not be opened or read. An empty file still succeeds with empty
// text, and is then reported by the parser as broken JSON.
bool ReadText(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return !in.bad();
}

// ApplyFields refuses a key that is not in this set, so a new node field must be added here as
// well as read there. "template" is listed although BuildRoot and BuildChild are the ones that use
// it.
const std::set<std::string, std::less<>>& NodeKeys() {
  static const std::set<std::string, std::less<>> keys = {"name",     "tag",   "layer",      "active",   "position",
                                                          "rotation", "scale", "components", "children", "template"};
  return keys;
}

}  // namespace

std::string PrefabProblem::Line() const {
  return path.empty() ? file + ": " + message : file + ": " + path + ": " + message;
}

PrefabLibrary::PrefabLibrary() : scratch_(std::make_unique<Scene>("prefabs", nullptr)) {
  RegisterEngineComponents(*this);
}

// Defaulted here and not in the header, because destroying the unique_ptr to Scene needs the full
// type, which the header only declares.
PrefabLibrary::~PrefabLibrary() = default;

void PrefabLibrary::RegisterComponent(std::string type, Reader reader) {
  readers_[std::move(type)] = std::move(reader);
}

bool PrefabLibrary::HasComponentType(std::string_view type) const { return readers_.find(type) != readers_.end(); }

// The node belongs to the library and dies with the next Load, which clears the entries. Entries
// still being built count as absent too.
const Node* PrefabLibrary::Get(std::string_view name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end() || it->second.status != Status::Done) return nullptr;
  return it->second.node.get();
}

std::vector<std::string> PrefabLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) {
    if (entry.status == Status::Done) names.push_back(name);
  }
  return names;
}

Node* PrefabLibrary::Instantiate(Scene& scene, std::string_view name, Node* parent, bool worldPositionStays) const {
  const Node* templ = Get(name);
  if (templ == nullptr) {
    Log::Line("prefabs: no template \"" + std::string(name) + "\"");
    return nullptr;
  }
  return &scene.Instantiate(*templ, parent, worldPositionStays);
}

std::shared_ptr<Material> PrefabLibrary::GetMaterial(const std::string& name) const {
  const auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

std::vector<std::string> PrefabLibrary::MaterialNames() const {
  std::vector<std::string> names;
  for (const auto& [name, material] : materials_) names.push_back(name);
  return names;
}

void PrefabLibrary::Refuse(const std::string& file, const std::string& path, const std::string& message) {
  problems_.push_back({file, path, message});
  Log::Line(problems_.back().Line());
}

// Pointers from earlier Get calls are dead after this, and materials live on only where someone
// else shares them. Registered readers, resolvers and the skip setting are kept, so they are set
// up before loading.
int PrefabLibrary::Load(const fs::path& root) {
  entries_.clear();
  materials_.clear();
  problems_.clear();
  skipped_.clear();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    Refuse(root.string(), "", "no such folder");
    return 0;
  }
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  // Directory order differs between systems; sorting makes files parse, and their read errors
  // appear, in the same order on each run.
  std::sort(files.begin(), files.end());
  // The whole path is compared, so a materials.json in a subfolder is read as an ordinary
  // template.
  const fs::path materialsFile = root / kMaterialsFile;
  // Materials come before any template is built, because Build looks them up by name in the
  // finished map.
  if (std::find(files.begin(), files.end(), materialsFile) != files.end()) LoadMaterials(materialsFile);
  for (const fs::path& file : files) {
    if (file == materialsFile) continue;
    const std::string relative = file.lexically_relative(root).generic_string();
    // Cuts the five characters of ".json": "buildings/RoundBox.json" becomes "buildings/RoundBox".
    // generic_string keeps the slashes forward on Windows, so names match across platforms.
    ReadFile(file, relative.substr(0, relative.size() - 5), relative);
  }
  // This waits until all files have their entry, since a template may include one that sorts after
  // it. Entries already built through such a reference return at once.
  for (auto& [name, entry] : entries_) Build(name);
  int loaded = 0;
  for (auto& [name, entry] : entries_) {
    // The parsed text is needed only while templates are built; dropping it leaves just the node
    // trees in memory.
    entry.json = nullptr;
    loaded += entry.status == Status::Done ? 1 : 0;
  }
  return loaded;
}

// Trouble with the file as a whole leaves the library without materials, but Load still goes on to
// the templates.
void PrefabLibrary::LoadMaterials(const fs::path& file) {
  std::string text;
  if (!ReadText(file, text)) return Refuse(kMaterialsFile, "", "cannot be read");
  nlohmann::json all;
  try {
    all = ParseText(text);
  } catch (const nlohmann::json::exception& e) {
    return Refuse(kMaterialsFile, "", std::string("broken JSON: ") + e.what());
  }
  if (!all.is_object()) return Refuse(kMaterialsFile, "", "expected an object of named materials");
  // A bad material is left out on its own; templates that use it are refused for naming it.
  // Materials may start from others ("base"), in any order in the file.
  std::map<std::string, int, std::less<>> state;  // 1 being read, 2 read or refused
  // Reads one material on demand and remembers the outcome in `state`. It hands itself to the
  // context as findMaterial, so a base that comes later in the file is read in the middle of the
  // material that needs it.
  std::function<std::shared_ptr<Material>(const std::string&)> read =
      [&](const std::string& name) -> std::shared_ptr<Material> {
    const auto it = all.find(name);
    if (it == all.end()) return nullptr;
    int& s = state[name];
    // With a based on b and b on a, reading a starts b, which asks for a while its state is still
    // 1. The empty path lets the catch below fill in the name and ".base".
    if (s == 1) throw PrefabError("", "materials start from each other");
    // A material refused earlier answers null here, without a second report.
    if (s == 2) return GetMaterial(name);
    s = 1;
    PrefabContext context;
    context.resolvers = &resolvers_;
    context.findMaterial = read;
    try {
      PrefabFields fields(context, *it, name);
      auto material = ReadMaterial(fields);
      context.CheckAllRead(0);
      if (!fields.Has("name")) material->name = name;
      materials_[name] = std::move(material);
    } catch (const PrefabError& e) {
      // Only "base" names another material, so a cycle is reported there.
      Refuse(kMaterialsFile, e.GetPath().empty() ? name + ".base" : e.GetPath(), e.what());
    }
    // Set after a failure as well, so a bad material is tried and reported once however many
    // others start from it.
    state[name] = 2;
    return GetMaterial(name);
  };
  for (const auto& [name, value] : all.items()) read(name);
}

void PrefabLibrary::ReadFile(const fs::path& file, const std::string& name, const std::string& relative) {
  // The entry is made before reading, so a template that names an unreadable file hears that it
  // was refused and not that it is missing.
  Entry& entry = entries_[name];
  entry.file = relative;
  std::string text;
  if (!ReadText(file, text)) {
    entry.status = Status::Refused;
    return Refuse(relative, "", "cannot be read");
  }
  try {
    entry.json = ParseText(text);
  } catch (const nlohmann::json::exception& e) {
    entry.status = Status::Refused;
    Refuse(relative, "", std::string("broken JSON: ") + e.what());
  }
}

// The name must already have an entry. Anything but Pending returns at once, which makes repeated
// calls cheap and ends the recursion on a cycle; callers check the status afterwards.
void PrefabLibrary::Build(const std::string& name) {
  Entry& entry = entries_.find(name)->second;
  if (entry.status != Status::Pending) return;
  entry.status = Status::Building;
  building_.push_back(name);
  PrefabContext context;
  context.resolvers = &resolvers_;
  context.findMaterial = [this](const std::string& other) { return GetMaterial(other); };
  try {
    auto root = BuildRoot(entry.json, name, context);
    // Links wait until the whole tree stands. The node is stored only after they resolve, so a
    // failure here leaves no half-finished template behind.
    context.ResolveLinks();
    entry.node = std::move(root);
    entry.status = Status::Done;
  } catch (const PrefabError& e) {
    entry.status = Status::Refused;
    Refuse(entry.file, e.GetPath(), e.what());
  }
  building_.pop_back();
}

// May build the named template on the spot to learn its fate. A cycle answers null on purpose:
// Require then throws, and the template that holds the part is refused as a whole.
const char* PrefabLibrary::Unusable(const std::string& name) {
  const auto it = entries_.find(name);
  if (it == entries_.end()) return "is missing";
  if (it->second.status == Status::Building) return nullptr;  // a cycle: Require says so
  Build(name);
  return it->second.status == Status::Refused ? "was refused" : nullptr;
}

const Node& PrefabLibrary::Require(const std::string& name, const std::string& path) {
  const auto it = entries_.find(name);
  if (it == entries_.end()) throw PrefabError(path, "no template \"" + name + "\"");
  if (it->second.status == Status::Building) {
    std::string chain;
    // Only the loop itself is shown. With x, a, b being built and b asking for a, the chain starts
    // at a and reads "a -> b -> a"; x is left out.
    const auto from = std::find(building_.begin(), building_.end(), name);
    for (auto step = from; step != building_.end(); ++step) chain += *step + " -> ";
    throw PrefabError(path, "templates include each other: " + chain + name);
  }
  Build(name);
  if (it->second.status != Status::Done) throw PrefabError(path, "template \"" + name + "\" was refused");
  return *it->second.node;
}

// A root made from a template starts as a clone of it, and the file's own fields go on top. Unlike
// in BuildChild, a missing or refused template here refuses the whole file, as nothing would be
// left to build on.
std::unique_ptr<Node> PrefabLibrary::BuildRoot(const nlohmann::json& j, const std::string& name,
                                               PrefabContext& context) {
  if (!j.is_object()) throw PrefabError("", "expected a node object");
  std::unique_ptr<Node> root;
  if (const auto it = j.find("template"); it != j.end()) {
    if (!it->is_string()) throw PrefabError("template", "expected a template name");
    root = Require(it->get<std::string>(), "template").CloneTree();
  } else {
    // A root without a name takes the file's.
    const size_t slash = name.rfind('/');
    root = std::make_unique<Node>(slash == std::string::npos ? name : name.substr(slash + 1));
  }
  ApplyFields(*root, j, "", context);
  return root;
}

void PrefabLibrary::BuildChild(Node& parent, const nlohmann::json& j, const std::string& path, PrefabContext& context) {
  if (!j.is_object()) throw PrefabError(path, "expected a node object");
  Node* node = nullptr;
  if (const auto it = j.find("template"); it != j.end()) {
    if (!it->is_string()) throw PrefabError(Join(path, "template"), "expected a template name");
    const std::string name = it->get<std::string>();
    // A part whose own template is missing or refused costs only that part: the template holding
    // it loads without it, so one broken page does not take the whole canvas along.
    if (const char* why = Unusable(name)) {
      // The back of building_ is the template that holds this part, since Build pops whatever it
      // pushed before Unusable returns. The omission goes to the log only, not to the problem
      // list.
      const auto& file = entries_.find(building_.back())->second.file;
      Log::Line(file + ": " + Join(path, "template") + ": template \"" + name + "\" " + why +
                "; that node is left out");
      return;
    }
    node = &scratch_->Instantiate(Require(name, Join(path, "template")), &parent, false);
  } else {
    // The name "Node" stays unless the entry gives its own.
    node = &parent.CreateChild("Node");
  }
  ApplyFields(*node, j, path, context);
}

// Lays the JSON over the node as it is: absent plain fields keep their present value, while
// components and children are added to those a copied template brought. Keys are checked first, so
// a misspelt one fails before anything is changed.
void PrefabLibrary::ApplyFields(Node& node, const nlohmann::json& j, const std::string& path, PrefabContext& context) {
  for (const auto& [key, value] : j.items()) {
    if (NodeKeys().count(key) == 0) throw PrefabError(Join(path, key), "unknown field");
  }
  {
    // Transform and identity are plain fields; read them like a component's.
    PrefabFields f(context, j, path);
    node.SetName(f.Get<std::string>("name", node.GetName()));
    node.SetTag(f.Get<std::string>("tag", node.GetTag()));
    node.SetLayer(f.Get<int>("layer", node.GetLayer()));
    if (f.Has("layer") && (node.GetLayer() < 0 || node.GetLayer() > 31))
      f.Fail("layer", "expected a layer from 0 to 31");
    node.SetActive(f.Get<bool>("active", node.IsActiveSelf()));
    node.SetLocalPosition(f.Get<glm::vec3>("position", node.GetLocalPosition()));
    // Set only when given, so a copied template keeps its rotation.
    if (f.Has("rotation")) node.SetLocalEulerAngles(f.Require<glm::vec3>("rotation"));
    if (f.Has("scale")) {
      // One number scales evenly: 2 gives (2, 2, 2). Otherwise three numbers are expected.
      const auto& s = f.Raw("scale");
      node.SetLocalScale(s.is_number() ? glm::vec3(f.Require<float>("scale")) : f.Require<glm::vec3>("scale"));
    }
  }
  if (const auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) throw PrefabError(Join(path, "components"), "expected a list of components");
    for (size_t i = 0; i < it->size(); ++i) ReadComponent(node, (*it)[i], Indexed(path, "components", i), context);
  }
  if (const auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) throw PrefabError(Join(path, "children"), "expected a list of nodes");
    for (size_t i = 0; i < it->size(); ++i) BuildChild(node, (*it)[i], Indexed(path, "children", i), context);
  }
}

void PrefabLibrary::ReadComponent(Node& node, const nlohmann::json& j, const std::string& path,
                                  PrefabContext& context) {
  if (!j.is_object()) throw PrefabError(path, "expected a component object");
  const auto typeIt = j.find("type");
  if (typeIt == j.end()) throw PrefabError(Join(path, "type"), "missing");
  if (!typeIt->is_string()) throw PrefabError(Join(path, "type"), "expected a component type name");
  const std::string type = typeIt->get<std::string>();
  const auto reader = readers_.find(type);
  if (reader == readers_.end()) {
    if (!skipUnknown_) throw PrefabError(Join(path, "type"), "unknown component type \"" + type + "\"");
    skipped_.insert(type);
    return;
  }
  // The context serves the whole template, so CheckAllRead must start at this component's entries
  // and not at those opened earlier for nodes and other components.
  const size_t first = context.fields.size();
  PrefabFields fields(context, j, path);
  // The type is already known; it is read again through `fields` so that CheckAllRead counts it as
  // used.
  fields.Require<std::string>("type");
  const bool enabled = fields.Get<bool>("enabled", true);
  // A reader may add any number of components. With 2 on the node before and 1 added, only index 2
  // receives "enabled"; components from a copied template keep their own setting.
  const size_t before = node.GetComponents().size();
  context.node = &node;
  try {
    reader->second(node, fields);
  } catch (const PrefabError&) {
    throw;
  } catch (const std::exception& e) {
    throw PrefabError(path, e.what());
  }
  context.CheckAllRead(first);
  const auto& components = node.GetComponents();
  for (size_t i = before; i < components.size(); ++i) components[i]->SetEnabled(enabled);
}

}  // namespace dy
