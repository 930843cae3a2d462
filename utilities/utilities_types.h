#pragma once
// The small scene behaviours' component types, registered up front.
void RegisterUtilitiesTypes();
