// The developer overlay's inspector, without a window: what it shows of a component's fields
// and how it takes an edit, from the same declarations the level loader checks.
#include "app/window/field_inspector.h"

#include <gtest/gtest.h>

#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/physics/rigidbody.h"
#include "tests/support/runtime_fixture.h"

using namespace window;

namespace {
using FieldInspectorTest = RuntimeTest;

// The result refers into `rows`, so the vector must outlive it. A name with no row throws, which
// fails the test at once instead of letting it compare against a wrong row.
const InspectorRow& Row(const std::vector<InspectorRow>& rows, const std::string& name) {
  for (const InspectorRow& r : rows)
    if (r.field->name == name) return r;
  throw std::runtime_error("no row " + name);
}

TEST_F(FieldInspectorTest, ShowsEachTunableFieldsUnitAndRangeFromItsDeclaration) {
  auto& zone = MakeObject("Slow").AddComponent<AIBrakeZone>();
  const std::vector<InspectorRow> rows = InspectComponent(zone);
  // One row per declared field, tunable or not; useGravity below relies on this to be listed at
  // all.
  ASSERT_EQ(rows.size(), zone.type().fields.size());
  const InspectorRow& speed = Row(rows, "targetSpeed");
  EXPECT_EQ(speed.value, "50");
  EXPECT_EQ(speed.unit, "km/h");
  // Checked twice: against the declaration, so the two cannot drift apart, then against the
  // literal wording.
  EXPECT_EQ(speed.range, BoundField(&AIBrakeZone::targetSpeed).tuning->RangeText());
  EXPECT_EQ(speed.range, "1 to 200 km/h");
  EXPECT_TRUE(speed.editable);
  EXPECT_EQ(speed.editText, "50");
  const InspectorRow& size = Row(rows, "size");
  // Three components joined by commas without spaces, the same form EditField is given for this
  // field in the next test.
  EXPECT_EQ(size.editText, "8,4,8");
  EXPECT_EQ(size.unit, "m");

  auto& body = MakeObject("Crate").AddComponent<Rigidbody>();
  const std::vector<InspectorRow> bodyRows = InspectComponent(body);
  const InspectorRow& gravity = Row(bodyRows, "useGravity");
  EXPECT_FALSE(gravity.editable);  // not tunable: shown, not edited
  EXPECT_EQ(gravity.range, "");
  EXPECT_EQ(gravity.value, "true");
}

TEST_F(FieldInspectorTest, AnEditOutsideTheRangeIsRefusedWithTheReasonAndTheFieldKept) {
  auto& zone = MakeObject("Slow").AddComponent<AIBrakeZone>();
  const FieldInfo& speed = BoundField(&AIBrakeZone::targetSpeed);
  // An empty string means the edit was taken. The refusals that follow quote the value now held,
  // 30, not the initial 50.
  EXPECT_EQ(EditField(zone, speed, "30"), "");
  EXPECT_FLOAT_EQ(zone.targetSpeed, 30);
  EXPECT_EQ(EditField(zone, speed, "500"), "500 is outside 1 to 200 km/h; kept 30");
  EXPECT_EQ(EditField(zone, speed, "slow"), "\"slow\" is not a number; kept 30");
  EXPECT_FLOAT_EQ(zone.targetSpeed, 30);
  EXPECT_EQ(Row(InspectComponent(zone), "targetSpeed").value, "30");
  // One bad component refuses the whole edit: both 2s are in range, yet 8,4,8 stays and only 30000
  // is named.
  EXPECT_EQ(EditField(zone, BoundField(&AIBrakeZone::size), "2,2,30000"),
            "30000 is outside 0 to 20000 m; kept 8,4,8");
}
}  // namespace
