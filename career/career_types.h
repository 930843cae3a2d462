#pragma once
// The career's component types, registered up front.
void RegisterCareerTypes();
