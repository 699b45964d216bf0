#pragma once
// Runs what the command line asks for when it needs no window: help, version, the device
// list for support, the list of models, or the message for a command line that is refused.

#include "app/CommandLine.h"

// Exit status: 0 done, 1 the device list could not be made, 2 the command line is refused.
int RunConsoleCommand(const CommandLine& commandLine);
