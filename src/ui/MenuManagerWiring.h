#pragma once

namespace dy {

class MenuManager;
class Node;
class PrefabLibrary;

// Sets the menus' authored fields from the main canvas (a copy of "ui/MainCanvas") and the
// library's reward templates, binds the page buttons, and gives the build and ship lists their
// row layout when their template carries none. Call while the manager's node is still off. A
// missing node leaves its field empty (and logs it), so the scene still runs without it.
void WireMenuManager(MenuManager& menu, Node& canvas, const PrefabLibrary& library);

}  // namespace dy
