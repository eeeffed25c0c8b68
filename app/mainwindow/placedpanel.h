// The placing helpers live with the host, for the satellite windows too.
#pragma once

#include "host/placedpanel.h"
