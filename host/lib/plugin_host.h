// The whole stand-in editor for its clients (reelhost, tests, fuzzers): the
// loader, the document and its image stores, and the host.
#pragma once

#include "document.h"
#include "host.h"
#include "host_error.h"
#include "image_window.h"
#include "module_loader.h"
