#pragma once
// The UI's component types, registered up front (see RegisterType).
void RegisterUiTypes();
