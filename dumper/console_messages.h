// The console implementation of the message hook (base/messages.h): dravik's
// and zav-cxxfilt's way of reporting, installed first thing in their main.
#pragma once

#include <cstdint>

#include "base/messages.h"

// Request 19 writes the level's word, ": ", the message and a line end on
// standard error, and ends the program with exit code 1 for the fatal levels
// (see MsgLevel); a level outside 0-10 is reported as "Internal". Request 21
// writes the text alone and returns its length. Any other request does
// nothing and returns 0.
int32_t console_messages(int32_t request, ...);
