#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include "tests/support/runtime_fixture.h"

namespace {
using AudioTest = RuntimeTest;

TEST_F(AudioTest, SourcePlaysForItsClipLengthOnRealTime) {
  auto& source = MakeObject("Music").AddComponent<AudioSource>();
  source.clip = AudioClip::Create("Jingle", 0.5f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  // Game time stopped: sound goes on.
  Time::SetTimeScale(0);
  StepSeconds(0.45);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.45f, 0.02f);
  StepSeconds(0.1);
  EXPECT_FALSE(source.isPlaying());

  // A loop plays on; Stop ends it.
  source.loop = true;
  source.Play();
  StepSeconds(1.2);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_LT(source.time(), 0.5f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  auto* backend = rt().Service<AudioService>().nullBackend();
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->started, (std::deque<std::string>{"Jingle", "Jingle"}));
}

TEST_F(AudioTest, ListenerPauseHoldsSoundsAndVolumeClamps) {
  auto& source = MakeObject("Sfx").AddComponent<AudioSource>();
  auto& menu = MakeObject("Menu").AddComponent<AudioSource>();
  menu.ignoreListenerPause = true;
  source.clip = AudioClip::Create("Engine", 1.0f);
  source.Play();
  menu.PlayOneShot("Click");       // unknown names get the default length
  EXPECT_FALSE(menu.isPlaying());  // one-shots do not count
  EXPECT_EQ(menu.oneShotsPlaying(), 1);

  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  StepSeconds(2);
  EXPECT_TRUE(source.isPlaying());  // held, not ended
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  EXPECT_EQ(menu.oneShotsPlaying(), 0);  // ran out while the game was paused
  AudioListener::SetPause(false);
  StepSeconds(1.05);
  EXPECT_FALSE(source.isPlaying());

  AudioListener::SetVolume(1.7f);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
  AudioListener::SetVolume(-1);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AudioTest, InactiveSourcesDoNotPlayAndDeactivationStopsThem) {
  auto& source = MakeObject("Sfx").AddComponent<AudioSource>();
  source.clip = AudioClip::Create("Loop", 3.0f);
  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_TRUE(LogContains("Can not play a disabled audio source"));
  source.PlayOneShot(AudioClipPtr{});
  EXPECT_TRUE(LogContains("PlayOneShot was called with a null AudioClip."));
  // Back on with play-on-awake: it starts again.
  source.gameObject().SetActive(true);
  EXPECT_TRUE(source.isPlaying());
  Destroy(&source.gameObject());
  StepFrames(2);
  EXPECT_EQ(rt().Service<AudioService>().voicesPlaying(), 0);
}
}  // namespace

namespace {
// The window swaps in its own back end; a replaced service must not be ticked any more.
class CountingBackend : public AudioBackend {
 public:
  explicit CountingBackend(int* stops) : stops_(stops) {}
  std::optional<float> ClipLength(const std::string& name) override {
    return name == "Long" ? std::optional<float>(10) : std::nullopt;
  }
  void Start(const AudioVoice&) override {}
  void Stop(uint64_t) override { ++*stops_; }
  void SetPaused(uint64_t, bool) override {}
  void SetVolume(uint64_t, float) override {}
  void SetListener(float, bool) override {}

 private:
  int* stops_;
};

TEST_F(AudioTest, BackEndsAndServicesCanBeSwapped) {
  int stops = 0;
  rt().Service<AudioService>().SetBackend(std::make_unique<CountingBackend>(&stops));
  auto& source = MakeObject("Sfx").AddComponent<AudioSource>();
  source.SetClip("Long");  // the back end knows its length
  EXPECT_FLOAT_EQ(source.clip->length, 10.0f);
  source.PlayOneShot("Blip");
  StepSeconds(1.1);
  EXPECT_EQ(stops, 1);
  source.Stop();

  rt().SetService(std::make_unique<AudioService>());
  StepFrames(2);  // the old service's hook stays quiet
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}
TEST_F(AudioTest, SpatialSoundsFadeWithDistanceAndPanToTheirSideOfTheListener) {
  auto& ears = MakeObject("Ears").AddComponent<AudioListener>();  // at the origin, facing +z
  auto* heard = rt().Service<AudioService>().nullBackend();
  struct Case {
    const char* name;
    Vector3 at;
    float blend;
    float gain, pan;
  };
  // Full volume within 2 m, 2/d beyond, faded out over the last quarter before 40 m.
  const Case cases[] = {
      {"Right", {10, 0, 0}, 1, 0.2f, 1},       {"Left", {-4, 0, 0}, 1, 0.5f, -1},
      {"Ahead", {0, 0, 1}, 1, 1, 0},           {"Near", {1, 0, 0}, 1, 1, 0.5f},
      {"Far", {35, 0, 0}, 1, 2.0f / 35 * 0.5f, 1}, {"Beyond", {45, 0, 0}, 1, 0, 1},
      {"Flat", {10, 0, 0}, 0, 1, 0},           {"Half", {10, 0, 0}, 0.5f, 0.6f, 0.5f},
  };
  std::vector<AudioSource*> sources;
  for (const Case& c : cases) {
    GameObject& o = MakeObject(c.name);
    o.transform().SetPosition(c.at);
    auto& s = o.AddComponent<AudioSource>();
    s.spatialBlend = c.blend;
    s.minDistance = 2;
    s.maxDistance = 40;
    s.loop = true;
    s.clip = AudioClip::Create(std::string("Hum") + c.name, 1);
    s.Play();
    sources.push_back(&s);
  }
  StepFrames(1);
  for (size_t i = 0; i < sources.size(); ++i) {
    auto playing = heard->Playing(std::string("Hum") + cases[i].name);
    ASSERT_EQ(playing.size(), 1u) << cases[i].name;
    EXPECT_NEAR(playing[0]->voice.volume, cases[i].gain, 1e-3f) << cases[i].name;
    EXPECT_NEAR(playing[0]->voice.pan, cases[i].pan, 1e-3f) << cases[i].name;
  }
  // The listener turns round: what was on the right is on the left. Pitch follows the field.
  ears.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  sources[0]->pitch = 1.5f;
  StepFrames(1);
  EXPECT_NEAR(heard->Playing("HumRight")[0]->voice.pan, -1, 1e-3f);
  EXPECT_FLOAT_EQ(heard->Playing("HumRight")[0]->voice.pitch, 1.5f);
  // Without a listener of its own the service asks its finder; without either, all is flat.
  ears.set_enabled(false);
  rt().Service<AudioService>().SetListenerFinder([] { return nullptr; });
  StepFrames(1);
  EXPECT_NEAR(heard->Playing("HumRight")[0]->voice.volume, 1, 1e-3f);
  EXPECT_NEAR(heard->Playing("HumRight")[0]->voice.pan, 0, 1e-3f);
}

TEST_F(AudioTest, GameplaySoundsHoldWithTheGameAndEverySoundInTheBackground) {
  auto* heard = rt().Service<AudioService>().nullBackend();
  auto& engine = MakeObject("Car").AddComponent<AudioSource>();
  engine.pausesWithGame = true;
  engine.loop = true;
  engine.clip = AudioClip::Create("Engine", 1);
  engine.Play();
  auto& music = MakeObject("Menu").AddComponent<AudioSource>();
  music.loop = true;
  music.clip = AudioClip::Create("Music", 8);
  music.Play();
  StepSeconds(0.5);

  Time::SetTimeScale(0);  // the pause panel
  StepSeconds(0.5);
  EXPECT_FALSE(heard->Audible("Engine"));
  EXPECT_NEAR(engine.time(), 0.5f, 0.03f) << "held, not advanced";
  EXPECT_TRUE(heard->Audible("Music"));
  // A sound started while the game is stopped starts held.
  engine.PlayOneShot("Horn");
  EXPECT_FALSE(heard->Audible("Horn"));
  Time::SetTimeScale(1);
  StepFrames(1);
  EXPECT_TRUE(heard->Audible("Engine"));
  EXPECT_TRUE(heard->Audible("Horn"));

  rt().SetPaused(true);  // the app in the background: nothing sounds
  StepSeconds(0.5);
  EXPECT_FALSE(heard->Audible("Engine"));
  EXPECT_FALSE(heard->Audible("Music"));
  rt().SetPaused(false);
  StepFrames(1);
  EXPECT_TRUE(heard->Audible("Music"));

  // The settings' volume reaches the back end; at zero nothing is heard.
  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(heard->listenerVolume, 0.25f);
  AudioListener::SetVolume(0);
  EXPECT_FALSE(heard->Audible("Music"));
}
}  // namespace
