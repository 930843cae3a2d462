#pragma once
// OpenGL 3.3 core entry points on the desktop, OpenGL ES 3.0 (WebGL2) in the browser. Mesa's
// libGL exports every core function, so the window links it directly instead of loading
// pointers at run time.
#include <string>
#include <string_view>

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// ES has only the float form.
inline void glClearDepth(double depth) { glClearDepthf(static_cast<float>(depth)); }
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace window {

// The shaders are written in GLSL 3.30; ES 3.00 reads the same text once its version line
// and default precisions replace the desktop's version line.
inline std::string ShaderForThisGl(const char* source) {
  std::string text = source;
#ifdef __EMSCRIPTEN__
  static constexpr std::string_view kDesktopVersion = "#version 330 core\n";
  if (text.compare(0, kDesktopVersion.size(), kDesktopVersion) == 0)
    text.replace(0, kDesktopVersion.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision highp sampler2D;\nprecision highp sampler2DShadow;\n");
#endif
  return text;
}

// The version line ImGui's OpenGL back end puts on its shaders.
#ifdef __EMSCRIPTEN__
inline constexpr const char* kImGuiGlslVersion = "#version 300 es";
#else
inline constexpr const char* kImGuiGlslVersion = "#version 330 core";
#endif

}  // namespace window
