/*
 * Declares the one call that registers the waypoint kit's component types.
 */
#pragma once
void RegisterWaypointsKitTypes();
