/*
 * Declares the call that registers the traffic kit's component types.
 */
#pragma once
void RegisterTrafficKitTypes();
