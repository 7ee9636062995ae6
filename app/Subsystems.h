#pragma once
// The one place that wires the game's folders together: each folder installs what the layers
// below it call through foundation/services.

// Lowest folder first. Safe to call again (each install replaces the previous one).
void InstallSubsystems();
