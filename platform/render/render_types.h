#pragma once
// The render components, registered up front (see RegisterType).
void RegisterRenderTypes();
