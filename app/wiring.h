#pragma once
// Hands the core what the windows above it do: each subsystem fills its part of the core's
// hooks. The program runs this once at start, before her window loads; the tests' fixture
// runs the same, so the pieces they start are wired as in the program.
void InstallWindowHooks();
