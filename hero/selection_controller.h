#pragma once
// The hero screen of the selection scene: the player dresses the hero (skin, mask, hat)
// before a career or fight level, buys items with coins or unlocks them with a rewarded
// video, and confirms. The choice lives in run statics for the rest of the run.
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"

class InputField;
class Text;

class SelectionController : public Behaviour {
 public:
  static inline RunStatic<Ref<SelectionController>> instance{"SelectionController.instance"};
  // The item last shown or chosen per category (indices, despite the names).
  static inline RunStatic<int> checkPlayerSkinCost{"SelectionController.checkPlayerSkinCost", 0};
  static inline RunStatic<int> checkPlayerGlassesCost{"SelectionController.checkPlayerGlassesCost",
                                                      0};
  static inline RunStatic<int> checkPlayerHatCost{"SelectionController.checkPlayerHatCost", 0};
  // The skin confirmed with the select button; the fight modes award skins from it.
  static inline RunStatic<int> checkCurrentSelectedSkin{
      "SelectionController.checkCurrentSelectedSkin", 0};
  // A selection was confirmed: the screen re-applies the stored look when it opens again.
  static inline RunStatic<bool> selectedCheck{"SelectionController.selectedCheck", false};

  // Categories, as cameraPosition numbers them.
  static constexpr int kSkins = 0, kMasks = 1, kHats = 2;

  // ---- Scene data ----
  std::vector<std::string> PlayerTextures;   // skin textures, index = skin number
  std::vector<Ref<GameObject>> glassesList;  // masks on the hero model
  std::vector<Ref<GameObject>> hatList;      // hats on the hero model
  std::vector<int> playerTexturesCost;       // coin prices; entry 0 is 0
  std::vector<int> playerGlassesCost;
  std::vector<int> playerHatCost;
  // Per item button, an object whose animator holds the pose shown while it is browsed.
  std::vector<Ref<GameObject>> anims;
  MaterialPtr PlayerMesh;      // the hero's body material
  Ref<GameObject> player;      // the hero model
  Ref<GameObject> mainCamera;  // free-look camera rig
  Ref<GameObject> cameraPivot;
  Ref<GameObject> mCam;      // the camera that moves between the category views
  std::vector<Vector3> pos;  // camera view per category (local position)
  std::vector<Vector3> rot;  // camera view per category (local Euler angles, degrees)
  Ref<Text> showMesssage;
  Ref<Text> playerTexturesPrizeText;
  Ref<Text> coinsText;
  Ref<Text> gemsText;
  Ref<Text> NameText;
  Ref<InputField> playerName;
  Ref<GameObject> selectBtn;
  Ref<GameObject> buyPanel;
  Ref<GameObject> rewardedVideoBtn;
  Ref<GameObject> loadingPanel;
  Ref<GameObject> dialogaward;
  std::vector<Ref<GameObject>> rewardLoadingImages;
  AudioClipPtr buttonSound;  // click clip, played once through this object's audio source
  float camMoveSeconds = 1.0f;

  // ---- Working state ----
  int cameraPosition = kSkins;
  int skinIndex = 0;
  int glassesIndex = 0;
  int hatIndex = 0;

  static void Bind(MethodTable<SelectionController>& m);

  void OnEnable() override;
  void Start() override;

  // Category buttons.
  void skins();
  void glasses();
  void hats();
  // Item button k of the current category.
  void changeIndex(int k);
  void changePlayerTexture(int v);
  void changePlayerGlasses(int v);
  void changePlayerHats(int v);
  void buyButton();
  void closeBuyPanel();
  void ShowRewardedVideo();
  void rewardedVideo();
  void WatchAdCoins();
  void AddCoins(int c);
  void selectButton();
  void SuperHeroName();
  void defaultTextures();
  void loadingScene();
  void loadLevel();
  void selectionBack();
  void rewardedVideoButton();
  void ClickSound();
  void checkLoadingImages(bool on);

  // Re-checks of the model against what is owned, when a category is chosen.
  void checkPlayerTexture();
  void checkPlayerGlasses();
  void checkPlayerHats();
  // The stored look by the equipped-look rule, when the screen opens after a confirmation.
  void setPlayerTexture();
  void setPlayerGlasses();
  void setPlayerHats();
  void movingCam();

  // Why a category's price list cannot be used for `count` items ("" when it can): entry 0
  // must be 0 (item 0 is free) and every other price above the item's own index, since a
  // stored value equal to the index means owned.
  static std::string PriceListProblem(const std::vector<int>& prices, int count);

  // The price list and browsed index of a category.
  const std::vector<int>& Prices(int category) const;
  static int BrowsedIndex(int category);
  static const char* Prefix(int category);

 private:
  void Category(int c);
  void PutSkin(int v);
  void ShowPrice(int price);
  // Select button or buy panel for item v of the category, and its price.
  void ShowItemState(int category, int v);
  int PriceOf(int category, int index) const;
  // Marks item i of the category owned and shows it as the bought look.
  void Unlocked(int category, int i);
  void ShowMessage(const std::string& text);
};
