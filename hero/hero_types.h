#pragma once
// The hero screen's and the shop's component types, registered up front.
void RegisterHeroTypes();
