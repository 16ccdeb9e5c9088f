/*
 * Busy-polls ReadKey, taking an empty string as no key yet.
 */
#include "screens/wait_key.h"

#include "machine/console.h"

std::string WaitForKey() {
  for (;;) {
    std::string key = ReadKey();
    if (!key.empty()) return key;
  }
}
