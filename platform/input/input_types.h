#pragma once
// The touch kit's on-screen controls, registered up front (see RegisterType).
void RegisterInputTypes();
