#include "app/window/window_app.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "app/runner/game_host.h"
#include "app/runner/runner_main.h"
#include "app/runner/scene_probe.h"
#include "app/runner/script.h"
#include "app/window/ad_overlay.h"
#include "app/window/dev_overlay.h"
#include "app/window/gl.h"
#include "app/window/help_overlay.h"
#include "app/window/input_bridge.h"
#include "app/window/sanitizer_support.h"
#include "app/window/screen_painter.h"
#include "app/window/screenshot.h"
#include "app/window/sdl_audio.h"
#include "app/window/sprite_table.h"
#include "app/window/ui_input.h"
#include "app/window/ui_layout.h"
#include "app/window/ui_painter.h"
#include "app/window/ui_theme.h"
#include "app/window/world_renderer.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/window/browser_page.h"
#endif
#include "platform/audio/audio.h"
#include "platform/engine/data_files.h"
#include "platform/sdk/ads/ad_network_simulation.h"
#include "platform/ui/gui.h"

namespace window {
namespace {

// Opens links in the desktop's browser; only web and mail links, so a link from a
// configuration file cannot start some other program.
class DesktopUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override {
    auto starts = [&](const char* p) { return url.rfind(p, 0) == 0; };
    if (!starts("https://") && !starts("http://") && !starts("mailto:")) {
      Debug::LogWarning("window: not opening \"" + url + "\": only web and mail links open");
      return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
      Debug::LogWarning("window: cannot open " + url + ": " + SDL_GetError());
  }
};

int PlayHeadless(const runner::CommandLine& line, std::ostream& out, std::ostream& err) {
  runner::Script script;
  if (!runner::LoadScript(runner::DemoScriptPath(), script, err)) return runner::kBadScript;
  return runner::RunScript(script, line.host, out, err);
}

class Session {
 public:
  // `script`: the lines that drive the window, or none when it is played by hand.
  Session(const runner::CommandLine& line, const WindowOptions& options,
          std::optional<runner::Script> script, std::ostream& out, std::ostream& err)
      : line_(line), options_(options), script_(std::move(script)), out_(out), err_(err) {
    // Pictures come out the same on every machine on the virtual clock.
    virtualClock_ = screenshotMode() || (script_ && UsesScreenshots(*script_));
  }
  ~Session() { Close(); }

  // 0 when the window is up; -1 when there is no display; else an exit code.
  int Open();
  int Play();
  const std::string& noDisplayReason() const { return noDisplayReason_; }

 private:
  void Close();
  bool screenshotMode() const { return !options_.screenshot.empty(); }
  static bool UsesScreenshots(const runner::Script& script);
  // Everything a fresh runtime needs from the window (after start and every restart).
  void AttachRuntime(Runtime& r);
  // One frame for the host: the window's events, the game's frame, the picture.
  bool FrameHook(runner::GameHost& host);
  // Plays the script, the hand-played game or the screenshot; returns the exit status.
  int Drive();
  // Draws the current frame and writes it to `path` as a PNG.
  bool Shoot(const std::string& path, std::string& error);
  void HandleEvent(const SDL_Event& e);
  void FlushMotion();
  void PointerDown(float x, float y, const SDL_MouseButtonEvent& e);
  void PointerUp(float x, float y, const SDL_MouseButtonEvent& e);
  // A press or release at a window point by the left button or a finger, on the ads, OnGUI's
  // buttons and the canvases in turn; PressUi says whether one took it (else it is the game's).
  bool PressUi(float x, float y, long long pointer);
  void ReleaseUi(float x, float y, long long pointer);
  void HandleFinger(const SDL_TouchFingerEvent& e);
  void ReleaseFingers();
  // The window's size changed: the game's screen follows.
  void Resized();
  // The app goes to the background (minimised, the page hidden) and comes back, as on a phone.
  void SetBackground(bool background);
#ifdef __EMSCRIPTEN__
  // One animation frame of the browser's loop.
  void BrowserFrame();
  // The browser tests' questions: "ui NAME" the window point at the middle of that active
  // UI object, "pref KEY" a stored value, "scene" the active scene, "position NAME" an
  // object's place in the world, "held NAME" whether its touch control is held (a stick's
  // value), "fps" the last frame's rate, "pressed" the presses so far and what the last went
  // to, "ad" whether a full-screen ad (or the ad's loading panel) covers the screen, "field
  // TYPE.FIELD" a flag or number field, "paused" whether the app is in the background,
  // "screen" the game's screen size.
  std::string Probe(const std::string& kind, const std::string& name);
#endif
  void Draw();
  void Restart();
  Runtime& rt() { return host_->runtime(); }

  runner::CommandLine line_;
  WindowOptions options_;
  std::optional<runner::Script> script_;
  std::shared_ptr<runner::ScriptLog> log_ = std::make_shared<runner::ScriptLog>();
  bool virtualClock_ = false;
  std::ostream& out_;
  std::ostream& err_;

  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  bool sdlUp_ = false, imguiUp_ = false, vsync_ = false;
  int width_ = 0, height_ = 0;  // window points: the game's screen
  UiLook look_;

  std::unique_ptr<runner::GameHost> ownedHost_;
  runner::GameHost* host_ = nullptr;
  std::unique_ptr<WorldRenderer> world_;
  SdlAudio audio_;
  InputBridge input_;
  UiInput ui_;
  AdOverlay ads_;
  DevOverlay dev_;
  HelpOverlay help_;
  bool quit_ = false;
  // The pointer's last motion, handed to the UI once per batch of events.
  bool motionPending_ = false;
  float motionX_ = 0, motionY_ = 0;
  // The fingers down: each has the lowest number free when it touched, as a phone counts
  // them, and whether it touched the game itself (not the UI).
  struct Finger {
    int number = 0;
    bool onGame = false;
  };
  std::map<SDL_FingerID, Finger> fingers_;
  // The presses so far and what the last one went to ("ad", "gui TEXT", a UI object's name,
  // "game"): the browser tests see where each of their taps landed.
  long long presses_ = 0;
  std::string lastPress_;
#ifdef __EMSCRIPTEN__
  BrowserPage page_;
#endif
  double lastFrameSeconds_ = 0;
  std::chrono::steady_clock::time_point lastFrame_, lastDraw_;
  bool drawn_ = false;
  std::string noDisplayReason_;
  std::string driver_;
};

int Session::Open() {
  // Without a display named, SDL's probing only prints the wayland library's complaints;
  // SDL_VIDEODRIVER still picks a driver by hand (a console, say).
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    noDisplayReason_ = "no display to open a window on";
    return -1;
  }
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    noDisplayReason_ = SDL_GetError();
    return -1;
  }
  sdlUp_ = true;
  // SDL falls back to drivers that show nothing; those mean there is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
    noDisplayReason_ = "no display to open a window on";
    return -1;
  }
  driver_ = name;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);  // WebGL2
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Superhero", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options_.width, options_.height, flags);
  if (!window_) {
    noDisplayReason_ = SDL_GetError();
    return -1;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    noDisplayReason_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return -1;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  KeepGlDriverLoaded();
  // Screenshots run as fast as they can draw; players get the display's pace.
#ifdef __EMSCRIPTEN__
  vsync_ = true;  // the browser's animation frames pace the loop
#else
  vsync_ = !virtualClock_ && SDL_GL_SetSwapInterval(1) == 0;
  if (virtualClock_) SDL_GL_SetSwapInterval(0);
#endif
  SDL_GetWindowSize(window_, &width_, &height_);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written next to the game
  ImGui::StyleColorsDark();
  // The overlays (F1, F3) in the game's palette: rounded, navy, gold accents.
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 10;
  style.FrameRounding = 6;
  style.GrabRounding = 6;
  style.ChildRounding = 6;
  style.WindowBorderSize = 1;
  ImVec4* colors = style.Colors;
  colors[ImGuiCol_WindowBg] = ImVec4(0.09f, 0.11f, 0.23f, 0.94f);
  colors[ImGuiCol_ChildBg] = ImVec4(0.06f, 0.07f, 0.16f, 0.6f);
  colors[ImGuiCol_Border] = ImVec4(0.44f, 0.53f, 0.84f, 0.6f);
  colors[ImGuiCol_TitleBg] = ImVec4(0.14f, 0.2f, 0.42f, 1);
  colors[ImGuiCol_TitleBgActive] = ImVec4(0.17f, 0.25f, 0.55f, 1);
  colors[ImGuiCol_Header] = ImVec4(0.2f, 0.3f, 0.62f, 0.6f);
  colors[ImGuiCol_HeaderHovered] = ImVec4(0.26f, 0.4f, 0.8f, 0.8f);
  colors[ImGuiCol_CheckMark] = ImVec4(1.0f, 0.83f, 0.36f, 1);
  colors[ImGuiCol_FrameBg] = ImVec4(0.12f, 0.16f, 0.34f, 1);
  look_.Load(err_);
  ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
  ImGui_ImplOpenGL3_Init(kImGuiGlslVersion);
  imguiUp_ = true;

  std::string error;
  world_ = WorldRenderer::Create(error);
  if (!world_) {
    err_ << "superhero: the window cannot draw the world: " << error << std::endl;
    return runner::kFailed;
  }
  // On the virtual clock the sound stays null, so clips last what they last headless.
  if (!virtualClock_) audio_.Open();
  return 0;
}

void Session::Close() {
  ownedHost_.reset();
  host_ = nullptr;
  world_.reset();
  audio_.Close();
  if (imguiUp_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    imguiUp_ = false;
  }
  if (gl_) SDL_GL_DeleteContext(gl_);
  gl_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlUp_) SDL_Quit();
  sdlUp_ = false;
}

bool Session::UsesScreenshots(const runner::Script& script) {
  for (const runner::ScriptLine& l : script.lines)
    if (!l.words.empty() && l.words[0] == "screenshot") return true;
  return false;
}

void Session::AttachRuntime(Runtime& r) {
  r.SetResolution(width_, height_, options_.fullscreen);
  if (!virtualClock_) r.SetUrlOpener(std::make_unique<DesktopUrlOpener>());
  audio_.AttachTo(r);
  input_.Attach(r);
  input_.SetWindowSize(width_, height_);
  ui_.Forget();
  dev_.Forget();
}

void Session::Restart() {
  host_->Restart();  // the host's start hook attaches the new runtime
  out_ << "superhero: restarted" << std::endl;
}

bool Session::FrameHook(runner::GameHost& host) {
  using clock = std::chrono::steady_clock;
  host_ = &host;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  FlushMotion();
  if (quit_) return false;
  if (!virtualClock_) input_.BeforeFrame();
  host.PlayFrame();
  // The game quit, as on a phone; a script plays on as the headless runner does.
  if (!script_ && rt().quitRequested()) {
    quit_ = true;
    return false;
  }
  auto now = clock::now();
  // On the virtual clock the game plays as fast as headless: the picture is drawn now and
  // then for whoever watches, and in full for each screenshot.
  bool draw = !virtualClock_ || (script_ && (!drawn_ || now - lastDraw_ > std::chrono::milliseconds(100)));
  if (draw) {
    Draw();
    SDL_GL_SwapWindow(window_);
    lastDraw_ = now;
    drawn_ = true;
  }
  now = clock::now();
  lastFrameSeconds_ = std::chrono::duration<double>(now - lastFrame_).count();
  if (!virtualClock_ && !vsync_) {
    // No vsync (some drivers, virtual displays): keep to the game's frame rate anyway.
    int fps = rt().targetFrameRate > 0 ? rt().targetFrameRate : 60;
    double wait = 1.0 / fps - lastFrameSeconds_;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    now = clock::now();
    lastFrameSeconds_ = std::chrono::duration<double>(now - lastFrame_).count();
  }
  lastFrame_ = now;
  return true;
}

bool Session::Shoot(const std::string& path, std::string& error) {
  Draw();
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  error = WriteScreenshot(path, dw, dh);
  SDL_GL_SwapWindow(window_);
  if (!error.empty()) return false;
  out_ << "superhero: wrote " << path << " (" << dw << "x" << dh << ") at " << rt().unscaledTime()
       << " s in scene \"" << rt().activeScene().name << "\"" << std::endl;
  return true;
}

int Session::Play() {
  runner::HostOptions host = line_.host;
  host.realClock = !virtualClock_;
  host.runtimeStarted = [this](Runtime& r) { AttachRuntime(r); };
  host.frame = [this](runner::GameHost& h) { return FrameHook(h); };
  host.screenshot = [this](const std::string& path, std::string& error) {
    return Shoot(path, error);
  };
  if (script_) host.logSinks.push_back(log_);
  try {
    ownedHost_ = std::make_unique<runner::GameHost>(std::move(host));
  } catch (const runner::HostError& e) {
    err_ << "superhero: " << e.what() << std::endl;
    // A player who started the game from a launcher sees no terminal: say it in the window.
    if (!screenshotMode())
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Superhero", e.what(), window_);
    return runner::kBadScript;
  }
  host_ = ownedHost_.get();
  dev_.SetAlways(options_.overlay);
  ui_.onClick = [this](Button&) { audio_.Click(); };
  lastFrame_ = std::chrono::steady_clock::now();

  int rc = Drive();
  // Quitting never hides lost progress: values the profile could not save are said so.
  if (size_t unsaved = host_->FlushProfile(); unsaved > 0) {
    err_ << "superhero: " << unsaved << " value(s) could not be saved to the profile "
         << host_->profileDescription() << std::endl;
    if (rc == runner::kPassed) rc = runner::kUnsaved;
  }
  return rc;
}

int Session::Drive() {
  if (script_) {
    out_ << "superhero: playing " << script_->file << " in a window (" << driver_ << ", "
         << width_ << "x" << height_ << ")" << std::endl;
    runner::ScriptRunner runner(*host_, log_, out_, err_, line_.controls);
    int rc = runner.Run(*script_);
    if (rc != runner::kPassed || !screenshotMode()) return rc;
  } else if (!screenshotMode()) {
    out_ << "superhero: playing in a window (" << driver_ << ", " << width_ << "x" << height_
         << "); F1 shows the keys" << std::endl;
#ifdef __EMSCRIPTEN__
    page_.WatchProfile(host_->profileDescription());
    page_.SetProbe([this](const std::string& kind, const std::string& name) { return Probe(kind, name); });
    page_.OnVisibility([this](bool hidden) {
      if (hidden) {
        ReleaseFingers();
        input_.ReleaseAll();
      }
      SetBackground(hidden);
      if (hidden) {
        host_->FlushProfile();
        page_.PersistNow();
      }
    });
    // The browser owns the loop: one frame per animation frame. This call does not return
    // (the stack unwinds into the browser), so the session lives on the heap.
    emscripten_set_main_loop_arg([](void* self) { static_cast<Session*>(self)->BrowserFrame(); },
                                 this, 0, true);
#endif
    while (!host_->closed()) host_->Frame();
    return runner::kPassed;
  }
  // --screenshot: the game up to the moment asked for (after the script, if any), then the
  // picture. Without a script at least one frame plays.
  if (!script_) host_->Frame();
  while (!host_->closed() && rt().unscaledTime() + 1e-9 < options_.at) host_->Frame();
  if (host_->closed()) return runner::kFailed;
  std::string error;
  if (!Shoot(options_.screenshot, error)) {
    err_ << "superhero: screenshot: " << error << std::endl;
    return runner::kFailed;
  }
  return runner::kPassed;
}

void Session::HandleEvent(const SDL_Event& e) {
  ImGui_ImplSDL2_ProcessEvent(&e);
  if (e.type == SDL_QUIT) {
    quit_ = true;
    return;
  }
  if (e.type == SDL_WINDOWEVENT) {
    switch (e.window.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        Resized();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        SetBackground(true);
        break;
      case SDL_WINDOWEVENT_RESTORED:
        SetBackground(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseFingers();
        input_.ReleaseAll();
        break;
    }
    return;
  }
  // On the virtual clock the game plays on its own: no pointer, no keys.
  if (virtualClock_) return;
  ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode key = e.key.keysym.sym;
      if (down && key == SDLK_F1)
        help_.Toggle();
      else if (down && key == SDLK_F3)
        dev_.Toggle();
      else if (down && key == SDLK_F5 && !e.key.repeat)
        Restart();
      if (key == SDLK_F1 || key == SDLK_F3 || key == SDLK_F5) return;
      if (ui_.editing()) {
        if (down && (key == SDLK_RETURN || key == SDLK_KP_ENTER))
          ui_.Submit();
        else if (down && key == SDLK_ESCAPE)
          ui_.Cancel();
        else if (down && key == SDLK_BACKSPACE)
          ui_.Backspace();
        return;
      }
      if (io.WantCaptureKeyboard) return;
      input_.OnKey(e.key);
      return;
    }
    case SDL_TEXTINPUT:
      if (ui_.editing()) ui_.TypeText(e.text.text);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(e.tfinger);
      return;
    case SDL_MOUSEMOTION:
      // A touch screen's first finger also arrives as the mouse; the finger events have it.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      motionPending_ = true;
      motionX_ = static_cast<float>(e.motion.x);
      motionY_ = static_cast<float>(e.motion.y);
      input_.OnMouseMotion(e.motion);
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      FlushMotion();
      if (io.WantCaptureMouse) return;
      PointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button);
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      FlushMotion();
      PointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y), e.button);
      return;
    case SDL_MOUSEWHEEL: {
      if (io.WantCaptureMouse) return;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      UiLayout layout = LayoutUi(rt(), width_, height_);
      if (!ads_.covering() &&
          !ui_.Wheel(layout, static_cast<float>(mx), static_cast<float>(my), e.wheel.preciseY))
        input_.OnWheel(e.wheel.preciseY);
      return;
    }
  }
}

void Session::FlushMotion() {
  if (!motionPending_) return;
  motionPending_ = false;
  ui_.PointerMove(LayoutUi(rt(), width_, height_), motionX_, motionY_);
}

void Session::PointerDown(float x, float y, const SDL_MouseButtonEvent& e) {
  if (e.button != SDL_BUTTON_LEFT) {
    input_.OnMouseButton(e, !ads_.covering());
    return;
  }
  input_.OnMouseButton(e, !PressUi(x, y, UiInput::kMouse));
}

void Session::PointerUp(float x, float y, const SDL_MouseButtonEvent& e) {
  if (e.button == SDL_BUTTON_LEFT) ReleaseUi(x, y, UiInput::kMouse);
  input_.OnMouseButton(e, false);
}

bool Session::PressUi(float x, float y, long long pointer) {
  // Front to back: the ads, OnGUI's buttons, the canvases; what is left is the game's.
  bool taken = ads_.PointerDown(x, y);
  ++presses_;
  lastPress_ = taken ? "ad" : "";
  if (!taken) {
    Gui& gui = rt().Service<GuiService>().gui();
    Vector2 p = WindowToScreen(x, y, width_, height_, rt().screenWidth(), rt().screenHeight());
    for (auto it = gui.calls().rbegin(); it != gui.calls().rend(); ++it) {
      if (it->kind == GuiCall::Kind::Button && it->rect.Contains(p)) {
        gui.Press(it->text);
        audio_.Click();
        lastPress_ = "gui " + it->text;
        taken = true;
        break;
      }
    }
  }
  if (!taken) {
    taken = ui_.PointerDown(LayoutUi(rt(), width_, height_), x, y, pointer);
    lastPress_ = ui_.lastPressed() ? ui_.lastPressed()->name : "game";
  }
  if (ui_.editing()) {
    SDL_StartTextInput();
    input_.ReleaseAll();
  } else {
    SDL_StopTextInput();
  }
  return taken;
}

void Session::ReleaseUi(float x, float y, long long pointer) {
  if (!ads_.PointerUp(host_->adSimulation(), x, y))
    ui_.PointerUp(LayoutUi(rt(), width_, height_), x, y, pointer);
}

void Session::HandleFinger(const SDL_TouchFingerEvent& e) {
  const float x = e.x * static_cast<float>(width_), y = e.y * static_cast<float>(height_);
  auto it = fingers_.find(e.fingerId);
  if (e.type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) {
      // A new touch on a number still held: its lift was lost, so it ends here first.
      SDL_TouchFingerEvent up = e;
      up.type = SDL_FINGERUP;
      HandleFinger(up);
    }
    int number = 0;
    auto used = [&](int n) {
      return std::any_of(fingers_.begin(), fingers_.end(),
                         [n](const auto& held) { return held.second.number == n; });
    };
    while (used(number)) ++number;
    Finger finger{number, !PressUi(x, y, number)};
    fingers_[e.fingerId] = finger;
    if (finger.onGame) input_.OnFingerDown(finger.number, x, y);
    return;
  }
  if (it == fingers_.end()) return;
  const Finger finger = it->second;
  if (e.type == SDL_FINGERMOTION) {
    ui_.PointerMove(LayoutUi(rt(), width_, height_), x, y, finger.number);
    if (finger.onGame) input_.OnFingerMove(finger.number, x, y);
    return;
  }
  fingers_.erase(it);
  ReleaseUi(x, y, finger.number);
  if (finger.onGame) input_.OnFingerUp(finger.number, x, y);
}

void Session::ReleaseFingers() {
  while (!fingers_.empty()) {
    SDL_TouchFingerEvent up{};
    up.type = SDL_FINGERUP;
    up.fingerId = fingers_.begin()->first;
    HandleFinger(up);
  }
}

void Session::Resized() {
  SDL_GetWindowSize(window_, &width_, &height_);
  rt().SetResolution(width_, height_, options_.fullscreen);
  input_.SetWindowSize(width_, height_);
}

void Session::SetBackground(bool background) {
  if (rt().paused() != background) rt().SetPaused(background);
}

#ifdef __EMSCRIPTEN__
std::string Session::Probe(const std::string& kind, const std::string& name) {
  if (!host_) return "";
  Runtime& r = rt();
  if (kind == "scene") return r.activeScene().name;
  if (kind == "pressed") return std::to_string(presses_) + " " + lastPress_;
  if (kind == "paused") return r.paused() ? "true" : "false";
  if (kind == "screen") return std::to_string(r.screenWidth()) + " " + std::to_string(r.screenHeight());
  if (kind == "ad") return ads_.covering() ? "covering" : "";
  if (kind == "fps") return std::to_string(lastFrameSeconds_ > 0 ? 1.0 / lastFrameSeconds_ : 0.0);
  if (kind == "pref") {
    if (!r.store().HasKey(name)) return "";
    const int i = r.store().GetInt(name, INT_MIN);
    if (i == r.store().GetInt(name, INT_MAX)) return std::to_string(i);
    return r.store().GetString(name, "");
  }
  if (kind == "ui") {
    // The middle of the front-most of that name, once a finger there would press it (no ad,
    // fade or panel over it).
    if (ads_.covering()) return "";
    UiLayout layout = LayoutUi(r, width_, height_);
    for (auto it = layout.elements.rbegin(); it != layout.elements.rend(); ++it) {
      const UiElement& e = *it;
      if (!e.object || e.object->name != name || !e.object->activeInHierarchy()) continue;
      const float x = e.box.x + e.box.w / 2, y = e.box.y + e.box.h / 2;
      const int hit = HitTest(layout, x, y);
      if (hit < 0) return "";
      for (Transform* t = &layout.elements[hit].object->transform(); t; t = t->parent())
        if (&t->gameObject() == e.object) return std::to_string(x) + " " + std::to_string(y);
      return "";
    }
    return "";
  }
  if (kind == "held") {
    for (GameObject* o : runner::ObjectsInSearchOrder(r)) {
      if (o->name != name || !o->activeInHierarchy()) continue;
      if (auto* b = o->GetComponent<TouchButton>()) return b->held() ? "true" : "false";
      if (auto* j = o->GetComponent<TouchJoystick>())
        return j->held() ? std::to_string(j->value().x) + " " + std::to_string(j->value().y) : "false";
    }
    return "";
  }
  if (kind == "field") {
    // TYPE.FIELD: a flag or number field of the first such component.
    const size_t dot = name.find('.');
    const TypeInfo* type = dot == std::string::npos ? nullptr : TypeRegistry::Find(name.substr(0, dot));
    const FieldInfo* field = type ? type->FindField(name.substr(dot + 1)) : nullptr;
    Component* c = field ? runner::FindFieldComponent(r, *type) : nullptr;
    if (!c) return "";
    const FieldValue v = field->get(*c);
    if (v.kind == FieldValue::Kind::Bool) return v.b ? "true" : "false";
    if (v.kind == FieldValue::Kind::Int) return std::to_string(v.i);
    if (v.kind == FieldValue::Kind::Float) return std::to_string(v.f);
    return "";
  }
  if (kind == "position") {
    for (GameObject* o : runner::ObjectsInSearchOrder(r)) {
      if (o->name != name || !o->activeInHierarchy()) continue;
      Vector3 p = o->transform().position();
      return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
    }
    return "";
  }
  return "";
}

void Session::BrowserFrame() {
  // The game's screen is the page: landscape scaled to whatever size the page has now.
  int w = 0, h = 0;
  BrowserPage::Size(w, h);
  if (w > 0 && h > 0 && (w != width_ || h != height_)) {
    SDL_SetWindowSize(window_, w, h);
    Resized();
  }
  host_->Frame();
  page_.Poll();
  if (host_->closed()) {
    host_->FlushProfile();
    page_.PersistNow();
    emscripten_cancel_main_loop();
  }
}
#endif

void Session::Draw() {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  Runtime& r = rt();
  world_->Render(r, dw, dh, &look_.sprites, dev_.worldDebug());

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  PaintGameScreen(dl, r, *world_, ui_.PaintState(r.realtimeSinceStartup()), ads_,
                  host_->adSimulation(), width_, height_, look_.theme);
  help_.Draw(r, input_, !virtualClock_);
  dev_.Draw(r, lastFrameSeconds_, host_->restarts(), &look_.sprites, audio_.unknownClips());
  // The inspector's edit box takes typed characters as the game's own text fields do.
  if (ImGui::GetIO().WantTextInput && !SDL_IsTextInputActive()) SDL_StartTextInput();
  ImGui::Render();
  glViewport(0, 0, dw, dh);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace

int RunWindow(const runner::CommandLine& line, const WindowOptions& options, std::ostream& out,
              std::ostream& err) {
  std::optional<runner::Script> script;
  if (line.script) {
    // Every line is checked before the window opens, as the headless runner does.
    script.emplace();
    if (!runner::LoadScript(*line.script, *script, err)) return runner::kBadScript;
  }
  int rc;
  std::string reason;
  {
#ifdef __EMSCRIPTEN__
    // The browser's loop outlives this call's stack: the session lives as long as the page.
    Session& session = *new Session(line, options, script, out, err);
#else
    Session session(line, options, script, out, err);
#endif
    rc = session.Open();
    if (rc == 0) return session.Play();
    reason = session.noDisplayReason();
  }
  if (rc > 0) return rc;
  if (!options.screenshot.empty()) {
    err << "superhero: --screenshot needs a display (" << reason << ")" << std::endl;
    return runner::kFailed;
  }
  if (script) {
    out << "superhero: no display (" << reason << "); playing " << script->file << " headless"
        << std::endl;
    return runner::RunScript(*script, line.host, out, err, line.controls);
  }
  out << "superhero: no display (" << reason << "); playing the demo script headless" << std::endl;
  return PlayHeadless(line, out, err);
}

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  WindowArgs split = SplitWindowOptions(args);
  if (!split.error.empty()) {
    err << "superhero: " << split.error << "\n"
        << "usage: superhero run|play [options]; superhero --help lists them" << std::endl;
    return runner::kBadScript;
  }
  runner::ParseResult parsed = runner::ParseCommandLine(split.rest);
  if (parsed.error.empty() && parsed.line.command == runner::CommandLine::Command::Help) {
    out << runner::UsageText() << "\n" << WindowUsageText() << std::flush;
    return runner::kPassed;
  }
  return runner::Main(split.rest, out, err, [&](const runner::CommandLine& line) {
    return RunWindow(line, split.options, out, err);
  });
}

}  // namespace window
