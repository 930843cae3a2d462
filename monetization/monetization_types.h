#pragma once
// The ad service's and remote configuration's component types, registered up front.
void RegisterMonetizationTypes();
