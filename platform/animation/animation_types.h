#pragma once
// The animation components, registered up front (see RegisterType).
void RegisterAnimationTypes();
