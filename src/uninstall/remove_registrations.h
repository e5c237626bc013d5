#pragma once
// Takes back every registration that setup made: associations (each extension back to its previous
// owner) with their new-file templates, the rows of the registration table
// (RowsRemovedWithTheRegistrations: the shell extension, Default Programs, the product's classes
// and the application path), shortcuts and program groups, and the product's settings. The
// uninstall entry is not among them: the run removes its rows last. Failures are ignored.
void RemoveRegistrations();
