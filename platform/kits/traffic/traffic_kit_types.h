#pragma once
class Runtime;

void RegisterTrafficKitTypes();
// Puts the traffic system in the frame now (it is otherwise made when the first car, person
// or brake zone is enabled).
void InstallTraffic(Runtime& rt);
