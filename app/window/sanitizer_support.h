#pragma once
// What the window does for the sanitizer builds; nothing in other builds.

namespace window {

// Call once the OpenGL context is up.
void KeepGlDriverLoaded();

}  // namespace window
