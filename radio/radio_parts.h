#pragma once
// The radio subsystem's entries in the part registry: the station database
// beside the tuner, the preset progress window, the web radio's station
// list and source.
class CPartRegistry;

void RegisterRadioParts(CPartRegistry& registry);
