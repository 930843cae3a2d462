#pragma once
// Small builders the menu scenes share: panels, texts, buttons wired to bound methods, and
// the lock / open look of level buttons. Placement is a UiRect in the parent's area.
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace scenes::widgets {

// A UI object placed at x, y (lower-left) with size w, h inside its parent.
GameObject& Place(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect);
// A panel with a background image; inactive when !active.
GameObject& Panel(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                  bool active = true, const std::string& sprite = "Panel");
Text& Label(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
            const std::string& text, int fontSize = 18);
// A button with an image and a centred label.
Button& MakeButton(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                   const std::string& label);
// A button whose click calls `method` on `target` (a persistent listener, as scene data).
Button& MethodButton(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                     const std::string& label, Component& target, const std::string& method,
                     MethodArg arg = {});
// One row of a button table: the button's name, place and label, and the method its click
// calls on the table's target.
struct ButtonRow {
  std::string name;
  UiRect rect;
  std::string label;
  std::string method;
  MethodArg arg = {};
};
// A MethodButton per row, in the table's order, all calling methods of `target`.
void MethodButtons(Runtime& rt, GameObject& parent, Component& target, const std::vector<ButtonRow>& rows);
// Adds another persistent listener to a button.
void AlsoCall(Button& button, Component& target, const std::string& method, MethodArg arg = {});
// A level button: child 0 "Lock" (shown), child 1 "Open" (hidden), a disabled highlight
// animator; clickable only when `interactable`.
Button& LevelButton(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                    const std::string& label, bool interactable);
// The menus' music loop, on an object of its own ("MenuMusic"); it plays on over paused dialogs.
void MenuMusic(Runtime& rt);
// Grid cell k of a rows x columns grid filling the parent.
UiRect Cell(int k, int columns, int rows, float gap = 0.02f);
// A button that shows or hides an object when clicked (the scene's own wiring).
void ShowOnClick(Button& button, GameObject& target, bool show);
// The hero-name field: ending the edit calls `method` on `target`.
InputField& NameField(Runtime& rt, GameObject* parent, UiRect rect, const std::string& placeholder,
                      Component& target, const std::string& method);
// Marks a panel as one that takes the screen while it is up (drawn over the controls and the
// markers, the controls under it inert). Returns the panel.
GameObject& Modal(GameObject& panel);
// A hidden modal panel drawn at `order` in front of its siblings (a pause, a result, a loading
// screen).
GameObject& Dialog(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect, int order,
                   const std::string& sprite = "Panel");
// The hidden "dialogaward" panel with its message and an OK button that closes it (and calls
// `clickMethod` on `target` for the click sound). A dialog that is not `modal` leaves the
// controls under it live.
GameObject& AwardDialog(Runtime& rt, GameObject& canvas, const std::string& message,
                        Component& target, const std::string& clickMethod, bool modal = true);

}  // namespace scenes::widgets
