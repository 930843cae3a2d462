#pragma once
// Sound: clips by name, sources that play them, the listener's global volume and pause.
// Playback time runs on real time (audio goes on at time scale 0) and stops while the
// listener is paused or the app is in the background; gameplay sources (`pausesWithGame`)
// also hold while game time stands still. A source with a spatial blend is heard from where
// its object stands: quieter with distance and panned left or right of the listener. What is
// heard comes from an AudioBackend: the null one headless, the window plugs its own.
#include <functional>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/runtime.h"
#include "platform/engine/type_info.h"

class AudioClip {
 public:
  AudioClip(std::string name_, float length_) : name(std::move(name_)), length(length_) {}
  const std::string name;
  const float length;  // seconds

  // The clip of this name from the current runtime's library (see AudioService::clip).
  static std::shared_ptr<const AudioClip> Get(const std::string& name);
  // Adds (or replaces) a clip of known length in the current runtime's library.
  static std::shared_ptr<const AudioClip> Create(const std::string& name, float length);
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;
class AudioService;

// One sound being heard: a source's main clip or one of its one-shots.
struct AudioVoice {
  uint64_t id = 0;
  AudioClipPtr clip;
  float volume = 1;  // the source's volume times the one-shot scale (not the listener's)
  float pitch = 1;
  float pan = 0;  // -1 left .. 1 right
  bool loop = false;
};

// What makes the sound. Calls come from the frame-loop thread.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Length of a clip the back end can play, when it knows it (the window reads its files).
  virtual std::optional<float> ClipLength(const std::string& name) {
    (void)name;
    return std::nullopt;
  }
  virtual void Start(const AudioVoice& voice) = 0;
  virtual void Stop(uint64_t voiceId) = 0;
  virtual void SetPaused(uint64_t voiceId, bool paused) = 0;
  virtual void SetVolume(uint64_t voiceId, float volume) = 0;
  virtual void SetPitch(uint64_t voiceId, float pitch) {
    (void)voiceId;
    (void)pitch;
  }
  virtual void SetPan(uint64_t voiceId, float pan) {
    (void)voiceId;
    (void)pan;
  }
  virtual void SetListener(float volume, bool paused) = 0;
};

// Headless: nothing is heard; the clips started are kept (the last few) for tests and
// scripts, and the voices sounding now with what the back end was last told of each.
class NullAudioBackend : public AudioBackend {
 public:
  struct Live {
    AudioVoice voice;
    bool paused = false;
  };
  void Start(const AudioVoice& voice) override;
  void Stop(uint64_t voiceId) override { live.erase(voiceId); }
  void SetPaused(uint64_t voiceId, bool paused) override;
  void SetVolume(uint64_t voiceId, float volume) override;
  void SetPitch(uint64_t voiceId, float pitch) override;
  void SetPan(uint64_t voiceId, float pan) override;
  void SetListener(float volume, bool paused) override {
    listenerVolume = volume;
    listenerPaused = paused;
  }
  // The live voices of a clip (looped or not), in no particular order.
  std::vector<const Live*> Playing(const std::string& clipName) const;
  // Whether a voice of the clip sounds now: live, not held, and not silent.
  bool Audible(const std::string& clipName) const;
  long long StartedCount(const std::string& clipName) const;

  std::deque<std::string> started;  // clip names, oldest first
  long long startedCount = 0;
  std::unordered_map<std::string, long long> startsByClip;
  std::unordered_map<uint64_t, Live> live;
  float listenerVolume = 1;
  bool listenerPaused = false;
  static constexpr size_t kKeep = 256;
};

class AudioSource : public Behaviour {
 public:
  // Scene data.
  AudioClipPtr clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback rate; 0 holds the sound
  bool loop = false;
  bool mute = false;
  bool playOnAwake = true;
  bool ignoreListenerPause = false;  // menu sounds that play while the game is paused
  bool pausesWithGame = false;  // gameplay sounds: held while the game's time scale is 0
  // 0: heard the same everywhere (music, the interface); 1: from the object's position.
  float spatialBlend = 0;
  float minDistance = 4;   // metres within which a spatial sound is at full volume
  float maxDistance = 80;  // metres beyond which it is not heard

  static void Bind(MethodTable<AudioSource>& m);
  ~AudioSource() override;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // A sound on top of whatever plays; it does not change isPlaying.
  void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
  // The clip of this name becomes the source's clip (empty name: none).
  void SetClip(const std::string& clipName);

  bool isPlaying() const { return main_.id != 0 && !paused_; }
  float time() const { return main_.position; }
  int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioService;
  struct Playing {
    uint64_t id = 0;  // 0: nothing
    AudioClipPtr clip;
    float position = 0;
    float volumeScale = 1;
    float sentVolume = 1;  // what the back end was last told
    float sentPitch = 1;
    float sentPan = 0;
  };
  // Distance gain and pan from where the listener stands (1 and 0 when flat).
  struct Placement {
    float gain = 1, pan = 0;
  };
  void PlayOneShotByName(std::string clipName) { PlayOneShot(clipName); }
  float EffectiveVolume(float scale) const;
  void StopAll();
  Playing main_;
  std::vector<Playing> oneShots_;
  Placement placement_;
  bool paused_ = false;              // Pause(): held, resumes with UnPause()
  bool held_ = false;                // what the back end was told of the listener's or game's hold
  AudioService* service_ = nullptr;  // set while something plays
};

// The listener: the global volume and pause every source obeys, and the ears spatial sounds
// are heard from (the last enabled listener; without one, where the service's finder says).
// The switches are statics over the current runtime's AudioService.
class AudioListener : public Behaviour {
 public:
  static float volume();
  static void SetVolume(float v);  // clamped to 0..1
  static bool pause();
  static void SetPause(bool paused);

  void OnEnable() override;
  void OnDisable() override;
};

// Advances sound from the first frame on.
void InstallAudio(Runtime& rt);

class AudioService : public FrameService {
 public:
  AudioService();
  ~AudioService() override;
  void BeginFrame(Runtime& rt) override;

  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }
  NullAudioBackend* nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

  // The clip library. An unknown name gets the back end's length for it, else kDefaultLength
  // (there is no asset pipeline: every name in scene data stands for a real sound).
  AudioClipPtr clip(const std::string& name);
  AudioClipPtr AddClip(const std::string& name, float length);
  static constexpr float kDefaultLength = 1.0f;

  float volume() const { return volume_; }
  void SetVolume(float v);
  bool paused() const { return paused_; }
  void SetPaused(bool paused);
  // The game's clock stopped (time scale 0) and the app in the background: BeginFrame reads
  // them from the runtime; tests may set them.
  void SetGameStopped(bool stopped);
  void SetBackground(bool background);

  // Where the listener's ears are when no AudioListener is enabled (the game's main camera).
  void SetListenerFinder(std::function<Transform*()> finder) { finder_ = std::move(finder); }
  Transform* listener() const;

  // Advances every sound by `seconds` of real time (the BeginFrame hook does this).
  void Advance(float seconds);
  int voicesPlaying() const;

 private:
  friend class AudioSource;
  friend class AudioListener;
  uint64_t Start(AudioSource& source, const AudioClipPtr& clip, float volume, bool loop);
  void List(AudioSource& source);
  void Unlist(AudioSource* source);
  bool Held(const AudioSource& source) const;
  // Tells the back end of a change in what holds the source's voices.
  void ApplyHold(AudioSource& source);
  void Place(AudioSource& source) const;
  void Sync(AudioSource& source, AudioSource::Playing& p);

  std::unique_ptr<AudioBackend> backend_;
  std::unordered_map<std::string, AudioClipPtr> clips_;
  std::vector<AudioSource*> sources_;  // those with something playing; removed by the source
  uint64_t nextVoice_ = 1;
  std::vector<AudioListener*> listeners_;  // enabled, oldest first
  std::function<Transform*()> finder_;
  float volume_ = 1;
  bool paused_ = false;
  bool gameStopped_ = false;
  bool background_ = false;
};
