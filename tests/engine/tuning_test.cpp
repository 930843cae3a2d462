// Tunable fields: declared once with a unit and range, which every way of setting them by
// name keeps to, while values inside the range set exactly as any other field's.
#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
using TuningTest = RuntimeTest;

// Binds scalar, integer, vector and list members with ranges, plus one without, so the tests can
// compare how each is set.
class Tuned : public Behaviour {
 public:
  float speed = 4.5f;
  int lives = 3;
  Vector3 size{1, 1, 1};
  std::vector<float> layers{45, 36, 30};
  float free = 0;

  static void Bind(MethodTable<Tuned>& m) {
    m.Field("speed", &Tuned::speed, {Unit::MetresPerSecond, 0, 50});
    m.Field("lives", &Tuned::lives, {Unit::Count, 1, 9});
    // One range covers the whole vector but holds for each component: "1,101,1" is refused for its
    // 101 alone.
    m.Field("size", &Tuned::size, {Unit::Metres, 0, 100});
    m.Field("layers", &Tuned::layers, {Unit::None, 0, 1000});
    m.Field("free", &Tuned::free);
  }
};

TEST_F(TuningTest, SetsWithinTheRangeAndRefusesOutsideKeepingTheValue) {
  auto& t = MakeObject("T").AddComponent<Tuned>();
  const TypeInfo& type = t.type();
  struct Case {
    const char* field;
    const char* text;
    const char* refusal;  // nullptr: set
  } cases[] = {
      {"speed", "0", nullptr},
      {"speed", "50", nullptr},
      {"speed", "12.25", nullptr},
      {"speed", "50.5", "50.5 is outside 0 to 50 m/s"},
      {"speed", "-1", "-1 is outside 0 to 50 m/s"},
      {"speed", "nan", "is outside 0 to 50 m/s"},
      {"speed", "fast", "\"fast\" is not a number"},
      {"lives", "9", nullptr},
      {"lives", "0", "0 is outside 1 to 9"},
      {"lives", "2.5", "is not an integer"},
      {"size", "100,0,3", nullptr},
      {"size", "1,101,1", "101 is outside 0 to 100 m"},
      {"free", "-1e9", nullptr},  // not tunable: any number, as before
  };
  // The cases run in order on one object, so each accepted value is what a later refusal must
  // leave in place.
  for (const Case& c : cases) {
    const FieldInfo* f = type.FindField(c.field);
    ASSERT_NE(f, nullptr) << c.field;
    const FieldValue before = f->get(t);
    const std::string error = f->set(t, c.text);
    if (!c.refusal) {
      EXPECT_EQ(error, "") << c.field << " " << c.text;
      continue;
    }
    // Matching a part of the message lets a case such as "nan" leave the start of the text open.
    EXPECT_NE(error.find(c.refusal), std::string::npos) << c.field << " " << c.text << ": " << error;
    const FieldValue after = f->get(t);
    // All three value members are compared, so one check serves float, integer and vector fields.
    EXPECT_TRUE(after.f == before.f && after.i == before.i && after.v == before.v)
        << c.field << " " << c.text << " changed the field";
  }
  // These are the last accepted values: speed took 0, 50, then 12.25, and the four refusals after
  // it changed nothing.
  EXPECT_FLOAT_EQ(t.speed, 12.25f);
  EXPECT_EQ(t.lives, 9);
  EXPECT_EQ(t.size, Vector3(100, 0, 3));

  const FieldInfo* layers = type.FindField("layers");
  EXPECT_EQ(layers->setElement(t, 1, "0"), "");
  // An element is held to the same range as its list: 1001 is refused and element 2 stays 30,
  // while element 1 goes from 36 to 0.
  EXPECT_EQ(layers->setElement(t, 2, "1001"), "1001 is outside 0 to 1000");
  EXPECT_EQ(t.layers, (std::vector<float>{45, 0, 30}));
}

TEST_F(TuningTest, CodeFindsADeclarationByItsMember) {
  // The lookup takes a member pointer, so it needs neither an object nor the field's name as text.
  const FieldInfo& speed = BoundField(&Tuned::speed);
  EXPECT_EQ(speed.owner + "." + speed.name, "Tuned.speed");
  ASSERT_TRUE(speed.tuning.has_value());
  EXPECT_EQ(speed.tuning->unit, Unit::MetresPerSecond);
  EXPECT_EQ(speed.tuning->RangeText(), "0 to 50 m/s");
  // The whole flag is set for the int member and clear for the float list, in line with "2.5"
  // being refused for lives.
  EXPECT_TRUE(BoundField(&Tuned::lives).tuning->whole);
  EXPECT_FALSE(BoundField(&Tuned::layers).tuning->whole);
  EXPECT_FALSE(BoundField(&Tuned::free).tuning.has_value());
  EXPECT_EQ(BoundField(&Tuned::size).name, "size");
}
}  // namespace
