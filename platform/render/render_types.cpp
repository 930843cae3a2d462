/*
 * Registers the camera, light, shape, particle, trail and line components with the type system,
 * and requests the particle and line services from a given runtime.
 */
#include "platform/render/render_types.h"

#include "platform/render/line_renderers.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"

void RegisterRenderTypes() {
  RegisterType<Camera>();
  RegisterType<Light>();
  RegisterType<Renderer>();
  RegisterType<ParticleSystem>();
  RegisterType<TrailRenderer>();
  RegisterType<LineRenderer>();
}

void InstallRender(Runtime& rt) {
  rt.Service<ParticleService>();
  rt.Service<LineService>();
}
