#pragma once
// The navigation components, registered up front (see RegisterType).
void RegisterNavigationTypes();
