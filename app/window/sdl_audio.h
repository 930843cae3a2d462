#pragma once
// What the game sounds like in the window: an SDL audio device mixing the game's voices. A
// clip plays data/audio/NAME.wav when that file exists, else the sound its recipe in
// data/audio/clips.json makes on the game's synthesizer; a name with neither is reported
// once and a soft tone stands in (loops stay quiet).
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/clip_table.h"

namespace window {

class SdlAudio {
 public:
  ~SdlAudio() { Close(); }
  // Opens the default device; without one the game stays silent (and says so once).
  void Open();
  void Close();
  bool open() const { return device_ != 0; }
  // Plugs a back end into the runtime's audio service (after each start or restart).
  void AttachTo(Runtime& rt);
  // The UI's click.
  void Click();
  // Clip names the table has no sound for, for the developer overlay.
  const std::set<std::string>& unknownClips() const { return clips_.unknown(); }
  // The clip's length in seconds when the window can play it.
  std::optional<float> LengthOf(const std::string& clip);

  // Called by the back end (the frame-loop thread).
  using Samples = std::shared_ptr<const std::vector<float>>;  // mono at kRate
  Samples SamplesFor(const std::string& clip, bool loop);
  void Start(uint64_t key, Samples samples, float volume, float pitch, float pan, bool loop);
  void Stop(uint64_t key);
  void SetPaused(uint64_t key, bool paused);
  void SetVolume(uint64_t key, float volume);
  void SetPitch(uint64_t key, float pitch);  // the voice is resampled at this rate
  void SetPan(uint64_t key, float pan);      // -1 left .. 1 right
  void SetListener(float volume, bool paused);
  void StopAll();

  static constexpr int kRate = 44100;

 private:
  struct Voice {
    Samples samples;
    double position = 0;
    float volume = 1, pitch = 1, pan = 0;
    bool loop = false, paused = false;
    float gainL = -1, gainR = -1;  // the gains mixed last; a change glides over one buffer
  };
  static void Callback(void* self, Uint8* stream, int len);
  void Mix(float* out, int frames);
  Samples Load(const std::string& path);

  SDL_AudioDeviceID device_ = 0;
  std::mutex mu_;
  std::map<uint64_t, Voice> voices_;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  std::map<std::string, Samples> cache_;
  ClipTable clips_;
  bool clipsLoaded_ = false;
  // Makes every sound of the table ahead of its first use, so nothing waits for the
  // synthesizer when a sound first plays (a music loop takes a few milliseconds).
  std::thread warmer_;
  std::atomic<bool> stopWarming_{false};
  uint64_t nextClick_ = 1ull << 62;
  bool subsystemUp_ = false;
};

}  // namespace window
