#pragma once
// The radio subsystem's entries in the part registry: the station database
// beside the tuner and the preset progress window.
class CPartRegistry;

void RegisterRadioParts(CPartRegistry& registry);
