#pragma once
// Takes back every registration that setup made: associations (each extension back to its previous
// owner) with their new-file templates, the shell extension and Default Programs data, shortcuts
// and program groups, the product's classes, the user's settings, the uninstall entry and the
// application path. Failures are ignored.
void RemoveRegistrations();
