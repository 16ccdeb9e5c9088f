// Waiting for a key on the screens that stop until one is pressed (the menu, the help pages).
#pragma once

#include <string>

// Polls ReadKey until a key is pending and returns it.
std::string WaitForKey();
