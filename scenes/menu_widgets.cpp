/*
 * Builds menu UI from scene objects: Place creates an object with its rectangle, and the larger
 * builders add images, texts, buttons or input fields to what it returns. Clicks are wired in two
 * ways, by method name on a component through AlsoCall or by a lambda through ShowOnClick. Dialogs
 * grow in steps: Panel makes the hidden object, Modal marks it, and its draw order is set last. No
 * state is kept between calls.
 */
#include "scenes/menu_widgets.h"

#include "platform/animation/animator.h"
#include "platform/kits/sound/background_music.h"
#include "shell/dialog_controls.h"

namespace scenes::widgets {

GameObject& Place(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect) {
  GameObject& go = rt.CreateObject(name, parent ? &parent->transform() : nullptr);
  // The whole rectangle is assigned over the new component, so a draw order has to be set after
  // this, as Dialog and AwardDialog do.
  go.AddComponent<UiRect>() = rect;
  return go;
}

GameObject& Panel(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                  bool active, const std::string& sprite) {
  GameObject& go = Place(rt, name, parent, rect);
  go.AddComponent<Image>().sprite = sprite;
  if (!active) go.SetActive(false);
  return go;
}

Text& Label(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
            const std::string& text, int fontSize) {
  GameObject& go = Place(rt, name, parent, rect);
  Text& t = go.AddComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = TextAnchor::MiddleCenter;
  return t;
}

Button& MakeButton(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                   const std::string& label) {
  GameObject& go = Place(rt, name, parent, rect);
  go.AddComponent<Image>().sprite = "Button";
  Button& button = go.AddComponent<Button>();
  // An empty label leaves the button with its image alone. The label's rectangle is in fractions
  // of the button, so 0, 0, 1, 1 covers it.
  if (!label.empty()) Label(rt, name + "Label", &go, UiRect(0, 0, 1, 1), label);
  return button;
}

Button& MethodButton(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                     const std::string& label, Component& target, const std::string& method,
                     MethodArg arg) {
  Button& button = MakeButton(rt, name, parent, rect, label);
  AlsoCall(button, target, method, std::move(arg));
  return button;
}

void MethodButtons(Runtime& rt, GameObject& parent, Component& target, const std::vector<ButtonRow>& rows) {
  for (const ButtonRow& row : rows)
    MethodButton(rt, row.name, &parent, row.rect, row.label, target, row.method, row.arg);
}

void AlsoCall(Button& button, Component& target, const std::string& method, MethodArg arg) {
  // The method is bound by its name as text, so renaming it on the target means changing the
  // string at the caller too.
  button.onClick.AddPersistentListener(Ref<Component>(&target), method, std::move(arg));
}

Button& LevelButton(Runtime& rt, const std::string& name, GameObject* parent, UiRect rect,
                    const std::string& label, bool interactable) {
  GameObject& go = Place(rt, name, parent, rect);
  go.AddComponent<Image>().sprite = "LevelButton";
  Button& button = go.AddComponent<Button>();
  // This decides only whether clicks count; the lock picture starts visible either way.
  button.interactable = interactable;
  // Created before the Open object, because the two are told apart by child index.
  GameObject& lock = Place(rt, name + "Lock", &go, UiRect(0, 0, 1, 1));
  lock.AddComponent<Image>().sprite = "Lock";
  GameObject& open = Place(rt, name + "Open", &go, UiRect(0, 0, 1, 1));
  Text& number = open.AddComponent<Text>();
  number.text = label;
  number.fontSize = 20;
  number.alignment = TextAnchor::MiddleCenter;
  open.SetActive(false);
  go.AddComponent<Animator>().set_enabled(false);
  return button;
}

// There is one more gap than cells in each direction. With k = 5, 4 columns, 2 rows and gap 0.02,
// w is 0.225 and h 0.47; column 1, row 1 gives x = 0.265 and y = 0.02. Both counts must be above
// 0, and a k of columns * rows or more lands below the parent.
UiRect Cell(int k, int columns, int rows, float gap) {
  float w = (1.0f - gap * static_cast<float>(columns + 1)) / static_cast<float>(columns);
  float h = (1.0f - gap * static_cast<float>(rows + 1)) / static_cast<float>(rows);
  int column = k % columns, row = k / columns;
  float x = gap + static_cast<float>(column) * (w + gap);
  // Row 0 at the top.
  float y = 1.0f - (gap + h) * static_cast<float>(row + 1);
  return UiRect(x, y, w, h);
}

void ShowOnClick(Button& button, GameObject& target, bool show) {
  // The lambda keeps a Ref and tests it at click time, so a click after the target is gone does
  // nothing.
  Ref<GameObject> ref(&target);
  button.onClick.AddListener([ref, show] {
    if (ref) ref->SetActive(show);
  });
}

InputField& NameField(Runtime& rt, GameObject* parent, UiRect rect, const std::string& placeholder,
                      Component& target, const std::string& method) {
  GameObject& field = Place(rt, "playerName", parent, rect);
  field.AddComponent<Image>().sprite = "InputField";
  auto& input = field.AddComponent<InputField>();
  input.placeholder = placeholder;
  input.characterLimit = 16;
  input.onEndEdit.AddPersistentListener(Ref<Component>(&target), method);
  return input;
}

GameObject& Modal(GameObject& panel) {
  // The check keeps a second call on the same panel from adding a second marker.
  if (!panel.GetComponent<ModalPanel>()) panel.AddComponent<ModalPanel>();
  return panel;
}

GameObject& Dialog(Runtime& rt, const std::string& name, GameObject& parent, UiRect rect, int order,
                   const std::string& sprite) {
  GameObject& panel = Modal(Panel(rt, name, &parent, rect, false, sprite));
  panel.GetComponent<UiRect>()->order = order;
  return panel;
}

GameObject& AwardDialog(Runtime& rt, GameObject& canvas, const std::string& message,
                        Component& target, const std::string& clickMethod, bool modal) {
  GameObject& award = Panel(rt, "dialogaward", &canvas, UiRect(0.3f, 0.3f, 0.4f, 0.4f), false);
  if (modal) Modal(award);
  // 30 lies above the parking scene's dialogs at 20 and 25 and below its loading screen at 40.
  award.GetComponent<UiRect>()->order = 30;
  Label(rt, "AwardText", &award, UiRect(0.1f, 0.5f, 0.8f, 0.35f), message, 24);
  Button& ok = MethodButton(rt, dialog_controls::AwardOkButton, &award,
                            UiRect(0.3f, 0.1f, 0.4f, 0.25f), "OK", target, clickMethod);
  // A second listener on the same button, beside the one for clickMethod.
  ShowOnClick(ok, award, false);
  return award;
}

void MenuMusic(Runtime& rt) {
  auto& music = rt.CreateObject("MenuMusic").AddComponent<BackgroundMusic>();
  music.clip = "Music2";
  music.pausesWithGame = false;
}

}  // namespace scenes::widgets
