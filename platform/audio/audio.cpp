/*
 * Tracks which sounds are playing and how far each has got, while a replaceable back end makes
 * them heard. A source's play call gets a voice id from the service, which starts the voice in the
 * back end and lists the source; the per-frame step then moves positions, passes on volume changes
 * and ends finished clips. A source stays listed only while it has a main voice or a one-shot, and
 * both sides clear the link when either is destroyed. Two pauses are kept apart, the source's own
 * and the listener's, and a main voice moves only when neither holds it.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/engine/log.h"

namespace {
AudioService& CurrentAudio() { return CurrentRuntime().Service<AudioService>(); }
// NaN is caught first because std::clamp would hand it back unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---------------------------------------------------------------- clips

AudioClipPtr AudioClip::Get(const std::string& name) { return CurrentAudio().clip(name); }
AudioClipPtr AudioClip::Create(const std::string& name, float length) {
  return CurrentAudio().AddClip(name, length);
}

void NullAudioBackend::Start(const AudioVoice& voice) {
  ++startedCount;
  started.push_back(voice.clip ? voice.clip->name : std::string());
  if (started.size() > kKeep) started.pop_front();
}

// ---------------------------------------------------------------- service

AudioService::AudioService() : backend_(std::make_unique<NullAudioBackend>()) {}

void InstallAudio(Runtime& rt) { rt.Service<AudioService>(); }

AudioService::~AudioService() {
  // Sources may outlive the service; with the pointer cleared, their destructors and Stop() no
  // longer reach into it.
  for (AudioSource* s : sources_) s->service_ = nullptr;
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // A null argument falls back to the silent back end, so backend_ can be dereferenced without a
  // check.
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  backend_ = std::move(backend);
  backend_->SetListener(volume_, paused_);
}

AudioClipPtr AudioService::clip(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = clips_.find(name);
  // The first lookup fixes the clip, so later calls share one object and the back end is not asked
  // for its length again.
  if (it != clips_.end()) return it->second;
  float length = backend_->ClipLength(name).value_or(kDefaultLength);
  return AddClip(name, length);
}

AudioClipPtr AudioService::AddClip(const std::string& name, float length) {
  if (std::isnan(length) || length < 0) length = 0;
  auto c = std::make_shared<const AudioClip>(name, length);
  // Replacing a name changes later lookups only; sources already holding the old clip keep it and
  // its length.
  clips_[name] = c;
  return c;
}

void AudioService::SetVolume(float v) {
  volume_ = Clamp01(v);
  backend_->SetListener(volume_, paused_);
}

void AudioService::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  backend_->SetListener(volume_, paused_);
  // Sources that ignore the listener's pause keep playing: tell the back end per voice.
  for (AudioSource* s : sources_) {
    if (s->ignoreListenerPause) continue;
    // A source paused by its own Pause() is left out, so lifting the listener's pause does not
    // resume it.
    if (s->main_.id && !s->paused_) backend_->SetPaused(s->main_.id, paused);
    for (auto& o : s->oneShots_) backend_->SetPaused(o.id, paused);
  }
}

bool AudioService::Held(const AudioSource& s) const { return paused_ && !s.ignoreListenerPause; }

uint64_t AudioService::Start(AudioSource& source, const AudioClipPtr& clip, float volume,
                             bool loop) {
  // Ids count up from 1, which leaves 0 free to mean "no voice" in Playing.
  AudioVoice v{nextVoice_++, clip, volume, std::max(0.0f, source.pitch), loop};
  backend_->Start(v);
  // A voice begun during the listener's pause is started and held at once, so that lifting the
  // pause can resume it.
  if (Held(source)) backend_->SetPaused(v.id, true);
  List(source);
  return v.id;
}

void AudioService::List(AudioSource& source) {
  if (source.service_) return;
  source.service_ = this;
  sources_.push_back(&source);
}

void AudioService::Unlist(AudioSource* source) {
  source->service_ = nullptr;
  std::erase(sources_, source);
}

void AudioService::Advance(float seconds) {
  // A zero step also skips the volume sync below; changes go out with the next positive step.
  if (seconds <= 0) return;
  // Sources drop out of the list as they fall silent: walk it from the back.
  for (size_t i = sources_.size(); i-- > 0;) {
    AudioSource* s = sources_[i];
    if (Held(*s)) continue;
    // Clip time, not real time: 0.5 s at pitch 2 moves 1 s. Negative pitch counts as 0 and holds
    // the position.
    const float step = seconds * std::max(0.0f, s->pitch);
    // Volume and mute are plain fields: pass their changes on here.
    auto sync = [&](AudioSource::Playing& p) {
      float v = s->EffectiveVolume(p.volumeScale);
      if (v != p.sentVolume) backend_->SetVolume(p.id, p.sentVolume = v);
    };
    if (s->main_.id) sync(s->main_);
    for (auto& o : s->oneShots_) sync(o);
    if (s->main_.id && !s->paused_) {
      const float length = s->main_.clip ? s->main_.clip->length : 0;
      s->main_.position += step;
      if (s->main_.position >= length) {
        // The overshoot carries into the next loop: in a 2 s clip, 2.2 wraps to 0.2. A zero-length
        // clip ends even when looping, as fmod by 0 gives NaN.
        if (s->loop && length > 0) {
          s->main_.position = std::fmod(s->main_.position, length);
        } else {
          backend_->Stop(s->main_.id);
          s->main_ = {};
        }
      }
    }
    for (size_t k = 0; k < s->oneShots_.size();) {
      auto& o = s->oneShots_[k];
      o.position += step;
      if (o.position >= (o.clip ? o.clip->length : 0)) {
        backend_->Stop(o.id);
        // The next one-shot slides into slot k, so k stays put.
        s->oneShots_.erase(s->oneShots_.begin() + static_cast<long>(k));
      } else {
        ++k;
      }
    }
    if (!s->main_.id && s->oneShots_.empty()) Unlist(s);
  }
}

int AudioService::voicesPlaying() const {
  int n = 0;
  // Paused and held voices count too, since they still have an id.
  for (const AudioSource* s : sources_) n += (s->main_.id ? 1 : 0) + s->oneShotsPlaying();
  return n;
}

// ---------------------------------------------------------------- source

void AudioSource::Bind(MethodTable<AudioSource>& m) {
  m.Add("Play", &AudioSource::Play);
  m.Add("Stop", &AudioSource::Stop);
  m.Add("Pause", &AudioSource::Pause);
  m.Add("UnPause", &AudioSource::UnPause);
  m.Add("PlayOneShot", &AudioSource::PlayOneShotByName);
  m.Field("volume", &AudioSource::volume);
  m.Field("pitch", &AudioSource::pitch);
  m.Field("loop", &AudioSource::loop);
  m.Field("mute", &AudioSource::mute);
  m.Field("playOnAwake", &AudioSource::playOnAwake);
  m.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
}

AudioSource::~AudioSource() {
  if (service_) service_->Unlist(this);
}

float AudioSource::EffectiveVolume(float scale) const {
  // Only the source's volume is capped at 1; the scale is not, so volume 0.5 with scale 3 gives
  // 1.5.
  return mute ? 0.0f : Clamp01(volume) * std::max(0.0f, scale);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  // Without a clip, whatever is already playing goes on.
  if (!clip) return;
  auto& svc = runtime().Service<AudioService>();
  if (main_.id) svc.backend().Stop(main_.id);
  paused_ = false;
  // sentVolume matches what the voice starts with, so the next Advance() sends nothing unless the
  // volume has changed.
  main_ = Playing{0, clip, 0, 1, EffectiveVolume(1)};
  main_.id = svc.Start(*this, clip, main_.sentVolume, loop);
}

void AudioSource::Stop() {
  if (!main_.id) return;
  if (service_) service_->backend().Stop(main_.id);
  main_ = {};
  paused_ = false;
  // One-shots survive Stop(), and while any remain the source must stay listed for Advance() to
  // finish them.
  if (service_ && oneShots_.empty()) service_->Unlist(this);
}

void AudioSource::Pause() {
  if (!main_.id || paused_) return;
  paused_ = true;
  if (service_) service_->backend().SetPaused(main_.id, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Under the listener's pause only the flag is cleared; AudioService::SetPaused(false) then
  // resumes the voice.
  if (service_ && main_.id && !service_->Held(*this))
    service_->backend().SetPaused(main_.id, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!oneShot) {
    Debug::LogError("PlayOneShot was called with a null AudioClip.");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  auto& svc = runtime().Service<AudioService>();
  Playing o{0, oneShot, 0, volumeScale, EffectiveVolume(volumeScale)};
  o.id = svc.Start(*this, oneShot, o.sentVolume, false);
  oneShots_.push_back(o);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  // An empty name yields a null clip, which ends in the error log of the other overload.
  PlayOneShot(runtime().Service<AudioService>().clip(clipName), volumeScale);
}

void AudioSource::SetClip(const std::string& clipName) {
  clip = runtime().Service<AudioService>().clip(clipName);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAll(); }

void AudioSource::StopAll() {
  if (service_) {
    for (auto& o : oneShots_) service_->backend().Stop(o.id);
  }
  // Cleared before Stop() so that it finds no one-shots left and can unlist the source.
  oneShots_.clear();
  Stop();
  // Needed when only one-shots were playing: Stop() returns early without a main voice.
  if (service_) service_->Unlist(this);
}

// ---------------------------------------------------------------- listener

float AudioListener::volume() { return CurrentAudio().volume(); }
void AudioListener::SetVolume(float v) { CurrentAudio().SetVolume(v); }
bool AudioListener::pause() { return CurrentAudio().paused(); }
void AudioListener::SetPause(bool paused) { CurrentAudio().SetPaused(paused); }
