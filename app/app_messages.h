#pragma once
// The program's private window messages (appmsg::).
#include "link/program_messages.h"
