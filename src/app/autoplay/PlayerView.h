#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace dy {

class App;
class Node;

// One UI element as a player sees it: where it is on the screen, what it reads, whether it is a
// button that takes a press now.
struct SeenElement {
  Node* node = nullptr;
  std::string path;  // the node names from the root, joined by '/'
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  std::string text;        // the text it shows, if it is a label
  bool pressable = false;  // a button that can be pressed
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
};

// A 3-D object of the drift field, or a building, where the camera shows it.
struct SeenObject {
  Node* node = nullptr;
  std::string kind;  // what it looks like: "Meteorite", "Wreckage", "MaterialTank", "MeteoriteStack"
  glm::vec2 at{0.0f};
};

// What the screen shows at one moment, read the way a player reads it: the drawn UI elements that
// can be seen (on the screen, not faded out, not collapsed, not clipped away), the texts on them,
// the drift objects and the buildings that carry a build marker, each where it shows. It calls
// nothing in the game: it looks at the UI's layers and the camera's projection only.
class PlayerView {
 public:
  static PlayerView Look(App& app);

  const std::vector<SeenElement>& Elements() const { return elements_; }
  const std::vector<SeenObject>& Objects() const { return objects_; }
  // Buildings whose build marker shows, at the building's place on the screen.
  const std::vector<SeenObject>& MarkedBuildings() const { return marked_; }

  // The first visible element whose path ends with `suffix` (whole names), or null.
  const SeenElement* Find(std::string_view suffix) const;
  // Every visible element whose path ends with `suffix`, in drawing order.
  std::vector<const SeenElement*> FindAll(std::string_view suffix) const;
  // Every visible element whose path holds `part` (whole names) somewhere.
  std::vector<const SeenElement*> Containing(std::string_view part) const;
  // The text of the first visible label at `suffix`, or "".
  std::string TextOf(std::string_view suffix) const;
  // Whether a press at the element's centre lands on it (nothing drawn over it takes the touch).
  bool Reachable(App& app, const SeenElement& element) const;
  // Whether a press at `at` reaches the 3-D world (no UI element takes it).
  bool ReachesWorld(App& app, glm::vec2 at) const;
  glm::vec2 ScreenSize() const { return screen_; }

 private:
  std::vector<SeenElement> elements_;
  std::vector<SeenObject> objects_;
  std::vector<SeenObject> marked_;
  glm::vec2 screen_{0.0f};
};

// Whether `path` ends with `suffix` on a name boundary ("A/B/Close" ends with "B/Close", not "lose").
bool PathEndsWith(std::string_view path, std::string_view suffix);

}  // namespace dy
