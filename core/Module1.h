#pragma once
// The assistant core's module: the state that outlives any one window, and the entry
// procedures of the program.

#include <QString>

// Makes appFolder the installation folder and the current folder, then starts.
void Main(const QString& appFolder);
void StartAssistant();
