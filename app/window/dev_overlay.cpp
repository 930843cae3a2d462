#include "app/window/dev_overlay.h"

#include <fmt/format.h>
#include <imgui.h>

#include "app/window/sprite_table.h"

namespace window {

void DevOverlay::Draw(Runtime& rt, double frameSeconds, int restarts,
                      const SpriteTable* sprites, const std::set<std::string>& unknownSounds) {
  if (!open_) return;
  // An exponential average keeps the figure readable: at 16 ms, one 36 ms frame moves it to 17 ms.
  // The first frame seeds it, and it stands still while the panel is closed.
  smoothed_ = smoothed_ <= 0 ? frameSeconds : smoothed_ * 0.95 + frameSeconds * 0.05;
  ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.9f);
  // Begin returns false when the panel is collapsed, and End is still required then. The title
  // bar's close button clears open_.
  if (!ImGui::Begin("Developer (F3)", &open_)) {
    ImGui::End();
    return;
  }
  const Scene& scene = rt.activeScene();
  ImGui::Text("frame %.2f ms (%.0f fps)", smoothed_ * 1000, smoothed_ > 0 ? 1 / smoothed_ : 0);
  ImGui::Text("scene %d \"%s\"", scene.buildIndex, scene.name.c_str());
  ImGui::Text("time scale %g   frame %lld", static_cast<double>(rt.timeScale()), rt.frameCount());
  ImGui::Text("time %.2f s   unscaled %.2f s   restarts %d", rt.time(), rt.unscaledTime(),
              restarts);
  if (sprites && !sprites->unmapped().empty()) {
    // Sprites drawn as stand-ins until data/ui/sprites.json maps them.
    std::string names;
    for (const std::string& n : sprites->unmapped()) names += (names.empty() ? "" : ", ") + n;
    ImGui::TextColored(ImVec4(1, 0.75f, 0.3f, 1), "unmapped sprites: %s", names.c_str());
  }
  if (!unknownSounds.empty()) {
    // Clips that play a stand-in tone until data/audio/clips.json gives them a sound.
    std::string names;
    for (const std::string& n : unknownSounds) names += (names.empty() ? "" : ", ") + n;
    ImGui::TextColored(ImVec4(1, 0.75f, 0.3f, 1), "clips without a sound: %s", names.c_str());
  }
  ImGui::Checkbox("colliders", &toggles_.colliders);
  ImGui::SameLine();
  ImGui::Checkbox("triggers", &toggles_.triggers);
  ImGui::SameLine();
  ImGui::Checkbox("nav mesh", &toggles_.navMesh);
  ImGui::Separator();

  // The loaded scene's roots, then the persistent ones.
  std::vector<GameObject*> roots, persistent;
  for (GameObject* o : rt.AllObjects()) {
    if (!o->activeInHierarchy() || o->transform().parent()) continue;
    (rt.IsPersistent(*o) ? persistent : roots).push_back(o);
  }
  // A height of 0 fills the rest of the panel. With a selection, the tree takes half of what is
  // left and the inspector the remainder.
  float treeHeight = selected_ ? ImGui::GetContentRegionAvail().y * 0.5f : 0;
  if (ImGui::BeginChild("tree", ImVec2(0, treeHeight), true)) {
    for (GameObject* o : roots) DrawTree(*o);
    if (!persistent.empty()) ImGui::TextDisabled("persistent");
    for (GameObject* o : persistent) DrawTree(*o);
  }
  ImGui::EndChild();
  if (GameObject* o = selected_.get()) {
    if (ImGui::BeginChild("inspector", ImVec2(0, 0), true)) DrawInspector(*o);
    ImGui::EndChild();
  }
  ImGui::End();
}

// always_ holds whether or not the panel is open; the checkboxes only add to it, and only while it
// is open.
WorldDebug DevOverlay::worldDebug() const {
  WorldDebug d = always_;
  if (open_) {
    d.colliders |= toggles_.colliders;
    d.triggers |= toggles_.triggers;
    d.navMesh |= toggles_.navMesh;
  }
  return d;
}

void DevOverlay::DrawTree(GameObject& o) {
  // Gathered before the node is drawn, because the leaf flag depends on whether any child will be
  // shown.
  std::vector<GameObject*> children;
  for (Transform* t : o.transform().children())
    if (t->gameObject().activeInHierarchy() && !t->gameObject().destroyed())
      children.push_back(&t->gameObject());
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  // Every node has the label "node", so the instance ID is what keeps their open states apart.
  ImGui::PushID(static_cast<int>(o.GetInstanceID()));
  bool open = ImGui::TreeNodeEx("node", flags, "%s", o.name.c_str());
  // A click on the arrow only opens or closes the node; a click elsewhere on the row selects it.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = Ref<GameObject>(&o);
  if (open) {
    for (GameObject* c : children) DrawTree(*c);
    ImGui::TreePop();
  }
  ImGui::PopID();
}

void DevOverlay::DrawInspector(GameObject& o) {
  ImGui::Text("%s", o.name.c_str());
  ImGui::TextDisabled("tag %s, layer %d", o.tag.c_str(), o.layer);
  const Transform& t = o.transform();
  Vector3 p = t.position(), e = t.eulerAngles(), s = t.localScale();
  ImGui::TextDisabled("position (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  ImGui::TextDisabled("rotation (%.1f, %.1f, %.1f)  scale (%.2f, %.2f, %.2f)", e.x, e.y, e.z, s.x,
                      s.y, s.z);
  for (const auto& owned : o.components()) {
    Component* c = owned.get();
    if (!c || c->destroyed()) continue;
    const TypeInfo& type = c->type();
    std::string title = type.name;
    if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) title += " (disabled)";
    // Two components of one type can share a title; the pointer keeps their headers and fields
    // distinct.
    ImGui::PushID(c);
    if (ImGui::CollapsingHeader(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      if (type.fields.empty()) ImGui::TextDisabled("no published fields");
      if (!type.fields.empty() &&
          ImGui::BeginTable("fields", 3, ImGuiTableFlags_RowBg | ImGuiTableFlags_Resizable)) {
        for (const InspectorRow& row : InspectComponent(*c)) {
          const FieldInfo& f = *row.field;
          ImGui::TableNextRow();
          ImGui::TableSetColumnIndex(0);
          ImGui::TextUnformatted(f.name.c_str());
          ImGui::TableSetColumnIndex(1);
          if (row.editable) {
            DrawEdit(*c, row);
          } else {
            ImGui::TextWrapped("%s", row.value.c_str());
          }
          ImGui::TableSetColumnIndex(2);
          if (!row.range.empty()) ImGui::TextDisabled("%s", row.range.c_str());
        }
        ImGui::EndTable();
      }
    }
    ImGui::PopID();
  }
}

void DevOverlay::DrawEdit(Component& c, const InspectorRow& row) {
  const FieldInfo& f = *row.field;
  // The box shows the live value until it is being typed in; Enter applies it.
  char text[96];
  // At most 95 characters are written; out points just past them, which leaves room for the
  // closing zero.
  fmt::format_to_n(text, sizeof text - 1, "{}", row.editText).out[0] = 0;
  ImGui::PushID(f.name.c_str());
  ImGui::SetNextItemWidth(-FLT_MIN);
  if (ImGui::InputText("##edit", text, sizeof text, ImGuiInputTextFlags_EnterReturnsTrue)) {
    editRefused_ = EditField(c, f, text);
    editComponent_ = c.GetInstanceID();
    editField_ = f.name;
  }
  // One refusal is kept at a time, so the next edit of any field replaces it, or clears it when
  // EditField returns an empty string.
  if (!editRefused_.empty() && editComponent_ == c.GetInstanceID() && editField_ == f.name)
    ImGui::TextColored(ImVec4(1, 0.45f, 0.35f, 1), "%s", editRefused_.c_str());
  ImGui::PopID();
}

}  // namespace window
