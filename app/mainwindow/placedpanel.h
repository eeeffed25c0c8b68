// The placement helpers live with the forms; this name stays for the files
// that still include it here.
#pragma once

#include "forms/placedpanel.h"
