// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// libpq is loaded the first time a server is connected to, not with the program: it brings two
// dozen libraries (Kerberos, LDAP, TLS) whose loading every start would pay for, while most groups
// keep their database in the file. The libpq calls of this layer go to the loaded library.

// Whether libpq could be loaded (loading it on the first call); no libpq call may be made before
// this has said yes.
bool libpqAvailable();
