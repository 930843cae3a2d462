/*
 * Turns requests to play clips into numbered back-end voices and tracks their positions frame by
 * frame. A source calls Place and then Start on the service, which issues the voice id and lists
 * the source; after that BeginFrame settles the holds and Advance moves, updates and ends its
 * voices until none is left and the source is unlisted. The list holds raw pointers, and a
 * source's service_ is set exactly while it is listed, so whichever side is destroyed first must
 * undo the link. Place has to run before a volume or pan is worked out, since both read the stored
 * placement.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/facades.h"
#include "platform/engine/log.h"

namespace {
AudioService& CurrentAudio() { return CurrentRuntime().Service<AudioService>(); }
// NaN passes through std::clamp unchanged, so it is turned into 0 first.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---------------------------------------------------------------- clips

AudioClipPtr AudioClip::Get(const std::string& name) { return CurrentAudio().clip(name); }
AudioClipPtr AudioClip::Create(const std::string& name, float length) {
  return CurrentAudio().AddClip(name, length);
}

void NullAudioBackend::Start(const AudioVoice& voice) {
  ++startedCount;
  const std::string name = voice.clip ? voice.clip->name : std::string();
  started.push_back(name);
  // Only the list of recent names is trimmed; startedCount and startsByClip go on counting every
  // start.
  if (started.size() > kKeep) started.pop_front();
  ++startsByClip[name];
  live[voice.id] = Live{voice, false};
}

// An id that is no longer live is ignored, here and in the three setters below.
void NullAudioBackend::SetPaused(uint64_t voiceId, bool paused) {
  if (auto it = live.find(voiceId); it != live.end()) it->second.paused = paused;
}
void NullAudioBackend::SetVolume(uint64_t voiceId, float volume) {
  if (auto it = live.find(voiceId); it != live.end()) it->second.voice.volume = volume;
}
void NullAudioBackend::SetPitch(uint64_t voiceId, float pitch) {
  if (auto it = live.find(voiceId); it != live.end()) it->second.voice.pitch = pitch;
}
void NullAudioBackend::SetPan(uint64_t voiceId, float pan) {
  if (auto it = live.find(voiceId); it != live.end()) it->second.voice.pan = pan;
}

// The pointers lead into `live`, so each holds only until its voice is stopped.
std::vector<const NullAudioBackend::Live*> NullAudioBackend::Playing(
    const std::string& clipName) const {
  std::vector<const Live*> out;
  for (const auto& [id, l] : live)
    if (l.voice.clip && l.voice.clip->name == clipName) out.push_back(&l);
  return out;
}

bool NullAudioBackend::Audible(const std::string& clipName) const {
  if (listenerPaused || listenerVolume <= 0) return false;
  for (const Live* l : Playing(clipName))
    if (!l->paused && l->voice.volume > 0) return true;
  return false;
}

long long NullAudioBackend::StartedCount(const std::string& clipName) const {
  auto it = startsByClip.find(clipName);
  return it == startsByClip.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- service

AudioService::AudioService() : backend_(std::make_unique<NullAudioBackend>()) {}

void InstallAudio(Runtime& rt) { rt.Service<AudioService>(); }

AudioService::~AudioService() {
  // Sources may outlive the service; with the link cleared, their destructors and Stop no longer
  // call into it.
  for (AudioSource* s : sources_) s->service_ = nullptr;
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
  // A null back end becomes the silent one, so backend_ can be used everywhere without a check.
  if (!backend) backend = std::make_unique<NullAudioBackend>();
  backend_ = std::move(backend);
  // A new back end knows nothing of the listener yet, so the current volume and pause are passed
  // on at once.
  backend_->SetListener(volume_, paused_);
}

AudioClipPtr AudioService::clip(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // The length is settled on the first request and then kept with the clip; a back end set later
  // does not change it.
  float length = backend_->ClipLength(name).value_or(kDefaultLength);
  return AddClip(name, length);
}

AudioClipPtr AudioService::AddClip(const std::string& name, float length) {
  if (std::isnan(length) || length < 0) length = 0;
  auto c = std::make_shared<const AudioClip>(name, length);
  // Replacing a name affects later lookups only: sources already holding the old clip keep it
  // alive through their shared pointer.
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
  // Sources that ignore the listener's pause keep playing: the back end is told per voice.
  for (AudioSource* s : sources_) ApplyHold(*s);
}

void AudioService::SetGameStopped(bool stopped) {
  if (stopped == gameStopped_) return;
  gameStopped_ = stopped;
  for (AudioSource* s : sources_) ApplyHold(*s);
}

void AudioService::SetBackground(bool background) {
  if (background == background_) return;
  background_ = background;
  for (AudioSource* s : sources_) ApplyHold(*s);
}

void AudioService::BeginFrame(Runtime& rt) {
  // Both holds are settled before time advances, so a source held from this frame on does not move
  // by this frame's time.
  SetBackground(rt.paused());
  SetGameStopped(rt.timeScale() <= 0);
  Advance(rt.unscaledDeltaTime());
}

bool AudioService::Held(const AudioSource& s) const {
  return background_ || (paused_ && !s.ignoreListenerPause) ||
         (gameStopped_ && s.pausesWithGame);
}

void AudioService::ApplyHold(AudioSource& s) {
  const bool held = Held(s);
  // held_ is what the back end was last told, so only a change is sent.
  if (held == s.held_) return;
  s.held_ = held;
  // A main voice under Pause() is already paused in the back end, and lifting the hold must not
  // resume it. One-shots have no pause of their own and simply follow the hold.
  if (s.main_.id && !s.paused_) backend_->SetPaused(s.main_.id, held);
  for (auto& o : s.oneShots_) backend_->SetPaused(o.id, held);
}

Transform* AudioService::listener() const {
  // Walked from the newest, so the listener enabled last wins and an older one takes over when it
  // is disabled.
  for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return &(*it)->transform();
  return finder_ ? finder_() : nullptr;
}

// Recomputes the source's gain and pan from scratch. With distances 4 and 80, a sound 8 metres
// away has gain 4/8 = 0.5; at blend 0.5 that becomes 1 + (0.5 - 1) * 0.5 = 0.75. A flat source, or
// one with no listener to be found, keeps gain 1 and pan 0.
void AudioService::Place(AudioSource& s) const {
  s.placement_ = {};
  const float blend = Clamp01(s.spatialBlend);
  if (blend <= 0) return;
  Transform* ears = listener();
  if (!ears) return;
  const Vector3 offset = s.transform().position() - ears->position();
  const float d = offset.magnitude();
  // The floors keep nearD above zero and farD beyond it, whatever the scene data says, so the
  // divisions below are defined.
  const float nearD = std::max(0.01f, s.minDistance);
  const float farD = std::max(nearD + 0.01f, s.maxDistance);
  // Inverse-distance roll-off, faded to nothing over the last quarter before the far limit.
  float gain = std::min(1.0f, nearD / std::max(d, 1e-3f));
  // With a far limit of 80 the fade starts at 60: at 70 metres the factor is (80 - 70) / 20 = 0.5.
  gain *= Clamp01((farD - d) / (0.25f * farD));
  float pan = 0;
  // At almost no distance the offset has no usable direction, so the pan stays centred.
  if (d > 1e-3f) pan = std::clamp(Vector3::Dot(offset / d, ears->right()), -1.0f, 1.0f);
  // Close by, a sound is all around: the pan narrows within the near distance.
  pan *= Clamp01(d / nearD);
  s.placement_.gain = 1 + (gain - 1) * blend;
  s.placement_.pan = pan * blend;
}

// Each value is compared with the one last sent, not with last frame's, so a slow drift still gets
// through once it adds up past the threshold. Needs a fresh Place.
void AudioService::Sync(AudioSource& s, AudioSource::Playing& p) {
  // Volume, pitch and mute are plain fields and the listener moves: pass changes on here.
  const float v = s.EffectiveVolume(p.volumeScale);
  if (std::abs(v - p.sentVolume) > 1e-4f) backend_->SetVolume(p.id, p.sentVolume = v);
  const float pitch = std::max(0.0f, s.pitch);
  if (std::abs(pitch - p.sentPitch) > 1e-4f) backend_->SetPitch(p.id, p.sentPitch = pitch);
  if (std::abs(s.placement_.pan - p.sentPan) > 1e-3f)
    backend_->SetPan(p.id, p.sentPan = s.placement_.pan);
}

uint64_t AudioService::Start(AudioSource& source, const AudioClipPtr& clip, float volume,
                             bool loop) {
  AudioVoice v{nextVoice_++, clip, volume, std::max(0.0f, source.pitch),
               source.placement_.pan, loop};
  backend_->Start(v);
  // The back end starts a voice running, so one begun during a hold is paused straight after.
  if (Held(source)) backend_->SetPaused(v.id, true);
  // An unlisted source gets no ApplyHold calls and its held_ may be stale. This must come before
  // List, which sets service_.
  if (source.service_ == nullptr) source.held_ = Held(source);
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
  if (seconds <= 0) return;
  // Sources drop out of the list as they fall silent: walk it from the back.
  for (size_t i = sources_.size(); i-- > 0;) {
    AudioSource* s = sources_[i];
    // ignoreListenerPause and pausesWithGame are plain fields that can change without a setter, so
    // the hold is checked again each time.
    ApplyHold(*s);
    if (Held(*s)) continue;
    // The step is in clip time: 0.5 seconds at pitch 2 moves 1 second through the clip, and pitch
    // 0 or less stays put.
    const float step = seconds * std::max(0.0f, s->pitch);
    Place(*s);
    if (s->main_.id) Sync(*s, s->main_);
    for (auto& o : s->oneShots_) Sync(*s, o);
    if (s->main_.id && !s->paused_) {
      const float length = s->main_.clip ? s->main_.clip->length : 0;
      s->main_.position += step;
      if (s->main_.position >= length) {
        // A 2-second loop reaching 2.2 goes on from 0.2, and fmod also covers a step longer than
        // the clip. A loop of zero length ends instead, as it has nothing to wrap by.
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
        // The next one-shot moves into slot k, so k stays as it is.
        s->oneShots_.erase(s->oneShots_.begin() + static_cast<long>(k));
      } else {
        ++k;
      }
    }
    // A paused main voice keeps its id, so its source stays listed.
    if (!s->main_.id && s->oneShots_.empty()) Unlist(s);
  }
}

int AudioService::voicesPlaying() const {
  int n = 0;
  // Paused and held voices count too.
  for (const AudioSource* s : sources_) n += (s->main_.id ? 1 : 0) + s->oneShotsPlaying();
  return n;
}

// ---------------------------------------------------------------- source

void AudioSource::Bind(MethodTable<AudioSource>& m) {
  m.Add("Play", &AudioSource::Play);
  m.Add("Stop", &AudioSource::Stop);
  m.Add("Pause", &AudioSource::Pause);
  m.Add("UnPause", &AudioSource::UnPause);
  // PlayOneShot is overloaded, so the table is given the one-argument wrapper, which plays at
  // scale 1.
  m.Add("PlayOneShot", &AudioSource::PlayOneShotByName);
  m.Field("volume", &AudioSource::volume);
  m.Field("pitch", &AudioSource::pitch);
  m.Field("loop", &AudioSource::loop);
  m.Field("mute", &AudioSource::mute);
  m.Field("playOnAwake", &AudioSource::playOnAwake);
  m.Field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
  m.Field("pausesWithGame", &AudioSource::pausesWithGame);
  m.Field("spatialBlend", &AudioSource::spatialBlend);
  m.Field("minDistance", &AudioSource::minDistance);
  m.Field("maxDistance", &AudioSource::maxDistance);
}

AudioSource::~AudioSource() {
  if (service_) service_->Unlist(this);
}

// The scale has no upper limit, so a one-shot can exceed 1. Volume 0.5, scale 1 and placement gain
// 0.75 give 0.375.
float AudioSource::EffectiveVolume(float scale) const {
  return mute ? 0.0f : Clamp01(volume) * std::max(0.0f, scale) * placement_.gain;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  if (!clip) return;
  auto& svc = runtime().Service<AudioService>();
  // Playing again restarts the main sound from the beginning; one-shots carry on.
  if (main_.id) svc.backend().Stop(main_.id);
  paused_ = false;
  svc.Place(*this);
  // The sent values are filled in with what Start passes to the back end, so the next Sync sends
  // only real changes.
  main_ = Playing{0, clip, 0, 1, EffectiveVolume(1), std::max(0.0f, pitch), placement_.pan};
  main_.id = svc.Start(*this, clip, main_.sentVolume, loop);
}

void AudioSource::Stop() {
  if (!main_.id) return;
  if (service_) service_->backend().Stop(main_.id);
  main_ = {};
  paused_ = false;
  // One-shots outlast Stop, and while any remain the source must stay listed for Advance to end
  // them.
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
  // Under a hold the voice stays paused; with paused_ now cleared, ApplyHold resumes it when the
  // hold lifts.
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
  svc.Place(*this);
  Playing o{0,           oneShot, 0, volumeScale, EffectiveVolume(volumeScale),
            std::max(0.0f, pitch), placement_.pan};
  o.id = svc.Start(*this, oneShot, o.sentVolume, false);
  oneShots_.push_back(o);
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  // An empty name gives a null clip, which ends in the error logged above.
  PlayOneShot(runtime().Service<AudioService>().clip(clipName), volumeScale);
}

void AudioSource::SetClip(const std::string& clipName) {
  // A sound already playing keeps its own clip; the new one is heard from the next Play.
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
  // Cleared before Stop so that Stop finds no one-shots and unlists the source. Stop returns early
  // without a main voice, hence the Unlist after it.
  oneShots_.clear();
  Stop();
  if (service_) service_->Unlist(this);
}

// ---------------------------------------------------------------- listener

float AudioListener::volume() { return CurrentAudio().volume(); }
void AudioListener::SetVolume(float v) { CurrentAudio().SetVolume(v); }
bool AudioListener::pause() { return CurrentAudio().paused(); }
void AudioListener::SetPause(bool paused) { CurrentAudio().SetPaused(paused); }

void AudioListener::OnEnable() { runtime().Service<AudioService>().listeners_.push_back(this); }
void AudioListener::OnDisable() {
  // Uses FindService and a null check, so a listener can be disabled when there is no audio
  // service.
  if (auto* svc = runtime().FindService<AudioService>()) std::erase(svc->listeners_, this);
}
