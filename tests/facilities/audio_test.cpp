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
}  // namespace
