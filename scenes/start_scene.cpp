// Scene 0, the start screen: the company logo fades into the game logo, then the splash
// loads. The consent panel waits hidden under the logos.
#include "platform/animation/animator.h"
#include "platform/ui/ui.h"
#include "scenes/game_config.h"
#include "scenes/scene_builders.h"
#include "shell/scene_ids.h"
#include "shell/start_image_controller.h"

namespace scenes {

namespace {
constexpr const char* kPrivacyPolicy = "https://superhero-game.example/privacy-policy";

// Image and Button go on the same object and the caption on a child named "Text", so the whole
// button moves as one under its parent. The Button is returned so that the caller can attach the
// click handler.
Button& MakeButton(Runtime& rt, const char* name, const char* label, Transform* parent,
                   UiRect placement) {
  GameObject& go = rt.CreateObject(name, parent);
  go.AddComponent<UiRect>() = placement;
  go.AddComponent<Image>().sprite = "Button";
  auto& button = go.AddComponent<Button>();
  auto& caption = rt.CreateObject("Text", &go.transform()).AddComponent<Text>();
  caption.text = label;
  return button;
}
}  // namespace

// A start-up screen that stays up longer than this is a typing error, not a design.
constexpr float kMaxScreenSeconds = 60;

// Builds the objects first and the controller last, because the controller takes references to the
// two logos and the panel, and the buttons in turn take the controller as their click target.
void BuildStartScene(Runtime& rt) {
  BuildPersistentServices(rt);
  const GameConfig& config = GameConfig::Get();

  GameObject& canvas = rt.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();

  // The logo image, animated in and out by its triggers.
  GameObject& startimage = rt.CreateObject("startimage", &canvas.transform());
  startimage.AddComponent<UiRect>() = UiRect(0, 0, 1, 1);
  startimage.AddComponent<Image>().sprite =
      config.GetString("shell.start.companyLogoSprite", "CompanyLogo");
  startimage.AddComponent<Animator>();

  GameObject& gameLogo = rt.CreateObject("gameLogo", &canvas.transform());
  gameLogo.AddComponent<UiRect>() = UiRect::Corners(0.25f, 0.3f, 0.75f, 0.7f);
  // Kept in a local because the same name goes to two places, the Image here and the controller's
  // GameImg below; read once, the two cannot differ.
  std::string gameLogoSprite = config.GetString("shell.start.gameLogoSprite", "GameLogo");
  gameLogo.AddComponent<Image>().sprite = gameLogoSprite;
  // Starts inactive, so the company logo has the screen to itself at first. The controller holds a
  // reference to this object.
  gameLogo.SetActive(false);

  // The consent panel.
  GameObject& privacy = rt.CreateObject("PrivacyObj", &canvas.transform());
  privacy.AddComponent<UiRect>() = UiRect::Corners(0.1f, 0.15f, 0.9f, 0.85f);
  privacy.AddComponent<Image>().sprite = "Panel";
  auto& message = rt.CreateObject("ConsentText", &privacy.transform()).AddComponent<Text>();
  message.text =
      "We use your data to show you personalised ads. Read our privacy policy to learn more.";
  // The two buttons share one height band, 0.2 to 0.35, and are each 0.3 wide. This one runs from
  // 0.55 to 0.85 and the policy button from 0.15 to 0.45, which leaves 0.1 between them.
  Button& agree = MakeButton(rt, "AgreeBtn", "Agree", &privacy.transform(),
                             UiRect::Corners(0.55f, 0.2f, 0.85f, 0.35f));
  Button& policy = MakeButton(rt, "PrivacyBtn", "Privacy Policy", &privacy.transform(),
                              UiRect::Corners(0.15f, 0.2f, 0.45f, 0.35f));

  auto& controller = rt.CreateObject("StartImagecontroller").AddComponent<StartImagecontroller>();
  controller.startimage = Ref(&startimage);
  controller.PrivacyObj = Ref(&privacy);
  controller.gameLogo = Ref(&gameLogo);
  controller.GameImg = gameLogoSprite;
  controller.privacyPolicyUrl = config.GetUrl("links.privacyPolicy", kPrivacyPolicy);
  // The four timings share the range 0 to 60, and 0 is allowed, so a step can be configured to
  // take no time.
  controller.companyLogoSeconds =
      config.GetFloat("shell.start.companyLogoSeconds", 5, 0, kMaxScreenSeconds);
  controller.gameLogoDelaySeconds =
      config.GetFloat("shell.start.gameLogoDelaySeconds", 1, 0, kMaxScreenSeconds);
  controller.gameLogoSeconds =
      config.GetFloat("shell.start.gameLogoSeconds", 3, 0, kMaxScreenSeconds);
  controller.consentDelaySeconds =
      config.GetFloat("shell.start.consentDelaySeconds", 3, 0, kMaxScreenSeconds);

  // The string names the handler on the controller, not the button object, although both are
  // spelled alike here. Nothing ties the two at compile time, so a renamed handler needs the new
  // name here too.
  agree.onClick.AddPersistentListener(Ref<Component>(&controller), "AgreeBtn");
  policy.onClick.AddPersistentListener(Ref<Component>(&controller), "PrivacyBtn");
}

}  // namespace scenes
