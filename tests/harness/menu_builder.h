#pragma once
// Wine copies every shortcut saved in a menu or desktop folder into the Linux user's menus through
// its menu builder; test programs that save shortcuts keep it off for their run, so that nothing
// they make leaves the prefix (the .lnk files themselves are unchanged).

namespace harness {

// Registers a test environment that switches the builder off for the run and back at its end.
// Meant for a namespace-scope constant: `const bool kMenuBuilderOff = harness::KeepMenuBuilderOff();`
bool KeepMenuBuilderOff();

}  // namespace harness
