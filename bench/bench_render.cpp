// What the window's software renderer spends on a frame: the main menu and the career city
// with its traffic, drawn as the window draws them (the world, then the game's UI through
// ImGui) at 960x540 and 1280x720, in milliseconds of wall time a frame, the GPU's work
// included (glFinish). Needs a display: run under Xvfb (`xvfb-run -a`) with Mesa's llvmpipe
// (LIBGL_ALWAYS_SOFTWARE=1); without one the benchmarks say so and skip.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/window/ad_overlay.h"
#include "app/window/gl.h"
#include "app/window/screen_painter.h"
#include "app/window/ui_theme.h"
#include "app/window/world_renderer.h"
#include "bench/bench_host.h"
#include "platform/ui/ui.h"
#include "shell/profile_keys.h"
#include "shell/scene_ids.h"

namespace {

// A window of the benchmark's size with the window's OpenGL context and ImGui set up as the
// window sets them up.
class RenderTarget {
 public:
  RenderTarget(int width, int height) : width_(width), height_(height) {
    if (!std::getenv("DISPLAY")) {
      error_ = "no display (run under xvfb-run -a)";
      return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    sdlUp_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("superhero_bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_OPENGL);
    if (window_) gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
      error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
      return;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    SDL_GL_SetSwapInterval(0);
    renderer_ = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    look_.Load(std::cerr);
    ImGui_ImplOpenGL3_Init(window::kImGuiGlslVersion);
    imguiUp_ = true;
    world_ = window::WorldRenderer::Create(error_);
  }
  ~RenderTarget() {
    world_.reset();
    if (imguiUp_) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_Quit();
  }

  bool ok() const { return world_ != nullptr; }
  const std::string& error() const { return error_; }
  const std::string& renderer() const { return renderer_; }
  window::WorldRenderer& world() { return *world_; }

  // One frame as the window draws it, finished and shown.
  void Draw(runner::GameHost& host) {
    Runtime& rt = host.runtime();
    world_->Render(rt, width_, height_, &look_.sprites);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    io.DeltaTime = 1.0f / 60;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    window::PaintGameScreen(ImGui::GetBackgroundDrawList(), rt, *world_, {}, ads_,
                            host.adSimulation(), width_, height_, look_.theme);
    ImGui::Render();
    glViewport(0, 0, width_, height_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();
    SDL_GL_SwapWindow(window_);
  }

  // ImGui's draw commands of the last frame.
  int uiDrawCalls() const {
    int n = 0;
    if (const ImDrawData* d = ImGui::GetDrawData())
      for (int i = 0; i < d->CmdListsCount; ++i) n += d->CmdLists[i]->CmdBuffer.Size;
    return n;
  }

 private:
  int width_, height_;
  std::string error_, renderer_;
  bool sdlUp_ = false, imguiUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  window::UiLook look_;
  window::AdOverlay ads_;
  std::unique_ptr<window::WorldRenderer> world_;
};

// The game with the screen at the benchmark's size and no full-screen ads over it.
std::unique_ptr<runner::GameHost> StartGame(int width, int height) {
  auto host = std::make_unique<runner::GameHost>(BenchHostOptions());
  for (const char* network : {"max", "admob"})
    for (const char* format : {"interstitial", "appopen"}) host->SetAdFill(network, format, false);
  host->runtime().SetResolution(width, height, false);
  return host;
}

void ClickIfShown(const char* name) {
  if (GameObject* o = GameObject::Find(name); o && o->activeInHierarchy())
    if (auto* b = o->GetComponent<Button>()) b->Click();
}

// Draws frames of a scene the game keeps playing (untimed) between them.
void DrawFrames(benchmark::State& state, RenderTarget& target, runner::GameHost& host) {
  for (int i = 0; i < 3; ++i) target.Draw(host);  // shaders compiled, buffers sized
  for (auto _ : state) {
    state.PauseTiming();
    host.Frame();
    state.ResumeTiming();
    target.Draw(host);
  }
  const window::RenderStats& world = target.world().stats();
  state.counters["world_draw_calls"] = world.drawCalls;
  state.counters["shapes_drawn"] = world.drawn;
  state.counters["shapes_culled"] = world.culled;
  state.counters["shadow_casters"] = world.shadowCasters;
  state.counters["ui_draw_calls"] = target.uiDrawCalls();
  state.SetLabel(target.renderer());
}

// A target of the benchmark's size, or none when it cannot be made (the benchmark then skips,
// saying why).
std::unique_ptr<RenderTarget> TargetFor(benchmark::State& state, int w, int h) {
  auto target = std::make_unique<RenderTarget>(w, h);
  if (target->ok()) return target;
  state.SkipWithError(target->error().c_str());
  return nullptr;
}

void BM_RenderMainMenu(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  auto target = TargetFor(state, w, h);
  if (!target) return;
  auto host = StartGame(w, h);
  OpenScene(*host, scene_id::MainMenu);
  for (int i = 0; i < 60; ++i) {
    ClickIfShown("ClaimButton");
    ClickIfShown("NoThanksButton");
    host->Frame();
  }
  DrawFrames(state, *target, *host);
}
BENCHMARK(BM_RenderMainMenu)->Args({960, 540})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

// Career level 3 just started: the hero on the street by the mission car, the traffic driving.
void BM_RenderCareerCity(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  auto target = TargetFor(state, w, h);
  if (!target) return;
  auto host = StartGame(w, h);
  Prefs::SetInt(keys::CareerMode, 1);
  Prefs::SetInt(keys::UnlockLevel, 2);
  Prefs::SetInt(keys::CareerLevel, 2);
  OpenScene(*host, scene_id::CareerCity);
  for (int i = 0; i < 60 * 12; ++i) {
    ClickIfShown("StartMissionButton");
    host->Frame();
  }
  DrawFrames(state, *target, *host);
}
BENCHMARK(BM_RenderCareerCity)->Args({960, 540})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
