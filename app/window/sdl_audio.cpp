#include "app/window/sdl_audio.h"

#include "platform/engine/data_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

namespace window {
namespace {

// Brings a centred pan back to full gain: cos(45°) is about 0.707, times 1.414 gives 1.
constexpr float kSqrt2 = 1.41421356f;

// Forwards the runtime's voices to the device; the runtime owns it, the device outlives it.
class Backend : public AudioBackend {
 public:
  explicit Backend(SdlAudio& audio) : audio_(audio) {}
  ~Backend() override { audio_.StopAll(); }

  std::optional<float> ClipLength(const std::string& name) override {
    return audio_.LengthOf(name);
  }
  void Start(const AudioVoice& v) override {
    if (!v.clip) return;
    audio_.Start(v.id, audio_.SamplesFor(v.clip->name, v.loop), v.volume, v.pitch, v.pan,
                 v.loop);
  }
  void Stop(uint64_t id) override { audio_.Stop(id); }
  void SetPaused(uint64_t id, bool paused) override { audio_.SetPaused(id, paused); }
  void SetVolume(uint64_t id, float volume) override { audio_.SetVolume(id, volume); }
  void SetPitch(uint64_t id, float pitch) override { audio_.SetPitch(id, pitch); }
  void SetPan(uint64_t id, float pan) override { audio_.SetPan(id, pan); }
  void SetListener(float volume, bool paused) override { audio_.SetListener(volume, paused); }

 private:
  SdlAudio& audio_;
};

// A short tone, its pitch from the clip's name so different sounds sound different.
std::vector<float> Tone(const std::string& name, float seconds) {
  size_t h = std::hash<std::string>{}(name);
  // The remainder picks a semitone from 0 to 23 above 330 Hz: 12 gives 660 Hz, an octave up.
  float freq = 330.0f * std::pow(2.0f, static_cast<float>(h % 24) / 12.0f);
  size_t n = static_cast<size_t>(seconds * SdlAudio::kRate);
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / SdlAudio::kRate;
    // The second factor rises to 1 within 1/400 s, so the tone does not start with a click. The
    // first decays to about 4% by 0.18 s.
    float env = std::exp(-t * 18.0f) * std::min(1.0f, t * 400.0f);
    s[i] = 0.18f * env * std::sin(2 * Mathf::PI * freq * t);
  }
  return s;
}

}  // namespace

void SdlAudio::Open() {
  if (device_) return;
  // The table outlives Close, so opening again does not reread it.
  if (!clipsLoaded_) {
    std::vector<std::string> problems;
    clips_ = ClipTable::Load(DataPath(kClipTableFile), problems);
    for (const std::string& p : problems) SDL_Log("superhero: %s", p.c_str());
    clipsLoaded_ = true;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SDL_Log("superhero: no sound (%s)", SDL_GetError());
    return;
  }
  subsystemUp_ = true;
  if (!warmer_.joinable()) {
    // Recipes are copied into the list the thread owns, so it does not touch clips_ while running.
    std::vector<std::pair<std::string, synth::Recipe>> recipes;
    for (const std::string& name : clips_.names())
      if (!std::filesystem::exists(DataPath("audio/" + name + ".wav")))  // a file plays instead
        recipes.emplace_back(name, *clips_.Find(name));
    // Close leaves this true; without the reset, a thread started on reopening would stop at once.
    stopWarming_ = false;
    warmer_ = std::thread([this, recipes = std::move(recipes)] {
      for (const auto& [name, recipe] : recipes) {
        // Checked before each recipe, so the join in Close waits for one synthesis at most.
        if (stopWarming_) return;
        {
          std::lock_guard lock(mu_);
          if (cache_.count(name)) continue;
        }
        auto samples =
            std::make_shared<const std::vector<float>>(synth::Synthesize(recipe, name, kRate));
        std::lock_guard lock(mu_);
        cache_.emplace(name, std::move(samples));  // a sound made meanwhile by a player stays
      }
    });
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  // The final 0 allows no format changes: SDL converts for the hardware itself, and Mix can count
  // on stereo floats at kRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_Log("superhero: no sound (%s)", SDL_GetError());
    return;
  }
  // SDL opens a device paused; the callbacks start here.
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::Close() {
  stopWarming_ = true;
  if (warmer_.joinable()) warmer_.join();
  // Closed before mu_ is taken below: closing waits for a running callback, and that callback
  // needs mu_ to finish.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemUp_ = false;
  std::lock_guard lock(mu_);
  voices_.clear();
}

void SdlAudio::AttachTo(Runtime& rt) {
  if (!device_) return;  // the null back end stays: it records what would be heard
  rt.Service<AudioService>().SetBackend(std::make_unique<Backend>(*this));
}

void SdlAudio::Click() {
  if (!device_) return;
  // Each click gets a new key, so quick clicks overlap instead of replacing one another.
  Start(nextClick_++, SamplesFor("Click", false), 0.8f, 1, 0, false);
}

std::optional<float> SdlAudio::LengthOf(const std::string& clip) {
  if (std::filesystem::exists(DataPath("audio/" + clip + ".wav"))) {
    Samples s = SamplesFor(clip, false);
    if (s && !s->empty()) return static_cast<float>(s->size()) / kRate;
    return std::nullopt;
  }
  if (const synth::Recipe* r = clips_.Find(clip)) return synth::LengthOf(*r);
  return std::nullopt;
}

SdlAudio::Samples SdlAudio::SamplesFor(const std::string& clip, bool loop) {
  // A file or a recipe sounds the same looped or not; only the stand-in for an unknown name
  // differs (a looped one stays quiet rather than beep on and on).
  const std::string standIn = clip + (loop ? "#quiet" : "#tone");
  {
    std::lock_guard lock(mu_);
    if (auto it = cache_.find(clip); it != cache_.end()) return it->second;
    if (auto it = cache_.find(standIn); it != cache_.end()) return it->second;
  }
  // Made outside the lock, so the device's mixing never waits for the synthesizer.
  std::string key = clip;
  Samples s = Load(DataPath("audio/" + clip + ".wav"));
  if (!s) {
    if (const synth::Recipe* r = clips_.Find(clip)) {
      s = std::make_shared<const std::vector<float>>(synth::Synthesize(*r, clip, kRate));
    } else {
      SDL_Log("superhero: no sound for the clip \"%s\" in %s; a soft tone stands in",
              clip.c_str(), DataPath(kClipTableFile).c_str());
      s = std::make_shared<const std::vector<float>>(loop ? std::vector<float>{}
                                                          : Tone(clip, 0.18f));
      key = standIn;
    }
  }
  std::lock_guard lock(mu_);
  // If the warming thread stored this clip in the meantime, emplace keeps that entry and it is the
  // one returned.
  return cache_.emplace(key, s).first->second;
}

// Returns null for a missing or unreadable file, which sends SamplesFor on to the recipe. A failed
// conversion gives an empty vector instead, which Start ignores.
SdlAudio::Samples SdlAudio::Load(const std::string& path) {
  if (!std::filesystem::exists(path)) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    SDL_Log("superhero: cannot read %s (%s)", path.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_AudioCVT cvt;
  std::vector<float> out;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kRate) >= 0) {
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes with a
    // len_mult of 4 take 4000.
    std::vector<Uint8> work(static_cast<size_t>(len) * std::max(1, cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) == 0) {
      out.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
      std::memcpy(out.data(), work.data(), out.size() * sizeof(float));
    }
  }
  SDL_FreeWAV(buf);
  return std::make_shared<const std::vector<float>>(std::move(out));
}

void SdlAudio::Start(uint64_t key, Samples samples, float volume, float pitch, float pan,
                     bool loop) {
  if (!samples || samples->empty()) return;
  std::lock_guard lock(mu_);
  voices_[key] = Voice{std::move(samples), 0, volume, pitch, pan, loop, false};
}

void SdlAudio::Stop(uint64_t key) {
  std::lock_guard lock(mu_);
  // Mix may already have erased a voice that ran out, so an unknown key is normal here and in the
  // setters below.
  voices_.erase(key);
}

void SdlAudio::SetPaused(uint64_t key, bool paused) {
  std::lock_guard lock(mu_);
  if (auto it = voices_.find(key); it != voices_.end()) it->second.paused = paused;
}

void SdlAudio::SetVolume(uint64_t key, float volume) {
  std::lock_guard lock(mu_);
  if (auto it = voices_.find(key); it != voices_.end()) it->second.volume = volume;
}

void SdlAudio::SetPitch(uint64_t key, float pitch) {
  std::lock_guard lock(mu_);
  // Mix only steps forwards; a negative pitch would take the position below the first sample.
  if (auto it = voices_.find(key); it != voices_.end()) it->second.pitch = std::max(0.0f, pitch);
}

void SdlAudio::SetPan(uint64_t key, float pan) {
  std::lock_guard lock(mu_);
  // Mix maps -1 to 1 onto 0 to 90 degrees; beyond that a channel's gain would turn negative.
  if (auto it = voices_.find(key); it != voices_.end()) it->second.pan = std::clamp(pan, -1.0f, 1.0f);
}

void SdlAudio::SetListener(float volume, bool paused) {
  std::lock_guard lock(mu_);
  listenerVolume_ = volume;
  listenerPaused_ = paused;
}

void SdlAudio::StopAll() {
  std::lock_guard lock(mu_);
  // The UI's clicks are the window's own; the game's voices end with its runtime.
  for (auto it = voices_.begin(); it != voices_.end();)
    it = it->first >= (1ull << 62) ? std::next(it) : voices_.erase(it);
  // The next runtime starts at full volume and unpaused, whatever the last one set.
  listenerVolume_ = 1;
  listenerPaused_ = false;
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) {
  auto* out = reinterpret_cast<float*>(stream);
  // A frame is one float for each ear, 8 bytes: 8192 bytes make 1024 frames.
  int frames = len / static_cast<int>(2 * sizeof(float));
  // Mix adds to the buffer, so it must start as silence; with no voices it stays so.
  std::memset(stream, 0, static_cast<size_t>(len));
  static_cast<SdlAudio*>(self)->Mix(out, frames);
}

void SdlAudio::Mix(float* out, int frames) {
  std::lock_guard lock(mu_);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    bool ui = it->first >= (1ull << 62);
    // A paused voice keeps its position and resumes from there. The listener's pause does not hold
    // the UI's clicks.
    if (v.paused || (listenerPaused_ && !ui)) {
      ++it;
      continue;
    }
    const std::vector<float>& s = *v.samples;
    const double n = static_cast<double>(s.size());
    float gain = v.volume * (ui ? 1.0f : listenerVolume_);
    // Equal-power pan; gains glide from the last buffer's so moving sounds do not click.
    const float angle = (v.pan + 1) * 0.25f * Mathf::PI;
    // Pan 0 gives both sides the full gain; pan 1 gives the left 0 and the right 1.414 times the
    // gain.
    const float toL = gain * std::cos(angle) * kSqrt2, toR = gain * std::sin(angle) * kSqrt2;
    // A negative gain marks a voice not mixed before: it starts at its target instead of gliding
    // there.
    if (v.gainL < 0) v.gainL = toL, v.gainR = toR;
    const float stepL = (toL - v.gainL) / static_cast<float>(frames);
    const float stepR = (toR - v.gainR) / static_cast<float>(frames);
    bool done = false;
    for (int i = 0; i < frames; ++i) {
      if (v.position >= n) {
        if (!v.loop) {
          done = true;
          break;
        }
        // Keeps the overshoot, so the loop stays in time: 1000.5 in a clip of 1000 samples goes on
        // at 0.5.
        v.position = std::fmod(v.position, n);
      }
      // Linear interpolation between neighbours: pitch changes resample smoothly.
      const size_t p = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(p));
      // After the last sample a loop blends into its first, while a one-shot repeats the last.
      const size_t q = p + 1 < s.size() ? p + 1 : (v.loop ? 0 : p);
      // Position 2.25 gives three quarters of s[2] and one quarter of s[3].
      const float sample = s[p] + (s[q] - s[p]) * frac;
      v.gainL += stepL;
      v.gainR += stepR;
      out[2 * i] += sample * v.gainL;
      out[2 * i + 1] += sample * v.gainR;
      v.position += v.pitch;
    }
    // Set to the exact target, so rounding in the steps does not build up over buffers.
    v.gainL = toL;
    v.gainR = toR;
    it = done ? voices_.erase(it) : std::next(it);
  }
  // Voices add up: two at 0.8 make 1.6, which is cut to 1.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace window
