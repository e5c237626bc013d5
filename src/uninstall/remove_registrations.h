#pragma once
// Takes back every registration that setup made: associations (each extension back to its previous
// owner) with their new-file templates, the shell extension and Default Programs data, shortcuts
// and program groups, the product's classes, the user's settings and the application path. The
// uninstall entry is not among them: the run removes it last. Failures are ignored.
void RemoveRegistrations();
