/*
 * Defines the owning pointer LoadResource reads; resetting it ends loading for every caller.
 */
#include "app/resource/ResourceAccess.h"

std::unique_ptr<TResourceFile> ResourceFile;
