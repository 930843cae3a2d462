#pragma once
// The render components, registered up front (see RegisterType).
void RegisterRenderTypes();

class Runtime;
// The services that step particles and trails every frame.
void InstallRender(Runtime& rt);
