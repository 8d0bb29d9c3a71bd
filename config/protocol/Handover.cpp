#include "Handover.h"
