// A file of the base that reaches up to a subsystem's screens does not build.
#include "sales/nvenotaventa.h"
