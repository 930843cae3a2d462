// Composite models from data files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/render/model_library.h"
#include "tests/support/runtime_fixture.h"

namespace {
using ModelsTest = RuntimeTest;

// Each part takes its look or shape another way: Body lists two entries of "materials", Cabin
// carries its own colour and keywords, and Wheel nests the model "wheel". The tyre is turned 90
// degrees about z, which lays the cylinder's 0.3 height along x.
constexpr const char* kCar = R"({
  "materials": {
    "Paint": {"color": "#ff0000"},
    "BrakeLight": {"color": [0.5, 0, 0], "emission": [1, 0, 0]}
  },
  "models": {
    "wheel": {"parts": [{"name": "Tyre", "shape": "cylinder", "size": [0.7, 0.3, 0.7], "rotation": [0, 0, 90], "color": [0.1, 0.1, 0.1]}]},
    "car": {"parts": [
      {"name": "Body", "size": [2, 1, 4], "position": [0, 1, 0], "materials": ["Paint", "BrakeLight"]},
      {"name": "Cabin", "size": [1.5, 0.5, 2], "position": [0, 0.75, 0], "parent": "Body", "color": "#00000080", "keywords": ["_EMISSION"]},
      {"name": "Wheel", "model": "wheel", "position": [1, 0.35, 1.5]}
    ]}
  }
})";

TEST_F(ModelsTest, AModelBuildsItsPartsWithSharedMaterials) {
  ModelLibrary& lib = rt().Service<ModelLibrary>();
  ASSERT_TRUE(lib.LoadText(kCar, "cars.json"));
  // Two instances are needed: a, placed at x 10, is checked part by part, and b shows which
  // materials the two have in common.
  GameObject& a = rt().Instantiate(lib.Prefab("car"), {10, 0, 0});
  GameObject& b = rt().Instantiate(lib.Prefab("car"));
  EXPECT_EQ(a.name, "car(Clone)");

  // Find takes a path of child names. Cabin sits under Body because of its "parent" key, and Tyre
  // under Wheel because a nested model's parts hang below the part that names it.
  Transform* body = a.transform().Find("Body");
  Transform* cabin = a.transform().Find("Body/Cabin");
  Transform* tyre = a.transform().Find("Wheel/Tyre");
  ASSERT_TRUE(body && cabin && tyre);
  // The offsets add up: x 10 from the instance, y 1 from Body plus 0.75 from Cabin, whose position
  // is relative to its parent.
  EXPECT_EQ(cabin->position(), Vector3(10, 1.75f, 0));
  Renderer* r = body->gameObject().GetComponent<Renderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->localSize(), Vector3(2, 1, 4));
  // The list keeps the file's order, so sharedMaterial() is the first entry, Paint. Its six hex
  // digits give no alpha, which then reads as 1.
  ASSERT_EQ(r->sharedMaterials().size(), 2u);
  EXPECT_EQ(r->sharedMaterial()->color, Color(1, 0, 0, 1));
  // Part of a name is enough for the renderer's lookup: "Light" matches BrakeLight, and the result
  // is the library's own material, not a copy.
  EXPECT_EQ(r->FindMaterial("Light"), lib.FindMaterial("BrakeLight"));
  // Instances share the model's materials, as copies of one template do.
  EXPECT_EQ(b.transform().Find("Body")->gameObject().GetComponent<Renderer>()->sharedMaterial(),
            r->sharedMaterial());
  // With eight hex digits the last two are alpha: hex 80 is 128, hence 128 / 255.
  const Material& glass = *cabin->gameObject().GetComponent<Renderer>()->sharedMaterial();
  EXPECT_NEAR(glass.color.a, 128 / 255.0f, 1e-6f);
  EXPECT_TRUE(glass.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(tyre->gameObject().GetComponent<Renderer>()->shape, PrimitiveType::Cylinder);

  // The model's box, in its own space: body 2 x 1 x 4 around y 1, wheel reaching x 1.35.
  Bounds box = lib.LocalBounds("car");
  // The wheel sets the floor: its tyre is 0.7 high around y 0.35, so it spans 0 to 0.7, while Body
  // starts at 0.5. Along z Body wins, reaching 2 against the tyre's 1.5 + 0.35 = 1.85.
  EXPECT_NEAR(box.min().y, 0.0f, 1e-4f);
  // Half the tyre's width beyond the wheel's centre: 1 + 0.15 = 1.15, just past Body's side at 1.
  EXPECT_NEAR(box.max().x, 1.15f, 1e-4f);  // the turned tyre is 0.3 wide across x
  EXPECT_NEAR(box.max().z, 2.0f, 1e-4f);

  // An unknown model builds nothing and says so.
  GameObject& nothing = rt().Instantiate(lib.Prefab("spaceship"));
  // Instantiate still hands back an object for an unknown name, so callers get an empty one rather
  // than a null; the log line is the only sign of the mistake.
  EXPECT_EQ(nothing.transform().childCount(), 0);
  EXPECT_TRUE(LogContains("model \"spaceship\" is not in the model library"));
}

TEST_F(ModelsTest, BadDefinitionsNameTheFileThePathAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"models": {"m": {"parts": [{"shape": "cube"}]}}})",
       R"(models.m.parts[0].shape: expected one of "box", "sphere")"},
      {R"({"models": {"m": {"parts": [{"size": [1, 2]}]}}})",
       "models.m.parts[0].size: expected [x, y, z] (3 numbers), got an array of 2"},
      {R"({"models": {"m": {"parts": [{"size": [1, -2, 1]}]}}})",
       "models.m.parts[0].size: expected a size [x, y, z] of numbers 0 or more"},
      {R"({"models": {"m": {"parts": [{"color": "red"}]}}})",
       "models.m.parts[0].color: expected a colour"},
      {R"({"models": {"m": {"parts": [{"color": [1, 2, 0]}]}}})",
       "models.m.parts[0].color[1]: expected a number 0 to 1, got the number 2"},
      {R"({"models": {"m": {"parts": [{"material": "Nope"}]}}})",
       "models.m.parts[0].material: expected the name of a material"},
      {R"({"models": {"m": {"parts": [{"name": "A", "parent": "B"}]}}})",
       "models.m.parts[0].parent: expected the name of an earlier part"},
      {R"({"models": {"m": {}}})", "models.m.parts: expected a list of parts"},
      {R"({"models": {"m": {"parts": {"a": 1}}}})", "models.m.parts: expected an array"},
      {R"({"models": [1, 2]})", "models: expected an object { ... }, got an array of 2"},
      {R"({"materials": {"Bad": {"keywords": "_EMISSION"}}})",
       "materials.Bad.keywords: expected an array"},
      {"{\"models\": {\n  \"m\": [}", "bad.json: (top level): not valid JSON at line 2, column"},
      {"[]", "(top level): expected an object { ... }, got an array of 0"},
  };
  // The log is cleared and the library is new for each case, so a message or model left by an
  // earlier case cannot satisfy a later one.
  for (const auto& c : cases) {
    ClearLog();
    ModelLibrary lib;
    EXPECT_FALSE(lib.LoadText(c.text, "bad.json")) << c.text;
    EXPECT_TRUE(LogContains("bad.json: ")) << c.text;
    EXPECT_TRUE(LogContains(c.message)) << c.text << "\n"
                                        << (LogLines().empty() ? "" : LogLines().back().text);
    // A model with an error in one of its parts is dropped whole, not kept half built.
    EXPECT_EQ(lib.Find("m"), nullptr);
  }
  // One bad model leaves the others; an unknown key is a warning only.
  ModelLibrary lib;
  // False means that something in the text was wrong, not that nothing was loaded: "good" is kept
  // although "bad" fails. Its only part gives no shape or size, so both are optional.
  EXPECT_FALSE(lib.LoadText(
      R"({"models": {"bad": {"parts": [{"shape": 3}]}, "good": {"parts": [{"colour": "#fff"}]}}})",
      "mixed.json"));
  EXPECT_EQ(lib.Find("bad"), nullptr);
  ASSERT_NE(lib.Find("good"), nullptr);
  EXPECT_TRUE(LogContains("mixed.json: models.good.parts[0].colour: unknown key, ignored"));

  // A model inside itself stops at a depth and says so, instead of building for ever.
  ModelLibrary& loops = rt().Service<ModelLibrary>();
  // Loading succeeds, since the cycle is not looked for here. It comes to light only when the
  // model is built, which is why the limit is on nesting depth.
  ASSERT_TRUE(loops.LoadText(R"({"models": {"loop": {"parts": [{"shape": "box"}, {"model": "loop"}]}}})",
                             "loop.json"));
  rt().Instantiate(loops.Prefab("loop"));
  EXPECT_TRUE(LogContains("model \"loop\": models nested more than 8 deep"));
  // Each level nests itself once, so a single chain reaches the limit and the message appears
  // once.
  EXPECT_EQ(LogCount("models nested more than"), 1);
}

// Nesting within the depth limit still fans out: 30 copies of 30 copies, eight deep, would be
// 30^8 parts. Such a model is refused with its name, at once, and so is its box.
TEST_F(ModelsTest, AModelThatFansOutPastThePartCapIsRefused) {
  std::string doc = R"({"models": {"m0": {"parts": [{"shape": "box"}]})";
  for (int level = 1; level <= 8; ++level) {
    doc += ", \"m" + std::to_string(level) + "\": {\"parts\": [";
    for (int i = 0; i < 30; ++i)
      doc += std::string(i ? ", " : "") + "{\"model\": \"m" + std::to_string(level - 1) + "\"}";
    doc += "]}";
  }
  doc += "}}";
  ModelLibrary& lib = rt().Service<ModelLibrary>();
  ASSERT_TRUE(lib.LoadText(doc, "fan.json"));
  EXPECT_EQ(lib.PartCount("m2"), 1830u);  // 30 x (1 + 30 x 2)
  EXPECT_EQ(lib.PartCount("m8"), ModelLibrary::kMaxParts + 1);
  GameObject& fine = rt().Instantiate(lib.Prefab("m2"));
  EXPECT_EQ(fine.GetComponentsInChildren<Renderer>().size(), 900u);
  GameObject& refused = rt().Instantiate(lib.Prefab("m8"));
  EXPECT_EQ(refused.transform().childCount(), 0);
  EXPECT_TRUE(LogContains("model \"m8\" makes more than 5000 parts with the models nested in it"));
  EXPECT_EQ(lib.LocalBounds("m8").size(), Vector3{});
}

// A model folder's surprises are named: a name defined in two files, a .json that is a FIFO
// (never opened: it would block) or a folder, a model past the part cap.
TEST_F(ModelsTest, TheFolderNamesWhatItCannotReadAndNamesDefinedTwice) {
  namespace fs = std::filesystem;
  const std::string dir = ::testing::TempDir() + "models-" + std::to_string(::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir + "/folder.json");
  ASSERT_EQ(::mkfifo((dir + "/fifo.json").c_str(), 0600), 0);
  std::ofstream(dir + "/a.json") << R"({"models": {"dup": {"parts": [{"shape": "box"}]}}})";
  std::ofstream(dir + "/b.json") << R"({"models": {"dup": {"parts": [{"shape": "sphere"}]}}})";
  ModelLibrary& lib = rt().Service<ModelLibrary>();
  EXPECT_FALSE(lib.LoadDirectory(dir));  // what loads, loads; the rest is said
  EXPECT_TRUE(LogContains(dir + "/b.json: models.dup: the model \"dup\" is defined again (first in " +
                          dir + "/a.json); this one is used"));
  EXPECT_TRUE(LogContains(dir + "/fifo.json: cannot be read as a model file"));
  EXPECT_TRUE(LogContains(dir + "/folder.json: cannot be read as a model file"));
  ASSERT_NE(lib.Find("dup"), nullptr);
  EXPECT_EQ(lib.Find("dup")->parts[0].shape, PrimitiveType::Sphere);
  fs::remove_all(dir);
}

// The bundled library has every model the modes need, and loads without a complaint.
TEST_F(ModelsTest, TheBundledLibraryLoadsClean) {
  ModelLibrary& lib = ModelLibrary::Get();
  // Whatever has been logged by this point fails the test, warnings included, so an unknown key in
  // the bundled data is caught too.
  for (const LogLine& l : LogLines()) ADD_FAILURE() << l.text;
  for (const char* name : {"hero", "fighter", "enemy", "enemy_brute", "enemy_boss", "car", "bike",
                           "tank", "helicopter", "building", "house", "tree", "lamp_post", "bench",
                           "road", "ring", "crate", "barrel", "ramp"}) {
    // This has to stop the test: an unknown name would still instantiate, as an empty object, and
    // the checks below would then blur the cause.
    ASSERT_NE(lib.Find(name), nullptr) << name;
    GameObject& go = rt().Instantiate(lib.Prefab(name));
    EXPECT_FALSE(go.GetComponentsInChildren<Renderer>().empty()) << name;
    EXPECT_GT(lib.LocalBounds(name).size().y, 0.1f) << name;
  }
  EXPECT_NEAR(lib.LocalBounds("hero").size().y, 1.9f, 0.15f);  // a person's height
  ASSERT_NE(lib.FindMaterial("BrakeLight"), nullptr);
  EXPECT_FALSE(lib.FindMaterial("BrakeLight")->IsKeywordEnabled("_EMISSION"));  // off until braking

  // One car braking lights its own brake lights, through its renderer's own materials.
  GameObject& a = rt().Instantiate(lib.Prefab("car"));
  GameObject& b = rt().Instantiate(lib.Prefab("car"));
  Renderer* lightsA = a.transform().Find("BrakeLights")->gameObject().GetComponent<Renderer>();
  Renderer* lightsB = b.transform().Find("BrakeLights")->gameObject().GetComponent<Renderer>();
  // materials() gives this renderer its own copies, so the keyword stays off the material the cars
  // share. The search is for part of the name, which also holds if a copy's name has gained a
  // suffix such as " (Instance)".
  for (const MaterialPtr& m : lightsA->materials())
    if (m->name.find("Light") != std::string::npos) m->EnableKeyword("_EMISSION");
  EXPECT_GT(lightsA->emission().r, 0.5f);
  EXPECT_EQ(lightsB->emission(), Color::clear());
}

TEST(ShapeTriangles, BoxesAreClosedAndRoundShapesStayInTheirBox) {
  for (PrimitiveType shape : {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule,
                              PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad}) {
    std::vector<Vector3> v{{9, 9, 9}};  // appended after what is there
    std::vector<int> t;
    AppendShapeTriangles(shape, {2, 4, 2}, v, t);
    ASSERT_EQ(t.size() % 3, 0u);
    ASSERT_FALSE(t.empty());
    // Index 0 is the vertex that was there before, so new triangles must count from the old size
    // of the list, here 1. Without that offset they would use the point at 9, 9, 9.
    for (int i : t) EXPECT_TRUE(i >= 1 && i < static_cast<int>(v.size()));
    for (size_t i = 1; i < v.size(); ++i) {
      // The size is the full extent, centred on the origin: 2 x 4 x 2 reaches 1 along x and 2
      // along y. The small excess allows for rounding.
      EXPECT_LE(std::fabs(v[i].x), 1.0001f);
      EXPECT_LE(std::fabs(v[i].y), 2.0001f);
    }
  }
  std::vector<Vector3> v;
  std::vector<int> t;
  AppendShapeTriangles(PrimitiveType::Box, {1, 1, 1}, v, t);
  // Six faces of two triangles with three indices each make 36.
  EXPECT_EQ(t.size(), 36u);
  // Every face points outward: the triangle normals sum to zero and each looks away from the
  // centre.
  for (size_t i = 0; i < t.size(); i += 3) {
    Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // The normal's direction follows from the order of the corners, so swapping two indices of a
    // triangle flips its sign. The box is centred on the origin, so the triangle's middle serves
    // as the outward direction to compare with.
    Vector3 n = Vector3::Cross(b - a, c - a);
    EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f), 0) << i / 3;
  }
}
}  // namespace
