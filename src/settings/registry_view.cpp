/*
 * Keeps one process-wide access flag: KEY_WOW64_32KEY after SetRegistryView(true), otherwise 0.
 */
#include "settings/registry_access.h"

namespace {

REGSAM theRegistryView = 0;

}  // namespace

void SetRegistryView(bool use32) { theRegistryView = use32 ? KEY_WOW64_32KEY : 0; }

REGSAM RegistryView() { return theRegistryView; }
