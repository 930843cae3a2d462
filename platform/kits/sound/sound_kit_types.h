/*
 * Declares the one call that registers the sound kit's component types.
 */
#pragma once
void RegisterSoundKitTypes();
