#pragma once
// The character-control kit's component types, registered up front.
void RegisterControllersKitTypes();
