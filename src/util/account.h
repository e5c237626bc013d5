#pragma once
// Who the run is: the account of the process and whether it runs with an administrator's full
// rights.

#include <string>

// DOMAIN\name of the process's account; the bare user name, or empty, where the lookup fails.
std::wstring ProcessAccountName();

enum class Elevation { Elevated, NotElevated, Unknown };
// Before Vista there is no split token: there the answer is whether the account is an administrator.
Elevation ProcessElevation();
