#include "UdpEndpoints.h"
