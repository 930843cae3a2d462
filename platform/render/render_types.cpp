#include "platform/render/render_types.h"

#include "platform/render/render.h"

void RegisterRenderTypes() {
  RegisterType<Camera>();
  RegisterType<Renderer>();
}
