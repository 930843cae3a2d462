#pragma once
// The sound components, registered up front (see RegisterType).
void RegisterAudioTypes();
