#pragma once
// Composite models: one template of several shaped, coloured parts (child objects with
// Renderers), defined in data files a designer edits (data/models/*.json, format in
// data/models/README.md). Instances of a model share its materials, as copies of one
// template do; a renderer's material() makes its own copy when one needs to differ.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "platform/engine/runtime.h"
#include "platform/render/render.h"

class DataNode;

struct ModelPart {
  std::string name;
  std::string parent;  // an earlier part of the model; empty: the model's root
  std::string model;   // another model built in place of a shape (a car's wheel); empty: none
  PrimitiveType shape = PrimitiveType::Box;
  Vector3 size{1, 1, 1};
  Vector3 position, rotation;  // rotation: Euler degrees
  std::vector<MaterialPtr> materials;
};

struct ModelDef {
  std::string name;
  std::vector<ModelPart> parts;
};

class ModelLibrary : public RuntimeService {
 public:
  // The current runtime's library; the first use reads every .json of the data folder's
  // models/.
  static ModelLibrary& Get();
  static ModelLibrary& For(Runtime& rt);

  // Adds the materials and models of one file; later definitions of a name replace earlier
  // ones. A bad model or material is reported (file, JSON path, what was expected) and left
  // out; the rest of the file still loads. Returns false when anything was left out.
  bool LoadFile(const std::string& file);
  bool LoadText(const std::string& json, const std::string& origin);
  // Every .json file of a folder, in name order.
  bool LoadDirectory(const std::string& directory);

  const ModelDef* Find(const std::string& name) const;
  MaterialPtr FindMaterial(const std::string& name) const;
  std::vector<std::string> names() const;
  bool loaded() const { return loaded_; }

  // A model may make at most this many parts, nested models' parts included: nesting within
  // its depth limit still fans out (30 copies of a model of 30 copies, eight deep, is 30^8).
  static constexpr size_t kMaxParts = 5000;
  // The parts the model makes, counting nested models; past kMaxParts the count stops at
  // kMaxParts + 1. 0 for an unknown model.
  size_t PartCount(const std::string& model) const;

  // Builds the model's parts under `root` (a scene object the caller made). False, with a
  // logged error, when the model is unknown or makes more than kMaxParts parts.
  bool BuildInto(const std::string& model, GameObject& root);
  // A template of the model: its root named after it, the parts below.
  PrefabRef Prefab(const std::string& model);
  // The model's box in its root's space (the parts' shapes, rotated and placed).
  Bounds LocalBounds(const std::string& model) const;

 private:
  // One file's materials and models; `read` gives its document.
  bool LoadDocument(const std::string& origin, const std::function<nlohmann::json()>& read);
  void ReadMaterials(const DataNode& node, const std::string& origin, bool& ok);
  void ReadModels(const DataNode& node, const std::string& origin, bool& ok);
  ModelDef ReadModel(const std::string& name, const DataNode& node,
                     std::vector<std::string>& warnings) const;
  MaterialPtr ReadMaterial(const std::string& name, const DataNode& node,
                           std::vector<std::string>& warnings) const;
  void Build(const ModelDef& def, GameObject& root, int depth);
  size_t CountParts(const ModelDef& def, int depth, std::map<std::pair<std::string, int>, size_t>& memo) const;
  void AddBounds(const ModelDef& def, const Vector3& offset, const Quaternion& turn,
                 Bounds& out, bool& any, int depth) const;

  std::map<std::string, ModelDef> models_;
  std::map<std::string, MaterialPtr> materials_;
  std::map<std::string, PrefabRef> prefabs_;
  bool loaded_ = false;
};

// The triangles of a shape of the given size, centred on the origin (boxes exactly, round
// shapes as low polygons), appended to `vertices` / `triangles` (three indices each).
void AppendShapeTriangles(PrimitiveType shape, Vector3 size, std::vector<Vector3>& vertices,
                          std::vector<int>& triangles);
// A renderer's shape in world space, appended the same way.
void AppendRendererTriangles(const Renderer& renderer, std::vector<Vector3>& vertices,
                             std::vector<int>& triangles);
