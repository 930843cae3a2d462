/*
 * Gives game code static calls that forward to whichever runtime is current, so callers need not
 * hold a Runtime reference. The structs keep no state of their own: clocks, preferences, the
 * random engine, screen settings and scenes are reached through the runtime, which each forwarding
 * call looks up afresh. Such calls throw std::logic_error when no runtime runs, while the few that
 * return constants work without one. The free functions at the end do the same for creating,
 * destroying and finding objects.
 */
#pragma once
// Static facades over the current runtime, named as the game's rules use them.
#include <string>
#include <vector>

#include "platform/engine/datetime.h"
#include "platform/engine/runtime.h"

// Throws when no runtime runs: a broken invariant of the caller, not a game failure.
Runtime& CurrentRuntime();

struct Time {
  static float deltaTime() { return CurrentRuntime().deltaTime(); }
  static float unscaledDeltaTime() { return CurrentRuntime().unscaledDeltaTime(); }
  // The cast to float coarsens long sessions: past 131072 seconds, about 36 hours, neighbouring
  // values are 1/64 second apart, so short gaps are better summed from deltaTime.
  static float time() { return static_cast<float>(CurrentRuntime().time()); }
  static float unscaledTime() { return static_cast<float>(CurrentRuntime().unscaledTime()); }
  static float realtimeSinceStartup() {
    return static_cast<float>(CurrentRuntime().realtimeSinceStartup());
  }
  static float fixedDeltaTime() { return CurrentRuntime().fixedDeltaTime(); }
  static void SetFixedDeltaTime(float dt) { CurrentRuntime().SetFixedDeltaTime(dt); }
  static float timeScale() { return CurrentRuntime().timeScale(); }
  static void SetTimeScale(float s) { CurrentRuntime().SetTimeScale(s); }
  static long long frameCount() { return CurrentRuntime().frameCount(); }
};

// A 0 from GetInt may be a stored zero or the default; HasKey tells the two apart.
struct Prefs {
  static int GetInt(const std::string& key, int def = 0) {
    return CurrentRuntime().store().GetInt(key, def);
  }
  static void SetInt(const std::string& key, int v) { CurrentRuntime().store().SetInt(key, v); }
  static float GetFloat(const std::string& key, float def = 0.0f) {
    return CurrentRuntime().store().GetFloat(key, def);
  }
  static void SetFloat(const std::string& key, float v) {
    CurrentRuntime().store().SetFloat(key, v);
  }
  static std::string GetString(const std::string& key, const std::string& def = "") {
    return CurrentRuntime().store().GetString(key, def);
  }
  static void SetString(const std::string& key, const std::string& v) {
    CurrentRuntime().store().SetString(key, v);
  }
  static bool HasKey(const std::string& key) { return CurrentRuntime().store().HasKey(key); }
  static void DeleteKey(const std::string& key) { CurrentRuntime().store().DeleteKey(key); }
};

// The argument types pick the overload: Range(0, 1) is the integer form and gives 0 every time,
// while Range(0.0f, 1.0f) gives fractions. Mixing an int with a float is ambiguous and does not
// compile.
struct Random {
  // [min, max) for integers; max is returned only when min == max.
  static int Range(int min, int max);
  // [min, max] for floats.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static Vector3 insideUnitSphere();
  // Reseeds the runtime's shared engine, so later draws by any other user of that engine change
  // too.
  static void InitState(uint32_t seed);
};

struct Application {
  static void Quit() { CurrentRuntime().Quit(); }
  static void OpenURL(const std::string& url) { CurrentRuntime().urlOpener().Open(url); }
  static std::string version() { return CurrentRuntime().version(); }
  static NetworkReachability internetReachability() { return CurrentRuntime().reachability(); }
  static int targetFrameRate() { return CurrentRuntime().targetFrameRate; }
  // Assigns a public field of the runtime directly; nothing is checked or applied at this point.
  static void SetTargetFrameRate(int fps) { CurrentRuntime().targetFrameRate = fps; }
};

struct Screen {
  static int width() { return CurrentRuntime().screenWidth(); }
  static int height() { return CurrentRuntime().screenHeight(); }
  static bool fullScreen() { return CurrentRuntime().fullScreen(); }
  static void SetFullScreen(bool on) { CurrentRuntime().SetFullScreen(on); }
  static void SetResolution(int w, int h, bool full) { CurrentRuntime().SetResolution(w, h, full); }
  static int sleepTimeout() { return CurrentRuntime().sleepTimeout; }
  static void SetSleepTimeout(int t) { CurrentRuntime().sleepTimeout = t; }
};
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct SystemInfo {
  static int systemMemorySize() { return CurrentRuntime().systemMemorySize(); }
  // This and operatingSystem are constants and need no runtime, unlike systemMemorySize.
  static std::string deviceModel() { return "Desktop"; }
  static std::string operatingSystem() { return "Linux"; }
};

struct QualitySettings {
  static int GetQualityLevel() { return CurrentRuntime().qualityLevel(); }
  // The unnamed second argument is accepted and ignored.
  static void SetQualityLevel(int level, bool = true) { CurrentRuntime().SetQualityLevel(level); }
  static std::vector<std::string> names() {
    return {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  }
};

struct SceneManager {
  static void LoadScene(int index) { CurrentRuntime().LoadScene(index); }
  static void LoadScene(const std::string& name) { CurrentRuntime().LoadScene(name); }
  static AsyncOperationPtr LoadSceneAsync(int index) {
    return CurrentRuntime().LoadSceneAsync(index);
  }
  static AsyncOperationPtr LoadSceneAsync(const std::string& name) {
    return CurrentRuntime().LoadSceneAsync(name);
  }
  static SceneInfo GetActiveScene() {
    auto& s = CurrentRuntime().activeScene();
    return SceneInfo{s.name, s.buildIndex};
  }
};

// Object helpers, as the game's rules call them.
inline GameObject& Instantiate(const PrefabRef& prefab, Vector3 position = {},
                               Quaternion rotation = {}, Transform* parent = nullptr) {
  // Yields a reference, whereas the overloads that copy an existing GameObject hand back the
  // runtime's pointer.
  return CurrentRuntime().Instantiate(prefab, position, rotation, parent);
}
inline GameObject* Instantiate(GameObject& original) {
  return CurrentRuntime().Instantiate(original);
}
inline GameObject* Instantiate(GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent = nullptr) {
  return CurrentRuntime().Instantiate(original, position, rotation, parent);
}
inline void Destroy(Object* object, float delay = 0.0f) {
  CurrentRuntime().Destroy(object, delay);
}
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0.0f) {
  // A ref that tests false is skipped before the runtime is looked up, so destroying through it
  // does nothing and cannot throw for want of a runtime. The raw pointer overload passes its
  // argument on unchecked.
  if (ref) CurrentRuntime().Destroy(ref.get(), delay);
}
inline void DontDestroyOnLoad(GameObject& object) { CurrentRuntime().DontDestroyOnLoad(object); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return CurrentRuntime().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return CurrentRuntime().FindObjectsOfType<T>(includeInactive);
}
// A scene's working T: the first enabled one on an active object.
template <class T>
T* FindEnabledObjectOfType() {
  // The search leaves out inactive objects but can still return disabled components, hence the
  // enabled() test. T needs an enabled() method: Behaviour has one, a plain Component does not.
  // The result is nullptr when none qualifies.
  for (T* c : FindObjectsOfType<T>())
    if (c->enabled()) return c;
  return nullptr;
}
