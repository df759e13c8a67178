#include "app/GameStartupException.h"
