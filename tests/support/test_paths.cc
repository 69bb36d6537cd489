/*
 * Each accessor returns a compiled-in path macro, so only this object depends on the build's
 * directories.
 */
#include "support/test_paths.h"

const char* TestBinaryDefault() { return SCHEMON_TEST_BINARY_PATH; }
const char* TestSourceDir() { return SCHEMON_TEST_SOURCE_PATH; }
const char* TestRenamedDbmsDriver() { return SCHEMON_TEST_RENAMED_DRIVER_PATH; }
