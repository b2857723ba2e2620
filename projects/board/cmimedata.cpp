#include "cmimedata.h"
