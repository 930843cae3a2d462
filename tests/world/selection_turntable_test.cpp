/*
 * Loads the selection scene once per career setting and samples the camera before and after 60
 * frames without input. Its heading must grow by over 1 degree while its distance to the shown
 * object holds. The fixture registers the build list first, so the test can load by scene id.
 */
#include "scenes/scene_builders.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"
#include "tests/world/world_fixture.h"
#include "world/rotate.h"

namespace {

class SelectionTurntableTest : public WorldTest {
 protected:
  SelectionTurntableTest() { scenes::RegisterBuildList(rt()); }
  GameObject& Obj(const std::string& name) {
    for (GameObject* o : rt().AllObjects())
      if (o->name == name) return *o;
    throw std::runtime_error("no object " + name);
  }
  // Yaw in degrees from -180 to 180: facing +z gives 0, +x gives 90.
  static float Heading(const Transform& t) {
    Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
  }
};

// Both halves of the selection screen turn their camera around what they show.
TEST_F(SelectionTurntableTest, TheHeroAndVehicleScreensTurnAroundWhatTheyShow) {
  struct Case {
    int careerSelection;
    const char *rig, *camera, *shown;
  };
  const Case cases[] = {{1, "CameraRig", "HeroCamera", "Player"},
                        {0, "VehicleCameraRig", "VehicleCamera", "VehicleRoot"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rig);
    // Set before the load, because both cases load the same scene id.
    Prefs::SetInt(keys::CareerSelection, c.careerSelection);
    rt().LoadSceneNow(scene_id::Selection);
    StepFrames(90);  // past the camera's move onto its first view
    Transform& rig = Obj(c.rig).transform();
    Transform& camera = Obj(c.camera).transform();
    Vector3 shown = Obj(c.shown).transform().position();
    ASSERT_NE(rig.gameObject().GetComponent<Rotate>(), nullptr);
    const float heading = Heading(camera);
    const float distance = Vector3::Distance(camera.position(), shown);
    StepFrames(60);
    // The remainder undoes the wrap at 180: from 179 to -175 is -354, which becomes 6.
    EXPECT_GT(std::remainder(Heading(camera) - heading, 360.0f), 1.0f);
    EXPECT_NEAR(Vector3::Distance(camera.position(), shown), distance, 1e-3f);
  }
}

}  // namespace
