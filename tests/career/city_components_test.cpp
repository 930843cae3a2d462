// Components the career city carries, seen working in play.
#include "career/mission_objects.h"
#include "platform/kits/controllers/flying_controller.h"
#include "platform/kits/effects/fire_effect.h"
#include "tests/career/career_fixture.h"

namespace {

// The floating numbers shown under "HitPoints" (the hidden template aside).
std::vector<Text*> ShownHitNumbers(GameObject& hits) {
  std::vector<Text*> shown;
  for (Transform* c : hits.transform().children())
    if (c->gameObject().activeSelf())
      if (Text* t = c->gameObject().GetComponent<Text>()) shown.push_back(t);
  return shown;
}

}  // namespace

TEST_F(CareerTest, HosingTheFireShowsItsExtinguishedFigureWhereTheWaterHits) {
  Start(0);
  GameObject& hits = Obj("HitPoints");
  EXPECT_TRUE(ShownHitNumbers(hits).empty());
  FireEffect& fire = *FireEffect::instance.get();
  Place(fire.transform().position() + Vector3{12, 6, 0});
  Hero().GetComponent<FlyingController>()->TakeOff();
  Manager().Hosingtrue();
  StepSeconds(0.4);
  std::vector<Text*> shown = ShownHitNumbers(hits);
  ASSERT_EQ(shown.size(), 1u);  // one number per half second
  for (int i = 0; i < 60 && shown.size() < 2; ++i) {
    StepFrames(1);
    shown = ShownHitNumbers(hits);
  }
  ASSERT_EQ(shown.size(), 2u);
  // The later number reads the fire's extinguished figure and sits where the water hit (the
  // camera has moved a little since).
  EXPECT_GT(std::stof(shown.back()->text), 0);
  const Vector3 p = Camera::main()->WorldToScreenPoint(HoseEffect::lastHitPoint.get());
  const UiRect& r = *shown.back()->gameObject().GetComponent<UiRect>();
  EXPECT_NEAR(r.x + r.w / 2, p.x / Screen::width(), 0.05f);
  EXPECT_NEAR(r.y + r.h / 2, p.y / Screen::height(), 0.05f);
  // Each number fades after a second; none while the hose is off.
  Manager().Hosingfalse();
  StepSeconds(1.2);
  EXPECT_TRUE(ShownHitNumbers(hits).empty());
}
