#pragma once
// The shell's component types, registered up front so scripts and the inspector know them
// before the first instance exists.
void RegisterShellTypes();
